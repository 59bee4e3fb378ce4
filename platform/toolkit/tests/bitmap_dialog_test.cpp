// The bitmap dialog in the way of the workstation's About box: its controls
// over a bitmap tiled, stretched or centred, and the usual background when
// the bitmap cannot be loaded.
#include <toolkit/bitmap_dialog.h>

#include <mfc/resource.h>
#include <vogtesting/gui.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr UINT IDD_ABOUT = 30640;
constexpr UINT IDB_TILE = 30641;
constexpr UINT IDB_HALVES = 30642;
constexpr UINT IDB_BADGE = 30643;
constexpr UINT IDB_MISSING = 30644;
constexpr int IDC_VERSIONS = 1120;

const QColor kTileA(250, 240, 200), kTileB(200, 220, 250), kLeft(180, 0, 0), kRight(0, 0, 180), kBadge(0, 140, 60);

// A 20 x 20 tile: its top left quarter in one colour, the rest in another.
QImage Tile()
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(kTileB);
    QPainter(&image).fillRect(0, 0, 10, 10, kTileA);
    return image;
}

QImage Halves()
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixelColor(0, 0, kLeft);
    image.setPixelColor(1, 0, kRight);
    return image;
}

QImage Badge()
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(kBadge);
    return image;
}

const bool registered = [] {
    AfxRegisterBitmap(IDB_TILE, vogtesting::gui::PngBytes(Tile()));
    AfxRegisterBitmap(IDB_HALVES, vogtesting::gui::PngBytes(Halves()));
    AfxRegisterBitmap(IDB_BADGE, vogtesting::gui::PngBytes(Badge()));
    AfxRegisterDialogTemplate({IDD_ABOUT,
                               "About",
                               0,
                               {{IDC_STATIC, "Static", "Tolv Dealer Bench v1.0.0.0", 0},
                                {IDC_VERSIONS, "SysTreeView32", "", WS_BORDER | WS_TABSTOP},
                                {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON}}});
    return true;
}();

class CAboutDlg : public SECBitmapDialog {
public:
    CAboutDlg() : SECBitmapDialog(IDD_ABOUT) {}
};

// The dialog at 360 x 240 as it paints itself, handed to look; the dialog
// ends with OK.
void Painted(UINT bitmapId, UINT style, BOOL loads, const std::function<void(const QImage&, CDialog&)>& look)
{
    CAboutDlg dlg;
    EXPECT_EQ(dlg.SetBitmap(bitmapId, style), loads);
    vogtesting::gui::ScriptedPrompts prompts;
    prompts.AnswerDialog(IDD_ABOUT, [&](CDialog& d) {
        d.MoveWindow(0, 0, 360, 240);
        look(d.GetWidget()->grab().toImage(), d);
        return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

} // namespace

TEST(BitmapDialog, ATileRepeatsUnderTheControls)
{
    Painted(IDB_TILE, SEC_BITMAP_TILE, TRUE, [](const QImage& shown, CDialog& d) {
        ASSERT_EQ(shown.size(), QSize(360, 240));
        for (QPoint at : {QPoint(2, 2), QPoint(22, 2), QPoint(162, 222), QPoint(2, 162)})
            EXPECT_EQ(shown.pixelColor(at), kTileA) << at.x() << "," << at.y();
        for (QPoint at : {QPoint(15, 2), QPoint(2, 15), QPoint(355, 235)})
            EXPECT_EQ(shown.pixelColor(at), kTileB) << at.x() << "," << at.y();
        vogtesting::gui::WriteScreenshot(d, "toolkit_bitmap_dialog");
    });
}

TEST(BitmapDialog, AStretchedOrCentredBitmap)
{
    Painted(IDB_HALVES, SEC_BITMAP_STRETCH, TRUE, [](const QImage& shown, CDialog&) {
        EXPECT_EQ(shown.pixelColor(3, 3), kLeft);
        EXPECT_EQ(shown.pixelColor(3, 236), kLeft);
        EXPECT_EQ(shown.pixelColor(356, 3), kRight);
        EXPECT_EQ(shown.pixelColor(356, 236), kRight);
    });
    Painted(IDB_BADGE, SEC_BITMAP_CENTER, TRUE, [](const QImage& shown, CDialog& d) {
        // The badge spans 160 to 199 across and 100 to 139 down; the tree
        // control covers its right part.
        EXPECT_EQ(shown.pixelColor(160, 100), kBadge);
        EXPECT_EQ(shown.pixelColor(170, 139), kBadge);
        EXPECT_NE(shown.pixelColor(159, 120), kBadge);
        EXPECT_NE(shown.pixelColor(165, 140), kBadge);
        EXPECT_NE(shown.pixelColor(2, 2), kBadge);
        vogtesting::gui::WriteScreenshot(d, "toolkit_bitmap_dialog_centred");
    });
}

TEST(BitmapDialog, ABitmapThatCannotBeLoadedLeavesTheUsualBackground)
{
    QColor usual;
    Painted(IDB_MISSING, SEC_BITMAP_TILE, FALSE,
            [&](const QImage& shown, CDialog&) { usual = shown.pixelColor(2, 2); });
    EXPECT_NE(usual, kTileA);
    EXPECT_NE(usual, kTileB);
    // A style it does not know is refused too.
    CAboutDlg dlg;
    EXPECT_FALSE(dlg.SetBitmap(IDB_TILE, 7));
    EXPECT_EQ(dlg.GetDisplayStyle(), SEC_BITMAP_TILE);
}
