/*
 * Draws with the GDI classes on an in-memory bitmap and reads the pixels back, or compares the
 * numbers that measuring and conversion return. The fixture selects a white 200 x 60 bitmap and a
 * fixed-pitch font into a memory DC, and finds what was drawn as the box of the pixels that are
 * not white. Tests that draw several cases repaint the area first, so one case leaves no ink for
 * the next. The tests without the fixture make their own objects for unit conversion, system
 * colours, stock objects and bitmap resources.
 */
#include <QApplication>
#include <QImage>
#include <QPalette>
#include <cstring>
#include <gtest/gtest.h>
#include <mfc/gdi.h>
#include <mfc/resource.h>
#include <vogtesting/gui.h>

// Rectangles and sizes print as numbers in failures.
void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
void PrintTo(const CSize& s, std::ostream* os) { *os << s.cx << "x" << s.cy; }

namespace {

// Doubles as the background that Ink() looks past, so anything a test wants measured has to be
// drawn in another colour.
constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF black = RGB(0, 0, 0);

// A memory DC on a white bitmap, with the pinned font of the text cases.
class MemoryDC : public ::testing::Test {
protected:
    // The order matters: the fill and the text go to whatever the DC has selected, so the bitmap
    // is selected before it is painted. A failed ASSERT here keeps the test body from running on a
    // half-made DC.
    void SetUp() override
    {
        ASSERT_TRUE(dc_.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(bitmap_.CreateCompatibleBitmap(&dc_, 200, 60));
        dc_.SelectObject(&bitmap_);
        dc_.FillSolidRect(0, 0, 200, 60, white);
        ASSERT_TRUE(font_.CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH,
                                     "DejaVu Sans Mono"));
        dc_.SelectObject(&font_);
        dc_.SetBkMode(TRANSPARENT);
    }
    // The box of the pixels that are not white, or an empty one.
    CRect Ink() const
    {
        const QImage& image = *bitmap_.GetImage();
        // Starts inside out, so the first inked pixel sets all four sides through min and max. A
        // left side still at INT_MAX afterwards means that no pixel was inked.
        CRect ink(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != 0xFFFFFFFFu) {
                    ink.left = std::min<LONG>(ink.left, x);
                    ink.top = std::min<LONG>(ink.top, y);
                    // Right and bottom are exclusive, as in any CRect: a single inked pixel at (3,
                    // 4) gives (3, 4, 4, 5).
                    ink.right = std::max<LONG>(ink.right, x + 1);
                    ink.bottom = std::max<LONG>(ink.bottom, y + 1);
                }
        return ink.left == INT_MAX ? CRect(0, 0, 0, 0) : ink;
    }
    CDC dc_;
    CBitmap bitmap_;
    CFont font_;
};

// With DT_CALCRECT, DrawText returns the text height and resizes the rectangle around its top left
// corner instead of drawing.
TEST_F(MemoryDC, DrawTextMeasuresWithThePinnedFont)
{
    struct Case {
        const char* text;
        UINT format;
        CRect in;
        CRect out;
        int height;
    };
    // Widths are characters times 7.83, rounded: "Bid" is 23.49, so 23, and "one two" is 54.81, so
    // 55. On a single line the newline takes no width, so "Bid\nAsk" counts six characters and
    // gives 47. Wrapping at 30 leaves a word to a line, and the rectangle widens to 39 for
    // "three". The & counts only with DT_NOPREFIX. The tab moves to 64, eight average widths of 8,
    // and "b" ends at 71.83, so 72. Alignment flags leave the corner (10, 5) in place, and empty
    // text shrinks the rectangle to its corner.
    const Case cases[] = {
        {"Bid", DT_CALCRECT | DT_SINGLELINE, {0, 0, 0, 0}, {0, 0, 23, 15}, 15},
        {"Bid", DT_CALCRECT | DT_SINGLELINE | DT_RIGHT | DT_VCENTER, {10, 5, 100, 40}, {10, 5, 33, 20}, 15},
        {"Bid\nAsk", DT_CALCRECT | DT_SINGLELINE, {0, 0, 0, 0}, {0, 0, 47, 15}, 15},
        {"Bid\nAsk price", DT_CALCRECT, {0, 0, 0, 0}, {0, 0, 70, 30}, 30},
        {"one two three", DT_CALCRECT | DT_WORDBREAK, {0, 0, 60, 0}, {0, 0, 55, 30}, 30},
        {"one two three", DT_CALCRECT | DT_WORDBREAK, {0, 0, 30, 0}, {0, 0, 39, 45}, 45},
        {"&File", DT_CALCRECT | DT_SINGLELINE, {0, 0, 0, 0}, {0, 0, 31, 15}, 15},
        {"&File", DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX, {0, 0, 0, 0}, {0, 0, 39, 15}, 15},
        {"a\tb", DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS, {0, 0, 0, 0}, {0, 0, 72, 15}, 15},
        {"", DT_CALCRECT | DT_SINGLELINE, {3, 4, 50, 50}, {3, 4, 3, 4}, 0},
    };
    for (const Case& c : cases) {
        // DrawText writes its result into the rectangle, so each case hands it a copy and keeps
        // its input intact.
        CRect rect = c.in;
        int height = dc_.DrawText(c.text, -1, &rect, c.format);
        EXPECT_EQ(rect, c.out) << c.text << " " << std::hex << c.format;
        EXPECT_EQ(height, c.height) << c.text << " " << std::hex << c.format;
    }
    // Measuring draws nothing.
    EXPECT_EQ(Ink(), CRect(0, 0, 0, 0));
}

// "Mid" is about 23 pixels wide and 15 high. Centred, it spans roughly 88 to 112 across; at the
// right it starts near 176; vertically centred it covers about 22 to 37; at the bottom it starts
// at 45. The expected bands are a little wider, because glyph ink does not fill its cell exactly.
TEST_F(MemoryDC, DrawTextPlacesTheTextByItsFlags)
{
    struct Case {
        UINT format;
        int left;
        int right;
        int top;
        int bottom;
    };
    // Where the ink of "Mid" may lie inside the 200 x 60 rectangle.
    const Case cases[] = {
        {DT_SINGLELINE | DT_LEFT | DT_TOP, 0, 30, 0, 20},         {DT_SINGLELINE | DT_CENTER | DT_TOP, 80, 120, 0, 20},
        {DT_SINGLELINE | DT_RIGHT | DT_TOP, 170, 200, 0, 20},     {DT_SINGLELINE | DT_LEFT | DT_VCENTER, 0, 30, 20, 40},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 170, 200, 40, 60},
    };
    for (const Case& c : cases) {
        // Wipes the ink of the case before; otherwise Ink() would return a box around both texts.
        dc_.FillSolidRect(0, 0, 200, 60, white);
        dc_.SetBkMode(TRANSPARENT);
        CRect rect(0, 0, 200, 60);
        dc_.DrawText("Mid", -1, &rect, c.format);
        CRect ink = Ink();
        EXPECT_GE(ink.left, c.left) << std::hex << c.format;
        EXPECT_LE(ink.right, c.right) << std::hex << c.format;
        EXPECT_GE(ink.top, c.top) << std::hex << c.format;
        EXPECT_LE(ink.bottom, c.bottom) << std::hex << c.format;
    }
}

