/*
 * Stands between the grid and an OLE DB rowset. SetRowset reads the columns and abilities of the
 * base rowset; ApplyFilter then shows either that rowset or a filtered and sorted view opened over
 * it. A cell needs three steps in order: MoveToRecord positions, GetRowData fetches into the
 * shared row buffer, and GetStyleFromBinding makes a style of it. The last record seen and the
 * end-seen flag let the row count grow until the end is known. Provider notifications discard the
 * fetched row before they reach the grid. Failed calls throw through OLEDB_Check.
 */
#include <matrel/foreigncolumn.h>
#include <matrel/matrel.h>
#include <matrel/oledbcheck.h>
#include <matrel/oledbparam.h>
#include <matrel/sharedgrid.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <gridkit/model/gxdefs.h>
#include <matrel/numberstyle.h>
#include <mfc/exceptions.h>
#include <mfc/file.h>
#include <oledb/errors.h>
#include <oledb/helpers.h>
#include <oledb/interfaces.h>
#include <vector>

IMPLEMENT_SERIAL(COLEDBParam, CGXBrowseParam, 0)

BOOL COLEDBParam::m_bShowZeros = TRUE;

// Keeps the list free of duplicates; FALSE means the value was there already. The search is
// linear, so filling a list costs time in the square of its length.
BOOL CValueColorList::AddValue(const CString& value)
{
    if (Contains(value))
        return FALSE;
    CValueColor color(value);
    Add(color);
    return TRUE;
}

BOOL CValueColorList::Contains(const CString& value) const { return Find(value) >= 0; }

INT_PTR CValueColorList::Find(const CString& value) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i).m_strValue == value)
            return i;
    return -1;
}

// Must set the same colours and comparison that IsDefault tests, or a rule just reset would not
// count as default.
void CValueColor::Reset()
{
    m_crText = RGB(0, 0, 0);
    m_crBack = RGB(255, 255, 255);
    m_dwCompareOp = 2;
    m_bRow = FALSE;
    m_bCol = FALSE;
    m_bChanged = TRUE;
}

// The row and column flags are left out: a rule with only those set still counts as default.
BOOL CValueColor::IsDefault() const
{
    return m_crText == RGB(0, 0, 0) && m_crBack == RGB(255, 255, 255) && m_dwCompareOp == 2;
}

namespace {

// Answered by GetRecordCount when the provider offers no way to count, and used by
// TestGridDimension as a record number past any end.
constexpr long kUnknownCount = 2147483647;

// A text criterion or fetched text: a pointer to the text and its status,
// laid out as the structure is, whatever the pointer's size.
struct TextSlot {
    // For a criterion this points into the filter's own string; for a fetch the provider allocates
    // it and AddDataToList frees it.
    char* text;
    DBSTATUS status;
};

// A binding of the value alone in memory the consumer owns.
DBBINDING ValueBinding(DBORDINAL ordinal, DBTYPE type, DBLENGTH maxLength, DBBYTEOFFSET value)
{
    // The members not set below stay zero, the part mask naming the value alone, so no length or
    // status is written unless a caller adds it.
    DBBINDING b{};
    b.iOrdinal = ordinal;
    b.obValue = value;
    b.dwPart = DBPART_VALUE;
    b.dwMemOwner = DBMEMOWNER_CLIENTOWNED;
    b.eParamIO = DBPARAMIO_NOTPARAM;
    b.cbMaxLen = maxLength;
    b.wType = type;
    b.bPrecision = 255;
    b.bScale = 255;
    return b;
}

DBBINDING TextBinding(DBORDINAL ordinal, DBBYTEOFFSET slot)
{
    // By reference the slot holds just a pointer, so a text of any length fits and the maximum
    // length is the pointer's size. With 16-byte slots, slot 2 has its pointer at 32 and its
    // status at 40.
    DBBINDING b = ValueBinding(ordinal, DBTYPE_STR | DBTYPE_BYREF, sizeof(char*), slot + offsetof(TextSlot, text));
    b.obStatus = slot + offsetof(TextSlot, status);
    b.dwPart |= DBPART_STATUS;
    return b;
}

// What the user was shown, or could not be, goes to the log as well.
void LogFailure(CException* e, const char* what)
{
    char text[512] = {};
    e->GetErrorMessage(text, sizeof text);
    std::fprintf(stderr, "Matrel: %s: %s\n", what, text);
}

// An accessor given back when its scope ends, thrown out of or not.
class AccessorScope {
public:
    // Takes no reference on the accessor object, so the smart pointer must be declared before the
    // scope and thus outlive it.
    AccessorScope(IAccessor* accessor, HACCESSOR handle) : m_accessor(accessor), m_handle(handle) {}
    ~AccessorScope()
    {
        if (m_accessor && m_handle)
            m_accessor->ReleaseAccessor(m_handle, nullptr);
    }
    // A copy would release the same handle a second time.
    AccessorScope(const AccessorScope&) = delete;
    AccessorScope& operator=(const AccessorScope&) = delete;

private:
    IAccessor* m_accessor;
    HACCESSOR m_handle;
};

// Asks for an interface the caller cannot do without and throws E_NOINTERFACE when it is missing;
// a null object ends the same way.
template <class T> CComPtr<T> Require(IUnknown* object)
{
    CComQIPtr<T> found(object);
    if (!found)
        OLEDB_Check(E_NOINTERFACE);
    return CComPtr<T>(found.p);
}

} // namespace

void COLEDBParam::CShownRowset::FreeRecordMemory()
{
    // A row fetched on the move is replaced by the next move's; without
    // automatic fetching GetRowData frees before it fetches.
    if (m_owner.m_bAutoFetch)
        m_owner.m_RowBind.ClearData();
}

COLEDBParam::COLEDBParam() : m_Rowset(*this)
{
    // With -1 for "none seen", the last record plus one is the count, which gives 0 for an empty
    // rowset.
    m_nRecordLastSeen = -1;
    m_bEOFSeen = FALSE;
    // TestGridDimension looks ahead in steps of this many records and shows the wait cursor for
    // moves longer than the threshold below.
    m_nRecordStep = 10;
    m_nWaitCursorThreshold = 100;
}

