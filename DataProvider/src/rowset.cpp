/*
 * Answers OLE DB rowset calls on a table by way of chapters, each a set of its rows in some order.
 * FindChapter turns a handle into a chapter, and shared helpers then fetch, compare or locate rows
 * in it, their result passing through ReportError. A chapter keeps its own fetch position, which
 * GetNextRows and FindNextRow read and write back. The table must be set before
 * CreateDefaultChapter, and the default chapter must exist before a bookmark is resolved. View
 * chapters live in a list here, counted by handle, and are released when that count reaches zero
 * or the rowset ends.
 */
#include "rowset.h"

#include "rowsetfetch.h"
#include "view.h"

#include <algorithm>

namespace vogprovider {

namespace {

DBREASON ReasonOf(RowChange kind)
{
    switch (kind) {
    case RowChange::Insert: return DBREASON_ROW_INSERT;
    case RowChange::Delete: return DBREASON_ROW_DELETE;
    // Whatever is neither an insert nor a delete is reported as an update, a kind added to
    // RowChange later included.
    default: return DBREASON_ROW_UPDATE;
    }
}

} // namespace

HRESULT CDPRowset::Create(CRowsetHelper* source, CComPtr<CComObject<CDPRowset>>& out)
{
    CComObject<CDPRowset>* rowset = nullptr;
    HRESULT hr = CComObject<CDPRowset>::CreateInstance(&rowset);
    if (FAILED(hr))
        return hr;
    // CreateInstance hands back an object with a count of zero, so out takes the first reference
    // before InitFrom runs. On failure out is left as it was.
    out = rowset;
    rowset->InitFrom(source);
    return S_OK;
}

void CDPRowset::FinalRelease()
{
    // Newest first: a view chapter may sit on an older one.
    while (!chapters_.empty()) {
        // The entry leaves the list before its chapter is released, so nothing that runs during
        // Release can find it there.
        CFilterChapter* chapter = chapters_.back().chapter;
        chapters_.pop_back();
        chapter->Release();
    }
    // The default chapter goes after the view chapters, which may sit on it, and before
    // ReleaseHelper, since it was built on a reference to the table.
    default_.reset();
    ReleaseHelper();
}

// Builds the chapter that DB_NULL_HCHAPTER stands for. Its rows come from the default chapter of
// from where there is one, so a filter here narrows what that rowset already shows; otherwise they
// come straight from the table. The table is dereferenced, so it must be set first.
void CDPRowset::CreateDefaultChapter(CDPRowset* from, const CFilter& filter)
{
    CRowSource* source = Table();
    if (from && from->DefaultChapter())
        source = from->DefaultChapter();
    if (filter.groups.empty() && filter.sort.empty())
        default_ = std::make_unique<CNullChapter>(*this, *Table(), *source);
    else
        default_ = std::make_unique<CNullFilterChapter>(*this, *Table(), *source, filter);
}

// A handle is the address of the chapter as a CChapter, hence the cast before comparing. It is
// only compared, not followed, so an unknown handle gives null. The result points into chapters_
// and is good only until an entry is added or erased.
CDPRowset::ViewChapter* CDPRowset::FindViewChapter(HCHAPTER handle)
{
    for (ViewChapter& c : chapters_)
        if (reinterpret_cast<HCHAPTER>(static_cast<CChapter*>(c.chapter)) == handle)
            return &c;
    return nullptr;
}

// The null handle gives the default chapter, which is itself null until CreateDefaultChapter has
// run; callers then answer DB_E_BADCHAPTER as for an unknown handle.
CChapter* CDPRowset::FindChapter(HCHAPTER handle) const
{
    if (handle == DB_NULL_HCHAPTER)
        return default_.get();
    for (const ViewChapter& c : chapters_)
        if (reinterpret_cast<HCHAPTER>(static_cast<CChapter*>(c.chapter)) == handle)
            return c.chapter;
    return nullptr;
}

CChapter* CDPRowset::OpenChapter(CChapter& source, const CFilter& filter)
{
    auto* chapter = new CFilterChapter(source, filter);
    // The entry takes over the reference the chapter is created with, given back by ReleaseChapter
    // or FinalRelease. The 1 counts the handle's references, which are kept apart from the
    // chapter's own count.
    chapters_.push_back(ViewChapter{chapter, 1});
    return chapter;
}

// Null means the chapter carries no filter, and MakeView then sets none on the view. The pointer
// reaches into the chapter and lives no longer than it does.
const CFilter* CDPRowset::FilterOf(const CChapter& chapter) const
{
    if (auto* filtered = dynamic_cast<const CFilterChapterBase*>(&chapter))
        return &filtered->Filter();
    return nullptr;
}

BookmarkToRow CDPRowset::ToRow() const
{
    // Bookmarks are resolved by the table, whatever chapter they are used in.
    return [this](ULONG bookmark) { return default_->FindBookmark(bookmark); };
}

HRESULT CDPRowset::AddRefRows(DBCOUNTITEM cRows, const HROW rghRows[], DBREFCOUNT rgRefCounts[],
                              DBROWSTATUS rgRowStatus[])
{
    return CountNothing(cRows, rghRows, rgRefCounts, rgRowStatus);
}

// Goes through the same call as AddRefRows, so taking and giving back a row handle are answered
// alike; the row options are not looked at.
HRESULT CDPRowset::ReleaseRows(DBCOUNTITEM cRows, const HROW rghRows[], DBROWOPTIONS[], DBREFCOUNT rgRefCounts[],
                               DBROWSTATUS rgRowStatus[])
{
    return CountNothing(cRows, rghRows, rgRefCounts, rgRowStatus);
}

HRESULT CDPRowset::GetNextRows(HCHAPTER hChapter, DBROWOFFSET lRowsOffset, DBROWCOUNT cRows,
                               DBCOUNTITEM* pcRowsObtained, HROW** prghRows)
{
    if (cRows == 0)
        return S_OK;
    CChapter* chapter = FindChapter(hChapter);
    if (!chapter)
        return ReportError(DB_E_BADCHAPTER);
    // The position goes to FetchRows and is then stored again, whatever the result, so the next
    // call goes on from where this one left it. The sign of cRows is kept too: FindNextRow takes
    // its direction from it when asked for no rows.
    long position = chapter->FetchPosition();
    HRESULT hr = FetchRows(*chapter, position, lRowsOffset, cRows, pcRowsObtained, prghRows);
    chapter->SetFetchPosition(position, cRows < 0);
    return hr;
}

HRESULT CDPRowset::RestartPosition(HCHAPTER hChapter)
{
    CChapter* chapter = FindChapter(hChapter);
    if (!chapter)
        return ReportError(DB_E_BADCHAPTER);
    // -1 means no row has been fetched yet. FindNextRow then counts a negative offset from the end
    // and any other from the first row.
    chapter->SetFetchPosition(-1, false);
    return S_OK;
}

HRESULT CDPRowset::GetData(HROW hRow, HACCESSOR hAccessor, void* pData)
{
    CTableBase* table = Table();
    // A row handle is the row's number in the table, and a negative position means the table does
    // not have that row. Checking this first keeps the reads below from using a row that is gone.
    if (!table || table->GetPosition(static_cast<ULONG>(hRow)) < 0)
        return ReportError(DB_E_BADROWHANDLE);
    const AccessorRecord* accessor = FindAccessor(hAccessor);
    if (!accessor)
        return ReportError(DB_E_BADACCESSORHANDLE);
    if (!(accessor->flags & DBACCESSOR_ROWDATA))
        return ReportError(DB_E_BADACCESSORTYPE);
    const RowValues* values = table->GetRowValues(static_cast<ULONG>(hRow));
    auto* data = static_cast<BYTE*>(pData);
    size_t good = 0;
    HRESULT last = S_OK;
    for (const DBBINDING& b : accessor->bindings) {
        HRESULT hr = S_OK;
        // Ordinal 0 is the bookmark, made from the row's number rather than from a column. Columns
        // count from 1, so ordinal 1 reads column 0.
        if (b.iOrdinal == 0) {
            DBSTATUS* status = StatusOf(b, data);
            DBLENGTH* length = LengthOf(b, data);
            if (status)
                *status = DBSTATUS_S_OK;
            if (length)
                *length = 0;
            if (b.dwPart & DBPART_VALUE) {
                ULONG bookmark = table->GetBookmark(static_cast<ULONG>(hRow));
                DBLENGTH converted = 0;
                DBSTATUS st = DBSTATUS_S_OK;
                hr = Convert()->DataConvert(DBTYPE_UI4, b.wType, sizeof bookmark, &converted, &bookmark,
                                            data + b.obValue, b.cbMaxLen, DBSTATUS_S_OK, &st, b.bPrecision, b.bScale,
                                            DBDATACONVERT_DEFAULT);
                if (status)
                    *status = st;
                if (length)
                    *length = converted;
                // DataConvert can succeed and still report through the status that the value did
                // not fit the binding. That counts as a failure here, except for truncation, where
                // the consumer still gets part of the value.
                if (SUCCEEDED(hr) && st != DBSTATUS_S_OK && st != DBSTATUS_S_TRUNCATED)
                    hr = DB_E_ERRORSOCCURRED;
            }
        } else if (b.iOrdinal <= Meta()->GetColumnCount()) {
            const CColumnDef& column = Meta()->GetColumn(b.iOrdinal - 1);
            // A row without values has each of its columns written from a null pointer.
            hr = WriteValue(*column.type, values ? (*values)[b.iOrdinal - 1] : nullptr, b, data, Convert());
        } else {
            hr = DB_E_BADORDINAL;
        }
        if (SUCCEEDED(hr))
            ++good;
        else
            last = hr;
    }
    // With three bindings, three good ones give S_OK, one or two give DB_S_ERRORSOCCURRED, and
    // none gives the error. An accessor with no bindings gives S_OK, as zero equals zero.
    if (good == accessor->bindings.size())
        return S_OK;
    if (good)
        return DB_S_ERRORSOCCURRED;
    // The last binding's failure is what gets reported, while the caller receives the general
    // code.
    ReportError(last);
    return DB_E_ERRORSOCCURRED;
}

HRESULT CDPRowset::Compare(HCHAPTER hChapter, DBBKMARK cbBookmark1, const BYTE* pBookmark1, DBBKMARK cbBookmark2,
                           const BYTE* pBookmark2, DBCOMPARE* pComparison)
{
    CChapter* chapter = FindChapter(hChapter);
    if (!chapter)
        return ReportError(DB_E_BADCHAPTER);
    return ReportError(
        CompareBookmarks(*chapter, ToRow(), cbBookmark1, pBookmark1, cbBookmark2, pBookmark2, pComparison));
}

HRESULT CDPRowset::GetRowsAt(HWATCHREGION, HCHAPTER hChapter, DBBKMARK cbBookmark, const BYTE* pBookmark,
                             DBROWOFFSET lRowsOffset, DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained, HROW** prghRows)
{
    // Cleared before any check, so a caller that ignores a failure still sees no rows. Unlike
    // GetNextRows, nothing is written back to the chapter's fetch position here.
    if (pcRowsObtained)
        *pcRowsObtained = 0;
    if (cRows == 0)
        return S_OK;
    CChapter* chapter = FindChapter(hChapter);
    if (!chapter)
        return ReportError(DB_E_BADCHAPTER);
    return ReportError(RowsAt(*chapter, ToRow(), cbBookmark, pBookmark, lRowsOffset, cRows, pcRowsObtained, prghRows));
}

// The chapter handle is not looked at: ToRow resolves a bookmark the same way for every chapter.
// Hash does likewise.
HRESULT CDPRowset::GetRowsByBookmark(HCHAPTER, DBCOUNTITEM cRows, const DBBKMARK rgcbBookmarks[],
                                     const BYTE* rgpBookmarks[], HROW rghRows[], DBROWSTATUS rgRowStatus[])
{
    return ReportError(RowsByBookmark(ToRow(), cRows, rgcbBookmarks, rgpBookmarks, rghRows, rgRowStatus));
}

HRESULT CDPRowset::Hash(HCHAPTER, DBBKMARK cBookmarks, const DBBKMARK rgcbBookmarks[], const BYTE* rgpBookmarks[],
                        DBHASHVALUE rgHashedValues[], DBROWSTATUS rgBookmarkStatus[])
{
    return ReportError(
        HashBookmarks(ToRow(), cBookmarks, rgcbBookmarks, rgpBookmarks, rgHashedValues, rgBookmarkStatus));
}

HRESULT CDPRowset::GetApproximatePosition(HCHAPTER hChapter, DBBKMARK cbBookmark, const BYTE* pBookmark,
                                          DBCOUNTITEM* pulPosition, DBCOUNTITEM* pcRows)
{
    CChapter* chapter = FindChapter(hChapter);
    if (!chapter)
        return ReportError(DB_E_BADCHAPTER);
    return ReportError(ApproximatePosition(*chapter, ToRow(), cbBookmark, pBookmark, pulPosition, pcRows));
}

HRESULT CDPRowset::GetRowsAtRatio(HWATCHREGION, HCHAPTER hChapter, DBCOUNTITEM ulNumerator, DBCOUNTITEM ulDenominator,
                                  DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained, HROW** prghRows)
{
    // A cRows of zero is not answered early as in GetRowsAt: the chapter is checked and
    // RowsAtRatio decides.
    if (pcRowsObtained)
        *pcRowsObtained = 0;
    CChapter* chapter = FindChapter(hChapter);
    if (!chapter)
        return ReportError(DB_E_BADCHAPTER);
    return ReportError(RowsAtRatio(*chapter, ulNumerator, ulDenominator, cRows, pcRowsObtained, prghRows));
}

HRESULT CDPRowset::GetExactPosition(HCHAPTER hChapter, DBBKMARK cbBookmark, const BYTE* pBookmark,
                                    DBCOUNTITEM* pulPosition, DBCOUNTITEM* pcRows)
{
    // The exact position is the very answer GetApproximatePosition gives, so making that one an
    // estimate would change this one too.
    return GetApproximatePosition(hChapter, cbBookmark, pBookmark, pulPosition, pcRows);
}

HRESULT CDPRowset::GetProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
                                 DBPROPSET** prgPropertySets)
{
    return ReportError(Properties()->GetProperties(cPropertyIDSets, rgPropertyIDSets, pcPropertySets, prgPropertySets));
}

