/*
 * Drives a window class with a message map through sent, posted, timer, key and child-notification
 * messages, and checks what its handlers receive and what goes back to the sender. The probe
 * window's handlers write to one shared log, except for the size handler, so a test reads both
 * arrival and order there. Creation already leaves an entry, and a test that needs a clean start
 * clears the log first. The last two tests use plain windows: one follows a raw handle through
 * wrapping, subclassing and destruction, the other compares window state with the Qt widget behind
 * it.
 */
#include <vogtesting/gui.h>

#include <QCoreApplication>

#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <mfc/app.h>
#include <mfc/controls.h>
#include <mfc/frame.h>
#include <string>
#include <vector>

namespace {

UINT g_registered = RegisterWindowMessageA("MFC_TEST_REGISTERED");
constexpr UINT WM_TEST_PING = WM_USER + 111;
// Both ends belong to the range: the map test sends 30099, 30100, 30109 and 30110, and only the
// middle two may reach OnRange.
constexpr UINT ID_FIRST = 30100, ID_LAST = 30109;

class CProbeWnd : public CWnd {
public:
    std::vector<std::string> log;

    // A window may be created without a name, and a std::string must not be built from null, so
    // null is logged as empty text. Returning 0 lets creation go on; -1 would stop it.
    int OnCreate(LPCREATESTRUCT cs)
    {
        log.push_back("create:" + std::string(cs->lpszName ? cs->lpszName : ""));
        return 0;
    }
    void OnTimer(UINT_PTR id)
    {
        log.push_back("timer:" + std::to_string(id));
        // Stopping the timer inside its own tick keeps the log at one timer entry, which the test
        // that waits for exactly two entries depends on.
        if (killOnTick)
            KillTimer(id);
    }
    // Keeps the size without logging it, so size messages that come with creating or showing the
    // window do not upset the exact log comparisons.
    void OnSize(UINT, int cx, int cy) { lastSize = CSize(cx, cy); }
    // The return value travels back through SendMessage; 42 here and 7 in OnRegistered tell the
    // two handlers apart and differ from a default answer of 0.
    LRESULT OnPing(WPARAM wParam, LPARAM lParam)
    {
        log.push_back("ping:" + std::to_string(wParam) + "," + std::to_string(lParam));
        return 42;
    }
    LRESULT OnRegistered(WPARAM wParam, LPARAM)
    {
        log.push_back("registered:" + std::to_string(wParam));
        return 7;
    }
    void OnRange(UINT id) { log.push_back("range:" + std::to_string(id)); }
    void OnChildClicked() { log.push_back("clicked"); }
    void OnKeyDown(UINT ch, UINT, UINT) { log.push_back("key:" + std::to_string(ch)); }

    bool killOnTick = false;
    CSize lastSize;
    DECLARE_MESSAGE_MAP()
};

// The button entry matches by child id, so the 100 here must be the id the test's button is
// created with.
BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
ON_WM_CREATE()
ON_WM_TIMER()
ON_WM_SIZE()
ON_WM_KEYDOWN()
ON_MESSAGE(WM_TEST_PING, OnPing)
ON_REGISTERED_MESSAGE(g_registered, OnRegistered)
ON_COMMAND_RANGE(ID_FIRST, ID_LAST, OnRange)
ON_BN_CLICKED(100, OnChildClicked)
END_MESSAGE_MAP()

// A button that takes its own clicks (reflected) when asked to.
class CSelfishButton : public CButton {
public:
    bool take = false;
    int clicks = 0;
    // For WM_COMMAND the high word of wParam is the notification code. Returning TRUE ends the
    // notification at the button, so the parent's map does not see the click; otherwise the base
    // class decides.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (take && message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            ++clicks;
            return TRUE;
        }
        return CButton::OnChildNotify(message, wParam, lParam, result);
    }
};

// Makes a top-level probe window for a test and destroys it after.
struct ProbeFixture : testing::Test {
    CProbeWnd wnd;
    void SetUp() override
    {
        // WM_CREATE is handled inside CreateEx, so the log holds "create:probe" before a test body
        // starts. A failed assertion here makes gtest skip the body.
        ASSERT_TRUE(wnd.CreateEx(0, AFX_WND_CLASS, "probe", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr));
    }
};

} // namespace

TEST_F(ProbeFixture, MapHandlersGetCrackedArguments)
{
    EXPECT_EQ(wnd.log.front(), "create:probe");
    EXPECT_EQ(wnd.SendMessage(WM_TEST_PING, 3, 4), 42);
    EXPECT_EQ(wnd.SendMessage(g_registered, 9), 7);
    // No timer with this id is running: a sent WM_TIMER goes straight to the handler, and
    // killOnTick is still false.
    EXPECT_EQ(wnd.SendMessage(WM_TIMER, 17), 0);
    // The width 120 travels in the low word of lParam and the height 80 in the high word; OnSize
    // gets them as separate arguments.
    wnd.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 80));
    EXPECT_EQ(wnd.lastSize, CSize(120, 80));
    for (UINT id : {ID_FIRST - 1, ID_FIRST, ID_LAST, ID_LAST + 1})
        wnd.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    std::vector<std::string> want{"create:probe",
                                  "ping:3,4",
                                  "registered:9",
                                  "timer:17",
                                  "range:" + std::to_string(ID_FIRST),
                                  "range:" + std::to_string(ID_LAST)};
    EXPECT_EQ(wnd.log, want);
    // What no entry handles goes to the default procedure: the text stays.
    wnd.SetWindowText("renamed");
    CString text;
    wnd.GetWindowText(text);
    EXPECT_STREQ(text, "renamed");
}

