// The windows that the mouse and the keyboard go to, by handle. While a
// window holds the capture, every mouse message is its own wherever the
// mouse is, until it releases it or another window takes it (the window
// losing it gets WM_CAPTURECHANGED naming the new one). A destroyed window
// holds neither capture nor focus.
#pragma once

#include <mfc/mfc_export.h>
#include <mfc/resource.h>
#include <win32/winuser.h>

MFC_API HWND SetCapture(HWND hwnd);
MFC_API HWND GetCapture();
MFC_API BOOL ReleaseCapture();
// Where the mouse was at its last event, in screen coordinates.
MFC_API BOOL GetCursorPos(POINT* point);
MFC_API HWND GetFocus();
// Answers the window that had the focus; a null window takes it away.
MFC_API HWND SetFocus(HWND hwnd);

// Mouse tracking: the window is told once, by a posted WM_MOUSELEAVE, when
// the mouse leaves it (at once when it is not over it), and by
// WM_MOUSEHOVER when the mouse rests over it for the hover time; then it
// asks again. TME_CANCEL stops what the flags name, TME_QUERY answers what
// is tracked.
constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_QUERY = 0x40000000;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;
struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
using LPTRACKMOUSEEVENT = TRACKMOUSEEVENT*;
MFC_API BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track);
inline BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT track) { return TrackMouseEvent(track); }

// The system's cursors, by id with no module.
inline const LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline const LPCSTR IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const LPCSTR IDC_WAIT = MAKEINTRESOURCE(32514);
inline const LPCSTR IDC_CROSS = MAKEINTRESOURCE(32515);
inline const LPCSTR IDC_UPARROW = MAKEINTRESOURCE(32516);
inline const LPCSTR IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline const LPCSTR IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline const LPCSTR IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline const LPCSTR IDC_SIZENS = MAKEINTRESOURCE(32645);
inline const LPCSTR IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline const LPCSTR IDC_NO = MAKEINTRESOURCE(32648);
inline const LPCSTR IDC_HAND = MAKEINTRESOURCE(32649);
inline const LPCSTR IDC_APPSTARTING = MAKEINTRESOURCE(32650);
inline const LPCSTR IDC_HELP = MAKEINTRESOURCE(32651);
MFC_API HCURSOR LoadCursorA(HINSTANCE module, LPCSTR id);
inline HCURSOR LoadCursor(HINSTANCE module, LPCSTR id) { return LoadCursorA(module, id); }
// Shows the cursor over the window the mouse is in (null hides it) until
// the mouse moves again, when WM_SETCURSOR asks afresh; a window whose
// class has a cursor shows it by default. Answers the cursor before.
MFC_API HCURSOR SetCursor(HCURSOR cursor);
MFC_API HCURSOR GetCursor();
