// Window messages handed to the grid core: keys, the wheel, the dialog
// code; the mouse is in gridmouse.cpp.
#include "gridwidget.h"

#include <gridkit/model/gridcore.h>
#include <gridkit/view/tabwnd.h>
#include <mfc/findreplace.h>
#include <mfc/mouse.h>
#include <algorithm>
#include <mfc/scroll.h>
#include <mfc/winconst.h>

namespace {

// The number is assigned at run time, so it cannot be a case label; OnGridWndProc compares it in
// its default branch. The static asks for it once.
UINT FindReplaceMessage()
{
    static const UINT message = RegisterWindowMessage(FINDMSGSTRING);
    return message;
}

// The casts to short keep the sign: while the mouse is captured it can be left of or above the
// window, and a word of 0xFFFF must become -1, not 65535.
CPoint PointOf(LPARAM lParam) { return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); }

} // namespace

// The return value tells whether the message was handled; the message's own result goes out
// through `result`, which may be null. It is set to 0 first, so each case writes it only when it
// needs another value.
BOOL CGXGridCore::OnGridWndProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    LRESULT ignored = 0;
    LRESULT& answer = result ? *result : ignored;
    answer = 0;
    UINT flags = static_cast<UINT>(wParam);
    switch (message) {
    case WM_KEYDOWN: return OnGridKeyDown(flags, LOWORD(lParam), HIWORD(lParam));
    case WM_CHAR: return ProcessKeys(GridWnd(), WM_CHAR, flags, LOWORD(lParam), HIWORD(lParam));
    case WM_COMMAND:
    case WM_NOTIFY:
        // The editor of the current cell tells its changes to the grid.
        if (m_pEditing && m_pEditing->IsChangeNotification(message, wParam, lParam)) {
            // The editor's notification is taken as handled even without a current cell;
            // OnModifyCell is then left out.
            ROWCOL row, col;
            if (GetCurrentCell(row, col))
                OnModifyCell(row, col);
            return TRUE;
        }
        return FALSE;
    case WM_LBUTTONDOWN: return OnGridLButtonDown(flags, PointOf(lParam));
    case WM_LBUTTONUP: return OnGridLButtonUp(flags, PointOf(lParam));
    case WM_LBUTTONDBLCLK: return DoLButtonDblClk(flags, PointOf(lParam));
    case WM_MBUTTONDOWN: return OnGridMButtonDown(flags, PointOf(lParam));
    case WM_MBUTTONUP: return OnGridMButtonUp(flags, PointOf(lParam));
    case WM_RBUTTONDOWN: return OnGridRButtonDown(flags, PointOf(lParam));
    case WM_RBUTTONUP: return OnGridRButtonUp(flags, PointOf(lParam));
    case WM_MOUSEMOVE: return OnGridMouseMove(flags, PointOf(lParam));
    case WM_VSCROLL:
    case WM_HSCROLL:
        // `control` is null for the window's own scroll bar. OnGridScroll needs the control for
        // thumb moves.
        return OnGridScroll(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CONTEXTMENU:
        return OnGridContextMenu(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
    case WM_SETCURSOR:
        // wParam is the window under the cursor. A child such as an editor sets its own cursor, so
        // the grid steps aside.
        if (reinterpret_cast<HWND>(wParam) != (GridWnd() ? GridWnd()->m_hWnd : nullptr))
            return FALSE;
        // The same value is result and return: TRUE stops further handling, FALSE lets the default
        // procedure choose the cursor.
        answer = OnGridSetCursor(LOWORD(lParam), HIWORD(lParam));
        return answer;
    case WM_MOUSEWHEEL: return OnGridMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), PointOf(lParam));
    case WM_GETDLGCODE:
        // The grid moves its current cell with every key, Tab and Enter too.
        answer = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
        return TRUE;
    case WM_GX_NEEDCHANGETAB: answer = OnNeedChangeTab(wParam, lParam); return TRUE;
    case WM_GX_CHANGEDTAB: OnChangedTab(wParam, lParam); return TRUE;
    // The result is turned round: 0 means the grid can be activated and 1 refuses.
    case WM_GX_CANACTIVATE: answer = CanActivateGrid() ? 0 : 1; return TRUE;
    case WM_GX_MOVERECORD:
        // The focus is put on the grid's window before the record moves.
        if (CWnd* wnd = GridWnd(); wnd && wnd->m_hWnd)
            wnd->SetFocus();
        OnTabMoveRecord(wParam, lParam);
        return TRUE;
    case WM_GX_LOCKRESIZE: LockResize(static_cast<BOOL>(wParam)); return TRUE;
    default:
        if (message == FindReplaceMessage()) {
            OnFindReplace(CFindReplaceDialog::GetNotifier(lParam));
            return TRUE;
        }
        return FALSE;
    }
}

