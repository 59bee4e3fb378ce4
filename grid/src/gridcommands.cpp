/*
 * Carries out user commands on the grid passed in, and sets the enabled state of their menu items
 * and buttons through CCmdUI. The functions keep no state of their own; they test the grid's
 * present condition and hand the work to it. Sizing a column, placing the context menu and
 * deciding whether a column can be sorted need some logic here. The drag and drop functions wrap
 * the OLE data object in the proxy type the grid expects.
 */
#include "gridcommands.h"

#include <gridkit/model/param.h>
#include <gridkit/model/range.h>
#include <gridkit/view/dnd.h>
#include <matrel/colordlgs.h>
#include <matrel/detailsdlg.h>
#include <mfc/wnd.h>

namespace matrel::detail {

// The limit is tested before the step, so the last step may go past it. Multiplying before
// dividing keeps whole percents: 100 becomes 110, then 121.
void ZoomIn(COLEMatrel& grid)
{
    if (grid.GetZoom() < kZoomInBelow)
        grid.SetZoom(grid.GetZoom() * 11 / 10, GX_UPDATENOW);
}

// The inverse ratio of ZoomIn, so 121 goes back to 110 and then to 100.
void ZoomOut(COLEMatrel& grid)
{
    if (grid.GetZoom() > kZoomOutAbove)
        grid.SetZoom(grid.GetZoom() * 10 / 11, GX_UPDATENOW);
}

void NoZoom(COLEMatrel& grid) { grid.SetZoom(100, GX_UPDATENOW); }

// Uses the same limit as ZoomIn, so the command is greyed exactly when the step would do nothing.
// GetParam is tested first, so the zoom is not asked for without a parameter object.
void UpdateZoomIn(COLEMatrel& grid, CCmdUI* cmdUI) { cmdUI->Enable(grid.GetParam() && grid.GetZoom() < kZoomInBelow); }

void UpdateZoomOut(COLEMatrel& grid, CCmdUI* cmdUI)
{
    cmdUI->Enable(grid.GetParam() && grid.GetZoom() > kZoomOutAbove);
}

void UpdateNoZoom(COLEMatrel& grid, CCmdUI* cmdUI) { cmdUI->Enable(grid.GetZoom() != 100); }

void UpdateNoFilter(COLEMatrel& grid, CCmdUI* cmdUI) { cmdUI->Enable(grid.IsFiltered()); }

void UpdateQuickFilter(COLEMatrel& grid, CCmdUI* cmdUI) { cmdUI->Enable(grid.CanQuickFilter()); }

void UpdateCanFilter(COLEMatrel& grid, CCmdUI* cmdUI) { cmdUI->Enable(grid.CanFilter()); }

void UpdateCanSort(COLEMatrel& grid, CCmdUI* cmdUI) { cmdUI->Enable(grid.CanSort()); }

// Needs both tests: a sort must be there to remove, and the grid must allow sorting at all.
void UpdateNoSort(COLEMatrel& grid, CCmdUI* cmdUI) { cmdUI->Enable(grid.CanSort() && grid.IsSorted()); }

void UpdateHasColumns(COLEMatrel& grid, CCmdUI* cmdUI) { cmdUI->Enable(grid.GetColCount() >= 1); }

namespace {

// Column 0 holds the row headers and is no column to sort by.
BOOL CanSortColumn(COLEMatrel& grid, CGXSortInfo::SortOrder already)
{
    ROWCOL row, col;
    // The calls run left to right, so col is looked at only after GetCurrentCell has succeeded and
    // filled it.
    if (!grid.CanSort() || !grid.GetCurrentCell(row, col) || col == 0)
        return FALSE;
    if (grid.IsUnboundColumn(col) || grid.IsForeignColumn(col))
        return FALSE;
    CGXSortInfo::SortOrder order = CGXSortInfo::ascending;
    // IsSorted writes the column's direction into order. On a column sorted ascending, the
    // ascending command is greyed and the descending one stays enabled; on an unsorted column both
    // are enabled.
    return !grid.IsSorted(col, order) || order != already;
}

} // namespace

void UpdateColSortAscending(COLEMatrel& grid, CCmdUI* cmdUI)
{
    cmdUI->Enable(CanSortColumn(grid, CGXSortInfo::ascending));
}

void UpdateColSortDescending(COLEMatrel& grid, CCmdUI* cmdUI)
{
    cmdUI->Enable(CanSortColumn(grid, CGXSortInfo::descending));
}

void UpdateAlert(COLEMatrel& grid, CCmdUI* cmdUI) { cmdUI->Enable(grid.CanAlert()); }

BOOL CanShrinkWindow(COLEMatrel& grid)
{
    if (grid.GetColCount() < 1)
        return FALSE;
    CWnd* wnd = grid.GridWnd();
    // The parent frame is looked up only for a window that has a handle. A grid without a frame
    // passes the test below, while a maximized frame fails it.
    CFrameWnd* frame = wnd && wnd->m_hWnd ? wnd->GetParentFrame() : nullptr;
    return !frame || !frame->IsZoomed();
}

void UpdateEnabled(COLEMatrel&, CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }

void UpdateDisabled(COLEMatrel&, CCmdUI* cmdUI) { cmdUI->Enable(FALSE); }

void ShowColors(COLEMatrel& grid)
{
    CColorDlg dialog(&grid, nullptr);
    dialog.DoModal();
}

void ShowRowDetails(COLEMatrel& grid)
{
    CDetailsDlg dialog(nullptr);
    // The dialog gets its grid before DoModal, because that call returns only once the dialog has
    // closed.
    dialog.SetGrid(&grid);
    dialog.DoModal();
}

void UpdateRowDetails(COLEMatrel& grid, CCmdUI* cmdUI)
{
    ROWCOL row, col;
    // Row 0 is the header, so details need a current cell in row 1 or below. The row number is
    // read only if there is a current cell.
    cmdUI->Enable(grid.GetCurrentCell(row, col) && row >= 1);
}

void EditCopy(COLEMatrel& grid) { grid.Copy(); }

void UpdateEditCopy(COLEMatrel& grid, CCmdUI* cmdUI) { cmdUI->Enable(grid.CanCopy()); }

void EditUndo(COLEMatrel& grid) { grid.Undo(); }

void UpdateEditUndo(COLEMatrel& grid, CCmdUI* cmdUI) { cmdUI->Enable(grid.CanUndo()); }

void EditRedo(COLEMatrel& grid) { grid.Redo(); }

void UpdateEditRedo(COLEMatrel& grid, CCmdUI* cmdUI) { cmdUI->Enable(grid.CanRedo()); }

// The flag picks the mode of the shared dialog: TRUE here to find, FALSE in EditReplace to
// replace.
void EditFind(COLEMatrel& grid) { grid.OnShowFindReplaceDialog(TRUE); }

void UpdateEditFind(COLEMatrel& grid, CCmdUI* cmdUI) { cmdUI->Enable(grid.GetRowCount() > 1); }

void EditReplace(COLEMatrel& grid) { grid.OnShowFindReplaceDialog(FALSE); }

void UpdateEditReplace(COLEMatrel& grid, CCmdUI* cmdUI) { cmdUI->Enable(grid.CanUpdate()); }

void EditRepeat(COLEMatrel& grid) { grid.OnEditRepeat(); }

BOOL MoveRecord(COLEMatrel& grid, UINT commandId) { return grid.OnMoveRecord(commandId); }

// The grid decides the state of the four record commands itself, as it also carries out the moves
// through MoveRecord.
void UpdateRecordFirst(COLEMatrel& grid, CCmdUI* cmdUI) { grid.OnUpdateRecordFirst(cmdUI); }

void UpdateRecordPrev(COLEMatrel& grid, CCmdUI* cmdUI) { grid.OnUpdateRecordPrev(cmdUI); }

void UpdateRecordNext(COLEMatrel& grid, CCmdUI* cmdUI) { grid.OnUpdateRecordNext(cmdUI); }

void UpdateRecordLast(COLEMatrel& grid, CCmdUI* cmdUI) { grid.OnUpdateRecordLast(cmdUI); }

// Returns TRUE only if the column was resized. FALSE tells the caller that the point was not on a
// usable column boundary or that the grid refused.
BOOL SizeColumnAtBoundary(COLEMatrel& grid, CPoint point)
{
    // Preset to GX_INVALID so that a hit test that leaves col unset is caught below.
    ROWCOL row = GX_INVALID, col = GX_INVALID;
    CGXGridParam* param = grid.GetParam();
    if (!param || grid.HitTest(point, &row, &col) != GX_VERTLINE || col == GX_INVALID)
        return FALSE;
    // Follows the rules for dragging a boundary: tracking must be enabled, and
    // OnTrackColWidthStart may still refuse this column.
    if (!param->IsEnableTrackColWidth(GX_TRACK_COLWIDTH | GX_TRACK_ROWHEIGHT) || !grid.OnTrackColWidthStart(col))
        return FALSE;
    // Beside a hidden column the boundary is that column's too, and the kit
    // knows which one the user means.
    if (grid.IsColHidden(col) || (col < grid.GetColCount() && grid.IsColHidden(col + 1)))
        return FALSE;
    grid.ResizeColWidthsToFit(CGXRange().SetCols(col), GX_UPDATENOW);
    return TRUE;
}

// The result is in client coordinates on both paths, so a caller that opens a menu with screen
// coordinates has to convert it.
CPoint ContextMenuPoint(COLEMatrel& grid, CWnd& wnd, CPoint screen)
{
    // Windows sends -1 for both coordinates when the menu is opened from the keyboard. A single -1
    // can be a real position on a second monitor, so both are tested.
    if (screen.x != -1 || screen.y != -1) {
        wnd.ScreenToClient(&screen);
        return screen;
    }
    CRect area;
    ROWCOL row, col;
    if (grid.GetCurrentCell(row, col))
        area = grid.CalcRectFromRowCol(row, col);
    // Without a current cell (or with one out of view) the menu opens over
    // the middle of the cells, not at the window's corner.
    if (area.IsRectEmpty())
        area = CRect(CPoint(0, 0), grid.GetViewportSize());
    // The centre of the area: a cell from 40 to 100 across and 20 to 40 down gives the point 70,
    // 30.
    return CPoint(area.left + area.Width() / 2, area.top + area.Height() / 2);
}

DROPEFFECT DragEnter(COLEMatrel& grid, COleDataObject* data, DWORD keyState, CPoint point)
{
    // The proxy lives on the stack, so the grid may use its address only during this call. Each of
    // the drag functions builds a new one.
    CGXNoOleDataObjectProxy proxy(data);
    return grid.OnGridDragEnter(&proxy, keyState, point);
}

DROPEFFECT DragOver(COLEMatrel& grid, COleDataObject* data, DWORD keyState, CPoint point)
{
    CGXNoOleDataObjectProxy proxy(data);
    return grid.OnGridDragOver(&proxy, keyState, point);
}

BOOL Drop(COLEMatrel& grid, COleDataObject* data, DROPEFFECT effect, CPoint point)
{
    CGXNoOleDataObjectProxy proxy(data);
    return grid.OnGridDropData(&proxy, effect, point);
}

// Passes both the default effect and the list of allowed ones, where Drop passes a single effect
// already chosen.
DROPEFFECT DropEx(COLEMatrel& grid, COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList, CPoint point)
{
    CGXNoOleDataObjectProxy proxy(data);
    return grid.OnGridDropEx(&proxy, dropDefault, dropList, point);
}

} // namespace matrel::detail
