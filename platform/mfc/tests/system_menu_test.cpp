// A window's system menu and the system commands: the standard entries,
// a program taking one away (and the title bar's button with it), the
// revert, and WM_SYSCOMMAND carried out by the default procedure unless a
// handler drops it.
#include <vogtesting/gui.h>

#include <QMdiSubWindow>
#include <algorithm>
#include <gtest/gtest.h>
#include <mfc/app.h>
#include <mfc/frame.h>
#include <mfc/menu.h>
#include <string>
#include <vector>

namespace system_menu_test {

// A document frame that must not be maximised, as a frame with a switch
// for it does.
class CNoMaximize : public CMDIChildWnd {
public:
    // Lets one class serve both tests: set, the maximise command is swallowed; cleared, every
    // command goes on to the base class.
    bool dropMaximize = true;
    void OnSysCommand(UINT id, LPARAM lParam)
    {
        // The low four bits are masked off before comparing, as the system may use them: 0xF032
        // still counts as SC_MAXIMIZE, 0xF030. Returning without calling the base class is what
        // drops the command.
        if (dropMaximize && (id & 0xFFF0) == SC_MAXIMIZE)
            return;
        CMDIChildWnd::OnSysCommand(id, lParam);
    }
    DECLARE_MESSAGE_MAP()
};
// The map is what routes WM_SYSCOMMAND to OnSysCommand; without the entry the handler above would
// not be called for the message.
BEGIN_MESSAGE_MAP(CNoMaximize, CMDIChildWnd)
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

struct Entry {
    UINT id;
    std::string text;
    UINT state;
};

// Reads a menu by position into plain values that can be compared. A separator comes out with id 0
// and empty text.
std::vector<Entry> Entries(CMenu& menu)
{
    std::vector<Entry> entries;
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
        CString text;
        menu.GetMenuString(i, text, MF_BYPOSITION);
        // Only the greyed and separator bits are kept, so other state bits cannot disturb a
        // comparison.
        entries.push_back({menu.GetMenuItemID(static_cast<int>(i)), text.GetString(),
                           menu.GetMenuState(i, MF_BYPOSITION) & (MF_GRAYED | MF_SEPARATOR)});
    }
    return entries;
}

// Gives back a loaded main frame, or null if loading failed, so callers assert on it before use.
// The frame must live on the heap because it deletes itself; callers end it with DestroyWindow,
// not delete.
CMDIFrameWnd* MakeMainFrame()
{
    auto* main = new CMDIFrameWnd; // deletes itself with its window
    if (!main->LoadFrame(0xE100, WS_OVERLAPPEDWINDOW))
        return nullptr;
    return main;
}

} // namespace system_menu_test

using namespace system_menu_test;

TEST(SystemMenu, TheStandardEntriesFollowTheWindowsStyle)
{
    struct Case {
        const char* what;
        DWORD style;
        std::vector<UINT> greyed;
    };
    // All three styles include a system menu, and the entries stay the same throughout; the style
    // only decides which are greyed. The pop-up has neither a sizing border nor the two boxes, so
    // it loses three commands but can still be moved and closed.
    const Case cases[] = {
        {"overlapped window", WS_OVERLAPPEDWINDOW, {}},
        {"pop-up window", WS_POPUPWINDOW | WS_CAPTION, {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}},
        {"no maximise box", WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX, {SC_MAXIMIZE}},
    };
    for (const Case& c : cases) {
        CWnd window;
        ASSERT_TRUE(window.CreateEx(0, AFX_WND_CLASS, c.what, c.style, 10, 10, 200, 100, nullptr, nullptr));
        CMenu* menu = window.GetSystemMenu(FALSE);
        ASSERT_NE(menu, nullptr) << c.what;
        std::vector<Entry> entries = Entries(*menu);
        const std::vector<std::pair<UINT, std::string>> expected = {
            {SC_RESTORE, "&Restore"},    {SC_MOVE, "&Move"},         {SC_SIZE, "&Size"},
            {SC_MINIMIZE, "Mi&nimize"},  {SC_MAXIMIZE, "Ma&ximize"}, {0, ""},
            {SC_CLOSE, "&Close\tAlt+F4"}};
        ASSERT_EQ(entries.size(), expected.size()) << c.what;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(entries[i].id, expected[i].first) << c.what << " " << i;
            EXPECT_EQ(entries[i].text, expected[i].second) << c.what << " " << i;
            // Checked in both directions: an entry missing from the case's list must not be greyed
            // either.
            bool greyed = std::find(c.greyed.begin(), c.greyed.end(), entries[i].id) != c.greyed.end();
            EXPECT_EQ((entries[i].state & MF_GRAYED) != 0, greyed) << c.what << " " << expected[i].second;
        }
        EXPECT_EQ(window.GetSystemMenu(FALSE), menu) << "the window keeps its copy";
        // The plain function and the class must hand out the same menu, so a change made through
        // one is seen through the other.
        EXPECT_EQ(::GetSystemMenu(window.m_hWnd, FALSE), menu->m_hMenu);
    }
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, AFX_WND_CLASS, "plain", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    EXPECT_EQ(plain.GetSystemMenu(FALSE), nullptr) << "no WS_SYSMENU, no system menu";
    EXPECT_EQ(::GetSystemMenu(nullptr, FALSE), nullptr);
}