// 1 refuses the change of tab. That happens only when an edit is running and cannot be ended;
// without an edit the answer is 0.
LRESULT CGXGridCore::OnNeedChangeTab(WPARAM, LPARAM) { return IsEditing() && !EndEditing(TRUE) ? 1 : 0; }

void CGXGridCore::OnChangedTab(WPARAM, LPARAM)
{
    if (CWnd* wnd = GridWnd(); wnd && wnd->m_hWnd)
        wnd->SetFocus();
}

void CGXGridCore::LockResize(BOOL lock)
{
    // The old state is kept because only the step from locked to unlocked applies the viewport's
    // size. Unlocking twice or locking again does nothing more.
    BOOL was = m_bLockResize;
    m_bLockResize = lock;
    if (was && !lock)
        if (gxview::GridWidget* widget = gxview::WidgetOf(*this))
            widget->ApplyViewportSize();
}

BOOL CGXGridCore::OnGridKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    return ProcessKeys(GridWnd(), WM_KEYDOWN, key, repeatCount, flags);
}

BOOL CGXGridCore::OnGridContextMenu(CPoint screen)
{
    // Without a model or a window the message stays unhandled.
    CWnd* wnd = GridWnd();
    if (!m_pParam || !wnd || !wnd->m_hWnd)
        return FALSE;
    CPoint point = screen;
    ROWCOL row, col;
    if (screen.x == -1 && screen.y == -1) {
        // From the keyboard: the centre of the current cell, else of the
        // grid's window.
        CRect cell;
        if (GetCurrentCell(row, col))
            cell = CalcRectFromRowCol(row, col);
        // Empty when there is no current cell or its rectangle has no area; the menu then opens in
        // the middle of the viewport.
        if (cell.IsRectEmpty())
            cell = CRect(CPoint(0, 0), GetViewportSize());
        point = CPoint(cell.left + cell.Width() / 2, cell.top + cell.Height() / 2);
    } else {
        // A mouse position comes in screen coordinates, while HitTest and the hook work in the
        // window's own.
        wnd->ScreenToClient(&point);
    }
    // Cleared because GetCurrentCell may have filled them above: the hook must get the cell under
    // the point, or GX_INVALID where there is none.
    row = col = GX_INVALID;
    HitTest(point, &row, &col);
    return OnContextMenuRowCol(row, col, point);
}

// The default shows no menu and leaves the message unhandled; an override answers TRUE once it has
// dealt with it.
BOOL CGXGridCore::OnContextMenuRowCol(ROWCOL, ROWCOL, CPoint) { return FALSE; }

BOOL CGXGridCore::OnGridSetCursor(UINT hitTest, UINT)
{
    gxview::GridWidget* widget = gxview::WidgetOf(*this);
    if (!m_pParam || !widget || hitTest != HTCLIENT)
        return FALSE;
    // Over a boundary the user may drag, the cursor tells which way.
    Qt::CursorShape shape = Qt::ArrowCursor;
    // While a size is being tracked the cursor keeps its shape even if the mouse has left the
    // boundary.
    if (m_mouse.mode == MouseState::colWidth) {
        shape = Qt::SizeHorCursor;
    } else if (m_mouse.mode == MouseState::rowHeight) {
        shape = Qt::SizeVerCursor;
    } else {
        // The message carries no position, so the cursor is asked for it.
        CPoint point;
        ::GetCursorPos(&point);
        GridWnd()->ScreenToClient(&point);
        ROWCOL row = GX_INVALID, col = GX_INVALID;
        int hit = HitTest(point, &row, &col);
        // The hooks that allow a press to start tracking are asked here as well, on mere hovering,
        // so an override must not take the call as the start of a drag.
        if (hit == GX_VERTLINE && OnTrackColWidthStart(col))
            shape = Qt::SizeHorCursor;
        else if (hit == GX_HORZLINE && OnTrackRowHeightStart(row))
            shape = Qt::SizeVerCursor;
    }
    widget->viewport()->setCursor(shape);
    return TRUE;
}

