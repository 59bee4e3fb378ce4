// The grid's sort implementation in the kit and the sort commands: every
// one ends in ApplyFilter with the grid's present filter.
#include <matrel/matrel.h>

#include <gridkit/model/gxdefs.h>
#include <gridkit/model/param.h>
#include <matrel/oledbparam.h>
#include <matrel/sorting.h>
#include <memory>
#include <new>

namespace {

// The one key of a column menu sort or a header click, through the kit as
// any sort of the kit's goes.
void SortByColumn(COLEMatrel& grid, ROWCOL col, CGXSortInfo::SortOrder order)
{
    CGXSortInfo info;
    info.nRC = col;
    info.sortType = CGXSortInfo::autodetect;
    info.sortOrder = order;
    CGXSortInfoArray sortInfo;
    sortInfo.Add(info);
    grid.SortRows(CGXRange().SetTable(), sortInfo, GX_SMART);
}

} // namespace

void COLEDBSortImp::SortCols(CGXGridCore*, const CGXRange&, CGXSortInfoArray&, UINT) {}

void COLEDBSortImp::SortRows(CGXGridCore* grid, const CGXRange&, CGXSortInfoArray& sortInfo, UINT)
{
    auto* matrel = dynamic_cast<COLEMatrel*>(grid);
    if (!matrel || !matrel->CanSort())
        return;
    CSortArray keys;
    for (INT_PTR i = 0; i < sortInfo.GetSize(); ++i) {
        const ROWCOL col = sortInfo[i].nRC;
        // A foreign column's looked-up values are not the rowset's: the
        // provider has no column of its field to sort by.
        if (matrel->IsUnboundColumn(col) || matrel->IsForeignColumn(col))
            continue;
        CSortEntry key(matrel->GetFieldFromCol(col), sortInfo[i].sortOrder != CGXSortInfo::ascending ? 1 : 0);
        keys.Add(key);
    }
    matrel->ApplyFilter(keys);
}

int COLEDBSortImp::CompareRows(CGXGridCore*, ROWCOL, ROWCOL, const CGXSortInfoArray&) { return 0; }

int COLEDBSortImp::CompareCols(CGXGridCore*, ROWCOL, ROWCOL, const CGXSortInfoArray&) { return 0; }

void COLEDBSortImp::GetSortKey(CGXGridCore*, ROWCOL, ROWCOL, const CGXSortInfo&, CString&) {}

void COLEDBSortImp::BeginSort(CGXGridCore*) {}

void COLEDBSortImp::EndSort(CGXGridCore*) {}

int COLEDBSortImp::CompareKeys(const CGXSortInfo&, const CString&, const CString&) { return 0; }

int COLEDBSortImp::GetSortType(CGXGridCore*, ROWCOL, ROWCOL) { return 0; }

void COLEDBSortImp::ApplyRowOrder(CGXGridCore*, const CGXRange&, const CRowColArray&, UINT) {}

void COLEDBSortImp::ApplyColOrder(CGXGridCore*, const CGXRange&, const CRowColArray&, UINT) {}

BOOL COLEDBSortImp::OnClickedHeader(CGXGridCore* grid, ROWCOL row, ROWCOL col, UINT)
{
    auto* matrel = dynamic_cast<COLEMatrel*>(grid);
    if (!matrel || row != 0 || col == 0 || !matrel->GetParam() || !matrel->GetParam()->IsSortOnHeaderClick())
        return FALSE;
    CGXSortInfo::SortOrder current = CGXSortInfo::ascending;
    const bool ascendingKey = matrel->IsSorted(col, current) && current == CGXSortInfo::ascending;
    SortByColumn(*matrel, col, ascendingKey ? CGXSortInfo::descending : CGXSortInfo::ascending);
    return TRUE;
}

void COLEMatrel::ImplementOLEDBSort()
{
    // Without one the kit sorts nothing, which is still never the display
    // reordered behind the rowset's back.
    SetSortImp(std::unique_ptr<CGXAbstractGridSortImp>(new (std::nothrow) COLEDBSortImp));
}

void COLEMatrel::OnColSortAscending()
{
    ROWCOL row = 0, col = 0;
    if (GetCurrentCell(row, col))
        SortByColumn(*this, col, CGXSortInfo::ascending);
}

void COLEMatrel::OnColSortDescending()
{
    ROWCOL row = 0, col = 0;
    if (GetCurrentCell(row, col))
        SortByColumn(*this, col, CGXSortInfo::descending);
}

void COLEMatrel::OnNoSort()
{
    CSortArray none;
    ApplyFilter(none);
}

void COLEMatrel::OnSort()
{
    COLEDBParam* param = GetOLEDBParam();
    if (!param)
        return;
    CSortArray sort(param->GetSort());
    CSortDlg dialog(this, &sort, GridWnd());
    if (dialog.DoModal() == IDOK)
        ApplyFilter(sort);
}
