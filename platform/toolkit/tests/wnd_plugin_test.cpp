// Window plug-ins: their message maps and pre-translation come before the
// window's own, in the order they were plugged in, and they leave the
// window when unplugged, deleted or when the window goes.
#include <toolkit/docking_frame.h>
#include <toolkit/wnd_plugin.h>

#include <mfc/app.h>
#include <mfc/frame.h>
#include <mfc/services.h>
#include <vogtesting/gui.h>

#include <QApplication>
#include <QWidget>
#include <QKeyEvent>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT WM_PROBE = WM_APP + 1; // both host and plug-ins handle it
constexpr UINT WM_HOST_ONLY = WM_APP + 2; // only the host does
constexpr UINT ID_PROBE_COMMAND = 32801;

std::vector<std::string> g_log;

class CHostFrame : public CFrameWnd {
public:
    LRESULT OnProbe(WPARAM, LPARAM)
    {
        g_log.push_back("host");
        return 42;
    }
    LRESULT OnHostOnly(WPARAM, LPARAM)
    {
        g_log.push_back("host only");
        return 43;
    }
    void OnProbeCommand() { g_log.push_back("host command"); }
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN)
            g_log.push_back("host pretranslate");
        return CFrameWnd::PreTranslateMessage(msg);
    }
    void OnKeyDown(UINT, UINT, UINT) { g_log.push_back("host key"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHostFrame, CFrameWnd)
ON_MESSAGE(WM_PROBE, OnProbe)
ON_MESSAGE(WM_HOST_ONLY, OnHostOnly)
ON_COMMAND(ID_PROBE_COMMAND, OnProbeCommand)
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class CProbePlugIn : public SECWndPlugIn {
public:
    explicit CProbePlugIn(std::string name) : m_name(std::move(name)) {}
    std::string m_name;
    BOOL m_exit = FALSE;
    BOOL m_takeKeys = FALSE;
    BOOL m_throw = FALSE;
    LRESULT OnProbe(WPARAM, LPARAM)
    {
        g_log.push_back(m_name);
        if (m_throw)
            throw std::runtime_error("probe");
        m_bExitMessage = m_exit;
        return 7;
    }
    void OnProbeCommand()
    {
        g_log.push_back(m_name + " command");
        m_bExitMessage = m_exit;
    }
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message != WM_KEYDOWN)
            return FALSE;
        g_log.push_back(m_name + " pretranslate");
        return m_takeKeys;
    }
    void OnHostDestroyed() override { g_log.push_back(m_name + " left"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbePlugIn, SECWndPlugIn)
ON_MESSAGE(WM_PROBE, OnProbe)
ON_COMMAND(ID_PROBE_COMMAND, OnProbeCommand)
END_MESSAGE_MAP()

struct WndPlugIn : testing::Test {
    CWinApp app{"PlugIns"};
    CScriptedServices script;
    std::unique_ptr<CScopedServices> scope;
    CHostFrame* frame = nullptr;

    void SetUp() override
    {
        g_log.clear();
        scope = std::make_unique<CScopedServices>(script);
        frame = new CHostFrame;
        ASSERT_TRUE(frame->Create(nullptr, "Host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
        app.m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        app.m_pMainWnd = nullptr;
        if (frame)
            frame->DestroyWindow();
        AfxPumpMessages();
        scope.reset();
    }
    // A key pressed at the frame's widget, through the window layer's input.
    void Key() const
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, "k");
        QApplication::sendEvent(frame->GetWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_K, Qt::NoModifier, "k");
        QApplication::sendEvent(frame->GetWidget(), &release);
    }
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(WndPlugIn, TheWindowsMessagesReachThePlugInsFirst)
{
    struct Case {
        const char* what;
        UINT message;
        BOOL newerExits;
        BOOL olderExits;
        LRESULT result;
        Log log;
    };
    // The newer plug-in sees a message first.
    const Case cases[] = {
        {"both pass on", WM_PROBE, FALSE, FALSE, 42, {"newer", "older", "host"}},
        {"the older keeps it", WM_PROBE, FALSE, TRUE, 7, {"newer", "older"}},
        {"the newer keeps it", WM_PROBE, TRUE, FALSE, 7, {"newer"}},
        {"no plug-in handles it", WM_HOST_ONLY, TRUE, TRUE, 43, {"host only"}},
    };
    CProbePlugIn older("older");
    CProbePlugIn newer("newer");
    ASSERT_TRUE(older.PlugInTo(frame));
    ASSERT_TRUE(newer.PlugInTo(frame));
    EXPECT_EQ(older.GetPlugInWnd(), frame);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_log.clear();
        newer.m_exit = c.newerExits;
        older.m_exit = c.olderExits;
        EXPECT_EQ(frame->SendMessage(c.message, 0, 0), c.result);
        EXPECT_EQ(g_log, c.log);
    }
    // A menu command goes the same way, and a plug-in that keeps it keeps it
    // from the frame's command routing too.
    for (BOOL exits : {FALSE, TRUE}) {
        g_log.clear();
        newer.m_exit = FALSE;
        older.m_exit = exits;
        frame->SendMessage(WM_COMMAND, ID_PROBE_COMMAND, 0);
        const Log expected =
            exits ? Log{"newer command", "older command"} : Log{"newer command", "older command", "host command"};
        EXPECT_EQ(g_log, expected);
    }
    // One window at a time.
    CHostFrame* other = new CHostFrame;
    ASSERT_TRUE(other->Create(nullptr, "Other", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
    EXPECT_FALSE(older.PlugInTo(other));
    EXPECT_EQ(older.GetPlugInWnd(), frame);
    other->DestroyWindow();
}

namespace {

class CPlugInFrame : public SECFrameWnd {
public:
    void OnProbeCommand() { g_log.push_back("frame command"); }
    void OnUpdateProbe(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPlugInFrame, SECFrameWnd)
ON_COMMAND(ID_PROBE_COMMAND, OnProbeCommand)
ON_UPDATE_COMMAND_UI(ID_PROBE_COMMAND, OnUpdateProbe)
END_MESSAGE_MAP()

// A plug-in that governs whether the probe command may run.
class CGatePlugIn : public SECWndPlugIn {
public:
    BOOL m_open = TRUE;
    void OnUpdateProbe(CCmdUI* cmdUI) { cmdUI->Enable(m_open); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CGatePlugIn, SECWndPlugIn)
ON_UPDATE_COMMAND_UI(ID_PROBE_COMMAND, OnUpdateProbe)
END_MESSAGE_MAP()

} // namespace

TEST_F(WndPlugIn, AToolkitFramesCommandStatesAskItsPlugInsFirst)
{
    auto* host = new CPlugInFrame;
    ASSERT_TRUE(host->Create(nullptr, "Toolkit", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    CGatePlugIn gate;
    ASSERT_TRUE(gate.PlugInTo(host));
    for (BOOL open : {TRUE, FALSE}) {
        SCOPED_TRACE(open);
        gate.m_open = open;
        CTestCmdUI state;
        state.m_nID = ID_PROBE_COMMAND;
        EXPECT_TRUE(host->OnCmdMsg(ID_PROBE_COMMAND, CN_UPDATE_COMMAND_UI, &state, nullptr));
        EXPECT_EQ(state.m_bEnabled, open);
        // A menu command of a disabled item does not run.
        g_log.clear();
        host->SendMessage(WM_COMMAND, ID_PROBE_COMMAND, 0);
        EXPECT_EQ(g_log, open ? Log{"frame command"} : Log());
    }
    host->DestroyWindow();
    EXPECT_FALSE(gate.IsPluggedIn());
}

TEST_F(WndPlugIn, PreTranslationComesBeforeTheWindowsOwn)
{
    CProbePlugIn plugIn("plug-in");
    ASSERT_TRUE(plugIn.PlugInTo(frame));
    Key();
    EXPECT_EQ(g_log, (Log{"plug-in pretranslate", "host pretranslate", "host key"}));
    // A plug-in that takes a key takes it from the window altogether.
    g_log.clear();
    plugIn.m_takeKeys = TRUE;
    Key();
    EXPECT_EQ(g_log, Log{"plug-in pretranslate"});
}

TEST_F(WndPlugIn, APlugInLeavesTheWindowUnpluggedDeletedOrWithTheWindow)
{
    auto plugIn = std::make_unique<CProbePlugIn>("plug-in");
    CProbePlugIn other("other");
    ASSERT_TRUE(plugIn->PlugInTo(frame));
    ASSERT_TRUE(other.PlugInTo(frame));
    other.UnPlug();
    EXPECT_FALSE(other.IsPluggedIn());
    frame->SendMessage(WM_PROBE, 0, 0);
    EXPECT_EQ(g_log, (Log{"plug-in", "host"}));
    // Deleted, it is gone from the window, which keeps working.
    plugIn.reset();
    g_log.clear();
    Key();
    EXPECT_EQ(frame->SendMessage(WM_PROBE, 0, 0), 42);
    EXPECT_EQ(g_log, (Log{"host pretranslate", "host key", "host"}));
    // A handler that throws is passed over and the window still gets the
    // message.
    ASSERT_TRUE(other.PlugInTo(frame));
    other.m_throw = TRUE;
    g_log.clear();
    EXPECT_EQ(frame->SendMessage(WM_PROBE, 0, 0), 42);
    EXPECT_EQ(g_log, (Log{"other", "host"}));
    // The window goes: the plug-in is told and is in no window any more;
    // nor do no windows or dead ones take one.
    g_log.clear();
    frame->DestroyWindow();
    frame = nullptr;
    EXPECT_EQ(g_log, Log{"other left"});
    EXPECT_FALSE(other.IsPluggedIn());
    EXPECT_FALSE(other.PlugInTo(nullptr));
    CWnd unmade;
    EXPECT_FALSE(other.PlugInTo(&unmade));
}
