// The windows that input goes to, and where the mouse is. The focus window
// is told of every change, naming the other window, whether Qt moved the
// focus (a click, a window activated) or the program did (SetFocus on a
// window not yet shown), so WM_KILLFOCUS and WM_SETFOCUS come once each,
// in Windows' order.
#include "window_table.h"

#include <QCursor>
#include <optional>

namespace {

thread_local HWND t_focus = nullptr;
thread_local HWND t_capture = nullptr;
thread_local std::optional<QPoint> t_cursor;

HWND Live(HWND hwnd) { return hwnd != nullptr && IsWindow(hwnd) ? hwnd : nullptr; }

} // namespace

namespace afx {

HWND FocusWindow() { return Live(t_focus); }

void MoveFocus(HWND to)
{
    HWND from = Live(t_focus);
    if (from == to)
        return;
    t_focus = to;
    if (from != nullptr)
        SendMessageA(from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
    // The old window's handler may have moved the focus on.
    if (to != nullptr && t_focus == to && IsWindow(to))
        SendMessageA(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(Live(from)), 0);
}

HWND CaptureWindow() { return Live(t_capture); }

HWND SetCaptureWindow(HWND hwnd)
{
    HWND old = Live(t_capture);
    t_capture = hwnd;
    return old;
}

void NoteCursorPos(const QPoint& global) { t_cursor = global; }

QPoint CursorPos() { return t_cursor ? *t_cursor : QCursor::pos(); }

void ForgetInputWindow(HWND hwnd)
{
    if (t_focus == hwnd)
        t_focus = nullptr;
    if (t_capture == hwnd)
        t_capture = nullptr;
}

} // namespace afx
