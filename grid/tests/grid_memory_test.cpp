// The grid over rowsets of the in-memory provider with capabilities
// switched off: without a bookmark column every field moves one column to
// the right of its number and the rows are counted by moving past the
// last, and without views a filter shows the provider's
// refusal once, answers FALSE and keeps the rows shown.
#include "memory_rowsets.h"

#include <gridkit/model/gxdefs.h>
#include <gtest/gtest.h>
#include <matrel/matrel.h>
#include <matrel/oledbparam.h>
#include <vogtesting/gui.h>

namespace {

using matrel_test::Store;

class MemoryGrid : public COLEMatrel {
public:
    MemoryGrid() : COLEMatrel(nullptr, nullptr, FALSE) {}
    void ChangeLinkText() override { ++linkTexts; }
    int linkTexts = 0;
};

class GridOverMemory : public matrel_test::MemoryRowsets {
protected:
    void Fill()
    {
        for (LONG id = 1; id <= 4; ++id)
            AddTrade(id, id % 2 ? "FIRMA" : "FIRMB", 10.5 * id, static_cast<short>(id), id % 3);
    }
};

} // namespace

TEST_F(GridOverMemory, WithoutBookmarksColumnOneShowsFieldZero)
{
    Store::Instance().Options().bookmarks = false;
    Fill();
    MemoryGrid grid;
    grid.OnGridInitialUpdate();
    grid.AttachRowset(Open());
    COLEDBParam* param = grid.GetOLEDBParam();
    ASSERT_FALSE(param->HasBookmarks());
    EXPECT_EQ(grid.GetColCount(), param->GetColumnCount()) << "no field is left without a column";
    EXPECT_EQ(grid.GetFieldFromCol(0), -1);
    EXPECT_EQ(grid.GetFieldFromCol(1), 0);
    EXPECT_EQ(grid.GetColFromField(0), 1u);
    EXPECT_EQ(grid.GetColFromField(-1), 0u);
    EXPECT_EQ(grid.GetColumnName(0), "<<RowHeader>>");
    EXPECT_EQ(grid.GetColumnName(1), "tradeId");
    EXPECT_EQ(grid.FindFieldByName("firm"), 1);
    EXPECT_EQ(grid.FindFieldByName("no such column"), -1);
    EXPECT_EQ(grid.GetUnboundColCount(), 0);
    EXPECT_EQ(grid.GetValue(2, "firm"), "FIRMB");
    // Without scrolling the count is found by moving past the end.
    EXPECT_EQ(grid.OnGetRecordCount(), 2147483647);
    grid.OnTestGridDimension(20, 0);
    EXPECT_EQ(grid.OnGetRecordCount(), 4);
    EXPECT_EQ(grid.GetRowCount(), 4u);
    grid.CloseRowset();
}

TEST_F(GridOverMemory, WithoutViewsAFilterIsRefusedOnceAndTheRowsStay)
{
    Store::Instance().Options().views = false;
    Fill();
    MemoryGrid grid;
    grid.OnGridInitialUpdate();
    grid.AttachRowset(Open());
    ASSERT_EQ(grid.OnGetRecordCount(), 4);
    vogtesting::gui::ScriptedPrompts prompts;
    prompts.AnswerMessageBox(IDOK);
    CFilterArray filter;
    CFilterEntry firm(grid.FindFieldByName("firm"), 2, "FIRMA", 0);
    filter.And(firm);
    const int titles = grid.linkTexts;
    EXPECT_FALSE(grid.ApplyFilter(filter));
    EXPECT_EQ(prompts.Calls().size(), 1u) << "one message box with the provider's text";
    EXPECT_EQ(grid.OnGetRecordCount(), 4) << "the rows shown stay";
    EXPECT_EQ(grid.GetOLEDBParam()->GetFilter().GetRowCount(), 0);
    EXPECT_EQ(grid.linkTexts, titles + 1);
    CFilterArray none;
    CSortArray unsorted;
    EXPECT_TRUE(grid.ApplyFilter(none, unsorted)) << "nothing to filter needs no view";
    EXPECT_EQ(prompts.Calls().size(), 1u);
    grid.CloseRowset();
}
