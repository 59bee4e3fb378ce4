// Columns by name, short name and description, the descriptions of a new
// rowset, visible counts, system columns, the column commands and the
// selection queries.
#include <matrel/matrel.h>

#include <algorithm>
#include <gridkit/model/gxdefs.h>
#include <gridkit/model/range.h>
#include <matrel/oledbcheck.h>
#include <matrel/oledbparam.h>
#include <matrel/resource.h>
#include <mfc/cmdtarget.h>
#include <mfc/frame.h>
#include <mfc/menu.h>
#include <mfc/wnd.h>
#include <oledb/helpers.h>
#include <vector>

namespace {

// These stand in for field names. A search by name that starts after -1 begins at column 0, so
// looking for the row header name returns 0.
constexpr const char* kRowHeaderName = "<<RowHeader>>";
constexpr const char* kBookmarkName = "<<Bookmark>>";

// The first column after `after` up to the count whose text equals name.
template <typename Text> int FindColumn(COLEMatrel& grid, LPCSTR name, int after, Text text)
{
    // A null name is searched as an empty string, so it finds the first column whose text is
    // empty.
    CString wanted(name ? name : "");
    LONGLONG count = grid.GetColCount();
    // Passing -1 starts at column 0, and passing an earlier result finds the next column with the
    // same text: after 3 the search begins at 4. The signed 64-bit counter lets the negative start
    // and the unsigned column count be compared without wrapping.
    for (LONGLONG c = static_cast<LONGLONG>(after) + 1; c <= count; ++c)
        if (c >= 0 && (grid.*text)(static_cast<ROWCOL>(c)) == wanted)
            return static_cast<int>(c);
    return -1;
}

// A failed search gives -1, which is turned into the kit's own value for no column before it
// reaches the field lookup.
ROWCOL ToCol(int col) { return col < 0 ? GX_INVALID : static_cast<ROWCOL>(col); }

// The selected blocks of rows or columns as single numbers, in order.
void Expand(const CRowColArray& firsts, const CRowColArray& lasts, ROWCOL count, CDWordArray& out)
{
    out.RemoveAll();
    // Blocks are cut off at the count, since a selection may reach beyond it. With blocks 2 to 3
    // and 7 to 20 and a count of 9 the result is 2, 3, 7, 8, 9. Overlapping blocks would give
    // repeated numbers.
    for (INT_PTR i = 0; i < firsts.GetSize(); ++i)
        for (ROWCOL n = firsts.GetAt(i); n <= std::min(lasts.GetAt(i), count); ++n)
            out.Add(n);
}

// Removes the first entry equal to 0.
int WithoutHeader(CDWordArray& numbers)
{
    for (INT_PTR i = 0; i < numbers.GetSize(); ++i)
        if (numbers.GetAt(i) == 0) {
            numbers.RemoveAt(i);
            break;
        }
    return static_cast<int>(numbers.GetSize());
}

// What names and descriptions share: nothing beyond the count, the row
// headers' name, nothing for a column without a field, and the title of an
// added column. FALSE for a column of a bound field.
bool NotABoundColumn(COLEMatrel& grid, ROWCOL col, CString& text)
{
    // The text is cleared first, so the returns below that set nothing hand back an empty text and
    // not the caller's old one.
    text.Empty();
    if (col > grid.GetColCount())
        return true;
    if (col == 0) {
        text = kRowHeaderName;
        return true;
    }
    const short field = grid.GetFieldFromCol(col);
    if (field < 0)
        return true;
    // Bound fields are numbered below the bound count. A field at or above it belongs to an added
    // column, whose title is the cell in row 0.
    if (field >= grid.GetBoundColCount()) {
        text = grid.GetValue(0, col);
        return true;
    }
    return false;
}

} // namespace

CString COLEMatrel::GetColumnName(ROWCOL col)
{
    CString text;
    if (NotABoundColumn(*this, col, text))
        return text;
    COLEDBParam* param = GetOLEDBParam();
    const short field = GetFieldFromCol(col);
    const DBCOLUMNINFO* info = param->GetColumnInfo(field);
    // In OLE DB ordinal 0 is the bookmark column, so it gets a fixed name in place of the
    // provider's.
    if (info && info->iOrdinal == 0)
        return kBookmarkName;
    return param->GetColumnName(field);
}

