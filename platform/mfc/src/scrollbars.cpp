// Scroll bars. A window's own bars (WS_HSCROLL, WS_VSCROLL) are Qt scroll
// bars along its right and bottom edges, inside its widget; CScrollBar is a
// control of its own. Either keeps its SCROLLINFO here, and a user's action
// on it becomes WM_HSCROLL or WM_VSCROLL to the window that owns it, which
// moves the thumb itself (SetScrollPos), as the system leaves it to do.
#include "drawing_layer.h"
#include "window_table.h"

#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <map>
#include <mfc/gdi.h>
#include <mfc/scroll.h>

namespace {

// Pixels a window's own bar takes. Place lays bars out with it and ExcludeScrollBars takes the
// same amount off the client area, so the two must agree.
constexpr int barThickness = 16;

// What the Windows calls read and write for one bar. The Qt widget merely displays it, so a change
// goes into info first and reaches the widget through Show.
struct Bar {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 0, 0, 0};
    // Turns null by itself when Qt destroys the widget, for instance along with its parent. Find
    // then attaches or makes another.
    QPointer<QScrollBar> widget;
    bool shown = false;
    bool enabled = true;
};

// A window uses the slots SB_HORZ and SB_VERT. A scroll bar control has an entry under its own
// handle and uses only slot 0.
struct WindowBars {
    Bar bars[2];
};

// Each thread has its own table. Map entries do not move when others are added, so a Bar pointer
// from Find survives later insertions.
std::map<HWND, WindowBars>& Table()
{
    thread_local std::map<HWND, WindowBars> table;
    return table;
}

// The highest position the thumb can reach, where the last page just fits: range 0 to 99 with a
// page of 10 gives 90. A page of 0 or 1 allows nMax itself. The result is never below nMin, which
// the clamp in SetScrollInfo depends on.
int Limit(const SCROLLINFO& info)
{
    int page = static_cast<int>(info.nPage);
    return std::max(info.nMin, info.nMax - std::max(page - 1, 0));
}

// Orientation does not matter because the left and right codes have the same values as the up and
// down ones.
UINT CodeOf(int action, bool vertical)
{
    (void)vertical;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return SB_ENDSCROLL;
    }
}

} // namespace

namespace afx {

// Keeps a window's own bars along its edges as its widget changes size.
class BarPlacer : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            Place(afx::HwndOfWidget(watched));
        // False lets the widget go on to handle its own resize.
        return false;
    }
    static void Place(HWND hwnd);
};

// One filter serves all windows, as it holds no state and finds the window from the watched
// widget. It is never deleted, so no widget can outlive it.
BarPlacer& Placer()
{
    static BarPlacer* placer = new BarPlacer;
    return *placer;
}

void BarPlacer::Place(HWND hwnd)
{
    auto it = Table().find(hwnd);
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    QWidget* widget = wnd ? wnd->GetWidget() : nullptr;
    if (it == Table().end() || widget == nullptr)
        return;
    Bar& horizontal = it->second.bars[SB_HORZ];
    Bar& vertical = it->second.bars[SB_VERT];
    int w = widget->width(), h = widget->height();
    if (vertical.widget) {
        // When both bars show, each stops short of the corner. In a 200 by 100 widget the vertical
        // bar is 16 by 84 at x = 184 and the horizontal one 184 by 16 at y = 84. Raising keeps
        // them above the window's children.
        vertical.widget->setGeometry(w - barThickness, 0, barThickness, h - (horizontal.shown ? barThickness : 0));
        vertical.widget->setVisible(vertical.shown);
        vertical.widget->raise();
    }
    if (horizontal.widget) {
        horizontal.widget->setGeometry(0, h - barThickness, w - (vertical.shown ? barThickness : 0), barThickness);
        horizontal.widget->setVisible(horizontal.shown);
        horizontal.widget->raise();
    }
}

} // namespace afx

