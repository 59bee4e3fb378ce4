#include <gtest/gtest.h>
#include <mfc/commctrl.h>
#include <vogtesting/gui.h>

// Rectangles print as numbers in failures (defined with the GDI tests).
void PrintTo(const CRect& r, std::ostream* os);

// A status bar control takes the bottom of its parent at its own height,
// whatever rectangle it is made with, and keeps its parts' texts and kinds;
// the parts' rectangles follow their right edges, -1 reaching the end.
TEST(StatusBarCtrl, PartsAtTheBottomOfTheParent)
{
    CWnd view;
    ASSERT_TRUE(view.CreateEx(0, AFX_WND_CLASS, "view", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr));
    view.MoveWindow(0, 0, 400, 200);
    CStatusBarCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | CCS_BOTTOM | SBARS_SIZEGRIP, CRect(0, 0, 0, 0), &view, 0));
    CRect where;
    bar.GetWindowRect(&where);
    view.ScreenToClient(&where);
    EXPECT_EQ(where.left, 0);
    EXPECT_EQ(where.right, 400);
    EXPECT_EQ(where.bottom, 200);
    EXPECT_GT(where.Height(), 10);
    EXPECT_LT(where.Height(), 40);

    const int rights[] = {200, -1};
    ASSERT_TRUE(bar.SetParts(2, rights));
    EXPECT_TRUE(bar.SetText("Ready", 0));
    EXPECT_TRUE(bar.SetText("12:00:05", 1, SBT_POPOUT));
    EXPECT_FALSE(bar.SetText("none", 2));
    int kind = -1;
    EXPECT_EQ(bar.GetText(0, &kind), "Ready");
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(bar.GetText(1, &kind), "12:00:05");
    EXPECT_EQ(kind, SBT_POPOUT);
    int got[3] = {0, 0, 0};
    EXPECT_EQ(bar.GetParts(3, got), 2);
    EXPECT_EQ(got[0], 200);
    EXPECT_EQ(got[1], -1);
    CRect first, second;
    ASSERT_TRUE(bar.GetRect(0, &first));
    ASSERT_TRUE(bar.GetRect(1, &second));
    EXPECT_EQ(first, CRect(0, 0, 200, where.Height()));
    EXPECT_EQ(second, CRect(200, 0, 400, where.Height()));
    EXPECT_FALSE(bar.GetRect(2, &first));
    // A part count the bar cannot keep changes nothing.
    EXPECT_FALSE(bar.SetParts(0, rights));
    EXPECT_FALSE(bar.SetParts(257, rights));
    EXPECT_EQ(bar.GetParts(0, nullptr), 2);

    // Told of its parent's new size, the bar follows the bottom edge.
    view.MoveWindow(0, 0, 300, 150);
    bar.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 150));
    bar.GetWindowRect(&where);
    view.ScreenToClient(&where);
    EXPECT_EQ(where.right, 300);
    EXPECT_EQ(where.bottom, 150);
    vogtesting::gui::WriteScreenshot(view, "mfc_status_bar_ctrl");
    view.DestroyWindow();
}
