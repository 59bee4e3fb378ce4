// The data object of a grid: its stored row and column counts and the
// styles set on cells, whole rows and whole columns. Only what was set is
// kept.
#pragma once

#include <gridkit/model/sparse.h>
#include <gridkit/model/style.h>
#include <vector>

class GRIDKIT_API CGXData : public CObject {
    DECLARE_SERIAL(CGXData)
public:
    CGXData() = default;
    CGXData(const CGXData&) = default;
    CGXData& operator=(const CGXData&) = default;

    ROWCOL GetRowCount() const { return m_rowCount; }
    ROWCOL GetColCount() const { return m_colCount; }
    // Shrinking drops what was stored beyond the new count.
    void StoreRowCount(ROWCOL rows);
    void StoreColCount(ROWCOL cols);

    // A cell style, a row style (col GX_INVALID) or a column style (row
    // GX_INVALID); null when nothing is stored there.
    const CGXStyle* GetStyle(ROWCOL row, ROWCOL col) const;
    // Combines `style` into what is stored there by the mode; an empty
    // result removes the entry.
    void StoreStyle(ROWCOL row, ROWCOL col, const CGXStyle& style, GXModifyType mode);

    void StoreInsertRows(ROWCOL row, ROWCOL count);
    void StoreRemoveRows(ROWCOL first, ROWCOL last);
    void StoreMoveRows(ROWCOL first, ROWCOL last, ROWCOL dest);
    // Row first + i takes what row order[i] held; `order` is a permutation
    // of the rows from first on.
    void StorePermuteRows(ROWCOL first, const std::vector<ROWCOL>& order);
    void StoreInsertCols(ROWCOL col, ROWCOL count);
    void StoreRemoveCols(ROWCOL first, ROWCOL last);
    void StoreMoveCols(ROWCOL first, ROWCOL last, ROWCOL dest);

    void DeleteContents();
    void Serialize(CArchive& ar) override;

private:
    using CellKey = std::pair<ROWCOL, ROWCOL>;
    ROWCOL m_rowCount = 0;
    ROWCOL m_colCount = 0;
    std::map<CellKey, CGXStyle> m_cells;
    CGXSparseArray<CGXStyle> m_rowStyles;
    CGXSparseArray<CGXStyle> m_colStyles;
};