COLEDBParam::~COLEDBParam()
{
    CloseRowset();
    if (m_spSource) {
        AtlUnadvise(m_spSource, IID_IRowsetNotify, m_dwCookie);
        m_spSource.Release();
    }
}

void COLEDBParam::Serialize(CArchive& ar) { CGXBrowseParam::Serialize(ar); }

// Writes the base data, the filter's dimensions and then its entries row by row. LoadMore reads in
// this same order and expects rows times columns entries, so each row has to hold the full column
// count.
void COLEDBParam::StoreMore(CArchive& ar)
{
    CGXBrowseParam::StoreMore(ar);
    ar << static_cast<DWORD>(m_Filter.GetSize()) << static_cast<DWORD>(m_Filter.GetColCount())
       << static_cast<LONG>(m_Filter.m_lCaseSensitive);
    for (INT_PTR r = 0; r < m_Filter.GetSize(); ++r)
        for (INT_PTR c = 0; c < m_Filter[r].GetSize(); ++c) {
            const CFilterEntry& e = m_Filter[r][c];
            ar << static_cast<LONG>(e.m_bLink) << e.m_nField << e.m_dwCompareOp << e.m_strValue;
        }
}

// Reads the whole archive part into locals first and hands back a function that installs it. A
// read that throws therefore leaves the present filter as it was.
std::function<void()> COLEDBParam::LoadMore(CArchive& ar)
{
    std::function<void()> base = CGXBrowseParam::LoadMore(ar);
    DWORD rows = 0, cols = 0;
    LONG caseSensitive = 0;
    ar >> rows >> cols >> caseSensitive;
    // A damaged count ends at the archive's end rather than in memory.
    CFilterArray filter;
    for (DWORD r = 0; r < rows; ++r) {
        CFilterRow row;
        for (DWORD c = 0; c < cols; ++c) {
            LONG link = 0;
            short field = 0;
            DWORD op = 0;
            CString value;
            ar >> link >> field >> op >> value;
            CFilterEntry e(field, op, value, static_cast<int>(link));
            row.Add(e);
        }
        filter.Add(row);
    }
    filter.m_lCaseSensitive = caseSensitive;
    // The filter is captured by value and outlives this call; the object itself is captured by
    // pointer and must still exist when the function runs.
    return [this, base, filter]() mutable {
        base();
        m_Filter = filter;
    };
}

// --- Attaching and closing -------------------------------------------------

void COLEDBParam::SetRowset(IRowset* rowset)
{
    // Also empties the stored filter and sort, so the new rowset starts without those of the old
    // one.
    CloseRowset();
    CGXGridCore* grid = GetGrid();
    if (auto* browser = dynamic_cast<CGXBrowserGrid*>(grid); browser && !browser->CanUpdate())
        grid->StandardStyle().SetReadOnly(TRUE);

    // Nothing of the rebind is an undoable change of the grid.
    const BOOL undo = IsEnableUndo();
    EnableUndo(FALSE);
    // Puts the undo setting back on each way out, including a throw from the calls below.
    struct RestoreUndo {
        COLEDBParam& param;
        BOOL undo;
        ~RestoreUndo() { param.EnableUndo(undo); }
    } restore{*this, undo};

    m_spBaseRowset = rowset;
    CComPtr<IColumnsInfo> info = Require<IColumnsInfo>(rowset);
    DBORDINAL count = 0;
    // The provider allocates both blocks and CloseRowset frees them. The column names point into
    // the string block, so the two live and die together.
    OLEDB_Check(info->GetColumnInfo(&count, &m_pColumnInfo, &m_pStringsBuffer));
    m_nColumns = static_cast<ULONG>(count);
    COLEMatrel::ReadColumnDescriptions(info, m_ColumnDescriptions);
    GetData()->StoreRowCount(1);
    GetData()->StoreColCount(m_nColumns);

    CComQIPtr<IRowsetInfo> rowsetInfo(rowset);

    // Ordinal 0 is the bookmark column. When it is there it takes field 0, so field 3 is ordinal
    // 3; without it field 3 is ordinal 4. Hence ordinals are read from the column table and not
    // computed.
    m_bHasBookmarks = m_nColumns > 0 && m_pColumnInfo[0].iOrdinal == 0;
    if (m_bHasBookmarks) {
        m_nBookmarkSize = static_cast<ULONG>(m_pColumnInfo[0].ulColumnSize);
        // One buffer serves each bookmark read, so a bookmark has to be handed on before the next
        // one is fetched.
        m_pBookmarkBuffer = std::make_unique<BYTE[]>(m_nBookmarkSize);
    }

    m_bCanSort = m_bCanFilter = FALSE;
    if (CComQIPtr<IRowsetView> views(rowset); views) {
        // This view is opened only to ask which interfaces it has; OpenFilterView makes its own.
        CComPtr<IUnknown> view;
        OLEDB_Check(views->CreateView(nullptr, IID_IViewRowset, &view));
        m_bCanSort = CComQIPtr<IViewSort>(view) != nullptr;
        m_bCanFilter = CComQIPtr<IViewFilter>(view) != nullptr;
    }

    // One entry per column, the bookmark included, keeps entry numbers equal to field numbers. The
    // buffer is allocated after the last entry, because SetFilterRowset takes addresses within it.
    m_RowBind.Clear();
    for (ULONG i = 0; i < m_nColumns; ++i)
        m_RowBind.AddEntry(m_pColumnInfo[i].wType);
    m_RowBind.AllocBuffer();

    m_EnumRowsets.RemoveAll();
    for (ULONG i = 0; rowsetInfo && i < m_nColumns; ++i) {
        const DBCOLUMNINFO& c = m_pColumnInfo[i];
        // A bookmark column other than ordinal 0 holds references to rows of another rowset, which
        // then supplies the text to show.
        if (!(c.dwFlags & DBCOLUMNFLAGS_ISBOOKMARK) || c.iOrdinal == 0)
            continue;
        CComPtr<IRowset> referenced;
        // A failure is no error here: without the lookup the column shows its plain number.
        if (SUCCEEDED(
                rowsetInfo->GetReferencedRowset(c.iOrdinal, IID_IRowset, reinterpret_cast<IUnknown**>(&referenced))) &&
            referenced)
            m_EnumRowsets.SetEnumRowset(static_cast<int>(i), referenced);
    }

    // Both arrays are empty after CloseRowset, so this attaches the rowset through the same path a
    // later filter takes.
    ApplyFilter(m_Filter, m_Sort);
}

