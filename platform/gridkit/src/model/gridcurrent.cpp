// The current cell, its moves, and the selection.
#include <gridkit/model/gridcore.h>
#include <gridkit/model/properties.h>

#include <algorithm>
#include <vector>

BOOL CGXGridCore::GetCurrentCell(ROWCOL& row, ROWCOL& col) const
{
    // Both outputs are written even when the result is FALSE, so a caller that ignores the result
    // reads GX_INVALID for a part that is not set.
    row = m_pParam ? m_pParam->m_nCurrentRow : GX_INVALID;
    col = m_pParam ? m_pParam->m_nCurrentCol : GX_INVALID;
    return row != GX_INVALID && col != GX_INVALID;
}

BOOL CGXGridCore::IsCurrentCell(ROWCOL row, ROWCOL col) const
{
    ROWCOL r, c;
    return GetCurrentCell(r, c) && r == row && c == col;
}

// Moves the current cell, or returns FALSE and leaves it where it was: for a cell outside the
// grid, a hidden row or column, or an edit that cannot be stored.
BOOL CGXGridCore::SetCurrentCell(ROWCOL row, ROWCOL col, UINT flags)
{
    if (!m_pParam || row == GX_INVALID || col == GX_INVALID)
        return FALSE;
    // The hook runs before the bounds are tested, so rows an override adds here already count.
    OnTestGridDimension(row, col);
    if (!IsValidCell(row, col) || IsRowHidden(row) || IsColHidden(col))
        return FALSE;
    ROWCOL oldRow, oldCol;
    BOOL hadCell = GetCurrentCell(oldRow, oldCol);
    // The edit of the cell that is left is stored first; a text the grid
    // refuses keeps the current cell where it is.
    if (hadCell && (oldRow != row || oldCol != col) && !EndEditing(TRUE))
        return FALSE;
    // The position may change only now, because EndEditing above reads the cell it closes from
    // these same fields.
    m_pParam->m_nCurrentRow = row;
    m_pParam->m_nCurrentCol = col;
    if (flags & GX_REDRAWCURRENTCELL) {
        // A request without a refresh bit is ignored by RedrawRowCol, so GX_INVALIDATE is added
        // whatever the caller passed.
        UINT paint = (flags & GX_REFRESHALL) | GX_INVALIDATE;
        if (hadCell)
            RedrawRowCol(oldRow, oldCol, paint, FALSE);
        RedrawRowCol(row, col, paint, FALSE);
        // Headers that mark the current row or column follow it.
        if (CGXProperties* properties = m_pParam->GetProperties(); properties && hadCell) {
            // Each axis is repainted only if it changed: going from (3, 2) to (3, 5) leaves the
            // row header alone and repaints (0, 2) and (0, 5) when the column mark is on.
            if (properties->m_bMarkCurrentRow && oldRow != row) {
                RedrawRowCol(oldRow, 0, paint, FALSE);
                RedrawRowCol(row, 0, paint, FALSE);
            }
            if (properties->m_bMarkCurrentCol && oldCol != col) {
                RedrawRowCol(0, oldCol, paint, FALSE);
                RedrawRowCol(0, col, paint, FALSE);
            }
        }
    }
    if (flags & GX_SCROLLINVIEW)
        ScrollCellInView(row, col, flags & GX_REFRESHALL);
    // The hook runs before the previous position is overwritten, so an override can still get the
    // older one from GetPrevCurrentCell. Afterwards both name the new cell.
    OnMovedCurrentCell(row, col);
    m_nPrevRow = row;
    m_nPrevCol = col;
    m_bCurrentRowReplaced = FALSE;
    return TRUE;
}

void CGXGridCore::OnMovedCurrentCell(ROWCOL, ROWCOL) {}

// Sets or clears the position without scrolling, calling OnMovedCurrentCell or touching the
// previous position. Unlike SetCurrentCell it accepts a cell in a hidden row or column.
BOOL CGXGridCore::StoreCurrentCell(BOOL store, ROWCOL row, ROWCOL col)
{
    if (!m_pParam)
        return FALSE;
    if (!store) {
        // The edit goes first, while the cell it has to repaint is still known.
        EndEditing(FALSE);
        m_pParam->m_nCurrentRow = m_pParam->m_nCurrentCol = GX_INVALID;
        // The mark stays until the next SetCurrentCell that succeeds.
        m_bCurrentRowReplaced = TRUE;
        return TRUE;
    }
    if (!IsValidCell(row, col))
        return FALSE;
    m_pParam->m_nCurrentRow = row;
    m_pParam->m_nCurrentCol = col;
    return TRUE;
}

void CGXGridCore::GetPrevCurrentCell(ROWCOL& row, ROWCOL& col) const
{
    row = m_nPrevRow;
    col = m_nPrevCol;
}

void CGXGridCore::SetPrevCurrentCell(ROWCOL row, ROWCOL col)
{
    m_nPrevRow = row;
    m_nPrevCol = col;
}

