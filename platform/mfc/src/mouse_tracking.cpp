// Mouse tracking: a window that asks is told once when the mouse leaves it
// (WM_MOUSELEAVE) or rests over it for the hover time (WM_MOUSEHOVER), then
// asks again. The messages are posted, as the system posts them.
#include "window_table.h"

#include <QTimer>
#include <memory>
#include <utility>
#include <mfc/keyboard.h>
#include <mfc/mouse.h>
#include <mfc/winconst.h>
#include <win32/error.h>
#include <win32/message.h>

namespace {

// The system's hover time when a window asks for the default.
constexpr DWORD kHoverMs = 400;

// One hover at a time: the mouse rests over one window.
struct Hover {
    std::unique_ptr<QTimer> timer;
    HWND hwnd = nullptr;
};

Hover& HoverState()
{
    thread_local Hover hover;
    return hover;
}

WPARAM KeyFlags()
{
    WPARAM flags = 0;
    if (GetKeyState(VK_LBUTTON) < 0)
        flags |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0)
        flags |= MK_RBUTTON;
    if (GetKeyState(VK_MBUTTON) < 0)
        flags |= MK_MBUTTON;
    if (GetKeyState(VK_SHIFT) < 0)
        flags |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        flags |= MK_CONTROL;
    return flags;
}

void Hovered()
{
    HWND hwnd = std::exchange(HoverState().hwnd, nullptr);
    afx::WindowRecord* record = hwnd && IsWindow(hwnd) ? afx::Record(hwnd) : nullptr;
    if (record == nullptr || !(record->mouseTracking & TME_HOVER))
        return;
    record->mouseTracking &= ~TME_HOVER;
    POINT point{afx::CursorPos().x(), afx::CursorPos().y()};
    if (CWnd* wnd = CWnd::FromHandlePermanent(hwnd))
        wnd->ScreenToClient(&point);
    PostMessageA(hwnd, WM_MOUSEHOVER, KeyFlags(), MAKELPARAM(point.x, point.y));
}

void StartHover(HWND hwnd, DWORD time)
{
    Hover& hover = HoverState();
    if (!hover.timer) {
        hover.timer = std::make_unique<QTimer>();
        hover.timer->setSingleShot(true);
        QObject::connect(hover.timer.get(), &QTimer::timeout, [] { Hovered(); });
    }
    hover.hwnd = hwnd;
    hover.timer->start(static_cast<int>(time == HOVER_DEFAULT || time == 0 ? kHoverMs : time));
}

} // namespace

namespace afx {

void MouseMovedIn(HWND hwnd)
{
    WindowRecord* record = Record(hwnd);
    if (record != nullptr && (record->mouseTracking & TME_HOVER))
        StartHover(hwnd, record->hoverTime);
}

void MouseLeft(HWND hwnd)
{
    WindowRecord* record = Record(hwnd);
    if (record == nullptr || !(record->mouseTracking & (TME_LEAVE | TME_HOVER)))
        return;
    bool leave = record->mouseTracking & TME_LEAVE;
    // Leaving ends the hover tracking too.
    record->mouseTracking = 0;
    if (HoverState().hwnd == hwnd)
        HoverState().hwnd = nullptr;
    if (leave)
        PostMessageA(hwnd, WM_MOUSELEAVE, 0, 0);
}

} // namespace afx

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track)
{
    if (track == nullptr || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (track->dwFlags & TME_QUERY) {
        // The window tracked now and how, of the calling thread's.
        for (HWND hwnd : {afx::CaptureWindow(), HoverState().hwnd, track->hwndTrack})
            if (afx::WindowRecord* record = hwnd ? afx::Record(hwnd) : nullptr; record && record->mouseTracking) {
                *track = TRACKMOUSEEVENT{sizeof(TRACKMOUSEEVENT), record->mouseTracking, hwnd,
                                         record->hoverTime ? record->hoverTime : kHoverMs};
                return TRUE;
            }
        *track = TRACKMOUSEEVENT{sizeof(TRACKMOUSEEVENT), 0, nullptr, 0};
        return TRUE;
    }
    afx::WindowRecord* record = IsWindow(track->hwndTrack) ? afx::Record(track->hwndTrack) : nullptr;
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const DWORD kinds = track->dwFlags & (TME_HOVER | TME_LEAVE);
    if (track->dwFlags & TME_CANCEL) {
        record->mouseTracking &= ~kinds;
        return TRUE;
    }
    // A window the mouse is not over is told it left at once.
    QWidget* widget = record->widget.data();
    if ((kinds & TME_LEAVE) && (widget == nullptr || !widget->underMouse())) {
        PostMessageA(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    record->mouseTracking |= kinds;
    if (kinds & TME_HOVER) {
        record->hoverTime = track->dwHoverTime;
        StartHover(track->hwndTrack, track->dwHoverTime);
    }
    return TRUE;
}
