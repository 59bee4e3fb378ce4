// Lookups over a table of values and descriptions in the local database,
// whose bookmarks are the rows' values as the provider's system tables'
// are: texts by bookmark, scans both ways, and the list of lookups.
#include <matrel/enumrowset.h>

#include <gtest/gtest.h>
#include <mfc/oledisp.h>
#include <oledb/errors.h>
#include <oledb/helpers.h>
#include <optional>
#include <string>
#include <vogtesting/oledb.h>
#include <vogtesting/temp_roots.h>

namespace {

class EnumLookups : public ::testing::Test {
protected:
    void SetUp() override
    {
        roots_.emplace("matrel-enum");
        com_.emplace(std::vector<std::string>{MATREL_JET_MODULE});
        ASSERT_TRUE(com_->Ok());
        session_ = vogtesting::CreateLocalDatabase(roots_->File("lookups.mdb"));
        ASSERT_TRUE(session_);
        // Inserted in value order, so each row's bookmark is its value.
        ASSERT_EQ(
            vogtesting::ExecuteSql(session_, "CREATE TABLE Statuses ([Value] INTEGER, [Description] VARCHAR(80))"),
            S_OK);
        for (const char* row : {"1, 'Active'", "2, 'Suspended'",
                                "3, 'A description longer than the thirty-nine characters kept'", "4, 'Active'"})
            ASSERT_EQ(vogtesting::ExecuteSql(session_, std::string("INSERT INTO Statuses VALUES (") + row + ")"), S_OK)
                << row;
    }
    void TearDown() override
    {
        session_.Release();
        com_.reset();
        roots_.reset();
    }

    CComPtr<IRowset> Statuses()
    {
        CComBSTR name(u"Statuses");
        DBID table = oledb::NameId(name.m_str);
        CComPtr<IRowset> rowset;
        EXPECT_EQ(session_->OpenRowset(nullptr, &table, nullptr, IID_IRowset, 0, nullptr,
                                       reinterpret_cast<IUnknown**>(&rowset)),
                  S_OK);
        return rowset;
    }

    std::optional<vogtesting::TempRoots> roots_;
    std::optional<vogtesting::OleDbScope> com_;
    CComPtr<IOpenRowset> session_;
};

} // namespace

TEST_F(EnumLookups, TextsByBookmarkAndScansBothWays)
{
    CEnumRowsetList list;
    list.SetEnumRowset(2, Statuses());
    ASSERT_NE(list.GetAt(2), nullptr);

    struct Case {
        DWORD value;
        const char* text;
    };
    // A description of more than 39 characters comes back cut to 39.
    for (Case c : {Case{2, "Suspended"}, Case{1, "Active"}, Case{3, "A description longer than the thirty-ni"}}) {
        CString text;
        list.GetEnumText(2, c.value, text);
        EXPECT_EQ(text, c.text) << c.value;
        DWORD value = 0;
        list.GetEnumValue(2, c.value, &value);
        EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(list.FindValue(2, "Active"), 1) << "the first of two rows in the rowset's order";
    EXPECT_EQ(list.FindValue(2, "active"), -1) << "texts compare exactly";
    EXPECT_EQ(list.FindValue(2, "Closed"), -1);
    EXPECT_EQ(list.FindValue(5, "Active"), -1) << "a field without a lookup";
    EXPECT_EQ(list.FindText(4, 2), "Active");
    EXPECT_EQ(list.FindText(9, 2), "");
    EXPECT_EQ(list.FindText(1, 0), "");

    CString text;
    list.GetEnumText(0, 7, text);
    EXPECT_EQ(text, "7") << "a field without a lookup shows its number";
}

TEST_F(EnumLookups, ABookmarkTheTableRefusesIsThrownWithItsCode)
{
    CEnumRowsetList list;
    list.SetEnumRowset(0, Statuses());
    CString text;
    list.GetEnumText(0, 2, text);
    ASSERT_EQ(text, "Suspended");
    // The local database refuses a bookmark it never gave; the provider's
    // system tables answer one without a row, which shows the number.
    HRESULT thrown = S_OK;
    try {
        list.GetEnumText(0, 99, text);
    } catch (COleDispatchException* e) {
        thrown = e->m_scError;
        e->Delete();
    }
    EXPECT_EQ(thrown, DB_E_BADBOOKMARK);
    EXPECT_EQ(list.FindValue(0, "Suspended"), 2) << "the lookup reads on after a refusal";
}

TEST_F(EnumLookups, TheListGrowsToItsFieldsAndOwnsItsLookups)
{
    CEnumRowsetList list;
    list.SetEnumRowset(2, Statuses());
    ASSERT_EQ(list.GetSize(), 3);
    list.SetEnumRowset(7, Statuses());
    EXPECT_EQ(list.GetSize(), 8);
    for (int field : {0, 1, 3, 4, 5, 6, 8, -1})
        EXPECT_EQ(list.GetAt(field), nullptr) << field;
    EXPECT_NE(list.GetAt(7), nullptr);
    CEnumRowset* kept = list.GetAt(2);
    list.SetEnumRowset(2, nullptr);
    EXPECT_EQ(list.GetAt(2), kept) << "a null rowset changes nothing";
    list.RemoveAll();
    EXPECT_EQ(list.GetSize(), 0);
}
