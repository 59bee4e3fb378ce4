/*
 * Implements CWnd on Qt widgets: creation, message dispatch, geometry, focus, capture and the
 * default handling of messages. CreateEx leaves the CWnd in a thread-local slot; WM_NCCREATE
 * reaches AfxWndProc, which takes it, adds the record and makes the widget. Later messages go from
 * AfxWndProc to WindowProc, then to OnWndMsg and the message map, and what no handler takes goes
 * to DefWindowProc, the kind's procedure and at last GenericDefProc. Showing and enabling change
 * the style bits, and WM_STYLECHANGED carries them to Qt. WM_NCDESTROY takes the record and the
 * widget away.
 */
#include "ctl_color.h"
#include "dialog_layout.h"
#include "drawing_layer.h"
#include "text.h"
#include "window_table.h"

#include <QApplication>
#include <QPainter>
#include <QEventLoop>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <mfc/app.h>
#include <mfc/frame.h>
#include <mfc/gdi.h>
#include <mfc/keyboard.h>
#include <mfc/metrics.h>
#include <mfc/mouse.h>
#include <mfc/notify.h>
#include <mfc/services.h>
#include <mfc/tooltips.h>
#include <vector>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

// The CWnd whose CreateEx is under way on this thread. The next WM_NCCREATE of a window without a
// record takes it as its wrapper and empties the slot, so that windows made during that creation
// do not take it as well.
thread_local CWnd* t_creating = nullptr;
// The widget a part window being made takes over instead of making one.
thread_local QWidget* t_adopting = nullptr;

// The deletion watches of the thread, innermost last.
thread_local std::vector<CWndDeletionWatch*> t_deletionWatches;

// CWnds made for windows of classes the layer does not know, dropped when
// the thread is idle, as MFC drops its temporary objects.
std::map<HWND, std::unique_ptr<CWnd>>& TemporaryWnds()
{
    // Kept apart from the records: a CWnd in here is just a way to call into a window. Its
    // destructor finds no record that names it and so leaves the window standing.
    thread_local std::map<HWND, std::unique_ptr<CWnd>> wnds;
    return wnds;
}

// Null comes back as null, so callers test the widget once, after this call. Position, size and
// show state have to go to this widget; for an MDI child frame the widget GetWidget gives is the
// one inside the sub-window.
QWidget* MovableWidget(QWidget* widget)
{
    // An MDI child frame moves as its sub-window.
    if (widget && widget->parentWidget() && widget->parentWidget()->inherits("QMdiSubWindow"))
        return widget->parentWidget();
    return widget;
}

// The limits a top-level window gives in WM_GETMINMAXINFO bound its widget.
void ApplySizeLimits(HWND hwnd, QWidget* widget)
{
    const POINT none{0, 0};
    const POINT unbounded{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    // The fields are reserved, maximum size, maximum position, minimum and maximum track size.
    // They start out as no limit, so a window that leaves the message alone keeps its widget
    // unbounded. A handler that sets a minimum of 200 by 0 leads to setMinimumSize(200, 0), and
    // the untouched maximum is not applied.
    MINMAXINFO info{none, unbounded, none, none, unbounded};
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    QWidget* outer = MovableWidget(widget);
    if (info.ptMinTrackSize.x > 0 || info.ptMinTrackSize.y > 0)
        outer->setMinimumSize(std::max(0, static_cast<int>(info.ptMinTrackSize.x)),
                              std::max(0, static_cast<int>(info.ptMinTrackSize.y)));
    if (info.ptMaxTrackSize.x < QWIDGETSIZE_MAX || info.ptMaxTrackSize.y < QWIDGETSIZE_MAX)
        outer->setMaximumSize(std::clamp(static_cast<int>(info.ptMaxTrackSize.x), 0, QWIDGETSIZE_MAX),
                              std::clamp(static_cast<int>(info.ptMaxTrackSize.y), 0, QWIDGETSIZE_MAX));
}

// A top-level window takes the rectangle it was created with; a default
// position or size (CW_USEDEFAULT, or none) leaves its widget's own.
void PlaceTopLevel(QWidget* widget, const CREATESTRUCT& cs)
{
    QWidget* outer = MovableWidget(widget);
    if (cs.cx > 0 && cs.cy > 0)
        outer->resize(cs.cx, cs.cy);
    // A size makes even the position (0, 0) count as asked for. With x, y, cx and cy of 0, 0, 300,
    // 200 the widget moves to the origin; with all four at 0 it stays where it is.
    if (cs.x != CW_USEDEFAULT && (cs.cx > 0 || cs.x != 0 || cs.y != 0))
        outer->move(cs.x, cs.y);
}

// WM_PRINT: the widget as it would paint, hidden or not, into the DC at
// its origin; its children only when asked.
LRESULT PrintWindowInto(QWidget* widget, WPARAM wParam, LPARAM lParam)
{
    CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (widget == nullptr || painter == nullptr || !(lParam & (PRF_CLIENT | PRF_NONCLIENT)))
        return 0;
    // The flags are spelled out because render draws the children too by default. ensurePolished
    // gives a widget that has not been shown yet its style and font before it is drawn.
    QWidget::RenderFlags flags = QWidget::DrawWindowBackground;
    if (lParam & PRF_CHILDREN)
        flags |= QWidget::DrawChildren;
    widget->ensurePolished();
    widget->render(painter, QPoint(0, 0), QRegion(), flags);
    return 0;
}

} // namespace

