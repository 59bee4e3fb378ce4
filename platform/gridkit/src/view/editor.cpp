/*
 * Connects cell editors to the grid: passes their keys to it, lays them over a cell, and hides
 * them without losing the keyboard focus.
 */
#include "editor.h"

#include <gridkit/view/paint.h>

namespace gxview {

BOOL EditorKey(CGXGridCore& grid, CWnd& editor, UINT message, WPARAM wParam, LPARAM lParam)
{
    BOOL used = FALSE;
    CGXFaultReport own;
    GridWidget* widget = WidgetOf(grid);
    (widget ? widget->Faults() : own).Guard(grid, "handling a key of a cell editor", [&] {
        // If ProcessKeys throws, used stays FALSE and EditorWnd passes the key on to the control.
        // The low word of lParam is the repeat count, the high word the key flags.
        used = grid.ProcessKeys(&editor, message, static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
    });
    return used;
}

void PlaceEditor(CGXGridCore& grid, CWnd& editor, ROWCOL row, ROWCOL col, BOOL focus)
{
    CRect rect = grid.CalcRectFromRowCol(row, col);
    // The grid lines at the cell's right and bottom stay in sight.
    rect.right -= 1;
    rect.bottom -= 1;
    if (rect.Width() <= 0 || rect.Height() <= 0) {
        editor.ShowWindow(SW_HIDE);
        return;
    }
    editor.SetFont(GXGetStyleFont(grid.LookupStyleRowCol(row, col), grid.GetZoom()), FALSE);
    editor.MoveWindow(&rect, TRUE);
    editor.ShowWindow(SW_SHOW);
    if (focus)
        editor.SetFocus();
}

void HideEditor(CGXGridCore& grid, CWnd& editor)
{
    // The focus is read before hiding, which can take it away. It may sit in a child window of the
    // editor, hence IsChild.
    CWnd* focus = CWnd::GetFocus();
    BOOL hadFocus = focus == &editor || (focus && editor.IsChild(focus));
    editor.ShowWindow(SW_HIDE);
    CWnd* wnd = grid.GridWnd();
    if (hadFocus && wnd && wnd->m_hWnd)
        wnd->SetFocus();
}

} // namespace gxview
