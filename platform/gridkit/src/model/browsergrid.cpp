/*
 * Maps a grid's display rows and columns onto the records and fields of a data source whose length
 * is found out step by step. OnTestGridDimension probes with MoveTo as far as a row asks for, and
 * until it meets the end the row count stands at GX_MAXROWCOL. The row and column indexes in the
 * browse parameter say what a moved row or column shows; the Store methods change them after the
 * base class has made its own change. Without a browse parameter there are no rows and those
 * methods refuse.
 */
#include <gridkit/model/browsergrid.h>

#include <mfc/cmdtarget.h>
#include <mfc/frame.h>

#include <algorithm>
#include <vector>

namespace {

// The display-to-data column index of columns 0 to cols at least.
std::vector<DWORD> ColumnIndex(const CGXBrowseParam& param, ROWCOL cols)
{
    std::vector<DWORD> index(param.m_awColIndex.GetData(), param.m_awColIndex.GetData() + param.m_awColIndex.GetSize());
    // Positions the stored index lacks show themselves: {0, 2, 1} with cols 4 becomes {0, 2, 1, 3,
    // 4}.
    while (index.size() <= cols)
        index.push_back(static_cast<DWORD>(index.size()));
    return index;
}

void SetColumnIndex(CGXBrowseParam& param, const std::vector<DWORD>& index)
{
    param.m_awColIndex.SetSize(static_cast<INT_PTR>(index.size()));
    for (size_t i = 0; i < index.size(); ++i)
        param.m_awColIndex[static_cast<INT_PTR>(i)] = index[i];
}

} // namespace

void CGXBrowserGrid::OnGridInitialUpdate()
{
    // Made before the base class runs, as without a browse parameter the row count is 0.
    if (!GetParam())
        SetParam(new CGXBrowseParam, TRUE);
    CGXGridCore::OnGridInitialUpdate();
}

// Null also when the parameter set is of another class, so callers test for it.
CGXBrowseParam* CGXBrowserGrid::GetBrowseParam() const { return DYNAMIC_DOWNCAST(CGXBrowseParam, GetParam()); }

ROWCOL CGXBrowserGrid::GetRowCount()
{
    if (!GetBrowseParam())
        return 0;
    // Added in 64 bits: before the end is seen the record count is GX_MAXROWCOL already, and
    // header rows can take the sum past it.
    LONGLONG rows = static_cast<LONGLONG>(GetHeaderRows()) + std::max<LONG>(OnGetRecordCount(), 0);
    return static_cast<ROWCOL>(std::min<LONGLONG>(rows, GX_MAXROWCOL));
}

BOOL CGXBrowserGrid::SetRowCount(ROWCOL, UINT) { return FALSE; }

// Checks the display row, then goes through the row index: with GetHeaderRows() 0, row 5 shows
// record 4, or record 8 if its index entry is 9.
LONG CGXBrowserGrid::GetRecordFromRow(ROWCOL row)
{
    if (!GetBrowseParam() || row == GX_INVALID || row <= GetHeaderRows() || row > GX_MAXROWCOL)
        return -1;
    return static_cast<LONG>(GetRowIndex(row) - GetHeaderRows() - 1);
}

// Plain arithmetic without the row index, so this is the row the record has when no rows are
// moved, not always the one that shows it now.
ROWCOL CGXBrowserGrid::GetRowFromRecord(LONG record)
{
    if (record < 0)
        return GX_INVALID;
    LONGLONG row = static_cast<LONGLONG>(GetHeaderRows()) + record + 1;
    return row > GX_MAXROWCOL ? GX_INVALID : static_cast<ROWCOL>(row);
}

ROWCOL CGXBrowserGrid::GetColIndex(ROWCOL col)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (!param || col == GX_INVALID || col >= static_cast<ROWCOL>(param->m_awColIndex.GetSize()))
        return col;
    return param->m_awColIndex[col];
}

