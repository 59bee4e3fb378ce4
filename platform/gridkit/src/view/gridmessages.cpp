// Window messages handed to the grid core: keys, the wheel, the dialog
// code; the mouse is in gridmouse.cpp.
#include <gridkit/model/gridcore.h>
#include <mfc/winconst.h>

namespace {

CPoint PointOf(LPARAM lParam)
{
    return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
}

} // namespace

BOOL CGXGridCore::OnGridWndProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    LRESULT ignored = 0;
    LRESULT& answer = result ? *result : ignored;
    answer = 0;
    UINT flags = static_cast<UINT>(wParam);
    switch (message) {
    case WM_KEYDOWN:
        return OnGridKeyDown(flags, LOWORD(lParam), HIWORD(lParam));
    case WM_CHAR:
        return ProcessKeys(GridWnd(), WM_CHAR, flags, LOWORD(lParam), HIWORD(lParam));
    case WM_COMMAND:
    case WM_NOTIFY:
        // The editor of the current cell tells its changes to the grid.
        if (m_pEditing && m_pEditing->IsChangeNotification(message, wParam, lParam)) {
            ROWCOL row, col;
            if (GetCurrentCell(row, col))
                OnModifyCell(row, col);
            return TRUE;
        }
        return FALSE;
    case WM_LBUTTONDOWN:
        return OnGridLButtonDown(flags, PointOf(lParam));
    case WM_LBUTTONUP:
        return OnGridLButtonUp(flags, PointOf(lParam));
    case WM_LBUTTONDBLCLK:
        return DoLButtonDblClk(flags, PointOf(lParam));
    case WM_MBUTTONDOWN:
        return OnGridMButtonDown(flags, PointOf(lParam));
    case WM_MBUTTONUP:
        return OnGridMButtonUp(flags, PointOf(lParam));
    case WM_RBUTTONDOWN:
        return OnGridRButtonDown(flags, PointOf(lParam));
    case WM_RBUTTONUP:
        return OnGridRButtonUp(flags, PointOf(lParam));
    case WM_MOUSEMOVE:
        return OnGridMouseMove(flags, PointOf(lParam));
    case WM_MOUSEWHEEL:
        return OnGridMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), PointOf(lParam));
    case WM_GETDLGCODE:
        // The grid moves its current cell with every key, Tab and Enter too.
        answer = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CGXGridCore::OnGridKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    return ProcessKeys(GridWnd(), WM_KEYDOWN, key, repeatCount, flags);
}

BOOL CGXGridCore::OnGridMouseWheel(UINT, short delta, CPoint)
{
    if (!m_pParam || delta == 0)
        return FALSE;
    constexpr int kRowsPerNotch = 3;
    LONGLONG rows = -static_cast<LONGLONG>(delta) * kRowsPerNotch / WHEEL_DELTA;
    if (rows == 0)
        rows = delta > 0 ? -1 : 1;
    LONGLONG first = GetFrozenRows() + 1;
    LONGLONG top = std::max(first, static_cast<LONGLONG>(m_nTopRow) + rows);
    OnTestGridDimension(static_cast<ROWCOL>(std::min<LONGLONG>(top, GX_MAXROWCOL)), 0);
    top = std::min<LONGLONG>(top, std::max<LONGLONG>(first, GetRowCount()));
    SetTopRow(static_cast<ROWCOL>(top), GX_INVALIDATE);
    return TRUE;
}
