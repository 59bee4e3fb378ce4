// The window messages the program's handlers rely on besides input: hit
// testing before the cursor, size limits, style changes, colours reflected
// to the control, and notifications a handler may decline.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <mfc/notify.h>
#include <mfc/wnd.h>
#include <vector>

namespace window_messages_test {

constexpr UINT NM_PICK = 0xFFFFF000;

class CCaption : public CWnd {
public:
    // One entry per WM_SETCURSOR. The test compares the whole vector, so a single mouse move has
    // to add exactly one code.
    std::vector<UINT> hits;
    // Claims the caption for every point. A plain window would answer HTCLIENT inside its client
    // area, so HTCAPTION in hits can only come from here.
    LRESULT OnNcHitTest(CPoint) { return HTCAPTION; }
    BOOL OnSetCursor(CWnd*, UINT hit, UINT)
    {
        hits.push_back(hit);
        return TRUE;
    }
    // The minimum is larger than the 100 by 100 the test asks for, so the limit cannot be mistaken
    // for the created size.
    void OnGetMinMaxInfo(MINMAXINFO* info) { info->ptMinTrackSize = POINT{300, 200}; }
    // The handler edits styleNew in place, before the style is stored. The type check matters
    // because the bit of WS_EX_CONTROLPARENT means WS_TABSTOP in the ordinary style.
    void OnStyleChanging(int type, STYLESTRUCT* style)
    {
        // A container that always steps into its children with Tab.
        if (type == GWL_EXSTYLE)
            style->styleNew |= WS_EX_CONTROLPARENT;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCaption, CWnd)
ON_WM_NCHITTEST()
ON_WM_SETCURSOR()
ON_WM_GETMINMAXINFO()
ON_WM_STYLECHANGING()
END_MESSAGE_MAP()

HBRUSH const kControlBrush = reinterpret_cast<HBRUSH>(0x4242);

class CColoured : public CWnd {
public:
    // Starts at a value that is no CTLCOLOR kind, so a handler that never ran cannot pass for
    // CTLCOLOR_EDIT.
    UINT asked = 99;
    HBRUSH CtlColor(CDC*, UINT kind)
    {
        asked = kind;
        return kControlBrush;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CColoured, CWnd)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CNotified : public CWnd {
public:
    std::vector<UINT> asked;
    // Sets the answer to 7 for both ids but returns TRUE only for 10. For id 11 the test then
    // expects 0, so a declined handler's result must not leak out.
    BOOL OnPick(UINT id, NMHDR*, LRESULT* result)
    {
        asked.push_back(id);
        *result = 7;
        return id == 10;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNotified, CWnd)
ON_NOTIFY_EX_RANGE(NM_PICK, 10, 11, OnPick)
END_MESSAGE_MAP()

} // namespace window_messages_test

using namespace window_messages_test;

TEST(WindowMessages, HitTestSizeLimitsAndStyleChangesReachTheHandlers)
{
    CCaption window;
    ASSERT_TRUE(
        window.CreateEx(0, AFX_WND_CLASS, "caption", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    EXPECT_EQ(window.GetWidget()->minimumSize(), QSize(300, 200)) << "WM_GETMINMAXINFO bounds the window";
    QMouseEvent move(QEvent::MouseMove, QPoint(3, 3), window.GetWidget()->mapToGlobal(QPoint(3, 3)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the move before it returns, so hits can be read on the next line.
    QApplication::sendEvent(window.GetWidget(), &move);
    EXPECT_EQ(window.hits, std::vector<UINT>{HTCAPTION}) << "WM_SETCURSOR carries WM_NCHITTEST's answer";
    window.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    EXPECT_EQ(window.GetExStyle() & (WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT), WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT)
        << "WM_STYLECHANGING may change the new style";
}

TEST(WindowMessages, ColoursReflectToTheControlAndNotificationsMayBeDeclined)
{
    CNotified parent;
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    CColoured control;
    ASSERT_TRUE(control.CreateEx(0, AFX_WND_CLASS, nullptr, WS_CHILD, 0, 0, 10, 10, parent, nullptr));
    // The message goes to the parent, which has no colour handler of its own; lParam names the
    // control it is passed back to.
    EXPECT_EQ(parent.SendMessage(WM_CTLCOLOREDIT, 0, reinterpret_cast<LPARAM>(control.m_hWnd)),
              reinterpret_cast<LRESULT>(kControlBrush));
    EXPECT_EQ(control.asked, CTLCOLOR_EDIT);

    NMHDR header{control.m_hWnd, 10, NM_PICK};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 10, reinterpret_cast<LPARAM>(&header)), 7) << "handled, with its answer";
    header.idFrom = 11;
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 11, reinterpret_cast<LPARAM>(&header)), 0)
        << "declined: the notification goes on as if no handler had it";
    // Id 11 is listed too: the handler was asked and declined, not skipped.
    EXPECT_EQ(parent.asked, (std::vector<UINT>{10, 11}));
}
