// The grid following the provider's row changes: rows inserted, removed and
// redrawn in the display alone, without reading the table again, the view
// kept steady unless it watches the end of the table, inserted and updated
// rows flashing, and an alert for every inserted row.
#include <matrel/matrel.h>
#include <matrel/excellink.h>

#include <gridkit/model/gxdefs.h>
#include <gridkit/model/range.h>
#include <matrel/alert.h>
#include <matrel/oledbparam.h>
#include <mfc/oledisp.h>
#include <oledb/errors.h>

namespace {

// Rows the provider inserts or removes are no step the user could undo.
class UndoOff {
public:
    explicit UndoOff(CGXGridParam& param) : m_param(param), m_enabled(param.IsEnableUndo()) { param.EnableUndo(FALSE); }
    ~UndoOff() { m_param.EnableUndo(m_enabled); }
    UndoOff(const UndoOff&) = delete;
    UndoOff& operator=(const UndoOff&) = delete;

private:
    CGXGridParam& m_param;
    BOOL m_enabled;
};

// The grid row that shows the row of a handle, with the row's bookmark;
// GX_INVALID when the shown rowset holds no record for it (the filter
// keeps it out). Any other failure of the provider goes to the caller.
ROWCOL RowOfHandle(COLEMatrel& grid, COLEDBParam& param, HROW handle, ATL::CBookmark<0>& bookmark)
{
    param.GetBookmarkFromHROW(handle, bookmark);
    long record = -1;
    try {
        record = param.GetRecordFromBookmark(bookmark);
    } catch (COleDispatchException* e) {
        if (e->m_scError != DB_E_BADBOOKMARK && e->m_scError != E_FAIL)
            throw;
        e->Delete();
    }
    return record < 0 ? GX_INVALID : grid.GetRowFromRecord(record);
}

} // namespace

void COLEMatrel::BeforeRowChange(DBREASON reason, HROW row)
{
    COLEDBParam* param = GetOLEDBParam();
    if (!param || (reason != DBREASON_ROW_DELETE && reason != DBREASON_ROW_UPDATE))
        return;
    ATL::CBookmark<0> bookmark;
    m_dwPendingChangeRow = RowOfHandle(*this, *param, row, bookmark);
    if (reason == DBREASON_ROW_DELETE)
        m_FlashRows.Remove(bookmark);
    else if (m_dwPendingChangeRow != GX_INVALID)
        BeforeUpdateRow(m_dwPendingChangeRow);
}

void COLEMatrel::AfterRowChange(DBREASON reason, HROW row)
{
    COLEDBParam* param = GetOLEDBParam();
    if (!param)
        return;
    ATL::CBookmark<0> bookmark;
    switch (reason) {
    case DBREASON_ROW_DELETE:
        if (m_dwPendingChangeRow != GX_INVALID)
            OnRemoveRow(m_dwPendingChangeRow);
        m_dwPendingChangeRow = GX_INVALID;
        OnUpdateFinished();
        break;
    case DBREASON_ROW_INSERT: {
        const ROWCOL at = RowOfHandle(*this, *param, row, bookmark);
        // The row flashes whether it is shown or not, so that it is marked
        // should the user scroll to it within the flash time.
        OnInsertFlashRow(bookmark, at);
        if (at != GX_INVALID) {
            OnInsertRow(at);
            OnUpdateFinished();
        }
        break;
    }
    case DBREASON_ROW_UPDATE: {
        const ROWCOL at = RowOfHandle(*this, *param, row, bookmark);
        OnUpdateFlashRow(bookmark, at);
        // The row moved by a sort key, or came into or left the filter.
        if (at != m_dwPendingChangeRow) {
            if (m_dwPendingChangeRow != GX_INVALID)
                OnRemoveRow(m_dwPendingChangeRow);
            if (at != GX_INVALID)
                OnInsertRow(at);
        } else if (at != GX_INVALID) {
            OnUpdateRow(at);
        }
        m_dwPendingChangeRow = GX_INVALID;
        OnUpdateFinished();
        break;
    }
    default: break;
    }
}