// "statics.firmId" gives "firmId", a name without a dot is returned whole, and a name ending in a
// dot gives an empty text.
CString COLEMatrel::GetShortColumnName(ROWCOL col)
{
    CString name = GetColumnName(col);
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Mid(dot + 1);
}

CString COLEMatrel::GetColumnDescription(ROWCOL col)
{
    CString text;
    if (NotABoundColumn(*this, col, text))
        return text;
    const short field = GetFieldFromCol(col);
    CStringArray& descriptions = GetOLEDBParam()->GetColumnDescriptions();
    // The descriptions are indexed by field, not by column. A field beyond the end of the array
    // has an empty description.
    return field < descriptions.GetSize() ? descriptions.GetAt(field) : CString();
}

int COLEMatrel::FindColumnByName(LPCSTR name, int after)
{
    return FindColumn(*this, name, after, &COLEMatrel::GetColumnName);
}

int COLEMatrel::FindColumnByShortName(LPCSTR name, int after)
{
    return FindColumn(*this, name, after, &COLEMatrel::GetShortColumnName);
}

int COLEMatrel::FindColumnByDescription(LPCSTR description, int after)
{
    return FindColumn(*this, description, after, &COLEMatrel::GetColumnDescription);
}

short COLEMatrel::FindFieldByName(CString name) { return GetFieldFromCol(ToCol(FindColumnByName(name, -1))); }

short COLEMatrel::FindFieldByShortName(CString name) { return GetFieldFromCol(ToCol(FindColumnByShortName(name, -1))); }

// Works in two passes: every description is first set to the column's name, then replaced by the
// provider's description where one can be read. A FALSE result therefore still leaves a usable
// array, filled with the names.
BOOL COLEMatrel::ReadColumnDescriptions(IColumnsInfo* columnsInfo, CStringArray& descriptions)
{
    descriptions.RemoveAll();
    DBORDINAL count = 0;
    DBCOLUMNINFO* info = nullptr;
    OLECHAR* strings = nullptr;
    OLEDB_Check(columnsInfo->GetColumnInfo(&count, &info, &strings));
    descriptions.SetSize(static_cast<INT_PTR>(count));
    for (DBORDINAL i = 0; i < count; ++i)
        descriptions.SetAt(static_cast<INT_PTR>(i),
                           info[i].pwszName ? CString(oledb::AnsiFromOle(info[i].pwszName).c_str()) : CString());
    // The names in info point into strings, so both blocks may be freed only after the loop has
    // copied them. The caller of GetColumnInfo owns both.
    CoTaskMemFree(info);
    CoTaskMemFree(strings);

    // IColumnsRowset is an optional interface; without it the names stay as descriptions.
    CComQIPtr<IColumnsRowset> columnsRowset(columnsInfo);
    if (!columnsRowset)
        return FALSE;
    CComPtr<IRowset> rowset;
    if (FAILED(columnsRowset->GetColumnsRowset(nullptr, 0, nullptr, IID_IRowset, 0, nullptr,
                                               reinterpret_cast<IUnknown**>(&rowset))) ||
        !rowset)
        return FALSE;
    CComQIPtr<IColumnsInfo> rowsetInfo(rowset);
    CComQIPtr<IAccessor> accessor(rowset);
    if (!rowsetInfo || !accessor)
        return FALSE;
    CComBSTR name(u"DBCOLUMN_DESCRIPTION");
    DBID id = oledb::NameId(name.m_str);
    DBORDINAL ordinal = 0;
    // Only S_OK counts as finding the column; any other success code also leaves the names in
    // place.
    if (rowsetInfo->MapColumnIDs(1, &id, &ordinal) != S_OK)
        return FALSE;
    DBBINDING binding{};
    binding.iOrdinal = ordinal;
    binding.obValue = 0;
    // Only the value is bound, at offset 0, so the row buffer is a single BSTR and the address of
    // text can serve as the buffer below. Binding a status or length as well would need a larger
    // buffer.
    binding.dwPart = DBPART_VALUE;
    binding.dwMemOwner = DBMEMOWNER_CLIENTOWNED;
    binding.cbMaxLen = sizeof(BSTR);
    binding.wType = DBTYPE_BSTR;
    HACCESSOR handle = DB_NULL_HACCESSOR;
    if (FAILED(accessor->CreateAccessor(DBACCESSOR_ROWDATA, 1, &binding, sizeof(BSTR), &handle, nullptr)))
        return FALSE;
    for (DBORDINAL i = 0; i < count; ++i) {
        HROW row = DB_NULL_HROW;
        // Since rows already points at a handle, the provider writes into row and allocates no
        // array that would have to be freed.
        HROW* rows = &row;
        DBCOUNTITEM got = 0;
        // A failed fetch skips this round and keeps the name already stored for column i.
        if (FAILED(rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &got, &rows)) || got != 1)
            continue;
        // Starting from null matters: a successful read that leaves it null stores an empty
        // description, and SysFreeString accepts null. The binding is client owned, so the string
        // is freed here.
        BSTR text = nullptr;
        if (SUCCEEDED(rowset->GetData(row, handle, &text)))
            descriptions.SetAt(static_cast<INT_PTR>(i), text ? CString(oledb::AnsiFromOle(text).c_str()) : CString());
        SysFreeString(text);
        // The row is released before the next fetch, because a rowset that cannot hold rows
        // refuses to fetch while one is still held.
        rowset->ReleaseRows(1, &row, nullptr, nullptr, nullptr);
    }
    accessor->ReleaseAccessor(handle, nullptr);
    return TRUE;
}

