// A handler that throws ends its message there: nothing reaches Qt, the
// fault is told once per window, and the window goes on working.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <mfc/exceptions.h>
#include <mfc/wnd.h>
#include <stdexcept>
#include <string>

namespace faults_test {

// The three handlers fail in different ways: OnCreate on request, the left button with a
// std::exception, the right with an MFC exception, which is thrown by pointer. The code that calls
// handlers therefore has to stop both kinds.
class CThrowing : public CWnd {
public:
    int clicks = 0;
    bool failCreate = false;
    int OnCreate(LPCREATESTRUCT)
    {
        if (failCreate)
            throw std::runtime_error("no resources for the window");
        return 0;
    }
    void OnLButtonDown(UINT, CPoint)
    {
        // Counted before the throw, so clicks shows that the handler was entered again after its
        // first fault.
        ++clicks;
        throw std::runtime_error("the order book is gone");
    }
    void OnRButtonDown(UINT, CPoint) { AfxThrowUserException(); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CThrowing, CWnd)
ON_WM_CREATE()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

void Press(QWidget* widget, Qt::MouseButton button)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)), button, button,
                      Qt::NoModifier);
    // sendEvent delivers at once, so the handler has run and its fault is told before Press
    // returns.
    QApplication::sendEvent(widget, &press);
}

} // namespace faults_test

using namespace faults_test;

TEST(Faults, AThrowingHandlerEndsItsMessageAndIsToldOncePerWindow)
{
    CThrowing window;
    ASSERT_TRUE(
        window.CreateEx(0, AFX_WND_CLASS, "faults", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
    testing::internal::CaptureStderr();
    Press(window.GetWidget(), Qt::LeftButton);
    Press(window.GetWidget(), Qt::LeftButton);
    Press(window.GetWidget(), Qt::RightButton);
    std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(window.clicks, 2) << "the window goes on taking its messages";
    EXPECT_NE(told.find("the order book is gone"), std::string::npos) << told;
    // Equal first and last positions mean the text stands there once, although two left clicks
    // threw it.
    EXPECT_EQ(told.find("the order book is gone"), told.rfind("the order book is gone")) << "told once: " << told;
    // The title "faults" has 6 characters.
    EXPECT_EQ(window.SendMessage(WM_GETTEXTLENGTH), 6) << "and its other messages";

    // A second object, so its fault counts afresh after those of the first window.
    CThrowing failing;
    failing.failCreate = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(failing.CreateEx(0, AFX_WND_CLASS, "fails", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr))
        << "a WM_CREATE that throws fails the creation";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no resources for the window"), std::string::npos);
    EXPECT_EQ(failing.m_hWnd, nullptr);
}