TEST_F(ProbeFixture, PostedMessagesAndTimersArriveThroughTheQtLoop)
{
    // Drops the creation entry; otherwise the wait below would be satisfied before the ping
    // arrived.
    wnd.log.clear();
    // Posting only queues the message, so nothing is logged until ProcessUntil runs the event
    // loop.
    ASSERT_TRUE(wnd.PostMessage(WM_TEST_PING, 1, 2));
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return !wnd.log.empty(); }));
    EXPECT_EQ(wnd.log.front(), "ping:1,2");

    wnd.killOnTick = true;
    ASSERT_EQ(wnd.SetTimer(5, 10), 5u);
    // The ping is the first entry and the tick the second, hence a size of 2.
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return wnd.log.size() == 2; }));
    EXPECT_EQ(wnd.log.back(), "timer:5");
}

TEST_F(ProbeFixture, ChildNotificationsReachTheParentUnlessReflected)
{
    CSelfishButton button;
    ASSERT_TRUE(button.Create("Go", BS_PUSHBUTTON | WS_VISIBLE, CRect(0, 0, 50, 20), &wnd, 100));
    EXPECT_EQ(CWnd::FromHandlePermanent(button.m_hWnd), &button);
    EXPECT_EQ(wnd.GetDlgItem(100), &button);
    wnd.log.clear();
    button.Click();
    EXPECT_EQ(wnd.log, std::vector<std::string>{"clicked"});
    button.take = true;
    button.Click();
    // The second click was counted by the button, and the log still has its one entry from the
    // first.
    EXPECT_EQ(button.clicks, 1);
    EXPECT_EQ(wnd.log.size(), 1u);
}

TEST_F(ProbeFixture, KeysPassPreTranslateThenTheMap)
{
    struct CEatF2 : CWinApp {
        // TRUE means the message is used up and goes no further, so F2 stops here while F3 goes on
        // to the window's map.
        BOOL PreTranslateMessage(MSG* msg) override { return msg->message == WM_KEYDOWN && msg->wParam == VK_F2; }
    } app;
    wnd.log.clear();
    wnd.ShowWindow(SW_SHOW);
    QWidget* widget = wnd.GetWidget();
    ASSERT_NE(widget, nullptr);
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &f2);
    QCoreApplication::sendEvent(widget, &f3);
    // The events carry Qt key codes, yet the log must show the Windows code VK_F3, so this also
    // checks the translation between them.
    EXPECT_EQ(wnd.log, std::vector<std::string>{"key:" + std::to_string(VK_F3)});
}

TEST(Window, RawCreatedControlsGetWrappersAndDieWithTheirWindow)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    // Made through the plain API with no C++ object at hand. For a child window the menu argument
    // carries the id, here 100.
    HWND combo = CreateWindowExA(0, "ComboBox", nullptr, WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 0, 0, 80, 20,
                                 parent.m_hWnd, reinterpret_cast<HMENU>(100), nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    CWnd* wrapper = CWnd::FromHandlePermanent(combo);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_TRUE(wrapper->IsKindOf(RUNTIME_CLASS(CComboBox)));
    EXPECT_EQ(SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one")), 0);

    // Subclassing hands the window to the member, with its state.
    CComboBox member;
    // From here on the handle belongs to member, so the earlier wrapper pointer is not used again.
    // The count of 1 below is the string added before the handover.
    ASSERT_TRUE(member.SubclassWindow(combo));
    EXPECT_EQ(CWnd::FromHandlePermanent(combo), &member);
    EXPECT_EQ(member.GetCount(), 1);

    parent.DestroyWindow();
    EXPECT_FALSE(IsWindow(combo));
    // The member object outlives its window, so its handle has to be cleared or it would refer to
    // a destroyed window.
    EXPECT_EQ(member.m_hWnd, nullptr);
}

TEST(Window, StylesShowAndEnableTheWidget)
{
    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 50, 20), &parent, 7));
    EXPECT_TRUE(edit.IsWindowVisible());
    EXPECT_TRUE(edit.GetWidget()->isVisible());
    edit.EnableWindow(FALSE);
    EXPECT_FALSE(edit.IsWindowEnabled());
    EXPECT_FALSE(edit.GetWidget()->isEnabled());
    edit.ShowWindow(SW_HIDE);
    EXPECT_FALSE(edit.IsWindowVisible());
    EXPECT_FALSE(edit.GetWidget()->isVisible());
    parent.ShowWindow(SW_HIDE);
    // Showing a child of a hidden parent sets only the child's own WS_VISIBLE bit. IsWindowVisible
    // also takes the parents into account, so it stays false while the style says visible.
    edit.ShowWindow(SW_SHOW);
    EXPECT_FALSE(edit.IsWindowVisible());
    EXPECT_TRUE(edit.GetStyle() & WS_VISIBLE);
}