LONG CGXBrowserGrid::OnGetRecordCount()
{
    CGXBrowseParam* param = GetBrowseParam();
    if (!param)
        return 0;
    return param->m_bEOFSeen ? param->m_nRecordLastSeen + 1 : static_cast<LONG>(GX_MAXROWCOL);
}

void CGXBrowserGrid::OnTestGridDimension(ROWCOL lastRow, ROWCOL)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (!param || param->m_bEOFSeen || lastRow <= GetHeaderRows())
        return;
    // GX_MAXROWCOL asks for the end itself. GetRowFromRecord then gives GX_INVALID, and the search
    // below starts only if MoveTo refuses that.
    LONG wanted = lastRow >= GX_MAXROWCOL ? static_cast<LONG>(GX_MAXROWCOL) : GetRecordFromRow(lastRow);
    if (wanted <= param->m_nRecordLastSeen)
        return;
    LONG step = param->m_nRecordStep;
    // Rounding up to a multiple of the step saves a probe for each new row: with step 100, record
    // 250 asks for 300, and the rows up to there need no further call.
    if (wanted != static_cast<LONG>(GX_MAXROWCOL) && step > 1 && wanted > 0)
        wanted = static_cast<LONG>(
            std::min<LONGLONG>((static_cast<LONGLONG>(wanted - 1) / step + 1) * step, GX_MAXROWCOL - 1));
    BOOL wait = static_cast<LONGLONG>(wanted) - param->m_nRecordLastSeen > param->m_nWaitCursorThreshold;
    if (wait)
        BeginWaitCursor();
    try {
        if (wait)
            UpdateWaitCursor();
        if (MoveTo(GetRowFromRecord(wanted))) {
            param->m_nRecordLastSeen = wanted;
        } else {
            // The end lies between the last record seen and the one wanted.
            LONGLONG low = param->m_nRecordLastSeen, high = wanted;
            // MoveTo has refused high, and low is the last record known to exist, or -1 for none.
            // With 37 records, low -1 and high 100, the probes 49, 24, 36, 42, 39 and 37 leave low
            // at 36, the last record.
            while (high - low > 1) {
                LONG mid = static_cast<LONG>(low + (high - low) / 2);
                if (MoveTo(GetRowFromRecord(mid)))
                    low = mid;
                else
                    high = mid;
                if (wait)
                    UpdateWaitCursor();
            }
            param->m_nRecordLastSeen = static_cast<LONG>(low);
            param->m_bEOFSeen = TRUE;
        }
    } catch (...) {
        if (wait)
            EndWaitCursor();
        // The search works on locals, so after an exception the last record seen and the end flag
        // are as before and a later call can try again.
        throw;
    }
    if (wait)
        EndWaitCursor();
}

// With this default the first probe finds no record, and the record count becomes 0.
BOOL CGXBrowserGrid::MoveTo(ROWCOL) { return FALSE; }

ROWCOL CGXBrowserGrid::GetRowIndex(ROWCOL row)
{
    CGXBrowseParam* param = GetBrowseParam();
    // A row without an entry shows the record of its own position.
    const ROWCOL* index = param ? param->m_rowIndex.Find(row) : nullptr;
    return index ? *index : row;
}

BOOL CGXBrowserGrid::CanUpdate() { return TRUE; }

BOOL CGXBrowserGrid::CanAppend() { return TRUE; }

BOOL CGXBrowserGrid::OnStartEditing(ROWCOL, ROWCOL) { return CanUpdate(); }

BOOL CGXBrowserGrid::OnLoadCellStyle(ROWCOL, ROWCOL, CGXStyle&, LPCSTR) { return FALSE; }

