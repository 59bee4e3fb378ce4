// Finding rows by the text of one column: the find dialog's search with its
// wrap past the end, and the incremental search of typed characters. Both
// search the rowset through the provider, not the grid's display, so they
// reach rows that were never drawn.
#include <matrel/matrel.h>

#include <gridkit/model/gxdefs.h>
#include <matrel/oledbcheck.h>
#include <matrel/oledbparam.h>
#include <matrel/resource.h>
#include <mfc/app.h>
#include <mfc/frame.h>
#include <mfc/services.h>
#include <win32/time.h>

namespace {

// Scroll the new current cell into view, repaint the old and the new one,
// and paint before returning.
constexpr UINT kMoveFlags = GX_SCROLLINVIEW | GX_REDRAWCURRENTCELL | GX_UPDATENOW;
// Keystrokes further apart than this start a new search text.
constexpr DWORD kSearchKeyGapMs = 1000;

void ShowInStatusBar(LPCSTR text)
{
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(text);
}

// The interfaces and handles of one search, released on every way out.
class RowSearch {
public:
    explicit RowSearch(IRowset* rowset) : m_rowset(rowset)
    {
        OLEDB_Check(rowset->QueryInterface(IID_IAccessor, reinterpret_cast<void**>(&m_accessor)));
        OLEDB_Check(rowset->QueryInterface(IID_IRowsetFind, reinterpret_cast<void**>(&m_find)));
    }
    ~RowSearch()
    {
        if (m_row != DB_NULL_HROW)
            m_rowset->ReleaseRows(1, &m_row, nullptr, nullptr, nullptr);
        if (m_handle != DB_NULL_HACCESSOR)
            m_accessor->ReleaseAccessor(m_handle, nullptr);
    }
    RowSearch(const RowSearch&) = delete;
    RowSearch& operator=(const RowSearch&) = delete;

    // The compare value is a BSTR, bound by the column's own ordinal.
    void Bind(DBORDINAL ordinal)
    {
        DBBINDING binding{};
        binding.iOrdinal = ordinal;
        binding.obValue = 0;
        binding.dwPart = DBPART_VALUE;
        binding.dwMemOwner = DBMEMOWNER_CLIENTOWNED;
        binding.eParamIO = DBPARAMIO_NOTPARAM;
        binding.cbMaxLen = sizeof(BSTR);
        binding.wType = DBTYPE_BSTR;
        binding.bPrecision = 255;
        binding.bScale = 255;
        OLEDB_Check(m_accessor->CreateAccessor(DBACCESSOR_ROWDATA, 1, &binding, sizeof(BSTR), &m_handle, nullptr));
    }

    // The row found, or DB_NULL_HROW.
    HROW Find(BSTR value, DBCOMPAREOP op, DBBKMARK bookmarkLength, const BYTE* bookmark, DBROWOFFSET offset,
              DBROWCOUNT count)
    {
        HROW* rows = &m_row;
        DBCOUNTITEM obtained = 0;
        const HRESULT hr = m_find->FindNextRow(DB_NULL_HCHAPTER, m_handle, &value, op, bookmarkLength, bookmark, offset,
                                               count, &obtained, &rows);
        m_accessor->ReleaseAccessor(m_handle, nullptr);
        m_handle = DB_NULL_HACCESSOR;
        if (hr == DB_E_BADSTARTPOSITION)
            return DB_NULL_HROW;
        OLEDB_Check(hr);
        if (obtained == 0)
            m_row = DB_NULL_HROW;
        return m_row;
    }

private:
    IRowset* m_rowset;
    CComPtr<IAccessor> m_accessor;
    CComPtr<IRowsetFind> m_find;
    HACCESSOR m_handle = DB_NULL_HACCESSOR;
    HROW m_row = DB_NULL_HROW;
};

} // namespace

long COLEMatrel::FindNext(DWORD bookmarkLength, BYTE* bookmark, int field, const char* text, BOOL down, BOOL matchCase,
                          BOOL fromStart)
{
    COLEDBParam* param = GetOLEDBParam();
    IRowset* rowset = param ? param->GetRowset().m_spRowset.p : nullptr;
    if (!rowset)
        OLEDB_Check(E_UNEXPECTED);
    const DBCOLUMNINFO* column = param->GetColumnInfo(field);
    if (!column)
        OLEDB_Check(DB_E_BADORDINAL);
    RowSearch search(rowset);
    search.Bind(column->iOrdinal);
    CComBSTR value(text ? text : "");
    const DBCOMPAREOP op =
        DBCOMPAREOPS_BEGINSWITH | (matchCase ? DBCOMPAREOPS_CASESENSITIVE : DBCOMPAREOPS_CASEINSENSITIVE);
    // From a bookmark the start row itself is passed over.
    const DBROWOFFSET offset = fromStart ? -1 : (down ? 1 : -1);
    const HROW row = search.Find(value.m_str, op, bookmark ? bookmarkLength : 0, bookmark, offset, down ? 1 : -1);
    return row == DB_NULL_HROW ? -1 : param->GetRecordFromHROW(row);
}