// The rectangle is 100 pixels wide, while the texts need about 196 to 227, so each one has to be
// clipped, shortened or left to run over. DT_NOCLIP takes clipping out of play, which leaves the
// ellipsis flags as the only reason for the text to fit.
TEST_F(MemoryDC, EllipsisFlagsKeepTheTextInsideItsRectangle)
{
    struct Case {
        const char* text;
        UINT format;
        // Whether the ink should end by the rectangle's right side at 110. Plain DT_SINGLELINE
        // passes through clipping, and the same text with DT_NOCLIP is the counter-case that runs
        // over.
        bool inside;
    };
    const Case cases[] = {
        {"A rather long instrument name", DT_SINGLELINE, true},
        {"A rather long instrument name", DT_SINGLELINE | DT_NOCLIP, false},
        {"A rather long instrument name", DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS, true},
        {"A rather long instrument name", DT_SINGLELINE | DT_NOCLIP | DT_WORD_ELLIPSIS, true},
        {"/home/trader/orders/a.csv", DT_SINGLELINE | DT_NOCLIP | DT_PATH_ELLIPSIS, true},
        {"/home/trader/orders/today.csv", DT_SINGLELINE | DT_NOCLIP | DT_PATH_ELLIPSIS, true},
    };
    for (const Case& c : cases) {
        dc_.FillSolidRect(0, 0, 200, 60, white);
        dc_.SetBkMode(TRANSPARENT);
        CRect rect(10, 10, 110, 30);
        dc_.DrawText(c.text, -1, &rect, c.format);
        CRect ink = Ink();
        // Ink().right is one past the last inked column, so exactly 110 still counts as inside.
        EXPECT_EQ(ink.right <= 110, c.inside) << c.text << " " << std::hex << c.format << " " << ink.right;
        EXPECT_GE(ink.left, 10);
    }
}

