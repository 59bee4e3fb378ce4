/*
 * Ties the grid's display to an OLE DB rowset held by its COLEDBParam, which also keeps the sort,
 * the filter and the foreign columns. OnGridInitialUpdate supplies that object if none is set;
 * AttachRowset then hands it a rowset, and InitColumns builds a grid column for each bound field
 * but the bookmark. GetFieldFromCol and GetColFromField translate between columns and field
 * numbers, on which the bound, unbound and foreign queries rest. A new rowset, filter or sort is
 * applied between OnUpdateRowset, which drops state tied to the old rows, and OnPostUpdateRowset,
 * which rewrites the Excel link.
 */
#include <matrel/foreigncolumn.h>
// The grid's rowset and column model over its rowset object: the initial
// update, attaching a rowset, the columns of its fields and the added ones,
// records, and filters and sorts through the provider's view.
#include <matrel/matrel.h>

#include <algorithm>
#include <gridkit/model/gxdefs.h>
#include <gridkit/model/range.h>
#include <gridkit/model/stylesmap.h>
#include <gridkit/view/header.h>
#include <matrel/celltypes.h>
#include <matrel/oledbparam.h>
#include <memory>
#include <mfc/app.h>
#include <mfc/exceptions.h>

namespace {

// Pixels of n average characters, rounded as the grid always has.
int CharsToPixels(int n, int unitWidth)
{
    // Both integer divisions truncate. With a unit of 7 pixels the factor is 142, so 20 characters
    // give 20000 / 142 = 140 pixels, but 100 characters give 704, not 700. The outer clamps keep
    // either divisor from being 0.
    int perThousand = 1000 / std::max(unitWidth, 1);
    return (n * 1000) / std::max(perThousand, 1);
}

constexpr const char* kRowHeaderName = "<<RowHeader>>";

} // namespace

// Null both when no parameter object is set and when it is of another class, which is why callers
// test the result before using it.
COLEDBParam* COLEMatrel::GetOLEDBParam() const { return dynamic_cast<COLEDBParam*>(GetParam()); }

void COLEMatrel::OnGridInitialUpdate()
{
    if (!GetParam())
        SetParam(new COLEDBParam, TRUE);
    InitSharedGrid();
    // Before the application set the shared styles up, the grid takes the
    // kit's standard ones, so that the header controls below have styles
    // to go into.
    if (!GetParam()->GetStylesMap()) {
        auto map = std::make_unique<CGXStylesMap>();
        map->CreateStandardStyles();
        GetParam()->SetStylesMap(std::move(map));
    }
    // Column headers show the sort arrows.
    RegisterControl(IDS_CTRL_SORTHEADER, std::make_unique<CSortHeader>(this));
    ColHeaderStyle().SetControl(IDS_CTRL_SORTHEADER);
    RegisterControl(GX_IDS_CTRL_HEADER, std::make_unique<CGXHeader>(this));
    RowHeaderStyle().SetControl(GX_IDS_CTRL_HEADER);
    CWinApp* app = AfxGetApp();
    // Dragging out of the grid is off unless the profile turns it on; dropping onto it is enabled
    // either way.
    if (app && app->GetProfileInt("Options", "EnableDragDrop", 0))
        EnableOleDataSource(12);
    EnableOleDropTarget(216);
    CGXBrowserGrid::OnGridInitialUpdate();
    SetColWidth(0, 0, 22);
    m_blankStyle = LookupStyleRowCol(0, 0);
}

void COLEMatrel::OnTestGridDimension(ROWCOL lastRow, ROWCOL lastCol)
{
    if (COLEDBParam* param = GetOLEDBParam())
        param->TestGridDimension(lastRow, lastCol);
}

LONG COLEMatrel::OnGetRecordCount()
{
    COLEDBParam* param = GetOLEDBParam();
    return param ? param->GetRecordCount() : 0;
}

BOOL COLEMatrel::MoveTo(ROWCOL row)
{
    COLEDBParam* param = GetOLEDBParam();
    return param && param->MoveToRecord(GetRecordFromRow(row));
}

// The rowset object belongs to the parameter object, and a non-null result does not mean that it
// is open: IsRowsetOpen also checks the interface pointer inside.
ATL::CRowset* COLEMatrel::GetRowset()
{
    COLEDBParam* param = GetOLEDBParam();
    return param ? static_cast<ATL::CRowset*>(&param->GetRowset()) : nullptr;
}

void COLEMatrel::CloseRowset()
{
    if (COLEDBParam* param = GetOLEDBParam())
        param->CloseRowset();
}

BOOL COLEMatrel::IsRowsetOpen()
{
    ATL::CRowset* rowset = GetRowset();
    return rowset && rowset->m_spRowset != nullptr;
}

