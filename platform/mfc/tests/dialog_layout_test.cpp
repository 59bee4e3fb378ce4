// The template layout: push buttons that share a row keep one size however
// wide their columns are, and a button alone in its row fills its column;
// the layout is in force when WM_INITDIALOG comes, and a control the
// program moves stays where it was put; a dialog centred as it starts is
// centred by the size it shows with.
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <mfc/dialog.h>
#include <mfc/resource.h>
#include <mfc/winconst.h>
#include <vogtesting/gui.h>

namespace dialog_layout_test {

constexpr UINT IDD_BUTTON_ROWS = 30521;
constexpr int IDC_NAME = 30522;
constexpr int IDC_SELECT = 30523;
constexpr int IDC_CLEAR = 30524;
constexpr int IDC_PLAY = 30525;
constexpr int IDC_ALONE = 30526;

const bool registered = [] {
    constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
    AfxRegisterDialogTemplate({IDD_BUTTON_ROWS,
                               "Buttons",
                               0,
                               {
                                   {IDC_STATIC, "Static", "Name:", SS_LEFT, 0, 0},
                                   {IDC_NAME, "Edit", "", WS_TABSTOP | WS_BORDER, 0, 1, 1, 320},
                                   {IDC_SELECT, "Button", "&Select Sound", kButton, 1, 0},
                                   {IDC_CLEAR, "Button", "C&lear", kButton, 1, 1},
                                   {IDC_PLAY, "Button", "&Play", kButton, 1, 2},
                                   {IDC_ALONE, "Button", "&Alone", kButton, 2, 1},
                                   {IDOK, "Button", "OK", kButton | BS_DEFPUSHBUTTON},
                                   {IDCANCEL, "Button", "Cancel", kButton},
                               }});
    return true;
}();

CRect RectOf(CDialog& dialog, int id)
{
    CRect rect;
    dialog.GetDlgItem(id)->GetWindowRect(&rect);
    return rect;
}

} // namespace dialog_layout_test

using namespace dialog_layout_test;

TEST(DialogLayout, ButtonsSharingARowKeepOneSizeAndALoneButtonFillsItsColumn)
{
    CDialog dialog(IDD_BUTTON_ROWS);
    ASSERT_TRUE(dialog.Create(IDD_BUTTON_ROWS));
    dialog.ShowWindow(SW_SHOW);
    ASSERT_TRUE(vogtesting::gui::ProcessUntil(
        [&] { return dialog.IsWindowVisible() && RectOf(dialog, IDC_NAME).Width() > 0; }));
    vogtesting::gui::WriteScreenshot(dialog, "mfc_dialog_button_rows");
    const CRect select = RectOf(dialog, IDC_SELECT), clear = RectOf(dialog, IDC_CLEAR), play = RectOf(dialog, IDC_PLAY);
    EXPECT_EQ(clear.Width(), select.Width()) << "the wide column does not stretch its button";
    EXPECT_EQ(play.Width(), select.Width());
    EXPECT_EQ(clear.left, RectOf(dialog, IDC_NAME).left) << "at the start of its column";
    EXPECT_EQ(RectOf(dialog, IDC_ALONE).Width(), RectOf(dialog, IDC_NAME).Width());
    dialog.DestroyWindow();
}

namespace dialog_layout_test {

constexpr UINT IDD_MEASURED = 30527;
constexpr int IDC_FIRST = 30528;
constexpr int IDC_SECOND = 30529;
constexpr int IDC_LIST = 30530;
constexpr int IDC_SAMPLE = 30531;
constexpr int IDC_BELOW = 30532;

const bool measuredRegistered = [] {
    constexpr DWORD kCheck = WS_TABSTOP | BS_AUTOCHECKBOX;
    AfxRegisterDialogTemplate({IDD_MEASURED,
                               "Measured",
                               0,
                               {
                                   {IDC_FIRST, "Button", "&First option", kCheck, 0, 0},
                                   {IDC_SECOND, "Button", "&Second option", kCheck, 1, 0},
                                   {IDC_LIST, "ListBox", "", WS_TABSTOP | WS_BORDER | LBS_NOTIFY, 2, 0},
                                   {IDC_SAMPLE, "Static", "Sample", WS_BORDER, 2, 1, 1, 160},
                                   {IDC_BELOW, "Static", "Below", SS_LEFT, 3, 0, 2},
                                   {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON},
                                   {IDCANCEL, "Button", "Cancel", WS_TABSTOP},
                               }});
    return true;
}();

// Measures its controls as it starts and spreads the list over the sample
// beside it, as a program's OnInitDialog does.
class MeasuringDialog : public CDialog {
public:
    MeasuringDialog() : CDialog(IDD_MEASURED) {}