TEST_F(MemoryDC, ModifyStringLeavesTheTextAsItShows)
{
    struct Case {
        const char* text;
        UINT format;
        // Null when the exact shortened text is left open; the loop then checks only that it
        // changed, holds an ellipsis and keeps the file name.
        const char* shown;
    };
    // The pinned font is 7.83 pixels a character: 100 pixels hold 12.
    const Case cases[] = {
        {"A rather long instrument name", DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING, "A rather ..."},
        {"/home/trader/orders/a.csv", DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING, nullptr},
        {"A rather long instrument name", DT_SINGLELINE | DT_END_ELLIPSIS, "A rather long instrument name"},
        {"Short", DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING, "Short"},
    };
    for (const Case& c : cases) {
        // DT_MODIFYSTRING writes the shortened text back into the caller's memory, so the text has
        // to sit in a writable buffer with room to spare. The longest case has 29 characters.
        char buffer[64] = {};
        std::strcpy(buffer, c.text);
        CRect rect(10, 10, 110, 30);
        dc_.DrawText(buffer, -1, &rect, c.format);
        if (c.shown != nullptr) {
            // Twelve characters take 93.96 pixels and thirteen 101.79, so "A rather " keeps nine
            // characters and the three dots fill the rest.
            EXPECT_STREQ(buffer, c.shown) << c.text << " " << std::hex << c.format;
        } else {
            EXPECT_NE(std::string(buffer), c.text);
            EXPECT_NE(std::string(buffer).find("..."), std::string::npos) << buffer;
            EXPECT_NE(std::string(buffer).find("a.csv"), std::string::npos) << "a path keeps its file: " << buffer;
        }
        // Without the flag the buffer keeps the full text, about 227 pixels, so the width limit
        // applies only to the cases that carry it.
        if (c.format & DT_MODIFYSTRING) {
            EXPECT_LE(dc_.GetTextExtent(buffer).cx, 100) << buffer;
        }
    }
}

TEST_F(MemoryDC, TextOutFollowsTheTextAlignment)
{
    TEXTMETRIC tm{};
    ASSERT_TRUE(dc_.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmHeight, 15);
    EXPECT_EQ(tm.tmAveCharWidth, 8);
    // The pinned font advances 7.83 pixels a character.
    // Fixed pitch: the low bit is clear.
    EXPECT_EQ(tm.tmPitchAndFamily & 1, 0);
    // Five characters at 7.83 make 39.15, which rounds to 39.
    EXPECT_EQ(dc_.GetTextExtent("12345"), CSize(39, 15));

    struct Case {
        UINT align;
        CRect within;
    };
    // Each box is where "Bid 5", 39 pixels by 15, may lie around the reference point (100, 30).
    // TA_RIGHT ends it at x = 100, TA_CENTER spreads it from about 80 to 120, TA_BOTTOM puts it
    // above y = 30, and TA_BASELINE lets only the descent reach below 30.
    const Case cases[] = {
        {TA_LEFT | TA_TOP, {100, 30, 140, 45}},
        {TA_RIGHT | TA_TOP, {60, 30, 100, 45}},
        {TA_CENTER | TA_BOTTOM, {80, 15, 120, 30}},
        {TA_LEFT | TA_BASELINE, {100, 18, 140, 34}},
    };
    for (const Case& c : cases) {
        dc_.FillSolidRect(0, 0, 200, 60, white);
        dc_.SetBkMode(TRANSPARENT);
        dc_.SetTextAlign(c.align);
        dc_.TextOut(100, 30, "Bid 5", 5);
        CRect ink = Ink();
        EXPECT_TRUE(ink.left >= c.within.left && ink.right <= c.within.right && ink.top >= c.within.top &&
                    ink.bottom <= c.within.bottom)
            << std::hex << c.align << " ink " << std::dec << ink.left << "," << ink.top << "," << ink.right << ","
            << ink.bottom;
    }
    // An opaque clipped ExtTextOut fills its rectangle and stays in it.
    dc_.FillSolidRect(0, 0, 200, 60, white);
    // Text alignment stays in the DC, and the last case left TA_BASELINE there. Without this reset
    // the text below would hang from its baseline instead of its top left corner.
    dc_.SetTextAlign(TA_LEFT | TA_TOP);
    dc_.SetBkColor(RGB(0, 0, 255));
    CRect box(20, 20, 40, 40);
    dc_.ExtTextOut(20, 20, ETO_OPAQUE | ETO_CLIPPED, &box, "Wide text", 9);
    // Text and background are both non-white, so the ink is the whole box. Unclipped, nine
    // characters would reach about x = 90.
    EXPECT_EQ(Ink(), box);
    // Row 39 lies below the 15-pixel line that starts at 20, so it shows the fill and no glyph.
    EXPECT_EQ(dc_.GetPixel(21, 39), RGB(0, 0, 255));
}

