// Sorting rows and columns by the values of key columns or rows. The grid
// reaches it through a replaceable implementation, so a grid whose rows
// come sorted from elsewhere puts its own in place of the kit's.
#pragma once

#include <gridkit/model/range.h>
#include <mfc/collections.h>

class CGXGridCore;
using CRowColArray = CDWordArray;

struct GRIDKIT_API CGXSortInfo {
    enum SortOrder { ascending = 0, descending = 1 };
    // How keys compare: as text with or without case, as numbers, or as
    // numbers when both keys are numbers and as text without case else.
    enum SortType { alphanumeric = 0, alphanumericNoCase = 1, numeric = 2, autodetect = 3 };
    ROWCOL nRC = 0; // the key column of a row sort, the key row of a column sort
    SortType sortType = autodetect;
    SortOrder sortOrder = ascending;
};

class GRIDKIT_API CGXSortInfoArray : public CArray<CGXSortInfo, const CGXSortInfo&> {};

class GRIDKIT_API CGXAbstractGridSortImp {
public:
    virtual ~CGXAbstractGridSortImp() = default;
    virtual void SortCols(CGXGridCore* grid, const CGXRange& range, CGXSortInfoArray& sortInfo, UINT flags) = 0;
    virtual void SortRows(CGXGridCore* grid, const CGXRange& range, CGXSortInfoArray& sortInfo, UINT flags) = 0;
    // Below 0, 0 or above 0 as the first row (column) sorts before, with or
    // after the second under the keys.
    virtual int CompareRows(CGXGridCore* grid, ROWCOL row1, ROWCOL row2, const CGXSortInfoArray& sortInfo) = 0;
    virtual int CompareCols(CGXGridCore* grid, ROWCOL col1, ROWCOL col2, const CGXSortInfoArray& sortInfo) = 0;
    // The text a cell sorts by.
    virtual void GetSortKey(CGXGridCore* grid, ROWCOL row, ROWCOL col, const CGXSortInfo& info, CString& key) = 0;
    virtual void BeginSort(CGXGridCore* grid) = 0;
    virtual void EndSort(CGXGridCore* grid) = 0;
    virtual int CompareKeys(const CGXSortInfo& info, const CString& key1, const CString& key2) = 0;
    // The sort type a cell's style asks for.
    virtual int GetSortType(CGXGridCore* grid, ROWCOL row, ROWCOL col) = 0;
    // Puts the rows (columns) of the range into the order found.
    virtual void ApplyRowOrder(CGXGridCore* grid, const CGXRange& range, const CRowColArray& order, UINT flags) = 0;
    virtual void ApplyColOrder(CGXGridCore* grid, const CGXRange& range, const CRowColArray& order, UINT flags) = 0;
    // A click on a header cell; TRUE when it sorted.
    virtual BOOL OnClickedHeader(CGXGridCore* grid, ROWCOL row, ROWCOL col, UINT flags) = 0;
};

// The kit's own: stable sorts by the cells' values; a click on a column
// header sorts by that column, ascending, and descending on the next click
// while the grid's parameter allows header sorting.
class GRIDKIT_API CGXGridSortImp : public CGXAbstractGridSortImp {
public:
    void SortCols(CGXGridCore* grid, const CGXRange& range, CGXSortInfoArray& sortInfo, UINT flags) override;
    void SortRows(CGXGridCore* grid, const CGXRange& range, CGXSortInfoArray& sortInfo, UINT flags) override;
    int CompareRows(CGXGridCore* grid, ROWCOL row1, ROWCOL row2, const CGXSortInfoArray& sortInfo) override;
    int CompareCols(CGXGridCore* grid, ROWCOL col1, ROWCOL col2, const CGXSortInfoArray& sortInfo) override;
    void GetSortKey(CGXGridCore* grid, ROWCOL row, ROWCOL col, const CGXSortInfo& info, CString& key) override;
    void BeginSort(CGXGridCore* grid) override;
    void EndSort(CGXGridCore* grid) override;
    int CompareKeys(const CGXSortInfo& info, const CString& key1, const CString& key2) override;
    int GetSortType(CGXGridCore* grid, ROWCOL row, ROWCOL col) override;
    void ApplyRowOrder(CGXGridCore* grid, const CGXRange& range, const CRowColArray& order, UINT flags) override;
    void ApplyColOrder(CGXGridCore* grid, const CGXRange& range, const CRowColArray& order, UINT flags) override;
    BOOL OnClickedHeader(CGXGridCore* grid, ROWCOL row, ROWCOL col, UINT flags) override;

private:
    ROWCOL m_lastSortCol = GX_INVALID;
    CGXSortInfo::SortOrder m_lastOrder = CGXSortInfo::ascending;
};
