// The grid's rowset and column model over its rowset object.
//
// These bodies stand until the rowset object lands (#35, the rowset half):
// the grid then behaves as the kit's browser grid without a data source.
#include <matrel/matrel.h>

#include <gridkit/model/gxdefs.h>

void COLEMatrel::OnGridInitialUpdate()
{
    InitSharedGrid();
    CGXBrowserGrid::OnGridInitialUpdate();
}

void COLEMatrel::OnTestGridDimension(ROWCOL lastRow, ROWCOL lastCol)
{
    CGXBrowserGrid::OnTestGridDimension(lastRow, lastCol);
}

LONG COLEMatrel::OnGetRecordCount() { return CGXBrowserGrid::OnGetRecordCount(); }

BOOL COLEMatrel::MoveTo(ROWCOL row) { return CGXBrowserGrid::MoveTo(row); }

BOOL COLEMatrel::OnLoadCellStyle(ROWCOL row, ROWCOL col, CGXStyle& style, LPCSTR existing)
{
    return CGXBrowserGrid::OnLoadCellStyle(row, col, style, existing);
}

COLEDBParam* COLEMatrel::GetOLEDBParam() const { return nullptr; }
ATL::CRowset* COLEMatrel::GetRowset() { return nullptr; }
void COLEMatrel::CloseRowset() {}
BOOL COLEMatrel::IsRowsetOpen() { return FALSE; }
void COLEMatrel::AttachRowset(IRowset*) {}
short COLEMatrel::GetFieldFromCol(ROWCOL col) { return col == GX_INVALID ? -1 : static_cast<short>(col); }

ROWCOL COLEMatrel::GetColFromField(short field)
{
    for (ROWCOL c = 0; c <= GetColCount(); ++c)
        if (GetFieldFromCol(c) == field)
            return c;
    return GX_INVALID;
}

int COLEMatrel::FindColumnByShortName(LPCSTR, int) { return -1; }
BOOL COLEMatrel::MoveToGetData(ROWCOL row) { return MoveTo(row); }
void COLEMatrel::OnUpdateRowset() {}
BOOL COLEMatrel::ApplyFilter(CSortArray&) { return FALSE; }
BOOL COLEMatrel::ApplyFilter(CFilterArray&) { return FALSE; }
BOOL COLEMatrel::ApplyFilter(CFilterArray&, CSortArray&) { return FALSE; }
void COLEMatrel::InitColumns() {}
int COLEMatrel::AddUnboundField(const CString&) { return -1; }
int COLEMatrel::InsertUnboundField(ROWCOL, const CString&) { return -1; }
BOOL COLEMatrel::IsUnboundColumn(ROWCOL) { return FALSE; }
BOOL COLEMatrel::IsUnboundField(int) { return FALSE; }
BOOL COLEMatrel::IsForeignColumn(ROWCOL) { return FALSE; }
BOOL COLEMatrel::IsForeignField(int) { return FALSE; }
int COLEMatrel::GetBoundColCount() { return 0; }
int COLEMatrel::GetUnboundColCount() { return static_cast<int>(GetColCount()); }
CString COLEMatrel::GetColumnName(ROWCOL) { return CString(); }
CString COLEMatrel::GetShortColumnName(ROWCOL) { return CString(); }
CString COLEMatrel::GetColumnDescription(ROWCOL) { return CString(); }
int COLEMatrel::FindColumnByName(LPCSTR, int) { return -1; }
int COLEMatrel::FindColumnByDescription(LPCSTR, int) { return -1; }
short COLEMatrel::FindFieldByName(CString) { return -1; }
short COLEMatrel::FindFieldByShortName(CString) { return -1; }
BOOL COLEMatrel::ReadColumnDescriptions(IColumnsInfo*, CStringArray& descriptions)
{
    descriptions.RemoveAll();
    return FALSE;
}
ROWCOL COLEMatrel::GetVisibleColCount() { return 0; }
ROWCOL COLEMatrel::GetVisibleRowCount() { return 0; }
BOOL COLEMatrel::IsSystemCol(ROWCOL) { return FALSE; }
BOOL COLEMatrel::HideSystemCol(ROWCOL, BOOL) { return FALSE; }
void COLEMatrel::MarkAsSystemCol(ROWCOL) {}
BOOL COLEMatrel::UnMarkAsSystemCol(ROWCOL) { return FALSE; }
BOOL COLEMatrel::OnSelDragColsDrop(ROWCOL fromCol, ROWCOL toCol, ROWCOL destCol)
{
    return CGXBrowserGrid::OnSelDragColsDrop(fromCol, toCol, destCol);
}
BOOL COLEMatrel::SetColWidth(ROWCOL fromCol, ROWCOL toCol, int width, UINT flags)
{
    return CGXBrowserGrid::SetColWidth(fromCol, toCol, width, flags);
}
BOOL COLEMatrel::HideCols(ROWCOL fromCol, ROWCOL toCol, BOOL hide, const BOOL* hideArray, UINT flags)
{
    return CGXBrowserGrid::HideCols(fromCol, toCol, hide, hideArray, flags);
}
void COLEMatrel::OnColHide() {}
void COLEMatrel::OnColSizeToContent() {}
void COLEMatrel::OnColFreeze() {}
void COLEMatrel::OnUpdateColFreeze(CCmdUI*) {}
void COLEMatrel::OnSizeToContent() {}
void COLEMatrel::OnShrinkWindow() {}
int COLEMatrel::GetSelectedRowsNoHeader(CDWordArray&, BOOL, BOOL) { return 0; }
int COLEMatrel::GetSelectedColsNoHeader(CDWordArray&, BOOL, BOOL) { return 0; }
BOOL COLEMatrel::MultiRowSelect() { return FALSE; }
BOOL COLEMatrel::MultiColSelect() { return FALSE; }
BOOL COLEMatrel::IsCellInHeaderRow() { return FALSE; }
CForeignColumn* COLEMatrel::GetForeignColumn(int) { return nullptr; }