// Swaps the shown rowset. The column table and row buffer must be ready, since the accessor binds
// each column straight into that buffer.
void COLEDBParam::SetFilterRowset(IRowset* rowset)
{
    CloseFilterRowset();
    m_Rowset.m_spRowset = rowset;
    DWORD cookie = 0;
    // A rowset that cannot tell its changes is shown all the same.
    if (rowset && SUCCEEDED(AtlAdvise(rowset, static_cast<IRowsetNotify*>(this), IID_IRowsetNotify, &cookie))) {
        // The source is kept with its cookie so that the advise is later undone on the very object
        // it was made on.
        m_spSource = rowset;
        m_dwCookie = cookie;
    }
    // These interfaces are optional and stay null where unsupported; the counting and position
    // methods pick their way by which of them exist.
    m_spRowsetScroll = CComQIPtr<IRowsetScroll>(rowset);
    m_spRowsetExactScroll = CComQIPtr<IRowsetExactScroll>(rowset);
    m_spRowsetLocate = CComQIPtr<IRowsetLocate>(rowset);
    if (m_bHasBookmarks)
        CreateBookmarkAccessor();
    m_Rowset.CreateAccessor(static_cast<int>(m_nColumns), m_RowBind.GetBuffer(), m_RowBind.GetBufferSize());
    for (ULONG i = 0; i < m_nColumns; ++i) {
        // Data and status go to the entry of the same number, so after a fetch the binding can be
        // asked by field.
        const int entry = static_cast<int>(i);
        m_Rowset.AddBindEntry(m_pColumnInfo[i].iOrdinal, m_RowBind.GetType(entry), m_RowBind.GetSize(entry),
                              m_RowBind.GetDataPtr(entry), nullptr, m_RowBind.GetStatusPtr(entry));
    }
    m_Rowset.SetAutoAccessor(0, m_bAutoFetch != FALSE);
    OLEDB_Check(m_Rowset.Bind());
}

// Detaches the shown rowset but keeps the base rowset, its columns and the row buffer, which the
// next filter uses again.
void COLEDBParam::CloseFilterRowset()
{
    Reset();
    if (m_hBookmarkAccessor) {
        // The accessor belongs to the shown rowset and must be released while m_Rowset still holds
        // it, so this comes before Close.
        if (CComQIPtr<IAccessor> accessor(m_Rowset.m_spRowset); accessor)
            accessor->ReleaseAccessor(m_hBookmarkAccessor, nullptr);
        m_hBookmarkAccessor = DB_NULL_HACCESSOR;
    }
    m_Rowset.Close();
    if (m_spSource) {
        AtlUnadvise(m_spSource, IID_IRowsetNotify, m_dwCookie);
        m_spSource.Release();
        m_dwCookie = 0;
    }
    m_spRowsetScroll.Release();
    m_spRowsetExactScroll.Release();
    m_spRowsetLocate.Release();
    // Clearing these here is why ApplyFilter works on copies and stores them only after attaching.
    m_Filter.RemoveAll();
    m_Sort.RemoveAll();
}

// Gives back everything SetRowset set up and may run when nothing is open: the releases and frees
// accept null.
void COLEDBParam::CloseRowset()
{
    // The shown rowset goes first, because its accessor points into the row buffer cleared below.
    CloseFilterRowset();
    m_spBaseRowset.Release();
    m_EnumRowsets.RemoveAll();
    m_RowBind.Clear();
    m_pBookmarkBuffer.reset();
    m_nBookmarkSize = 0;
    CoTaskMemFree(m_pColumnInfo);
    CoTaskMemFree(m_pStringsBuffer);
    m_pColumnInfo = nullptr;
    m_pStringsBuffer = nullptr;
    m_nColumns = 0;
    m_bHasBookmarks = m_bCanSort = m_bCanFilter = FALSE;
    GetData()->StoreRowCount(0);
    GetData()->StoreColCount(0);
    ResetIndexes();
    m_SystemCols.RemoveAll();
    m_SystemColHidden.RemoveAll();
    m_ColumnDescriptions.RemoveAll();
    DeleteForeignColumns();
}

// The array owns its columns; deleting the null slots of other fields does nothing.
void COLEDBParam::DeleteForeignColumns()
{
    for (INT_PTR i = 0; i < m_ForeignColumns.GetSize(); ++i)
        delete m_ForeignColumns[i];
    m_ForeignColumns.RemoveAll();
}

// Null means either a field beyond the array or one that is not foreign, so callers also use it as
// the test.
CForeignColumn* COLEDBParam::GetForeignColumn(int field) const
{
    return field >= 0 && field < m_ForeignColumns.GetSize() ? m_ForeignColumns.GetAt(field) : nullptr;
}

// The pointer leads into the column table and is valid until CloseRowset frees it.
const DBCOLUMNINFO* COLEDBParam::GetColumnInfo(int field) const
{
    return field >= 0 && static_cast<ULONG>(field) < m_nColumns ? &m_pColumnInfo[field] : nullptr;
}

CString COLEDBParam::GetColumnName(int field) const
{
    const DBCOLUMNINFO* c = GetColumnInfo(field);
    return c && c->pwszName ? CString(oledb::AnsiFromOle(c->pwszName)) : CString();
}

// Forgets what is known of the rowset's end and of the fetched row; the rowset's own position does
// not change.
void COLEDBParam::Reset()
{
    m_nRecordLastSeen = -1;
    m_bEOFSeen = FALSE;
    m_hLastFetchedRow = DB_NULL_HROW;
}

// --- Filter and sort -------------------------------------------------------

