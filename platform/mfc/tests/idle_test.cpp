// The idle pass updates the user interface of frames, control bars and
// views only, however many other windows are open.
#include <functional>
#include <gtest/gtest.h>
#include <mfc/app.h>
#include <mfc/doc.h>
#include <mfc/frame.h>
#include <mfc/wnd.h>
#include <vector>
#include <vogtesting/gui.h>

using namespace std::chrono_literals;

namespace idle_test {

int g_viewUpdates = 0;
int g_plainUpdates = 0;

class CCountingView : public CView {
public:
    LRESULT OnIdleUpdate(WPARAM, LPARAM)
    {
        ++g_viewUpdates;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCountingView, CView)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

class CPlain : public CWnd {
public:
    LRESULT OnIdleUpdate(WPARAM, LPARAM)
    {
        ++g_plainUpdates;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPlain, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

} // namespace idle_test

using namespace idle_test;

TEST(Idle, ThePassUpdatesFramesBarsAndViewsOnly)
{
    CWinApp theApp("idle");
    CWinApp* app = &theApp;
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AFX_WND_CLASS, "idle", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr));
    CPlain plain;
    ASSERT_TRUE(plain.CreateEx(0, AFX_WND_CLASS, nullptr, WS_CHILD, 0, 0, 10, 10, main, nullptr));
    auto* view = new CCountingView; // a view deletes itself with its window
    ASSERT_TRUE(view->CreateEx(0, AFX_WND_CLASS, nullptr, WS_CHILD, 0, 0, 10, 10, plain, nullptr));
    auto* outside = new CCountingView;
    ASSERT_TRUE(outside->CreateEx(0, AFX_WND_CLASS, nullptr, WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
    app->m_pMainWnd = &main;
    g_viewUpdates = g_plainUpdates = 0;
    app->OnIdle(0);
    app->m_pMainWnd = nullptr;
    EXPECT_EQ(g_viewUpdates, 1) << "the view inside the main window, not the one outside it";
    EXPECT_EQ(g_plainUpdates, 0);
    outside->DestroyWindow();
}

namespace idle_test {

struct CCountingApp : CWinApp {
    CCountingApp() : CWinApp("idle") {}
    int passes = 0;
    BOOL OnIdle(LONG count) override
    {
        if (count == 0)
            ++passes;
        return CWinApp::OnIdle(count);
    }
};

} // namespace idle_test

TEST(Idle, PassesGoOnAfterTheMainWindowIsDestroyed)
{
    CCountingApp app;
    auto* frame = new CFrameWnd; // deletes itself with its window
    ASSERT_TRUE(frame->CreateEx(0, AFX_FRAME_CLASS, "main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
    app.m_pMainWnd = frame;
    frame->DestroyWindow();
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    // No loop runs to be ended by the quit that posted: the thread goes on.
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return app.passes > 0; }, 2s));
    CWnd later;
    ASSERT_TRUE(later.CreateEx(0, AFX_WND_CLASS, "later", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
    int before = app.passes;
    later.PostMessage(WM_NULL);
    EXPECT_TRUE(vogtesting::gui::ProcessUntil([&] { return app.passes > before; }, 2s))
        << "work after the quit is followed by an idle pass";
}

TEST(Idle, MakingAndShowingWindowsAskForAPass)
{
    CCountingApp app;
    // The thread's pump may have run before, and be idle with nothing to do.
    AfxInstallMessagePump();
    struct Step {
        const char* what;
        std::function<void(CWnd&)> act;
    };
    CWnd window;
    const Step steps[] = {
        {"made",
         [](CWnd& w) {
             ASSERT_TRUE(w.CreateEx(0, AFX_WND_CLASS, "w", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
         }},
        {"shown", [](CWnd& w) { w.ShowWindow(SW_SHOW); }},
        {"hidden", [](CWnd& w) { w.ShowWindow(SW_HIDE); }},
    };
    for (const Step& step : steps) {
        // Let whatever the last step stirred up settle first.
        vogtesting::gui::ProcessUntil([] { return false; }, 250ms);
        int before = app.passes;
        step.act(window);
        EXPECT_TRUE(vogtesting::gui::ProcessUntil([&] { return app.passes > before; }, 2s)) << step.what;
    }
}