void COLEMatrel::AttachRowset(IRowset* rowset)
{
    COLEDBParam* param = GetOLEDBParam();
    if (!param)
        return;
    // State tied to the old rows is reset before the new rowset replaces them. Drawing is then
    // locked, so that no paint meets the new rowset with the old columns.
    OnUpdateRowset();
    BOOL locked = param->SetLockDrawing(TRUE);
    // A rowset the provider refuses leaves the grid drawing again.
    try {
        param->SetRowset(rowset);
        InitColumns();
    } catch (...) {
        // The earlier lock state is restored, not simply cleared, so a caller that had already
        // locked drawing keeps its lock.
        param->SetLockDrawing(locked);
        throw;
    }
    param->SetLockDrawing(locked);
    Redraw(GX_REFRESHALL);
    OnPostUpdateRowset();
}

short COLEMatrel::GetFieldFromCol(ROWCOL col)
{
    if (col == GX_INVALID)
        return -1;
    COLEDBParam* param = GetOLEDBParam();
    // The column's index is used, not its position, because columns can be moved. With no header
    // columns to subtract, index 3 is field 3 when field 0 is the bookmark, and field 2 when there
    // are no bookmarks.
    LONG field = static_cast<LONG>(GetColIndex(col)) - static_cast<LONG>(GetHeaderCols());
    if (!param || !param->HasBookmarks())
        --field;
    return static_cast<short>(field);
}

// Searches the columns from 0 up, since moved columns leave no direct formula from field to
// position. With bookmarks, field 0 can therefore match the row header column.
ROWCOL COLEMatrel::GetColFromField(short field)
{
    ROWCOL count = GetColCount();
    for (ROWCOL c = 0; c <= count; ++c)
        if (GetFieldFromCol(c) == field)
            return c;
    return GX_INVALID;
}

BOOL COLEMatrel::MoveToGetData(ROWCOL row)
{
    if (!MoveTo(row))
        return FALSE;
    COLEDBParam* param = GetOLEDBParam();
    // Read after MoveTo, so the comparison below sees only what GetRowData changes. With auto
    // fetch GetRowData is not called here and the handle could not differ, hence the unconditional
    // invalidation in that case.
    const HROW before = param->m_hLastFetchedRow;
    if (!param->IsAutoFetch())
        param->GetRowData();
    // Foreign columns look their row up again only for another row: the
    // kit asks for every cell of a row on every paint.
    if (param->IsAutoFetch() || param->m_hLastFetchedRow != before)
        for (INT_PTR f = GetBoundColCount(); f < param->m_ForeignColumns.GetSize(); ++f)
            if (CForeignColumn* foreign = param->m_ForeignColumns.GetAt(f))
                foreign->Invalidate();
    return TRUE;
}

// Changes the sort and keeps the current filter, working on a copy because the three-argument step
// below resets the parameter object before applying it.
BOOL COLEMatrel::ApplyFilter(CSortArray& sort)
{
    COLEDBParam* param = GetOLEDBParam();
    if (!param)
        return FALSE;
    CFilterArray filter(param->GetFilter());
    return ApplyFilter(filter, sort);
}

BOOL COLEMatrel::ApplyFilter(CFilterArray& filter)
{
    COLEDBParam* param = GetOLEDBParam();
    if (!param)
        return FALSE;
    CSortArray sort;
    sort.Copy(param->GetSort());
    return ApplyFilter(filter, sort);
}

BOOL COLEMatrel::ApplyFilter(CFilterArray& filter, CSortArray& sort)
{
    COLEDBParam* param = GetOLEDBParam();
    if (!param)
        return FALSE;
    OnUpdateRowset();
    // A FALSE result is only passed on: the link text, the display and the Excel link are
    // refreshed in either case, since OnUpdateRowset has already dropped the old state.
    BOOL applied = param->ApplyFilter(filter, sort);
    ChangeLinkText();
    UpdateRowDisplay();
    OnPostUpdateRowset();
    return applied;
}

