// Foreign columns over the in-memory provider, where a test can change the
// looked-up table between two draws: the lookup of a row is made once per
// row the grid fetches, a key several rows carry shows the first, a key
// without a row shows empty, and a long text is cut with "...".
#include "memory_rowsets.h"

#include <gridkit/model/gxdefs.h>
#include <gtest/gtest.h>
#include <matrel/foreigncolumn.h>
#include <matrel/matrel.h>
#include <matrel/oledbparam.h>
#include <string>

namespace {

using vogtesting::provider::Store;

class TestGrid : public COLEMatrel {
public:
    TestGrid() : COLEMatrel(nullptr, nullptr, FALSE) {}
    void ChangeLinkText() override {}
};

class ForeignColumns : public matrel_test::MemoryRowsets {
protected:
    void SetUp() override
    {
        MemoryRowsets::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        std::vector<vogtesting::provider::Column> columns = {Column("code", DBTYPE_STR), Column("name", DBTYPE_STR)};
        columns[1].size = 300;
        ASSERT_TRUE(Store::Instance().AddTable("Firms", columns));
        alpha_ = Store::Instance().Insert("Firms", {CComVariant("Alpha"), CComVariant("Alpha Brokers")});
        Store::Instance().Insert("Firms", {CComVariant("Beta"), CComVariant(std::string(300, 'b').c_str())});
        Store::Instance().Insert("Firms", {CComVariant("Delta"), CComVariant("Delta first")});
        Store::Instance().Insert("Firms", {CComVariant("Delta"), CComVariant("Delta second")});
        AddTrade(10, "Alpha", 1.0, 1, 0);
        AddTrade(20, "Gamma", 2.0, 1, 0);
        AddTrade(30, "Beta", 3.0, 1, 0);
        AddTrade(40, "Delta", 4.0, 1, 0);
        grid_.OnGridInitialUpdate();
        grid_.AttachRowset(Open());
        firms_ = Open("Firms");
        field_ = grid_.AddForeignColumn(firms_, "firm", "code", "name", "Firm name");
        ASSERT_GE(field_, 0);
        col_ = grid_.GetColFromField(static_cast<short>(field_));
    }
    void TearDown() override
    {
        grid_.CloseRowset();
        firms_.Release();
        MemoryRowsets::TearDown();
    }

    TestGrid grid_;
    CComPtr<IRowset> firms_;
    LONG alpha_ = 0;
    int field_ = -1;
    ROWCOL col_ = 0;
};

} // namespace

TEST_F(ForeignColumns, EachRowIsLookedUpOncePerFetch)
{
    EXPECT_STREQ(grid_.GetValue(1, col_).GetString(), "Alpha Brokers");
    // A change of the looked-up row is not seen while the grid keeps its row...
    ASSERT_TRUE(Store::Instance().Update("Firms", alpha_, {CComVariant("Alpha"), CComVariant("Alpha renamed")}));
    EXPECT_STREQ(grid_.GetValue(1, col_).GetString(), "Alpha Brokers");
    // ...and is once it fetched another row and this one again.
    EXPECT_STREQ(grid_.GetValue(2, col_).GetString(), "");
    EXPECT_STREQ(grid_.GetValue(1, col_).GetString(), "Alpha renamed");
    // A key several rows carry shows the first of them.
    EXPECT_STREQ(grid_.GetValue(4, col_).GetString(), "Delta first");
}

TEST_F(ForeignColumns, LongTextsAreCutAndTheColumnGoesWithTheRowset)
{
    const CString beta = grid_.GetValue(3, col_);
    ASSERT_GT(beta.GetLength(), 3);
    EXPECT_STREQ(beta.Right(3).GetString(), "...");
    EXPECT_EQ(beta.Left(beta.GetLength() - 3),
              CString(std::string(static_cast<size_t>(beta.GetLength() - 3), 'b').c_str()));
    EXPECT_NE(grid_.GetForeignColumn(field_), nullptr);
    grid_.CloseRowset();
    EXPECT_EQ(grid_.GetForeignColumn(field_), nullptr);
}