// Pointers that FromHandle gave for windows without a record die here, so they must not be stored
// for later use. The windows themselves stay.
void AfxDeleteTempMaps() { TemporaryWnds().clear(); }

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    afx::WindowRecord* record = afx::Record(hwnd);
    if (record == nullptr) {
        // Messages before WM_NCCREATE, and those after WM_NCDESTROY has removed the record, have
        // no CWnd to go to.
        if (message != WM_NCCREATE)
            return DefWindowProcA(hwnd, message, wParam, lParam);
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        char className[256] = {};
        GetClassNameA(hwnd, className, sizeof className);
        const afx::WindowKind* kind = afx::FindKind(className);
        afx::WindowRecord& added = afx::AddRecord(hwnd);
        added.kind = kind;
        // A CWnd that called CreateEx remains the program's to delete, so autoDelete stays false
        // for it. A window made without one gets its wrapper here, and WM_NCDESTROY deletes that
        // wrapper again.
        if (t_creating != nullptr) {
            added.wnd = t_creating;
            t_creating = nullptr;
        } else {
            added.wnd = kind && kind->createWrapper ? kind->createWrapper() : new CWnd;
            added.autoDelete = true;
        }
        // The record's wnd and m_hWnd are set before the widget is made, since CWnd::CreateWidget
        // finds the kind through them. The erase below drops a temporary CWnd made earlier for
        // this handle; its destructor sees that the record names another object and does not
        // destroy the window.
        added.wnd->m_hWnd = hwnd;
        afx::NoteWrapper(hwnd, added.wnd);
        TemporaryWnds().erase(hwnd);
        CWnd* parentWnd = nullptr;
        if (cs->hwndParent != nullptr && cs->hwndParent != HWND_MESSAGE)
            parentWnd = CWnd::FromHandlePermanent(cs->hwndParent);
        bool child = (cs->style & WS_CHILD) != 0;
        // A child goes into its parent's container widget, an owned top-level window under the
        // parent's own widget. No parent, a message-only one or one without a record on this
        // thread gives a null parent widget.
        QWidget* parentWidget =
            parentWnd ? (child ? parentWnd->GetContainerWidget() : parentWnd->GetWidget()) : nullptr;
        // The exchange empties the slot before another window can be created and take the widget.
        // A part takes over a widget its owner already has, so the title, placement, enabling and
        // showing of the other branch do not apply to it.
        if (QWidget* adopted = std::exchange(t_adopting, nullptr)) {
            added.widget = adopted;
            added.part = true;
            adopted->setProperty("afx_hwnd", QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(hwnd)));
            afx::BridgeWidget(hwnd, adopted);
        } else if (cs->hwndParent != HWND_MESSAGE) {
            if (QWidget* widget = added.wnd->CreateWidget(*cs, parentWidget)) {
                added.widget = widget;
                widget->setProperty("afx_hwnd", QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(hwnd)));
                afx::BridgeWidget(hwnd, widget);
                if (cs->lpszName && *cs->lpszName && !child)
                    widget->setWindowTitle(afx::ToQt(cs->lpszName));
                if (child && parentWnd)
                    parentWnd->PlaceChildWidget(hwnd, widget, *cs);
                widget->setEnabled((cs->style & WS_DISABLED) == 0);
                if (cs->style & WS_VISIBLE)
                    MovableWidget(widget)->show();
                // Windows made in here run through this procedure again and look up their parent,
                // so the owner's record, widget and handle property have to be in place first.
                if (kind && kind->createParts)
                    kind->createParts(hwnd, widget);
                if (!child) {
                    // The limits follow the rectangle: a minimum larger than the size asked for
                    // enlarges the widget again.
                    PlaceTopLevel(widget, *cs);
                    ApplySizeLimits(hwnd, widget);
                }
            }
        }
        // A new window has a user interface the idle pass brings up to date.
        afx::RequestIdle();
        record = afx::Record(hwnd);
    }
    CWnd* wnd = record->wnd;
    // Messages nest, so the outer one is put back when the inner one is done. Default,
    // GetCurrentMessage and SendChildNotifyLastMsg read m_currentMsg; without the restore a
    // handler that calls Default after a nested SendMessage would pass on the wrong message.
    MSG saved = wnd->m_currentMsg;
    wnd->m_currentMsg = MSG{hwnd, message, wParam, lParam, 0, {0, 0}};
    LRESULT result = afx::CallGuarded(hwnd, message, [&] { return wnd->WindowProc(message, wParam, lParam); });
    record = afx::Record(hwnd);
    // The handler may have deleted the CWnd or detached it, so the record is looked up again and
    // the object is touched only while the record still names it.
    if (record != nullptr && record->wnd == wnd)
        wnd->m_currentMsg = saved;
    if (message == WM_NCDESTROY) {
        record = afx::Record(hwnd);
        if (record != nullptr) {
            // RemoveRecord frees the record, so what is needed from it afterwards is copied first.
            bool autoDelete = record->autoDelete;
            CWnd* owner = record->wnd;
            if (QWidget* widget = record->widget.data()) {
                // Clearing the property keeps HwndOfWidget from answering a dead handle while the
                // widget still exists. deleteLater waits until control is back in the event loop,
                // as this may run inside one of the widget's own events. A part's widget belongs
                // to its owner's widget and stays.
                widget->setProperty("afx_hwnd", QVariant());
                if (!record->part) {
                    QWidget* outer = MovableWidget(widget);
                    outer->hide();
                    outer->deleteLater();
                }
            }
            afx::ForgetSystemMenu(hwnd);
            afx::RemoveRecord(hwnd);
            afx::ForgetWrapper(hwnd);
            afx::ForgetInputWindow(hwnd);
            afx::ForgetFaults(hwnd);
            afx::ReleaseWindowDCs(hwnd);
            // The handle is cleared before PostNcDestroy, so an override may delete the object:
            // its destructor then finds no window to destroy. An object with autoDelete set is
            // deleted right after and must not delete itself there too.
            owner->m_hWnd = nullptr;
            owner->PostNcDestroy();
            if (autoDelete)
                delete owner;
        }
    }
    return result;
}

CWnd::CWnd() { afx::EnsureStandardKinds(); }

CWnd::~CWnd()
{
    // Code that holds a watch across a call into handlers sees from its null pointer that the
    // object went meanwhile.
    for (CWndDeletionWatch* watch : t_deletionWatches)
        if (watch->m_wnd == this)
            watch->m_wnd = nullptr;
    afx::WindowRecord* record = m_hWnd ? afx::Record(m_hWnd) : nullptr;
    if (record != nullptr && record->wnd == this) {
        // The object goes first: the window must not call into it any more.
        record->autoDelete = false;
        HWND hwnd = m_hWnd;
        // A plain CWnd takes over to answer the messages of the destruction, because the derived
        // part of this object is gone already. With autoDelete set, WM_NCDESTROY deletes it at the
        // end.
        record->wnd = new CWnd;
        record->wnd->m_hWnd = hwnd;
        record->autoDelete = true;
        afx::ForgetWrapper(hwnd);
        ::DestroyWindow(hwnd);
    }
}

// The watch enters itself in the list of the current thread, so it has to be made and destroyed on
// the thread that may delete the CWnd.
CWndDeletionWatch::CWndDeletionWatch(const CWnd* wnd) : m_wnd(wnd) { t_deletionWatches.push_back(this); }

CWndDeletionWatch::~CWndDeletionWatch() { std::erase(t_deletionWatches, this); }

// Permanent means that the window has a record on this thread, which includes wrappers AfxWndProc
// made itself. It makes no object, so dispatch code can use it to ask whether there is a CWnd at
// all.
CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    afx::WindowRecord* record = hwnd ? afx::Record(hwnd) : nullptr;
    return record ? record->wnd : nullptr;
}

CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (hwnd == nullptr)
        return nullptr;
    if (CWnd* wnd = FromHandlePermanent(hwnd))
        return wnd;
    if (!IsWindow(hwnd))
        return nullptr;
    // One temporary CWnd per handle and thread, reused until AfxDeleteTempMaps, so calls in
    // between give the same pointer.
    auto& temporary = TemporaryWnds()[hwnd];
    if (!temporary) {
        temporary = std::make_unique<CWnd>();
        temporary->m_hWnd = hwnd;
    }
    return temporary.get();
}

