// The viewport: which rows and columns are shown, where a cell lies, what a
// point hits, and scrolling. Frozen rows and columns (row 0 and column 0
// always among them) come first; the scrolled ones follow from the top row
// and the left column.
#include <gridkit/model/gridcore.h>

#include <algorithm>

namespace {

// How near a boundary between two headers a point must lie to hit it.
constexpr int kBoundaryTolerance = 3;

} // namespace

ROWCOL CGXGridCore::NextShownRow(ROWCOL from, int step, ROWCOL low, ROWCOL high)
{
    for (ROWCOL row = from; row >= low && row <= high && row != GX_INVALID; row += step)
        if (!IsRowHidden(row))
            return row;
    return GX_INVALID;
}

ROWCOL CGXGridCore::NextShownCol(ROWCOL from, int step, ROWCOL low, ROWCOL high)
{
    for (ROWCOL col = from; col >= low && col <= high && col != GX_INVALID; col += step)
        if (!IsColHidden(col))
            return col;
    return GX_INVALID;
}

void CGXGridCore::ClampScrollPosition()
{
    if (!m_pParam)
        return;
    ROWCOL firstRow = GetFrozenRows() + 1, firstCol = GetFrozenCols() + 1;
    ROWCOL rows = GetRowCount(), cols = GetColCount();
    m_nTopRow = std::clamp(m_nTopRow, firstRow, std::max(firstRow, rows));
    m_nLeftCol = std::clamp(m_nLeftCol, firstCol, std::max(firstCol, cols));
    if (ROWCOL row = NextShownRow(m_nTopRow, 1, firstRow, rows); row != GX_INVALID)
        m_nTopRow = row;
    if (ROWCOL col = NextShownCol(m_nLeftCol, 1, firstCol, cols); col != GX_INVALID)
        m_nLeftCol = col;
}

BOOL CGXGridCore::SetTopRow(ROWCOL row, UINT flags)
{
    if (!m_pParam || row <= GetFrozenRows() || row == GX_INVALID)
        return FALSE;
    OnTestGridDimension(row, 0);
    if (row > GetRowCount())
        return FALSE;
    ROWCOL old = m_nTopRow;
    m_nTopRow = row;
    ClampScrollPosition();
    if (m_nTopRow != old)
        RedrawScrolled(flags);
    return TRUE;
}

BOOL CGXGridCore::SetLeftCol(ROWCOL col, UINT flags)
{
    if (!m_pParam || col <= GetFrozenCols() || col > GetColCount())
        return FALSE;
    ROWCOL old = m_nLeftCol;
    m_nLeftCol = col;
    ClampScrollPosition();
    if (m_nLeftCol != old)
        RedrawScrolled(flags);
    return TRUE;
}

ROWCOL CGXGridCore::LastRowInView()
{
    if (!m_pParam || m_viewport.cy <= 0)
        return GX_INVALID;
    ROWCOL rows = GetRowCount(), last = GX_INVALID;
    LONG y = 0;
    for (ROWCOL row = 0; row <= GetFrozenRows() && row <= rows && y < m_viewport.cy; ++row)
        if (int h = ShownRowHeight(row); h > 0) {
            y += h;
            last = row;
        }
    for (ROWCOL row = m_nTopRow; row <= rows && y < m_viewport.cy;) {
        row = NextShownRow(row, 1, m_nTopRow, rows);
        if (row == GX_INVALID)
            break;
        y += ShownRowHeight(row);
        last = row;
        ++row;
    }
    return last;
}

ROWCOL CGXGridCore::GetLastVisibleRow()
{
    ROWCOL last = LastRowInView();
    if (last == GX_INVALID)
        return last;
    // Rows that fit are asked for, so that a browse grid finds out whether
    // its records reach that far; then the walk is made again.
    OnTestGridDimension(last, GetColCount());
    return LastRowInView();
}

ROWCOL CGXGridCore::GetLastVisibleCol()
{
    if (!m_pParam || m_viewport.cx <= 0)
        return GX_INVALID;
    ROWCOL cols = GetColCount(), last = GX_INVALID;
    LONG x = 0;
    for (ROWCOL col = 0; col <= GetFrozenCols() && col <= cols && x < m_viewport.cx; ++col)
        if (int w = ShownColWidth(col); w > 0) {
            x += w;
            last = col;
        }
    for (ROWCOL col = m_nLeftCol; col <= cols && x < m_viewport.cx; ++col)
        if (int w = ShownColWidth(col); w > 0) {
            x += w;
            last = col;
        }
    return last;
}

BOOL CGXGridCore::IsRowVisible(ROWCOL row)
{
    if (!m_pParam || row > GetRowCount() || IsRowHidden(row))
        return FALSE;
    ROWCOL last = LastRowInView();
    if (last == GX_INVALID)
        return FALSE;
    return row <= GetFrozenRows() ? row <= last : row >= m_nTopRow && row <= last;
}

BOOL CGXGridCore::IsColVisible(ROWCOL col)
{
    if (!m_pParam || col > GetColCount() || IsColHidden(col))
        return FALSE;
    ROWCOL last = GetLastVisibleCol();
    if (last == GX_INVALID)
        return FALSE;
    return col <= GetFrozenCols() ? col <= last : col >= m_nLeftCol && col <= last;
}

