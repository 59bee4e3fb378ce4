// Input as the view hands it on: keys, mouse hits, the tracking queries,
// updates from other views, and the numbers and letters of the headers.
#include <gridkit/model/gridcore.h>

#include <gtest/gtest.h>
#include <mfc/winconst.h>
#include <vector>

namespace {

class ClickGrid : public CGXGridCore {
public:
    // Keeps the cell and reports the click as handled, so a test can see both that the hook ran
    // and that its result came back.
    BOOL OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT, CPoint) override
    {
        rightClicks.push_back({row, col});
        return TRUE;
    }
    std::vector<std::pair<ROWCOL, ROWCOL>> rightClicks;
};

// 100 rows, 60 columns, rows 20 pixels, a viewport of rows 0 to 9.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.OnGridInitialUpdate();
        // Pins the row height, and with it the page size the key test counts on, whatever fonts
        // the machine has.
        grid.SetFontUnit(CSize(8, 16));
        grid.SetRowCount(100);
        grid.SetColCount(60);
        grid.SetViewportSize(CSize(400, 200));
    }
    ClickGrid grid;
};

TEST_F(InputTest, KeysMoveTheCurrentCell)
{
    struct Case {
        UINT message;
        UINT key;
        UINT repeat;
        BOOL used;
        ROWCOL row, col;
    };
    // Each case starts at (5,5). The repeat count is the number of steps, so VK_UP with 3 ends in
    // row 2. VK_NEXT adds 8 to row 5; VK_PRIOR would go below row 1 and stops there. A key the
    // grid has no use for, or a key release, returns FALSE and moves nothing.
    const std::vector<Case> cases = {
        {WM_KEYDOWN, VK_DOWN, 1, TRUE, 6, 5},  {WM_KEYDOWN, VK_UP, 3, TRUE, 2, 5},
        {WM_KEYDOWN, VK_LEFT, 1, TRUE, 5, 4},  {WM_KEYDOWN, VK_RIGHT, 1, TRUE, 5, 6},
        {WM_KEYDOWN, VK_HOME, 1, TRUE, 5, 1},  {WM_KEYDOWN, VK_END, 1, TRUE, 5, 60},
        {WM_KEYDOWN, VK_NEXT, 1, TRUE, 13, 5}, // a page is the 8 scrolled rows in view less one
        {WM_KEYDOWN, VK_PRIOR, 1, TRUE, 1, 5}, {WM_KEYDOWN, 'A', 1, FALSE, 5, 5},
        {WM_KEYUP, VK_DOWN, 1, FALSE, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        ASSERT_TRUE(grid.SetCurrentCell(5, 5));
        EXPECT_EQ(grid.ProcessKeys(nullptr, c.message, c.key, c.repeat), c.used);
        EXPECT_TRUE(grid.IsCurrentCell(c.row, c.col));
    }
}

class KeyControl : public CGXControl {
public:
    using CGXControl::CGXControl;
    void Draw(CDC*, CRect, ROWCOL, ROWCOL, const CGXStyle&, const CGXStyle*) override {}
    // Claims VK_DOWN alone, so that one key stops at the control and any other goes on to the
    // grid.
    BOOL OnKeyDown(UINT key, UINT, UINT) override { return key == VK_DOWN; }
    CString GetControlClassName() const override { return "KeyControl"; }
};

TEST_F(InputTest, TheCurrentCellsControlSeesKeysFirst)
{
    // The number 7001 is the link: the cell's style names it, and RegisterControl ties the object
    // to it, taking ownership through the unique_ptr.
    grid.SetStyleRange(CGXRange(5, 5), CGXStyle().SetControl(7001));
    grid.RegisterControl(7001, std::make_unique<KeyControl>(&grid));
    ASSERT_TRUE(grid.SetCurrentCell(5, 5));
    // TRUE with the cell unmoved means that the control used the key; for VK_UP it declines, and
    // the grid itself moves to row 4.
    EXPECT_TRUE(grid.ProcessKeys(nullptr, WM_KEYDOWN, VK_DOWN));
    EXPECT_TRUE(grid.IsCurrentCell(5, 5));
    EXPECT_TRUE(grid.ProcessKeys(nullptr, WM_KEYDOWN, VK_UP));
    EXPECT_TRUE(grid.IsCurrentCell(4, 5));
}

TEST_F(InputTest, MouseHitsMakeCellsCurrentAndClick)
{
    // A click needs both bits: the button came up, and it did so in the cell. GX_HITEND by itself
    // does not reach the right click hook below.
    const WORD up = GX_HITEND | GX_HITINCELL;
    EXPECT_TRUE(grid.OnLButtonHitRowCol(3, 4, 3, 4, CPoint(), 0, GX_HITSTART));
    EXPECT_TRUE(grid.IsCurrentCell(3, 4));
    EXPECT_FALSE(grid.OnLButtonHitRowCol(0, 4, 0, 4, CPoint(), 0, GX_HITSTART));
    EXPECT_TRUE(grid.IsCurrentCell(3, 4));
    EXPECT_FALSE(grid.OnLButtonHitRowCol(0, 4, 0, 4, CPoint(), 0, up)); // header sorting is off
    grid.GetParam()->SetSortOnHeaderClick(TRUE);
    // The one value in column 4 starts in row 1. After the header click it is in row 100, behind
    // the empty cells, which proves that the sort ran.
    grid.SetValueRange(CGXRange(1, 4), "z");
    EXPECT_FALSE(grid.OnLButtonHitRowCol(0, 4, 0, 5, CPoint(), 0, up)); // came up on another cell
    EXPECT_TRUE(grid.OnLButtonHitRowCol(0, 4, 0, 4, CPoint(), 0, up));
    EXPECT_EQ(grid.GetValueRowCol(100, 4), "z");
    EXPECT_FALSE(grid.OnMButtonHitRowCol(3, 4, 3, 4, CPoint(), 0, up));
    EXPECT_FALSE(grid.OnRButtonHitRowCol(3, 4, 3, 4, CPoint(), 0, GX_HITEND));
    EXPECT_TRUE(grid.OnRButtonHitRowCol(3, 4, 3, 4, CPoint(), 0, up));
    EXPECT_FALSE(grid.OnRButtonHitRowCol(300, 4, 300, 4, CPoint(), 0, up));
    // Of the three right button calls just one gets here: the first lacked GX_HITINCELL, and the
    // last named row 300 of a grid with 100 rows.
    EXPECT_EQ(grid.rightClicks, (std::vector<std::pair<ROWCOL, ROWCOL>>{{3, 4}}));
}

TEST_F(InputTest, TrackingAsTheParameterAllows)
{
    EXPECT_TRUE(grid.OnTrackRowHeightStart(3));
    EXPECT_TRUE(grid.OnTrackColWidthStart(3));
    grid.HideCols(3, 3);
    EXPECT_FALSE(grid.OnTrackColWidthStart(3));
    // The one setting decides for rows as well: row 3 could be tracked above and is refused now,
    // while a visible column still can be.
    grid.GetParam()->EnableTrackColWidth(GX_TRACK_COLWIDTH);
    EXPECT_FALSE(grid.OnTrackRowHeightStart(3));
    EXPECT_TRUE(grid.OnTrackColWidthStart(4));
    EXPECT_FALSE(grid.OnTrackColWidthStart(61));
}

TEST_F(InputTest, UpdatesFromOtherViewsRepaintTheirRange)
{
    // Empties what SetUp marked for painting; otherwise the region could already cover the whole
    // grid and the checks would say nothing about the hint.
    grid.TakeDirtyRegion();
    CGXGridHint hint(CGXRange(2, 3), GX_INVALIDATE);
    grid.OnGridUpdate(nullptr, 0, &hint);
    EXPECT_TRUE(grid.GetDirtyRegion().IsCellDirty(2, 3));
    EXPECT_FALSE(grid.GetDirtyRegion().IsAll());
    // Without a hint the changed range is unknown, so the whole grid becomes dirty.
    grid.OnGridUpdate(nullptr, 0, nullptr);
    EXPECT_TRUE(grid.GetDirtyRegion().IsAll());
}

TEST_F(InputTest, HeadersAreNumberedAndLetteredUnlessTheyHaveValues)
{
    struct Case {
        ROWCOL row, col;
        const char* shown;
    };
    // The letters count without a zero: 52 is 1 * 26 + 26, hence AZ, and 53 is 2 * 26 + 1, hence
    // BA. The corner and ordinary cells get no number or letter.
    const std::vector<Case> cases = {{0, 1, "A"},   {0, 26, "Z"}, {0, 27, "AA"}, {0, 52, "AZ"},
                                     {0, 53, "BA"}, {7, 0, "7"},  {0, 0, ""},    {7, 1, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(grid.GetValueRowCol(c.row, c.col), c.shown) << c.row << "," << c.col;
    grid.SetValueRange(CGXRange(0, 1), "Name");
    EXPECT_EQ(grid.GetValueRowCol(0, 1), "Name");
    grid.GetParam()->SetNumberedRowHeaders(FALSE);
    grid.GetParam()->SetNumberedColHeaders(FALSE);
    EXPECT_EQ(grid.GetValueRowCol(7, 0), "");
    // Column 2 is asked because column 1 now has a value of its own, which would hide whether the
    // lettering is off.
    EXPECT_EQ(grid.GetValueRowCol(0, 2), "");
}

} // namespace