ROWCOL COLEMatrel::GetVisibleColCount()
{
    ROWCOL visible = 0;
    for (ROWCOL c = 0, count = GetColCount(); c < count; ++c)
        visible += !IsColHidden(c);
    return visible;
}

ROWCOL COLEMatrel::GetVisibleRowCount()
{
    ROWCOL visible = 0;
    for (ROWCOL r = 0, count = GetRowCount(); r < count; ++r)
        visible += !IsRowHidden(r);
    return visible;
}

// Columns are matched by name and not by number, so the mark follows a column that is moved, and
// columns sharing a name are marked together.
BOOL COLEMatrel::IsSystemCol(ROWCOL col)
{
    COLEDBParam* param = GetOLEDBParam();
    if (!param)
        return FALSE;
    CString name = GetColumnName(col);
    for (INT_PTR i = 0; i < param->m_SystemCols.GetSize(); ++i)
        if (param->m_SystemCols.GetAt(i) == name)
            return TRUE;
    return FALSE;
}

BOOL COLEMatrel::HideSystemCol(ROWCOL col, BOOL hide)
{
    // Hiding marks the column first, so that its present state is remembered; showing restores
    // that state. A column the user had already hidden thus stays hidden after a hide and a show.
    BOOL hidden = TRUE;
    if (hide)
        MarkAsSystemCol(col);
    else
        hidden = UnMarkAsSystemCol(col);
    // The base class is called directly because this class's own HideCols leaves a system column's
    // state as it is.
    return CGXBrowserGrid::HideCols(col, col, hidden, nullptr, GX_SMART);
}

void COLEMatrel::MarkAsSystemCol(ROWCOL col)
{
    COLEDBParam* param = GetOLEDBParam();
    // A second mark is ignored; otherwise the state saved by the first would be joined by one
    // taken after the column was hidden.
    if (!param || IsSystemCol(col))
        return;
    // The two arrays run in parallel: entry i of one belongs to entry i of the other, so they must
    // be added to and removed from together.
    param->m_SystemColHidden.Add(IsColHidden(col));
    param->m_SystemCols.Add(GetColumnName(col));
}

BOOL COLEMatrel::UnMarkAsSystemCol(ROWCOL col)
{
    COLEDBParam* param = GetOLEDBParam();
    if (!param)
        return FALSE;
    CString name = GetColumnName(col);
    for (INT_PTR i = 0; i < param->m_SystemCols.GetSize(); ++i)
        if (param->m_SystemCols.GetAt(i) == name) {
            // The saved state is read before the removal, as the entries behind it then move down.
            BOOL hidden = param->m_SystemColHidden.GetAt(i);
            param->m_SystemCols.RemoveAt(i);
            param->m_SystemColHidden.RemoveAt(i);
            return hidden;
        }
    return FALSE;
}