TEST_F(MemoryDC, RasterOperationsCombineSourceAndDestination)
{
    CDC source;
    CBitmap pixels;
    ASSERT_TRUE(source.CreateCompatibleDC(&dc_));
    ASSERT_TRUE(pixels.CreateCompatibleBitmap(&source, 2, 2));
    source.SelectObject(&pixels);
    // The two colours differ in such a way that the combinations give distinct results. SRCAND,
    // for one, gives red F0 & AA = A0, green 0F & 55 = 05 and blue CC & 0F = 0C.
    constexpr COLORREF src = RGB(0xF0, 0x0F, 0xCC);
    constexpr COLORREF dst = RGB(0xAA, 0x55, 0x0F);
    source.FillSolidRect(0, 0, 2, 2, src);
    CBrush pattern(RGB(1, 2, 3));
    // PATCOPY takes its colour from the brush selected in the destination DC, and the source plays
    // no part in it.
    dc_.SelectObject(&pattern);
    struct Case {
        DWORD rop;
        COLORREF result;
    };
    // Inverting a COLORREF also sets its unused top byte, while GetPixel is expected to return
    // that byte as zero, so the expected values are masked to their 24 colour bits.
    auto bits = [](COLORREF c) { return c & 0xFFFFFF; };
    const Case cases[] = {
        {SRCCOPY, src},
        {SRCAND, bits(src & dst)},
        {SRCPAINT, bits(src | dst)},
        {SRCINVERT, bits(src ^ dst)},
        {SRCERASE, bits(src & ~dst)},
        {NOTSRCCOPY, bits(~src)},
        {NOTSRCERASE, bits(~(src | dst))},
        {DSTINVERT, bits(~dst)},
        {BLACKNESS, black},
        {WHITENESS, white},
        {PATCOPY, RGB(1, 2, 3)},
    };
    for (const Case& c : cases) {
        // The destination is an input to most of these operations, so it is restored before each
        // case. The 2 x 2 copy goes to (1, 1), which leaves (0, 0) outside as proof that nothing
        // spills over.
        dc_.FillSolidRect(0, 0, 4, 4, dst);
        ASSERT_TRUE(dc_.BitBlt(1, 1, 2, 2, &source, 0, 0, c.rop)) << std::hex << c.rop;
        EXPECT_EQ(dc_.GetPixel(1, 1), c.result) << std::hex << c.rop;
        EXPECT_EQ(dc_.GetPixel(0, 0), dst) << std::hex << c.rop;
    }
    // Stretching a 2 x 2 checker to 4 x 4 doubles each pixel.
    source.SetPixel(0, 0, black);
    ASSERT_TRUE(dc_.StretchBlt(10, 10, 4, 4, &source, 0, 0, 2, 2, SRCCOPY));
    // Target pixels 10 and 11 come from source pixel 0, and 12 and 13 from source pixel 1, so the
    // colour changes between x = 11 and x = 12.
    EXPECT_EQ(dc_.GetPixel(11, 11), black);
    EXPECT_EQ(dc_.GetPixel(12, 11), src);
    // A window DC has no pixels to give.
    CClientDC window(nullptr);
    EXPECT_FALSE(dc_.BitBlt(0, 0, 2, 2, &window, 0, 0, SRCCOPY));
}

