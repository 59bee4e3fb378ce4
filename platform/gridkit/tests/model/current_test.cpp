// The current cell and the selection: moves in every direction up to the
// grid's edges, hidden rows and columns skipped, the selected rows and
// columns under both flags, and the previous current cell.
#include <gridkit/model/gridcore.h>

#include <gtest/gtest.h>
#include <vector>

namespace {

// 6 rows and 5 columns; row 3 and column 4 hidden.
class CurrentCellTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a test may change the grid freely. With
    // row 3 and column 4 hidden, a cell can be current in rows 1, 2, 4, 5, 6 and columns 1, 2, 3,
    // 5.
    void SetUp() override
    {
        grid.OnGridInitialUpdate();
        grid.SetRowCount(6);
        grid.SetColCount(5);
        grid.HideRows(3, 3);
        grid.HideCols(4, 4);
        grid.SetViewportSize(CSize(300, 200));
    }
    CGXGridCore grid;
};

TEST_F(CurrentCellTest, EveryDirectionUpToTheEdges)
{
    struct Case {
        ROWCOL row, col;
        int direction;
        UINT count;
        BOOL moved;
        ROWCOL toRow, toCol;
    };
    // The count is taken in visible rows: two steps down from row 2 go to 4 and then 5. A count
    // larger than the way left is cut at the edge and still gives TRUE; FALSE means that the cell
    // did not move. GX_TOP and GX_BOTTOM change both coordinates, GX_MOSTLEFT and GX_MOSTRIGHT
    // just the column.
    const std::vector<Case> cases = {
        {1, 1, GX_UP, 1, FALSE, 1, 1},       {2, 1, GX_UP, 1, TRUE, 1, 1},
        {4, 1, GX_UP, 1, TRUE, 2, 1}, // skips the hidden row 3
        {6, 1, GX_UP, 10, TRUE, 1, 1}, // as far as the grid goes
        {6, 1, GX_DOWN, 1, FALSE, 6, 1},     {2, 1, GX_DOWN, 1, TRUE, 4, 1},
        {2, 1, GX_DOWN, 2, TRUE, 5, 1},      {1, 1, GX_LEFT, 1, FALSE, 1, 1},
        {1, 5, GX_LEFT, 1, TRUE, 1, 3}, // skips the hidden column 4
        {1, 5, GX_RIGHT, 1, FALSE, 1, 5},    {1, 3, GX_RIGHT, 1, TRUE, 1, 5},
        {2, 3, GX_MOSTLEFT, 1, TRUE, 2, 1},  {2, 1, GX_MOSTLEFT, 1, FALSE, 2, 1},
        {2, 3, GX_MOSTRIGHT, 1, TRUE, 2, 5}, {2, 5, GX_MOSTRIGHT, 1, FALSE, 2, 5},
        {5, 5, GX_TOP, 1, TRUE, 1, 1},       {1, 1, GX_TOP, 1, FALSE, 1, 1},
        {1, 1, GX_BOTTOM, 1, TRUE, 6, 5},    {6, 5, GX_BOTTOM, 1, FALSE, 6, 5},
        {2, 2, 7, 1, FALSE, 2, 2}, // not a direction
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.row << "," << c.col << " direction " << c.direction);
        // Each case sets its own start, so the order of the table does not matter. SetCurrentCell
        // must also return TRUE for the cell that is current already: GX_MOSTLEFT from (2,1)
        // starts where the case before it ended.
        ASSERT_TRUE(grid.SetCurrentCell(c.row, c.col));
        EXPECT_EQ(grid.MoveCurrentCell(c.direction, c.count), c.moved);
        ROWCOL row, col;
        ASSERT_TRUE(grid.GetCurrentCell(row, col));
        EXPECT_EQ(row, c.toRow);
        EXPECT_EQ(col, c.toCol);
    }
}

