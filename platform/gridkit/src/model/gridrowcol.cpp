// Inserting, removing and moving rows and columns, and what follows them.
#include <gridkit/model/gridcore.h>

#include <algorithm>
#include <functional>

namespace {

// Renumbers one dimension of a range (top and bottom, or left and right)
// by `map`; FALSE when the range no longer forms one block and is dropped.
template <typename Map> BOOL FollowSpan(ROWCOL& first, ROWCOL& last, Map map)
{
    // Only the two ends are mapped, and the length has to stay the same: rows 4 to 6 become 6 to 8
    // when two rows are inserted at 3. On FALSE the range is left unchanged.
    ROWCOL a = map(first), b = map(last);
    if (a == GX_INVALID || b == GX_INVALID || b < a || b - a != last - first)
        return FALSE;
    first = a;
    last = b;
    return TRUE;
}

} // namespace

BOOL CGXGridCore::InsertRows(ROWCOL row, ROWCOL count, const int* heights, UINT flags)
{
    // The count is tested first because the last index is worked out from it: row 5 and count 3
    // give 5 to 7, while a count of 0 would give an end before the start.
    return count > 0 && ChangeAxis(TRUE, Change::insert, row, row + count - 1, 0, heights, flags);
}

BOOL CGXGridCore::RemoveRows(ROWCOL fromRow, ROWCOL toRow, UINT flags)
{
    return ChangeAxis(TRUE, Change::remove, fromRow, toRow, 0, nullptr, flags);
}

BOOL CGXGridCore::MoveRows(ROWCOL fromRow, ROWCOL toRow, ROWCOL destRow, UINT flags)
{
    return ChangeAxis(TRUE, Change::move, fromRow, toRow, destRow, nullptr, flags);
}

BOOL CGXGridCore::InsertCols(ROWCOL col, ROWCOL count, const int* widths, UINT flags)
{
    return count > 0 && ChangeAxis(FALSE, Change::insert, col, col + count - 1, 0, widths, flags);
}

BOOL CGXGridCore::RemoveCols(ROWCOL fromCol, ROWCOL toCol, UINT flags)
{
    return ChangeAxis(FALSE, Change::remove, fromCol, toCol, 0, nullptr, flags);
}

BOOL CGXGridCore::MoveCols(ROWCOL fromCol, ROWCOL toCol, ROWCOL destCol, UINT flags)
{
    return ChangeAxis(FALSE, Change::move, fromCol, toCol, destCol, nullptr, flags);
}

// The one path for inserting, removing and moving on either axis. It checks the indexes, changes
// the data through the Store hooks, lets FollowAxis adjust what refers to row or column numbers,
// applies given sizes and asks for paint.
BOOL CGXGridCore::ChangeAxis(BOOL rows, Change change, ROWCOL first, ROWCOL last, ROWCOL dest, const int* sizes,
                             UINT flags)
{
    if (!m_pParam)
        return FALSE;
    ROWCOL count = rows ? GetRowCount() : GetColCount();
    ROWCOL n = last - first + 1;
    BOOL valid = first > 0 && first <= last;
    // Inserting at count + 1 appends. The limit is tested by subtraction, so a huge `n` cannot
    // overflow a sum.
    if (valid && change == Change::insert)
        valid = first <= count + 1 && n <= GX_MAXROWCOL - count;
    else if (valid)
        valid = last <= count;
    // `dest` is where the first moved index ends up, so the block has to fit behind it: of 10
    // rows, 2 to 4 can go to 8 at most.
    if (valid && change == Change::move)
        valid = dest > 0 && dest <= count - (n - 1);
    if (!valid)
        return FALSE;
    if (change == Change::move && dest == first)
        return TRUE;

    // An edit of a row or column that goes away goes with it.
    ROWCOL currentRow, currentCol;
    if (IsEditing() && change == Change::remove && GetCurrentCell(currentRow, currentCol)) {
        ROWCOL at = rows ? currentRow : currentCol;
        if (at >= first && at <= last)
            EndEditing(FALSE);
    }
    UndoRecorder undo(*this);
    // FollowAxis may scroll the view, so the old top row is kept for the choice of repaint at the
    // end.
    const ROWCOL topBefore = m_nTopRow;
    // The Store hooks may be replaced; whatever one leaves behind when it
    // throws or refuses is undone, so the grid is never half changed.
    auto restore = SaveStoreState();
    BOOL stored = FALSE;
    try {
        switch (change) {
        case Change::insert: stored = rows ? StoreInsertRows(first, n) : StoreInsertCols(first, n); break;
        case Change::remove: stored = rows ? StoreRemoveRows(first, last) : StoreRemoveCols(first, last); break;
        case Change::move: stored = rows ? StoreMoveRows(first, last, dest) : StoreMoveCols(first, last, dest); break;
        }
    } catch (...) {
        restore();
        throw;
    }
    if (!stored) {
        restore();
        return FALSE;
    }
    // This runs only after the data has changed, since it reads the new count.
    FollowAxis(rows, change, first, last, dest);
    // Sizes are set after FollowAxis has opened the gap for the new entries. A negative size is
    // skipped and leaves that entry as the gap made it.
    if (sizes) {
        CGXSparseArray<int>& kept = rows ? m_pParam->m_rowHeights : m_pParam->m_colWidths;
        for (ROWCOL i = 0; i < n; ++i)
            if (sizes[i] >= 0)
                kept.Set(first + i, sizes[i]);
    }
    undo.Commit();
    // Rows above the first one changed still show what they showed, unless
    // the view scrolled with the change.
    const ROWCOL changed = change == Change::move ? std::min(first, dest) : first;
    // For a move, the smaller of source and destination counts, since the rows between them shift
    // too: moving row 8 to 3 changes everything from 3 on. Columns, and changes in or above the
    // frozen rows, repaint the whole grid.
    if (rows && m_nTopRow == topBefore && changed > GetFrozenRows() && changed >= m_nTopRow)
        RedrawRowsFrom(changed, flags);
    else
        Redraw(flags, TRUE);
    return TRUE;
}