// RestoreDC brings back the DC's own state as it was saved (colours, modes,
// mapping, the clip), so a clip set after it intersects with the saved clip,
// never with one set since.
TEST_F(MemoryDC, RestoreDCBringsBackTheStateAsSaved)
{
    dc_.SetTextColor(RGB(1, 2, 3));
    // SaveDC returns the number of the state it saved, counting from 1. The first state is taken
    // before any clip and the second with the clip (0, 0, 100, 40).
    ASSERT_EQ(dc_.SaveDC(), 1);
    dc_.IntersectClipRect(0, 0, 100, 40);
    ASSERT_EQ(dc_.SaveDC(), 2);
    // From here on, each property checked after the restore is changed, so a value that RestoreDC
    // failed to bring back would show.
    dc_.SetTextColor(RGB(9, 9, 9));
    dc_.SetBkMode(OPAQUE);
    dc_.SetMapMode(MM_LOMETRIC);
    dc_.SetViewportOrg(5, 5);
    dc_.IntersectClipRect(10, 10, 20, 20);
    ASSERT_EQ(dc_.SaveDC(), 3);
    dc_.SetTextColor(RGB(7, 7, 7));

    EXPECT_TRUE(dc_.RestoreDC(2)) << "back to the second save, dropping the third";
    EXPECT_EQ(dc_.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(dc_.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(dc_.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc_.GetViewportOrg(), CPoint(0, 0));
    // Meeting the saved clip (0, 0, 100, 40) gives (50, 0, 100, 40). Had the later clip (10, 10,
    // 20, 20) survived, the result would be empty.
    dc_.IntersectClipRect(50, 0, 200, 60);
    CRect box;
    EXPECT_EQ(dc_.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(50, 0, 100, 40));
    dc_.FillSolidRect(0, 0, 200, 60, black);
    EXPECT_EQ(Ink(), CRect(50, 0, 100, 40));

    // Restoring state 2 removed both 2 and 3, which leaves state 1 alone. The call with -1 then
    // takes the newest one left, and after that there is nothing to restore. Numbers start at 1,
    // so 0 names no state.
    EXPECT_FALSE(dc_.RestoreDC(2)) << "that state is gone";
    EXPECT_TRUE(dc_.RestoreDC(-1));
    EXPECT_EQ(dc_.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 200, 60)) << "no clip before the first save";
    EXPECT_FALSE(dc_.RestoreDC(-1));
    EXPECT_FALSE(dc_.RestoreDC(0));
}

TEST_F(MemoryDC, ClippingKeepsDrawingInsideTheRegion)
{
    EXPECT_EQ(dc_.IntersectClipRect(10, 10, 30, 20), SIMPLEREGION);
    dc_.FillSolidRect(0, 0, 200, 60, black);
    EXPECT_EQ(Ink(), CRect(10, 10, 30, 20));
    CRect box;
    EXPECT_EQ(dc_.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(10, 10, 30, 20));

    // Passing null removes the clip, so the white fill that follows reaches the whole bitmap.
    dc_.SelectClipRgn(nullptr);
    dc_.FillSolidRect(0, 0, 200, 60, white);
    CRgn round, square, both;
    round.CreateEllipticRgn(0, 0, 40, 40);
    square.CreateRectRgn(20, 0, 60, 40);
    // CombineRgn stores its result in a region that must already exist, so an empty one is made
    // first.
    both.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(both.CombineRgn(&round, &square, RGN_OR), COMPLEXREGION);
    // (55, 2) lies in the square only, and (1, 1) in the corner that the circle's curve leaves
    // out. Point (30, 20) lies in both shapes, so RGN_DIFF takes it away.
    EXPECT_TRUE(both.PtInRegion(55, 2));
    EXPECT_FALSE(both.PtInRegion(1, 1));
    EXPECT_EQ(both.CombineRgn(&round, &square, RGN_DIFF), COMPLEXREGION);
    EXPECT_FALSE(both.PtInRegion(30, 20));
    dc_.SelectClipRgn(&round);
    dc_.FillSolidRect(0, 0, 200, 60, black);
    EXPECT_EQ(dc_.GetPixel(1, 1), white);
    EXPECT_EQ(dc_.GetPixel(20, 20), black);
    // The circle touches all four sides of its box, so the ink box is the full 40 x 40 although
    // the corners stay white.
    EXPECT_EQ(Ink(), CRect(0, 0, 40, 40));
}

// The two borders of an edge, outer then inner, each a pixel wide; a flat
// edge has one colour all round each border.
TEST_F(MemoryDC, EdgesDrawTheirBordersAndAdjustTheRectangle)
{
    // The four colours are GetSysColor indexes, looked up when compared, so the test follows
    // whatever palette is active.
    struct Case {
        const char* name;
        UINT flags;
        int outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
    } cases[] = {
        {"sunken", BF_RECT | BF_ADJUST, COLOR_3DSHADOW, COLOR_3DHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
        {"sunken flat", BF_RECT | BF_FLAT | BF_ADJUST, COLOR_3DSHADOW, COLOR_3DSHADOW, COLOR_3DFACE, COLOR_3DFACE},
        {"sunken mono", BF_RECT | BF_MONO | BF_ADJUST, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME, COLOR_WINDOW,
         COLOR_WINDOW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dc_.FillSolidRect(0, 0, 200, 60, white);
        CRect r(10, 10, 50, 30);
        ASSERT_TRUE(dc_.DrawEdge(&r, EDGE_SUNKEN, c.flags));
        // Two one-pixel borders on each side move the rectangle in by 2: 10 becomes 12, 50 becomes
        // 48 and 30 becomes 28.
        EXPECT_EQ(r, CRect(12, 12, 48, 28));
        EXPECT_EQ(dc_.GetPixel(10, 20), GetSysColor(c.outerTopLeft));
        EXPECT_EQ(dc_.GetPixel(49, 20), GetSysColor(c.outerBottomRight));
        EXPECT_EQ(dc_.GetPixel(20, 11), GetSysColor(c.innerTopLeft));
        // The bottom 30 is exclusive, so row 29 holds the outer border and row 28 the inner one.
        // The top mirrors this with rows 10 and 11.
        EXPECT_EQ(dc_.GetPixel(20, 28), GetSysColor(c.innerBottomRight));
        EXPECT_EQ(dc_.GetPixel(20, 20), white);
    }
    CRect kept(10, 10, 50, 30);
    // Without BF_ADJUST the edge is drawn but the caller's rectangle stays as it was.
    dc_.DrawEdge(&kept, EDGE_SUNKEN, BF_RECT);
    EXPECT_EQ(kept, CRect(10, 10, 50, 30));
}

TEST(Himetric, ConversionsAtNinetySixDpi)
{
    struct Case {
        LONG pixels;
        LONG himetric;
    };
    // An inch is 2540 units or 96 pixels, and results round to the nearest whole: 16 * 2540 / 96 =
    // 423.33 gives 423, and 1 pixel gives 26.46, so 26. Negative values mirror positive ones.
    const Case toHimetric[] = {{16, 423}, {96, 2540}, {1, 26}, {0, 0}, {-16, -423}, {1000, 26458}};
    for (const Case& c : toHimetric)
        EXPECT_EQ(PixelsToHimetric(c.pixels), c.himetric) << c.pixels;
    // The rounding threshold lies between 13 units, 0.49 of a pixel, and 14 units, 0.53 of one.
    const Case toPixels[] = {{16, 423}, {96, 2540}, {38, 1000}, {0, 13}, {1, 14}, {-16, -423}};
    for (const Case& c : toPixels)
        EXPECT_EQ(HimetricToPixels(c.himetric), c.pixels) << c.himetric;

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    SIZE size{16, 32};
    dc.DPtoHIMETRIC(&size);
    EXPECT_EQ(size.cx, 423);
    EXPECT_EQ(size.cy, 847);
    dc.HIMETRICtoDP(&size);
    EXPECT_EQ(size.cx, 16);
    EXPECT_EQ(size.cy, 32);

    // In MM_HIMETRIC y grows upwards: an inch right and down is (2540, -2540).
    dc.SetMapMode(MM_HIMETRIC);
    POINT inch{2540, -2540};
    dc.LPtoDP(&inch);
    EXPECT_EQ(inch.x, 96);
    EXPECT_EQ(inch.y, 96);
    dc.DPtoLP(&inch);
    EXPECT_EQ(inch.x, 2540);
    EXPECT_EQ(inch.y, -2540);
    SIZE logical{423, 423};
    dc.LPtoDP(&logical);
    EXPECT_EQ(logical.cx, 16);
    // The mode comes before the extents, since the fixed-scale modes ignore extents that are set.
    // Each axis then scales by itself: x = 50 * 200 / 100 + 10 = 110, and y = 40 * 50 / 100 + 10 =
    // 30.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, 50);
    dc.SetViewportOrg(10, 10);
    POINT p{50, 40};
    dc.LPtoDP(&p);
    EXPECT_EQ(p.x, 110);
    EXPECT_EQ(p.y, 30);
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, 50);
    // SetViewportExt returns the extents it replaces, so the repeated call reveals what the first
    // one stored. MM_ISOTROPIC needs equal units on both axes, so 200 x 50 was reduced to 50 x 50.
    EXPECT_EQ(CSize(dc.SetViewportExt(200, 50)), CSize(50, 50));
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_GT(dc.GetDeviceCaps(HORZRES), 0);
}

TEST(SystemColors, FollowThePaletteAndTranslateFromOle)
{
    // The palette belongs to the whole application, so it is kept here and put back after the loop
    // for the tests that follow.
    QPalette saved = QApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Active, QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::Button, QColor(4, 5, 6));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(7, 8, 9));
    palette.setColor(QPalette::Active, QPalette::HighlightedText, QColor(10, 11, 12));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(13, 14, 15));
    palette.setColor(QPalette::Active, QPalette::ToolTipBase, QColor(16, 17, 18));
    QApplication::setPalette(palette);
    struct Case {
        int index;
        COLORREF color;
    };
    const Case colors[] = {
        {COLOR_WINDOW, RGB(1, 2, 3)},    {COLOR_BTNFACE, RGB(4, 5, 6)},          {COLOR_3DFACE, RGB(4, 5, 6)},
        {COLOR_HIGHLIGHT, RGB(7, 8, 9)}, {COLOR_HIGHLIGHTTEXT, RGB(10, 11, 12)}, {COLOR_GRAYTEXT, RGB(13, 14, 15)},
        {COLOR_INFOBK, RGB(16, 17, 18)},
    };
    for (const Case& c : colors) {
        EXPECT_EQ(GetSysColor(c.index), c.color) << c.index;
        COLORREF translated = 0;
        // The top bit marks an OLE colour as a system colour index in its low bits, so the result
        // has to agree with GetSysColor for that index.
        EXPECT_EQ(OleTranslateColor(0x80000000u | static_cast<DWORD>(c.index), nullptr, &translated), S_OK);
        EXPECT_EQ(translated, c.color) << c.index;
        ASSERT_NE(GetSysColorBrush(c.index), nullptr);
        EXPECT_EQ(CBrush::FromHandle(GetSysColorBrush(c.index))->m_color, c.color);
    }
    QApplication::setPalette(saved);

    struct OleCase {
        OLE_COLOR color;
        HRESULT hr;
        COLORREF result;
    };
    // A high byte of 0 or 2 carries a plain colour, and only the lower 24 bits come back. The rest
    // are refused and leave zero: a palette index, the system indexes 25 and 49, which name no
    // colour, and an unknown high byte.
    const OleCase ole[] = {
        {0x000000FFu, S_OK, RGB(255, 0, 0)}, {0x00123456u, S_OK, 0x123456u}, {0x02123456u, S_OK, 0x123456u},
        {0x01000003u, E_INVALIDARG, 0},      {0x80000019u, E_INVALIDARG, 0}, {0x80000031u, E_INVALIDARG, 0},
        {0x40000000u, E_INVALIDARG, 0},
    };
    for (const OleCase& c : ole) {
        COLORREF result = 0;
        EXPECT_EQ(OleTranslateColor(c.color, nullptr, &result), c.hr) << std::hex << c.color;
        EXPECT_EQ(result, c.result) << std::hex << c.color;
    }
    // Zero is also the colour black, so the null brush is what tells an unknown index from a black
    // one.
    EXPECT_EQ(GetSysColor(25), 0u);
    EXPECT_EQ(GetSysColorBrush(25), nullptr);
}

