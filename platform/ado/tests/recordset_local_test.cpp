// The recordset over a rowset of the local database provider, whose rows
// the program reads through the wrapper as well: numbers compared as
// numbers, texts without regard to case, the rows sorted by the facade.
#include "recordset_fixture.h"

namespace ado::test {
namespace {

// Each test gets its own database holding a Sectors table of four rows. The test opens a rowset on
// that table, gives it to source_ and binds a recordset to source_, so filters, Find and sorts
// work on the column types of a real table.
class LocalRecordset : public RecordsetFixture {
protected:
    void SetUp() override
    {
        // The base goes first because roots_, which gives the database its path, is not set up in
        // this class.
        RecordsetFixture::SetUp();
        ASSERT_EQ(com::RegisterServerModule(VOGJET_MODULE), S_OK);
        local_ = vogtesting::CreateLocalDatabase(roots_->File("private.mdb"));
        ASSERT_TRUE(local_);
        ASSERT_EQ(vogtesting::ExecuteSql(local_,
                                         "Create Table Sectors ([ID] Long IDENTITY(1,1) Primary Key, "
                                         "[sectorId] VarChar(20), [typeIndex] Long, [Description] Text)"),
                  S_OK);
        for (const char* values :
             {"('S1', 0, 'Banks')", "('S2', 2, 'telecom')", "('S3', 2, 'Energy')", "('S4', 10, 'Tobacco')"})
            ASSERT_EQ(vogtesting::ExecuteSql(local_,
                                             std::string("INSERT INTO Sectors ([sectorId], [typeIndex], "
                                                         "[Description]) VALUES ") +
                                                 values),
                      S_OK);
    }
    void TearDown() override
    {
        // Set-up in reverse: the session on the database is let go before the base takes down what
        // lies under it.
        local_.Release();
        RecordsetFixture::TearDown();
    }

    CComPtr<IOpenRowset> local_;
};

TEST_F(LocalRecordset, FiltersFindsAndSortsTheRowsOfALocalTable)
{
    source_->Replace(vogtesting::OpenTable(local_, "Sectors"));
    ASSERT_TRUE(source_->rowset);
    CComPtr<_ADORecordset> recordset = NewRecordset();
    ASSERT_EQ(recordset->putref_DataSource(source_->GetUnknown()), S_OK);
    // Starts with MoveFirst and stops at EOF, so the result does not depend on where the caller
    // stood, but the recordset has no current record afterwards.
    auto sectors = [&] {
        std::string seen;
        EXPECT_EQ(recordset->MoveFirst(), S_OK);
        while (!Eof(recordset)) {
            seen += (seen.empty() ? "" : " ") + Text(recordset, "sectorId");
            recordset->MoveNext();
        }
        return seen;
    };
    EXPECT_EQ(sectors(), "S1 S2 S3 S4");
    ASSERT_EQ(SetFilter(recordset, u"typeIndex = 2"), S_OK);
    EXPECT_EQ(sectors(), "S2 S3");
    // 10 is more than 2 as a number, though not as a text.
    ASSERT_EQ(SetFilter(recordset, u"typeIndex > 2 OR Description = 'BANKS'"), S_OK);
    // S4 passes by its typeIndex of 10 and S1 by its description, Banks; S2 and S3 hold 2, which
    // is not more than 2.
    EXPECT_EQ(sectors(), "S1 S4");
    ASSERT_EQ(SetFilter(recordset, u""), S_OK);
    ASSERT_EQ(SetSort(recordset, u"Description ASC"), S_OK);
    // Banks, Energy, telecom, Tobacco. An order by character codes would put the lower-case
    // telecom last and give S1 S3 S4 S2.
    EXPECT_EQ(sectors(), "S1 S3 S2 S4");
    CComVariant missing;
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    ASSERT_EQ(recordset->MoveFirst(), S_OK);
    // With = the asterisk is an ordinary character, so no description equals T* and the search
    // runs to EOF.
    ASSERT_EQ(recordset->Find(CComBSTR(u"Description= 'T*'"), 0, adSearchForward, missing), S_OK);
    EXPECT_TRUE(Eof(recordset));
    // Find without a start needs a current record, and the search before left none.
    ASSERT_EQ(recordset->MoveFirst(), S_OK);
    ASSERT_EQ(recordset->Find(CComBSTR(u"Description LIKE 'T*'"), 0, adSearchForward, missing), S_OK);
    // LIKE takes the asterisk as a wildcard. Telecom and Tobacco both match, and telecom comes
    // first in the sort that is still set.
    EXPECT_EQ(Text(recordset, "sectorId"), "S2");
}

} // namespace
} // namespace ado::test
