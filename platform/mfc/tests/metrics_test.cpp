// Window sizes from client sizes: the style arithmetic of AdjustWindowRectEx
// against the desktop's metrics.
#include <gtest/gtest.h>
#include <mfc/geometry.h>
#include <mfc/metrics.h>

// Grows a client rectangle of 100 by 50 with AdjustWindowRectEx for several sets of styles and
// compares the result with a rectangle worked out from GetSystemMetrics. No pixel width is fixed
// here, so the table follows whatever the metrics are. They are first required to be above zero,
// since a zero would hide a part left out of the sum.
TEST(Metrics, AdjustWindowRectAddsWhatTheStylesDraw)
{
    const int border = GetSystemMetrics(SM_CXBORDER);
    const int edge = GetSystemMetrics(SM_CXEDGE);
    const int dialog = GetSystemMetrics(SM_CXDLGFRAME);
    const int frame = GetSystemMetrics(SM_CXFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    const int menu = GetSystemMetrics(SM_CYMENU);
    for (int metric : {border, edge, dialog, frame, caption, menu})
        EXPECT_GT(metric, 0);
    EXPECT_GT(GetSystemMetrics(SM_CXVSCROLL), 0);
    EXPECT_EQ(GetSystemMetrics(12345), 0) << "an index nobody knows";
    struct Case {
        const char* what;
        DWORD style, exStyle;
        BOOL menu;
        RECT expected; // around the client rectangle (0, 0, 100, 50)
    };
    // Borders and edges add up: with a border of 1 and an edge of 2, the row with both expects -3,
    // -3, 103, 53. A dialog or sizing frame stands in place of the thin border, although
    // WS_CAPTION includes WS_BORDER. Caption and menu heights move the top only.
    const Case cases[] = {
        {"plain child", WS_CHILD, 0, FALSE, {0, 0, 100, 50}},
        {"thin border", WS_CHILD | WS_BORDER, 0, FALSE, {-border, -border, 100 + border, 50 + border}},
        {"client edge", WS_CHILD, WS_EX_CLIENTEDGE, FALSE, {-edge, -edge, 100 + edge, 50 + edge}},
        {"border and client edge",
         WS_CHILD | WS_BORDER,
         WS_EX_CLIENTEDGE,
         FALSE,
         {-border - edge, -border - edge, 100 + border + edge, 50 + border + edge}},
        {"static edge", WS_CHILD, WS_EX_STATICEDGE, FALSE, {-border, -border, 100 + border, 50 + border}},
        {"dialog",
         WS_POPUP | WS_CAPTION | WS_SYSMENU,
         WS_EX_DLGMODALFRAME,
         FALSE,
         {-dialog, -dialog - caption, 100 + dialog, 50 + dialog}},
        {"main window with a menu",
         WS_OVERLAPPEDWINDOW,
         0,
         TRUE,
         {-frame, -frame - caption - menu, 100 + frame, 50 + frame}},
    };
    for (const Case& c : cases) {
        RECT rect{0, 0, 100, 50};
        ASSERT_TRUE(AdjustWindowRectEx(&rect, c.style, c.menu, c.exStyle));
        // RECT has no comparison of its own, so both sides are wrapped in CRect.
        EXPECT_EQ(CRect(rect), CRect(c.expected)) << c.what;
    }
    EXPECT_FALSE(AdjustWindowRectEx(nullptr, WS_BORDER, FALSE, 0));
}