BOOL CGXGridCore::OnGridScroll(int bar, UINT code, HWND control)
{
    if (!m_pParam)
        return FALSE;
    BOOL rows = bar == SB_VERT;
    // Signed 64-bit values let a step go below zero or past GX_MAXROWCOL without wrapping; the
    // clamps below bring it back into range.
    LONGLONG first = (rows ? GetFrozenRows() : GetFrozenCols()) + 1;
    LONGLONG at = rows ? m_nTopRow : m_nLeftCol;
    ROWCOL last = rows ? LastRowInView() : GetLastVisibleCol();
    // A page is the distance to the last row in view, so that row becomes the new top: rows 10 to
    // 24 make a page of 14, and paging down leads to 24. It is at least 1, so paging moves even
    // with one tall row.
    LONGLONG page = last != GX_INVALID && last > at ? static_cast<LONGLONG>(last) - at : 1;
    LONGLONG to = at;
    switch (code) {
    case SB_LINEUP: to = at - 1; break;
    case SB_LINEDOWN: to = at + 1; break;
    case SB_PAGEUP: to = at - page; break;
    case SB_PAGEDOWN: to = at + page; break;
    case SB_TOP: to = first; break;
    case SB_BOTTOM: to = GX_MAXROWCOL; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // A bar control keeps the whole position; the message has 16 bits.
        SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        if (!control || !::GetScrollInfo(control, SB_CTL, &info))
            return TRUE;
        // The thumb counts from 0 at the first scrolled row: with GetFrozenRows() at 2, position 0
        // is row 3.
        to = first + info.nTrackPos;
        break;
    }
    default: return TRUE;
    }
    if (rows) {
        // The hook gets the wanted row before the row count is read, so that rows it may add count
        // for the clamp that follows.
        OnTestGridDimension(static_cast<ROWCOL>(std::clamp<LONGLONG>(to, first, GX_MAXROWCOL)), 0);
        to = std::clamp<LONGLONG>(to, first, std::max<LONGLONG>(first, GetRowCount()));
        SetTopRow(static_cast<ROWCOL>(to), GX_INVALIDATE);
    } else {
        // The upper bound is at least `first`; if all columns are frozen it would otherwise lie
        // below the lower one, which std::clamp does not allow.
        to = std::clamp<LONGLONG>(to, first, std::max<LONGLONG>(first, GetColCount()));
        SetLeftCol(static_cast<ROWCOL>(to), GX_INVALIDATE);
    }
    return TRUE;
}

BOOL CGXGridCore::OnGridMouseWheel(UINT, short delta, CPoint)
{
    if (!m_pParam || delta == 0)
        return FALSE;
    constexpr int kRowsPerNotch = 3;
    // A notch is a delta of 120 and moves three rows; turning away from the user is positive and
    // scrolls up, hence the minus sign.
    LONGLONG rows = -static_cast<LONGLONG>(delta) * kRowsPerNotch / WHEEL_DELTA;
    // Fine wheels send small deltas: 30 gives -90 / 120, which is 0 in whole numbers, and is made
    // one row so that the grid still moves.
    if (rows == 0)
        rows = delta > 0 ? -1 : 1;
    LONGLONG first = GetFrozenRows() + 1;
    LONGLONG top = std::max(first, static_cast<LONGLONG>(m_nTopRow) + rows);
    OnTestGridDimension(static_cast<ROWCOL>(std::min<LONGLONG>(top, GX_MAXROWCOL)), 0);
    top = std::min<LONGLONG>(top, std::max<LONGLONG>(first, GetRowCount()));
    SetTopRow(static_cast<ROWCOL>(top), GX_INVALIDATE);
    return TRUE;
}
