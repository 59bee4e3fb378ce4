// The main frame under the offscreen platform, as a program derives its
// own: its creation, the docked windows and their toggles, the status bar
// with its clock, the workspace buttons' tips and the modal state.
#include "mxe_fixture.h"

#include <mxe/workspace.h>

#include <mfc/tooltips.h>
#include <toolkit/ptn_strategy.h>
#include <utilities/localeformats.h>
#include <win32/codepage.h>
#include <win32/locale.h>
#include <win32/registry.h>
#include <win32/time.h>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <string>
#include <vector>

namespace mxe::test {
namespace {

// A program's main frame: it writes down the framework's calls of its
// operations and what stood at each, and may refuse its docked windows.
class CProgramFrame : public CMXEMainFrame {
public:
    // Each override adds its entry before it calls the base class, so the order here is the order
    // in which the steps were entered, and the suffixes tell what existed at that moment.
    std::vector<std::string> calls;
    bool refuseDockedWindows = false;

    // The menu suffix is left out of the expected entry on purpose: the images exist at this step,
    // while menu 129 is not yet in the table.
    void AddToolbars() override
    {
        calls.push_back(std::string("AddToolbars") + (m_pBmpMgr ? " with images" : "") +
                        (m_menuTable.Find(IDR_MXE_LOGGED_IN) ? " with menus" : ""));
        CMXEMainFrame::AddToolbars();
    }
    void AddMenus() override
    {
        // Passing FALSE to FindMenuMap asks for a bit without assigning one, so the check cannot
        // itself create what it looks for. Menus 128 and 129 must already hold the first two bits,
        // 1 and 2.
        const bool tables = m_menuTable.Find(IDR_MXE_LOGGED_OUT) && m_menuTable.Find(IDR_MXE_LOGGED_IN) &&
            FindMenuMap(IDR_MXE_LOGGED_OUT, FALSE) == 1 && FindMenuMap(IDR_MXE_LOGGED_IN, FALSE) == 2;
        calls.push_back(std::string("AddMenus") + (tables ? " with 128 and 129" : ""));
        CMXEMainFrame::AddMenus();
    }
    BOOL OnCreateDockedWindows() override
    {
        calls.push_back(std::string("OnCreateDockedWindows") +
                        (m_wndStatusBar.GetSafeHwnd() ? " with status bar" : "") +
                        (m_pWorkspaceMgr ? " with workspaces" : ""));
        // Returning before the base call means that none of the base class's own work for the
        // docked windows is done.
        if (refuseDockedWindows)
            return FALSE;
        return CMXEMainFrame::OnCreateDockedWindows();
    }
    void AddOutputPages(SECTabWnd& tabs) override
    {
        calls.push_back("AddOutputPages");
        CMXEMainFrame::AddOutputPages(tabs);
    }
};

class MainFrame : public StartedApp {
protected:
    void SetUp() override
    {
        // The call goes straight to MxeFixture and passes over StartedApp, because the factory
        // below has to be in place before the application makes its frame.
        MxeFixture::SetUp();
        app_->newFrame = [this] {
            auto* frame = new CProgramFrame;
            // The flag is copied when the frame is made, not when the factory is set, so it has to
            // be settled before start-up.
            frame->refuseDockedWindows = refuseDockedWindows_;
            return frame;
        };
        // A fixture that clears startNow_ leaves the start to its test. When the assertion fails
        // here, googletest skips the test body, so no test runs without its frame.
        if (startNow_) {
            ASSERT_TRUE(StartLoggedOut());
        }
    }

    // Needs a successful start: the cast result is dereferenced at once, so there must be a main
    // frame and it must be the factory's.
    CProgramFrame& Frame() const { return *dynamic_cast<CProgramFrame*>(GetMainFrame()); }