BOOL COLEDBParam::ApplyFilter(CFilterArray& filter, CSortArray& sort)
{
    // The arrays may be the stored ones, which closing the shown rowset empties.
    CFilterArray newFilter(filter);
    CSortArray newSort;
    newSort.Copy(sort);
    CComPtr<IRowset> shown;
    try {
        // With neither criteria nor keys the base rowset itself is shown and no view is needed.
        if (!newFilter.IsFiltered() && newSort.GetSize() == 0) {
            if (!m_spBaseRowset)
                OLEDB_Check(E_UNEXPECTED);
            shown = m_spBaseRowset;
        } else {
            shown = OpenFilterView(newFilter, newSort);
        }
    } catch (CException* e) {
        // Up to here the old rowset has not been touched, so after a failed filter the grid goes
        // on showing it.
        e->ReportError();
        e->Delete();
        return FALSE;
    }
    try {
        SetFilterRowset(shown);
    } catch (CException* e) {
        // The old rowset is gone by now and the new one half attached: the
        // grid shows what came through, unfiltered as far as it knows.
        LogFailure(e, "the filtered rowset could not be attached");
        e->ReportError();
        e->Delete();
        return FALSE;
    }
    // Stored only now: SetFilterRowset has just emptied both members.
    m_Filter = newFilter;
    m_Sort.Copy(newSort);
    return TRUE;
}

// Opens a view over the base rowset, gives it the sort and the filter, and only then opens its
// rowset, so that the rowset comes out with both applied.
CComPtr<IRowset> COLEDBParam::OpenFilterView(CFilterArray& filter, CSortArray& sort)
{
    CComPtr<IRowsetView> views = Require<IRowsetView>(m_spBaseRowset);
    CComPtr<IViewRowset> view;
    OLEDB_Check(views->CreateView(nullptr, IID_IViewRowset, reinterpret_cast<IUnknown**>(&view)));
    // Fields have to be turned into the provider's ordinals; a field outside the column table
    // throws instead of binding a wrong column.
    auto ordinalOf = [this](int field) {
        const DBCOLUMNINFO* c = GetColumnInfo(field);
        if (!c)
            OLEDB_Check(DB_E_BADORDINAL);
        return c->iOrdinal;
    };

    if (sort.GetSize() > 0) {
        CComPtr<IViewSort> viewSort = Require<IViewSort>(view);
        std::vector<DBORDINAL> columns;
        std::vector<DBSORT> orders;
        for (INT_PTR i = 0; i < sort.GetSize(); ++i) {
            columns.push_back(ordinalOf(sort[i].m_nField));
            // The stored order goes over as it is: 0 is ascending and 1 descending, as DBSORT
            // counts them.
            orders.push_back(static_cast<DBSORT>(sort[i].m_dwOrder));
        }
        OLEDB_Check(viewSort->SetSortOrder(columns.size(), columns.data(), orders.data()));
    }

    if (filter.GetRowCount() > 0) {
        CComPtr<IViewFilter> viewFilter = Require<IViewFilter>(view);
        CComPtr<IAccessor> accessor = Require<IAccessor>(view);
        const int cols = filter.GetColCount();
        const int rows = filter.GetRowCount();
        // The accessor describes one row of criteria, one text slot per column. The provider
        // applies it to each row of the array in turn: criteria within a row must all hold, while
        // one matching row is enough.
        std::vector<DBBINDING> bindings;
        for (int c = 0; c < cols; ++c) {
            const short row = filter.GetValidFieldPtr(static_cast<unsigned long>(c));
            // A position no alternative uses binds any column: every
            // criterion there is skipped.
            const DBORDINAL ordinal =
                row >= 0 ? ordinalOf(filter[row][c].m_nField) : m_pColumnInfo[m_nColumns - 1].iOrdinal;
            bindings.push_back(TextBinding(ordinal, static_cast<DBBYTEOFFSET>(c) * sizeof(TextSlot)));
        }
        HACCESSOR handle = DB_NULL_HACCESSOR;
        OLEDB_Check(accessor->CreateAccessor(DBACCESSOR_ROWDATA, bindings.size(), bindings.data(),
                                             static_cast<DBLENGTH>(cols) * sizeof(TextSlot), &handle, nullptr));
        AccessorScope release(accessor, handle);
        // With 2 rows of 3 columns there are six slots, and row 1, column 2 is slot 1 * 3 + 2 = 5.
        std::vector<TextSlot> criteria(static_cast<size_t>(rows) * cols);
        std::vector<DBCOMPAREOP> ops(criteria.size());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                CFilterEntry& e = filter[r][c];
                const size_t at = static_cast<size_t>(r) * cols + c;
                // An empty criterion is compared with NULL, not with an empty text, and takes no
                // case flag.
                if (e.m_strValue.IsEmpty()) {
                    criteria[at] = {nullptr, DBSTATUS_S_ISNULL};
                    ops[at] = e.m_dwCompareOp;
                } else {
                    // The slot points into the filter's string, so the filter must stay unchanged
                    // until SetFilter returns.
                    criteria[at] = {const_cast<char*>(e.m_strValue.GetString()), DBSTATUS_S_OK};
                    ops[at] = e.m_dwCompareOp | static_cast<DBCOMPAREOP>(filter.GetCaseSensitiveValue());
                }
            }
        OLEDB_Check(viewFilter->SetFilter(handle, static_cast<DBCOUNTITEM>(rows), ops.data(), criteria.data()));
    }

    CComPtr<IRowset> rowset;
    OLEDB_Check(view->OpenViewRowset(nullptr, IID_IRowset, reinterpret_cast<IUnknown**>(&rowset)));
    return rowset;
}

// --- Records and bookmarks -------------------------------------------------

void COLEDBParam::CreateBookmarkAccessor()
{
    CComPtr<IAccessor> accessor = Require<IAccessor>(m_Rowset.m_spRowset);
    // Column 0 as raw bytes at offset 0: the accessor writes straight into the bookmark buffer,
    // whose size it must match.
    DBBINDING b = ValueBinding(0, DBTYPE_BYTES, m_nBookmarkSize, 0);
    OLEDB_Check(accessor->CreateAccessor(DBACCESSOR_ROWDATA, 1, &b, m_nBookmarkSize, &m_hBookmarkAccessor, nullptr));
}

