// What a grid asked its view to repaint since the view last painted: the
// whole grid, or cells of visible rows, one span of columns per row, so that
// a burst of changes to one row costs one repaint of that row, and the
// viewport from a row down, where rows came or went.
#pragma once

#include <gridkit/model/range.h>
#include <map>

class GRIDKIT_API CGXDirtyRegion {
public:
    BOOL IsEmpty() const { return !m_bAll && m_rows.empty() && m_fromRow == GX_INVALID; }
    BOOL IsAll() const { return m_bAll; }
    // Columns first and last of a dirty row; FALSE when the row is clean.
    BOOL GetRow(ROWCOL row, ROWCOL& firstCol, ROWCOL& lastCol) const;
    BOOL IsCellDirty(ROWCOL row, ROWCOL col) const;
    size_t GetRowCount() const { return m_rows.size(); }
    const std::map<ROWCOL, std::pair<ROWCOL, ROWCOL>>& GetRows() const { return m_rows; }
    // Every row from this one to the bottom of the viewport, whole, and
    // what lies below the last of them; GX_INVALID for none.
    ROWCOL GetRowsFrom() const { return m_fromRow; }
    // The union of the flags of every request.
    UINT GetFlags() const { return m_flags; }
    // Some request asked that the other views of the document be told too.
    BOOL HasHint() const { return m_bHint; }

    void AddAll(UINT flags, BOOL hint);
    void AddCells(ROWCOL firstRow, ROWCOL lastRow, ROWCOL firstCol, ROWCOL lastCol, UINT flags, BOOL hint);
    void AddRowsFrom(ROWCOL firstRow, UINT flags, BOOL hint);
    void Clear() { *this = CGXDirtyRegion(); }

private:
    BOOL m_bAll = FALSE;
    BOOL m_bHint = FALSE;
    UINT m_flags = 0;
    std::map<ROWCOL, std::pair<ROWCOL, ROWCOL>> m_rows;
    ROWCOL m_fromRow = GX_INVALID;
};