TEST(SystemMenu, AnEntryTakenAwayTakesItsButtonUntilReverted)
{
    CWinApp app("system menu");
    CMDIFrameWnd* main = MakeMainFrame();
    ASSERT_NE(main, nullptr);
    app.m_pMainWnd = main;
    auto* child = new CNoMaximize; // deletes itself with its window
    ASSERT_TRUE(child->LoadFrame(0xE101, WS_CHILD | WS_OVERLAPPEDWINDOW, main));
    child->ShowWindow(SW_SHOW);
    // The title bar belongs to the Qt subwindow around the frame's widget, so the buttons are read
    // from the flags of the parent.
    auto* sub = qobject_cast<QMdiSubWindow*>(child->GetWidget()->parentWidget());
    ASSERT_NE(sub, nullptr);
    // Without CustomizeWindowHint Qt picks the buttons itself and the maximise flag need not be
    // set, so either state is accepted.
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowMaximizeButtonHint || !(sub->windowFlags() & Qt::CustomizeWindowHint))
        << "a window that never asked keeps Qt's buttons";

    CMenu* menu = child->GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    CString close;
    menu->GetMenuString(SC_CLOSE, close, MF_BYCOMMAND);
    EXPECT_STREQ(close.GetString(), "&Close\tCtrl+F4") << "a document window closes with Ctrl+F4";
    ASSERT_TRUE(menu->DeleteMenu(SC_MAXIMIZE, MF_BYCOMMAND));
    // Deleting the entry is enough to change the title bar; no redraw or other call comes between.
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(sub->isHidden()) << "changing the buttons leaves the window shown";
    // Greying takes the button away just as deleting does, but the entry remains, so enabling it
    // again brings the button back.
    menu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    menu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowCloseButtonHint);

    // The command itself reaches the frame, which drops it.
    child->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_FALSE(child->IsZoomed());

    // The revert answers null instead of a menu. The old pointer is not used after this; the menu
    // is asked for again below.
    EXPECT_EQ(child->GetSystemMenu(TRUE), nullptr);
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowMaximizeButtonHint || !(sub->windowFlags() & Qt::CustomizeWindowHint))
        << "the revert gives the buttons back";
    CMenu* fresh = child->GetSystemMenu(FALSE);
    ASSERT_NE(fresh, nullptr);
    // GetMenuState gives -1 for an entry that does not exist, so any other value shows that the
    // deleted command has returned.
    EXPECT_NE(fresh->GetMenuState(SC_MAXIMIZE, MF_BYCOMMAND), static_cast<UINT>(-1)) << "a fresh standard copy";
    // Stricter than the check after the revert: once the window has its own menu copy again, the
    // flag itself must be set.
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Not as the main window, whose end would post the thread's quit.
    app.m_pMainWnd = nullptr;
    main->DestroyWindow();
}

TEST(SystemMenu, TheDefaultProcedureCarriesOutSystemCommands)
{
    CWinApp app("system commands");
    CMDIFrameWnd* main = MakeMainFrame();
    ASSERT_NE(main, nullptr);
    app.m_pMainWnd = main;
    auto* child = new CNoMaximize;
    child->dropMaximize = false;
    ASSERT_TRUE(child->LoadFrame(0xE101, WS_CHILD | WS_OVERLAPPEDWINDOW, main));
    child->ShowWindow(SW_SHOW);
    // Kept because the child deletes itself when closed; afterwards only the handle may be tested,
    // not the pointer.
    HWND hwnd = child->m_hWnd;
    struct Step {
        UINT command;
        bool zoomed, iconic;
    };
    // Each step starts from the state the last one left, so restoring is tried from both the
    // maximised and the minimised window. The two states must also exclude each other: minimising
    // leaves the window not zoomed.
    for (const Step& step : {Step{SC_MAXIMIZE, true, false}, Step{SC_RESTORE, false, false},
                             Step{SC_MINIMIZE, false, true}, Step{SC_RESTORE, false, false}}) {
        child->SendMessage(WM_SYSCOMMAND, step.command, 0);
        EXPECT_EQ(child->IsZoomed() != 0, step.zoomed) << std::hex << step.command;
        EXPECT_EQ(child->IsIconic() != 0, step.iconic) << std::hex << step.command;
    }
    // The low four bits are the system's own and do not change the command.
    child->SendMessage(WM_SYSCOMMAND, SC_CLOSE | 0x2, 0);
    EXPECT_FALSE(::IsWindow(hwnd)) << "SC_CLOSE closes through WM_CLOSE";
    // Not as the main window, whose end would post the thread's quit.
    app.m_pMainWnd = nullptr;
    // The frame deletes itself here, so main must not be used after this call.
    main->DestroyWindow();
}