// Copies the whole data object, so each change costs time and memory by its size. Only the data is
// put back; that is enough because ChangeAxis touches sizes, selection and current cell after the
// store has succeeded.
std::function<void()> CGXGridCore::SaveStoreState()
{
    CGXData* data = m_pParam->GetData();
    return [data, saved = *data] { *data = saved; };
}

// Changes the data and its count together and nothing else. An override has to do both, because
// FollowAxis goes by the count found afterwards.
BOOL CGXGridCore::StoreInsertRows(ROWCOL row, ROWCOL count)
{
    CGXData* data = m_pParam->GetData();
    data->StoreInsertRows(row, count);
    data->StoreRowCount(data->GetRowCount() + count);
    return TRUE;
}

BOOL CGXGridCore::StoreRemoveRows(ROWCOL fromRow, ROWCOL toRow)
{
    CGXData* data = m_pParam->GetData();
    // Only rows that exist are taken off the count: removing 8 to 12 from 10 rows takes 3, and
    // starting at 11 takes 0.
    ROWCOL count =
        std::min(toRow, data->GetRowCount()) >= fromRow ? std::min(toRow, data->GetRowCount()) - fromRow + 1 : 0;
    data->StoreRemoveRows(fromRow, toRow);
    data->StoreRowCount(data->GetRowCount() - count);
    return TRUE;
}

BOOL CGXGridCore::StoreMoveRows(ROWCOL fromRow, ROWCOL toRow, ROWCOL destRow)
{
    m_pParam->GetData()->StoreMoveRows(fromRow, toRow, destRow);
    return TRUE;
}

BOOL CGXGridCore::StoreInsertCols(ROWCOL col, ROWCOL count)
{
    CGXData* data = m_pParam->GetData();
    data->StoreInsertCols(col, count);
    data->StoreColCount(data->GetColCount() + count);
    return TRUE;
}

BOOL CGXGridCore::StoreRemoveCols(ROWCOL fromCol, ROWCOL toCol)
{
    CGXData* data = m_pParam->GetData();
    // Cut to the existing columns in the same way as in StoreRemoveRows.
    ROWCOL count =
        std::min(toCol, data->GetColCount()) >= fromCol ? std::min(toCol, data->GetColCount()) - fromCol + 1 : 0;
    data->StoreRemoveCols(fromCol, toCol);
    data->StoreColCount(data->GetColCount() - count);
    return TRUE;
}

BOOL CGXGridCore::StoreMoveCols(ROWCOL fromCol, ROWCOL toCol, ROWCOL destCol)
{
    m_pParam->GetData()->StoreMoveCols(fromCol, toCol, destCol);
    return TRUE;
}

// Reorders a block of rows, with their heights and hidden marks, by `order`, which must name each
// row of the block exactly once. The selection and the current cell keep their numbers, and no
// repaint is requested here.
BOOL CGXGridCore::StoreMoveDataRows(const CGXRange& rows, const CRowColArray& order)
{
    if (!m_pParam || !rows.IsValid() || rows.top == 0 || rows.bottom > GetRowCount() ||
        static_cast<ROWCOL>(order.GetSize()) != rows.GetHeight())
        return FALSE;
    std::vector<ROWCOL> sorted(order.GetData(), order.GetData() + order.GetSize());
    // `check` is sorted for the test, while `sorted` keeps the order the caller gave.
    std::vector<ROWCOL> check = sorted;
    std::sort(check.begin(), check.end());
    // After sorting, the entries must run on from the top without a break. For rows 5 to 7, the
    // order 7, 5, 6 passes; 5, 5, 7 fails at its second entry.
    for (size_t i = 0; i < check.size(); ++i)
        if (check[i] != rows.top + i)
            return FALSE;
    m_pParam->GetData()->StorePermuteRows(rows.top, sorted);
    auto move = GXPermutation(rows.top, sorted);
    m_pParam->m_rowHeights.Renumber(move);
    m_pParam->m_hiddenRows.Renumber(move);
    return TRUE;
}

