// Placements round-trip exactly, as workspaces store them, and the work area
// comes from the screens service a test sets up.
#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>
#include <mfc/services.h>
#include <mfc/wnd.h>

TEST(Placement, WhatIsSetIsWhatIsGot)
{
    CWnd window;
    ASSERT_TRUE(
        window.CreateEx(0, AFX_WND_CLASS, "placed", WS_OVERLAPPED | WS_VISIBLE, 10, 10, 200, 100, nullptr, nullptr));
    // A window put out of sight the way a hidden grid is: minimised far off.
    WINDOWPLACEMENT hidden{sizeof(WINDOWPLACEMENT), WPF_SETMINPOSITION, SW_SHOWMINIMIZED,
                           {-1000, -1000},          {-1, -1},           {40, 50, 340, 250}};
    ASSERT_TRUE(window.SetWindowPlacement(&hidden));
    // The record goes in zeroed, length included, so the call has to fill in length itself. The
    // byte comparison further down depends on that, because shown carries sizeof(WINDOWPLACEMENT)
    // there.
    WINDOWPLACEMENT got{};
    ASSERT_TRUE(window.GetWindowPlacement(&got));
    EXPECT_EQ(got.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    EXPECT_EQ(got.flags, WPF_SETMINPOSITION);
    EXPECT_EQ(got.ptMinPosition.x, -1000);
    EXPECT_EQ(got.ptMinPosition.y, -1000);
    EXPECT_EQ(got.rcNormalPosition.left, 40);
    EXPECT_EQ(got.rcNormalPosition.top, 50);
    EXPECT_EQ(got.rcNormalPosition.right, 340);
    EXPECT_EQ(got.rcNormalPosition.bottom, 250);
    // Starting from a copy keeps length, the maximised position and the normal rectangle as they
    // were, so only the flags, the show command and the minimised position change.
    WINDOWPLACEMENT shown = hidden;
    shown.flags = 0;
    shown.showCmd = SW_SHOWNORMAL;
    shown.ptMinPosition = POINT{-1, -1};
    ASSERT_TRUE(window.SetWindowPlacement(&shown));
    ASSERT_TRUE(window.GetWindowPlacement(&got));
    // The field checks above leave out length and ptMaxPosition; this comparison covers them too.
    EXPECT_EQ(std::memcmp(&got, &shown, sizeof got), 0) << "byte for byte, as a workspace keeps it";
    WINDOWPLACEMENT wrong = shown;
    // Only length differs from the record accepted just before, so a refusal can have no other
    // cause.
    wrong.length = 40;
    EXPECT_FALSE(window.SetWindowPlacement(&wrong)) << "a record of another size is refused";
}

TEST(Placement, TheWorkAreaIsThePrimaryScreensOfTheScreensService)
{
    // Declared before scope, so it is destroyed after it and outlives the scope built on it.
    CScriptedServices script;
    CScopedServices scope(script);
    // Each screen is a pair of rectangles, the whole screen and then its work area. The first
    // screen must answer with bottom 1040, not 1080; the second would give right 3200 and bottom
    // 1024 and fail both checks.
    script.screens = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}}};
    RECT area{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_EQ(area.right, 1920);
    EXPECT_EQ(area.bottom, 1040) << "without the task bar";
    EXPECT_FALSE(SystemParametersInfo(0x1234, 0, &area, 0));
}

TEST(Placement, TheLastActivePopupIsTheOwnersUntilItGoes)
{
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AFX_WND_CLASS, "main", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    EXPECT_EQ(main.GetLastActivePopup(), &main) << "no pop-up yet";
    CWnd popup;
    ASSERT_TRUE(popup.CreateEx(0, AFX_WND_CLASS, "popup", WS_POPUP | WS_VISIBLE, 20, 20, 80, 40, main.m_hWnd, nullptr));
    // The activation comes from Qt, not from a CWnd call, and the owner's answer has to follow it.
    QApplication::setActiveWindow(popup.GetWidget());
    EXPECT_EQ(main.GetLastActivePopup(), &popup);
    // The C++ object popup lives on to the end of the test, so the answer must depend on the
    // window and not on the object.
    popup.DestroyWindow();
    EXPECT_EQ(main.GetLastActivePopup(), &main) << "a destroyed pop-up is no answer";
}

TEST(Placement, TopLevelWindowsTakeTheRectangleTheyAreCreatedWith)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AFX_WND_CLASS, "owner", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    // Creation takes a position and a size, while expected holds edges: 30, 40 with 320 by 200
    // gives right 30 + 320 = 350 and bottom 40 + 200 = 240.
    struct Case {
        const char* what;
        DWORD style;
        HWND parent;
        int x, y, cx, cy;
        RECT expected;
    };
    const Case cases[] = {
        {"overlapped", WS_OVERLAPPED, nullptr, 30, 40, 320, 200, {30, 40, 350, 240}},
        {"shown", WS_OVERLAPPED | WS_VISIBLE, nullptr, 5, 6, 150, 90, {5, 6, 155, 96}},
        {"owned pop-up", WS_POPUP, owner.m_hWnd, 200, 120, 60, 30, {200, 120, 260, 150}},
        {"at the origin", WS_POPUP, nullptr, 0, 0, 70, 20, {0, 0, 70, 20}},
    };
    for (const Case& c : cases) {
        CWnd window;
        ASSERT_TRUE(window.CreateEx(0, AFX_WND_CLASS, c.what, c.style, c.x, c.y, c.cx, c.cy, c.parent, nullptr));
        CRect got;
        window.GetWindowRect(&got);
        EXPECT_EQ(got, CRect(c.expected)) << c.what;
    }
    // A default position keeps the size asked for.
    CWnd placed;
    // The position is left to the system, so only the size can be checked.
    ASSERT_TRUE(placed.CreateEx(0, AFX_WND_CLASS, "default", WS_OVERLAPPED, CW_USEDEFAULT, CW_USEDEFAULT, 240, 110,
                                nullptr, nullptr));
    CRect got;
    placed.GetWindowRect(&got);
    EXPECT_EQ(got.Size(), CSize(240, 110));
}
