#include <gridkit/model/dirty.h>

#include <algorithm>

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
    firstCol = it->second.first;
    lastCol = it->second.second;
    return TRUE;
}

BOOL CGXDirtyRegion::IsCellDirty(ROWCOL row, ROWCOL col) const
{
    ROWCOL first = 0, last = 0;
    return GetRow(row, first, last) && col >= first && col <= last;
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
        auto [it, added] = m_rows.try_emplace(row, firstCol, lastCol);
        if (!added) {
            it->second.first = std::min(it->second.first, firstCol);
            it->second.second = std::max(it->second.second, lastCol);
        }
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
    m_rows.erase(m_rows.lower_bound(m_fromRow), m_rows.end());
}