namespace {

// The bar's Qt widget shows the state kept here.
void Show(Bar& bar)
{
    if (!bar.widget)
        return;
    // Without this, setting the range or value here would send out Qt's signals as if the user had
    // moved the bar.
    QSignalBlocker quiet(bar.widget.data());
    // Qt's maximum is the last position the thumb can take, while nMax includes the final page.
    // Range 0 to 499 with a page of 300 therefore becomes 0 to 200.
    bar.widget->setRange(bar.info.nMin, Limit(bar.info));
    bar.widget->setPageStep(std::max(1, static_cast<int>(bar.info.nPage)));
    bar.widget->setValue(bar.info.nPos);
    bar.widget->setEnabled(bar.enabled && bar.info.nMax > bar.info.nMin);
}

// A user's action on the bar, told to the window that owns it.
void Connect(QScrollBar* widget, HWND owner, HWND control, int which)
{
    bool vertical = widget->orientation() == Qt::Vertical;
    // The message has room for 16 bits of position, so 70000 arrives as 4464; the whole number is
    // in nTrackPos. The last parameter is null for a window's own bar, which is how a handler
    // tells it from a control.
    auto tell = [owner, control, vertical](UINT code, int pos) {
        SendMessageA(owner, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                     reinterpret_cast<LPARAM>(control));
    };
    QObject::connect(widget, &QAbstractSlider::actionTriggered, widget, [=](int action) {
        // A control's state is filed under its own handle, not under that of the window being
        // told. It is looked up at each action rather than captured, and nothing is sent if the
        // entry is gone.
        HWND key = control ? control : owner;
        auto it = Table().find(key);
        if (it == Table().end())
            return;
        Bar& bar = it->second.bars[which];
        // Qt signals the action before it adopts the new position. The wanted position is saved
        // first, and then putting the slider back cancels Qt's own move. Swapping these two steps
        // would lose where the user wanted to go.
        bar.info.nTrackPos = widget->sliderPosition();
        // The window moves the thumb (SetScrollPos) if it wants it moved.
        widget->setSliderPosition(bar.info.nPos);
        UINT code = CodeOf(action, vertical);
        tell(code, bar.info.nTrackPos);
        // A click is complete at once, so its end follows directly. A drag sends many
        // SB_THUMBTRACK codes and ends once, in the sliderReleased handler below.
        if (code != SB_THUMBTRACK)
            tell(SB_ENDSCROLL, 0);
    });
    QObject::connect(widget, &QAbstractSlider::sliderReleased, widget, [=] {
        HWND key = control ? control : owner;
        auto it = Table().find(key);
        if (it == Table().end())
            return;
        // The last dragged position is still in nTrackPos, whether or not the window moved the
        // thumb there.
        tell(SB_THUMBPOSITION, it->second.bars[which].info.nTrackPos);
        tell(SB_ENDSCROLL, 0);
    });
}

// The bar of a window (SB_HORZ, SB_VERT) or a scroll bar control (SB_CTL),
// its widget made on first use; null for no window.
Bar* Find(HWND hwnd, int which)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    QWidget* widget = wnd ? wnd->GetWidget() : nullptr;
    // Rejects SB_BOTH too, so callers that accept it have to ask for each bar in turn.
    if (widget == nullptr || which < SB_HORZ || which > SB_CTL)
        return nullptr;
    // Adds an entry with default state if there is none. Reads such as GetScrollPos come through
    // here as well, so merely asking for a position creates the bar.
    WindowBars& bars = Table()[hwnd];
    if (which == SB_CTL) {
        auto* control = qobject_cast<QScrollBar*>(widget);
        if (control == nullptr)
            return nullptr;
        Bar& bar = bars.bars[0];
        // Runs once per widget, since connecting again would deliver each action twice. The parent
        // at this moment is the window told; a control without a parent tells itself.
        if (!bar.widget) {
            bar.widget = control;
            bar.shown = true;
            Connect(control, wnd->GetParent() ? wnd->GetParent()->m_hWnd : hwnd, hwnd, 0);
        }
        return &bar;
    }
    Bar& bar = bars.bars[which];
    if (!bar.widget) {
        bar.widget = new QScrollBar(which == SB_VERT ? Qt::Vertical : Qt::Horizontal, widget);
        // Clicking the bar must not take the keyboard focus from the window it scrolls.
        bar.widget->setFocusPolicy(Qt::NoFocus);
        Connect(bar.widget, hwnd, nullptr, which);
        // Qt keeps one registration of a filter per object, so doing this for both bars still
        // places them once per resize.
        widget->installEventFilter(&afx::Placer());
        Show(bar);
    }
    return &bar;
}