TEST_F(CurrentCellTest, NoCurrentCellAndCellsThatCannotBeCurrent)
{
    // Starting from 0 shows that the failing GetCurrentCell writes GX_INVALID to row instead of
    // leaving it alone.
    ROWCOL row = 0, col = 0;
    EXPECT_FALSE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, GX_INVALID);
    // A step needs a cell to start from and fails without one; GX_BOTTOM names its target itself,
    // so it works and makes (6,5) current.
    EXPECT_FALSE(grid.MoveCurrentCell(GX_DOWN));
    EXPECT_TRUE(grid.MoveCurrentCell(GX_BOTTOM));
    EXPECT_TRUE(grid.IsCurrentCell(6, 5));
    // Hidden row, hidden column, row past the end, column past the end, invalid row: each is
    // refused, and the old current cell must survive the refusal.
    for (auto [r, c] : {std::pair<ROWCOL, ROWCOL>{3, 1}, {1, 4}, {7, 1}, {1, 6}, {GX_INVALID, 1}}) {
        EXPECT_FALSE(grid.SetCurrentCell(r, c));
        EXPECT_TRUE(grid.IsCurrentCell(6, 5));
    }
    EXPECT_TRUE(grid.StoreCurrentCell(FALSE));
    EXPECT_FALSE(grid.GetCurrentCell(row, col));
}

// Records what the previous current cell was when each move was told.
class WatchingGrid : public CGXGridCore {
public:
    // The previous cell has to be read inside the hook, because the next move replaces it.
    void OnMovedCurrentCell(ROWCOL row, ROWCOL col) override
    {
        ROWCOL prevRow, prevCol;
        GetPrevCurrentCell(prevRow, prevCol);
        seen.push_back({row, col, prevRow, prevCol, IsCurrentRowReplaced()});
    }
    struct Move {
        ROWCOL row, col, prevRow, prevCol;
        BOOL replaced;
    };
    std::vector<Move> seen;
};

TEST(PrevCurrentCellTest, TheHookSeesTheCellBeforeTheMoveAndTheReplacedFlag)
{
    WatchingGrid grid;
    grid.OnGridInitialUpdate();
    grid.SetRowCount(10);
    grid.SetColCount(5);
    grid.SetCurrentCell(5, 2);
    grid.SetCurrentCell(5, 4);
    // Overrides what the grid remembered: the next move leaves (5,4), yet the hook is told
    // GX_INVALID.
    grid.SetPrevCurrentCell(GX_INVALID, GX_INVALID);
    grid.SetCurrentCell(5, 3);
    // Takes away the row of the current cell. The next move names row 5 again, but that is now the
    // former row 6, and the replaced flag tells the two apart; the move from (5,4) to (5,3) stayed
    // in its row and has FALSE.
    grid.RemoveRows(5, 5);
    grid.SetCurrentCell(5, 1);
    // One entry for each SetCurrentCell: neither SetPrevCurrentCell nor RemoveRows may call the
    // hook.
    ASSERT_EQ(grid.seen.size(), 4u);
    EXPECT_EQ(grid.seen[0].prevRow, GX_INVALID);
    EXPECT_EQ(grid.seen[1].prevRow, 5u);
    EXPECT_EQ(grid.seen[1].prevCol, 2u);
    EXPECT_EQ(grid.seen[2].prevRow, GX_INVALID);
    EXPECT_FALSE(grid.seen[2].replaced);
    EXPECT_EQ(grid.seen[3].prevRow, GX_INVALID); // the previous row went with the removal
    EXPECT_TRUE(grid.seen[3].replaced);
}

