// Scroll bars: a window's own (WS_HSCROLL, WS_VSCROLL) and CScrollBar
// controls, both with SCROLLINFO state (win32/winuser.h) and WM_HSCROLL or
// WM_VSCROLL codes.
#pragma once

#include <mfc/gdi.h>
#include <mfc/wnd.h>

// The window's own bar (SB_HORZ, SB_VERT) or the scroll bar control itself
// (SB_CTL). Setting the range or page shows a window's bar while there is
// something to scroll to; the position is kept within the range.
MFC_API int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw = TRUE);
MFC_API BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
// The previous position.
MFC_API int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw = TRUE);
MFC_API int GetScrollPos(HWND hwnd, int bar);
MFC_API BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw = TRUE);
MFC_API BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
MFC_API BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
MFC_API BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows);
// Moves the client area's pixels (and, without a rectangle, the child
// windows); what the move uncovers is painted again.
MFC_API BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect);
MFC_API int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, CRgn* update,
                           LPRECT updateRect, UINT flags);

// Scroll bar messages.
constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;
constexpr UINT SBM_GETRANGE = 0x00E3;
constexpr UINT SBM_ENABLE_ARROWS = 0x00E4;
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;

// A scroll bar control ("ScrollBar"); its actions reach its parent as
// WM_HSCROLL or WM_VSCROLL with the control's handle.
class MFC_API CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL);
    int SetScrollPos(int pos, BOOL redraw = TRUE);
    int GetScrollPos() const;
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE);
    void GetScrollRange(int* minPos, int* maxPos) const;
    int GetScrollLimit();
    void ShowScrollBar(BOOL show = TRUE);
    BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH);
};