BOOL CWnd::Attach(HWND hwnd)
{
    afx::WindowRecord* record = hwnd ? afx::Record(hwnd) : nullptr;
    // Needs a window with a record on this thread and a CWnd that holds no window yet; otherwise
    // nothing is changed.
    if (record == nullptr || m_hWnd != nullptr)
        return FALSE;
    CWnd* previous = record->wnd;
    bool deletePrevious = record->autoDelete && previous != this;
    // From here on messages go to this object, and the program owns it: WM_NCDESTROY will not
    // delete it.
    record->wnd = this;
    record->autoDelete = false;
    m_hWnd = hwnd;
    afx::NoteWrapper(hwnd, this);
    if (deletePrevious) {
        // Just a wrapper the layer made itself is deleted. Its handle is cleared first, so that
        // its destructor leaves the window alone.
        previous->m_hWnd = nullptr;
        delete previous;
    }
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hwnd = m_hWnd;
    afx::WindowRecord* record = hwnd ? afx::Record(hwnd) : nullptr;
    if (record != nullptr && record->wnd == this) {
        // The window lives on with a plain CWnd, which WM_NCDESTROY deletes. That CWnd is no
        // frame, bar or view, so the window also leaves the idle targets.
        record->wnd = new CWnd;
        record->wnd->m_hWnd = hwnd;
        record->autoDelete = true;
        afx::ForgetWrapper(hwnd);
    }
    m_hWnd = nullptr;
    return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd)
{
    if (!Attach(hwnd))
        return FALSE;
    // The hook runs with m_hWnd and the record already set, so an override can use the window.
    PreSubclassWindow();
    return TRUE;
}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    HWND control = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
    return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  LPVOID param)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param)
{
    // The id travels in the menu argument, as Win32 has it for child windows. The corners become a
    // position and a size: (10, 20, 110, 50) gives 100 by 30 at (10, 20).
    HMENU idOrMenu = reinterpret_cast<HMENU>(static_cast<uintptr_t>(id));
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, idOrMenu, param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param)
{
    if (m_hWnd != nullptr)
        return FALSE;
    AfxInstallMessagePump();
    // The initialiser follows the field order of CREATESTRUCT, with height before width and y
    // before x. PreCreateWindow may change the fields, and the window is made from what it leaves
    // there.
    CREATESTRUCT cs{param,
                    nullptr,
                    idOrMenu,
                    parent,
                    height,
                    width,
                    y,
                    x,
                    static_cast<LONG>(style),
                    windowName,
                    className ? className : AFX_WND_CLASS,
                    exStyle};
    if (!PreCreateWindow(cs))
        return FALSE;
    // WM_NCCREATE empties the slot, but a creation that fails before that message would leave this
    // CWnd behind for the next window to take. Putting the outer value back prevents that and
    // keeps nested creations apart.
    CWnd* outer = t_creating;
    t_creating = this;
    HWND hwnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                  cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    t_creating = outer;
    // m_hWnd is set in WM_NCCREATE and cleared in WM_NCDESTROY, so the comparison also fails when
    // a handler destroyed the window during its creation.
    return hwnd != nullptr && m_hWnd == hwnd;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

void CWnd::PostNcDestroy() {}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep, BOOL onlyPermanent) const
{
    // The handles are collected first, as a handler may destroy or reorder children while the
    // messages go out; each is checked again before use. onlyPermanent limits who gets the
    // message, not the descent: the children of a window without a record are still visited.
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        if (!IsWindow(child))
            continue;
        if (!onlyPermanent || FromHandlePermanent(child))
            ::SendMessageA(child, message, wParam, lParam);
        if (deep && IsWindow(child))
            if (CWnd* wnd = FromHandle(child))
                wnd->SendMessageToDescendants(message, wParam, lParam, deep, onlyPermanent);
    }
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }

BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

// SetWindowLong answers the value it replaced, so the result is the id from before.
int CWnd::SetDlgCtrlID(int id) { return static_cast<int>(::SetWindowLongA(m_hWnd, GWLP_ID, id)); }

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CWnd* CWnd::SetParent(CWnd* parent)
{
    HWND newParent = parent ? parent->m_hWnd : nullptr;
    HWND previous = ::SetParent(m_hWnd, newParent);
    // The widget goes along into the new parent, as a window does on screen.
    QWidget* widget = GetWidget();
    // The widget follows only when the window layer really took the new parent, which the repeated
    // GetParent call confirms.
    if (parent && widget && ::GetParent(m_hWnd) == newParent && parent->GetWidget()) {
        CREATESTRUCT cs{};
        cs.style = static_cast<LONG>(GetStyle());
        cs.hMenu = reinterpret_cast<HMENU>(static_cast<uintptr_t>(GetDlgCtrlID()));
        // With no size and a default position, CWnd::PlaceChildWidget leaves the widget's
        // rectangle as it is. Qt hides a widget when its parent changes, so the visibility is set
        // again from the style afterwards.
        cs.x = CW_USEDEFAULT;
        parent->PlaceChildWidget(m_hWnd, widget, cs);
        widget->setVisible((GetStyle() & WS_VISIBLE) != 0);
    }
    return FromHandle(previous);
}

CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }

CWnd* CWnd::GetLastActivePopup() const
{
    afx::WindowRecord* record = m_hWnd ? afx::Record(m_hWnd) : nullptr;
    HWND popup = record ? record->lastActivePopup : nullptr;
    bool owned = false;
    // The noted pop-up may be gone, or its handle may belong to another window by now, so its
    // chain of owners must still lead here. A pop-up owned by another pop-up of this window counts
    // too.
    if (popup != nullptr && ::IsWindow(popup))
        for (HWND owner = ::GetWindow(popup, GW_OWNER); owner && !owned; owner = ::GetWindow(owner, GW_OWNER))
            owned = owner == m_hWnd;
    // A disabled pop-up cannot be worked with, so the window itself is answered, as it is when
    // there is no pop-up.
    if (owned && !(::GetWindowLongA(popup, GWL_STYLE) & WS_DISABLED))
        return FromHandle(popup);
    return const_cast<CWnd*>(this);
}

CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }

CWnd* CWnd::GetWindow(UINT command) const { return FromHandle(::GetWindow(m_hWnd, command)); }

BOOL CWnd::IsChild(const CWnd* window) const { return window && ::IsChild(m_hWnd, window->m_hWnd); }

CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const
{
    // From the control on, round the children, to the first tab stop: the
    // walk visits what lies between, not every child.
    auto isStop = [](HWND child) {
        DWORD style = static_cast<DWORD>(::GetWindowLongA(child, GWL_STYLE));
        return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
    };
    HWND first = ::GetWindow(m_hWnd, GW_CHILD);
    if (first == nullptr)
        return nullptr;
    // Without a control, or with one that is not a direct child, start is null: the search begins
    // at one end and stops when the list runs out. With children A, B, C and start C going
    // forward, the step gives null, the walk wraps to A, then B, and ends on reaching C. C itself
    // is answered only if it is a tab stop.
    HWND start = control && ::GetParent(control->m_hWnd) == m_hWnd ? control->m_hWnd : nullptr;
    UINT step = previous ? GW_HWNDPREV : GW_HWNDNEXT;
    HWND end = previous ? ::GetWindow(first, GW_HWNDLAST) : first;
    HWND child = start ? ::GetWindow(start, step) : end;
    for (bool wrapped = start == nullptr; child != start;) {
        if (child == nullptr) {
            if (wrapped)
                break;
            wrapped = true;
            child = end;
            continue;
        }
        if (isStop(child))
            return FromHandle(child);
        child = ::GetWindow(child, step);
    }
    return start && isStop(start) ? control : nullptr;
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* control, BOOL previous) const
{
    if (control == nullptr)
        return nullptr;
    // The group runs from a WS_GROUP control to the next one.
    HWND start = control->m_hWnd;
    // The first child begins a group even without WS_GROUP, since nothing lies before it.
    while (!(::GetWindowLongA(start, GWL_STYLE) & WS_GROUP)) {
        HWND before = ::GetWindow(start, GW_HWNDPREV);
        if (before == nullptr)
            break;
        start = before;
    }
    std::vector<HWND> group{start};
    for (HWND next = ::GetWindow(start, GW_HWNDNEXT); next && !(::GetWindowLongA(next, GWL_STYLE) & WS_GROUP);
         next = ::GetWindow(next, GW_HWNDNEXT))
        group.push_back(next);
    auto it = std::find(group.begin(), group.end(), control->m_hWnd);
    size_t index = static_cast<size_t>(it - group.begin());
    // Adding the group's size before subtracting keeps the unsigned index from going below zero.
    // In a group of three, previous from index 0 is (0 + 3 - 1) % 3 = 2, and next from index 2 is
    // 3 % 3 = 0.
    size_t next = previous ? (index + group.size() - 1) % group.size() : (index + 1) % group.size();
    return FromHandle(group[next]);
}