BOOL CGXBrowserGrid::GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType mode, int type)
{
    BOOL stored = CGXGridCore::GetStyleRowCol(row, col, style, mode, type);
    // Headers, rows without a record and calls for another type get the stored style alone.
    if (type != 0 || col <= GetHeaderCols() || GetRecordFromRow(row) < 0 || !IsValidCell(row, col))
        return stored;
    CGXStyle loaded;
    if (!OnLoadCellStyle(row, col, loaded, nullptr))
        return stored;
    // What the record gives stands over what the display stored.
    GXModifyType apply = mode;
    // The base class has already filled the style here, so the record's attributes are laid over
    // it instead of copied in its place.
    if (mode == gxCopy && stored)
        apply = gxOverride;
    style.ChangeStyle(loaded, apply);
    return TRUE;
}

BOOL CGXBrowserGrid::StoreInsertRows(ROWCOL row, ROWCOL count)
{
    CGXBrowseParam* param = GetBrowseParam();
    // CanAppend and the base class are asked first, so a refusal leaves the row index and the
    // record count alone.
    if (!param || !CanAppend() || !CGXGridCore::StoreInsertRows(row, count))
        return FALSE;
    // Entries from the insertion row on move with their rows: inserting 2 rows at 5 takes the
    // entry of row 6 to row 8.
    param->m_rowIndex.Renumber([&](ROWCOL i) { return i >= row ? i + count : i; });
    param->m_nRecordLastSeen += static_cast<LONG>(count);
    return TRUE;
}

BOOL CGXBrowserGrid::StoreRemoveRows(ROWCOL fromRow, ROWCOL toRow)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (!param || !CanUpdate() || !CGXGridCore::StoreRemoveRows(fromRow, toRow))
        return FALSE;
    ROWCOL n = toRow - fromRow + 1;
    // Entries of removed rows map to GX_INVALID and later ones close up: removing rows 3 to 4
    // takes the entry of row 5 to row 3.
    param->m_rowIndex.Renumber([&](ROWCOL i) { return i < fromRow ? i : i <= toRow ? GX_INVALID : i - n; });
    param->m_nRecordLastSeen = std::max<LONG>(param->m_nRecordLastSeen - static_cast<LONG>(n), -1);
    return TRUE;
}

BOOL CGXBrowserGrid::StoreMoveRows(ROWCOL fromRow, ROWCOL toRow, ROWCOL destRow)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (!param || !CanUpdate())
        return FALSE;
    // Display rows move; the record each shows moves with it.
    std::vector<ROWCOL> shown;
    // The span covers both the old and the new place of the block: moving rows 2-3 to 5 touches
    // rows 2 to 6, and moving 5-6 to 2 the same. What they show is read first, because the loop at
    // the end overwrites the entries.
    ROWCOL first = std::min(fromRow, destRow), last = std::max(toRow, destRow + (toRow - fromRow));
    for (ROWCOL row = first; row <= last; ++row)
        shown.push_back(GetRowIndex(row));
    if (!CGXGridCore::StoreMoveRows(fromRow, toRow, destRow))
        return FALSE;
    for (ROWCOL row = first; row <= last; ++row) {
        ROWCOL to = GXMovedIndex(row, fromRow, toRow, destRow);
        ROWCOL record = shown[row - first];
        // A row that shows its own record needs no entry, which keeps the index sparse.
        if (record == to)
            param->m_rowIndex.Remove(to);
        else
            param->m_rowIndex.Set(to, record);
    }
    return TRUE;
}

BOOL CGXBrowserGrid::StoreMoveDataRows(const CGXRange& rows, const CRowColArray& order)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (!param || !CanUpdate())
        return FALSE;
    std::vector<ROWCOL> shown;
    for (INT_PTR i = 0; i < order.GetSize(); ++i)
        shown.push_back(GetRowIndex(order[i]));
    if (!CGXGridCore::StoreMoveDataRows(rows, order))
        return FALSE;
    for (size_t i = 0; i < shown.size(); ++i) {
        // order[i] is the row whose record comes to rows.top + i: with top 2, no index yet and
        // order {4, 2, 3}, rows 2, 3 and 4 get the entries 4, 2 and 3.
        ROWCOL to = rows.top + static_cast<ROWCOL>(i);
        if (shown[i] == to)
            param->m_rowIndex.Remove(to);
        else
            param->m_rowIndex.Set(to, shown[i]);
    }
    return TRUE;
}

