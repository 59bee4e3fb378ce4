// A browse grid over a scripted data source: records counted in steps of
// ten as the grid asks for them, the end found when a move fails, record
// cells (and only they) loaded through OnLoadCellStyle, record browsing,
// and the Store hooks.
#include <gridkit/model/browsergrid.h>
#include <mfc/cmdtarget.h>
#include <mfc/frame.h>

#include "support.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

// A data source of `records` records that tells nobody how many it has.
class ScriptedGrid : public CGXBrowserGrid {
public:
    explicit ScriptedGrid(LONG count) : records(count) {}
    BOOL MoveTo(ROWCOL row) override
    {
        // Header rows give -1, so the range test below makes a move to them fail.
        LONG record = GetRecordFromRow(row);
        // Failed moves are noted as well, which lets the tests compare the whole search for the
        // end.
        moves.push_back(record);
        return record >= 0 && record < records;
    }
    BOOL OnLoadCellStyle(ROWCOL row, ROWCOL col, CGXStyle& style, LPCSTR) override
    {
        loads.push_back({row, col});
        CString text;
        text.Format("r%dc%u", static_cast<int>(GetRecordFromRow(row)), col);
        style.SetValue(text);
        return TRUE;
    }
    BOOL CanUpdate() override { return updatable; }

    LONG records;
    BOOL updatable = TRUE;
    std::vector<LONG> moves;
    std::vector<std::pair<ROWCOL, ROWCOL>> loads;
    // Counts the wait cursors begun and is not reset with the moves.
    int waits = 0;

protected:
    void BeginWaitCursor() override { ++waits; }
};

void SetUpGrid(ScriptedGrid& grid)
{
    grid.OnGridInitialUpdate();
    grid.SetFontUnit(CSize(8, 16));
    grid.SetColCount(3);
    grid.SetViewportSize(CSize(400, 100)); // rows 0 to 4
}

TEST(BrowserGridTest, RecordsAreCountedInStepsAndTheEndIsFound)
{
    struct Case {
        LONG records;
        ROWCOL askedRow;
        std::vector<LONG> moves;
        BOOL endSeen;
        ROWCOL rowCount;
        int waits;
    };
    // Records count from 0 and rows from 1. With 25 records, row 27 first tries 30, the next
    // multiple of ten, and fails; 20 was reached before, so halving tries 25, 22, 23 and 24.
    // Record 24 is the last that exists, which makes 25 rows.
    const std::vector<Case> cases = {
        {25, 4, {10}, FALSE, GX_MAXROWCOL, 0},       {25, 20, {20}, FALSE, GX_MAXROWCOL, 0},
        {25, 27, {30, 25, 22, 23, 24}, TRUE, 25, 0}, {0, 1, {0}, TRUE, 0, 0},
        {5, 3, {10, 4, 7, 5}, TRUE, 5, 0},           {1000000, 450, {450}, FALSE, GX_MAXROWCOL, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.records << " records, row " << c.askedRow);
        ScriptedGrid grid(c.records);
        SetUpGrid(grid);
        // While the end is unknown the grid claims the largest row count there is.
        EXPECT_EQ(grid.GetRowCount(), GX_MAXROWCOL);
        // The rows before are asked for first, as scrolling down would.
        if (c.askedRow > 10) {
            grid.OnTestGridDimension(c.askedRow - 10, 3);
            // Only the moves for the row under test are compared; the wait count still covers both
            // requests.
            grid.moves.clear();
        }
        grid.OnTestGridDimension(c.askedRow, 3);
        EXPECT_EQ(grid.moves, c.moves);
        EXPECT_EQ(grid.GetBrowseParam()->m_bEOFSeen, c.endSeen);
        EXPECT_EQ(grid.GetRowCount(), c.rowCount);
        EXPECT_EQ(grid.waits, c.waits);
    }
}