CFrameWnd* CWnd::GetParentFrame() const
{
    for (CWnd* parent = GetParent(); parent != nullptr; parent = parent->GetParent())
        if (parent->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(parent);
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    // The climb starts at the window itself when it is a frame, and ends at the frame that has no
    // frame above it. A window outside any frame gives null.
    CFrameWnd* frame = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? const_cast<CFrameWnd*>(static_cast<const CFrameWnd*>(this))
                                                          : GetParentFrame();
    while (frame != nullptr) {
        CFrameWnd* up = frame->GetParentFrame();
        if (up == nullptr)
            break;
        frame = up;
    }
    return frame;
}

void CWnd::SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }

int CWnd::GetWindowText(LPSTR buffer, int size) const { return ::GetWindowTextA(m_hWnd, buffer, size); }

void CWnd::GetWindowText(CString& text) const
{
    // The size passed on counts the terminator, hence length + 1.
    int length = GetWindowTextLength();
    ::GetWindowTextA(m_hWnd, text.GetBufferSetLength(length), length + 1);
    text.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }

void CWnd::SetDlgItemText(int id, LPCSTR text) { ::SetDlgItemTextA(m_hWnd, id, text); }

int CWnd::GetDlgItemText(int id, CString& text) const
{
    text.Empty();
    if (CWnd* item = GetDlgItem(id))
        item->GetWindowText(text);
    return text.GetLength();
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    CString text;
    GetDlgItemText(id, text);
    text.Trim();
    char* end = nullptr;
    // strtoull accepts a minus sign and negates, so unsigned text that starts with one is refused
    // separately. Text too large for it gives ULLONG_MAX, which turns into -1 here and fails the
    // lower bound. Signed "-5" answers 0xFFFFFFFB; "12a" fails because end stops before the
    // terminator. A failure answers 0 just as the text "0" does, and translated tells the two
    // apart.
    long long value = isSigned ? std::strtoll(text, &end, 10) : static_cast<long long>(std::strtoull(text, &end, 10));
    bool ok = !text.IsEmpty() && end && *end == '\0' && (isSigned || text[0] != '-') &&
        (isSigned ? value >= INT32_MIN && value <= INT32_MAX : value >= 0 && value <= UINT32_MAX);
    if (translated)
        *translated = ok;
    return ok ? static_cast<UINT>(value) : 0;
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    CString text;
    if (isSigned)
        text.Format("%d", static_cast<int>(value));
    else
        text.Format("%u", value);
    SetDlgItemText(id, text);
}

void CWnd::CheckDlgButton(int id, UINT check) { SendDlgItemMessage(id, BM_SETCHECK, check, 0); }

UINT CWnd::IsDlgButtonChecked(int id) const { return static_cast<UINT>(SendDlgItemMessage(id, BM_GETCHECK, 0, 0)); }

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId)
{
    // Both ends are included, and a checkId outside the range leaves the whole group unchecked.
    for (int id = firstId; id <= lastId; ++id)
        CheckDlgButton(id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const
{
    for (int id = firstId; id <= lastId; ++id)
        if (IsDlgButtonChecked(id))
            return id;
    return 0;
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendDlgItemMessageA(m_hWnd, id, message, wParam, lParam);
}

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }

DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT)
{
    DWORD style = GetStyle();
    // A bit named in both masks ends up set, because add is applied last. Writing the style brings
    // WM_STYLECHANGED, from which GenericDefProc updates the widget; an unchanged style is not
    // written.
    DWORD changed = (style & ~remove) | add;
    if (changed == style)
        return FALSE;
    ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(changed));
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT)
{
    DWORD style = GetExStyle();
    DWORD changed = (style & ~remove) | add;
    if (changed == style)
        return FALSE;
    ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(changed));
    return TRUE;
}

