// Repaint requests become one region per view: cells of visible rows only,
// one span of columns per row, and nothing while updates are locked.
#include <gridkit/model/gridcore.h>

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

class CountingGrid : public CGXGridCore {
public:
    int requests = 0;

protected:
    void OnRedrawRequested(UINT) override { ++requests; }
};

class RedrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.OnGridInitialUpdate();
        grid.SetFontUnit(CSize(8, 16));
        grid.SetRowCount(100000);
        grid.SetColCount(10);
        grid.SetViewportSize(CSize(400, 100)); // rows 0 to 4 at 20 pixels
        grid.TakeDirtyRegion();
        grid.requests = 0;
    }
    CountingGrid grid;
};

TEST_F(RedrawTest, OnlyVisibleRowsAreKeptAndARowKeepsItsRunsOfColumns)
{
    grid.RedrawRowCol(CGXRange(2, 3, 90000, 4), GX_INVALIDATE, FALSE);
    grid.RedrawRowCol(CGXRange(2, 7), GX_SMART, TRUE);
    grid.RedrawRowCol(CGXRange(50, 1), GX_INVALIDATE, FALSE); // out of view
    const CGXDirtyRegion& dirty = grid.GetDirtyRegion();
    EXPECT_EQ(dirty.GetRowCount(), 3u);
    ROWCOL first = 0, last = 0;
    ASSERT_TRUE(dirty.GetRow(2, first, last));
    EXPECT_EQ(first, 3u);
    EXPECT_EQ(last, 7u);
    EXPECT_TRUE(dirty.IsCellDirty(2, 7));
    EXPECT_FALSE(dirty.IsCellDirty(2, 5)) << "the cells between two runs stay clean";
    EXPECT_TRUE(dirty.IsCellDirty(4, 4));
    EXPECT_FALSE(dirty.IsCellDirty(4, 5));
    EXPECT_FALSE(dirty.IsCellDirty(5, 3));
    EXPECT_EQ(dirty.GetFlags(), GX_INVALIDATE | GX_SMART);
    EXPECT_TRUE(dirty.HasHint());
    EXPECT_EQ(grid.requests, 2);

    CGXDirtyRegion taken = grid.TakeDirtyRegion();
    EXPECT_EQ(taken.GetRowCount(), 3u);
    EXPECT_TRUE(grid.GetDirtyRegion().IsEmpty());
}

// A row keeps its changed cells as runs of columns: touching and
// overlapping ones join, and more runs than a row keeps join the two that
// lie nearest each other.
TEST(DirtyColsTest, RunsJoinWhenTheyTouchOrWhenThereAreTooMany)
{
    using Runs = std::vector<CGXDirtyCols::Run>;
    struct Case {
        const char* what;
        Runs added;
        Runs kept;
    };
    const std::vector<Case> cases = {
        {"apart", {{5, 5}, {1, 2}, {9, 9}}, {{1, 2}, {5, 5}, {9, 9}}},
        {"touching", {{1, 2}, {3, 3}, {5, 6}, {4, 4}}, {{1, 6}}},
        {"overlapping", {{4, 8}, {2, 5}, {7, 10}}, {{2, 10}}},
        {"one over several", {{1, 1}, {3, 3}, {5, 5}, {0, 9}}, {{0, 9}}},
        {"the whole row", {{3, 3}, {0, GX_MAXROWCOL}}, {{0, GX_MAXROWCOL}}},
        {"too many",
         {{0, 0}, {10, 10}, {20, 20}, {30, 30}, {40, 40}, {50, 50}, {60, 60}, {70, 70}, {73, 73}},
         {{0, 0}, {10, 10}, {20, 20}, {30, 30}, {40, 40}, {50, 50}, {60, 60}, {70, 73}}},
    };
    for (const Case& c : cases) {
        CGXDirtyCols cols;
        for (auto [first, last] : c.added)
            cols.Add(first, last);
        EXPECT_EQ(Runs(cols.begin(), cols.end()), c.kept) << c.what;
        EXPECT_TRUE(cols.Contains(c.added.back().first)) << c.what;
    }
}

