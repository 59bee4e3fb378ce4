// Layout without a window: sizes, hidden and frozen columns, zoom, what a
// point hits and which rows are shown, with the font unit pinned.
#include <gridkit/model/gridcore.h>

#include <gtest/gtest.h>
#include <vector>

namespace {

// 100 rows and 6 columns, 8 x 16 font unit (rows 20, columns 80 pixels),
// row headers 22 wide, column 1 frozen, column 3 hidden, 400 x 200 viewport.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.OnGridInitialUpdate();
        // Sizes in pixels derive from the font unit, so the numbers in the tests hold only with it
        // pinned.
        ASSERT_TRUE(grid.SetFontUnit(CSize(8, 16)));
        ASSERT_TRUE(grid.SetRowCount(100));
        ASSERT_TRUE(grid.SetColCount(6));
        ASSERT_TRUE(grid.SetColWidth(0, 0, 22));
        ASSERT_TRUE(grid.SetFrozenCols(1));
        ASSERT_TRUE(grid.HideCols(3, 3));
        grid.SetViewportSize(CSize(400, 200));
    }
    CGXGridCore grid;
};

struct HitCase {
    int zoom;
    ROWCOL leftCol;
    CPoint point;
    int code;
    ROWCOL row;
    ROWCOL col;
};

TEST_F(LayoutTest, HitTestAtZoomWithFrozenAndHiddenColumns)
{
    // Lines are hit just in the headers: x 182 is a boundary at y 10 and a plain cell at y 30. A
    // line belongs to the column or row it ends, so x 182, the first pixel of column 4, counts for
    // column 2. Zoomed sizes are rounded one by one: at 121 percent 80 becomes 96.8 and so 97, 22
    // becomes 27 and 20 becomes 24; y 199 then lies in row 8, as 199 / 24 is 8.3.
    const std::vector<HitCase> cases = {
        // zoom 100: columns 0 [0,22) 1 [22,102) 2 [102,182) 4 [182,262) 5 [262,342) 6 [342,422)
        {100, 2, {10, 10}, GX_HEADERHIT, 0, 0},
        {100, 2, {50, 10}, GX_HEADERHIT, 0, 1},
        {100, 2, {10, 30}, GX_HEADERHIT, 1, 0},
        {100, 2, {50, 30}, GX_CELLHIT, 1, 1},
        {100, 2, {101, 10}, GX_VERTLINE, 0, 1},
        {100, 2, {182, 10}, GX_VERTLINE, 0, 2}, // the hidden column 3 has no boundary of its own
        {100, 2, {182, 30}, GX_CELLHIT, 1, 4}, // and is never hit
        {100, 2, {190, 30}, GX_CELLHIT, 1, 4},
        {100, 2, {10, 19}, GX_HORZLINE, 0, 0},
        {100, 2, {390, 199}, GX_CELLHIT, 9, 6},
        {100, 2, {500, 30}, GX_NOHIT, GX_INVALID, GX_INVALID},
        {100, 2, {-1, 30}, GX_NOHIT, GX_INVALID, GX_INVALID},
        // scrolled to column 4: the frozen column 1 stays, 4 follows it
        {100, 4, {110, 30}, GX_CELLHIT, 1, 4},
        {100, 4, {190, 30}, GX_CELLHIT, 1, 5},
        // zoom 121: rows 24, column 0 27, others 97: 0 [0,27) 1 [27,124) 2 [124,221) 4 [221,318) 5 [318,415)
        {121, 2, {10, 10}, GX_HEADERHIT, 0, 0},
        {121, 2, {123, 10}, GX_VERTLINE, 0, 1},
        {121, 2, {221, 10}, GX_VERTLINE, 0, 2},
        {121, 2, {230, 30}, GX_CELLHIT, 1, 4},
        {121, 2, {50, 30}, GX_CELLHIT, 1, 1},
        {121, 2, {390, 199}, GX_CELLHIT, 8, 5},
        {121, 4, {130, 30}, GX_CELLHIT, 1, 4},
        {121, 4, {230, 30}, GX_CELLHIT, 1, 5},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " left " << c.leftCol << " at " << c.point.x << ","
                                        << c.point.y);
        ASSERT_TRUE(grid.SetZoom(c.zoom));
        ASSERT_TRUE(grid.SetLeftCol(c.leftCol));
        // Neither a valid row of a case nor GX_INVALID, so a HitTest that left its outputs alone
        // on a miss would fail here.
        ROWCOL row = 77, col = 77;
        EXPECT_EQ(grid.HitTest(c.point, &row, &col), c.code);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
    }
}

