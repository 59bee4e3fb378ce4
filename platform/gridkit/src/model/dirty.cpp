/*
 * Collects what has to be redrawn. A region is dirty as a whole, from some row to the end, or in
 * single rows that each hold a few column runs; a wider state absorbs the narrower ones it covers.
 * Flags and the hint add up whichever state applies.
 */
#include <gridkit/model/dirty.h>

#include <algorithm>

// Keeps the runs sorted, apart from each other and at most kMaxRuns. Adding 3-4 to 1-2 and 6-8
// gives 1-4 and 6-8.
void CGXDirtyCols::Add(ROWCOL firstCol, ROWCOL lastCol)
{
    Run added{firstCol, lastCol};
    // Runs that overlap or touch the new one join it.
    auto joins = [&](const Run& run) {
        // The order is tested before each subtraction, so no difference can wrap below zero.
        return (run.first <= added.second && added.first <= run.second) ||
            (run.second < added.first && added.first - run.second == 1) ||
            (added.second < run.first && run.first - added.second == 1);
    };
    int kept = 0;
    for (int i = 0; i < m_count; ++i) {
        if (joins(m_runs[i])) {
            added.first = std::min(added.first, m_runs[i].first);
            added.second = std::max(added.second, m_runs[i].second);
        } else {
            m_runs[kept++] = m_runs[i];
        }
    }
    m_count = kept;
    int at = 0;
    while (at < m_count && m_runs[at].first < added.first)
        ++at;
    // The array needs room for kMaxRuns + 1 runs, as the limit is applied only after the
    // insertion.
    std::move_backward(m_runs.begin() + at, m_runs.begin() + m_count, m_runs.begin() + m_count + 1);
    m_runs[at] = added;
    if (++m_count <= kMaxRuns)
        return;
    // One run too many: the two with the smallest gap become one, clean columns between them
    // included. Of 1-2, 5-6 and 20-30, the first two become 1-6.
    int nearest = 0;
    for (int i = 1; i + 1 < m_count; ++i)
        if (m_runs[i + 1].first - m_runs[i].second < m_runs[nearest + 1].first - m_runs[nearest].second)
            nearest = i;
    m_runs[nearest].second = m_runs[nearest + 1].second;
    std::move(m_runs.begin() + nearest + 2, m_runs.begin() + m_count, m_runs.begin() + nearest + 1);
    --m_count;
}

BOOL CGXDirtyCols::Contains(ROWCOL col) const
{
    return std::any_of(begin(), end(), [col](const Run& run) { return col >= run.first && col <= run.second; });
}

// Gives one span from the first to the last dirty column, gaps included; IsCellDirty tells the
// gaps apart.
BOOL CGXDirtyRegion::GetRow(ROWCOL row, ROWCOL& firstCol, ROWCOL& lastCol) const
{
    if (m_bAll || (m_fromRow != GX_INVALID && row >= m_fromRow)) {
        firstCol = 0;
        lastCol = GX_MAXROWCOL;
        return TRUE;
    }
    auto it = m_rows.find(row);
    if (it == m_rows.end())
        return FALSE;
    firstCol = it->second.GetFirst();
    lastCol = it->second.GetLast();
    return TRUE;
}

BOOL CGXDirtyRegion::IsCellDirty(ROWCOL row, ROWCOL col) const
{
    if (m_bAll || (m_fromRow != GX_INVALID && row >= m_fromRow))
        return TRUE;
    auto it = m_rows.find(row);
    return it != m_rows.end() && it->second.Contains(col);
}

void CGXDirtyRegion::AddAll(UINT flags, BOOL hint)
{
    m_bAll = TRUE;
    m_rows.clear();
    m_fromRow = GX_INVALID;
    m_flags |= flags;
    m_bHint = m_bHint || hint;
}

void CGXDirtyRegion::AddCells(ROWCOL firstRow, ROWCOL lastRow, ROWCOL firstCol, ROWCOL lastCol, UINT flags, BOOL hint)
{
    m_flags |= flags;
    m_bHint = m_bHint || hint;
    if (m_bAll)
        return;
    // Rows from the open end on are dirty whole already.
    for (ROWCOL row = firstRow; row < m_fromRow; ++row) {
        m_rows[row].Add(firstCol, lastCol);
        if (row == lastRow)
            break;
    }
}

void CGXDirtyRegion::AddRowsFrom(ROWCOL firstRow, UINT flags, BOOL hint)
{
    m_flags |= flags;
    m_bHint = m_bHint || hint;
    if (m_bAll)
        return;
    m_fromRow = std::min(m_fromRow, firstRow);
    // Single rows inside the open end are redundant now.
    m_rows.erase(m_rows.lower_bound(m_fromRow), m_rows.end());
}

void CGXDirtyRegion::AddScroll(UINT flags)
{
    m_flags |= flags;
    m_bScrolled = TRUE;
}
