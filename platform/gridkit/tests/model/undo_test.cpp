// Undo and redo of the grid's own changes, one step per change, and no
// record while the parameter has recording switched off.
#include <gridkit/model/gridcore.h>

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// What the steps below change, side by side.
struct Snapshot {
    // The two counts tell rows and columns that were inserted or removed; a move or a sort keeps
    // them and shows only in the cell texts.
    ROWCOL rows, cols;
    // a holds the text of cell 2,2 and b that of cell 3,1, so after SetUp a is "b" and b is "a".
    CString a, b;
    int height, width;
    BOOL hidden;
    ROWCOL frozen;
    bool operator==(const Snapshot&) const = default;
};

// The values go into the snapshot by position, so their order here has to follow the order of its
// fields.
Snapshot Take(CGXGridCore& grid)
{
    return {grid.GetRowCount(),   grid.GetColCount(),  grid.GetValueRowCol(2, 2), grid.GetValueRowCol(3, 1),
            grid.GetRowHeight(2), grid.GetColWidth(2), grid.IsColHidden(3),       grid.GetFrozenCols()};
}

class UndoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.OnGridInitialUpdate();
        // Recording is off while the grid is filled, so each test starts with nothing to undo and
        // CanUndo can tell exactly one step from none.
        grid.GetParam()->EnableUndo(FALSE);
        grid.SetRowCount(5);
        grid.SetColCount(4);
        grid.SetValueRange(CGXRange(2, 2), "b");
        grid.SetValueRange(CGXRange(3, 1), "a");
        grid.GetParam()->EnableUndo(TRUE);
    }
    CGXGridCore grid;
};

TEST_F(UndoTest, EachChangeUndoesAndRedoes)
{
    struct Case {
        const char* what;
        std::function<BOOL(CGXGridCore&)> change;
    };
    const std::vector<Case> cases = {
        {"insert rows", [](CGXGridCore& g) { return g.InsertRows(1, 2); }},
        {"remove a row", [](CGXGridCore& g) { return g.RemoveRows(2, 2); }},
        {"move rows", [](CGXGridCore& g) { return g.MoveRows(2, 3, 4); }},
        {"remove columns", [](CGXGridCore& g) { return g.RemoveCols(1, 2); }},
        {"set a style", [](CGXGridCore& g) { return g.SetValueRange(CGXRange(2, 2), "changed"); }},
        {"size a row", [](CGXGridCore& g) { return g.SetRowHeight(2, 2, 40); }},
        {"size a column", [](CGXGridCore& g) { return g.SetColWidth(2, 2, 9); }},
        {"hide a column", [](CGXGridCore& g) { return g.HideCols(3, 3); }},
        {"freeze columns", [](CGXGridCore& g) { return g.SetFrozenCols(2); }},
        {"sort rows",
         [](CGXGridCore& g) {
             // Column 1 is the key. Its only text is the "a" in row 3, so descending order takes
             // it away from there.
             CGXSortInfoArray info;
             info.Add(CGXSortInfo{1, CGXSortInfo::alphanumeric, CGXSortInfo::descending});
             return g.SortRows(CGXRange().SetTable(), info);
         }},
        {"sort columns",
         [](CGXGridCore& g) {
             // Row 2 is the key here, and its only text is the "b" in column 2.
             CGXSortInfoArray info;
             info.Add(CGXSortInfo{2, CGXSortInfo::alphanumeric, CGXSortInfo::descending});
             return g.SortCols(CGXRange().SetTable(), info);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Snapshot before = Take(grid);
        ASSERT_TRUE(c.change(grid));
        Snapshot after = Take(grid);
        // A change the snapshot cannot see would make the checks of undo below pass without
        // proving anything.
        ASSERT_NE(after, before);
        ASSERT_TRUE(grid.Undo());
        EXPECT_EQ(Take(grid), before);
        // One undo has emptied the record, so the whole change was a single step.
        EXPECT_FALSE(grid.CanUndo());
        ASSERT_TRUE(grid.Redo());
        EXPECT_EQ(Take(grid), after);
        // The redo left the change in place; this takes it back, so the next case starts from the
        // same grid.
        ASSERT_TRUE(grid.Undo());
    }
}

TEST_F(UndoTest, NothingIsRecordedWhileSwitchedOffAndANewChangeDropsTheRedo)
{
    grid.GetParam()->EnableUndo(FALSE);
    // The row goes in, 5 to 6, but leaves no step behind.
    ASSERT_TRUE(grid.InsertRows(1, 1));
    EXPECT_FALSE(grid.CanUndo());
    EXPECT_FALSE(grid.Undo());

    grid.GetParam()->EnableUndo(TRUE);
    ASSERT_TRUE(grid.InsertRows(1, 1));
    ASSERT_TRUE(grid.Undo());
    EXPECT_TRUE(grid.CanRedo());
    // The undone insert still waits for redo here; this new change has to discard it.
    ASSERT_TRUE(grid.SetColWidth(1, 1, 5));
    EXPECT_FALSE(grid.CanRedo());
    EXPECT_FALSE(grid.RemoveRows(9, 9)); // a refused change records nothing
    ASSERT_TRUE(grid.Undo());
    EXPECT_FALSE(grid.CanUndo());

    // With room for two steps, the four inserts take the rows from 6 to 10 and only the last two
    // can be undone, which leaves 8.
    grid.GetParam()->m_nUndoLimit = 2;
    for (int i = 0; i < 4; ++i)
        grid.InsertRows(1, 1);
    EXPECT_TRUE(grid.Undo());
    EXPECT_TRUE(grid.Undo());
    EXPECT_FALSE(grid.Undo());
    EXPECT_EQ(grid.GetRowCount(), 8u);
}

} // namespace
