// The idle pass updates the user interface of frames, control bars and
// views only, however many other windows are open.
#include <gtest/gtest.h>
#include <mfc/app.h>
#include <mfc/doc.h>
#include <mfc/wnd.h>
#include <vector>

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