// Works out the target from the shown rows and columns, lets SetCurrentCell make the move and then
// adjusts the selection. Returns FALSE when nothing moved, which ProcessKeys passes on as a key
// not used.
BOOL CGXGridCore::MoveCurrentCell(int direction, UINT count, BOOL extendSelection)
{
    if (!m_pParam || count == 0)
        return FALSE;
    ROWCOL row, col;
    BOOL hasCell = GetCurrentCell(row, col);
    // Only the jumps to the top and bottom need no starting cell; the other directions count from
    // the current one.
    if (!hasCell && direction != GX_TOP && direction != GX_BOTTOM)
        return FALSE;
    ROWCOL firstRow = GetHeaderRows() + 1, firstCol = GetHeaderCols() + 1;
    ROWCOL cols = GetColCount();
    // Up to `count` shown steps from `from`, as far as the grid allows.
    auto stepRows = [&](ROWCOL from, int step) {
        // The row count is read anew at each step, because the hook may have added rows; the
        // column count was taken once above.
        ROWCOL at = from;
        for (UINT n = 0; n < count; ++n) {
            ROWCOL probe = at + step;
            if (step > 0) {
                // Another step down from the highest row number would leave the valid range.
                if (at >= GX_MAXROWCOL)
                    break;
                OnTestGridDimension(probe, cols);
            }
            ROWCOL next = NextShownRow(probe, step, firstRow, GetRowCount());
            // Steps already made are kept. From row 8 of 10 shown rows, a count of 5 reaches 9,
            // then 10, and ends there.
            if (next == GX_INVALID)
                break;
            at = next;
        }
        return at;
    };
    auto stepCols = [&](ROWCOL from, int step) {
        ROWCOL at = from;
        for (UINT n = 0; n < count; ++n) {
            ROWCOL next = NextShownCol(at + step, step, firstCol, cols);
            if (next == GX_INVALID)
                break;
            at = next;
        }
        return at;
    };
    auto lastShownRow = [&] {
        // Asking for the highest possible row lets a grid that grows on demand add its rows before
        // the last one is looked up.
        OnTestGridDimension(GX_MAXROWCOL, cols);
        return NextShownRow(GetRowCount(), -1, firstRow, GetRowCount());
    };
    ROWCOL newRow = row, newCol = col;
    switch (direction) {
    case GX_UP: newRow = stepRows(row, -1); break;
    case GX_DOWN: newRow = stepRows(row, 1); break;
    case GX_LEFT: newCol = stepCols(col, -1); break;
    case GX_RIGHT: newCol = stepCols(col, 1); break;
    case GX_MOSTLEFT: newCol = NextShownCol(firstCol, 1, firstCol, cols); break;
    case GX_MOSTRIGHT: newCol = NextShownCol(cols, -1, firstCol, cols); break;
    case GX_TOP:
        newRow = NextShownRow(firstRow, 1, firstRow, GetRowCount());
        newCol = NextShownCol(firstCol, 1, firstCol, cols);
        break;
    case GX_BOTTOM:
        newRow = lastShownRow();
        newCol = NextShownCol(cols, -1, firstCol, cols);
        break;
    default: return FALSE;
    }
    // GX_INVALID here means that no row or column fit to move to was found.
    if (newRow == GX_INVALID || newCol == GX_INVALID || (hasCell && newRow == row && newCol == col))
        return FALSE;
    // If the cell being left refuses its text, the selection and its anchor stay as they are too.
    if (!SetCurrentCell(newRow, newCol, GX_SCROLLINVIEW | GX_REDRAWCURRENTCELL | GX_INVALIDATE))
        return FALSE;
    if (extendSelection && hasCell) {
        // The first extending move fixes the anchor at the cell that was left. From (3, 2) one
        // step down selects rows 3 to 4; the next one replaces that range with rows 3 to 5, still
        // from (3, 2).
        if (m_anchorRow == GX_INVALID || GetSelectedRanges().IsEmpty()) {
            m_anchorRow = row;
            m_anchorCol = col;
            SelectRange(CGXRange(row, col, newRow, newCol), TRUE, GX_INVALIDATE);
        } else {
            // Replacing the last range lets the selection shrink as well as grow, while ranges
            // before it stay. The whole grid is repainted, which covers cells that dropped out.
            m_pParam->m_selection.SetLast(CGXRange(m_anchorRow, m_anchorCol, newRow, newCol));
            Redraw(GX_INVALIDATE, FALSE);
        }
    } else {
        // A plain move ends the extension, so a later one starts from a new anchor.
        m_anchorRow = m_anchorCol = GX_INVALID;
        if (!GetSelectedRanges().IsEmpty())
            ClearSelection(GX_INVALIDATE);
    }
    return TRUE;
}

