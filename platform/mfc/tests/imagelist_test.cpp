/*
 * Checks image lists and icons by drawing small marks on a white bitmap and reading single pixels
 * back. One strip of two marks is registered as a bitmap and as an icon before the tests run. The
 * list cuts it into images and masks out the face colour, while an icon takes it whole. The
 * fixture's background is white and not grey, so a masked pixel can be told from a painted one.
 */
#include <QImage>
#include <gtest/gtest.h>
#include <mfc/imagelist.h>
#include <mfc/resource.h>
#include <vogtesting/gui.h>

namespace {

constexpr UINT IDB_MARKS = 30801;
constexpr COLORREF face = RGB(192, 192, 192);

// Two 8 x 8 marks, red and blue, each on the grey face with a grey hole.
std::vector<unsigned char> Marks()
{
    QImage strip(16, 8, QImage::Format_RGB32);
    strip.fill(QColor(192, 192, 192));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (x > 0 && y > 0) {
                // Skipping row 0 and column 0 leaves them in the face colour in each 8 x 8 cell,
                // so pixel (0, 0) of either image is masked.
                strip.setPixelColor(x, y, QColor(200, 0, 0));
                strip.setPixelColor(8 + x, y, QColor(0, 0, 200));
            }
    return vogtesting::gui::PngBytes(strip);
}

constexpr UINT IDI_MARK = 30802;

// Initialising this constant runs the registration before main, so the resources exist when the
// first test loads them.
const bool registered = [] {
    AfxRegisterBitmap(IDB_MARKS, Marks());
    AfxRegisterIcon(IDI_MARK, Marks());
    return true;
}();

class ImageLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dc_.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(pixels_.CreateCompatibleBitmap(&dc_, 40, 20));
        dc_.SelectObject(&pixels_);
        dc_.FillSolidRect(0, 0, 40, 20, RGB(255, 255, 255));
    }
    CDC dc_;
    CBitmap pixels_;
};

TEST_F(ImageLists, ImagesFromAStripDrawWithTheirMaskShowingThrough)
{
    CImageList marks;
    ASSERT_TRUE(marks.Create(IDB_MARKS, 8, 1, face));
    EXPECT_EQ(marks.GetImageCount(), 2);
    EXPECT_EQ(marks.GetImageSize(), CSize(8, 8));
    ASSERT_TRUE(marks.Draw(&dc_, 0, CPoint(0, 0), ILD_TRANSPARENT));
    ASSERT_TRUE(marks.Draw(&dc_, 1, CPoint(10, 0), ILD_NORMAL));
    // The masked corner shows the white bitmap; an unmasked draw would have left the grey face
    // there.
    EXPECT_EQ(dc_.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(dc_.GetPixel(4, 4), RGB(200, 0, 0));
    EXPECT_EQ(dc_.GetPixel(14, 4), RGB(0, 0, 200));
    ASSERT_TRUE(marks.Draw(&dc_, 0, CPoint(20, 0), ILD_SELECTED));
    EXPECT_NE(dc_.GetPixel(24, 4), RGB(200, 0, 0));
    EXPECT_FALSE(marks.Draw(&dc_, 2, CPoint(0, 0), ILD_NORMAL));

    // A strip that is not a whole number of images is refused.
    CBitmap odd;
    odd.CreateBitmap(12, 8, 1, 32, nullptr);
    // 12 pixels make one and a half images of 8. A strip that fits returns the index of its first
    // new image, here 2.
    EXPECT_EQ(marks.Add(&odd, CLR_NONE), -1);
    CBitmap more;
    more.CreateBitmap(8, 8, 1, 32, nullptr);
    EXPECT_EQ(marks.Add(&more, CLR_NONE), 2);
    EXPECT_TRUE(marks.Remove(0));
    EXPECT_EQ(marks.GetImageCount(), 2);
    // An index of -1 empties the whole list.
    EXPECT_TRUE(marks.Remove(-1));
    EXPECT_EQ(marks.GetImageCount(), 0);
    CImageList missing;
    EXPECT_FALSE(missing.Create(30899, 8, 1, face));
}

TEST_F(ImageLists, IconsLoadDrawAndGo)
{
    HICON mark = LoadIcon(nullptr, MAKEINTRESOURCE(IDB_MARKS));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(DrawIconEx(dc_, 0, 0, mark, 32, 16, 0, nullptr, DI_NORMAL));
    // The 16 x 8 strip is drawn at twice its size, so (10, 8) comes from (5, 4) in the red mark,
    // and (24, 8) below from (12, 4) in the blue one.
    EXPECT_EQ(dc_.GetPixel(10, 8), RGB(200, 0, 0));
    EXPECT_NE(LoadIcon(nullptr, IDI_WARNING), nullptr);
    // An icon resource loads as well as a bitmap does.
    HICON registeredIcon = LoadIcon(AfxFindResourceHandle(IDI_MARK, RT_GROUP_ICON), MAKEINTRESOURCE(IDI_MARK));
    ASSERT_NE(registeredIcon, nullptr);
    EXPECT_TRUE(DrawIconEx(dc_, 0, 0, registeredIcon, 32, 16, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(dc_.GetPixel(24, 8), RGB(0, 0, 200));
    EXPECT_TRUE(DestroyIcon(registeredIcon));
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(30898)), nullptr);
    CImageList list;
    ASSERT_TRUE(list.Create(4, 4, ILC_COLOR32 | ILC_MASK, 1, 1));
    EXPECT_EQ(list.Add(mark), 0);
    // The extracted icon has a life of its own: it still draws after the icon it came from is
    // destroyed.
    HICON extracted = list.ExtractIcon(0);
    ASSERT_NE(extracted, nullptr);
    EXPECT_TRUE(DestroyIcon(mark));
    EXPECT_FALSE(DestroyIcon(mark));
    // A destroyed icon draws nothing.
    dc_.FillSolidRect(0, 0, 40, 20, RGB(255, 255, 255));
    EXPECT_FALSE(DrawIcon(dc_, 0, 0, mark));
    EXPECT_EQ(dc_.GetPixel(10, 8), RGB(255, 255, 255));
    EXPECT_TRUE(DrawIcon(dc_, 0, 0, extracted));
    DestroyIcon(extracted);
}

} // namespace