void Apply(HWND hwnd, Bar& bar, int which)
{
    Show(bar);
    // Both bars are laid out again because showing or hiding one changes the other's length. A
    // control's geometry is left alone.
    if (which != SB_CTL)
        afx::BarPlacer::Place(hwnd);
}

} // namespace

int SetScrollInfo(HWND hwnd, int which, const SCROLLINFO* info, BOOL)
{
    Bar* bar = info ? Find(hwnd, which) : nullptr;
    if (bar == nullptr)
        return 0;
    SCROLLINFO& kept = bar->info;
    // Range, page and position go in this order because each is limited by the ones before it.
    if (info->fMask & SIF_RANGE) {
        kept.nMin = info->nMin;
        kept.nMax = info->nMax;
    }
    // A page cannot exceed the number of positions: range 0 to 99 holds at most 100.
    if (info->fMask & SIF_PAGE)
        kept.nPage = std::min<UINT>(info->nPage, static_cast<UINT>(std::max(0, kept.nMax - kept.nMin + 1)));
    if (info->fMask & SIF_POS)
        kept.nPos = info->nPos;
    // Done even when no position was passed, so a smaller range or larger page pulls the old
    // position back. At position 450, a range of 0 to 499 with a page of 300 gives 200.
    kept.nPos = std::clamp(kept.nPos, kept.nMin, Limit(kept));
    // With range 0 to 99, a page of 99 still scrolls and a page of 100 does not.
    // SIF_DISABLENOSCROLL keeps a bar with nothing to scroll visible but disabled. This is worked
    // out on each call, replacing what ShowScrollBar or EnableScrollBar left; a control's
    // visibility is not touched.
    if (which != SB_CTL) {
        // A window shows its bar while there is something to scroll to.
        bool scrolls = kept.nMax > kept.nMin && static_cast<int>(kept.nPage) <= kept.nMax - kept.nMin;
        bar->shown = scrolls || (info->fMask & SIF_DISABLENOSCROLL);
        bar->enabled = scrolls;
    }
    Apply(hwnd, *bar, which);
    // The position after clamping, which may differ from the one passed. A missing bar also gives
    // 0, so 0 alone does not mean failure.
    return kept.nPos;
}

BOOL GetScrollInfo(HWND hwnd, int which, SCROLLINFO* info)
{
    Bar* bar = info ? Find(hwnd, which) : nullptr;
    if (bar == nullptr)
        return FALSE;
    // Fields not asked for in the mask keep the caller's values.
    UINT mask = info->fMask;
    if (mask & SIF_RANGE) {
        info->nMin = bar->info.nMin;
        info->nMax = bar->info.nMax;
    }
    if (mask & SIF_PAGE)
        info->nPage = bar->info.nPage;
    if (mask & SIF_POS)
        info->nPos = bar->info.nPos;
    // Where the user's last action wanted the thumb, which can differ from nPos until the window
    // accepts the move.
    if (mask & SIF_TRACKPOS)
        info->nTrackPos = bar->info.nTrackPos;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int which, int pos, BOOL redraw)
{
    Bar* bar = Find(hwnd, which);
    if (bar == nullptr)
        return 0;
    // Read before the call below, which changes this same Bar.
    int previous = bar->info.nPos;
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, pos, 0};
    info.fMask |= SIF_RANGE;
    info.nMin = bar->info.nMin;
    info.nMax = bar->info.nMax;
    // Going through SetScrollInfo gives the position the usual clamping. The range is passed as it
    // stands, so it does not change.
    SetScrollInfo(hwnd, which, &info, redraw);
    return previous;
}

int GetScrollPos(HWND hwnd, int which)
{
    Bar* bar = Find(hwnd, which);
    return bar ? bar->info.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int which, int minPos, int maxPos, BOOL redraw)
{
    SCROLLINFO info{sizeof info, SIF_RANGE, minPos, maxPos, 0, 0, 0};
    // SetScrollInfo returns a position, which may well be 0, so success is judged by whether the
    // bar exists.
    return Find(hwnd, which) && (SetScrollInfo(hwnd, which, &info, redraw), TRUE);
}