BOOL CWnd::ShowWindow(int command)
{
    BOOL wasVisible = (GetStyle() & WS_VISIBLE) != 0;
    bool show = command != SW_HIDE;
    // Only a change of visibility touches the style and sends WM_SHOWWINDOW. The style change
    // shows or hides the widget by way of GenericDefProc, and the switch below adds the minimised,
    // maximised or normal state.
    if (show != static_cast<bool>(wasVisible)) {
        ModifyStyle(show ? 0 : WS_VISIBLE, show ? WS_VISIBLE : 0);
        SendMessage(WM_SHOWWINDOW, show, 0);
        afx::RequestIdle();
    }
    if (QWidget* widget = MovableWidget(GetWidget())) {
        switch (command) {
        case SW_SHOWMAXIMIZED: widget->showMaximized(); break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE: widget->showMinimized(); break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            // A window that is neither is already done with the style change above, so showNormal
            // is called just when there is a state to leave.
            if (widget->isMaximized() || widget->isMinimized())
                widget->showNormal();
            break;
        default: break;
        }
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    // A child counts as visible only when its ancestors are. The walk stops at the first window
    // without WS_CHILD, because GetParent answers the owner for a pop-up, and the owner's
    // visibility has no part in this.
    for (HWND hwnd = m_hWnd; hwnd != nullptr; hwnd = ::GetParent(hwnd)) {
        DWORD style = static_cast<DWORD>(::GetWindowLongA(hwnd, GWL_STYLE));
        if (!(style & WS_VISIBLE))
            return FALSE;
        if (!(style & WS_CHILD))
            break;
    }
    return m_hWnd != nullptr;
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    BOOL wasDisabled = (GetStyle() & WS_DISABLED) != 0;
    // Equal values mean a change: enabling (true) a disabled (true) window, or disabling (false)
    // an enabled (false) one. Otherwise no message is sent. The result is the state before the
    // call, TRUE for disabled.
    if (static_cast<bool>(enable) == static_cast<bool>(wasDisabled)) {
        ModifyStyle(enable ? WS_DISABLED : 0, enable ? 0 : WS_DISABLED);
        SendMessage(WM_ENABLE, enable ? TRUE : FALSE, 0);
    }
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_hWnd && !(GetStyle() & WS_DISABLED); }

BOOL CWnd::IsIconic() const
{
    QWidget* widget = MovableWidget(GetWidget());
    return widget && widget->isMinimized();
}

BOOL CWnd::IsZoomed() const
{
    QWidget* widget = MovableWidget(GetWidget());
    return widget && widget->isMaximized();
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL)
{
    // The position is relative to the Qt parent for a child and to the screen for a top-level
    // window, as setGeometry takes it.
    if (QWidget* widget = MovableWidget(GetWidget())) {
        afx::SettleBeforeMeasuring(widget);
        afx::HoldTemplatePlace(widget);
        widget->setGeometry(x, y, width, height);
    }
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    QWidget* widget = MovableWidget(GetWidget());
    if (widget == nullptr)
        return FALSE;
    // Only a call that moves or sizes concerns the dialog layout; with both SWP_NOMOVE and
    // SWP_NOSIZE set it is left alone.
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        afx::SettleBeforeMeasuring(widget);
        afx::HoldTemplatePlace(widget);
    }
    if (!(flags & SWP_NOMOVE))
        widget->move(x, y);
    if (!(flags & SWP_NOSIZE))
        widget->resize(cx, cy);
    if (!(flags & SWP_NOZORDER) && insertAfter == nullptr)
        widget->raise();
    // Showing goes through ShowWindow to keep the style, WM_SHOWWINDOW and the widget in step.
    // SW_SHOWNA leaves the minimised or maximised state as it is. With both flags given, hiding
    // comes last and wins.
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

void CWnd::GetWindowRect(LPRECT rect) const
{
    *rect = RECT{0, 0, 0, 0};
    if (QWidget* widget = MovableWidget(GetWidget())) {
        afx::SettleBeforeMeasuring(widget);
        // A top-level widget's pos() is a screen position already, while a child's origin has to
        // be mapped. Right and bottom are origin plus size, one past the last pixel, as a RECT has
        // them. Without a widget the rectangle stays empty.
        QPoint origin = widget->isWindow() ? widget->pos() : widget->mapToGlobal(QPoint(0, 0));
        *rect = RECT{origin.x(), origin.y(), origin.x() + widget->width(), origin.y() + widget->height()};
    }
}

void CWnd::GetClientRect(LPRECT rect) const
{
    *rect = RECT{0, 0, 0, 0};
    if (QWidget* widget = GetContainerWidget()) {
        afx::SettleBeforeMeasuring(widget);
        *rect = RECT{0, 0, widget->width(), widget->height()};
    }
    // The widget's size still contains the window's own scroll bars, which are no client area.
    afx::ExcludeScrollBars(m_hWnd, *rect);
}

void CWnd::CalcWindowRect(LPRECT clientRect, UINT adjustType)
{
    if (clientRect == nullptr)
        return;
    QWidget* outer = MovableWidget(GetWidget());
    QWidget* inner = GetContainerWidget();
    if (outer == nullptr || inner == nullptr) {
        // With no widgets to measure, the styles alone give the frame; adjustBorder leaves the
        // client edge out of it.
        DWORD exStyle = GetExStyle();
        if (adjustType == adjustBorder)
            exStyle &= ~WS_EX_CLIENTEDGE;
        ::AdjustWindowRectEx(clientRect, GetStyle(), FALSE, exStyle);
    } else {
        // An MDI child's sub-window draws its frame and title in its
        // margins; a frame's bars lie between its edge and its client.
        QMargins around;
        QWidget* own = GetWidget();
        if (outer != own) {
            around = outer->contentsMargins();
            if (outer->layout())
                around += outer->layout()->contentsMargins();
        }
        if (outer == own && inner != own && own->isAncestorOf(inner)) {
            // A layout still waiting to run would leave the client at an old place, so it is run
            // before the measuring.
            if (QLayout* layout = own->layout())
                layout->activate();
            // What lies between the frame's edge and its client becomes margins. An outer size of
            // 400 by 300 with a client of 380 by 250 at (10, 40) gives left 10, top 40, right 400
            // - 380 - 10 = 10 and bottom 300 - 250 - 40 = 10. A client rectangle (0, 0, 200, 100)
            // then grows to (-10, -40, 210, 110).
            const QPoint at = inner->mapTo(own, QPoint(0, 0));
            around += QMargins(at.x(), at.y(), own->width() - inner->width() - at.x(),
                               own->height() - inner->height() - at.y());
        }
        clientRect->left -= around.left();
        clientRect->top -= around.top();
        clientRect->right += around.right();
        clientRect->bottom += around.bottom();
    }
    if (adjustType == adjustOutside) {
        // ExcludeScrollBars takes the bars off a rectangle, so it is tried on one of 65536 by
        // 65536 and the loss is read off and added: a right edge of 65519 means 65536 - 65519 = 17
        // more in width.
        RECT shown{0, 0, 1 << 16, 1 << 16};
        afx::ExcludeScrollBars(m_hWnd, shown);
        clientRect->right += (1 << 16) - shown.right;
        clientRect->bottom += (1 << 16) - shown.bottom;
    }
}

void CWnd::ClientToScreen(LPPOINT point) const
{
    if (QWidget* widget = GetContainerWidget()) {
        afx::SettleBeforeMeasuring(widget);
        QPoint p = widget->mapToGlobal(QPoint(point->x, point->y));
        *point = POINT{p.x(), p.y()};
    }
}

void CWnd::ClientToScreen(LPRECT rect) const
{
    // The corners are mapped one by one through the point version; without a widget they stay as
    // they were.
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(LPPOINT point) const
{
    if (QWidget* widget = GetContainerWidget()) {
        afx::SettleBeforeMeasuring(widget);
        QPoint p = widget->mapFromGlobal(QPoint(point->x, point->y));
        *point = POINT{p.x(), p.y()};
    }
}

void CWnd::ScreenToClient(LPRECT rect) const
{
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ScreenToClient(&a);
    ScreenToClient(&b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const
{
    QWidget* widget = MovableWidget(GetWidget());
    if (widget == nullptr || placement == nullptr)
        return FALSE;
    afx::WindowRecord* record = afx::Record(m_hWnd);
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = record ? record->placementFlags : 0;
    placement->showCmd = !IsWindowVisible() ? SW_HIDE
        : widget->isMinimized()             ? SW_SHOWMINIMIZED
        : widget->isMaximized()             ? SW_SHOWMAXIMIZED
                                            : SW_SHOWNORMAL;
    placement->ptMinPosition = record ? record->minPosition : POINT{-1, -1};
    placement->ptMaxPosition = record ? record->maxPosition : POINT{-1, -1};
    // normalGeometry knows the restored rectangle of top-level widgets alone. A maximised or
    // minimised sub-window answers from the record's normalRect instead, and when there is no
    // valid rectangle the present geometry has to do.
    QRect normal = widget->isWindow() ? widget->normalGeometry() : widget->geometry();
    if (!widget->isWindow() && (widget->isMaximized() || widget->isMinimized()) && record &&
        record->normalRect.isValid())
        normal = record->normalRect;
    if (!normal.isValid())
        normal = widget->geometry();
    // QRect::right() is left + width - 1, so the edges are worked out from the size: left 10 and
    // width 100 give 110.
    placement->rcNormalPosition =
        RECT{normal.left(), normal.top(), normal.left() + normal.width(), normal.top() + normal.height()};
    return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* placement)
{
    QWidget* widget = MovableWidget(GetWidget());
    if (widget == nullptr || placement == nullptr || placement->length != sizeof(WINDOWPLACEMENT))
        return FALSE;
    const RECT& r = placement->rcNormalPosition;
    if (afx::WindowRecord* record = afx::Record(m_hWnd)) {
        record->placementFlags = placement->flags & (WPF_SETMINPOSITION | WPF_RESTORETOMAXIMIZED);
        record->minPosition = placement->ptMinPosition;
        record->maxPosition = placement->ptMaxPosition;
        // A hidden sub-window hears of its new rectangle only once shown,
        // maximised by then.
        record->normalRect = QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    // The normal state comes first, so that setGeometry sets the rectangle the window restores to.
    // ShowWindow then puts the asked state on top; in the other order the rectangle would hit a
    // maximised window.
    if (widget->isMaximized() || widget->isMinimized())
        widget->showNormal();
    widget->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    ShowWindow(static_cast<int>(placement->showCmd));
    return TRUE;
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    QWidget* widget = MovableWidget(GetWidget());
    if (widget == nullptr)
        return;
    // Centred by the size it shows with: a dialog not shown yet is laid out
    // first, as its rectangle read would.
    afx::SettleBeforeMeasuring(widget);
    // Without an owner that has a widget, the primary screen's free area takes its place.
    CWnd* owner = alternateOwner ? alternateOwner : GetOwner();
    QRect area;
    if (owner && owner->GetWidget())
        area = owner->GetWidget()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // For an area of 800 by 600 at the origin Qt's centre is (399, 299), so a widget of 200 by 100
    // goes to (299, 249).
    widget->move(area.center() - QPoint(widget->width() / 2, widget->height() / 2));
}

CWnd* CWnd::SetFocus()
{
    // Read before Qt's focus moves, because the focus events of the widget may already change the
    // focus window.
    HWND old = afx::FocusWindow();
    // Qt's focus for a key part is its owner's widget's.
    QWidget* widget = GetWidget();
    // Only the widget is swapped for the owner's; MoveFocus below still gets the part's own
    // handle, so the messages go to the part.
    if (HWND owner = ::GetParent(m_hWnd); owner && afx::KeyWindow(owner) == m_hWnd)
        widget = CWnd::FromHandle(owner)->GetWidget();
    if (widget != nullptr) {
        // Windows activates the window that takes the focus.
        QWidget* top = widget->window();
        if (top->isVisible() && !top->isActiveWindow())
            QApplication::setActiveWindow(top);
        widget->setFocus(Qt::OtherFocusReason);
    }
    // A window not shown yet has the focus from now; Qt gives it the
    // widget's focus once shown, and nothing is told twice.
    afx::MoveFocus(m_hWnd);
    return FromHandle(old);
}

CWnd* CWnd::GetFocus() { return FromHandle(afx::FocusWindow()); }

CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }

CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }

BOOL CWnd::ReleaseCapture() { return ::ReleaseCapture(); }

CWnd* CWnd::SetActiveWindow()
{
    CWnd* old = GetActiveWindow();
    if (QWidget* widget = GetWidget())
        widget->window()->activateWindow();
    return old;
}

CWnd* CWnd::GetActiveWindow() { return FromHandle(afx::HwndOfWidget(QApplication::activeWindow())); }

BOOL CWnd::SetForegroundWindow()
{
    SetActiveWindow();
    return TRUE;
}

void CWnd::BringWindowToTop()
{
    if (QWidget* widget = MovableWidget(GetWidget()))
        widget->raise();
}

CMenu* CWnd::GetMenu() const { return nullptr; }

BOOL CWnd::SetMenu(CMenu*) { return FALSE; }

void CWnd::DrawMenuBar() {}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type)
{
    CWinApp* app = AfxGetApp();
    // Without a caption the application's name is the title, or an empty text when there is no
    // application object.
    return AfxServices().MessageBox(this, text, caption ? caption : (app ? app->m_pszAppName : ""), type);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // Copied because OnWndMsg may delete this object, after which its members cannot be read. The
    // check that follows uses just the copy and the address of the object.
    HWND hwnd = m_hWnd;
    BOOL handled = OnWndMsg(message, wParam, lParam, &result);
    // A handler may have destroyed the window, and with it this object.
    afx::WindowRecord* record = afx::Record(hwnd);
    if (record == nullptr || record->wnd != this)
        return result;
    if (!handled)
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // FALSE from this method means that nobody took the message, and WindowProc goes on to
    // DefWindowProc. A command that was taken answers 1.
    LRESULT answer = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        answer = 1;
    } else if (message == WM_NOTIFY) {
        if (!OnNotify(wParam, lParam, &answer))
            return FALSE;
    } else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        // One WM_CTLCOLOR entry serves the whole range, and the offset from WM_CTLCOLORMSGBOX
        // becomes the control type: for a static control 0x0138 - 0x0132 = 6. A window without
        // such an entry lets the control answer through its reflected one.
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), WM_CTLCOLOR, 0, 0);
        if (entry == nullptr)
            return ReflectCtlColor(message, wParam, lParam, result);
        AFX_MSGCALL call{WM_CTLCOLOR, wParam, lParam, message - WM_CTLCOLORMSGBOX, nullptr};
        answer = entry->pfn(this, call);
    } else {
        // Owner-draw and measure records go to the control first.
        if ((message == WM_DRAWITEM || message == WM_MEASUREITEM) && wParam != 0) {
            // wParam is the control's id here; 0 stands for a menu, which has no child to ask.
            // When the control does not take the record, the window's own map is searched.
            if (HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(wParam)))
                if (CWnd* child = FromHandlePermanent(control))
                    if (child->OnChildNotify(message, wParam, lParam, result))
                        return TRUE;
        }
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), message, 0, 0);
        if (entry == nullptr)
            return FALSE;
        AFX_MSGCALL call{message, wParam, lParam, 0, nullptr};
        answer = entry->pfn(this, call);
    }
    if (result)
        *result = answer;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    afx::WindowRecord* record = afx::Record(m_hWnd);
    QWidget* widget = record ? record->widget.data() : nullptr;
    // Runs before the kind's procedure and whatever that answers, since this is what lets the Qt
    // event behind the message go on to the widget. A handler that does not call Default keeps the
    // input from the widget.
    if (afx::IsInputMessage(message))
        afx::DefaultInput(m_hWnd, widget, message, wParam);
    if (record && record->kind && record->kind->defProc) {
        // The kind comes before the generic procedure and has to set handled to stop there. The
        // widget may be null, for a message-only window or once Qt has deleted it.
        bool handled = false;
        LRESULT result = record->kind->defProc(m_hWnd, widget, message, wParam, lParam, handled);
        if (handled)
            return result;
    }
    return afx::GenericDefProc(m_hWnd, widget, message, wParam, lParam);
}

