// Fonts and texts are kept between calls; what is kept never outlives the
// font it was measured in.
#include <QApplication>
#include <QFont>
#include <QImage>
#include <gtest/gtest.h>
#include <mfc/gdi.h>

namespace {

// The columns that hold ink in a memory DC's bitmap.
int InkWidth(const CBitmap& bitmap)
{
    // The pointer belongs to the bitmap, so the reference holds just as long as the bitmap keeps
    // its image.
    const QImage& image = *bitmap.GetImage();
    // The bounds start crossed, so a bitmap with no ink ends with right at -1, below left, and
    // gives 0 instead of a negative width.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != 0xFFFFFFFFu) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // Both end columns count: ink from column 5 to column 9 gives 9 - 5 + 1 = 5.
    return right < left ? 0 : right - left + 1;
}

struct Drawing {
    CDC dc;
    CBitmap bitmap;
    Drawing()
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, 400, 80);
        dc.SelectObject(&bitmap);
        dc.SetBkMode(TRANSPARENT);
    }
    int DrawnWidth(const char* text, UINT format)
    {
        // Filling with white first wipes the text of the call before; InkWidth would otherwise
        // measure the union of both texts.
        dc.FillSolidRect(0, 0, 400, 80, RGB(255, 255, 255));
        CRect box(0, 0, 400, 80);
        dc.DrawText(text, -1, &box, format);
        return InkWidth(bitmap);
    }
};

} // namespace

TEST(TextMeasures, AFontMadeAgainMeasuresAndDrawsAsItsNewSelf)
{
    Drawing drawing;
    CFont font;
    ASSERT_TRUE(
        font.CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH, "DejaVu Sans Mono"));
    drawing.dc.SelectObject(&font);
    CSize small = drawing.dc.GetTextExtent("Order book");
    int smallInk = drawing.DrawnWidth("Order book", DT_SINGLELINE);
    // The same CFont object is emptied and filled again, so a measure remembered by the object's
    // address alone would still give the 13 pixel size below.
    font.DeleteObject();
    ASSERT_TRUE(
        font.CreateFont(-26, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH, "DejaVu Sans Mono"));
    drawing.dc.SelectObject(&font);
    CSize large = drawing.dc.GetTextExtent("Order book");
    // Twice the pixel height gives about twice the width; the margin of 2 allows for rounding of
    // the glyph advances.
    EXPECT_NEAR(large.cx, 2 * small.cx, 2);
    EXPECT_GT(large.cy, small.cy * 3 / 2);
    EXPECT_NEAR(drawing.DrawnWidth("Order book", DT_SINGLELINE), 2 * smallInk, 3);
    // Two fonts of one face and size, one of them bold, are told apart.
    CFont bold;
    ASSERT_TRUE(bold.CreateFont(-26, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans"));
    CFont plain;
    ASSERT_TRUE(plain.CreateFont(-26, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans"));
    // The text, face and size stay the same for both fonts, so the weight is all that can tell
    // their widths apart.
    drawing.dc.SelectObject(&bold);
    LONG boldWidth = drawing.dc.GetTextExtent("Order book").cx;
    drawing.dc.SelectObject(&plain);
    EXPECT_LT(drawing.dc.GetTextExtent("Order book").cx, boldWidth);
}

TEST(TextMeasures, TheApplicationsNewFontReachesTextsInTheDefaultFont)
{
    const QFont before = QApplication::font();
    Drawing drawing;
    QFont small = before;
    small.setPixelSize(10);
    QApplication::setFont(small);
    // No font was ever selected into this DC, so the text is measured in the application's font as
    // it stands at the call.
    CSize smallText = drawing.dc.GetTextExtent("Order book");
    int smallInk = drawing.DrawnWidth("Order book", DT_SINGLELINE | DT_CENTER);
    QFont large = before;
    large.setPixelSize(30);
    QApplication::setFont(large);
    CSize largeText = drawing.dc.GetTextExtent("Order book");
    int largeInk = drawing.DrawnWidth("Order book", DT_SINGLELINE | DT_CENTER);
    // The font is put back before the checks, as it is shared by the whole process and later tests
    // would inherit it.
    QApplication::setFont(before);
    // 30 pixels against 10 should give about three times the extent; asking for more than twice
    // leaves room for rounding and hinting.
    EXPECT_GT(largeText.cx, 2 * smallText.cx);
    EXPECT_GT(largeText.cy, 2 * smallText.cy);
    EXPECT_GT(largeInk, 2 * smallInk);
}