void COLEMatrel::InitColumns()
{
    COLEDBParam* param = GetOLEDBParam();
    if (!param)
        return;
    std::unique_ptr<CGXStyle> column = CreateStyle();
    std::unique_ptr<CGXStyle> header = CreateStyle();
    const int bound = GetBoundColCount();
    const BOOL bookmarks = param->HasBookmarks();
    param->GetData()->StoreRowCount(1);
    // The bookmark gets no column: six bound fields with a bookmark make five columns, for fields
    // 1 to 5. The count is stored before the loop because GetColFromField searches only up to
    // GetColCount.
    param->GetData()->StoreColCount(static_cast<ROWCOL>(bookmarks ? bound - 1 : bound));
    try {
        for (int f = bookmarks ? 1 : 0; f < bound; ++f) {
            // Both styles are reused for each field, so they are cleared first; otherwise one
            // field's settings would carry over to the next.
            ROWCOL c = GetColFromField(static_cast<short>(f));
            *column = CGXStyle();
            *header = CGXStyle();
            const DBCOLUMNINFO* info = param->GetColumnInfo(f);
            OnInitColInfo(info->wType, static_cast<DWORD>(info->ulColumnSize), *column);
            SetStyleRange(CGXRange().SetCols(c), *column, gxOverride, 0);
            CString description =
                f < param->GetColumnDescriptions().GetSize() ? param->GetColumnDescriptions().GetAt(f) : CString();
            header->SetValue(description).SetValueType(GX_VT_STRING);
            SetStyleRange(CGXRange(0, c), *header, gxOverride, 0);
            int n = description.GetLength();
            if (column->GetIncludeMaxLength())
                n = std::max(n, static_cast<int>(column->GetMaxLength()));
            // The width is the longer of caption and maximum length, then capped. A caption of 8
            // with a maximum length of 50 and a cap of 30 gives 30 characters, or 211 pixels at a
            // unit of 7.
            n = std::min(n, param->m_nMaxColWidth);
            SetColWidth(c, c, CharsToPixels(n, GetFontUnit().cx), 0);
        }
    } catch (CException* e) {
        // The columns set up so far stay; the others keep the kit's style.
        e->ReportError();
        e->Delete();
    }
    BOOL listed = FALSE;
    for (INT_PTR i = 0; i < param->m_SystemCols.GetSize(); ++i)
        listed = listed || param->m_SystemCols.GetAt(i) == kRowHeaderName;
    // InitColumns runs again for each attached rowset, so the list is checked before the row
    // header column is marked.
    if (!listed)
        MarkAsSystemCol(0);
    InitUnboundCols();
}

int COLEMatrel::AddUnboundField(const CString& title)
{
    COLEDBParam* param = GetOLEDBParam();
    if (!param)
        return -1;
    ROWCOL c = GetColCount() + 1;
    SetColCount(c, 0);
    CGXStyle header;
    header.SetValue(title).SetValueType(GX_VT_STRING);
    SetStyleRange(CGXRange(0, c), header, gxOverride, 0);
    int n = std::min(title.GetLength(), param->m_nMaxColWidth);
    SetColWidth(c, c, CharsToPixels(n + 1, GetFontUnit().cx), 0);
    // After six bound fields, 0 to 5 with the bookmark, the first added column is column 6 and
    // yields field 6, just past the bound ones.
    return GetFieldFromCol(c);
}

// The column is appended, then moved to its place. The result is the field number, not the column,
// so callers need GetColFromField to find it later.
int COLEMatrel::InsertUnboundField(ROWCOL col, const CString& title)
{
    int field = AddUnboundField(title);
    ROWCOL from = GetColFromField(static_cast<short>(field));
    if (from != GX_INVALID && from != col)
        MoveCols(from, from, col, 0);
    return field;
}

// Bound fields are ruled out first, then fields past the end of the foreign list count as unbound.
// A negative number gets through both tests, so it must be caught before GetAt.
BOOL COLEMatrel::IsUnboundField(int field)
{
    if (field >= 0 && field < GetBoundColCount())
        return FALSE;
    COLEDBParam* param = GetOLEDBParam();
    if (!param || field >= param->m_ForeignColumns.GetSize())
        return TRUE;
    return field < 0 || param->m_ForeignColumns.GetAt(field) == nullptr;
}

BOOL COLEMatrel::IsUnboundColumn(ROWCOL col) { return IsUnboundField(GetFieldFromCol(col)); }

BOOL COLEMatrel::IsForeignField(int field) { return GetForeignColumn(field) != nullptr; }

BOOL COLEMatrel::IsForeignColumn(ROWCOL col) { return IsForeignField(GetFieldFromCol(col)); }

CForeignColumn* COLEMatrel::GetForeignColumn(int field)
{
    COLEDBParam* param = GetOLEDBParam();
    return param ? param->GetForeignColumn(field) : nullptr;
}

int COLEMatrel::GetBoundColCount()
{
    COLEDBParam* param = GetOLEDBParam();
    return param ? static_cast<int>(param->GetColumnCount()) : 0;
}

// The columns of added fields: with a bookmark field the bound columns are
// one fewer than the bound fields.
int COLEMatrel::GetUnboundColCount()
{
    COLEDBParam* param = GetOLEDBParam();
    int boundCols = GetBoundColCount() - (param && param->HasBookmarks() ? 1 : 0);
    // Foreign columns are counted too, although IsUnboundColumn denies them: eight columns over
    // six bound fields with a bookmark give 8 - 5 = 3.
    return static_cast<int>(GetColCount()) - boundCols;
}