HRESULT CDPRowset::GetReferencedRowset(DBORDINAL iOrdinal, REFIID riid, IUnknown** ppReferencedRowset)
{
    ClearError();
    if (!ppReferencedRowset)
        return ReportError(E_INVALIDARG);
    *ppReferencedRowset = nullptr;
    // The bookmark column refers to the rowset's own rows, so the answer is this rowset itself.
    if (iOrdinal == 0)
        return GetUnknown()->QueryInterface(riid, reinterpret_cast<void**>(ppReferencedRowset));
    if (iOrdinal > Meta()->GetColumnCount())
        return ReportError(DB_E_BADORDINAL);
    CTableMeta* reference = Meta()->GetColumn(iOrdinal - 1).reference;
    if (!reference)
        return ReportError(DB_E_NOTAREFERENCECOLUMN);
    CTableBase* table = nullptr;
    HRESULT hr = reference->OpenTable(&table, nullptr);
    if (FAILED(hr))
        return ReportError(hr);
    CComPtr<CComObject<CDPRowset>> rowset;
    hr = Create(nullptr, rowset);
    if (SUCCEEDED(hr)) {
        // The table must be set before the default chapter is made, which dereferences it. With no
        // source rowset and an empty filter the new rowset shows the whole table, and it gets the
        // same owner as this one.
        rowset->SetTableMgr(TableMgr());
        rowset->SetTable(table);
        rowset->CreateDefaultChapter(nullptr, CFilter{});
        rowset->SetSite(Owner(), OwnerLink());
        hr = rowset->QueryInterface(riid, reinterpret_cast<void**>(ppReferencedRowset));
    }
    // Gives back the reference OpenTable returned, whether or not the rowset was made. The local
    // rowset pointer lets go as well, so after a failed QueryInterface the new rowset goes away
    // with it.
    table->Release();
    return ReportError(hr);
}

