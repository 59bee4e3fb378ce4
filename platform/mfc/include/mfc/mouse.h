// The windows that the mouse and the keyboard go to, by handle. While a
// window holds the capture, every mouse message is its own wherever the
// mouse is, until it releases it or another window takes it (the window
// losing it gets WM_CAPTURECHANGED naming the new one). A destroyed window
// holds neither capture nor focus.
#pragma once

#include <mfc/mfc_export.h>
#include <win32/winuser.h>

MFC_API HWND SetCapture(HWND hwnd);
MFC_API HWND GetCapture();
MFC_API BOOL ReleaseCapture();
// Where the mouse was at its last event, in screen coordinates.
MFC_API BOOL GetCursorPos(POINT* point);
MFC_API HWND GetFocus();
// Answers the window that had the focus; a null window takes it away.
MFC_API HWND SetFocus(HWND hwnd);