TEST_F(LayoutTest, LastVisibleRowAndColumnFollowZoomAndScrolling)
{
    struct Case {
        int zoom;
        ROWCOL topRow;
        ROWCOL lastRow;
        ROWCOL lastCol;
    };
    // A row or column that is cut still counts as visible. With top row 50 at 121 percent the
    // header takes 24 of 200 pixels, and the other 176 hold seven full rows and part of an eighth:
    // 50 to 57. At 100 percent column 6 starts at 342 and is cut at 400, while at 121 percent
    // column 5 already reaches 415.
    const std::vector<Case> cases = {
        {100, 1, 9, 6}, // rows 0..9 fill 200 pixels exactly
        {121, 1, 8, 5}, // row 8 is cut at the bottom
        {100, 50, 58, 6}, // row 0 stays, 50..58 follow
        {121, 50, 57, 5}, {100, 95, 100, 6}, // the last rows do not fill the viewport
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " top " << c.topRow);
        ASSERT_TRUE(grid.SetZoom(c.zoom));
        ASSERT_TRUE(grid.SetTopRow(c.topRow));
        EXPECT_EQ(grid.GetTopRow(), c.topRow);
        EXPECT_EQ(grid.GetLastVisibleRow(), c.lastRow);
        EXPECT_EQ(grid.GetLastVisibleCol(), c.lastCol);
    }
}

TEST_F(LayoutTest, HiddenColumnIsWidthZeroAndKeepsItsWidth)
{
    // Setting the width of a hidden column succeeds and is remembered, but the column reads as 0
    // and adds nothing to sums until HideCols with FALSE shows it again.
    ASSERT_TRUE(grid.SetColWidth(3, 3, 50));
    EXPECT_EQ(grid.GetColWidth(3), 0);
    EXPECT_EQ(grid.CalcSumOfColWidths(0, 6), 22 + 5 * 80);
    ASSERT_TRUE(grid.HideCols(3, 3, FALSE));
    EXPECT_EQ(grid.GetColWidth(3), 50);
    EXPECT_EQ(grid.CalcSumOfColWidths(0, 6), 22 + 5 * 80 + 50);
}

TEST_F(LayoutTest, ArgumentsOutsideTheGridChangeNothing)
{
    // A range that lies partly outside is refused as a whole: column 5 exists, yet it must keep
    // its 80 pixels.
    EXPECT_FALSE(grid.SetColWidth(5, 7, 10));
    EXPECT_EQ(grid.GetColWidth(5), 80);
    EXPECT_FALSE(grid.SetRowHeight(99, 101, 10));
    EXPECT_EQ(grid.GetRowHeight(99), 20);
    EXPECT_EQ(grid.GetRowHeight(101), 0);
    EXPECT_FALSE(grid.HideRows(0, 101));
    EXPECT_FALSE(grid.IsRowHidden(1));
    EXPECT_FALSE(grid.InsertRows(102, 1));
    EXPECT_FALSE(grid.RemoveCols(6, 7));
    // The target is the place of the block's first row, so two rows moved to 100 would need a row
    // 101.
    EXPECT_FALSE(grid.MoveRows(99, 100, 100));
    EXPECT_FALSE(grid.SetFrozenCols(7));
    EXPECT_FALSE(grid.SetZoom(5));
    EXPECT_FALSE(grid.SetTopRow(101));
    EXPECT_EQ(grid.GetRowCount(), 100u);
    EXPECT_EQ(grid.GetColCount(), 6u);
    EXPECT_EQ(grid.GetFrozenCols(), 1u);
    EXPECT_EQ(grid.GetZoom(), 100);
    CGXStyle style;
    EXPECT_FALSE(grid.GetStyleRowCol(101, 1, style));
    EXPECT_TRUE(grid.LookupStyleRowCol(1, 7).IsEmpty());
    // Cell (1,1) lies inside the refused range and must stay empty, so the range has to be checked
    // before anything is stored.
    EXPECT_FALSE(grid.SetStyleRange(CGXRange(1, 1, 101, 1), style.SetValue("x")));
    EXPECT_EQ(grid.GetValueRowCol(1, 1), "");
}