TEST(BrowserGridTest, AnUnknownCountIsFoundOnlyWhenTheLastRecordIsAskedFor)
{
    ScriptedGrid grid(1000000);
    SetUpGrid(grid);
    EXPECT_EQ(grid.GetLastVisibleRow(), 4u);
    // Row 4 is record 3, and one move to record 10 is enough to show it.
    EXPECT_EQ(grid.moves, std::vector<LONG>{10});
    EXPECT_EQ(grid.GetRowCount(), GX_MAXROWCOL);
    ASSERT_TRUE(grid.OnLastRecord());
    EXPECT_EQ(grid.GetRowCount(), 1000000u);
    // Steps of ten would take 100000 moves to reach the end, so this bound holds only for a search
    // that widens and halves its range.
    EXPECT_LE(grid.moves.size(), 40u);
    ROWCOL row, col;
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, 1000000u);
    EXPECT_EQ(grid.waits, 1);
}

TEST(BrowserGridTest, OnlyRecordCellsAreLoaded)
{
    ScriptedGrid grid(25);
    SetUpGrid(grid);
    grid.SetFrozenRows(1, 1); // row 1 is a header row beside row 0
    // Asking for the last possible row forces the grid to find the end.
    grid.OnTestGridDimension(GX_MAXROWCOL, 3);
    // 25 records and the extra header row 1; row 0 is not counted.
    ASSERT_EQ(grid.GetRowCount(), 26u);
    grid.SetStyleRange(CGXRange(0, 2), CGXStyle().SetValue("header"));

    EXPECT_EQ(grid.GetValueRowCol(0, 2), "header");
    EXPECT_EQ(grid.GetValueRowCol(1, 2), "");
    EXPECT_EQ(grid.GetValueRowCol(3, 0), "2"); // the row header numbers the records
    // Row 27 lies just past the last record.
    EXPECT_EQ(grid.GetValueRowCol(27, 2), "");
    // None of the reads above, of headers or beyond the end, may ask the data source.
    EXPECT_TRUE(grid.loads.empty());
    // Rows 0 and 1 are headers, so row 3 is record 3 - 2 = 1.
    EXPECT_EQ(grid.GetValueRowCol(3, 2), "r1c2");
    EXPECT_EQ(grid.GetValueRowCol(26, 3), "r24c3");
    // Two reads make two loads, with grid coordinates rather than record numbers.
    EXPECT_EQ(grid.loads, (std::vector<std::pair<ROWCOL, ROWCOL>>{{3, 2}, {26, 3}}));
    EXPECT_EQ(grid.GetRecordFromRow(1), -1);
    EXPECT_EQ(grid.GetRecordFromRow(2), 0);
    EXPECT_EQ(grid.GetRowFromRecord(0), 2u);
}

TEST(BrowserGridTest, RecordBrowsingKeepsTheColumn)
{
    ScriptedGrid grid(25);
    SetUpGrid(grid);
    struct Step {
        BOOL (CGXBrowserGrid::*command)();
        BOOL moved;
        ROWCOL row;
    };
    // The steps depend on each other, as each starts from the row the one before left. FALSE marks
    // a command given at the edge it points to, where the row must stay.
    const std::vector<Step> steps = {
        {&CGXBrowserGrid::OnFirstRecord, TRUE, 1},  {&CGXBrowserGrid::OnPrevRecord, FALSE, 1},
        {&CGXBrowserGrid::OnNextRecord, TRUE, 2},   {&CGXBrowserGrid::OnLastRecord, TRUE, 25},
        {&CGXBrowserGrid::OnNextRecord, FALSE, 25}, {&CGXBrowserGrid::OnLastRecord, FALSE, 25},
        {&CGXBrowserGrid::OnPrevRecord, TRUE, 24},  {&CGXBrowserGrid::OnFirstRecord, TRUE, 1},
        {&CGXBrowserGrid::OnFirstRecord, FALSE, 1},
    };
    // The first step is done here and the loop starts at the second, because column 3 can be
    // chosen only once the grid stands on a record.
    ASSERT_TRUE(grid.OnFirstRecord());
    ASSERT_TRUE(grid.SetCurrentCell(1, 3));
    for (size_t i = 1; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((grid.*steps[i].command)(), steps[i].moved);
        ROWCOL row, col;
        ASSERT_TRUE(grid.GetCurrentCell(row, col));
        EXPECT_EQ(row, steps[i].row);
        EXPECT_EQ(col, 3u);
    }
}