void COLEMatrel::BeforeUpdateRow(ROWCOL) {}

void COLEMatrel::OnInsertRow(ROWCOL row) { OnInsertRow(row, nullptr); }

void COLEMatrel::OnInsertRow(ROWCOL row, int* rowHeights)
{
    COLEDBParam* param = GetOLEDBParam();
    if (!param)
        return;
    // The records are counted again, the new one with them.
    param->m_bEOFSeen = FALSE;
    ++param->m_nRecordLastSeen;
    const ROWCOL lastShown = GetLastVisibleRow();
    {
        UndoOff undo(*param);
        InsertRows(row, 1, rowHeights, GX_UPDATENOW);
    }
    // Who watches the end of the table keeps seeing what arrives below it;
    // who scrolled up stays where he is.
    if (m_bFollowNewRows && lastShown != GX_INVALID && lastShown + 1 >= GetRowCount() && row > lastShown)
        ScrollCellInView(row, GetLeftCol(), GX_UPDATENOW);
    if (m_pExcelLink)
        m_pExcelLink->InsertRow(row);
    matrel::SendGridAlert(*this, row);
}

void COLEMatrel::OnRemoveRow(ROWCOL row)
{
    COLEDBParam* param = GetOLEDBParam();
    if (!param)
        return;
    if (param->m_nRecordLastSeen >= 0) {
        --param->m_nRecordLastSeen;
        UpdateScrollbars(TRUE);
    }
    {
        UndoOff undo(*param);
        RemoveRows(row, row, GX_UPDATENOW);
    }
    if (m_pExcelLink)
        m_pExcelLink->RemoveRow(row);
}

void COLEMatrel::OnUpdateRow(ROWCOL row)
{
    if (IsRowVisible(row))
        RedrawRowCol(CGXRange().SetRows(row), GX_UPDATENOW, TRUE);
    if (m_pExcelLink)
        m_pExcelLink->WriteRow(row);
}

// Each change shows before the next notification is handled, so that a
// burst of host changes shows row by row.
void COLEMatrel::OnUpdateFinished()
{
    if (CWnd* wnd = GridWnd(); wnd && wnd->GetSafeHwnd())
        wnd->UpdateWindow();
}

void COLEMatrel::OnUpdateRowset()
{
    if (COLEDBParam* param = GetOLEDBParam())
        param->Reset();
    m_FlashRows.Reset();
    TransferCurrentCell(TRUE, 0);
    StoreCurrentCell(FALSE, 0, 0);
    // The next move of the current cell tells the link targets, wherever
    // it goes.
    SetPrevCurrentCell(GX_INVALID, GX_INVALID);
    ClearSelection(0);
    Redraw(GX_INVALIDATE, TRUE);
}

void COLEMatrel::OnPostUpdateRowset() { RewriteExcelLink(); }

BOOL COLEMatrel::IsRowVisible(ROWCOL row)
{
    if (IsRowHidden(row))
        return FALSE;
    const ROWCOL top = GetTopRow(), last = GetLastVisibleRow();
    if (last == GX_INVALID || top >= last)
        return TRUE;
    if (row <= GetFrozenRows() || (row >= top && row <= last))
        return TRUE;
    // A window the rows do not fill shows whatever comes below them.
    const CSize viewport = GetViewportSize();
    ROWCOL hitRow = GX_INVALID;
    HitTest(CPoint(0, viewport.cy - 1), &hitRow, nullptr);
    return hitRow == GX_INVALID;
}

void COLEMatrel::FlashRow(ROWCOL row)
{
    if (!GetOLEDBParam() || GetRecordFromRow(row) < 0)
        return;
    ATL::CBookmark<0> bookmark;
    GetBookmarkFromRow(row, bookmark);
    OnInsertFlashRow(m_FlashRows.Add(bookmark), row);
    RedrawRowCol(CGXRange().SetRows(row), GX_UPDATENOW, TRUE);
}
