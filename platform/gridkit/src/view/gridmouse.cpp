// Mouse messages handed to the grid core: the button hooks with their hit
// state, tracking of column widths and row heights on header boundaries,
// and moving a column by dragging its header.
#include <cstdlib>
#include <gridkit/model/gridcore.h>
#include <mfc/wnd.h>

namespace {

// How far the mouse must move before a header press becomes a drag.
constexpr int kDragDistance = 4;

} // namespace

// One step of a press for any button: works out where the mouse is against the cell first pressed
// and passes both to that button's hook. The press itself comes with GX_HITSTART, which records
// the cell for the later steps.
BOOL CGXGridCore::HitStep(UINT button, UINT flags, CPoint point, WORD state)
{
    ROWCOL row = GX_INVALID, col = GX_INVALID;
    HitTest(point, &row, &col);
    if (state & GX_HITSTART) {
        m_mouse.hitRow = row;
        m_mouse.hitCol = col;
        // Settled at the press and kept, so later steps still report GX_HITCURRENTCELL if the
        // current cell has moved meanwhile.
        m_mouse.onCurrent = row != GX_INVALID && IsCurrentCell(row, col) && !IsEditing();
    }
    // A press that met no cell gives no hook calls, neither now nor on its moves and release.
    if (m_mouse.hitRow == GX_INVALID || m_mouse.hitCol == GX_INVALID)
        return FALSE;
    if (row == m_mouse.hitRow && col == m_mouse.hitCol)
        state |= GX_HITINCELL;
    if (m_mouse.onCurrent)
        state |= GX_HITCURRENTCELL;
    // Outside the cells the drag keeps the pressed row or column, so the hooks are not given
    // GX_INVALID.
    ROWCOL dragRow = row == GX_INVALID ? m_mouse.hitRow : row;
    ROWCOL dragCol = col == GX_INVALID ? m_mouse.hitCol : col;
    switch (button) {
    case MK_LBUTTON: return OnLButtonHitRowCol(m_mouse.hitRow, m_mouse.hitCol, dragRow, dragCol, point, flags, state);
    case MK_MBUTTON: return OnMButtonHitRowCol(m_mouse.hitRow, m_mouse.hitCol, dragRow, dragCol, point, flags, state);
    default: return OnRButtonHitRowCol(m_mouse.hitRow, m_mouse.hitCol, dragRow, dragCol, point, flags, state);
    }
}

void CGXGridCore::SetTrackedSize(int size, UINT flags)
{
    // Undo is off for the steps of a drag, or each mouse move would be one to undo. The earlier
    // setting is put back, not simply switched on.
    BOOL undo = m_pParam->IsEnableUndo();
    m_pParam->EnableUndo(FALSE);
    if (m_mouse.mode == MouseState::colWidth)
        SetColWidth(m_mouse.hitCol, m_mouse.hitCol, size, flags);
    else
        SetRowHeight(m_mouse.hitRow, m_mouse.hitRow, size, flags);
    m_pParam->EnableUndo(undo);
}

void CGXGridCore::TrackTo(CPoint point, BOOL final)
{
    BOOL rows = m_mouse.mode == MouseState::rowHeight;
    // At zoom 200 a move of 30 pixels adds 30 * 100 / 200 = 15 to the starting size, so 100
    // becomes 115. Sizes stop at 1, so dragging cannot hide a row or column.
    LONG moved = rows ? point.y - m_mouse.start.y : point.x - m_mouse.start.x;
    // The mouse moves in zoomed pixels, sizes are kept at zoom 100.
    int size = std::max(1, m_mouse.startSize + static_cast<int>(moved * 100 / GetZoom()));
    if (!final) {
        SetTrackedSize(size, GX_INVALIDATE);
        return;
    }
    // The drag as a whole is one step to undo: from the size it began with.
    SetTrackedSize(m_mouse.startSize, 0);
    // The undo setting is as it was again, so this direct call can be recorded as the one step.
    if (rows)
        SetRowHeight(m_mouse.hitRow, m_mouse.hitRow, size, GX_INVALIDATE);
    else
        SetColWidth(m_mouse.hitCol, m_mouse.hitCol, size, GX_INVALIDATE);
}