BOOL COLEMatrel::OnSelDragColsDrop(ROWCOL fromCol, ROWCOL toCol, ROWCOL destCol)
{
    const BOOL moved = CGXBrowserGrid::OnSelDragColsDrop(fromCol, toCol, destCol);
    // A drop within the dragged columns moves nothing.
    if (destCol < fromCol || destCol > toCol)
        EndExcelLinkForColumns();
    return moved;
}

BOOL COLEMatrel::SetColWidth(ROWCOL fromCol, ROWCOL toCol, int width, UINT flags)
{
    // The refusal applies to a call for one column; a wider range goes to the base class
    // unchanged.
    if (fromCol == toCol && IsSystemCol(fromCol))
        return FALSE;
    return CGXBrowserGrid::SetColWidth(fromCol, toCol, width, flags);
}

BOOL COLEMatrel::HideCols(ROWCOL fromCol, ROWCOL toCol, BOOL hide, const BOOL* hideArray, UINT flags)
{
    // A reversed range is passed on as it is. Its length, computed below in unsigned numbers,
    // would wrap to a huge value.
    if (fromCol > toCol) {
        const BOOL result = CGXBrowserGrid::HideCols(fromCol, toCol, hide, hideArray, flags);
        EndExcelLinkForColumns();
        return result;
    }
    // One flag per column replaces the single hide value, so that system columns keep their state.
    // Hiding 2 to 4 when 3 is a visible system column gives TRUE, FALSE, TRUE.
    std::vector<BOOL> hidden;
    hidden.reserve(toCol - fromCol + 1);
    for (ROWCOL c = fromCol; c <= toCol && c != GX_INVALID; ++c) {
        if (IsSystemCol(c))
            hidden.push_back(IsColHidden(c));
        else
            hidden.push_back(hideArray ? hideArray[c - fromCol] : hide);
        // Leaving before the increment keeps c from wrapping when toCol is the largest column
        // number.
        if (c == toCol)
            break;
    }
    const BOOL result = CGXBrowserGrid::HideCols(fromCol, toCol, hide, hidden.data(), flags);
    EndExcelLinkForColumns();
    return result;
}

void COLEMatrel::OnColHide()
{
    CRowColArray firsts, lasts;
    GetSelectedCols(firsts, lasts, FALSE, TRUE);
    CDWordArray cols;
    // The selection is turned into plain numbers before the first column is hidden, so the loop
    // does not depend on the selection staying unchanged.
    Expand(firsts, lasts, GetColCount(), cols);
    for (INT_PTR i = 0; i < cols.GetSize(); ++i)
        HideCols(cols.GetAt(i), cols.GetAt(i), TRUE, nullptr, GX_SMART);
}

void COLEMatrel::OnColSizeToContent()
{
    CRowColArray firsts, lasts;
    GetSelectedCols(firsts, lasts, FALSE, TRUE);
    CDWordArray cols;
    Expand(firsts, lasts, GetColCount(), cols);
    // The flag covers the whole loop and is FALSE afterwards, whatever it was before.
    GetParam()->SetLayoutChanging(TRUE);
    for (INT_PTR i = 0; i < cols.GetSize(); ++i)
        ResizeColWidthsToFit(CGXRange().SetCols(cols.GetAt(i)), GX_SMART);
    GetParam()->SetLayoutChanging(FALSE);
    Redraw();
}

void COLEMatrel::OnSizeToContent()
{
    if (!GetParam() || GetColCount() == 0)
        return;
    GetParam()->SetLayoutChanging(TRUE);
    // The range starts at 1, which leaves the row header column at its width.
    ResizeColWidthsToFit(CGXRange().SetCols(1, GetColCount()), GX_SMART);
    GetParam()->SetLayoutChanging(FALSE);
    Redraw();
}

