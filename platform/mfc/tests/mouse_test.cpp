// The mouse as Windows delivers it, driven by Qt mouse events: moves without
// a button, the wheel, the capture that holds the mouse across windows, the
// context menu from the right button and from the keyboard, and windows that
// go away in their own handlers.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <mfc/mouse.h>
#include <mfc/wnd.h>
#include <string>
#include <vector>

namespace mouse_test {

// Sends Qt mouse, wheel and key events to a top window and its two children, and compares the text
// lines that their handlers write. All three windows write to this one log, so it shows the order
// of messages across windows as well as who received them. It outlives the single test, which is
// why the fixture clears it before creating the windows. The events are delivered directly, so the
// log can be compared as soon as the sending call returns.
std::vector<std::string> g_log;

std::string Where(CPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

class CMouseLog : public CWnd {
public:
    std::string name;
    bool destroyOnClick = false;
    void OnMouseMove(UINT flags, CPoint p)
    {
        // The suffix comes from the flags, so a move with the left button held can be told from a
        // plain one.
        g_log.push_back(name + " move " + Where(p) + (flags & MK_LBUTTON ? " L" : ""));
    }
    void OnLButtonDown(UINT, CPoint p)
    {
        g_log.push_back(name + " down " + Where(p));
        // Only the window goes here. The object is a member of the fixture and stays, so the test
        // can look at its handle afterwards.
        if (destroyOnClick)
            DestroyWindow();
    }
    BOOL OnMouseWheel(UINT, short delta, CPoint)
    {
        g_log.push_back(name + " wheel " + std::to_string(delta));
        return TRUE;
    }
    // The pointer is null when the capture is released without another window taking it.
    void OnCaptureChanged(CWnd* next) { g_log.push_back(name + " lost capture to " + (next ? "a window" : "none")); }
    void OnContextMenu(CWnd* window, CPoint p)
    {
        g_log.push_back(name + " context menu of " + (window == this ? "itself" : "a child") + " at " + Where(p));
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMouseLog, CWnd)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEWHEEL()
ON_WM_CAPTURECHANGED()
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton,
               Qt::MouseButtons buttons = Qt::NoButton)
{
    // Qt takes the button that changed apart from the buttons held down: a move during a drag has
    // no button of its own but still lists the left one as held. The global position is derived
    // from the same point, so the two agree.
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

struct Mouse : testing::Test {
    CMouseLog top;
    CMouseLog left;
    CMouseLog right;
    void SetUp() override
    {
        g_log.clear();
        top.name = "top";
        left.name = "left";
        right.name = "right";
        ASSERT_TRUE(
            top.CreateEx(0, AFX_WND_CLASS, "mouse", WS_OVERLAPPED | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr));
        ASSERT_TRUE(left.CreateEx(0, AFX_WND_CLASS, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, top, nullptr));
        ASSERT_TRUE(right.CreateEx(0, AFX_WND_CLASS, nullptr, WS_CHILD | WS_VISIBLE, 150, 0, 100, 100, top, nullptr));
    }
};

} // namespace mouse_test

using namespace mouse_test;

TEST_F(Mouse, MovesWheelAndCaptureGoWhereWindowsSendsThem)
{
    SendMouse(left.GetWidget(), QEvent::MouseMove, {5, 6});
    EXPECT_EQ(g_log, (std::vector<std::string>{"left move 5,6"})) << "a move without a button, to that window only";
    // The cursor position is in screen coordinates and has to follow the event just sent.
    POINT cursor{};
    ASSERT_TRUE(GetCursorPos(&cursor));
    QPoint global = left.GetWidget()->mapToGlobal(QPoint(5, 6));
    EXPECT_EQ(cursor.x, global.x());
    EXPECT_EQ(cursor.y, global.y());

    g_log.clear();
    // The angle of -120 is one notch of the wheel, and the handler is expected to receive the same
    // number.
    QWheelEvent wheel({5, 6}, left.GetWidget()->mapToGlobal(QPoint(5, 6)), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(left.GetWidget(), &wheel);
    EXPECT_EQ(g_log, (std::vector<std::string>{"left wheel -120"}));

    g_log.clear();
    left.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &left);
    // The right child starts at x 150 in the top window and the left one at 0, so 10,20 in the
    // right child is 160,20 for the left one, which holds the capture.
    SendMouse(right.GetWidget(), QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(right.GetWidget(), QEvent::MouseMove, {10, 20}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(g_log, (std::vector<std::string>{"left down 160,20", "left move 160,20 L"}))
        << "the capture has the mouse over another window, in its own coordinates";
    g_log.clear();
    // Taking the capture over tells the left window that another window has it; releasing it tells
    // the right one that none does. Without a capture, the move that follows is reported in the
    // right window's own coordinates again.
    right.SetCapture();
    ReleaseCapture();
    SendMouse(right.GetWidget(), QEvent::MouseMove, {1, 2});
    EXPECT_EQ(
        g_log,
        (std::vector<std::string>{"left lost capture to a window", "right lost capture to none", "right move 1,2"}));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(Mouse, ContextMenuFromTheRightButtonAndFromTheKeyboard)
{
    // The button events leave no lines of their own, because the class handles no right button
    // messages. The only line they cause is the context menu, at the screen position of the click.
    SendMouse(left.GetWidget(), QEvent::MouseButtonPress, {7, 8}, Qt::RightButton, Qt::RightButton);
    SendMouse(left.GetWidget(), QEvent::MouseButtonRelease, {7, 8}, Qt::RightButton, Qt::NoButton);
    QPoint global = left.GetWidget()->mapToGlobal(QPoint(7, 8));
    // A menu asked for by key has no mouse position, which the handler sees as -1,-1.
    QTest::keyClick(left.GetWidget(), Qt::Key_Menu);
    QTest::keyClick(left.GetWidget(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(
        g_log,
        (std::vector<std::string>{"left context menu of itself at " + Where(CPoint(global.x(), global.y())),
                                  "left context menu of itself at -1,-1", "left context menu of itself at -1,-1"}));
}

TEST_F(Mouse, AWindowGoneInItsOwnHandlerHoldsNothing)
{
    right.destroyOnClick = true;
    // The window is given both capture and focus before the click, so that its destruction has to
    // let go of both.
    right.SetCapture();
    right.SetFocus();
    SendMouse(right.GetWidget(), QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(right.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_NE(CWnd::GetFocus(), &right);
    SendMouse(left.GetWidget(), QEvent::MouseMove, {3, 3});
    // Only the last line counts, as the click has already logged its own. A capture still held
    // would have kept this move from the left window.
    EXPECT_EQ(g_log.back(), "left move 3,3") << "the mouse is free again";
}