BOOL CGXBrowserGrid::StoreInsertCols(ROWCOL col, ROWCOL count)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (!param)
        return FALSE;
    // Read before the base class adds the columns, since the new data columns are numbered from
    // the old count on.
    ROWCOL cols = GetColCount();
    if (!CGXGridCore::StoreInsertCols(col, count))
        return FALSE;
    // An empty index means that each column shows itself, which stays true without an entry.
    // Otherwise, with 3 columns and {0, 2, 1, 3}, inserting one column at 2 gives {0, 2, 4, 1, 3}.
    if (!param->m_awColIndex.IsEmpty()) {
        // New columns show new data columns, after every one there is.
        std::vector<DWORD> index = ColumnIndex(*param, cols);
        for (ROWCOL i = 0; i < count; ++i)
            index.insert(index.begin() + col + i, cols + 1 + i);
        SetColumnIndex(*param, index);
    }
    return TRUE;
}

BOOL CGXBrowserGrid::StoreRemoveCols(ROWCOL fromCol, ROWCOL toCol)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (!param || !CGXGridCore::StoreRemoveCols(fromCol, toCol))
        return FALSE;
    if (!param->m_awColIndex.IsEmpty()) {
        // The count may be below toCol by now, so the index is padded at least that far to keep
        // the erased range inside it.
        std::vector<DWORD> index = ColumnIndex(*param, std::max<ROWCOL>(toCol, GetColCount()));
        index.erase(index.begin() + fromCol, index.begin() + toCol + 1);
        SetColumnIndex(*param, index);
    }
    return TRUE;
}

BOOL CGXBrowserGrid::StoreMoveCols(ROWCOL fromCol, ROWCOL toCol, ROWCOL destCol)
{
    CGXBrowseParam* param = GetBrowseParam();
    ROWCOL cols = GetColCount();
    if (!param || !CGXGridCore::StoreMoveCols(fromCol, toCol, destCol))
        return FALSE;
    // A move needs an index even if there was none; ColumnIndex then starts from each column
    // showing itself.
    std::vector<DWORD> index = ColumnIndex(*param, cols);
    std::vector<DWORD> moved(index.size());
    for (ROWCOL col = 0; col < index.size(); ++col)
        moved[GXMovedIndex(col, fromCol, toCol, destCol)] = index[col];
    SetColumnIndex(*param, moved);
    return TRUE;
}

std::function<void()> CGXBrowserGrid::SaveStoreState()
{
    auto restoreData = CGXGridCore::SaveStoreState();
    CGXBrowseParam* param = GetBrowseParam();
    if (!param)
        return restoreData;
    CDWordArray colIndex;
    colIndex.Append(param->m_awColIndex);
    // The returned function keeps the parameter's address, not a copy, so it must run while that
    // same parameter object lives. Step and wait threshold are not part of the saved state.
    return [restoreData, param, colIndex, rowIndex = param->m_rowIndex, lastSeen = param->m_nRecordLastSeen,
            eof = param->m_bEOFSeen] {
        restoreData();
        param->m_awColIndex.RemoveAll();
        param->m_awColIndex.Append(colIndex);
        param->m_rowIndex = rowIndex;
        param->m_nRecordLastSeen = lastSeen;
        param->m_bEOFSeen = eof;
    };
}

BOOL CGXBrowserGrid::OnFirstRecord()
{
    ROWCOL row, col;
    if (!GetCurrentCell(row, col))
        return MoveCurrentCell(GX_TOP);
    // Keeps the current column. The result is FALSE when the current cell is in that row already.
    ROWCOL first = NextShownRow(GetHeaderRows() + 1, 1, GetHeaderRows() + 1, GetRowCount());
    return first != GX_INVALID && first != row && SetCurrentCell(first, col);
}