    // Panes are read by position, so the command id is first turned into the pane's index.
    CString PaneText(UINT id) const
    {
        SECCustomStatusBar* bar = Frame().GetStatusBar();
        return bar->GetPaneText(bar->CommandToIndex(id));
    }
    int PaneWidth(UINT id) const
    {
        SECCustomStatusBar* bar = Frame().GetStatusBar();
        UINT paneId = 0, style = 0;
        int width = 0;
        // The call fills in the pane's id and style as well; only the width is of use here.
        bar->GetPaneInfo(bar->CommandToIndex(id), paneId, style, width);
        return width;
    }

    bool refuseDockedWindows_ = false;
    bool startNow_ = true;
};

class RefusingFrame : public MainFrame {
protected:
    RefusingFrame()
    {
        // Set in the constructor because googletest builds the fixture before it calls SetUp,
        // which reads both flags.
        refuseDockedWindows_ = true;
        startNow_ = false;
    }
};

TEST_F(MainFrame, CreationRunsItsStepsInOrderAndDocksNavigateLeftAndOutputBelow)
{
    CProgramFrame& frame = Frame();
    // The suffixes that are missing count as much as those present: no menus at AddToolbars, and
    // no workspace manager at OnCreateDockedWindows, although there is one once creation is over.
    EXPECT_EQ(frame.calls,
              (std::vector<std::string>{"AddToolbars with images", "AddMenus with 128 and 129",
                                        "OnCreateDockedWindows with status bar", "AddOutputPages"}));
    // The grid library's menus are in the table but stay the library's.
    ASSERT_EQ(frame.m_attachedMenus.GetSize(), 2);
    EXPECT_EQ(frame.m_attachedMenus[0], ID_MENU_GRID);
    EXPECT_EQ(frame.m_attachedMenus[1], ID_MENU_COLUMN);
    // The framework's eight buttons and the terminator.
    ASSERT_EQ(frame.m_menuButtonMap.size(), 9u);
    // An entry without a button class marks the end of the map.
    EXPECT_EQ(frame.m_menuButtonMap.back().m_pBtnClass, nullptr);
    EXPECT_NE(frame.m_pWorkspaceMgr, nullptr);
    // Before log-in the bar shows File and Help of menu 128 and View.
    SECMenuBar* menuBar = frame.GetMenuBar();
    ASSERT_NE(menuBar, nullptr);
    EXPECT_EQ(frame.GetCurrentMenuId(), IDR_MXE_LOGGED_OUT);
    // The bar also holds buttons that the current menu hides, so only the visible ones are
    // collected.
    std::vector<std::string> buttons;
    for (int i = 0; i < menuBar->GetButtonCount(); ++i)
        if (menuBar->IsButtonVisible(i))
            buttons.emplace_back(menuBar->GetButton(i)->m_strTitle.GetString());
    EXPECT_EQ(buttons, (std::vector<std::string>{"&File", "&View", "&Help"}));

    struct Bar {
        CControlBar* bar;
        const char* title;
        DWORD side;
    };
    const Bar bars[] = {{&frame.m_wndNavigate, "Navigate", CBRS_ALIGN_LEFT},
                        {&frame.m_wndOutput, "Output", CBRS_ALIGN_BOTTOM}};
    std::vector<int> ids;
    for (const Bar& b : bars) {
        SCOPED_TRACE(b.title);
        ASSERT_NE(b.bar->GetSafeHwnd(), nullptr);
        CString title;
        b.bar->GetWindowText(title);
        EXPECT_STREQ(title, b.title);
        EXPECT_EQ(b.bar->GetBarStyle() & CBRS_ALIGN_ANY, b.side);
        EXPECT_TRUE(b.bar->IsWindowVisible());
        ids.push_back(b.bar->GetDlgCtrlID());
    }
    EXPECT_GE(ids[0], 100);
    // The exact ids are left open; it matters only that they start at 100 or above and that
    // Output's is higher than Navigate's.
    EXPECT_GT(ids[1], ids[0]);

    SECTabWnd& tabs = frame.m_wndOutput.GetTabWnd();
    ASSERT_EQ(tabs.GetTabCount(), 1);
    EXPECT_STREQ(tabs.GetTabLabel(0), "Results");
    EXPECT_EQ(tabs.GetActiveWnd(), &frame.m_wndResults);
    EXPECT_EQ(frame.m_wndResults.GetDlgCtrlID(), static_cast<int>(IDC_RESULTS_PAGE));
    EXPECT_EQ(frame.m_wndNavigate.GetListCount(), 0);

    // The seven panes, in order.
    SECCustomStatusBar* bar = frame.GetStatusBar();
    ASSERT_EQ(bar->GetCount(), 7);
    const UINT panes[] = {ID_SEPARATOR,     ID_INDICATOR_SESSION, ID_INDICATOR_USER, ID_INDICATOR_CAPS,
                          ID_INDICATOR_NUM, ID_INDICATOR_OVR,     ID_INDICATOR_CLOCK};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(bar->GetItemID(i), panes[i]) << i;
    EXPECT_EQ(bar->GetDlgCtrlID(), static_cast<int>(AFX_IDW_STATUS_BAR));
}

TEST_F(MainFrame, TheMenuTablesLoadAttachAndNumberTheirMenus)
{
    CProgramFrame& frame = Frame();
    // The first argument is the number of ids that follow, so 0 is a valid call with nothing to
    // load.
    EXPECT_TRUE(frame.LoadAdditionalMenus(0));
    EXPECT_TRUE(frame.LoadAdditionalMenus(1, IDR_MXE_LOGGED_IN));
    // A menu that cannot be loaded ends the call before the ids after it.
    EXPECT_FALSE(frame.LoadAdditionalMenus(2, 4242u, IDR_MXE_TABLE));
    EXPECT_EQ(frame.m_menuTable.Find(IDR_MXE_TABLE), frame.m_menuTable.Find(IDR_MXE_LOGGED_IN));

    CMenu own;
    ASSERT_TRUE(own.CreatePopupMenu());
    // An id that is already in the table is refused, while a new one is accepted. The size of 3
    // below is the two menus from creation plus this one, so the refused call left no trace.
    EXPECT_FALSE(frame.AttachAdditionalMenu(ID_MENU_GRID, own.GetSafeHmenu()));
    EXPECT_TRUE(frame.AttachAdditionalMenu(4243, own.GetSafeHmenu()));
    EXPECT_EQ(frame.m_attachedMenus.GetSize(), 3);

    // 128, 129 and the program's template's 130 have their bits.
    EXPECT_EQ(frame.FindMenuMap(999, FALSE), 0xFFFFFFFFu);
    EXPECT_EQ(frame.m_menuMap.size(), 3u);
    // TRUE gives an unknown id the next free bit: 1, 2 and 4 are taken by three menus, so 999 gets
    // 1 << 3 = 8, and a later query finds it.
    EXPECT_EQ(frame.FindMenuMap(999, TRUE), 8u);
    EXPECT_EQ(frame.FindMenuMap(999, FALSE), 8u);

    struct Case {
        BOOL first, others;
        UINT also;
        SECMenuBits bits;
    };
    // The zero has the type SECMenuBits so that the complement sets every bit of that type and not
    // just those of an int.
    const SECMenuBits all = ~SECMenuBits{0};
    // The bits are built from the two flags and the extra menu. The first menu alone gives 1, the
    // others alone give everything but 1, and both together give all bits. With neither flag, 998
    // is new to the map and takes the bit after 999's 8, which is 16. This depends on 999 having
    // been added above.
    const Case cases[] = {
        {TRUE, FALSE, 0, 1}, {FALSE, TRUE, 0, all & ~SECMenuBits{1}}, {TRUE, TRUE, 0, all}, {FALSE, FALSE, 998, 16}};
    // Taken once before the loop, since every AddMenu lengthens the map. A button's id is
    // 0x80000001 plus its index in the map: with 9 entries before, the first one added gets
    // 0x8000000A.
    const size_t before = frame.m_menuButtonMap.size();
    for (size_t i = 0; i < std::size(cases); ++i) {
        CMenuButtonMapEntry entry(IDR_MXE_LOGGED_IN, 2);
        frame.AddMenu(entry, cases[i].first, cases[i].others, cases[i].also);
        const CMenuButtonMapEntry& added = frame.m_menuButtonMap.back();
        EXPECT_EQ(added.m_nID, 0x80000001u + before + i);
        EXPECT_EQ(frame.m_menuBarButtons[frame.m_menuBarButtons.GetSize() - 1], added.m_nID);
        EXPECT_EQ(added.m_menuBits, cases[i].bits) << i;
        EXPECT_EQ(added.m_pBtnClass, RUNTIME_CLASS(SECTBMenuBtn));
    }
    // A title comes from the menu's item; one of a menu that cannot be
    // loaded stays as it was.
    CMenuButtonMapEntry view(IDR_MXE_LOGGED_IN, 2), missing(4242, 0);
    view.GenerateTitle();
    missing.GenerateTitle();
    ASSERT_NE(view.Title(), nullptr);
    EXPECT_STREQ(view.Title(), "&View");
    EXPECT_EQ(missing.Title(), nullptr);
    CMenuButtonMapEntry copy = view;
    EXPECT_STREQ(copy.Title(), "&View");
    // The copy keeps its title in a buffer of its own, so neither entry relies on the other's
    // string.
    EXPECT_NE(copy.m_lpszTitle, view.m_lpszTitle);
}

TEST_F(RefusingFrame, AFrameWhoseDockedWindowsFailIsNotCreatedAndStartUpEnds)
{
    // The FALSE from OnCreateDockedWindows fails the frame's creation, and that in turn fails
    // Start. Frame() must not be used here, as there is no main window.
    EXPECT_FALSE(Start());
    EXPECT_EQ(app_->m_pMainWnd, nullptr);
}

TEST_F(MainFrame, TheClockIsEmptyWhileTheHostTimeIsUnknownAndShowsItWithinATick)
{
    // Static, so that the lambda can return it without a capture. With the local time standing
    // still, the host time worked out from it stands still too.
    static const COleDateTime local(2026, 12, 17, 9, 30, 0);
    CTDateTime::SetLocalClock([] { return local; });
    win32::TestTickClock ticks(0xFFFFF000ull);
    CString shown;
    CString filled = "busy";
    // The pane is given a text first; otherwise finding it empty later would not show that the
    // tick cleared it.
    Frame().FormatStatusBar(ID_INDICATOR_CLOCK, filled);

    COleDateTime unknown;
    unknown.SetStatus(COleDateTime::invalid);
    CTDateTime::SetSystemCurrentTime(unknown);
    ticks.Advance(1000);
    EXPECT_TRUE(PumpUntil([&] { return PaneText(ID_INDICATOR_CLOCK).IsEmpty(); }));

    // The host runs 3 h 4 min 9 s ahead of the local clock.
    const CTDateTime host(2026, 12, 17, 12, 34, 9);
    CTDateTime::SetSystemCurrentTime(host);
    SYSTEMTIME st{};
    host.GetAsSystemTime(st);
    char expected[50] = {};
    // A failure returns 0 and would leave the expected text empty, which the pane already is, so
    // the wait below would succeed without any time being shown.
    ASSERT_GT(GetTimeFormat(LOCALE_USER_DEFAULT, 0, &st, GetTimeFormatString(), expected, sizeof expected), 0);
    ticks.Advance(1000);
    EXPECT_TRUE(PumpUntil([&] { return PaneText(ID_INDICATOR_CLOCK) == expected; }))
        << PaneText(ID_INDICATOR_CLOCK).GetString();
    EXPECT_EQ(PaneWidth(ID_INDICATOR_CLOCK), Frame().GetStatusBar()->MeasureText(expected));

    // A change of the regional settings reaches the clock at its next tick.
    HKEY international = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Control Panel\\International", &international), ERROR_SUCCESS);
    const char format[] = "HH'h'mm";
    // The size includes the terminating null, which a REG_SZ value is to be stored with.
    RegSetValueEx(international, "sTimeFormat", 0, REG_SZ, reinterpret_cast<const BYTE*>(format), sizeof format);
    RegCloseKey(international);
    // Sent and not posted, so the new format can be checked on the very next line. The pane itself
    // waits for the tick: 12:34:09 under HH'h'mm reads 12h34.
    Frame().SendMessage(WM_SETTINGCHANGE, 0, 0);
    EXPECT_STREQ(GetTimeFormatString(), format);
    ticks.Advance(1000);
    EXPECT_TRUE(PumpUntil([&] { return PaneText(ID_INDICATOR_CLOCK) == "12h34"; }))
        << PaneText(ID_INDICATOR_CLOCK).GetString();

    // The clock settings are static and outlast the test. The local clock is put back first, so
    // that the host time set next is not paired with the fixed time of this test.
    CTDateTime::SetLocalClock(nullptr);
    CTDateTime::SetSystemCurrentTime(COleDateTime::GetCurrentTime());
}

TEST_F(MainFrame, APaneTakesTheWidthOfItsTextAndOverwriteStaysBlank)
{
    // From long to short to empty, so the pane has to shrink as well as grow.
    for (const char* text : {"Session of the long afternoon", "S", ""}) {
        CString value = text;
        Frame().FormatStatusBar(ID_INDICATOR_SESSION, value);
        EXPECT_STREQ(PaneText(ID_INDICATOR_SESSION), text);
        EXPECT_EQ(PaneWidth(ID_INDICATOR_SESSION), Frame().GetStatusBar()->MeasureText(text)) << text;
    }
    CTestCmdUI probe;
    probe.m_nID = ID_INDICATOR_OVR;
    // TRUE means that the frame has an update handler for the indicator; the handler then leaves
    // it disabled.
    ASSERT_TRUE(Frame().OnCmdMsg(ID_INDICATOR_OVR, CN_UPDATE_COMMAND_UI, &probe, nullptr));
    EXPECT_FALSE(probe.m_bEnabled);
}

// A tip asked of the frame in either form, by id or by the tool's window.
std::string AskTip(CMXEMainFrame& frame, UINT id, bool wide, HWND tool = nullptr)
{
    // Starts at a value other than the expected 0, so the checks below show that the handler wrote
    // it.
    LRESULT result = -1;
    if (wide) {
        TOOLTIPTEXTW text{};
        // One field carries either the command id or the tool's window handle, and TTF_IDISHWND in
        // uFlags tells the handler which of them it is.
        text.hdr = NMHDR{nullptr, tool ? reinterpret_cast<UINT_PTR>(tool) : id, TTN_NEEDTEXTW};
        text.uFlags = tool ? TTF_IDISHWND : 0;
        EXPECT_TRUE(frame.OnToolTipText(0, &text.hdr, &result));
        EXPECT_EQ(result, 0);
        // Converted to the narrow form so that one expected text serves both kinds of request.
        return win32::WideToMultiByte(text.szText);
    }
    TOOLTIPTEXTA text{};
    text.hdr = NMHDR{nullptr, tool ? reinterpret_cast<UINT_PTR>(tool) : id, TTN_NEEDTEXTA};
    text.uFlags = tool ? TTF_IDISHWND : 0;
    EXPECT_TRUE(frame.OnToolTipText(0, &text.hdr, &result));
    EXPECT_EQ(result, 0);
    return text.szText;
}

TEST_F(MainFrame, WorkspaceButtonsTipTheirWorkspacesInBothFormsCutToTheField)
{
    // Favourite slots 0 and 2 hold workspaces, slot 2's name longer than a tip.
    const std::string longName(100, 'w');
    SECPersistentTreeNode favorites("Favorite Workspaces");
    // The number in the key is the slot, counted from ID_WORKSPACE_FAVORITE_FIRST. Slots without a
    // key answer "(none)".
    favorites.SetStringValue("Workspace_0", "Morning");
    favorites.SetStringValue("Workspace_2", longName.c_str());
    SECPTNStrategyRegistry registry(app_->GetUserRegKey(), HKEY_CURRENT_USER);
    ASSERT_TRUE(favorites.Save(registry));

    CButton button;
    // The control id is that of the empty slot 4, so a request by window handle must give the same
    // tip as a request by that id.
    ASSERT_TRUE(button.Create("", WS_CHILD, CRect(0, 0, 10, 10), &Frame(), ID_WORKSPACE_FAVORITE_FIRST + 4));
    struct Case {
        UINT id;
        std::string tip;
    };
    // The tip field has room for 80 characters including the terminating null, so the name of 100
    // is cut to 79.
    const Case cases[] = {
        {ID_WORKSPACE_OPEN_BUTTON, "Open Workspace"},
        {ID_WORKSPACE_SAVE_BUTTON, "Save Workspace"},
        {ID_WORKSPACE_CLOSE_BUTTON, "Close Workspace"},
        {ID_WORKSPACE_FAVORITE_FIRST, "Morning"},
        {ID_WORKSPACE_FAVORITE_FIRST + 2, longName.substr(0, 79)},
        {ID_WORKSPACE_FAVORITE_FIRST + 4, "(none)"},
        {ID_WORKSPACE_FAVORITE_LAST, "(none)"},
        {ID_VIEW_OUTPUT, "Output"},
    };
    for (const Case& c : cases)
        for (bool wide : {false, true}) {
            SCOPED_TRACE(std::to_string(c.id) + (wide ? " wide" : " narrow"));
            EXPECT_EQ(AskTip(Frame(), c.id, wide), c.tip);
        }
    // The tool named by its window takes the window's control id.
    EXPECT_EQ(AskTip(Frame(), 0, false, button.GetSafeHwnd()), "(none)");
    EXPECT_EQ(AskTip(Frame(), 0, true, button.GetSafeHwnd()), "(none)");
}

TEST_F(MainFrame, TheDockedWindowsToggleHiddenThenShownWithTheFocus)
{
    struct Case {
        UINT command;
        CControlBar* bar;
    };
    const Case cases[] = {{ID_VIEW_OUTPUT, &Frame().m_wndOutput}, {ID_VIEW_NAVIGATE, &Frame().m_wndNavigate}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Asks for the check mark through the frame's update handler. The answer stays -1 when
        // nothing sets a check, which keeps an unhandled command apart from an unchecked one.
        auto checked = [&] {
            int check = -1;
            struct Recorder : CTestCmdUI {
                // A local struct cannot use the lambda's variables, so it reaches the result
                // through a pointer.
                int* check;
                void SetCheck(int state) override { *check = state; }
            } recorder;
            recorder.check = &check;
            recorder.m_nID = c.command;
            Frame().OnCmdMsg(c.command, CN_UPDATE_COMMAND_UI, &recorder, nullptr);
            return check;
        };
        EXPECT_EQ(checked(), 1);
        Command(c.command);
        EXPECT_FALSE(c.bar->IsWindowVisible());
        EXPECT_EQ(checked(), 0);
        Command(c.command);
        EXPECT_TRUE(c.bar->IsWindowVisible());
        EXPECT_EQ(checked(), 1);
        // The focus may land on the bar or on a window inside it, and either will do. It is waited
        // for because it can arrive after the command returns.
        EXPECT_TRUE(PumpUntil([&] {
            CWnd* focus = CWnd::GetFocus();
            return focus && (focus == c.bar || c.bar->IsChild(focus));
        }));
    }
}

TEST_F(MainFrame, AResultGoesToTheResultsPageAndTheMessagePaneAndLeavesTheFocusWhereItWas)
{
    CMXEMainFrame& frame = Frame();
    CHistoryEdit& results = frame.m_wndResults;
    // With the line ends the first three lines take 12 + 13 + 12 = 37 of the 40. "fourth" needs 8
    // and would make 45, so the top line goes and 33 remain. The last line needs 36, more than is
    // free even after two more lines have gone, so all three go.
    results.LimitText(40);
    // The focus is placed outside the Output bar first, so that a result taking it would be
    // noticed.
    frame.m_wndNavigate.SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return CWnd::GetFocus() == &frame.m_wndNavigate; }));
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // Each line takes its text and "\r\n"; a full page drops whole lines
    // from the top, at least as much as the new line needs.
    const Case cases[] = {
        {"first line", {"first line"}},
        {"second line", {"first line", "second line"}},
        {"third line", {"first line", "second line", "third line"}},
        {"fourth", {"second line", "third line", "fourth"}},
        {"a line of thirty-five characters..", {"a line of thirty-five characters.."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        frame.AddResultsString(c.text);
        EXPECT_EQ(ResultLines(), c.lines);
        EXPECT_STREQ(frame.GetStatusBar()->GetPaneText(0), c.text);
        EXPECT_EQ(frame.m_wndOutput.GetActiveTab(), &results);
        EXPECT_EQ(CWnd::GetFocus(), &frame.m_wndNavigate);
        int start = -1, end = -1;
        results.GetSel(start, end);
        // The selection starts at the end of the text, so the caret is behind the newest line.
        EXPECT_EQ(start, results.GetWindowTextLength());
    }
    // On a page longer than its window the newest line stays in view.
    results.LimitText(0);
    // The limit of 0 set above lifts the cap of 40 characters, so the page can outgrow its window.
    for (int i = 0; i < 60; ++i)
        frame.AddResultsString(("line " + std::to_string(i)).c_str());
    auto* edit = qobject_cast<QPlainTextEdit*>(results.GetWidget());
    ASSERT_NE(edit, nullptr);
    // Without a pass of the loop, which would run the log-in start-up
    // posted and so empty the page.
    EXPECT_GT(edit->verticalScrollBar()->value(), 0);
    // The caret sits at the newest line, so its rectangle inside the viewport shows that the line
    // is in view.
    EXPECT_TRUE(edit->viewport()->rect().contains(edit->cursorRect()));
}

TEST_F(MainFrame, TheModalStateEndsAnyCaptureAndDisablesTheFrame)
{
    // The capture is held by a child of the frame, so the modal state has to end it wherever in
    // the frame it lies.
    Frame().m_wndResults.SetCapture();
    ASSERT_EQ(CWnd::GetCapture(), &Frame().m_wndResults);
    Frame().BeginModalState();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_TRUE(Frame().InModalState());
    Frame().EndModalState();
    EXPECT_FALSE(Frame().InModalState());
}

TEST_F(MainFrame, HelpCommandsOpenTheHelpFileAtTheFramesHelp)
{
    CString file("/opt/vog/help/mxe.hlp");
    app_->SetHelpFile(file);
    struct Case {
        UINT command;
        const char* opened;
    };
    // The .hlp name is opened as .html. ID_HELP and ID_CONTEXT_HELP add the frame's help context
    // as a fragment: 131200 is 0x20000, MFC's base for resource ids, plus 128. The other two
    // commands open the file at its start.
    const Case cases[] = {{ID_HELP_FINDER, "/opt/vog/help/mxe.html"},
                          {ID_HELP, "/opt/vog/help/mxe.html#131200"},
                          {ID_CONTEXT_HELP, "/opt/vog/help/mxe.html#131200"},
                          {ID_DEFAULT_HELP, "/opt/vog/help/mxe.html"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const size_t before = prompts_->Calls().size();
        Command(c.command);
        // The record may already hold earlier calls, so it must have grown before its last entry
        // can be taken for this command's.
        ASSERT_GT(prompts_->Calls().size(), before);
        EXPECT_EQ(prompts_->Calls().back().kind, "ShellExecute");
        EXPECT_STREQ(prompts_->Calls().back().text, c.opened);
    }
}

} // namespace
} // namespace mxe::test
