// Repaint requests become one region per view: cells of visible rows only,
// one span of columns per row, and nothing while updates are locked.
#include <gridkit/model/gridcore.h>

#include <gtest/gtest.h>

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

TEST_F(RedrawTest, OnlyVisibleRowsAreKeptAndARowKeepsOneSpan)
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