BOOL CGXBrowserGrid::OnPrevRecord() { return MoveCurrentCell(GX_UP); }

BOOL CGXBrowserGrid::OnNextRecord() { return MoveCurrentCell(GX_DOWN); }

BOOL CGXBrowserGrid::OnLastRecord()
{
    ROWCOL row, col;
    if (!GetCurrentCell(row, col))
        return MoveCurrentCell(GX_BOTTOM);
    // Forces the search for the end; without it GetRowCount could still be GX_MAXROWCOL and name a
    // row with no record.
    OnTestGridDimension(GX_MAXROWCOL, GetColCount());
    ROWCOL last = NextShownRow(GetRowCount(), -1, GetHeaderRows() + 1, GetRowCount());
    return last != GX_INVALID && last != row && SetCurrentCell(last, col);
}

BOOL CGXBrowserGrid::OnMoveRecord(UINT commandId)
{
    // TRUE means that the command was one of these four, even when the current cell could not
    // move.
    switch (commandId) {
    case ID_RECORD_FIRST: OnFirstRecord(); return TRUE;
    case ID_RECORD_PREV: OnPrevRecord(); return TRUE;
    case ID_RECORD_NEXT: OnNextRecord(); return TRUE;
    case ID_RECORD_LAST: OnLastRecord(); return TRUE;
    default: return FALSE;
    }
}

namespace {

// Whether a shown record row lies above (step -1) or may lie below (+1)
// the current cell's.
BOOL RecordBeside(CGXBrowserGrid& grid, int step)
{
    ROWCOL row, col;
    if (!grid.GetCurrentCell(row, col))
        return grid.GetRowCount() > grid.GetHeaderRows();
    if (step < 0)
        return row > grid.GetHeaderRows() + 1;
    // Looks one row ahead to settle the count if the end is that near: in row 10 of 10 records,
    // with GetHeaderRows() 0, the row count becomes 10 and the result is FALSE. Updating a
    // command's state can therefore call MoveTo.
    grid.OnTestGridDimension(row + 1, col);
    return row < grid.GetRowCount();
}

} // namespace

void CGXBrowserGrid::OnUpdateRecordFirst(CCmdUI* cmdUI) { cmdUI->Enable(RecordBeside(*this, -1)); }

void CGXBrowserGrid::OnUpdateRecordPrev(CCmdUI* cmdUI) { cmdUI->Enable(RecordBeside(*this, -1)); }

void CGXBrowserGrid::OnUpdateRecordNext(CCmdUI* cmdUI) { cmdUI->Enable(RecordBeside(*this, 1)); }

void CGXBrowserGrid::OnUpdateRecordLast(CCmdUI* cmdUI) { cmdUI->Enable(RecordBeside(*this, 1)); }

BOOL CGXBrowserGrid::OnDeleteRecord()
{
    ROWCOL row, col;
    if (!GetCurrentCell(row, col) || GetRecordFromRow(row) < 0 || !CanUpdate())
        return FALSE;
    // The edit ends while its row still exists.
    EndEditing(FALSE);
    return RemoveRows(row, row, GX_INVALIDATE);
}

void CGXBrowserGrid::OnUpdateDeleteRecord(CCmdUI* cmdUI)
{
    ROWCOL row, col;
    // These are the conditions OnDeleteRecord tests; the two must stay in step.
    cmdUI->Enable(GetCurrentCell(row, col) && GetRecordFromRow(row) >= 0 && CanUpdate());
}

BOOL CGXBrowserGrid::OnUndoRecord() { return IsEditing() && EndEditing(FALSE); }

void CGXBrowserGrid::OnUpdateUndoRecord(CCmdUI* cmdUI) { cmdUI->Enable(IsEditing()); }