    CRect ClientRectOf(int id)
    {
        CRect rect;
        GetDlgItem(id)->GetWindowRect(&rect);
        ScreenToClient(&rect);
        return rect;
    }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        for (int id : {IDC_FIRST, IDC_SECOND, IDC_SAMPLE, IDC_BELOW})
            atInit[id] = ClientRectOf(id);
        GetDlgItem(IDC_FIRST)->GetWindowRect(&firstOnScreen);
        const CRect list = ClientRectOf(IDC_LIST), sample = atInit[IDC_SAMPLE];
        spread = CRect(std::min(list.left, sample.left), std::min(list.top, sample.top),
                       std::max(list.right, sample.right), std::max(list.bottom, sample.bottom));
        GetDlgItem(IDC_LIST)->MoveWindow(&spread);
        return TRUE;
    }

    std::map<int, CRect> atInit;
    CRect firstOnScreen;
    CRect spread;
};

} // namespace dialog_layout_test

// Rectangles print as numbers in failures (gdi_test.cpp).
void PrintTo(const CRect& r, std::ostream* os);

TEST(DialogLayout, OnInitDialogMeasuresTheFinalPlacesAndAMovedControlStaysWhereItWasPut)
{
    MeasuringDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_MEASURED));
    ASSERT_GT(dialog.atInit[IDC_SAMPLE].Width(), 0) << "laid out before WM_INITDIALOG";
    ASSERT_GT(dialog.spread.Width(), dialog.atInit[IDC_SAMPLE].Width());
    dialog.ShowWindow(SW_SHOW);
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return dialog.IsWindowVisible(); }));
    vogtesting::gui::WriteScreenshot(dialog, "mfc_dialog_measured");
    for (const auto& [id, rect] : dialog.atInit)
        EXPECT_EQ(dialog.ClientRectOf(id), rect) << "control " << id << " is where OnInitDialog saw it";
    CRect firstOnScreen;
    dialog.GetDlgItem(IDC_FIRST)->GetWindowRect(&firstOnScreen);
    EXPECT_EQ(firstOnScreen, dialog.firstOnScreen) << "the dialog stands where it stood";
    EXPECT_EQ(dialog.ClientRectOf(IDC_LIST), dialog.spread) << "the list stays over the sample after show";

    // The others keep their places whatever is filled in, hidden or shown
    // later, and follow the dialog when it is resized; the list stays.
    dialog.SetDlgItemText(IDC_BELOW, "A text much longer than the two columns were before it came, so long");
    dialog.GetDlgItem(IDC_SAMPLE)->ShowWindow(SW_HIDE);
    const CRect below = dialog.atInit[IDC_BELOW];
    // The picture is taken once the layout has done what the changes asked.
    vogtesting::gui::WriteScreenshot(dialog, "mfc_dialog_measured_changed");
    EXPECT_EQ(dialog.ClientRectOf(IDC_BELOW), below);
    EXPECT_EQ(dialog.ClientRectOf(IDC_FIRST), dialog.atInit[IDC_FIRST]);
    CRect client;
    dialog.GetClientRect(&client);
    const CRect sample = dialog.ClientRectOf(IDC_SAMPLE);
    dialog.SetWindowPos(nullptr, 0, 0, client.Width() + 120, client.Height() + 80, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return dialog.ClientRectOf(IDC_SAMPLE) != sample; }));
    EXPECT_EQ(dialog.ClientRectOf(IDC_LIST), dialog.spread) << "the list stays over the sample in a larger dialog";
    dialog.DestroyWindow();
}

namespace dialog_layout_test {

// Centres itself as it starts, as most dialogs do.
class CentringDialog : public CDialog {
public:
    CentringDialog() : CDialog(IDD_BUTTON_ROWS) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        CenterWindow();
        return TRUE;
    }
};

} // namespace dialog_layout_test

TEST(DialogLayout, ADialogCentredInOnInitDialogIsCentredBySizeItShowsWith)
{
    CentringDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_BUTTON_ROWS));
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return dialog.IsWindowVisible(); }));
    // With no owner it is centred on the screen's work area.
    ASSERT_EQ(dialog.GetOwner(), nullptr);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    CRect shown;
    dialog.GetWindowRect(&shown);
    const CPoint centre = shown.CenterPoint();
    EXPECT_LE(std::abs(centre.x - area.center().x()), 1) << "shown " << shown.Width() << " wide";
    EXPECT_LE(std::abs(centre.y - area.center().y()), 1) << "shown " << shown.Height() << " high";
    dialog.DestroyWindow();
}