// Needs the bookmark accessor, which exists only when the rowset has a bookmark column.
void COLEDBParam::GetBookmarkFromHROW(HROW row, ATL::CBookmark<0>& bookmark)
{
    if (!m_Rowset.m_spRowset)
        OLEDB_Check(E_UNEXPECTED);
    OLEDB_Check(m_Rowset.m_spRowset->GetData(row, m_hBookmarkAccessor, m_pBookmarkBuffer.get()));
    bookmark.SetBookmark(m_nBookmarkSize, m_pBookmarkBuffer.get());
}

// Finds the bookmark of a zero-based record by going back to the start and skipping that many
// rows; record 4 skips four and fetches the fifth. This moves the rowset's reading position, so a
// caller reading in sequence has to position again.
void COLEDBParam::GetBookmarkFromRecord(long record, ATL::CBookmark<0>& bookmark)
{
    IRowset* rowset = m_Rowset.m_spRowset;
    if (!rowset)
        OLEDB_Check(E_UNEXPECTED);
    if (record < 0)
        OLEDB_Check(DB_E_BADSTARTPOSITION);
    OLEDB_Check(rowset->RestartPosition(DB_NULL_HCHAPTER));
    HROW row = DB_NULL_HROW;
    HROW* rows = &row;
    DBCOUNTITEM obtained = 0;
    OLEDB_Check(rowset->GetNextRows(DB_NULL_HCHAPTER, record, 1, &obtained, &rows));
    // No row there: the record lies outside the rowset.
    if (obtained == 0)
        OLEDB_Check(DB_E_BADSTARTPOSITION);
    // The result is checked only after the row is released, so a failed read does not keep the
    // row.
    const HRESULT hr = rowset->GetData(row, m_hBookmarkAccessor, m_pBookmarkBuffer.get());
    rowset->ReleaseRows(1, &row, nullptr, nullptr, nullptr);
    OLEDB_Check(hr);
    bookmark.SetBookmark(m_nBookmarkSize, m_pBookmarkBuffer.get());
}

long COLEDBParam::GetRecordFromHROW(HROW row)
{
    // No row has no record number; -1 is the answer MoveToRecord also refuses.
    if (row == DB_NULL_HROW)
        return -1;
    ATL::CBookmark<0> bookmark;
    GetBookmarkFromHROW(row, bookmark);
    return GetRecordFromBookmark(bookmark);
}

// Asks for the exact position where the provider knows it. Otherwise it starts at the approximate
// position, or at 0, and compares bookmarks row by row. Each comparison restarts the rowset, so a
// poor guess makes this slow.
long COLEDBParam::GetRecordFromBookmark(const ATL::CBookmark<0>& bookmark)
{
    if (m_spRowsetExactScroll) {
        DBCOUNTITEM position = 0, rows = 0;
        OLEDB_Check(m_spRowsetExactScroll->GetExactPosition(DB_NULL_HCHAPTER, bookmark.GetSize(), bookmark.GetBuffer(),
                                                            &position, &rows));
        // The provider counts positions from 1, records count from 0.
        return static_cast<long>(position) - 1;
    }
    long guess = 0;
    if (m_spRowsetScroll) {
        DBCOUNTITEM position = 0, rows = 0;
        OLEDB_Check(m_spRowsetScroll->GetApproximatePosition(DB_NULL_HCHAPTER, bookmark.GetSize(), bookmark.GetBuffer(),
                                                             &position, &rows));
        guess = position > 0 ? static_cast<long>(position) - 1 : 0;
    }
    if (!m_spRowsetLocate)
        OLEDB_Check(E_NOINTERFACE);
    // The walk goes one way only: once it would turn back, the bookmark
    // lies between two neighbouring rows and no row carries it. So it ends
    // after at most as many steps as the rowset has rows.
    int direction = 0;
    for (;;) {
        ATL::CBookmark<0> at;
        GetBookmarkFromRecord(guess, at);
        DBCOMPARE comparison = DBCOMPARE_NE;
        OLEDB_Check(m_spRowsetLocate->Compare(DB_NULL_HCHAPTER, at.GetSize(), at.GetBuffer(), bookmark.GetSize(),
                                              bookmark.GetBuffer(), &comparison));
        int step = 0;
        if (comparison == DBCOMPARE_EQ)
            return guess;
        // "Less than" means the guessed row stands before the wanted one. From guess 10 for record
        // 12 the walk tries 10, 11 and 12.
        if (comparison == DBCOMPARE_LT)
            step = 1;
        else if (comparison == DBCOMPARE_GT)
            step = -1;
        else
            OLEDB_Check(E_FAIL);
        if (direction != 0 && step != direction)
            OLEDB_Check(E_FAIL);
        direction = step;
        guess += step;
    }
}

// Leaves the rowset on the given record and answers TRUE, or answers FALSE when there is none.
// Running past the end is how the count is learned where the provider cannot tell it.
BOOL COLEDBParam::MoveToRecord(long record)
{
    if (record < 0)
        return FALSE;
    if (!m_Rowset.m_spRowset)
        OLEDB_Check(E_UNEXPECTED);
    HRESULT hr = OLEDB_Check(m_Rowset.MoveFirst());
    // An empty rowset: last seen -1 with the end seen makes the record count 0.
    if (m_Rowset.m_hRow == DB_NULL_HROW) {
        m_nRecordLastSeen = -1;
        m_bEOFSeen = TRUE;
        return FALSE;
    }
    if (record > 0) {
        // MoveFirst has already taken record 0, so reaching record 5 means skipping four rows and
        // taking the next.
        hr = m_Rowset.MoveNext(record - 1, true);
        // A start position past the end is an expected answer, handled below; other failures
        // throw.
        if (FAILED(hr) && hr != DB_E_BADSTARTPOSITION)
            OLEDB_Check(hr);
        if (FAILED(hr) || m_Rowset.m_hRow == DB_NULL_HROW) {
            // Past the end: the rows are counted once, so the count is exact.
            m_Rowset.ReleaseRows();
            // Begins at -1 and goes up once per row, so three rows leave 2, the number of the last
            // record.
            long last = -1;
            for (hr = OLEDB_Check(m_Rowset.MoveFirst()); m_Rowset.m_hRow != DB_NULL_HROW;
                 hr = OLEDB_Check(m_Rowset.MoveNext()))
                ++last;
            m_nRecordLastSeen = last;
            m_bEOFSeen = TRUE;
            return FALSE;
        }
    }
    // Moving back to an earlier record must not shrink what has been seen.
    if (m_nRecordLastSeen < record)
        m_nRecordLastSeen = record;
    return TRUE;
}

