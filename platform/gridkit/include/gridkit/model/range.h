// A rectangle of cells, whole rows, whole columns or the whole table, and
// the list of ranges that makes up a selection.
#pragma once

#include <gridkit/model/gxdefs.h>
#include <vector>

class GRIDKIT_API CGXRange {
public:
    CGXRange() = default;
    // One cell.
    CGXRange(ROWCOL row, ROWCOL col) { SetCells(row, col, row, col); }
    CGXRange(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right) { SetCells(top, left, bottom, right); }

    // Corners in any order; the range keeps them sorted.
    CGXRange& SetCells(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right);
    CGXRange& SetRows(ROWCOL top, ROWCOL bottom);
    CGXRange& SetRows(ROWCOL row) { return SetRows(row, row); }
    CGXRange& SetCols(ROWCOL left, ROWCOL right);
    CGXRange& SetCols(ROWCOL col) { return SetCols(col, col); }
    CGXRange& SetTable();

    BOOL IsValid() const { return m_bValid; }
    BOOL IsCells() const { return m_bValid && rangeType == rtCells; }
    BOOL IsRows() const { return m_bValid && rangeType == rtRows; }
    BOOL IsCols() const { return m_bValid && rangeType == rtCols; }
    BOOL IsTable() const { return m_bValid && rangeType == rtTable; }

    // The cells the range covers in a grid of that many rows and columns
    // (headers included): whole rows and columns become cell rectangles. An
    // invalid range, or one wholly outside the grid, becomes invalid; a range
    // that reaches past the grid is cut at its edge.
    CGXRange& ExpandRange(ROWCOL rowCount, ROWCOL colCount);

    BOOL IsCellInRange(ROWCOL row, ROWCOL col) const;
    BOOL IntersectRange(const CGXRange& a, const CGXRange& b);
    ROWCOL GetHeight() const { return m_bValid ? bottom - top + 1 : 0; }
    ROWCOL GetWidth() const { return m_bValid ? right - left + 1 : 0; }

    bool operator==(const CGXRange& other) const;
    bool operator!=(const CGXRange& other) const { return !(*this == other); }

    ROWCOL top = 0;
    ROWCOL left = 0;
    ROWCOL bottom = 0;
    ROWCOL right = 0;
    GXRangeType rangeType = rtCells;

private:
    BOOL m_bValid = FALSE;
};

// Ranges in the order they were added, as a selection of several blocks is.
class GRIDKIT_API CGXRangeList {
public:
    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_ranges.size()); }
    BOOL IsEmpty() const { return m_ranges.empty(); }
    const CGXRange& GetAt(INT_PTR index) const { return m_ranges.at(static_cast<size_t>(index)); }
    void AddTail(const CGXRange& range) { m_ranges.push_back(range); }
    void DeleteAll() { m_ranges.clear(); }
    // Removes the ranges that cover the cell.
    void DeleteCell(ROWCOL row, ROWCOL col);
    BOOL IsCellInList(ROWCOL row, ROWCOL col) const;
    // The index of the last range that covers the cell, -1 when none does.
    INT_PTR FindRange(ROWCOL row, ROWCOL col) const;
    // Replaces the last range (the one being extended by the mouse).
    void SetLast(const CGXRange& range);

    std::vector<CGXRange>::const_iterator begin() const { return m_ranges.begin(); }
    std::vector<CGXRange>::const_iterator end() const { return m_ranges.end(); }

private:
    std::vector<CGXRange> m_ranges;
};
