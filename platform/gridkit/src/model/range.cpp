/*
 * Describes rectangles of grid cells and keeps lists of them. The setters put the bounds in order,
 * so top is at most bottom and left at most right, and record whether the range means cells, rows,
 * columns or the whole table. Rows, columns and tables reach to GX_MAXROWCOL on their open sides
 * until ExpandRange cuts them to a grid's real size. An invalid range contains no cell and
 * intersects with nothing.
 */
#include <gridkit/model/range.h>

#include <algorithm>

CGXRange& CGXRange::SetCells(ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r)
{
    top = std::min(t, b);
    bottom = std::max(t, b);
    left = std::min(l, r);
    right = std::max(l, r);
    rangeType = rtCells;
    m_bValid = top != GX_INVALID && left != GX_INVALID && bottom != GX_INVALID && right != GX_INVALID;
    return *this;
}

CGXRange& CGXRange::SetRows(ROWCOL t, ROWCOL b)
{
    // SetCells orders the two rows and decides validity, so rows 5 to 2 become 2 to 5. It also
    // marks the range as cells, which is why the type is set after it. SetCols follows the same
    // steps.
    SetCells(t, 0, b, 0);
    left = 0;
    right = GX_MAXROWCOL;
    rangeType = rtRows;
    return *this;
}

CGXRange& CGXRange::SetCols(ROWCOL l, ROWCOL r)
{
    SetCells(0, l, 0, r);
    top = 0;
    bottom = GX_MAXROWCOL;
    rangeType = rtCols;
    return *this;
}

CGXRange& CGXRange::SetTable()
{
    top = left = 0;
    bottom = right = GX_MAXROWCOL;
    rangeType = rtTable;
    m_bValid = TRUE;
    return *this;
}

CGXRange& CGXRange::ExpandRange(ROWCOL rowCount, ROWCOL colCount)
{
    if (!m_bValid)
        return *this;
    ROWCOL t = rangeType == rtCols || rangeType == rtTable ? 0 : top;
    ROWCOL b = rangeType == rtCols || rangeType == rtTable ? rowCount : bottom;
    ROWCOL l = rangeType == rtRows || rangeType == rtTable ? 0 : left;
    ROWCOL r = rangeType == rtRows || rangeType == rtTable ? colCount : right;
    // A range that starts beyond the grid becomes invalid, while one that merely ends beyond it is
    // cut. With 10 rows, rows 8 to 20 become 8 to 10, but rows 12 to 20 are invalid.
    if (t > rowCount || l > colCount) {
        m_bValid = FALSE;
        return *this;
    }
    // SetCells turns the type into rtCells, so a row range no longer counts as rows once expanded.
    SetCells(t, l, std::min(b, rowCount), std::min(r, colCount));
    return *this;
}

BOOL CGXRange::IsCellInRange(ROWCOL row, ROWCOL col) const
{
    return m_bValid && row >= top && row <= bottom && col >= left && col <= right;
}

BOOL CGXRange::IntersectRange(const CGXRange& a, const CGXRange& b)
{
    if (!a.m_bValid || !b.m_bValid) {
        m_bValid = FALSE;
        return FALSE;
    }
    // Rows 2 to 6 and 4 to 9 meet in 4 to 6. The bounds are worked out before this object is
    // written, so it may itself be a or b.
    ROWCOL t = std::max(a.top, b.top), bt = std::min(a.bottom, b.bottom);
    ROWCOL l = std::max(a.left, b.left), r = std::min(a.right, b.right);
    if (t > bt || l > r) {
        m_bValid = FALSE;
        return FALSE;
    }
    SetCells(t, l, bt, r);
    return TRUE;
}

bool CGXRange::operator==(const CGXRange& o) const
{
    // Two invalid ranges are equal whatever bounds they hold. For valid ones the type counts too,
    // so a cell range and a row range over the same cells differ.
    if (m_bValid != o.m_bValid)
        return false;
    return !m_bValid ||
        (top == o.top && left == o.left && bottom == o.bottom && right == o.right && rangeType == o.rangeType);
}

void CGXRangeList::DeleteCell(ROWCOL row, ROWCOL col)
{
    // Drops whole ranges that contain the cell, not just the cell itself.
    std::erase_if(m_ranges, [&](const CGXRange& r) { return r.IsCellInRange(row, col); });
}

BOOL CGXRangeList::IsCellInList(ROWCOL row, ROWCOL col) const { return FindRange(row, col) >= 0; }

INT_PTR CGXRangeList::FindRange(ROWCOL row, ROWCOL col) const
{
    // Searches from the end, so where ranges overlap the one added last is found.
    for (INT_PTR i = GetCount() - 1; i >= 0; --i)
        if (m_ranges[static_cast<size_t>(i)].IsCellInRange(row, col))
            return i;
    return -1;
}

void CGXRangeList::SetLast(const CGXRange& range)
{
    if (m_ranges.empty())
        m_ranges.push_back(range);
    else
        m_ranges.back() = range;
}