// Makes sure enough records have been seen for the grid to show lastRow. It does nothing once the
// end is known.
void COLEDBParam::TestGridDimension(ROWCOL lastRow, ROWCOL)
{
    if (!m_Rowset.m_spRowset || m_bEOFSeen)
        return;
    auto* grid = dynamic_cast<CGXBrowserGrid*>(GetGrid());
    long wanted = kUnknownCount;
    if (lastRow < static_cast<ROWCOL>(kUnknownCount))
        wanted = grid ? grid->GetRecordFromRow(lastRow) : static_cast<long>(lastRow) - 1;
    // GetRecordCount may settle the count by itself through the scroll interfaces; the walk is
    // needed only where it cannot.
    if (GetRecordCount() != kUnknownCount || m_nRecordLastSeen >= wanted)
        return;
    // Rounds up to a full step so that scrolling does not look ahead at every row: with step 10,
    // 25 and 30 both give 30 and 31 gives 40. The wider type and the cap keep the result below the
    // unknown count.
    if (wanted != kUnknownCount && m_nRecordStep > 1 && wanted > 0)
        wanted = static_cast<long>(std::min<long long>(
            (static_cast<long long>(wanted) - 1) / m_nRecordStep * m_nRecordStep + m_nRecordStep, kUnknownCount - 1));
    const bool wait = grid && static_cast<long long>(wanted) - m_nRecordLastSeen > m_nWaitCursorThreshold;
    if (wait)
        grid->BeginWaitCursor();
    try {
        // When the wanted record is the unknown count, this runs past the end and so counts the
        // rows.
        MoveToRecord(wanted);
    } catch (...) {
        // The wait cursor has to be ended on this way out as well, since begin and end come in
        // pairs.
        if (wait)
            grid->EndWaitCursor();
        throw;
    }
    if (wait)
        grid->EndWaitCursor();
}

// Tells whether a row exists at an offset from the first one, 0 being the first itself. It fetches
// the row and lets it go without touching the current record.
BOOL COLEDBParam::RowAt(DBROWOFFSET offset)
{
    // IRowsetScroll derives from IRowsetLocate, so either pointer can make the call.
    IRowsetLocate* locate = m_spRowsetLocate ? m_spRowsetLocate.p : m_spRowsetScroll.p;
    if (!locate)
        OLEDB_Check(E_NOINTERFACE);
    const BYTE first = DBBMK_FIRST;
    HROW row = DB_NULL_HROW;
    HROW* rows = &row;
    DBCOUNTITEM obtained = 0;
    const HRESULT hr = locate->GetRowsAt(0, DB_NULL_HCHAPTER, 1, &first, offset, 1, &obtained, &rows);
    // Released before the result is looked at, as a row may come along with a code that throws
    // below.
    if (obtained > 0)
        locate->ReleaseRows(obtained, rows, nullptr, nullptr, nullptr);
    if (hr == DB_E_BADSTARTPOSITION || hr == DB_S_ENDOFROWSET)
        return FALSE;
    OLEDB_Check(hr);
    return obtained > 0;
}

long COLEDBParam::GetRecordCount()
{
    // Once the end has been seen the answer comes from memory, until Reset forgets it.
    if (m_bEOFSeen)
        return m_nRecordLastSeen + 1;
    const BYTE first = DBBMK_FIRST;
    if (m_spRowsetExactScroll) {
        DBCOUNTITEM position = 0, rows = 0;
        OLEDB_Check(m_spRowsetExactScroll->GetExactPosition(DB_NULL_HCHAPTER, 1, &first, &position, &rows));
        m_bEOFSeen = TRUE;
        m_nRecordLastSeen = static_cast<LONG>(rows) - 1;
        return static_cast<long>(rows);
    }
    if (m_spRowsetScroll) {
        DBCOUNTITEM position = 0, rows = 0;
        OLEDB_Check(m_spRowsetScroll->GetApproximatePosition(DB_NULL_HCHAPTER, 1, &first, &position, &rows));
        // The estimate may be off either way. With 12 rows, 10 climbs to 12 because offsets 10 and
        // 11 exist; 15 drops to 12 because offset 11 is the last that does.
        auto n = static_cast<DBROWOFFSET>(rows);
        while (RowAt(n))
            ++n;
        while (n > 0 && !RowAt(n - 1))
            --n;
        m_bEOFSeen = TRUE;
        m_nRecordLastSeen = static_cast<LONG>(n) - 1;
        return static_cast<long>(n);
    }
    return kUnknownCount;
}

BOOL COLEDBParam::GetRowData()
{
    const HROW row = m_Rowset.m_hRow;
    if (row == DB_NULL_HROW)
        return FALSE;
    // The same row handle means the buffer still holds this row, so the cells of one row share one
    // fetch. The notification handlers clear the handle when data changes.
    if (row == m_hLastFetchedRow)
        return TRUE;
    // The texts the fetch overwrites were the provider's to hand and are
    // ours to free.
    m_RowBind.ClearData();
    // Forgotten before the fetch, so that a fetch that throws is not taken for a good one next
    // time.
    m_hLastFetchedRow = DB_NULL_HROW;
    OLEDB_Check(m_Rowset.GetData(0));
    m_hLastFetchedRow = row;
    return TRUE;
}

BOOL COLEDBParam::TryFetchRowAtPosition(int position) { return RowAt(position); }