HRESULT CDPRowset::GetSpecification(REFIID riid, IUnknown** ppSpecification)
{
    if (!ppSpecification)
        return E_INVALIDARG;
    *ppSpecification = nullptr;
    // Having no owner is not an error: the caller gets S_FALSE and a null pointer.
    if (!Owner())
        return S_FALSE;
    return Owner()->QueryInterface(riid, reinterpret_cast<void**>(ppSpecification));
}

HRESULT CDPRowset::FindNextRow(HCHAPTER hChapter, HACCESSOR hAccessor, void* pFindValue, DBCOMPAREOP CompareOp,
                               DBBKMARK cbBookmark, const BYTE* pBookmark, DBROWOFFSET lRowsOffset, DBROWCOUNT cRows,
                               DBCOUNTITEM* pcRowsObtained, HROW** prghRows)
{
    ClearError();
    if (pcRowsObtained)
        *pcRowsObtained = 0;
    // The output pointers are needed only when rows are asked for; with cRows of zero the call
    // just moves the position to the match.
    if ((cRows != 0 && (!pcRowsObtained || !prghRows)) || (cbBookmark != 0 && !pBookmark) || !hAccessor)
        return ReportError(E_INVALIDARG);
    CChapter* chapter = FindChapter(hChapter);
    if (!chapter)
        return ReportError(DB_E_BADCHAPTER);
    const long count = static_cast<long>(chapter->GetRowCount());
    long base = chapter->FetchPosition();
    // A bookmark replaces the fetch position as the base of the search.
    if (cbBookmark != 0 && !BookmarkPosition(*chapter, cbBookmark, pBookmark, ToRow(), base))
        return ReportError(DB_E_BADBOOKMARK);
    // In a chapter of 10 rows, base 4 and offset 2 start at 6. With no base, offset 0 starts at 0
    // and offset -3 at 7.
    long start = base != -1
        ? base + static_cast<long>(lRowsOffset)
        : (lRowsOffset >= 0 ? static_cast<long>(lRowsOffset) : count + static_cast<long>(lRowsOffset));
    // A start equal to count is allowed: it lies just past the last row, where a forward search
    // finds nothing and a backward one begins at the last row.
    if (start < 0 || start > count)
        return ReportError(DB_E_BADSTARTPOSITION);
    const AccessorRecord* accessor = FindAccessor(hAccessor);
    if (!accessor)
        return ReportError(DB_E_BADACCESSORHANDLE);
    // The accessor describes the one value to look for, so it must have exactly one binding, and
    // that on a real column.
    if (accessor->bindings.size() != 1)
        return ReportError(DB_E_BADBINDINFO);
    const DBBINDING& binding = accessor->bindings[0];
    if (binding.iOrdinal == 0 || binding.iOrdinal > Meta()->GetColumnCount())
        return ReportError(DB_E_BADORDINAL);
    const size_t column = binding.iOrdinal - 1;
    const CDataType& type = *Meta()->GetColumn(column).type;
    std::unique_ptr<AsnType> value;
    HRESULT hr = ReadValue(type, binding, static_cast<const BYTE*>(pFindValue), Convert(), value);
    if (FAILED(hr))
        return ReportError(hr);
    // The sign of cRows gives the direction; with no rows asked for, the search goes the way of
    // the chapter's last fetch.
    const bool backward = cRows != 0 ? cRows < 0 : chapter->FetchedBackward();
    auto valueAt = [&](long p) {
        const RowValues* values = Table()->GetRowValues(chapter->GetRowIndex(static_cast<size_t>(p)));
        return values ? (*values)[column] : nullptr;
    };
    long found = -1;
    // Binary search needs the rows sorted by the sought column: the chapter keeps key order and
    // the key is a single column, the first. Only equality can use it; any other search reads row
    // by row below.
    if ((CompareOp & ~DBCOMPAREOPS_CASESENSITIVE) == DBCOMPAREOPS_EQ && Meta()->GetKeyCount() == 1 && column == 0 &&
        chapter->KeepsKeyOrder()) {
        if (!backward) {
            // Finds the first row from start on that is not below the value. With keys 10, 20, 30,
            // 40 and 30 sought from 0, mid 2 sets hi to 2, then mids 1 and 0 are settled by lo
            // reaching 2, where the key matches.
            long lo = start, hi = count;
            while (lo < hi) {
                long mid = (lo + hi) / 2;
                if (type.CompareForSort(valueAt(mid), value.get()) < 0)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            if (lo < count && type.CompareForSort(valueAt(lo), value.get()) == 0)
                found = lo;
        } else {
            // Finds the end of the rows up to start that are not above the value, so the match, if
            // any, is the row before it. With keys 10, 20, 30, 40 and 30 sought from 4, hi starts
            // at 4, lo ends at 3 and found is 2. An empty chapter gives hi 0 and no match.
            long lo = 0, hi = std::min(start, count - 1) + 1;
            while (lo < hi) {
                long mid = (lo + hi) / 2;
                if (type.CompareForSort(valueAt(mid), value.get()) <= 0)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            if (lo > 0 && type.CompareForSort(valueAt(lo - 1), value.get()) == 0)
                found = lo - 1;
        }
    } else if (!backward) {
        for (long p = start; p < count && found < 0; ++p)
            if (type.Match(valueAt(p), value.get(), CompareOp))
                found = p;
    } else {
        for (long p = std::min(start, count - 1); p >= 0 && found < 0; --p)
            if (type.Match(valueAt(p), value.get(), CompareOp))
                found = p;
    }
    value.reset();
    // A position lies between rows: going backward it is one past the match, so that the match is
    // the first row read. Row 2 found gives 3 backward and 2 forward. Without a match it ends at
    // -1 backward or count forward.
    long position = found < 0 ? (backward ? -1 : count) : (backward ? found + 1 : found);
    HRESULT result = DB_S_ENDOFROWSET;
    if (found >= 0)
        result = FetchRows(*chapter, position, 0, cRows, pcRowsObtained, prghRows);
    // A search from the fetch position moves it; one from a bookmark leaves it where it was and,
    // if rows were asked for, records only the direction.
    if (cbBookmark == 0)
        chapter->SetFetchPosition(position, backward);
    else if (cRows != 0)
        chapter->SetFetchPosition(chapter->FetchPosition(), backward);
    return result;
}

HRESULT CDPRowset::MakeView(CChapter* from, REFIID riid, IUnknown** ppView)
{
    CComPtr<CComObject<CDPView>> view;
    HRESULT hr = CDPView::Create(this, view);
    if (FAILED(hr))
        return ReportError(hr);
    view->SetSourceRowset(this);
    // Only the chapter's own filter is copied to the view. What the chapters beneath it filter is
    // reached through the source chapter that GetView hands out.
    if (from)
        if (const CFilter* filter = FilterOf(*from))
            view->SetFilter(*filter);
    view->SetSite(GetUnknown(), this);
    return ReportError(view->QueryInterface(riid, reinterpret_cast<void**>(ppView)));
}

HRESULT CDPRowset::CreateView(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppView)
{
    ClearError();
    if (!ppView)
        return ReportError(E_INVALIDARG);
    *ppView = nullptr;
    if (FAILED(CheckOuter(pUnkOuter)))
        return ReportError(DB_E_NOAGGREGATION);
    return MakeView(nullptr, riid, ppView);
}

HRESULT CDPRowset::GetView(HCHAPTER hChapter, REFIID riid, HCHAPTER* phChapterSource, IUnknown** ppView)
{
    ClearError();
    if (phChapterSource)
        *phChapterSource = DB_NULL_HCHAPTER;
    if (!ppView)
        return ReportError(E_INVALIDARG);
    *ppView = nullptr;
    if (hChapter == DB_NULL_HCHAPTER)
        return MakeView(nullptr, riid, ppView);
    CChapter* chapter = FindChapter(hChapter);
    if (!chapter)
        return ReportError(DB_E_BADCHAPTER);
    if (phChapterSource) {
        // The default chapter goes out as the null handle, the form FindChapter takes it in. Any
        // other source is a chapter passed to OpenChapter, so the cast down holds and gives the
        // address that handles are compared by.
        const CRowSource* source = &chapter->Source();
        *phChapterSource = source == default_.get() ? DB_NULL_HCHAPTER
                                                    : reinterpret_cast<HCHAPTER>(static_cast<const CChapter*>(source));
    }
    return MakeView(chapter, riid, ppView);
}

HRESULT CDPRowset::AddRefChapter(HCHAPTER hChapter, DBREFCOUNT* pcRefCount)
{
    // The default chapter lives as long as the rowset and is not counted, so its count reads 1
    // here and in ReleaseChapter.
    if (hChapter == DB_NULL_HCHAPTER) {
        if (pcRefCount)
            *pcRefCount = 1;
        return S_OK;
    }
    ViewChapter* chapter = FindViewChapter(hChapter);
    if (!chapter)
        return ReportError(DB_E_BADCHAPTER);
    ++chapter->refs;
    if (pcRefCount)
        *pcRefCount = chapter->refs;
    return S_OK;
}

HRESULT CDPRowset::ReleaseChapter(HCHAPTER hChapter, DBREFCOUNT* pcRefCount)
{
    if (hChapter == DB_NULL_HCHAPTER) {
        if (pcRefCount)
            *pcRefCount = 1;
        return S_OK;
    }
    ViewChapter* chapter = FindViewChapter(hChapter);
    if (!chapter)
        return ReportError(DB_E_BADCHAPTER);
    const DBREFCOUNT left = --chapter->refs;
    if (pcRefCount)
        *pcRefCount = left;
    if (left == 0) {
        // The chapter pointer is copied out first, because erase invalidates the entry. The entry
        // goes before Release, so the handle is already unknown while the chapter is let go.
        CFilterChapter* gone = chapter->chapter;
        chapters_.erase(chapters_.begin() + (chapter - chapters_.data()));
        gone->Release();
    }
    return S_OK;
}

HRESULT CDPRowset::IsRowInChapter(HCHAPTER hChapter, HROW hRow)
{
    CChapter* chapter = FindChapter(hChapter);
    if (!chapter)
        return ReportError(DB_E_BADCHAPTER);
    return chapter->GetPosition(static_cast<ULONG>(hRow)) >= 0 ? S_OK : S_FALSE;
}

// A rowset is only ever made as the object Create makes, whose count these
// reach without a call through an interface.
void CDPRowset::Hold() { static_cast<CComObject<CDPRowset>*>(this)->AddRef(); }

// Gives back one Hold. This may be the last reference, so the caller must not touch the rowset
// afterwards.
void CDPRowset::Unhold() { static_cast<CComObject<CDPRowset>*>(this)->Release(); }

void CDPRowset::OnRowNotify(ULONG bookmark, RowChange kind, DWORD phase)
{
    IRowset* self = this;
    const HROW row = bookmark;
    const DBREASON reason = ReasonOf(kind);
    // The row handle is a local, so a sink may read it only during the call. TRUE tells sinks that
    // the change cannot be denied, and what they return is ignored.
    ForEachSink<IRowsetNotify>([&](IRowsetNotify* sink) { sink->OnRowChange(self, 1, &row, reason, phase, TRUE); });
}

void CDPRowset::OnRowsetNotify(DWORD phase)
{
    IRowset* self = this;
    ForEachSink<IRowsetNotify>(
        [&](IRowsetNotify* sink) { sink->OnRowsetChange(self, DBREASON_ROWSET_CHANGED, phase, TRUE); });
}

} // namespace vogprovider
