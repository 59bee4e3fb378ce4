// Mouse tracking and cursors driven by real mouse moves: a window that asks
// hears once that the mouse left it or rests over it; a cursor a window sets
// in WM_SETCURSOR shows until the mouse moves on; a class cursor shows over
// the windows of its class.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <mfc/mouse.h>
#include <mfc/wnd.h>
#include <string>
#include <vector>
#include <vogtesting/gui.h>

using namespace std::chrono_literals;

namespace mouse_tracking_test {

// Moves the mouse over two child windows and checks which leave and hover messages they log and
// which cursor is shown. The class asks for tracking through Track, logs what comes back, and
// answers WM_SETCURSOR with a cursor the test has chosen. Tracking messages come through the event
// loop, so the tests process events until the log has what they wait for or the time is up. The
// last test takes the cursor from a registered window class instead.
class CTracked : public CWnd {
public:
    std::vector<std::string> log;
    // While this is null, the base class decides about the cursor.
    HCURSOR answer = nullptr;
    LRESULT OnMouseLeave(WPARAM, LPARAM)
    {
        log.push_back("leave");
        return 0;
    }
    LRESULT OnMouseHover(WPARAM, LPARAM lParam)
    {
        // The coordinates are signed 16-bit values. Without the cast to short, a position of -1
        // would read as 65535.
        log.push_back("hover " + std::to_string(static_cast<short>(LOWORD(lParam))) + "," +
                      std::to_string(static_cast<short>(HIWORD(lParam))));
        return 0;
    }
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message)
    {
        if (answer == nullptr)
            return CWnd::OnSetCursor(window, hitTest, message);
        ::SetCursor(answer);
        // TRUE ends the handling, so default processing does not replace the cursor just set.
        return TRUE;
    }
    BOOL Track(DWORD flags, DWORD hover = HOVER_DEFAULT)
    {
        // The record begins with its own size, by which a call can refuse one of another layout.
        TRACKMOUSEEVENT track{sizeof track, flags, m_hWnd, hover};
        return ::TrackMouseEvent(&track);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTracked, CWnd)
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
ON_MESSAGE(WM_MOUSEHOVER, OnMouseHover)
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

struct Tracking : testing::Test {
    CWnd top;
    CTracked left, right;
    void SetUp() override
    {
        ASSERT_TRUE(
            top.CreateEx(0, AFX_WND_CLASS, "tracking", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 120, nullptr, nullptr));
        ASSERT_TRUE(left.CreateEx(0, AFX_WND_CLASS, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, top, nullptr));
        ASSERT_TRUE(right.CreateEx(0, AFX_WND_CLASS, nullptr, WS_CHILD | WS_VISIBLE, 150, 0, 100, 100, top, nullptr));
        // The tests depend on mouse moves reaching the children, so the top window has to be on
        // screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top.GetWidget()));
    }
    void MoveTo(CWnd& window, QPoint at)
    {
        QTest::mouseMove(window.GetWidget(), at);
        // Delivers the move before returning, so callers can check its effect at once.
        QApplication::processEvents();
    }
};

} // namespace mouse_tracking_test

using namespace mouse_tracking_test;