// Passes on the message AfxWndProc stored, with the parameters it arrived with. It therefore makes
// sense only while a message of this window is being handled.
LRESULT CWnd::Default() { return DefWindowProc(m_currentMsg.message, m_currentMsg.wParam, m_currentMsg.lParam); }

const MSG* CWnd::GetCurrentMessage() const { return &m_currentMsg; }

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

namespace {
AFX_PRETRANSLATE_FILTER g_preTranslateFilter = nullptr;
}

AFX_PRETRANSLATE_FILTER AfxSetPreTranslateFilter(AFX_PRETRANSLATE_FILTER filter)
{
    // The earlier filter is answered, so a caller can chain to it or put it back.
    return std::exchange(g_preTranslateFilter, filter);
}

BOOL AfxPreTranslateFilter(HWND hwnd, MSG* msg) { return g_preTranslateFilter && g_preTranslateFilter(hwnd, msg); }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg)
{
    // Goes from the message's window up to stop, which is still asked, or to the top when stop is
    // null or not on the way. At each window the filter comes before the CWnd, and the first TRUE
    // ends the walk; a window without a CWnd is shown to the filter alone.
    for (HWND hwnd = msg->hwnd; hwnd != nullptr; hwnd = ::GetParent(hwnd)) {
        if (AfxPreTranslateFilter(hwnd, msg))
            return TRUE;
        if (CWnd* wnd = FromHandlePermanent(hwnd))
            if (wnd->PreTranslateMessage(msg))
                return TRUE;
        if (hwnd == stop)
            break;
    }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    auto control = reinterpret_cast<HWND>(lParam);
    int code = HIWORD(wParam);
    if (control == nullptr) {
        // A menu command or accelerator runs only while its command is enabled.
        code = CN_COMMAND;
        // The update handlers are asked at the moment of the command, so an accelerator cannot run
        // what they disable. A disabled command answers TRUE: it counts as handled and goes no
        // further.
        CTestCmdUI state;
        state.m_nID = id;
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
    } else {
        // The control's reflected handler goes first; when it takes the notification, the parent's
        // map is not searched.
        if (ReflectLastMsg(control))
            return TRUE;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header == nullptr)
        return FALSE;
    if (header->hwndFrom != nullptr && ReflectLastMsg(header->hwndFrom, result))
        return TRUE;
    AFX_NOTIFY notify{result, header};
    UINT id = static_cast<UINT>(header->idFrom);
    // The notification code goes in the low word and WM_NOTIFY in the high word, which keeps these
    // codes apart from those of WM_COMMAND. NM_CLICK, which is -2, becomes 0x004EFFFE.
    const int code = static_cast<int>(MAKELONG(header->code, WM_NOTIFY));
    if (header->code != TTN_NEEDTEXTA && header->code != TTN_NEEDTEXTW)
        return OnCmdMsg(id, code, &notify, nullptr);
    // A tip is asked by the tool's id (a window's control id for a window)
    // and then, as tool tip controls have no id, by 0.
    const UINT flags = header->code == TTN_NEEDTEXTA ? reinterpret_cast<TOOLTIPTEXTA*>(header)->uFlags
                                                     : reinterpret_cast<TOOLTIPTEXTW*>(header)->uFlags;
    // With this flag idFrom holds a window handle, as CWnd::OnToolHitTest fills it in, and the
    // message map needs the control's id.
    if (flags & TTF_IDISHWND)
        id = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)));
    // The second search is skipped when the id is already 0, so the same entry is not asked twice.
    return OnCmdMsg(id, code, &notify, nullptr) || (id != 0 && OnCmdMsg(0, code, &notify, nullptr));
}