BOOL COLEDBParam::IsKeyField(int field)
{
    const DBCOLUMNINFO* c = GetColumnInfo(field);
    return c && (c->dwFlags & DBCOLUMNFLAGS_KEYCOLUMN) ? TRUE : FALSE;
}

// --- Cell values -----------------------------------------------------------

void COLEDBParam::GetStyleFromBinding(UINT field, CGXStyle& style)
{
    const DBCOLUMNINFO* column = GetColumnInfo(static_cast<int>(field));
    // Fields without a binding entry, or a buffer not yet allocated, leave the style as it is.
    if (!column || static_cast<int>(field) >= m_RowBind.GetEntryCount() || !m_RowBind.GetBuffer())
        return;
    const int entry = static_cast<int>(field);
    const DWORD status = m_RowBind.GetStatus(entry);
    // Only good, truncated and null values change the style; any other status leaves it alone.
    if (status == DBSTATUS_S_OK || status == DBSTATUS_S_TRUNCATED) {
        const bool truncated = status == DBSTATUS_S_TRUNCATED;
        CString text;
        bool isText = true;
        const DBTYPE type = column->wType;
        if (IsBoundAsInteger(type)) {
            const LONG n = m_RowBind.GetIntValue(entry);
            // A column that refers to another rowset shows the description found there and keeps
            // the number as item data.
            if (CEnumRowset* lookup = m_EnumRowsets.GetAt(entry)) {
                // A value its table lacks shows as the number it is.
                if (lookup->Locate(static_cast<DWORD>(n))) {
                    style.SetItemDataPtr(static_cast<DWORD>(lookup->m_lValue));
                    text = CString(std::string_view(lookup->m_szDescription,
                                                    strnlen(lookup->m_szDescription, sizeof lookup->m_szDescription)));
                } else {
                    style.SetItemDataPtr(static_cast<DWORD>(n));
                    text.Format("%ld", static_cast<long>(n));
                }
                // Set because the cell shows a looked-up text where the column's own values are
                // numbers.
                style.SetHorizontalAlignment(DT_LEFT);
            } else {
                // Integers never show a zero, whatever m_bShowZeros says; that setting governs the
                // fractional types below.
                FormatNumberStyle(style, n, 0, FALSE);
                isText = false;
            }
        } else {
            switch (type) {
            case DBTYPE_R4:
            case DBTYPE_R8:
            case DBTYPE_CY:
            case DBTYPE_DECIMAL:
            case DBTYPE_NUMERIC:
                // Only a value bound as DBTYPE_DECIMAL brings its own count of places; the others
                // are formatted with 0.
                FormatNumberStyle(style, m_RowBind.GetDoubleValue(entry),
                                  m_RowBind.GetType(entry) == DBTYPE_DECIMAL ? m_RowBind.GetPlaces(entry) : 0,
                                  m_bShowZeros);
                isText = false;
                break;
            case DBTYPE_I8:
            case DBTYPE_UI8:
                FormatNumberStyle(style, m_RowBind.GetDoubleValue(entry), 0, FALSE);
                isText = false;
                break;
            case DBTYPE_DATE: text = m_RowBind.GetValue(entry); break;
            case DBTYPE_BSTR:
                text = m_RowBind.GetValue(entry);
                if (truncated)
                    text += "...";
                // The column's base style is rich text, so a plain string has to be moved to the
                // text style cell by cell.
                if (!IsRichText(text))
                    style.SetBaseStyle(CSharedGrid::m_bsText);
                break;
            default:
                text = m_RowBind.GetValue(entry);
                if (truncated)
                    text += "...";
                break;
            }
        }
        // The numeric branches have already set value and type through FormatNumberStyle, and this
        // would overwrite them with an empty text.
        if (isText)
            style.SetValue(text).SetValueType(GX_VT_STRING);
    }
    if (status == DBSTATUS_S_ISNULL)
        style.SetValue("").SetValueType(GX_VT_STRING);
}

// --- Distinct values -------------------------------------------------------

void COLEDBParam::GetUniqueFieldValues(WORD field, CValueColorList& list)
{
    // A lookup column lists the descriptions of its table, including those no row uses; other
    // columns list what the shown rowset holds.
    if (m_EnumRowsets.GetAt(field))
        LoadReferencedValues(field, list);
    else
        LoadValues(field, list, m_Rowset.m_spRowset);
}

void COLEDBParam::LoadReferencedValues(WORD field, CValueColorList& list)
{
    CEnumRowset* lookup = m_EnumRowsets.GetAt(field);
    if (!lookup)
        return;
    // The walk ends at the first code other than S_OK, which is how the end of the rowset is
    // reported. Descriptions that occur twice are dropped by AddValue.
    for (HRESULT hr = OLEDB_Check(lookup->MoveFirst()); hr == S_OK && lookup->m_hRow != DB_NULL_HROW;
         hr = OLEDB_Check(lookup->MoveNext()))
        list.AddValue(CString(std::string_view(lookup->m_szDescription,
                                               strnlen(lookup->m_szDescription, sizeof lookup->m_szDescription))));
}

CComPtr<IRowset> COLEDBParam::createSortedView(WORD field, IRowset* rowset)
{
    // The column's ordinal comes from the field table: without a bookmark
    // column, field n is ordinal n + 1.
    const DBCOLUMNINFO* column = GetColumnInfo(field);
    if (!column)
        OLEDB_Check(DB_E_BADORDINAL);
    // The values are read through a rowset of their own, so the shown one keeps its order.
    CComPtr<IRowsetView> views = Require<IRowsetView>(rowset);
    CComPtr<IViewRowset> view;
    OLEDB_Check(views->CreateView(nullptr, IID_IViewRowset, reinterpret_cast<IUnknown**>(&view)));
    CComPtr<IViewSort> sort = Require<IViewSort>(view);
    const DBORDINAL ordinal = column->iOrdinal;
    const DBSORT order = DBSORT_ASCENDING;
    OLEDB_Check(sort->SetSortOrder(1, &ordinal, &order));
    CComPtr<IRowset> sorted;
    OLEDB_Check(view->OpenViewRowset(nullptr, IID_IRowset, reinterpret_cast<IUnknown**>(&sorted)));
    return sorted;
}

