// Keys and mouse hits as the view hands them on, the tracking queries, and
// updates from the other views of a document.
#include <gridkit/model/gridcore.h>

#include <algorithm>

#include <mfc/keyboard.h>
#include <mfc/winconst.h>

// Supplies the runtime class that DYNAMIC_DOWNCAST in OnGridUpdate checks against.
IMPLEMENT_DYNAMIC(CGXGridHint, CObject)

BOOL CGXGridCore::ProcessKeys(CWnd*, UINT message, UINT key, UINT repeatCount, UINT flags)
{
    if (!m_pParam)
        return FALSE;
    // GetKeyState sets the high bit while a key is down, which makes the result negative.
    BOOL control = GetKeyState(VK_CONTROL) < 0;
    // Enter, Tab and Escape also arrive as characters (0x0D, 0x09 and 0x1B). They have been dealt
    // with as WM_KEYDOWN, so codes below 0x20 are passed over here.
    if (message == WM_CHAR) {
        // A printable character typed on a cell that is not being edited
        // starts the edit with it.
        if (IsEditing() || control || key < 0x20 || key == 0x7F)
            return FALSE;
        CString typed(static_cast<char>(key), 1);
        return StartEditing(&typed);
    }
    if (message != WM_KEYDOWN)
        return FALSE;
    ROWCOL row, col;
    // The control of the current cell sees the key first, and a key it uses goes no further.
    if (GetCurrentCell(row, col))
        if (CGXControl* cell = GetControl(row, col); cell && cell->OnKeyDown(key, repeatCount, flags))
            return TRUE;
    BOOL shift = GetKeyState(VK_SHIFT) < 0;
    // During an edit only the up, down and page keys go on to the moves below. There
    // SetCurrentCell stores the text first and stays on the cell if it is refused.
    if (IsEditing()) {
        switch (key) {
        // A refused text keeps the edit going; the key is used either way.
        case VK_RETURN: EndEditing(TRUE); return TRUE;
        case VK_ESCAPE: return EndEditing(FALSE);
        case VK_TAB:
            // A refused text keeps the cell, so Tab moves on only after the edit has ended.
            if (EndEditing(TRUE))
                MoveCurrentCell(shift ? GX_LEFT : GX_RIGHT);
            return TRUE;
        // The rest of the keys move the caret in the editor; the arrows up
        // and down and the page keys leave the cell below.
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT: break;
        default: return FALSE;
        }
    } else if (key == VK_F2 || key == VK_RETURN) {
        // When the cell cannot be edited, neither key has a case below and the result is FALSE.
        if (StartEditing())
            return TRUE;
    }
    BOOL extend = shift && m_pParam->IsEnableSelection();
    // MoveCurrentCell refuses a count of 0, so a missing repeat count is taken as one key press.
    UINT count = repeatCount ? repeatCount : 1;
    // A page is the scrolled rows in view, less one kept for orientation.
    auto page = [&] {
        ROWCOL last = LastRowInView();
        // With row 11 on top and row 30 last in view, a page is 19 rows. It is at least 1, so the
        // page keys still move when a single row fits.
        return last != GX_INVALID && last > m_nTopRow ? last - m_nTopRow : 1;
    };
    switch (key) {
    case VK_UP: return MoveCurrentCell(GX_UP, count, extend);
    case VK_DOWN: return MoveCurrentCell(GX_DOWN, count, extend);
    case VK_LEFT: return MoveCurrentCell(GX_LEFT, count, extend);
    case VK_RIGHT: return MoveCurrentCell(GX_RIGHT, count, extend);
    // Home and End go to a fixed place, so the repeat count does not matter to them.
    case VK_HOME: return MoveCurrentCell(control ? GX_TOP : GX_MOSTLEFT, 1, extend);
    case VK_END: return MoveCurrentCell(control ? GX_BOTTOM : GX_MOSTRIGHT, 1, extend);
    case VK_PRIOR: return MoveCurrentCell(GX_UP, page() * count, extend);
    case VK_NEXT: return MoveCurrentCell(GX_DOWN, page() * count, extend);
    default: return FALSE;
    }
}