BOOL GetScrollRange(HWND hwnd, int which, int* minPos, int* maxPos)
{
    Bar* bar = Find(hwnd, which);
    if (bar == nullptr)
        return FALSE;
    if (minPos)
        *minPos = bar->info.nMin;
    if (maxPos)
        *maxPos = bar->info.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int which, BOOL show)
{
    for (int bar : {SB_HORZ, SB_VERT}) {
        // SB_BOTH takes both turns of the loop, a single bar one, and SB_CTL none, since it is
        // handled after the loop.
        if (which != bar && which != SB_BOTH)
            continue;
        Bar* found = Find(hwnd, bar);
        if (found == nullptr)
            return FALSE;
        found->shown = show;
        Apply(hwnd, *found, bar);
    }
    if (which == SB_CTL) {
        Bar* found = Find(hwnd, SB_CTL);
        if (found == nullptr)
            return FALSE;
        // A control is shown or hidden directly, with no layout and no change to its shown flag.
        found->widget->setVisible(show);
    }
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, int which, UINT arrows)
{
    for (int bar : {SB_HORZ, SB_VERT, SB_CTL}) {
        if (which != bar && !(which == SB_BOTH && bar != SB_CTL))
            continue;
        Bar* found = Find(hwnd, bar);
        if (found == nullptr)
            return FALSE;
        // Only disabling both arrows disables the bar; a request for one arrow leaves it enabled.
        // Show also requires a range that is not empty before the widget is enabled.
        found->enabled = arrows != ESB_DISABLE_BOTH;
        Show(*found);
    }
    return TRUE;
}

void afx::ExcludeScrollBars(HWND hwnd, RECT& client)
{
    // A plain lookup rather than Find, so that asking for the client area does not create bars.
    auto it = Table().find(hwnd);
    if (it == Table().end())
        return;
    // A window narrower than the bar gets an empty client area, never a negative one.
    if (it->second.bars[SB_VERT].shown)
        client.right = std::max(client.left, client.right - barThickness);
    if (it->second.bars[SB_HORZ].shown)
        client.bottom = std::max(client.top, client.bottom - barThickness);
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect)
{
    // Child windows move along only when the whole client area scrolls, not when a rectangle is
    // given.
    return ScrollWindowEx(hwnd, dx, dy, scrollRect, clipRect, nullptr, nullptr,
                          SW_INVALIDATE | (scrollRect ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, CRgn* update,
                   LPRECT updateRect, UINT flags)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    QWidget* widget = wnd ? wnd->GetWidget() : nullptr;
    if (widget == nullptr)
        return ERROR;
    // The bars' strips are taken off first, so the default area does not drag their pixels along.
    RECT client{0, 0, widget->width(), widget->height()};
    afx::ExcludeScrollBars(hwnd, client);
    QRect area = (scrollRect ? QRect(scrollRect->left, scrollRect->top, scrollRect->right - scrollRect->left,
                                     scrollRect->bottom - scrollRect->top)
                             : QRect(client.left, client.top, client.right - client.left, client.bottom - client.top));
    if (clipRect)
        area &=
            QRect(clipRect->left, clipRect->top, clipRect->right - clipRect->left, clipRect->bottom - clipRect->top);
    // The pixels move; Qt repaints what the move uncovered.
    widget->scroll(dx, dy, area);
    // Scrolling a rectangle in Qt leaves child widgets where they are, so they are moved one by
    // one. The window's own bars must stay at the edges, and drawing layers and separate top-level
    // windows are left out too.
    if (flags & SW_SCROLLCHILDREN) {
        auto it = Table().find(hwnd);
        for (QObject* child : widget->children()) {
            auto* childWidget = qobject_cast<QWidget*>(child);
            bool ownBar = it != Table().end() &&
                (childWidget == it->second.bars[0].widget.data() || childWidget == it->second.bars[1].widget.data());
            if (childWidget && childWidget->isWidgetType() && !ownBar && !childWidget->isWindow() &&
                !afx::IsDrawingLayer(childWidget))
                childWidget->move(childWidget->pos() + QPoint(dx, dy));
        }
    }
    // The part of the area that the shifted copy no longer covers. Moving a 100 by 100 area by dy
    // = -10 leaves the bottom strip from y = 90 to 100.
    QRegion uncovered = QRegion(area).subtracted(QRegion(area.translated(dx, dy)));
    // QRect's right and bottom are the last pixels inside while RECT's lie one past them, so the
    // edges are computed from width and height.
    if (updateRect) {
        QRect box = uncovered.boundingRect();
        *updateRect = RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    }
    // Gets the bounding box, which can exceed what was uncovered: a diagonal move uncovers an L
    // shape whose box is the whole area.
    if (update) {
        QRect box = uncovered.boundingRect();
        update->CreateRectRgn(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
    }
    return uncovered.isEmpty() ? NULLREGION : SIMPLEREGION;
}

// --- CWnd's bars and CScrollBar ----------------------------------------------------

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

CScrollBar* CWnd::GetScrollBarCtrl(int) const { return nullptr; }

BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw)
{
    // A class that supplies a control through GetScrollBarCtrl has the call passed to that
    // control. Otherwise the window's own bar is used, as in the methods that follow.
    if (CScrollBar* control = GetScrollBarCtrl(bar))
        return control->SetScrollInfo(info, redraw);
    // Tells whether there was a bar to set, not the resulting position.
    return info && Find(m_hWnd, bar) ? (::SetScrollInfo(m_hWnd, bar, info, redraw), TRUE) : FALSE;
}

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask)
{
    if (CScrollBar* control = GetScrollBarCtrl(bar))
        return control->GetScrollInfo(info, mask);
    if (info == nullptr)
        return FALSE;
    // The mask argument replaces whatever the caller had put in the structure.
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
}

