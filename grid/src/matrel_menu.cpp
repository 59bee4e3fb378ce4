// The right click and the context menus, and the queries with which the
// views enable the grid's commands.
#include <matrel/matrel.h>

#include <gridkit/model/gxdefs.h>
#include <gridkit/model/range.h>
#include <matrel/oledbparam.h>
#include <mfc/app.h>
#include <mfc/menu.h>
#include <mfc/wnd.h>

BOOL COLEMatrel::OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT, CPoint point)
{
    // The corner cell's menu is about the whole grid: the selection stays.
    if (row != 0 || col != 0) {
        BOOL inSelection = FALSE;
        // A range covering the whole table does not count as holding the cell, so a right click
        // while everything is selected narrows the selection to what was clicked.
        for (const CGXRange& range : GetSelectedRanges())
            inSelection = inSelection || (!range.IsTable() && range.IsCellInRange(row, col));
        // A click inside the selection keeps it, so that a menu command can work on several
        // columns or rows at once.
        if (!inSelection) {
            ClearSelection(GX_INVALIDATE);
            if (row == 0)
                SelectRange(CGXRange().SetCols(col), TRUE, GX_INVALIDATE);
            else if (col == 0)
                SelectRange(CGXRange().SetRows(row), TRUE, GX_INVALIDATE);
            else
                SelectRange(CGXRange(row, col), TRUE, GX_INVALIDATE);
        }
    }
    DoContextMenu(point);
    return FALSE;
}

// The corner gets the grid menu, the rest of row 0 the column menu, and the other rows, their
// headers included, the cell menu. As GetCellContextMenu returns null here, a click on those rows
// ends in FALSE with no menu shown.
BOOL COLEMatrel::DoContextMenu(CPoint point)
{
    ROWCOL row = 0, col = 0;
    const int hit = HitTest(point, &row, &col);
    if (hit != GX_CELLHIT && hit != GX_HEADERHIT)
        return FALSE;
    CMenu* menu = row != 0 ? GetCellContextMenu() : col == 0 ? GetGridContextMenu() : GetColumnContextMenu();
    if (!menu || !menu->GetSafeHmenu())
        return FALSE;
    CMenu* popup = menu->GetSubMenu(0);
    CWnd* wnd = GridWnd();
    if (!popup || !wnd)
        return FALSE;
    // HitTest works in client coordinates and TrackPopupMenu in screen ones, so this conversion
    // has to stay after the hit test.
    wnd->ClientToScreen(&point);
    // The command goes to the main window, which routes it to the active
    // view as a command from its own menus.
    return popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, AfxGetMainWnd());
}

CMenu* COLEMatrel::GetGridContextMenu() { return &m_GridMenu; }

CMenu* COLEMatrel::GetColumnContextMenu() { return &m_ColMenu; }

CMenu* COLEMatrel::GetCellContextMenu() { return nullptr; }

BOOL COLEMatrel::CanSort()
{
    COLEDBParam* param = GetOLEDBParam();
    return param && param->CanSort();
}

BOOL COLEMatrel::CanFilter()
{
    COLEDBParam* param = GetOLEDBParam();
    return param && param->CanFilter();
}

// CanSort has to come first: it is FALSE without a COLEDBParam, and GetOLEDBParam would then
// return null.
BOOL COLEMatrel::IsSorted() { return CanSort() && GetOLEDBParam()->GetSort().IsSorted() > 0; }

// The order is written only when TRUE is returned; otherwise the caller's variable keeps its old
// value.
BOOL COLEMatrel::IsSorted(ROWCOL col, CGXSortInfo::SortOrder& order)
{
    DWORD key = 0;
    if (!CanSort() || !GetOLEDBParam()->GetSort().IsSorted(GetFieldFromCol(col), key))
        return FALSE;
    order = key != 0 ? CGXSortInfo::descending : CGXSortInfo::ascending;
    return TRUE;
}

BOOL COLEMatrel::IsFiltered() { return CanFilter() && GetOLEDBParam()->GetFilter().IsNormalFiltered(); }

BOOL COLEMatrel::CanAlert() { return TRUE; }

BOOL COLEMatrel::IsAlert() { return m_pAlert != nullptr; }

BOOL COLEMatrel::CanQuickFilter()
{
    if (!CanFilter())
        return FALSE;
    CDWordArray cols, rows;
    const int colCount = GetSelectedColsNoHeader(cols, FALSE, TRUE);
    // A foreign column is no unbound one: its lookups filter.
    for (INT_PTR i = 0; i < cols.GetSize(); ++i)
        if (IsSystemCol(cols.GetAt(i)) || IsUnboundColumn(cols.GetAt(i)))
            return FALSE;
    const int rowCount = GetSelectedRowsNoHeader(rows, FALSE, TRUE);
    if (IsFiltered() && rowCount > 1)
        return FALSE;
    // A selection may be wide or tall but not both: three columns in one row pass, two columns by
    // two rows do not. Several rows in one column pass only while no filter is set.
    if (colCount > 1 && rowCount > 1)
        return FALSE;
    // With nothing selected, a stored current cell is enough to filter by.
    return colCount > 0 || rowCount > 0 || m_dwStoredRow != 0 || m_dwStoredCol != 0;
}