TEST_F(Tracking, LeavingAndHoveringAreToldOnceEach)
{
    // The mouse has to be over the window before it asks, because a window the mouse is not over
    // is told of a leave straight away.
    MoveTo(left, QPoint(20, 20));
    ASSERT_TRUE(left.Track(TME_LEAVE));
    // A query starts no tracking. It overwrites the record with the request in force, so the flags
    // change from TME_QUERY to TME_LEAVE.
    TRACKMOUSEEVENT query{sizeof query, TME_QUERY, left.m_hWnd, 0};
    ASSERT_TRUE(::TrackMouseEvent(&query));
    EXPECT_EQ(query.hwndTrack, left.m_hWnd);
    EXPECT_EQ(query.dwFlags, TME_LEAVE);
    MoveTo(left, QPoint(30, 30));
    EXPECT_TRUE(left.log.empty()) << "moving inside is no leave";
    MoveTo(right, QPoint(20, 20));
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return !left.log.empty(); }, 2s));
    // A second visit without a new request: the first leave has used the request up, so the log
    // must stay at one line.
    MoveTo(left, QPoint(20, 20));
    MoveTo(right, QPoint(20, 20));
    vogtesting::gui::ProcessUntil([] { return false; }, 100ms);
    EXPECT_EQ(left.log, std::vector<std::string>{"leave"}) << "once, until asked again";

    // Resting over a window for the hover time.
    ASSERT_TRUE(right.Track(TME_HOVER | TME_LEAVE, 50));
    MoveTo(right, QPoint(40, 25));
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return !right.log.empty(); }, 2s));
    EXPECT_EQ(right.log, std::vector<std::string>{"hover 40,25"});
    MoveTo(left, QPoint(5, 5));
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return right.log.size() == 2; }, 2s));
    EXPECT_EQ(right.log.back(), "leave") << "leave is still asked for after the hover";

    // Cancelled tracking tells nothing; a window the mouse is not over is
    // told at once.
    right.log.clear();
    ASSERT_TRUE(left.Track(TME_LEAVE));
    // Cancelling names the kind of tracking to end along with TME_CANCEL.
    ASSERT_TRUE(left.Track(TME_LEAVE | TME_CANCEL));
    left.log.clear();
    MoveTo(right, QPoint(10, 10));
    // The mouse is over the other window by now, so the leave has to come without any further
    // move.
    ASSERT_TRUE(left.Track(TME_LEAVE));
    EXPECT_TRUE(vogtesting::gui::ProcessUntil([&] { return left.log.size() == 1; }, 2s));
    TRACKMOUSEEVENT bad{8, TME_LEAVE, left.m_hWnd, 0};
    EXPECT_FALSE(::TrackMouseEvent(&bad)) << "a record of another size";
}

TEST_F(Tracking, ACursorSetForAMoveLastsUntilTheNextOne)
{
    HCURSOR wait = ::LoadCursor(nullptr, IDC_WAIT);
    HCURSOR cross = ::LoadCursor(nullptr, IDC_CROSS);
    ASSERT_NE(wait, nullptr);
    ASSERT_NE(cross, nullptr);
    EXPECT_NE(wait, cross);
    EXPECT_EQ(::LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr) << "no such system cursor";
    QWidget* widget = left.GetWidget();
    // The window sets this cursor from its WM_SETCURSOR handler, which the move below sets off.
    left.answer = wait;
    MoveTo(left, QPoint(10, 10));
    EXPECT_EQ(widget->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(::GetCursor(), wait);
    left.answer = nullptr;
    // The position differs from the last one, so that there is a move and the window is asked
    // about its cursor again.
    MoveTo(left, QPoint(12, 10));
    EXPECT_NE(widget->cursor().shape(), Qt::WaitCursor) << "a window that sets none shows its own again";
    // SetCursor returns the cursor set before it. That is still the wait cursor, although the
    // widget has gone back to showing its own.
    EXPECT_EQ(::SetCursor(cross), wait) << "the cursor before";
}

TEST(Cursors, AClassCursorShowsOverTheWindowsOfItsClass)
{
    WNDCLASSA info{};
    // Starting from the record of a working class keeps its window procedure and other fields
    // valid; only the name and the cursor are changed.
    ASSERT_TRUE(GetClassInfoA(nullptr, AFX_WND_CLASS, &info));
    info.lpszClassName = "CrossHairs";
    info.hCursor = ::LoadCursor(nullptr, IDC_CROSS);
    ASSERT_TRUE(RegisterClassA(&info));
    // The class goes once its windows have, so that a repeated run
    // registers it afresh.
    struct Unregister {
        ~Unregister() { EXPECT_TRUE(UnregisterClassA("CrossHairs", nullptr)); }
    } unregister;
    // Declared after the guard above, so these windows are destroyed before it, also when an
    // assertion leaves the test early. A class cannot be unregistered while a window of it exists.
    CWnd top, cross;
    ASSERT_TRUE(
        top.CreateEx(0, AFX_WND_CLASS, "class cursor", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    ASSERT_TRUE(cross.CreateEx(0, "CrossHairs", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, top, nullptr));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top.GetWidget()));
    // The point lies inside the child, which is a plain CWnd without a cursor handler, so the
    // cross can only come from its class.
    QTest::mouseMove(cross.GetWidget(), QPoint(30, 30));
    QApplication::processEvents();
    EXPECT_EQ(cross.GetWidget()->cursor().shape(), Qt::CrossCursor);
}
