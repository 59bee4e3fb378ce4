// Row heights, column widths, hidden rows and columns, zoom and font unit.
#include <gridkit/model/gridcore.h>

#include <algorithm>
#include <iterator>

namespace {

// The most rows or columns one size or hide call sets one by one; a grid of
// unknown length must not be walked to its end. Larger ranges answer FALSE.
constexpr ROWCOL kMaxRangeSteps = 1u << 20;

BOOL RangeFits(ROWCOL from, ROWCOL to) { return to - from < kMaxRangeSteps; }

} // namespace

int CGXGridCore::GetDefaultRowHeight() const
{
    if (m_pParam && m_pParam->m_nDefaultRowHeight > 0)
        return m_pParam->m_nDefaultRowHeight;
    // The font's height and a margin of two pixels above and below.
    return m_fontUnit.cy + 4;
}

int CGXGridCore::GetDefaultColWidth() const
{
    if (m_pParam && m_pParam->m_nDefaultColWidth > 0)
        return m_pParam->m_nDefaultColWidth;
    // Ten average characters.
    return m_fontUnit.cx * 10;
}

BOOL CGXGridCore::SetDefaultRowHeight(int height, UINT flags)
{
    if (!m_pParam || height <= 0)
        return FALSE;
    UndoRecorder undo(*this);
    m_pParam->m_nDefaultRowHeight = height;
    undo.Commit();
    Redraw(flags, FALSE);
    return TRUE;
}

BOOL CGXGridCore::SetDefaultColWidth(int width, UINT flags)
{
    if (!m_pParam || width <= 0)
        return FALSE;
    UndoRecorder undo(*this);
    m_pParam->m_nDefaultColWidth = width;
    undo.Commit();
    Redraw(flags, FALSE);
    return TRUE;
}

int CGXGridCore::GetRowHeight(ROWCOL row)
{
    if (!m_pParam || row > GetRowCount() || IsRowHidden(row))
        return 0;
    const int* height = m_pParam->m_rowHeights.Find(row);
    return height ? *height : GetDefaultRowHeight();
}

int CGXGridCore::GetColWidth(ROWCOL col)
{
    if (!m_pParam || col > GetColCount() || IsColHidden(col))
        return 0;
    const int* width = m_pParam->m_colWidths.Find(col);
    return width ? *width : GetDefaultColWidth();
}

BOOL CGXGridCore::SetRowHeight(ROWCOL fromRow, ROWCOL toRow, int height, UINT flags)
{
    return m_pParam && SetAxisSizes(m_pParam->m_rowHeights, GetRowCount(), fromRow, toRow, height, flags);
}

BOOL CGXGridCore::SetColWidth(ROWCOL fromCol, ROWCOL toCol, int width, UINT flags)
{
    return m_pParam && SetAxisSizes(m_pParam->m_colWidths, GetColCount(), fromCol, toCol, width, flags);
}

BOOL CGXGridCore::SetAxisSizes(CGXSparseArray<int>& sizes, ROWCOL count, ROWCOL from, ROWCOL to, int size, UINT flags)
{
    if (size < 0 || from > to || to > count || !RangeFits(from, to))
        return FALSE;
    UndoRecorder undo(*this);
    for (ROWCOL i = from;; ++i) {
        sizes.Set(i, size);
        if (i == to)
            break;
    }
    undo.Commit();
    Redraw(flags, FALSE);
    return TRUE;
}

BOOL CGXGridCore::HideRows(ROWCOL fromRow, ROWCOL toRow, BOOL hide, const BOOL* hideArray, UINT flags)
{
    return m_pParam && HideAxis(m_pParam->m_hiddenRows, GetRowCount(), fromRow, toRow, hide, hideArray, flags);
}

BOOL CGXGridCore::HideCols(ROWCOL fromCol, ROWCOL toCol, BOOL hide, const BOOL* hideArray, UINT flags)
{
    return m_pParam && HideAxis(m_pParam->m_hiddenCols, GetColCount(), fromCol, toCol, hide, hideArray, flags);
}

BOOL CGXGridCore::HideAxis(CGXSparseArray<BOOL>& hidden, ROWCOL count, ROWCOL from, ROWCOL to, BOOL hide,
                           const BOOL* hideArray, UINT flags)
{
    if (from > to || to > count || !RangeFits(from, to))
        return FALSE;
    UndoRecorder undo(*this);
    for (ROWCOL i = from;; ++i) {
        if (hideArray ? hideArray[i - from] : hide)
            hidden.Set(i, TRUE);
        else
            hidden.Remove(i);
        if (i == to)
            break;
    }
    undo.Commit();
    ClampScrollPosition();
    Redraw(flags, FALSE);
    return TRUE;
}

BOOL CGXGridCore::IsRowHidden(ROWCOL row) { return m_pParam && m_pParam->m_hiddenRows.Find(row) != nullptr; }

BOOL CGXGridCore::IsColHidden(ROWCOL col) { return m_pParam && m_pParam->m_hiddenCols.Find(col) != nullptr; }

LONGLONG CGXGridCore::CalcSumOfRowHeights(ROWCOL fromRow, ROWCOL toRow)
{
    if (!m_pParam || fromRow > toRow || fromRow > GetRowCount())
        return 0;
    toRow = std::min(toRow, GetRowCount());
    // Rows at the default height are counted at once; only rows with a
    // size or a hidden flag of their own are visited.
    LONGLONG sum = static_cast<LONGLONG>(toRow - fromRow + 1) * GetDefaultRowHeight();
    auto [from, to] = m_pParam->m_rowHeights.Range(fromRow, toRow);
    for (auto it = from; it != to; ++it)
        if (!IsRowHidden(it->first))
            sum += it->second - GetDefaultRowHeight();
    auto [hfrom, hto] = m_pParam->m_hiddenRows.Range(fromRow, toRow);
    sum -= static_cast<LONGLONG>(std::distance(hfrom, hto)) * GetDefaultRowHeight();
    return sum;
}

LONGLONG CGXGridCore::CalcSumOfColWidths(ROWCOL fromCol, ROWCOL toCol)
{
    if (!m_pParam || fromCol > toCol || fromCol > GetColCount())
        return 0;
    toCol = std::min(toCol, GetColCount());
    LONGLONG sum = 0;
    for (ROWCOL col = fromCol;; ++col) {
        sum += GetColWidth(col);
        if (col == toCol)
            break;
    }
    return sum;
}

int CGXGridCore::GetZoom() const { return m_pParam ? m_pParam->m_nZoom : 100; }

BOOL CGXGridCore::SetZoom(int percent, UINT flags)
{
    if (!m_pParam || percent < 10 || percent > 1000)
        return FALSE;
    m_pParam->m_nZoom = percent;
    Redraw(flags, FALSE);
    return TRUE;
}

BOOL CGXGridCore::SetFontUnit(CSize unit)
{
    if (unit.cx <= 0 || unit.cy <= 0)
        return FALSE;
    m_fontUnit = unit;
    return TRUE;
}

int CGXGridCore::ZoomSize(int size) const
{
    return static_cast<int>((static_cast<LONGLONG>(size) * GetZoom() + 50) / 100);
}

int CGXGridCore::ShownRowHeight(ROWCOL row) { return ZoomSize(GetRowHeight(row)); }

int CGXGridCore::ShownColWidth(ROWCOL col) { return ZoomSize(GetColWidth(col)); }
