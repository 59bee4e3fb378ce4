// Colour buttons in a dialog group: taking the focus chooses, the parent
// hears one click, the others of the group let go.
#include <mxe/colorbtn.h>

#include <mfc/dialog.h>
#include <mfc/resource.h>
#include <mfc/winconst.h>
#include <vogtesting/gui.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace mxe::test {
namespace {

// Lets what is pending run (paints, posted commands) without waiting for
// anything further.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

constexpr UINT IDD_COLOURS = 30100;
constexpr int IDC_PRICE = 100;
constexpr int IDC_RED = 101;
constexpr int IDC_GREEN = 102;
constexpr int IDC_BLUE = 103;
constexpr int IDC_GREY = 104;

// Counts its drawings, so a test sees whether something repainted it.
class CCountingColorBtn : public CColorBtn {
public:
    int drawn = 0;
    void DrawItem(LPDRAWITEMSTRUCT item) override
    {
        ++drawn;
        CColorBtn::DrawItem(item);
    }
};

class CColoursDlg : public CDialog {
public:
    CCountingColorBtn red, green, blue, grey;
    std::vector<int> clicks;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        red.SubclassDlgItem(IDC_RED, this);
        green.SubclassDlgItem(IDC_GREEN, this);
        blue.SubclassDlgItem(IDC_BLUE, this);
        grey.SubclassDlgItem(IDC_GREY, this);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == 0 && LOWORD(wParam) >= IDC_RED && LOWORD(wParam) <= IDC_GREY)
            clicks.push_back(LOWORD(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }
};

class ColourButtons : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        constexpr DWORD colour = BS_OWNERDRAW;
        // A template stays registered for the process, so a repeated run of
        // the suite uses the one its first run made.
        static const BOOL registered =
            AfxRegisterDialogTemplate({IDD_COLOURS,
                                       "Colours",
                                       WS_POPUP | WS_CAPTION,
                                       {{IDC_PRICE, "Edit", "", WS_BORDER | WS_TABSTOP | WS_GROUP},
                                        {IDC_RED, "Button", "Red", colour | WS_GROUP},
                                        {IDC_GREEN, "Button", "Green", colour},
                                        {IDC_BLUE, "Button", "Blue", colour},
                                        {IDC_GREY, "Button", "Grey", colour}}});
        ASSERT_TRUE(registered);
    }
    void SetUp() override
    {
        ASSERT_TRUE(dlg.Create(IDD_COLOURS));
        dlg.ShowWindow(SW_SHOW);
        // Red is the colour chosen so far; the group is entered at green.
        dlg.red.SetCheck(TRUE);
        dlg.red.ModifyStyle(WS_TABSTOP, 0);
        dlg.green.ModifyStyle(0, WS_TABSTOP);
        dlg.GetDlgItem(IDC_PRICE)->SetFocus();
        Settle();
    }
    void TearDown() override { dlg.DestroyWindow(); }

    void TabFrom(int id)
    {
        QTest::keyClick(dlg.GetDlgItem(id)->GetWidget(), Qt::Key_Tab);
        Settle();
    }

    CColoursDlg dlg;
};

TEST_F(ColourButtons, TabbingIntoTheGroupChoosesTheFocusedButtonAndTheParentHearsOneClick)
{
    TabFrom(IDC_PRICE);
    ASSERT_EQ(CWnd::GetFocus(), &dlg.green);
    EXPECT_TRUE(dlg.green.GetCheck());
    EXPECT_FALSE(dlg.red.GetCheck());
    EXPECT_FALSE(dlg.blue.GetCheck());
    EXPECT_EQ(dlg.clicks, std::vector<int>{IDC_GREEN});
    // The chosen button is the group's tab stop now; the one let go is not.
    EXPECT_TRUE(dlg.green.GetStyle() & WS_TABSTOP);
    EXPECT_FALSE(dlg.red.GetStyle() & WS_TABSTOP);
    // The messages answer the same state.
    EXPECT_EQ(dlg.green.SendMessage(BM_GETCHECK), 1);
    EXPECT_EQ(dlg.red.SendMessage(BM_GETCHECK), 0);

    // Focus coming back to a checked button tells nobody.
    dlg.GetDlgItem(IDC_PRICE)->SetFocus();
    Settle();
    TabFrom(IDC_PRICE);
    ASSERT_EQ(CWnd::GetFocus(), &dlg.green);
    EXPECT_EQ(dlg.clicks, std::vector<int>{IDC_GREEN});
}

TEST_F(ColourButtons, SetCheckLeavesTheOthersAndDoesNotRepaint)
{
    Settle();
    const int drawnBefore = dlg.blue.drawn + dlg.red.drawn;
    dlg.blue.SetCheck(TRUE);
    dlg.blue.SendMessage(BM_SETCHECK, TRUE);
    Settle();
    EXPECT_TRUE(dlg.blue.GetCheck());
    EXPECT_TRUE(dlg.red.GetCheck());
    EXPECT_TRUE(dlg.blue.GetStyle() & WS_TABSTOP);
    EXPECT_EQ(dlg.blue.drawn + dlg.red.drawn, drawnBefore);
    EXPECT_TRUE(dlg.clicks.empty());

    dlg.blue.SendMessage(BM_SETCHECK, FALSE);
    EXPECT_FALSE(dlg.blue.GetCheck());
    EXPECT_FALSE(dlg.blue.GetStyle() & WS_TABSTOP);
}

TEST_F(ColourButtons, ACheckedGroupAndADisabledButtonAsTheyAreDrawn)
{
    dlg.red.SetCheckedColor(RGB(200, 0, 0));
    dlg.grey.EnableWindow(FALSE);
    dlg.red.Invalidate();
    const auto shot = vogtesting::gui::WriteScreenshot(dlg, "mxe_colour_buttons");
    QImage image(QString::fromStdString(shot.string()));
    ASSERT_FALSE(image.isNull());
    CRect red;
    dlg.red.GetWindowRect(&red);
    dlg.ScreenToClient(&red);
    // The checked button is filled with its lightened colour (255, 0, 0).
    EXPECT_GT(vogtesting::gui::PixelsNear(image, red, RGB(255, 0, 0)), red.Width() * red.Height() / 3);
}

TEST(ColourButton, TheCheckedColourIsLightenedByHalfAndCutAt255)
{
    struct Case {
        BOOL lighten;
        COLORREF given, stored;
    };
    const Case cases[] = {{TRUE, RGB(200, 100, 0), RGB(255, 150, 0)},
                          {TRUE, RGB(101, 33, 170), RGB(151, 49, 255)},
                          {FALSE, RGB(200, 100, 0), RGB(200, 100, 0)}};
    for (const Case& c : cases) {
        CColorBtn button;
        button.m_bLighten = c.lighten;
        button.SetCheckedColor(c.given);
        EXPECT_EQ(button.GetCheckedColor(), c.stored) << c.given;
    }
}

} // namespace
} // namespace mxe::test
