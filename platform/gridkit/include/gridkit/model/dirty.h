// What a grid asked its view to repaint since the view last painted: the
// whole grid, or cells of visible rows, a few runs of columns per row, so
// that a burst of changes to one row costs one repaint of its changed
// cells, and the viewport from a row down, where rows came or went; and
// whether the grid scrolled, so that the view may move what it shows
// instead of painting it again.
#pragma once

#include <array>
#include <gridkit/model/range.h>
#include <map>
#include <utility>

// The dirty columns of a row: runs in column order, apart from one another.
// Changes beyond kMaxRuns runs join the two runs nearest each other, so a
// row costs the same however many of its cells change.
class GRIDKIT_API CGXDirtyCols {
public:
    static constexpr int kMaxRuns = 8;
    using Run = std::pair<ROWCOL, ROWCOL>;

    void Add(ROWCOL firstCol, ROWCOL lastCol);
    BOOL Contains(ROWCOL col) const;
    int GetCount() const { return m_count; }
    ROWCOL GetFirst() const { return m_count ? m_runs[0].first : GX_INVALID; }
    ROWCOL GetLast() const { return m_count ? m_runs[m_count - 1].second : GX_INVALID; }
    const Run* begin() const { return m_runs.data(); }
    const Run* end() const { return m_runs.data() + m_count; }

private:
    std::array<Run, kMaxRuns + 1> m_runs{};
    int m_count = 0;
};

class GRIDKIT_API CGXDirtyRegion {
public:
    BOOL IsEmpty() const { return !m_bAll && !m_bScrolled && m_rows.empty() && m_fromRow == GX_INVALID; }
    BOOL IsAll() const { return m_bAll; }
    // The first row or column in view changed; what stays in view is
    // painted as it was, only elsewhere.
    BOOL IsScrolled() const { return m_bScrolled; }
    // Columns first and last of a dirty row; FALSE when the row is clean.
    BOOL GetRow(ROWCOL row, ROWCOL& firstCol, ROWCOL& lastCol) const;
    BOOL IsCellDirty(ROWCOL row, ROWCOL col) const;
    size_t GetRowCount() const { return m_rows.size(); }
    const std::map<ROWCOL, CGXDirtyCols>& GetRows() const { return m_rows; }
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
    void AddScroll(UINT flags);
    void Clear() { *this = CGXDirtyRegion(); }

private:
    BOOL m_bAll = FALSE;
    BOOL m_bHint = FALSE;
    BOOL m_bScrolled = FALSE;
    UINT m_flags = 0;
    std::map<ROWCOL, CGXDirtyCols> m_rows;
    ROWCOL m_fromRow = GX_INVALID;
};