// Handles one left button action in three stages picked by `hitState`: the press sets the current
// cell and the anchor, the move sizes a range from that anchor, and the release in the same cell
// counts as a click.
BOOL CGXGridCore::OnLButtonHitRowCol(ROWCOL hitRow, ROWCOL hitCol, ROWCOL dragRow, ROWCOL dragCol, CPoint point,
                                     UINT flags, WORD hitState)
{
    // This also rules out a missing parameter object, which the lines below use without a test.
    if (!IsValidCell(hitRow, hitCol))
        return FALSE;
    BOOL select = m_pParam->IsEnableSelection();
    BOOL dataRow = hitRow > GetHeaderRows();
    BOOL rowHeader = dataRow && hitCol <= GetHeaderCols();
    BOOL dataCell = dataRow && hitCol > GetHeaderCols();
    if (hitState & GX_HITSTART) {
        if (rowHeader) {
            if (!select)
                return FALSE;
            // A press on a row header selects the whole row and leaves the current cell where it
            // is.
            BeginMouseSelection(hitRow, hitCol, flags);
            SizeMouseSelection(CGXRange().SetRows(m_anchorRow, hitRow));
            return TRUE;
        }
        if (!dataCell)
            return FALSE;
        // The old cell is read before SetCurrentCell replaces it, because a press with Shift
        // selects from there. With (2, 2) current, Shift and a press on (5, 4) select (2, 2) to
        // (5, 4).
        ROWCOL oldRow, oldCol;
        if (!GetCurrentCell(oldRow, oldCol))
            oldRow = oldCol = GX_INVALID;
        if (!SetCurrentCell(hitRow, hitCol, GX_REDRAWCURRENTCELL | GX_INVALIDATE | GX_SCROLLINVIEW))
            return FALSE;
        if (select) {
            BOOL fromCurrent = (flags & MK_SHIFT) && oldRow != GX_INVALID;
            // Without Shift this only places the anchor; no range is added until the mouse moves.
            BeginMouseSelection(fromCurrent ? oldRow : hitRow, fromCurrent ? oldCol : hitCol, flags);
            if (fromCurrent)
                SizeMouseSelection(CGXRange(m_anchorRow, m_anchorCol, hitRow, hitCol));
        }
        return TRUE;
    }
    // Dragging over the headers is held at the first data row and column: with one header row, a
    // drag to row 0 counts as row 2.
    if ((hitState & GX_HITMOVE) && select && m_anchorRow != GX_INVALID) {
        if (rowHeader)
            SizeMouseSelection(CGXRange().SetRows(m_anchorRow, std::max(dragRow, GetHeaderRows() + 1)));
        else if (dataCell)
            SizeMouseSelection(CGXRange(m_anchorRow, m_anchorCol, std::max(dragRow, GetHeaderRows() + 1),
                                        std::max(dragCol, GetHeaderCols() + 1)));
        return TRUE;
    }
    // A release over another cell than the one pressed is no click.
    if ((hitState & GX_HITEND) && (hitState & GX_HITINCELL) && dragRow == hitRow && dragCol == hitCol) {
        BOOL used = FALSE;
        if (hitRow > GetHeaderRows() && hitCol > GetHeaderCols())
            if (CGXControl* control = GetControl(hitRow, hitCol))
                used = control->OnClicked(hitRow, hitCol);
        // An edit starts only if the control did not use the click.
        used = used || ((hitState & GX_HITCURRENTCELL) && StartEditing());
        // The hook is called first in the expression so that it runs even when the click has been
        // used.
        return OnLButtonClickedRowCol(hitRow, hitCol, flags, point) || used;
    }
    return FALSE;
}

// Sets the anchor but adds no range. With m_bMouseRangeOpen off, the next SizeMouseSelection
// appends a range instead of replacing the last one.
void CGXGridCore::BeginMouseSelection(ROWCOL row, ROWCOL col, UINT flags)
{
    // Ctrl keeps what is selected and begins a range beside it.
    if (!(flags & MK_CONTROL) && !GetSelectedRanges().IsEmpty())
        ClearSelection(GX_INVALIDATE);
    // The anchor is set after ClearSelection, which resets it.
    m_anchorRow = row;
    m_anchorCol = col;
    m_bMouseRangeOpen = FALSE;
}

void CGXGridCore::SizeMouseSelection(const CGXRange& range)
{
    CGXRangeList& selection = m_pParam->m_selection;
    if (m_bMouseRangeOpen && !selection.IsEmpty()) {
        // The range as it was is repainted before it is replaced, so cells that drop out lose
        // their mark.
        RedrawRowCol(selection.GetAt(selection.GetCount() - 1), GX_INVALIDATE, FALSE);
        selection.SetLast(range);
    } else {
        selection.AddTail(range);
        m_bMouseRangeOpen = TRUE;
    }
    RedrawRowCol(range, GX_INVALIDATE, FALSE);
}

BOOL CGXGridCore::OnMButtonHitRowCol(ROWCOL, ROWCOL, ROWCOL, ROWCOL, CPoint, UINT, WORD) { return FALSE; }

BOOL CGXGridCore::OnRButtonHitRowCol(ROWCOL hitRow, ROWCOL hitCol, ROWCOL dragRow, ROWCOL dragCol, CPoint point,
                                     UINT flags, WORD hitState)
{
    if (!IsValidCell(hitRow, hitCol) || !(hitState & GX_HITEND) || !(hitState & GX_HITINCELL) || dragRow != hitRow ||
        dragCol != hitCol)
        return FALSE;
    return OnRButtonClickedRowCol(hitRow, hitCol, flags, point);
}

BOOL CGXGridCore::OnRButtonClickedRowCol(ROWCOL, ROWCOL, UINT, CPoint) { return FALSE; }

BOOL CGXGridCore::OnTrackRowHeightStart(ROWCOL row)
{
    // IsEnableTrackColWidth answers for both axes; its argument tells which one is meant.
    return m_pParam && m_pParam->IsEnableTrackColWidth(GX_TRACK_ROWHEIGHT) && row <= GetRowCount() && !IsRowHidden(row);
}

BOOL CGXGridCore::OnTrackColWidthStart(ROWCOL col)
{
    return m_pParam && m_pParam->IsEnableTrackColWidth(GX_TRACK_COLWIDTH) && col <= GetColCount() && !IsColHidden(col);
}

void CGXGridCore::OnGridUpdate(CView*, LPARAM, CObject* hintObject)
{
    // The cast gives null for a missing hint as well as for one of another class, and both repaint
    // the whole grid.
    if (CGXGridHint* hint = DYNAMIC_DOWNCAST(CGXGridHint, hintObject))
        RedrawRowCol(hint->m_range, hint->m_flags, FALSE);
    else
        Redraw(GX_INVALIDATE, FALSE);
}