TEST_F(LayoutTest, SizesAndHiddenFlagsTravelWithTheirRows)
{
    ASSERT_TRUE(grid.SetRowHeight(10, 10, 33));
    ASSERT_TRUE(grid.HideRows(20, 20));
    ASSERT_TRUE(grid.SetValueRange(CGXRange(10, 2), "ten"));

    // Three rows inserted before row 5 move row 10 to 13 and row 20 to 23; removing rows 1 and 2
    // brings them to 11 and 21.
    ASSERT_TRUE(grid.InsertRows(5, 3));
    EXPECT_EQ(grid.GetRowHeight(13), 33);
    EXPECT_TRUE(grid.IsRowHidden(23));
    EXPECT_EQ(grid.GetValueRowCol(13, 2), "ten");

    ASSERT_TRUE(grid.RemoveRows(1, 2));
    EXPECT_EQ(grid.GetRowHeight(11), 33);
    EXPECT_TRUE(grid.IsRowHidden(21));

    // Rows 1 to 10 shift down by one to make room, so row 11 now has a default height. Row 21 lies
    // behind both places and does not move.
    ASSERT_TRUE(grid.MoveRows(11, 11, 1));
    EXPECT_EQ(grid.GetRowHeight(1), 33);
    EXPECT_EQ(grid.GetValueRowCol(1, 2), "ten");
    EXPECT_EQ(grid.GetRowHeight(11), 20);
    EXPECT_TRUE(grid.IsRowHidden(21));
    EXPECT_EQ(grid.GetRowCount(), 101u);
    // The count is 100 + 3 - 2 = 101. One row is hidden and one is 33 high, which leaves 99 of 20
    // pixels.
    EXPECT_EQ(grid.CalcSumOfRowHeights(1, 101), 99 * 20 + 33);
}

TEST_F(LayoutTest, ColumnsMoveWithWidthsStylesAndHiddenFlags)
{
    ASSERT_TRUE(grid.SetColWidth(2, 2, 44));
    ASSERT_TRUE(grid.SetValueRange(CGXRange().SetCols(2), "two"));
    // The block 2 to 3 lands on 5 to 6, and the old columns 4 to 6 close up to 2 to 4. The hidden
    // flag of column 3 is therefore at 6, and the column style set for the whole of column 2 shows
    // at 5.
    ASSERT_TRUE(grid.MoveCols(2, 3, 5));
    EXPECT_EQ(grid.GetColWidth(5), 44);
    EXPECT_EQ(grid.GetValueRowCol(7, 5), "two");
    EXPECT_TRUE(grid.IsColHidden(6));
    EXPECT_FALSE(grid.IsColHidden(3));
}

TEST(LayoutUnknownLengthTest, TwoThousandMillionRowsCostOnlyTheirSetRows)
{
    CGXGridCore grid;
    grid.OnGridInitialUpdate();
    ASSERT_TRUE(grid.SetFontUnit(CSize(8, 16)));
    ASSERT_TRUE(grid.SetRowCount(GX_MAXROWCOL));
    ASSERT_TRUE(grid.SetColCount(3));
    ASSERT_TRUE(grid.SetRowHeight(GX_MAXROWCOL, GX_MAXROWCOL, 40));
    ASSERT_TRUE(grid.HideRows(1000, 1000));
    // The cast comes before the multiplication, because the product needs 64 bits. Two rows are
    // taken out: the hidden row 1000 and the last one, which is 40 high.
    EXPECT_EQ(grid.CalcSumOfRowHeights(1, GX_MAXROWCOL), LONGLONG(GX_MAXROWCOL - 2) * 20 + 40);
    // A height for single rows is stored, but one for the full range of rows is refused although
    // the range lies inside the grid.
    EXPECT_FALSE(grid.SetRowHeight(1, GX_MAXROWCOL, 5));
    grid.SetViewportSize(CSize(300, 100));
    ASSERT_TRUE(grid.ScrollCellInView(GX_MAXROWCOL, 1));
    EXPECT_EQ(grid.GetLastVisibleRow(), GX_MAXROWCOL);
    ASSERT_TRUE(grid.InsertRows(1, 0) == FALSE);
}

} // namespace
