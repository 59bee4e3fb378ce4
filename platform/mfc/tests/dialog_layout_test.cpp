// The template layout: push buttons that share a row keep one size however
// wide their columns are, and a button alone in its row fills its column.
#include <gtest/gtest.h>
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