BOOL CWnd::ReflectCtlColor(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    CWnd* control = FromHandlePermanent(reinterpret_cast<HWND>(lParam));
    const AFX_MSGMAP_ENTRY* entry =
        control ? FindMessageEntry(control->GetMessageMap(), WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0) : nullptr;
    if (entry == nullptr)
        return FALSE;
    AFX_MSGCALL call{WM_REFLECT_BASE + WM_CTLCOLOR, wParam, lParam, message - WM_CTLCOLORMSGBOX, nullptr};
    LRESULT brush = entry->pfn(control, call);
    // A null brush counts as no answer: the caller goes on to the default procedure for the
    // colours.
    if (brush == 0)
        return FALSE;
    if (result)
        *result = brush;
    return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The high word marks the code as reflected, so the control's own entries for its
    // notifications do not mix with those for notifications of its children.
    if (message == WM_COMMAND)
        return OnCmdMsg(0, static_cast<int>(MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND)), nullptr, nullptr);
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        LRESULT ignored = 0;
        // Handlers write their answer through this structure, so a caller that wants none still
        // needs a place for it.
        AFX_NOTIFY notify{result ? result : &ignored, header};
        return OnCmdMsg(0, static_cast<int>(MAKELONG(header->code, WM_REFLECT_BASE + WM_NOTIFY)), &notify, nullptr);
    }
    // Owner-draw records reach the control's reflection entries.
    if (message == WM_DRAWITEM || message == WM_MEASUREITEM)
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, result);
    return FALSE;
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* result)
{
    // The parent is handling the notification: its current message is it.
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return FALSE;
    // AfxWndProc stored the message in the parent before dispatching it. Called at another time,
    // this would reflect whatever message the parent has there.
    const MSG* msg = parent->GetCurrentMessage();
    return OnChildNotify(msg->message, msg->wParam, msg->lParam, result);
}

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result)
{
    CWnd* wnd = FromHandlePermanent(child);
    return wnd ? wnd->SendChildNotifyLastMsg(result) : FALSE;
}

int CWnd::RunModalLoop(DWORD)
{
    m_bModalLoop = TRUE;
    m_nModalResult = -1;
    QEventLoop loop;
    // WaitForMoreEvents sleeps until something arrives, so the loop does not spin. It ends when
    // EndModalLoop clears the flag or when the window is destroyed; the result is then -1 unless
    // EndModalLoop set one. The CWnd itself must outlive the loop, which reads its members after
    // each round.
    while (ContinueModal() && m_hWnd != nullptr)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    m_bModalLoop = FALSE;
    return m_nModalResult;
}

BOOL CWnd::ContinueModal() { return m_bModalLoop; }

void CWnd::EndModalLoop(int result)
{
    // The loop notices at its next check, so events already being processed finish first and the
    // caller returns normally.
    m_nModalResult = result;
    m_bModalLoop = FALSE;
}

QWidget* CWnd::GetWidget() const
{
    afx::WindowRecord* record = m_hWnd ? afx::Record(m_hWnd) : nullptr;
    // The QPointer turns null once Qt has deleted the widget, so callers must test the result even
    // for a live window.
    return record ? record->widget.data() : nullptr;
}

// The widget that children are placed in and client coordinates refer to; for a plain window it is
// the window's own.
QWidget* CWnd::GetContainerWidget() const { return GetWidget(); }

void CWnd::PlaceChildWidget(HWND, QWidget* widget, const CREATESTRUCT& cs)
{
    if (widget->parentWidget() != GetContainerWidget())
        widget->setParent(GetContainerWidget());
    // A widget that has its place in a dialog's template layout gets its rectangle from there, and
    // the one in cs is ignored.
    if (afx::PlaceInTemplateLayout(GetContainerWidget(), widget))
        return;
    // Only a real size with a real position is applied; the empty structure SetParent passes
    // leaves the geometry alone.
    if (cs.cx > 0 && cs.cy > 0 && cs.x != CW_USEDEFAULT)
        widget->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
}

QWidget* CWnd::CreateWidget(const CREATESTRUCT& cs, QWidget* parent)
{
    // Relies on AfxWndProc having set m_hWnd and the record's kind. A class without a kind, or a
    // kind without a widget of its own, gets an empty QWidget.
    afx::WindowRecord* record = afx::Record(m_hWnd);
    if (record && record->kind && record->kind->createWidget)
        return record->kind->createWidget(m_hWnd, cs, parent);
    return new QWidget(parent);
}

// The handlers from here on ignore their arguments and pass the stored message to the default
// procedure. An override that changes an argument before it calls its base handler therefore does
// not change what the default sees.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnStyleChanging(int, STYLESTRUCT*) { Default(); }
LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*) { return Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT)
{
    // The parent's handler calls this for the controls it leaves alone.
    const MSG* msg = GetCurrentMessage();
    // The control's reflected handler is offered the message first, and the default brush is
    // fetched only when it gives none.
    LRESULT brush = 0;
    if (ReflectCtlColor(msg->message, msg->wParam, msg->lParam, &brush))
        return reinterpret_cast<HBRUSH>(brush);
    return reinterpret_cast<HBRUSH>(Default());
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnSettingChange(UINT, LPCSTR) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }

HWND SetCapture(HWND hwnd)
{
    if (hwnd == nullptr || !IsWindow(hwnd))
        return nullptr;
    // The new holder is set before the old one is told, so a WM_CAPTURECHANGED handler that asks
    // GetCapture sees the new window, which lParam names too. Setting the same window again sends
    // nothing.
    HWND old = afx::SetCaptureWindow(hwnd);
    if (old == hwnd)
        return old;
    if (old != nullptr) {
        if (QWidget* widget = CWnd::FromHandle(old)->GetWidget())
            widget->releaseMouse();
        SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    }
    // The platform sends the mouse to the widget too, outside it as well.
    if (QWidget* widget = CWnd::FromHandle(hwnd)->GetWidget(); widget && widget->isVisible())
        widget->grabMouse();
    return old;
}

HWND GetCapture() { return afx::CaptureWindow(); }

BOOL ReleaseCapture()
{
    // The holder is cleared first, so the handler of WM_CAPTURECHANGED finds no capture; lParam 0
    // says that no window took over. Without a holder the call still succeeds.
    HWND old = afx::SetCaptureWindow(nullptr);
    if (old != nullptr) {
        if (QWidget* widget = CWnd::FromHandle(old)->GetWidget())
            widget->releaseMouse();
        SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

BOOL GetCursorPos(POINT* point)
{
    if (point == nullptr)
        return FALSE;
    QPoint at = afx::CursorPos();
    *point = POINT{at.x(), at.y()};
    return TRUE;
}

HWND GetFocus() { return afx::FocusWindow(); }

HWND SetFocus(HWND hwnd)
{
    if (hwnd == nullptr) {
        HWND old = afx::FocusWindow();
        afx::MoveFocus(nullptr);
        return old;
    }
    CWnd* wnd = CWnd::FromHandle(hwnd);
    CWnd* old = wnd ? wnd->SetFocus() : nullptr;
    return old ? old->m_hWnd : nullptr;
}

namespace {

// A pop-up must be kept out by its style, because GetParent would answer its owner, and the
// messages a child passes up would then cross to another top-level window.
HWND ParentOfChild(HWND hwnd) { return (::GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) ? ::GetParent(hwnd) : nullptr; }

void SendContextMenu(HWND hwnd, LPARAM screenPoint)
{
    SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), screenPoint);
}

} // namespace

namespace afx {

HWND CreatePart(HWND owner, LPCSTR className, int id, QWidget* widget, bool takesKeys)
{
    // The slot carries the widget to WM_NCCREATE in AfxWndProc, which adopts it and makes none. It
    // is emptied afterwards in case the creation failed before that message. The rectangle is
    // empty because the widget keeps the place its owner gave it.
    t_adopting = widget;
    HWND part = ::CreateWindowExA(0, className, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, owner,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    t_adopting = nullptr;
    if (WindowRecord* record = Record(owner); record && part && takesKeys)
        record->keyPart = part;
    return part;
}

HWND KeyWindow(HWND hwnd)
{
    WindowRecord* record = Record(hwnd);
    // The part can be destroyed before its owner, so its handle is checked and the window itself
    // answers in its stead.
    return record && record->keyPart && IsWindow(record->keyPart) ? record->keyPart : hwnd;
}

LRESULT GenericDefProc(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_RBUTTONUP: {
        // The words are signed: a release left of or above the client area has negative
        // coordinates, as 0xFFFB is -5. WM_CONTEXTMENU wants screen coordinates, so the point is
        // mapped before it is sent.
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (QWidget* client = CWnd::FromHandle(hwnd)->GetContainerWidget()) {
            QPoint global = client->mapToGlobal(QPoint(at.x, at.y));
            at = POINT{global.x(), global.y()};
        }
        SendContextMenu(hwnd, MAKELPARAM(at.x, at.y));
        return 0;
    }
    case WM_KEYUP:
        // The keyboard's context menu has no point: (-1, -1).
        if (wParam == VK_APPS)
            SendContextMenu(hwnd, MAKELPARAM(-1, -1));
        return 0;
    case WM_SYSKEYDOWN:
        // Shift+F10 is the other key for the context menu; a negative key state means that Shift
        // is down.
        if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0)
            SendContextMenu(hwnd, MAKELPARAM(-1, -1));
        return 0;
    // What a child does not take, its parent is asked.
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        // The parent gets the message with its parameters unchanged, so the window the click began
        // in is still named in wParam of WM_CONTEXTMENU. A window without WS_CHILD ends the climb.
        if (HWND parent = ParentOfChild(hwnd))
            return SendMessageA(parent, message, wParam, lParam);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits belong to the system and are masked off: 0xF032 becomes 0xF030, which
        // is SC_MAXIMIZE.
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE: CWnd::FromHandle(hwnd)->ShowWindow(SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: CWnd::FromHandle(hwnd)->ShowWindow(SW_SHOWMAXIMIZED); return 0;
        case SC_RESTORE: CWnd::FromHandle(hwnd)->ShowWindow(SW_RESTORE); return 0;
        default: return DefWindowProcA(hwnd, message, wParam, lParam);
        }
    case WM_NCHITTEST: return HTCLIENT;
    case WM_SETCURSOR:
        // The parent first; then the class cursor of the window the mouse
        // is in, when its class has one (else its widget's own shows).
        if (HWND parent = ParentOfChild(hwnd))
            if (SendMessageA(parent, message, wParam, lParam))
                return TRUE;
        // A parent asked for its child has the child's handle in wParam and fails this test, so it
        // does not put its own class cursor over the child; its FALSE lets the child go on.
        if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == hwnd)
            if (HCURSOR cursor = ClassCursor(hwnd)) {
                ::SetCursor(cursor);
                return TRUE;
            }
        return FALSE;
    case WM_SETTEXT: {
        // The text is stored for every window, while the title is set on top-level widgets alone;
        // a null text gives an empty title.
        LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
        if (widget && widget->isWindow())
            widget->setWindowTitle(ToQt(lParam ? reinterpret_cast<LPCSTR>(lParam) : ""));
        return result;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return DefaultCtlColor(message, wParam);
    case WM_SETFONT: return SetWindowFont(hwnd, widget, wParam, lParam);
    case WM_GETFONT: return WindowFont(hwnd);
    case WM_PRINT: return PrintWindowInto(widget, wParam, lParam);
    case WM_STYLECHANGED:
        if (widget && static_cast<int>(wParam) == GWL_STYLE) {
            auto* change = reinterpret_cast<STYLESTRUCT*>(lParam);
            // This is where ShowWindow and EnableWindow reach Qt, as does any other change of the
            // style. The exclusive or picks out a change of WS_VISIBLE: if both styles have it, or
            // neither, the widget's visibility is left alone.
            widget->setEnabled(!(change->styleNew & WS_DISABLED));
            if ((change->styleNew ^ change->styleOld) & WS_VISIBLE) {
                QWidget* outer = MovableWidget(widget);
                outer->setVisible((change->styleNew & WS_VISIBLE) != 0);
            }
        }
        return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace afx