// Takes over the row handle and releases it. The answer points into m_strFoundText and holds until
// the next call; it is empty for a null or empty value, which is not added to the list.
const char* COLEDBParam::AddDataToList(IRowset* rowset, HACCESSOR accessor, HROW row, CValueColorList& list)
{
    TextSlot slot{nullptr, DBSTATUS_S_ISNULL};
    const HRESULT hr = rowset->GetData(row, accessor, &slot);
    rowset->ReleaseRows(1, &row, nullptr, nullptr, nullptr);
    m_strFoundText.Empty();
    if (SUCCEEDED(hr) && slot.text && (slot.status == DBSTATUS_S_OK || slot.status == DBSTATUS_S_TRUNCATED))
        m_strFoundText = slot.text;
    // The provider allocated this text for the by-reference binding. It is freed before the check
    // below can throw.
    CoTaskMemFree(slot.text);
    OLEDB_Check(hr);
    if (!m_strFoundText.IsEmpty())
        list.AddValue(m_strFoundText);
    return m_strFoundText.GetString();
}

// Collects a column's distinct texts from a sorted view. It fetches rows until one has a text,
// then searches each time for the next row that differs from the last text found.
void COLEDBParam::LoadValues(WORD field, CValueColorList& list, IRowset* rowset)
{
    CComPtr<IRowset> sorted = createSortedView(field, rowset);
    CComPtr<IAccessor> accessor = Require<IAccessor>(sorted);
    CComPtr<IRowsetFind> find = Require<IRowsetFind>(sorted);
    // The same accessor serves to fetch a text and to pass the search value, so both use the one
    // slot layout.
    DBBINDING binding = TextBinding(GetColumnInfo(field)->iOrdinal, 0);
    HACCESSOR handle = DB_NULL_HACCESSOR;
    OLEDB_Check(accessor->CreateAccessor(DBACCESSOR_ROWDATA, 1, &binding, sizeof(TextSlot), &handle, nullptr));
    AccessorScope release(accessor, handle);

    OLEDB_Check(sorted->RestartPosition(DB_NULL_HCHAPTER));
    bool found = false;
    for (;;) {
        HROW row = DB_NULL_HROW;
        HROW* rows = &row;
        DBCOUNTITEM obtained = 0;
        OLEDB_Check(sorted->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &obtained, &rows));
        if (obtained == 0)
            break;
        // Null and empty values sort to the front where the order is ascending, so they are
        // stepped over until the first real text.
        if (*AddDataToList(sorted, handle, row, list)) {
            found = true;
            break;
        }
    }
    // Each search passes every row equal to the last text, so each distinct
    // text is met once, in order.
    while (found) {
        // A copy is needed: the search value points into it, while AddDataToList empties and
        // refills m_strFoundText.
        CString last = m_strFoundText;
        TextSlot value{const_cast<char*>(last.GetString()), DBSTATUS_S_OK};
        HROW row = DB_NULL_HROW;
        HROW* rows = &row;
        DBCOUNTITEM obtained = 0;
        // The null bookmark makes the search go on from the present position. Over a, a, b, c the
        // first loop finds a, and the searches then give b, c and no row.
        OLEDB_Check(
            find->FindNextRow(DB_NULL_HCHAPTER, handle, &value, DBCOMPAREOPS_NE, 0, nullptr, 0, 1, &obtained, &rows));
        if (obtained == 0)
            break;
        found = *AddDataToList(sorted, handle, row, list) != '\0';
    }
}

// --- Notifications ---------------------------------------------------------

STDMETHODIMP COLEDBParam::OnRowChange(IRowset*, DBCOUNTITEM cRows, const HROW rghRows[], DBREASON eReason,
                                      DBEVENTPHASE ePhase, BOOL)
{
    // Cleared before any reason is sorted out, so even a change the grid ignores makes the next
    // read fetch again.
    m_hLastFetchedRow = DB_NULL_HROW;
    // These codes are successes: they tell the provider that the reason or phase is not wanted,
    // without objecting to the change.
    if (eReason != DBREASON_ROW_DELETE && eReason != DBREASON_ROW_INSERT && eReason != DBREASON_ROW_UPDATE)
        return DB_S_UNWANTEDREASON;
    if (ePhase != DBEVENTPHASE_ABOUTTODO && ePhase != DBEVENTPHASE_DIDEVENT)
        return DB_S_UNWANTEDPHASE;
    auto* grid = dynamic_cast<COLEMatrel*>(GetGrid());
    if (!grid)
        return S_OK;
    // Only the first row of a notice is passed on; a notice without rows gives the null handle.
    const HROW row = cRows > 0 && rghRows ? rghRows[0] : DB_NULL_HROW;
    // The provider is no C++ caller: what the grid throws ends here.
    try {
        // The grid is told twice, before the change while the old row still stands and after it is
        // done.
        if (ePhase == DBEVENTPHASE_ABOUTTODO)
            grid->BeforeRowChange(eReason, row);
        else
            grid->AfterRowChange(eReason, row);
    } catch (CException* e) {
        LogFailure(e, "a row change could not be shown");
        e->Delete();
    }
    return S_OK;
}

// Reacts to a change of the rowset as a whole, and only once it is complete; as with row changes,
// no MFC exception gets through to the provider.
STDMETHODIMP COLEDBParam::OnRowsetChange(IRowset*, DBREASON eReason, DBEVENTPHASE ePhase, BOOL)
{
    m_hLastFetchedRow = DB_NULL_HROW;
    if (eReason != DBREASON_ROWSET_CHANGED)
        return DB_S_UNWANTEDREASON;
    if (ePhase != DBEVENTPHASE_DIDEVENT)
        return DB_S_UNWANTEDPHASE;
    auto* grid = dynamic_cast<COLEMatrel*>(GetGrid());
    if (!grid)
        return S_OK;
    try {
        grid->OnUpdateRowset();
    } catch (CException* e) {
        LogFailure(e, "a changed rowset could not be shown");
        e->Delete();
    }
    return S_OK;
}