BOOL CGXGridCore::OnGridLButtonDown(UINT flags, CPoint point)
{
    if (!m_pParam)
        return FALSE;
    ROWCOL row = GX_INVALID, col = GX_INVALID;
    int hit = HitTest(point, &row, &col);
    CWnd* wnd = GridWnd();
    // Each press starts from a clean state; nothing of an earlier drag may leak into this one.
    m_mouse = MouseState{};
    m_mouse.button = MK_LBUTTON;
    m_mouse.start = point;
    if (hit == GX_VERTLINE && OnTrackColWidthStart(col)) {
        m_mouse.mode = MouseState::colWidth;
        m_mouse.hitCol = col;
        m_mouse.startSize = GetColWidth(col);
    } else if (hit == GX_HORZLINE && OnTrackRowHeightStart(row)) {
        m_mouse.mode = MouseState::rowHeight;
        m_mouse.hitRow = row;
        m_mouse.startSize = GetRowHeight(row);
    } else if (hit == GX_CELLHIT || hit == GX_HEADERHIT) {
        // Only headers above data columns can be dragged to move a column. Row headers and the
        // corner act as cells.
        BOOL colHeader = hit == GX_HEADERHIT && row <= GetHeaderRows() && col > GetHeaderCols();
        m_mouse.mode = colHeader ? MouseState::colDrag : MouseState::cells;
        // On a selection that the grid drags, the press waits: a move drags
        // the selection, a release clicks.
        m_mouse.onSelection = !colHeader && m_dndSourceFlags != 0 && IsCellSelected(row, col);
        // The cell is noted without calling the hook, because a start there could change the
        // selection before it is known whether it is to be dragged.
        if (m_mouse.onSelection) {
            m_mouse.hitRow = row;
            m_mouse.hitCol = col;
        } else {
            HitStep(MK_LBUTTON, flags, point, GX_HITSTART);
        }
    } else {
        return FALSE;
    }
    // With the capture, moves and the release arrive even when the mouse leaves the window.
    if (wnd && wnd->m_hWnd)
        wnd->SetCapture();
    return TRUE;
}

BOOL CGXGridCore::OnGridMouseMove(UINT flags, CPoint point)
{
    switch (m_mouse.mode) {
    case MouseState::none: return FALSE;
    case MouseState::colWidth:
    case MouseState::rowHeight: TrackTo(point, FALSE); return TRUE;
    default:
        // Past the distance in either direction the press is a drag: 4 pixels are not enough, 5
        // are. `moved` stays set if the mouse comes back.
        if (std::abs(point.x - m_mouse.start.x) > kDragDistance || std::abs(point.y - m_mouse.start.y) > kDragDistance)
            m_mouse.moved = TRUE;
        if (m_mouse.onSelection) {
            if (m_mouse.moved) {
                // The state is copied and cleared before the drag, which runs until the drop and
                // takes the button's release for itself. The capture is given up for the same
                // reason.
                MouseState state = m_mouse;
                m_mouse = MouseState{};
                if (CWnd::GetCapture() == GridWnd())
                    CWnd::ReleaseCapture();
                DndStartDragDrop(state.hitRow, state.hitCol);
            }
            return TRUE;
        }
        // A column drag calls no hook while moving; its target is settled on release.
        if (m_mouse.mode == MouseState::cells)
            HitStep(m_mouse.button, flags, point, GX_HITMOVE);
        return TRUE;
    }
}