TEST_F(CurrentCellTest, SelectedRowsAndColumnsUnderBothFlags)
{
    struct Case {
        const char* what;
        std::vector<CGXRange> ranges;
        BOOL wholeOnly;
        BOOL useCurrent;
        std::vector<std::pair<ROWCOL, ROWCOL>> rows;
        std::vector<std::pair<ROWCOL, ROWCOL>> cols;
    };
    // In the merging case rows 1 to 2 and row 3 touch and become 1 to 3, while 5 to 9 ends at 6,
    // the row count. Its column list is empty because whole rows are not whole columns.
    const std::vector<Case> cases = {
        {"nothing selected, current cell used", {}, FALSE, TRUE, {{2, 2}}, {{3, 3}}},
        {"nothing selected, current cell not used", {}, FALSE, FALSE, {}, {}},
        {"a cell block counts unless whole rows are asked for",
         {CGXRange(1, 1, 2, 2)},
         FALSE,
         FALSE,
         {{1, 2}},
         {{1, 2}}},
        {"whole rows only: the block does not count, the current cell does",
         {CGXRange(1, 1, 2, 2)},
         TRUE,
         TRUE,
         {{2, 2}},
         {{3, 3}}},
        {"whole rows merged and sorted, cut at the count",
         {CGXRange().SetRows(5, 9), CGXRange().SetRows(1, 2), CGXRange().SetRows(3)},
         TRUE,
         FALSE,
         {{1, 3}, {5, 6}},
         {}},
        {"a column range covers every row", {CGXRange().SetCols(2)}, FALSE, FALSE, {{1, 6}}, {{2, 2}}},
        {"the table", {CGXRange().SetTable()}, TRUE, FALSE, {{1, 6}}, {{1, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.ClearSelection();
        ASSERT_TRUE(grid.SetCurrentCell(2, 3));
        for (const CGXRange& range : c.ranges)
            ASSERT_TRUE(grid.SelectRange(range));
        CRowColArray first, last;
        ASSERT_EQ(grid.GetSelectedRows(first, last, c.wholeOnly, c.useCurrent), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(first[i], c.rows[i].first);
            EXPECT_EQ(last[i], c.rows[i].second);
        }
        // The arrays still hold the rows, so the call must replace their contents, not append: for
        // the column range first[0] goes from 1 to 2.
        ASSERT_EQ(grid.GetSelectedCols(first, last, c.wholeOnly, c.useCurrent), c.cols.size());
        for (size_t i = 0; i < c.cols.size(); ++i) {
            EXPECT_EQ(first[i], c.cols[i].first);
            EXPECT_EQ(last[i], c.cols[i].second);
        }
    }
}

TEST_F(CurrentCellTest, SelectionFollowsRowChangesAndMovesExtendIt)
{
    ASSERT_TRUE(grid.SelectRange(CGXRange().SetRows(2, 4)));
    // Two rows inserted inside the selected rows 2 to 4 stretch them to 2 to 6. Removing rows 1
    // and 2 then takes one selected row and moves the rest up to 1 to 4.
    ASSERT_TRUE(grid.InsertRows(3, 2));
    ASSERT_TRUE(grid.IsCellSelected(6, 1));
    ASSERT_TRUE(grid.RemoveRows(1, 2));
    EXPECT_TRUE(grid.IsCellSelected(1, 1));
    EXPECT_TRUE(grid.IsCellSelected(4, 1));
    EXPECT_FALSE(grid.IsCellSelected(5, 1));
    // A cell block that reaches past the last row is refused, whereas the whole-row range 5 to 9
    // in the test above is accepted and cut.
    EXPECT_FALSE(grid.SelectRange(CGXRange(1, 1, 9, 1)));

    grid.ClearSelection();
    ASSERT_TRUE(grid.SetCurrentCell(1, 1));
    // With TRUE as the third argument a move extends the selection from the cell where it began:
    // (1,1) to (1,2), then to (2,2), gives one block and not a range for each step. The plain move
    // below clears it.
    ASSERT_TRUE(grid.MoveCurrentCell(GX_RIGHT, 1, TRUE));
    ASSERT_TRUE(grid.MoveCurrentCell(GX_DOWN, 1, TRUE));
    ASSERT_EQ(grid.GetSelectedRanges().GetCount(), 1);
    EXPECT_EQ(grid.GetSelectedRanges().GetAt(0), CGXRange(1, 1, 2, 2));
    ASSERT_TRUE(grid.MoveCurrentCell(GX_DOWN));
    EXPECT_TRUE(grid.GetSelectedRanges().IsEmpty());
}

} // namespace