CRect CGXGridCore::CalcRectFromRowCol(ROWCOL row, ROWCOL col)
{
    if (!IsRowVisible(row) || !IsColVisible(col))
        return CRect();
    LONG top = 0, left = 0;
    for (ROWCOL r = 0; r < row && r <= GetFrozenRows(); ++r)
        top += ShownRowHeight(r);
    if (row > GetFrozenRows())
        for (ROWCOL r = m_nTopRow; r < row; ++r)
            top += ShownRowHeight(r);
    for (ROWCOL c = 0; c < col && c <= GetFrozenCols(); ++c)
        left += ShownColWidth(c);
    if (col > GetFrozenCols())
        for (ROWCOL c = m_nLeftCol; c < col; ++c)
            left += ShownColWidth(c);
    return CRect(left, top, left + ShownColWidth(col), top + ShownRowHeight(row));
}

int CGXGridCore::HitTest(CPoint point, ROWCOL* pRow, ROWCOL* pCol, CRect* cellRect)
{
    ROWCOL row = GX_INVALID, col = GX_INVALID;
    auto answer = [&](int code, ROWCOL r, ROWCOL c) {
        if (pRow)
            *pRow = r;
        if (pCol)
            *pCol = c;
        if (cellRect)
            *cellRect = code == GX_NOHIT ? CRect() : CalcRectFromRowCol(r, c);
        return code;
    };
    if (!m_pParam || point.x < 0 || point.y < 0 || point.x >= m_viewport.cx || point.y >= m_viewport.cy)
        return answer(GX_NOHIT, GX_INVALID, GX_INVALID);

    // The shown rows (or columns) in screen order with their far edges; a
    // hidden one has no extent and is never found.
    auto locate = [&](BOOL rows, LONG pos, ROWCOL& hit, ROWCOL& edgeOf) {
        ROWCOL count = rows ? GetRowCount() : GetColCount();
        ROWCOL frozen = rows ? GetFrozenRows() : GetFrozenCols();
        ROWCOL scrolled = rows ? m_nTopRow : m_nLeftCol;
        LONG limit = rows ? m_viewport.cy : m_viewport.cx;
        LONG start = 0;
        auto visit = [&](ROWCOL i) {
            int size = rows ? ShownRowHeight(i) : ShownColWidth(i);
            if (size <= 0)
                return false;
            LONG end = start + size;
            if (hit == GX_INVALID && pos >= start && pos < end)
                hit = i;
            if (pos >= end - kBoundaryTolerance && pos < end + kBoundaryTolerance)
                edgeOf = i;
            start = end;
            return start >= limit + kBoundaryTolerance;
        };
        for (ROWCOL i = 0; i <= frozen && i <= count; ++i)
            if (visit(i))
                return;
        for (ROWCOL i = scrolled; i <= count && i != GX_INVALID; ++i)
            if (visit(i))
                return;
    };
    ROWCOL rowEdge = GX_INVALID, colEdge = GX_INVALID;
    locate(TRUE, point.y, row, rowEdge);
    locate(FALSE, point.x, col, colEdge);

    if (row != GX_INVALID && row <= GetHeaderRows() && colEdge != GX_INVALID)
        return answer(GX_VERTLINE, row, colEdge);
    if (col != GX_INVALID && col <= GetHeaderCols() && rowEdge != GX_INVALID)
        return answer(GX_HORZLINE, rowEdge, col);
    if (row == GX_INVALID || col == GX_INVALID)
        return answer(GX_NOHIT, GX_INVALID, GX_INVALID);
    if (row <= GetHeaderRows() || col <= GetHeaderCols())
        return answer(GX_HEADERHIT, row, col);
    return answer(GX_CELLHIT, row, col);
}

BOOL CGXGridCore::ScrollCellInView(ROWCOL row, ROWCOL col, UINT flags)
{
    if (!m_pParam || row == GX_INVALID || col == GX_INVALID)
        return FALSE;
    OnTestGridDimension(row, col);
    if (!IsValidCell(row, col) || IsRowHidden(row) || IsColHidden(col))
        return FALSE;
    ROWCOL top = m_nTopRow, left = m_nLeftCol;
    // The scrolled part's room; a cell larger than it is shown from its start.
    auto firstToShow = [&](BOOL rows, ROWCOL target, ROWCOL current) {
        ROWCOL frozen = rows ? GetFrozenRows() : GetFrozenCols();
        if (target <= frozen || target <= current)
            return target <= frozen ? current : target;
        LONG room = rows ? m_viewport.cy : m_viewport.cx;
        for (ROWCOL i = 0; i <= frozen; ++i)
            room -= rows ? ShownRowHeight(i) : ShownColWidth(i);
        LONG used = 0;
        ROWCOL first = target;
        for (ROWCOL i = target; i > frozen; --i) {
            used += rows ? ShownRowHeight(i) : ShownColWidth(i);
            if (used > room)
                break;
            first = i;
            if (i == current)
                return current;
        }
        return first;
    };
    m_nTopRow = firstToShow(TRUE, row, top);
    m_nLeftCol = firstToShow(FALSE, col, left);
    ClampScrollPosition();
    if (m_nTopRow != top || m_nLeftCol != left)
        Redraw(flags, FALSE);
    return TRUE;
}