ROWCOL COLEMatrel::FindNext(ROWCOL row, ROWCOL col, const char* text, BOOL down, BOOL matchCase)
{
    ATL::CBookmark<0> bookmark;
    GetBookmarkFromRow(row, bookmark);
    const long record = FindNext(static_cast<DWORD>(bookmark.GetSize()), bookmark.GetBuffer(), GetFieldFromCol(col),
                                 text, down, matchCase, FALSE);
    return record < 0 ? GetHeaderRows() : GetRowFromRecord(record);
}

// The grid answers every find itself, the notice of a text not found
// included, so the kit adds none of its own.
BOOL COLEMatrel::OnFindNext(LPCSTR text, BOOL next, BOOL matchCase)
{
    const CString wanted = text ? text : "";
    FindState& state = GetFindState();
    state.text = wanted;
    state.down = next;
    state.matchCase = matchCase;
    ShowInStatusBar("");
    ROWCOL row = 0, col = 0;
    if (GetRowCount() == 0 || GetColCount() == 0 || !GetCurrentCell(row, col) || col == 0 || IsUnboundColumn(col))
        return TRUE;
    const short field = GetFieldFromCol(col);
    if (field < 0 || field >= GetBoundColCount())
        return TRUE;

    ATL::CBookmark<0> bookmark;
    GetBookmarkFromRow(row, bookmark);
    long record =
        FindNext(static_cast<DWORD>(bookmark.GetSize()), bookmark.GetBuffer(), field, wanted, next, matchCase, FALSE);
    if (record >= 0) {
        SetCurrentCell(GetRowFromRecord(record), col, kMoveFlags);
        return TRUE;
    }
    // Past the end: from the first row down, or from the last row up.
    ATL::CRowset& rowset = GetOLEDBParam()->GetRowset();
    if (next) {
        OLEDB_Check(rowset.MoveFirst());
        record = FindNext(0, nullptr, field, wanted, TRUE, matchCase, TRUE);
    } else {
        OLEDB_Check(rowset.MoveLast());
        record = FindNext(0, nullptr, field, wanted, FALSE, matchCase, FALSE);
    }
    if (record >= 0) {
        SetCurrentCell(GetRowFromRecord(record), col, kMoveFlags);
        CString passed;
        passed.LoadString(IDS_FIND_PASSED_END);
        ShowInStatusBar(passed);
        return TRUE;
    }
    SetCurrentCell(row, col, kMoveFlags);
    CString format, notice;
    format.LoadString(IDS_FIND_NOT_FOUND);
    notice.Format(format, wanted.GetString());
    AfxMessageBox(notice, MB_OK | MB_ICONINFORMATION);
    return TRUE;
}

BOOL COLEMatrel::DoIncrementalSearch(char c)
{
    const DWORD now = GetTickCount();
    if (c == '\b') {
        if (!m_strSearch.IsEmpty())
            m_strSearch.Delete(m_strSearch.GetLength() - 1);
    } else {
        if (now - m_dwLastSearchKey > kSearchKeyGapMs)
            m_strSearch.Empty();
        m_strSearch += c;
    }
    m_dwLastSearchKey = now;

    ROWCOL row = 0, col = 0;
    if (!GetCurrentCell(row, col) || col == 0 || IsUnboundColumn(col))
        return FALSE;
    CGXStyle columnStyle;
    GetStyleRowCol(0, col, columnStyle, gxCopy, -1);
    if (!columnStyle.GetIncludeBaseStyle() || columnStyle.GetBaseStyle() != CSharedGrid::m_bsText)
        return FALSE;

    // Always from the top: the first row in grid order whose value begins
    // with the whole search text.
    const CString first = GetValueRowCol(1, col);
    if (first.GetLength() >= m_strSearch.GetLength() &&
        first.Left(m_strSearch.GetLength()).CompareNoCase(m_strSearch) == 0) {
        SetCurrentCell(1, col, kMoveFlags);
        return TRUE;
    }
    const ROWCOL found = FindNext(1, col, m_strSearch, TRUE, FALSE);
    if (found != GetHeaderRows())
        SetCurrentCell(found, col, kMoveFlags);
    return TRUE;
}