// Brings sizes, hidden marks, selection, frozen and header counts, current and previous cell and
// the scroll position in line with a change the data has already taken.
void CGXGridCore::FollowAxis(BOOL rows, Change change, ROWCOL first, ROWCOL last, ROWCOL dest)
{
    CGXGridParam& p = *m_pParam;
    CGXSparseArray<int>& sizes = rows ? p.m_rowHeights : p.m_colWidths;
    CGXSparseArray<BOOL>& hidden = rows ? p.m_hiddenRows : p.m_hiddenCols;
    // The member pointers and references pick the axis once, so the code below serves rows and
    // columns alike.
    ROWCOL CGXRange::*low = rows ? &CGXRange::top : &CGXRange::left;
    ROWCOL CGXRange::*high = rows ? &CGXRange::bottom : &CGXRange::right;
    ROWCOL& current = rows ? p.m_nCurrentRow : p.m_nCurrentCol;
    ROWCOL& previous = rows ? m_nPrevRow : m_nPrevCol;
    ROWCOL& frozen = rows ? p.m_nFrozenRows : p.m_nFrozenCols;
    ROWCOL& headers = rows ? p.m_nHeaderRows : p.m_nHeaderCols;
    ROWCOL count = rows ? GetRowCount() : GetColCount();

    ROWCOL n = last - first + 1;
    // Gives the new number of an old index, or GX_INVALID if it was removed. With 4 to 6 removed,
    // 3 stays 3, 5 is gone and 9 becomes 6; with three inserted at 4, 4 becomes 7.
    auto map = [&](ROWCOL i) -> ROWCOL {
        switch (change) {
        case Change::insert: return i >= first ? i + n : i;
        case Change::remove: return i < first ? i : i <= last ? GX_INVALID : i - n;
        case Change::move: return GXMovedIndex(i, first, last, dest);
        }
        return i;
    };
    switch (change) {
    case Change::insert:
        sizes.InsertAt(first, n);
        hidden.InsertAt(first, n);
        break;
    case Change::remove:
        sizes.RemoveRange(first, last);
        hidden.RemoveRange(first, last);
        break;
    case Change::move:
        sizes.Move(first, last, dest);
        hidden.Move(first, last, dest);
        break;
    }

    CGXRangeList kept;
    for (CGXRange range : p.m_selection) {
        // Whole ranges across this axis do not move with it.
        if (range.IsTable() || (rows ? range.IsCols() : range.IsRows())) {
            kept.AddTail(range);
            continue;
        }
        ROWCOL& lo = range.*low;
        ROWCOL& hi = range.*high;
        // An insert inside a range widens it: 2 to 5 becomes 2 to 7 for two rows at 4. An insert
        // right at its start shifts it instead, to 4 to 7 for two rows at 2.
        if (change == Change::insert && lo < first && hi >= first) {
            hi = std::min<ROWCOL>(hi + n, GX_MAXROWCOL);
            kept.AddTail(range);
            continue;
        }
        if (change == Change::remove && lo <= last && hi >= first) {
            // What is left of a range cut by the removal is one block again.
            ROWCOL newLo = lo < first ? lo : first;
            // Removing 5 to 6 from a range 3 to 8 leaves 3 to 6. A range 5 to 6 inside a removal
            // of 4 to 7 gives 4 to 3, which is empty and dropped.
            ROWCOL newHi = hi > last ? hi - n : first - 1;
            if (newHi >= newLo && newHi != GX_INVALID) {
                lo = newLo;
                hi = newHi;
                kept.AddTail(range);
            }
            continue;
        }
        // What remains is shifted as a whole or affected by a move; a range whose ends a move
        // pulls apart is dropped.
        if (FollowSpan(lo, hi, map))
            kept.AddTail(range);
    }
    p.m_selection = kept;

    // Frozen is cut to the count before headers are cut to frozen, which keeps headers <= frozen
    // <= count.
    if (frozen > count)
        frozen = count;
    if (headers > frozen)
        headers = frozen;
    if (current != GX_INVALID) {
        ROWCOL to = map(current);
        if (to == GX_INVALID) {
            // The row or column under the current cell went: the cell stays
            // at that position, which now shows another one, while there is one.
            to = std::min(current, count);
            m_bCurrentRowReplaced = m_bCurrentRowReplaced || rows;
            // If only headers or nothing are left at that position, both parts are cleared, since
            // a cell with one valid part does not count as current.
            if (to == 0 || to <= headers)
                p.m_nCurrentRow = p.m_nCurrentCol = GX_INVALID;
            else
                current = to;
        } else {
            current = to;
        }
    }
    // Unlike the current cell, a previous position that was removed becomes GX_INVALID and does
    // not pass to a neighbour.
    if (previous != GX_INVALID)
        previous = map(previous);
    // Comes last because it has to see the new counts and the frozen area as corrected above.
    ClampScrollPosition();
}