TEST(GdiObjects, StockObjectsAndDeadHandles)
{
    CBrush* white = CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->m_color, RGB(255, 255, 255));
    // A handle of the wrong kind gives null, not a pen wrapped around a brush.
    EXPECT_EQ(CPen::FromHandle(static_cast<HPEN>(GetStockObject(WHITE_BRUSH))), nullptr);
    EXPECT_NE(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))), nullptr);
    CFont gui;
    EXPECT_TRUE(gui.CreateStockObject(DEFAULT_GUI_FONT));
    EXPECT_FALSE(gui.CreateStockObject(WHITE_PEN));
    EXPECT_EQ(GetStockObject(99), nullptr);

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HFONT handle = nullptr;
    {
        CFont font;
        // The size is in tenths of a point: 100 is 10 points, and 10 * 96 / 72 = 13.33 gives the
        // height -13.
        font.CreatePointFont(100, "DejaVu Sans");
        // Keeps the bare handle beyond the inner scope, where the font object that owns it is
        // destroyed.
        handle = font;
        LOGFONT lf{};
        font.GetLogFont(&lf);
        EXPECT_EQ(lf.lfHeight, -13);
        CFont* previous = dc.SelectObject(&font);
        EXPECT_EQ(previous, CFont::FromHandle(static_cast<HFONT>(GetStockObject(SYSTEM_FONT))));
    }
    // The font went while selected: the DC measures with the default one.
    EXPECT_EQ(CFont::FromHandle(handle), nullptr);
    EXPECT_GT(dc.GetTextExtent("x").cx, 0);
}