int CWnd::SetScrollPos(int bar, int pos, BOOL redraw)
{
    if (CScrollBar* control = GetScrollBarCtrl(bar))
        return control->SetScrollPos(pos, redraw);
    return ::SetScrollPos(m_hWnd, bar, pos, redraw);
}

int CWnd::GetScrollPos(int bar) const
{
    if (CScrollBar* control = GetScrollBarCtrl(bar))
        return control->GetScrollPos();
    return ::GetScrollPos(m_hWnd, bar);
}

void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw)
{
    if (CScrollBar* control = GetScrollBarCtrl(bar))
        control->SetScrollRange(minPos, maxPos, redraw);
    else
        ::SetScrollRange(m_hWnd, bar, minPos, maxPos, redraw);
}

void CWnd::GetScrollRange(int bar, int* minPos, int* maxPos) const
{
    if (CScrollBar* control = GetScrollBarCtrl(bar))
        control->GetScrollRange(minPos, maxPos);
    else
        ::GetScrollRange(m_hWnd, bar, minPos, maxPos);
}

int CWnd::GetScrollLimit(int bar)
{
    // Limit needs both range and page, hence the full mask.
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    return GetScrollInfo(bar, &info) ? Limit(info) : 0;
}

void CWnd::ShowScrollBar(UINT bar, BOOL show)
{
    if (CScrollBar* control = GetScrollBarCtrl(static_cast<int>(bar)))
        control->ShowScrollBar(show);
    else
        ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show);
}

void CWnd::EnableScrollBarCtrl(int bar, BOOL enable)
{
    for (int which : {SB_HORZ, SB_VERT}) {
        if (bar != which && bar != SB_BOTH)
            continue;
        // A control is enabled or disabled in place, whereas a window's own bar is shown or
        // hidden.
        if (CScrollBar* control = GetScrollBarCtrl(which))
            control->EnableWindow(enable);
        else
            ::ShowScrollBar(m_hWnd, which, enable);
    }
}

BOOL CWnd::EnableScrollBar(int bar, UINT arrows) { return ::EnableScrollBar(m_hWnd, bar, arrows); }