// Keeps what an update handler said.
class StateOf : public CCmdUI {
public:
    // Starts at neither TRUE nor FALSE, so that comparing it with either fails if the handler
    // never called Enable.
    BOOL enabled = -1;
    void Enable(BOOL on) override { enabled = on; }
};

TEST(BrowserGridTest, RecordCommandsMoveAndTheirStatesFollow)
{
    ScriptedGrid grid(5);
    SetUpGrid(grid);
    ASSERT_TRUE(grid.SetCurrentCell(1, 2));
    struct Step {
        UINT command;
        ROWCOL row;
        BOOL above, below;
    };
    // The flags say whether records lie above and below the row reached. At row 5 of 5 the next
    // command is still handled but stays, with first and previous enabled and next and last not.
    const std::vector<Step> steps = {
        {ID_RECORD_NEXT, 2, TRUE, TRUE}, {ID_RECORD_LAST, 5, TRUE, FALSE},  {ID_RECORD_NEXT, 5, TRUE, FALSE},
        {ID_RECORD_PREV, 4, TRUE, TRUE}, {ID_RECORD_FIRST, 1, FALSE, TRUE},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        EXPECT_TRUE(grid.OnMoveRecord(step.command)) << "a record command is handled, moved or not";
        ROWCOL row, col;
        ASSERT_TRUE(grid.GetCurrentCell(row, col));
        EXPECT_EQ(row, step.row);
        EXPECT_EQ(col, 2u);
        StateOf first, prev, next, last;
        grid.OnUpdateRecordFirst(&first);
        grid.OnUpdateRecordPrev(&prev);
        grid.OnUpdateRecordNext(&next);
        grid.OnUpdateRecordLast(&last);
        EXPECT_EQ(first.enabled, step.above);
        EXPECT_EQ(prev.enabled, step.above);
        EXPECT_EQ(next.enabled, step.below);
        EXPECT_EQ(last.enabled, step.below);
    }
    // A command that does not browse records is left for others to handle.
    EXPECT_FALSE(grid.OnMoveRecord(ID_EDIT_COPY));

    StateOf canDelete, canUndo;
    grid.OnUpdateDeleteRecord(&canDelete);
    grid.OnUpdateUndoRecord(&canUndo);
    EXPECT_TRUE(canDelete.enabled);
    EXPECT_FALSE(canUndo.enabled) << "nothing is edited";
    ASSERT_TRUE(grid.OnDeleteRecord());
    EXPECT_EQ(grid.GetRowCount(), 4u);
    grid.updatable = FALSE;
    // The object is used again, so the handler must overwrite the TRUE it holds from before.
    grid.OnUpdateDeleteRecord(&canDelete);
    EXPECT_FALSE(canDelete.enabled);
    EXPECT_FALSE(grid.OnDeleteRecord()) << "the data source cannot be updated";
    EXPECT_EQ(grid.GetRowCount(), 4u);
}

TEST(BrowserGridTest, DisplayMovesCarryTheirRecordsAndColumns)
{
    ScriptedGrid grid(25);
    SetUpGrid(grid);
    grid.OnTestGridDimension(GX_MAXROWCOL, 3);
    // Row 1 goes to place 3, so the rows now show records 1, 2, 0, 3 and so on.
    ASSERT_TRUE(grid.MoveRows(1, 1, 3));
    EXPECT_EQ(grid.GetRecordFromRow(3), 0);
    EXPECT_EQ(grid.GetRecordFromRow(1), 1);
    EXPECT_EQ(grid.GetRecordFromRow(4), 3);
    // The columns now stand in the order 2, 3, 1.
    ASSERT_TRUE(grid.MoveCols(1, 1, 3));
    EXPECT_EQ(grid.GetColIndex(3), 1u);
    EXPECT_EQ(grid.GetColIndex(1), 2u);
    // The new column takes the next free index, 4, and the order becomes 2, 4, 3, 1.
    ASSERT_TRUE(grid.InsertCols(2, 1));
    EXPECT_EQ(grid.GetColIndex(2), 4u);
    EXPECT_EQ(grid.GetColIndex(4), 1u);

    // Once the data source refuses updates, removing and moving rows both fail, and the earlier
    // move must still be in place.
    grid.updatable = FALSE;
    EXPECT_FALSE(grid.RemoveRows(1, 1));
    EXPECT_FALSE(grid.MoveRows(1, 1, 3));
    EXPECT_EQ(grid.GetRecordFromRow(3), 0);
    EXPECT_EQ(grid.GetRowCount(), 25u);
}