BOOL CGXGridCore::OnGridLButtonUp(UINT flags, CPoint point)
{
    if (m_mouse.mode == MouseState::none || m_mouse.button != MK_LBUTTON)
        return FALSE;
    // Gives up the capture only if this grid still holds it, so another window's is left alone.
    if (CWnd::GetCapture() == GridWnd())
        CWnd::ReleaseCapture();
    MouseState state = m_mouse;
    BOOL consumed = TRUE;
    if (state.mode == MouseState::colWidth || state.mode == MouseState::rowHeight) {
        TrackTo(point, TRUE);
    } else if (state.mode == MouseState::colDrag && state.moved) {
        ROWCOL row = GX_INVALID, col = GX_INVALID;
        HitTest(point, &row, &col);
        // A release off the columns, on a row header or on the column's own header moves nothing.
        if (col != GX_INVALID && col > GetHeaderCols() && col != state.hitCol)
            OnSelDragColsDrop(state.hitCol, state.hitCol, col);
    } else {
        // A press that waited on the selection turned out to be a click: its start is made up for
        // at the point of the press, then the end follows. A header press that did not move comes
        // here too and counts as a click.
        if (state.onSelection)
            HitStep(MK_LBUTTON, flags, state.start, GX_HITSTART);
        consumed = HitStep(MK_LBUTTON, flags, point, GX_HITEND);
    }
    // Cleared only now, because HitStep and TrackTo read m_mouse; the return below uses the copy.
    m_mouse = MouseState{};
    // Only a press on cells can go unconsumed. Tracking and header presses count as handled
    // whatever the hook said.
    return consumed || state.mode != MouseState::cells;
}

BOOL CGXGridCore::OtherButtonDown(UINT button, UINT flags, CPoint point)
{
    // While another button is down its state must not be overwritten, so this press is ignored and
    // its release then fails the button test in OtherButtonUp.
    if (!m_pParam || m_mouse.mode != MouseState::none)
        return FALSE;
    // The state stays even if the hook answers FALSE, so the release still reaches it. No capture
    // is taken for these buttons.
    m_mouse = MouseState{MouseState::cells, button, GX_INVALID, GX_INVALID, point};
    return HitStep(button, flags, point, GX_HITSTART);
}

BOOL CGXGridCore::OtherButtonUp(UINT button, UINT flags, CPoint point)
{
    if (m_mouse.button != button)
        return FALSE;
    BOOL consumed = HitStep(button, flags, point, GX_HITEND);
    m_mouse = MouseState{};
    return consumed;
}

BOOL CGXGridCore::OnGridMButtonDown(UINT flags, CPoint point) { return OtherButtonDown(MK_MBUTTON, flags, point); }

BOOL CGXGridCore::OnGridRButtonDown(UINT flags, CPoint point) { return OtherButtonDown(MK_RBUTTON, flags, point); }

BOOL CGXGridCore::OnGridMButtonUp(UINT flags, CPoint point) { return OtherButtonUp(MK_MBUTTON, flags, point); }

// An unconsumed right click goes on to the default procedure, which makes
// the context menu message of it.
BOOL CGXGridCore::OnGridRButtonUp(UINT flags, CPoint point) { return OtherButtonUp(MK_RBUTTON, flags, point); }

BOOL CGXGridCore::DoLButtonDblClk(UINT flags, CPoint point)
{
    ROWCOL row = GX_INVALID, col = GX_INVALID;
    int hit = HitTest(point, &row, &col);
    // Boundaries and empty space are left out. Headers pass through, so an override can act on
    // them, though the default does not.
    if (hit != GX_CELLHIT && hit != GX_HEADERHIT)
        return FALSE;
    return OnLButtonDblClkRowCol(row, col, flags, point);
}

// A double click on a data cell edits it.
BOOL CGXGridCore::OnLButtonDblClkRowCol(ROWCOL row, ROWCOL col, UINT, CPoint)
{
    if (row <= GetHeaderRows() || col <= GetHeaderCols())
        return FALSE;
    // The cell may refuse to become current, for instance when a running edit cannot end; then no
    // edit starts.
    if (!IsCurrentCell(row, col) && !SetCurrentCell(row, col, GX_REDRAWCURRENTCELL | GX_INVALIDATE | GX_SCROLLINVIEW))
        return FALSE;
    // An edit that the first click already opened counts as success and is not started again.
    return IsEditing() || StartEditing();
}

// The range allows several columns to move at once; OnGridLButtonUp passes the dragged one as both
// ends.
BOOL CGXGridCore::OnSelDragColsDrop(ROWCOL fromCol, ROWCOL toCol, ROWCOL destCol)
{
    return MoveCols(fromCol, toCol, destCol, GX_INVALIDATE);
}
