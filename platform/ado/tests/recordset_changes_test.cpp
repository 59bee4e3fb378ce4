// The recordset follows its rowset's row changes: an inserted row enters
// in sort order when it passes the filter, an updated one is tested again
// and moved, a deleted one leaves; RecordChangeComplete tells of each on
// both connection points, for rows outside the filter too.
#include "recordset_fixture.h"

namespace ado::test {
namespace {

using vogtesting::provider::Values;

Values Board(LONG id, const char* code, double price, bool active)
{
    CComVariant name;
    name.vt = VT_NULL;
    CComVariant date;
    date.vt = VT_NULL;
    return {CComVariant(id), CComVariant(code), name, CComVariant(price), date, CComVariant(active)};
}

class RecordsetChanges : public RecordsetFixture {
protected:
    void SetUp() override
    {
        RecordsetFixture::SetUp();
        recordset_ = Open();
        ASSERT_TRUE(recordset_);
        vt_ = Make<EventsVt>();
        dispatch_ = Make<EventsDispatch>();
        Advise(recordset_, vt_->GetUnknown(), IID_RecordsetEventsVt);
        Advise(recordset_, dispatch_->GetUnknown(), DIID_RecordsetEvents);
        ASSERT_EQ(SetFilter(recordset_, u"active = 'True'"), S_OK);
        ASSERT_EQ(SetSort(recordset_, u"dynamics.lastPrice DESC"), S_OK);
        ASSERT_EQ(Ids(recordset_), "1 2 5");
        ASSERT_EQ(recordset_->MoveFirst(), S_OK);
        ASSERT_EQ(recordset_->MoveNext(), S_OK);
    }
    void TearDown() override
    {
        recordset_.Release();
        RecordsetFixture::TearDown();
    }

    CComPtr<_ADORecordset> recordset_;
    CComPtr<CComObject<EventsVt>> vt_;
    CComPtr<CComObject<EventsDispatch>> dispatch_;
};

TEST_F(RecordsetChanges, AnInsertedRowEntersInSortOrderWhenItPassesTheFilter)
{
    const LONG inserted = Store().Insert("Boards", Board(6, "NEW", 50.0, true));
    ASSERT_NE(inserted, 0);
    ASSERT_NE(Store().Insert("Boards", Board(7, "OFF", 60.0, false)), 0);
    // The current record stays where it was.
    EXPECT_EQ(vt_->heard, (std::vector<std::string>{"record 1 on 2", "record 1 on 2"}));
    EXPECT_EQ(dispatch_->heard, (std::vector<std::string>{"12 1 of 5", "12 1 of 5"}));
    EXPECT_EQ(IdsFromHere(recordset_), "2 5");
    EXPECT_EQ(Ids(recordset_), "1 6 2 5");
}

TEST_F(RecordsetChanges, AnUpdatedRowIsTestedAgainAndMoved)
{
    // The current record moves with its row.
    ASSERT_TRUE(Store().Update("Boards", BookmarkOf(2), Board(2, "BOLT", 200.0, true)));
    EXPECT_EQ(Text(recordset_, "id"), "2");
    EXPECT_EQ(Text(recordset_, "dynamics.lastPrice"), "200");
    EXPECT_EQ(IdsFromHere(recordset_), "2 1 5");
    // A row that now passes enters; one that no longer does leaves.
    ASSERT_TRUE(Store().Update("Boards", BookmarkOf(3), Board(3, "GB2030", 10.0, true)));
    ASSERT_TRUE(Store().Update("Boards", BookmarkOf(1), Board(1, "ACME", 100.0, false)));
    EXPECT_EQ(Ids(recordset_), "2 5 3");
    EXPECT_EQ(vt_->heard, (std::vector<std::string>{"record 3 on 2", "record 3 at EOF", "record 3 at EOF"}));
    EXPECT_EQ(dispatch_->heard, (std::vector<std::string>{"12 3 of 5", "12 3 of 5", "12 3 of 5"}));
}

TEST_F(RecordsetChanges, TheCurrentRecordGoesToEofWhenItsRowGoes)
{
    ASSERT_TRUE(Store().Delete("Boards", BookmarkOf(2)));
    EXPECT_TRUE(Eof(recordset_));
    HROW row = DB_NULL_HROW;
    HCHAPTER chapter = DB_NULL_HCHAPTER;
    DBPOSITIONFLAGS flags = DBPOSITION_NOROW;
    ASSERT_EQ(source_->position->GetRowPosition(&chapter, &row, &flags), S_OK);
    EXPECT_EQ(row, DB_NULL_HROW);
    EXPECT_EQ(flags, DBPOSITION_EOF);
    ASSERT_TRUE(Store().Delete("Boards", BookmarkOf(3)));
    EXPECT_EQ(vt_->heard, (std::vector<std::string>{"record 2 at EOF", "record 2 at EOF"}));
    EXPECT_EQ(dispatch_->heard, (std::vector<std::string>{"12 2 of 5", "12 2 of 5"}));
    EXPECT_EQ(Ids(recordset_), "1 5");
    // A row that leaves by an update takes the current record to EOF as well.
    ASSERT_EQ(recordset_->MoveFirst(), S_OK);
    ASSERT_TRUE(Store().Update("Boards", BookmarkOf(1), Board(1, "ACME", 100.0, false)));
    EXPECT_TRUE(Eof(recordset_));
}

TEST_F(RecordsetChanges, ASinkMayReadAndMoveTheRecordsetWhileItHears)
{
    std::vector<std::string> seen;
    vt_->onRecordChange = [&](_ADORecordset* recordset) { seen.push_back(Ids(recordset)); };
    ASSERT_NE(Store().Insert("Boards", Board(8, "MID", 30.0, true)), 0);
    ASSERT_TRUE(Store().Delete("Boards", BookmarkOf(1)));
    EXPECT_EQ(seen, (std::vector<std::string>{"1 8 2 5", "8 2 5"}));
}

TEST_F(RecordsetChanges, AResetOfTheRowsetReadsItAgain)
{
    ASSERT_TRUE(Store().Reset("Boards", {Board(9, "ONE", 1.0, true), Board(10, "TWO", 2.0, true)}));
    EXPECT_EQ(vt_->heard, std::vector<std::string>{"recordset 7"});
    EXPECT_EQ(Ids(recordset_), "10 9");
}

TEST_F(RecordsetChanges, ASinkThatClosesTheRecordsetEndsItsPartInTheChange)
{
    vt_->onRecordChange = [&](_ADORecordset* recordset) { recordset->Close(); };
    ASSERT_NE(Store().Insert("Boards", Board(11, "X", 1.0, true)), 0);
    // What is still held is the source's row position's row.
    source_->Replace(nullptr);
    EXPECT_EQ(Store().HeldRows(), 0u);
    ASSERT_NE(Store().Insert("Boards", Board(12, "Y", 1.0, true)), 0);
    EXPECT_EQ(vt_->heard.size(), 1u);
}

} // namespace
} // namespace ado::test