// A Store hook that does its work and then fails.
class FailingGrid : public CGXBrowserGrid {
public:
    BOOL StoreRemoveRows(ROWCOL fromRow, ROWCOL toRow) override
    {
        // The base class does its work first, so the grid has something to take back when the
        // exception comes.
        CGXBrowserGrid::StoreRemoveRows(fromRow, toRow);
        throw std::runtime_error("the data source went away");
    }
    BOOL StoreMoveCols(ROWCOL fromCol, ROWCOL toCol, ROWCOL destCol) override
    {
        CGXBrowserGrid::StoreMoveCols(fromCol, toCol, destCol);
        // The second way to fail: the columns are already moved, yet the hook reports FALSE.
        return FALSE;
    }
};

TEST(BrowserGridTest, AHookThatFailsLeavesTheGridAsItWas)
{
    FailingGrid grid;
    grid.OnGridInitialUpdate();
    // The last record seen is 9 and the end is known, which gives 10 rows without a data source.
    grid.GetBrowseParam()->m_nRecordLastSeen = 9;
    grid.GetBrowseParam()->m_bEOFSeen = TRUE;
    grid.SetColCount(3);
    // A cell, a column style, a row height and the current cell are set so that the removal would
    // show. Taking out rows 2 and 3 would bring row 4 up to row 2.
    grid.SetValueRange(CGXRange(4, 2), "four");
    grid.SetValueRange(CGXRange().SetCols(3), "three");
    grid.SetRowHeight(4, 4, 31);
    grid.SetCurrentCell(4, 2);

    // The exception must still reach the caller after the grid has been put back.
    EXPECT_THROW(grid.RemoveRows(2, 3), std::runtime_error);
    EXPECT_EQ(grid.GetRowCount(), 10u);
    EXPECT_EQ(grid.GetValueRowCol(4, 2), "four");
    EXPECT_EQ(grid.GetRowHeight(4), 31);
    EXPECT_TRUE(grid.IsCurrentCell(4, 2));

    // A hook that returns FALSE makes the move itself return FALSE, with no exception.
    EXPECT_FALSE(grid.MoveCols(3, 3, 1));
    EXPECT_EQ(grid.GetValueRowCol(1, 3), "three");
    EXPECT_EQ(grid.GetColIndex(1), 1u);
}

TEST(BrowseParamArchiveTest, TheBrowsePartIsReadWholeOrNotAtAll)
{
    CGXBrowseParam param;
    param.m_nRecordStep = 25;
    // The indexes are out of order, so that a list rebuilt in natural order would fail the check
    // on entry 1.
    param.m_awColIndex.Add(0);
    param.m_awColIndex.Add(2);
    param.m_awColIndex.Add(1);
    param.m_nZoom = 150;
    CGXBrowseParam loaded;
    ThroughArchive(param, loaded);
    EXPECT_EQ(loaded.m_nRecordStep, 25);
    ASSERT_EQ(loaded.m_awColIndex.GetSize(), 3);
    EXPECT_EQ(loaded.m_awColIndex[1], 2u);
    EXPECT_EQ(loaded.m_nZoom, 150);

    // The zoom changes along with the step, so a load that stopped halfway would leave 90 behind.
    param.m_nZoom = 90;
    param.m_nRecordStep = 0;
    // A record step of 0 is refused on reading, and the object loaded before must keep both its
    // old values.
    EXPECT_TRUE(ThrowsAndDeletes<CArchiveException>([&] { ThroughArchive(param, loaded); }));
    EXPECT_EQ(loaded.m_nZoom, 150);
    EXPECT_EQ(loaded.m_nRecordStep, 25);
}

} // namespace