TEST(Bitmaps, ResourcesLoadOrDrawNothing)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    // The odd pixel sits in the corner farthest from the origin, so swapped axes or a flipped
    // image would be noticed.
    image.setPixelColor(2, 1, QColor(200, 100, 50));
    std::vector<unsigned char> png = vogtesting::gui::PngBytes(image);
    AfxRegisterBitmap(30001, png);
    // Half a file is a damaged resource.
    AfxRegisterBitmap(30002, std::vector<unsigned char>(png.begin(), png.begin() + static_cast<long>(png.size() / 2)));

    CBitmap loaded;
    ASSERT_TRUE(loaded.LoadBitmap(30001));
    BITMAP info{};
    ASSERT_EQ(loaded.GetBitmap(&info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(info.bmBitsPixel, 32);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&loaded);
    EXPECT_EQ(dc.GetPixel(2, 1), RGB(200, 100, 50));
    // Column 3 is one past the last of the three, so there is no pixel to read.
    EXPECT_EQ(dc.GetPixel(3, 1), CLR_INVALID);

    // 30002 is the truncated image and 30003 was not registered here; both have to fail in the
    // same way.
    for (UINT id : {30002u, 30003u}) {
        CBitmap broken;
        EXPECT_FALSE(broken.LoadBitmap(id)) << id;
        EXPECT_EQ(broken.GetBitmap(&info), 0);
        // Selecting it changes nothing, and drawing from it draws nothing.
        EXPECT_EQ(dc.SelectObject(&broken), nullptr);
        EXPECT_EQ(dc.GetPixel(2, 1), RGB(200, 100, 50));
    }
    // Bitmap data holds 0x00RRGGBB, while a COLORREF holds red in its lowest byte, so 0x00FF0000
    // reads back as RGB(255, 0, 0).
    const DWORD bits[] = {0x00FF0000, 0x0000FF00};
    CBitmap made;
    ASSERT_TRUE(made.CreateBitmap(2, 1, 1, 32, bits));
    dc.SelectObject(&made);
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(1, 0), RGB(0, 255, 0));
    EXPECT_FALSE(made.CreateBitmap(0, 5, 1, 32, nullptr));
}

} // namespace