void CWnd::ScrollWindow(int dx, int dy, LPCRECT scrollRect, LPCRECT clipRect)
{
    ::ScrollWindow(m_hWnd, dx, dy, scrollRect, clipRect);
}

int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT scrollRect, LPCRECT clipRect, CRgn* update, LPRECT updateRect,
                         UINT flags)
{
    return ::ScrollWindowEx(m_hWnd, dx, dy, scrollRect, clipRect, update, updateRect, flags);
}

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The name matches the kind registered by RegisterScrollBarKind, which connects it to
    // CreateScrollBar and ScrollBarProc.
    return CWnd::Create("ScrollBar", nullptr, style, rect, parent, id);
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO info, BOOL redraw)
{
    // The message answers with the position, and 0 is a valid one, so a non-null info is enough to
    // report success. A null info gives FALSE.
    return static_cast<BOOL>(SendMessage(SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)) || info);
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT mask)
{
    if (info == nullptr)
        return FALSE;
    info->fMask = mask;
    return static_cast<BOOL>(SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}

int CScrollBar::SetScrollPos(int pos, BOOL redraw) { return static_cast<int>(SendMessage(SBM_SETPOS, pos, redraw)); }

int CScrollBar::GetScrollPos() const { return static_cast<int>(SendMessage(SBM_GETPOS)); }

void CScrollBar::SetScrollRange(int minPos, int maxPos, BOOL redraw)
{
    SCROLLINFO info{sizeof info, SIF_RANGE, minPos, maxPos, 0, 0, 0};
    SetScrollInfo(&info, redraw);
}

void CScrollBar::GetScrollRange(int* minPos, int* maxPos) const
{
    // The pointers travel in the message's two parameters. Either may be null, and GetScrollRange
    // then skips it.
    SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos), reinterpret_cast<LPARAM>(maxPos));
}

int CScrollBar::GetScrollLimit()
{
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    return GetScrollInfo(&info) ? Limit(info) : 0;
}

void CScrollBar::ShowScrollBar(BOOL show) { ShowWindow(show ? SW_SHOW : SW_HIDE); }

BOOL CScrollBar::EnableScrollBar(UINT arrows) { return static_cast<BOOL>(SendMessage(SBM_ENABLE_ARROWS, arrows)); }

namespace {

QWidget* CreateScrollBar(HWND, const CREATESTRUCT& cs, QWidget* parent)
{
    auto* bar = new QScrollBar(cs.style & SBS_VERT ? Qt::Vertical : Qt::Horizontal, parent);
    // The same range as a new Bar's default state, so the widget and the table agree before
    // anything is set.
    bar->setRange(0, 100);
    return bar;
}

// Turns the control's messages into the global calls with SB_CTL, so a CScrollBar method and a
// directly sent SBM_ message end at the same stored state.
LRESULT ScrollBarProc(HWND hwnd, QWidget*, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    switch (message) {
    case SBM_SETSCROLLINFO:
        return ::SetScrollInfo(hwnd, SB_CTL, reinterpret_cast<const SCROLLINFO*>(lParam), static_cast<BOOL>(wParam));
    case SBM_GETSCROLLINFO: return ::GetScrollInfo(hwnd, SB_CTL, reinterpret_cast<SCROLLINFO*>(lParam));
    case SBM_SETPOS: return ::SetScrollPos(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<BOOL>(lParam));
    case SBM_GETPOS: return ::GetScrollPos(hwnd, SB_CTL);
    case SBM_SETRANGE: return ::SetScrollRange(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<int>(lParam), FALSE);
    case SBM_GETRANGE:
        return ::GetScrollRange(hwnd, SB_CTL, reinterpret_cast<int*>(wParam), reinterpret_cast<int*>(lParam));
    case SBM_ENABLE_ARROWS: return ::EnableScrollBar(hwnd, SB_CTL, static_cast<UINT>(wParam));
    // Clearing handled leaves every other message to the caller's further processing.
    default: handled = false; return 0;
    }
}

} // namespace

void afx::RegisterScrollBarKind()
{
    RegisterKind({"ScrollBar", &CreateScrollBar, &afx::HandledBy<ScrollBarProc>, &afx::MakeWrapper<CScrollBar>});
}
