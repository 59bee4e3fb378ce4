// What a grid asked its view to repaint since the view last painted: the
// whole grid, or cells of visible rows, one span of columns per row, so that
// a burst of changes to one row costs one repaint of that row.
#pragma once

#include <gridkit/model/range.h>
#include <map>

class GRIDKIT_API CGXDirtyRegion {
public:
    BOOL IsEmpty() const { return !m_bAll && m_rows.empty(); }
    BOOL IsAll() const { return m_bAll; }
    // Columns first and last of a dirty row; FALSE when the row is clean.
    BOOL GetRow(ROWCOL row, ROWCOL& firstCol, ROWCOL& lastCol) const;
    BOOL IsCellDirty(ROWCOL row, ROWCOL col) const;
    size_t GetRowCount() const { return m_rows.size(); }
    const std::map<ROWCOL, std::pair<ROWCOL, ROWCOL>>& GetRows() const { return m_rows; }
    // The union of the flags of every request.
    UINT GetFlags() const { return m_flags; }
    // Some request asked that the other views of the document be told too.
    BOOL HasHint() const { return m_bHint; }

    void AddAll(UINT flags, BOOL hint);
    void AddCells(ROWCOL firstRow, ROWCOL lastRow, ROWCOL firstCol, ROWCOL lastCol, UINT flags, BOOL hint);
    void Clear() { *this = CGXDirtyRegion(); }

private:
    BOOL m_bAll = FALSE;
    BOOL m_bHint = FALSE;
    UINT m_flags = 0;
    std::map<ROWCOL, std::pair<ROWCOL, ROWCOL>> m_rows;
};