TEST_F(RedrawTest, WholeGridFlagsZeroAndTheLock)
{
    grid.RedrawRowCol(CGXRange(1, 1), 0);
    grid.Redraw(0);
    EXPECT_TRUE(grid.GetDirtyRegion().IsEmpty());

    EXPECT_FALSE(grid.LockUpdate(TRUE));
    grid.SetValueRange(CGXRange(1, 1), "locked");
    grid.Redraw(GX_REFRESHALL);
    EXPECT_TRUE(grid.GetDirtyRegion().IsEmpty());
    EXPECT_TRUE(grid.LockUpdate(FALSE));
    EXPECT_EQ(grid.requests, 0);

    grid.GetParam()->SetLockDrawing(TRUE);
    grid.Redraw(GX_REFRESHALL);
    EXPECT_TRUE(grid.GetDirtyRegion().IsEmpty());
    grid.GetParam()->SetLockDrawing(FALSE);

    grid.Refresh();
    EXPECT_TRUE(grid.GetDirtyRegion().IsAll());
    EXPECT_EQ(grid.GetDirtyRegion().GetFlags(), GX_REFRESHALL);
    grid.RedrawRowCol(CGXRange(1, 1), GX_INVALIDATE);
    EXPECT_TRUE(grid.GetDirtyRegion().IsAll());
}

TEST_F(RedrawTest, MovingTheCurrentCellRepaintsTheOldAndNewCell)
{
    grid.SetCurrentCell(1, 1, 0);
    grid.TakeDirtyRegion();
    ASSERT_TRUE(grid.SetCurrentCell(2, 3, GX_REDRAWCURRENTCELL));
    const CGXDirtyRegion& dirty = grid.GetDirtyRegion();
    EXPECT_FALSE(dirty.IsAll());
    EXPECT_TRUE(dirty.IsCellDirty(1, 1));
    EXPECT_TRUE(dirty.IsCellDirty(2, 3));
    EXPECT_FALSE(dirty.IsCellDirty(2, 1));
}

} // namespace

// Rows that come, go or move repaint the view from the first of them down
// (the gap a removed last row leaves included), never the rows above; a
// change that scrolls the view, or lies above it, repaints it all.
TEST_F(RedrawTest, RowsInsertedRemovedOrMovedRepaintFromTheFirstOfThemDown)
{
    struct Case {
        const char* what;
        std::function<BOOL(CGXGridCore&)> change;
        ROWCOL from; // GX_INVALID: the whole grid
    };
    const Case cases[] = {
        {"insert", [](CGXGridCore& g) { return g.InsertRows(3, 2, nullptr, GX_INVALIDATE); }, 3},
        {"remove", [](CGXGridCore& g) { return g.RemoveRows(2, 2, GX_INVALIDATE); }, 2},
        {"move down", [](CGXGridCore& g) { return g.MoveRows(4, 4, 6, GX_INVALIDATE); }, 4},
        {"move up", [](CGXGridCore& g) { return g.MoveRows(6, 6, 3, GX_INVALIDATE); }, 3},
        {"below the view", [](CGXGridCore& g) { return g.InsertRows(500, 1, nullptr, GX_INVALIDATE); }, GX_INVALID},
    };
    for (const Case& c : cases) {
        grid.TakeDirtyRegion();
        grid.requests = 0;
        ASSERT_TRUE(c.change(grid)) << c.what;
        const CGXDirtyRegion& dirty = grid.GetDirtyRegion();
        EXPECT_FALSE(dirty.IsAll()) << c.what;
        EXPECT_EQ(dirty.GetRowsFrom(), c.from) << c.what;
        EXPECT_EQ(grid.requests, 1) << c.what << ": the scroll bars follow the count";
        if (c.from == GX_INVALID) {
            EXPECT_TRUE(dirty.IsEmpty()) << c.what;
            continue;
        }
        EXPECT_FALSE(dirty.IsCellDirty(c.from - 1, 2)) << c.what;
        EXPECT_TRUE(dirty.IsCellDirty(c.from, 0)) << c.what;
        EXPECT_TRUE(dirty.IsCellDirty(4, 9)) << c.what;
        // A cell asked for later keeps the open end.
        grid.RedrawRowCol(CGXRange(1, 1), GX_INVALIDATE);
        EXPECT_EQ(grid.GetDirtyRegion().GetRowsFrom(), c.from) << c.what;
        EXPECT_TRUE(grid.GetDirtyRegion().IsCellDirty(1, 1)) << c.what;
    }

    // The last row of a short table goes: from it down, the gap with it.
    ASSERT_TRUE(grid.SetRowCount(3));
    grid.TakeDirtyRegion();
    ASSERT_TRUE(grid.RemoveRows(3, 3, GX_INVALIDATE));
    EXPECT_EQ(grid.GetDirtyRegion().GetRowsFrom(), 3u);

    // Scrolled, a row inserted above the view moves every row in it.
    ASSERT_TRUE(grid.SetRowCount(1000));
    ASSERT_TRUE(grid.SetTopRow(100, 0));
    grid.TakeDirtyRegion();
    ASSERT_TRUE(grid.InsertRows(10, 1, nullptr, GX_INVALIDATE));
    EXPECT_TRUE(grid.GetDirtyRegion().IsAll());
}
