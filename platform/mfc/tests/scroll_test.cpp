/*
 * Checks scroll bars in two forms: the bar a window owns and a separate scroll bar control.
 * Actions on the underlying Qt bar must arrive as SB_* codes in the window's handler, and the
 * handler decides whether the position changes. The ladder window keeps no row of its own:
 * painting and scrolling both read the position from its bar. The control's parent merely records
 * what it is told, which shows that the thumb doesn't move by itself.
 */
#include <QScrollBar>
#include <gtest/gtest.h>
#include <mfc/gdi.h>
#include <mfc/scroll.h>
#include <vector>
#include <vogtesting/gui.h>

namespace scroll_test {

// A ladder of 100 numbered rows, 20 pixels each, that scrolls by its own
// vertical bar the way a window written for the system does.
class CLadder : public CWnd {
public:
    std::vector<UINT> codes;
    int Top() const { return GetScrollPos(SB_VERT); }
    void OnPaint()
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(255, 255, 255));
        // A row that is partly visible at the bottom is drawn too, since the test is on its top
        // edge.
        for (int row = Top(); row < 100 && (row - Top()) * 20 < client.bottom; ++row) {
            CRect line(0, (row - Top()) * 20, client.right, (row - Top() + 1) * 20);
            dc.FillSolidRect(&line, row % 2 ? RGB(230, 240, 255) : RGB(255, 255, 255));
            CString text;
            text.Format("Row %d", row);
            dc.SetBkMode(TRANSPARENT);
            dc.DrawText(text, &line, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        }
    }
    void OnVScroll(UINT code, UINT pos, CScrollBar*)
    {
        // Recorded before the switch, so codes that the window ignores are logged as well.
        codes.push_back(code);
        SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(SB_VERT, &info);
        int top = info.nPos;
        switch (code) {
        case SB_LINEDOWN: ++top; break;
        case SB_LINEUP: --top; break;
        case SB_PAGEDOWN: top += static_cast<int>(info.nPage); break;
        case SB_PAGEUP: top -= static_cast<int>(info.nPage); break;
        // The one code here that takes its position from the message; the others step from the
        // current one.
        case SB_THUMBTRACK: top = static_cast<int>(pos); break;
        // SB_THUMBPOSITION, SB_ENDSCROLL and SB_BOTTOM end here and leave the position as it was.
        default: return;
        }
        int old = SetScrollPos(SB_VERT, top);
        // The position is read back because SetScrollPos may have clamped it. From row 85 a page
        // down asks for 95 but gets 90, so the content moves (85 - 90) * 20 = -100 pixels, not
        // -200.
        ScrollWindow(0, (old - GetScrollPos(SB_VERT)) * 20);
        Invalidate();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLadder, CWnd)
ON_WM_PAINT()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

class CBarParent : public CWnd {
public:
    std::vector<std::pair<UINT, HWND>> told;
    // A null handle stands for a message that came without a scroll bar control.
    void OnHScroll(UINT code, UINT, CScrollBar* bar) { told.emplace_back(code, bar ? bar->m_hWnd : nullptr); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBarParent, CWnd)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

QScrollBar* VerticalBarOf(CWnd& window)
{
    // Looks through all descendants and returns the first match, so a window whose children have
    // vertical bars may yield one of theirs.
    for (auto* bar : window.GetWidget()->findChildren<QScrollBar*>())
        if (bar->orientation() == Qt::Vertical)
            return bar;
    return nullptr;
}

} // namespace scroll_test

using scroll_test::CLadder;

TEST(ScrollBars, AWindowScrollsByItsOwnBar)
{
    CLadder ladder;
    ASSERT_TRUE(ladder.CreateEx(0, AFX_WND_CLASS, "ladder", WS_OVERLAPPED | WS_VISIBLE | WS_VSCROLL, 0, 0, 200, 220,
                                nullptr, nullptr));
    CRect before;
    ladder.GetClientRect(&before);
    // Ten rows show of a hundred: the bar appears and takes its width.
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
    ladder.SetScrollInfo(SB_VERT, &info);
    CRect after;
    ladder.GetClientRect(&after);
    EXPECT_EQ(after.Width(), before.Width() - 16);
    // The last top position is 99 - 10 + 1 = 90, where rows 90 to 99 fill the page.
    EXPECT_EQ(ladder.GetScrollLimit(SB_VERT), 90);
    QScrollBar* bar = scroll_test::VerticalBarOf(ladder);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());

    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(ladder.Top(), 1);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(ladder.Top(), 11);
    EXPECT_EQ(bar->value(), 11);
    // The slider must be held down first, so that the move to 42 counts as a drag and is reported
    // as SB_THUMBTRACK. Letting go then sends SB_THUMBPOSITION and SB_ENDSCROLL.
    bar->setSliderDown(true);
    bar->setSliderPosition(42);
    EXPECT_EQ(ladder.Top(), 42);
    bar->setSliderDown(false);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(ladder.codes,
              (std::vector<UINT>{SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL, SB_THUMBTRACK, SB_THUMBPOSITION,
                                 SB_ENDSCROLL, SB_BOTTOM, SB_ENDSCROLL}));
    // The window did not move on SB_BOTTOM, so neither did the thumb.
    EXPECT_EQ(bar->value(), 42);
    // Positions stay inside the range.
    ladder.SetScrollPos(SB_VERT, 500);
    EXPECT_EQ(ladder.GetScrollPos(SB_VERT), 90);
    ladder.SetScrollPos(SB_VERT, 37);
    ladder.Invalidate();
    ladder.UpdateWindow();
    vogtesting::gui::WriteScreenshot(ladder, "mfc_scrolled_window");

    // Everything fits: the bar goes and the client area is whole again.
    info = SCROLLINFO{sizeof info, SIF_RANGE | SIF_PAGE, 0, 9, 10, 0, 0};
    ladder.SetScrollInfo(SB_VERT, &info);
    ladder.GetClientRect(&after);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(bar->isVisible());
    ladder.DestroyWindow();
}

TEST(ScrollBars, AScrollBarControlTellsItsParent)
{
    scroll_test::CBarParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr));
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 150, 16), &parent, 77));
    bar.SetScrollRange(0, 20);
    EXPECT_EQ(bar.SetScrollPos(5), 0);
    EXPECT_EQ(bar.GetScrollPos(), 5);
    int low = -1, high = -1;
    bar.GetScrollRange(&low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 20);
    auto* widget = qobject_cast<QScrollBar*>(bar.GetWidget());
    ASSERT_NE(widget, nullptr);
    // One step sends two messages, the line code and SB_ENDSCROLL. The parent doesn't set a new
    // position, so the bar must stay at 5.
    widget->triggerAction(QAbstractSlider::SliderSingleStepSub);
    ASSERT_EQ(parent.told.size(), 2u);
    EXPECT_EQ(parent.told[0].first, SB_LINELEFT);
    EXPECT_EQ(parent.told[0].second, bar.m_hWnd);
    EXPECT_EQ(bar.GetScrollPos(), 5);
    parent.DestroyWindow();
}