const CGXRangeList& CGXGridCore::GetSelectedRanges() const
{
    // The result is a reference, so a grid without a parameter object needs a list that outlives
    // the call.
    static const CGXRangeList none;
    return m_pParam ? m_pParam->m_selection : none;
}

BOOL CGXGridCore::SelectRange(const CGXRange& range, BOOL select, UINT flags)
{
    if (!m_pParam || !range.IsValid())
        return FALSE;
    // Row, column and table ranges are held only to a start inside the grid; ranges of cells must
    // end inside it as well. SelectedSpans cuts longer ones to the count.
    if (range.top > GetRowCount() || range.left > GetColCount())
        return FALSE;
    if (range.IsCells() && (range.bottom > GetRowCount() || range.right > GetColCount()))
        return FALSE;
    if (select) {
        m_pParam->m_selection.AddTail(range);
    } else {
        CGXRangeList kept;
        for (const CGXRange& selected : m_pParam->m_selection) {
            CGXRange common;
            if (!common.IntersectRange(selected, range))
                kept.AddTail(selected);
        }
        m_pParam->m_selection = kept;
    }
    RedrawRowCol(range, flags, FALSE);
    return TRUE;
}

void CGXGridCore::ClearSelection(UINT flags)
{
    if (!m_pParam)
        return;
    // The copy is needed because the ranges to repaint are read after the list has been emptied.
    CGXRangeList old = m_pParam->m_selection;
    m_pParam->m_selection.DeleteAll();
    m_anchorRow = m_anchorCol = GX_INVALID;
    for (const CGXRange& range : old)
        RedrawRowCol(range, flags, FALSE);
}

BOOL CGXGridCore::IsCellSelected(ROWCOL row, ROWCOL col) const { return GetSelectedRanges().IsCellInList(row, col); }

// Turns the selection into sorted spans of rows or columns that neither overlap nor touch, as
// pairs in `firsts` and `lasts`. The result is the number of spans, not of rows or columns: 2 to 6
// and 9 to 9 give 2.
ROWCOL CGXGridCore::SelectedSpans(BOOL rows, CRowColArray& firsts, CRowColArray& lasts, BOOL wholeOnly,
                                  BOOL canUseCurrentCell)
{
    firsts.RemoveAll();
    lasts.RemoveAll();
    if (!m_pParam)
        return 0;
    ROWCOL count = rows ? GetRowCount() : GetColCount();
    std::vector<std::pair<ROWCOL, ROWCOL>> spans;
    for (const CGXRange& range : GetSelectedRanges()) {
        BOOL whole = range.IsTable() || (rows ? range.IsRows() : range.IsCols());
        // A range that runs across the axis touches every index on it: when rows are asked for,
        // selected columns count as 1 to the row count, unless `wholeOnly` leaves them out.
        BOOL across = rows ? range.IsCols() : range.IsRows();
        if (wholeOnly && !whole)
            continue;
        ROWCOL first = range.IsTable() || across ? 1 : rows ? range.top : range.left;
        ROWCOL last = range.IsTable() || across ? count : rows ? range.bottom : range.right;
        last = std::min(last, count);
        // A span is empty when the range begins past the end or the axis has no entries.
        if (first <= last)
            spans.emplace_back(first, last);
    }
    // Sorting by first index lets one pass merge them, since a span can then only join the last
    // one written.
    std::sort(spans.begin(), spans.end());
    for (const auto& [first, last] : spans) {
        // The + 1 also joins neighbours: 2 to 4 and 5 to 6 become 2 to 6.
        if (firsts.GetSize() > 0 && first <= lasts[lasts.GetSize() - 1] + 1) {
            // The larger end wins, because a span may lie inside the one before: 2 to 8 followed
            // by 3 to 4 stays 2 to 8.
            lasts[lasts.GetSize() - 1] = std::max(lasts[lasts.GetSize() - 1], last);
            continue;
        }
        firsts.Add(first);
        lasts.Add(last);
    }
    ROWCOL row, col;
    // The current cell also stands in when there are ranges but `wholeOnly` passed over them.
    if (firsts.GetSize() == 0 && canUseCurrentCell && GetCurrentCell(row, col)) {
        firsts.Add(rows ? row : col);
        lasts.Add(rows ? row : col);
    }
    return static_cast<ROWCOL>(firsts.GetSize());
}

ROWCOL CGXGridCore::GetSelectedRows(CRowColArray& firstRows, CRowColArray& lastRows, BOOL rangeRowsOnly,
                                    BOOL canUseCurrentCell)
{
    return SelectedSpans(TRUE, firstRows, lastRows, rangeRowsOnly, canUseCurrentCell);
}

ROWCOL CGXGridCore::GetSelectedCols(CRowColArray& firstCols, CRowColArray& lastCols, BOOL rangeColsOnly,
                                    BOOL canUseCurrentCell)
{
    return SelectedSpans(FALSE, firstCols, lastCols, rangeColsOnly, canUseCurrentCell);
}