void COLEMatrel::OnColFreeze()
{
    ROWCOL row = 0, col = 0;
    if (!GetCurrentCell(row, col))
        return;
    // The command works as a toggle. With 2 columns frozen, a current cell in column 5 freezes up
    // to 5, while one in column 1 or 2 unfreezes everything.
    SetFrozenCols(col > GetFrozenCols() ? col : 0, 0, GX_SMART);
}

void COLEMatrel::OnUpdateColFreeze(CCmdUI* cmdUI)
{
    ROWCOL row = 0, col = 0;
    if (!cmdUI || !cmdUI->m_pMenu || !GetCurrentCell(row, col))
        return;
    CString text;
    // This comparison has to match the one in OnColFreeze, or the menu would announce the opposite
    // of what the command does.
    text.LoadString(col > GetFrozenCols() ? IDS_COL_FREEZE : IDS_COL_UNFREEZE);
    // The item keeps its command identifier, so only the text changes and later updates still find
    // it.
    cmdUI->m_pMenu->ModifyMenu(ID_GRID_COL_FREEZE, MF_BYCOMMAND | MF_STRING, ID_GRID_COL_FREEZE, text);
}

void COLEMatrel::OnShrinkWindow()
{
    CWnd* wnd = GridWnd();
    CFrameWnd* frame = wnd ? wnd->GetParentFrame() : nullptr;
    if (!wnd || !frame)
        return;
    CRect window, client;
    wnd->GetWindowRect(&window);
    wnd->GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    const LONGLONG contentW = CalcSumOfColWidths(0, GetColCount());
    const LONGLONG contentH = CalcSumOfRowHeights(0, GetRowCount());
    // Content larger than the client area leaves the window alone: with a client width of 800,
    // content of 900 gives a change of 0, and content of 500 gives 501, so the frame becomes 299
    // narrower. The comparison is made in 64 bits, before the cast to int.
    const int wantW = contentW > w ? w : static_cast<int>(contentW) + 1;
    const int wantH = contentH > h ? h : static_cast<int>(contentH) + 1;
    // The borders and scroll bars stay around the wanted client area.
    const int dx = wantW - w, dy = wantH - h;
    if (dx == 0 && dy == 0)
        return;
    CRect frameRect;
    frame->GetWindowRect(&frameRect);
    // The position zeros are ignored because of SWP_NOMOVE; only the size changes.
    frame->SetWindowPos(nullptr, 0, 0, frameRect.Width() + dx, frameRect.Height() + dy,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int COLEMatrel::GetSelectedRowsNoHeader(CDWordArray& rows, BOOL rangeRowsOnly, BOOL canUseCurrentCell)
{
    CRowColArray firsts, lasts;
    GetSelectedRows(firsts, lasts, rangeRowsOnly, canUseCurrentCell);
    // Expand clears the caller's array first, so earlier contents are lost. The result is the
    // number of entries left once the header is taken out.
    Expand(firsts, lasts, GetRowCount(), rows);
    return WithoutHeader(rows);
}

int COLEMatrel::GetSelectedColsNoHeader(CDWordArray& cols, BOOL rangeColsOnly, BOOL canUseCurrentCell)
{
    CRowColArray firsts, lasts;
    GetSelectedCols(firsts, lasts, rangeColsOnly, canUseCurrentCell);
    Expand(firsts, lasts, GetColCount(), cols);
    return WithoutHeader(cols);
}

BOOL COLEMatrel::MultiRowSelect()
{
    CDWordArray rows;
    return GetSelectedRowsNoHeader(rows, FALSE, TRUE) > 1;
}

BOOL COLEMatrel::MultiColSelect()
{
    // Unlike MultiRowSelect, this count keeps column 0, so the row header column and one other
    // selected together count as two.
    CRowColArray firsts, lasts;
    GetSelectedCols(firsts, lasts, FALSE, TRUE);
    CDWordArray cols;
    Expand(firsts, lasts, GetColCount(), cols);
    return cols.GetSize() > 1;
}

BOOL COLEMatrel::IsCellInHeaderRow()
{
    ROWCOL row = 0, col = 0;
    // The result of GetCurrentCell must be tested first: row starts at 0, which would otherwise
    // pass for the header row when there is no current cell.
    return GetCurrentCell(row, col) && row == 0;
}
