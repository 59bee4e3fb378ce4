// The rowset's rows: fetching, holding, locating and scrolling, its
// columns and accessors, and what it says of itself.
#include "rowsetobject.h"

#include "columninfo.h"
#include "report.h"
#include "rowsetprops.h"

#include <oledb/components.h>
#include <oledb/helpers.h>

#include <com/memory.h>

#include <algorithm>
#include <cstring>

namespace jet {

namespace {

// Grades a call over many rows: with three rows, none bad gives S_OK, one bad DB_S_ERRORSOCCURRED
// and three bad DB_E_ERRORSOCCURRED. No rows at all is S_OK.
HRESULT Partial(size_t bad, size_t count)
{
    return bad == 0 ? S_OK : bad < count ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
}

} // namespace

// IUnknown and IRowset share one pointer, because COM tells objects apart by their IUnknown and it
// must be the same on each query. The change and update interfaces are answered only while
// Changeable() holds, so a consumer of a read-only rowset gets E_NOINTERFACE for them.
HRESULT CJetRowset::_InternalQueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    IUnknown* p = nullptr;
    if (iid == IID_IUnknown || iid == IID_IRowset)
        p = static_cast<IRowset*>(static_cast<IRowsetExactScroll*>(this));
    else if (iid == IID_IRowsetLocate)
        p = static_cast<IRowsetLocate*>(this);
    else if (iid == IID_IRowsetScroll)
        p = static_cast<IRowsetScroll*>(this);
    else if (iid == IID_IRowsetExactScroll)
        p = static_cast<IRowsetExactScroll*>(this);
    else if (Changeable() && iid == IID_IRowsetChange)
        p = static_cast<IRowsetChange*>(this);
    else if (Changeable() && iid == IID_IRowsetUpdate)
        p = static_cast<IRowsetUpdate*>(this);
    else if (iid == IID_IRowsetInfo)
        p = static_cast<IRowsetInfo*>(this);
    else if (iid == IID_IRowsetIdentity)
        p = static_cast<IRowsetIdentity*>(this);
    else if (iid == IID_IRowsetFind)
        p = static_cast<IRowsetFind*>(this);
    else if (iid == IID_IAccessor)
        p = static_cast<IAccessor*>(this);
    else if (iid == IID_IColumnsInfo)
        p = static_cast<IColumnsInfo*>(this);
    else if (iid == IID_IColumnsRowset)
        p = static_cast<IColumnsRowset*>(this);
    else if (iid == IID_IConvertType)
        p = static_cast<IConvertType*>(this);
    else if (iid == IID_ISupportErrorInfo)
        p = static_cast<ISupportErrorInfo*>(this);
    else if (iid == IID_IConnectionPointContainer)
        p = static_cast<IConnectionPointContainer*>(this);
    if (!p)
        return E_NOINTERFACE;
    p->AddRef();
    *out = p;
    return S_OK;
}

// Runs from CreateRowset before the consumer sees the rowset. Each row moves into a shared RowPtr
// with its own handle, so list_ and handles_ can point at the same row and a change made through
// one shows in the other.
HRESULT CJetRowset::Open(RowsetContent content)
{
    HRESULT hr = oledb::CreateDataConvert(&convert_);
    if (FAILED(hr))
        return hr;
    content_ = std::move(content);
    for (Row& row : content_.rows)
        list_.push_back(NewRow(std::move(row)));
    content_.rows.clear();
    // Listening makes sense only for rows of a stored table, so rows without a connection or query
    // skip it. FinalRelease tests the same pair, which keeps Listen and Unlisten matched.
    if (content_.connection && content_.query)
        content_.connection->Listen(this);
    return S_OK;
}

// Listen was given a pointer to this rowset, so it must be taken back before the object goes.
void CJetRowset::FinalRelease()
{
    if (content_.connection && content_.query)
        content_.connection->Unlisten(this);
}

// Numbers the row from a running counter. The row is neither listed nor held yet: the caller puts
// it in list_ or handles_.
RowPtr CJetRowset::NewRow(Row data)
{
    auto row = std::make_shared<Row>(std::move(data));
    row->handle = nextHandle_++;
    return row;
}

RowPtr CJetRowset::RowOf(HROW handle) const
{
    // Held rows come first, and the map can also know rows that have left list_: a deleted row
    // still held is found here, which lets callers answer DB_E_DELETEDROW instead of a bad handle.
    auto it = handles_.find(handle);
    if (it != handles_.end())
        return it->second;
    // Listed rows are valid handles before they are held, so a sink can
    // read the rows it is told of.
    for (const RowPtr& row : list_)
        if (row->handle == handle)
            return row;
    return nullptr;
}

// Adds one reference, which the consumer gives back through ReleaseRows, and enters the row in
// handles_ so that it outlives its place in list_.
HROW CJetRowset::Hold(const RowPtr& row)
{
    ++row->refs;
    handles_[row->handle] = row;
    return row->handle;
}

// Compares addresses, not values, so two rows with equal contents are told apart.
long CJetRowset::PositionOf(const Row& row) const
{
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i].get() == &row)
            return static_cast<long>(i);
    return -1;
}

long CJetRowset::IndexOfBookmark(LONG bookmark) const
{
    // Zero is turned away before the search, so it matches no row, not even one whose own bookmark
    // is 0.
    if (bookmark == 0)
        return -1;
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i]->bookmark == bookmark)
            return static_cast<long>(i);
    return -1;
}

// Takes the row out of list_ only; its entry in handles_ and its flags are the caller's concern. A
// row that is not listed is left alone, so a second call changes nothing.
void CJetRowset::Drop(const RowPtr& row)
{
    // With fetchPosition_ at 5, dropping index 2 moves it to 4, while dropping index 5 leaves it
    // at 5.
    long index = PositionOf(*row);
    if (index < 0)
        return;
    // The next fetch keeps its place: rows before it moving out shift it.
    if (!fetchAtStart_ && static_cast<size_t>(index) < fetchPosition_)
        --fetchPosition_;
    list_.erase(list_.begin() + index);
}

// --- IRowset ---------------------------------------------------------------

HRESULT CJetRowset::AddRefRows(DBCOUNTITEM cRows, const HROW rghRows[], DBREFCOUNT rgRefCounts[],
                               DBROWSTATUS rgRowStatus[])
{
    if (cRows && !rghRows)
        return E_INVALIDARG;
    size_t bad = 0;
    for (DBCOUNTITEM i = 0; i < cRows; ++i) {
        // RowOf also finds listed rows nobody holds yet, so a handle passed to a sink can be held
        // from here. A handle given twice gains two references.
        RowPtr row = RowOf(rghRows[i]);
        if (row)
            Hold(row);
        else
            ++bad;
        if (rgRefCounts)
            rgRefCounts[i] = row ? row->refs : 0;
        if (rgRowStatus)
            rgRowStatus[i] = row ? DBROWSTATUS_S_OK : DBROWSTATUS_E_INVALID;
    }
    return Partial(bad, cRows);
}

HRESULT CJetRowset::GetData(HROW hRow, HACCESSOR hAccessor, void* pData)
{
    RowPtr row = RowOf(hRow);
    if (!row)
        return DB_E_BADROWHANDLE;
    // A deletion still pending already hides the row's data, until Undo brings it back.
    if (row->gone || row->pending == Pending::Deleted)
        return DB_E_DELETEDROW;
    const Accessor* a = accessors_.Find(hAccessor);
    if (!a)
        return DB_E_BADACCESSORHANDLE;
    if (!pData)
        return E_INVALIDARG;
    // Writes the current values, pending changes included; GetOriginalData gives those from before
    // them.
    return WriteRow(convert_, *a, content_.columns, *row, row->values, static_cast<BYTE*>(pData));
}

HRESULT CJetRowset::GetNextRows(HCHAPTER, DBROWOFFSET lRowsOffset, DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained,
                                HROW** prghRows)
{
    return NextRows(lRowsOffset, cRows, pcRowsObtained, prghRows);
}

HRESULT CJetRowset::ReleaseRows(DBCOUNTITEM cRows, const HROW rghRows[], DBROWOPTIONS[], DBREFCOUNT rgRefCounts[],
                                DBROWSTATUS rgRowStatus[])
{
    if (cRows && !rghRows)
        return E_INVALIDARG;
    size_t bad = 0;
    for (DBCOUNTITEM i = 0; i < cRows; ++i) {
        // Looks in handles_ alone, not through RowOf: a row that is listed but was never held has
        // no reference to give back and counts as invalid.
        auto it = handles_.find(rghRows[i]);
        bool ok = it != handles_.end() && it->second->refs > 0;
        DBREFCOUNT left = 0;
        DBROWSTATUS status = ok ? DBROWSTATUS_S_OK : DBROWSTATUS_E_INVALID;
        if (ok) {
            RowPtr row = it->second;
            left = --row->refs;
            // A row with pending changes keeps its handle until they are
            // stored or undone.
            if (left == 0 && row->pending == Pending::None)
                handles_.erase(it);
            else if (left == 0)
                status = DBROWSTATUS_S_PENDINGCHANGES;
        } else {
            ++bad;
        }
        if (rgRefCounts)
            rgRefCounts[i] = left;
        if (rgRowStatus)
            rgRowStatus[i] = status;
    }
    return Partial(bad, cRows);
}

HRESULT CJetRowset::RestartPosition(HCHAPTER)
{
    Restart();
    return S_OK;
}

// --- IRowsetLocate ---------------------------------------------------------

HRESULT CJetRowset::Compare(HCHAPTER, DBBKMARK cbBookmark1, const BYTE* pBookmark1, DBBKMARK cbBookmark2,
                            const BYTE* pBookmark2, DBCOMPARE* pComparison)
{
    return CompareBookmarks(cbBookmark1, pBookmark1, cbBookmark2, pBookmark2, pComparison);
}

HRESULT CJetRowset::GetRowsAt(HWATCHREGION, HCHAPTER, DBBKMARK cbBookmark, const BYTE* pBookmark,
                              DBROWOFFSET lRowsOffset, DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained, HROW** prghRows)
{
    return RowsAt(cbBookmark, pBookmark, lRowsOffset, cRows, pcRowsObtained, prghRows);
}

HRESULT CJetRowset::GetRowsByBookmark(HCHAPTER, DBCOUNTITEM cRows, const DBBKMARK rgcbBookmarks[],
                                      const BYTE* rgpBookmarks[], HROW rghRows[], DBROWSTATUS rgRowStatus[])
{
    return RowsByBookmark(cRows, rgcbBookmarks, rgpBookmarks, rghRows, rgRowStatus);
}

HRESULT CJetRowset::Hash(HCHAPTER, DBBKMARK cBookmarks, const DBBKMARK rgcbBookmarks[], const BYTE* rgpBookmarks[],
                         DBHASHVALUE rgHashedValues[], DBROWSTATUS rgBookmarkStatus[])
{
    return HashBookmarks(cBookmarks, rgcbBookmarks, rgpBookmarks, rgHashedValues, rgBookmarkStatus);
}

// --- IRowsetScroll, IRowsetExactScroll -------------------------------------

HRESULT CJetRowset::GetApproximatePosition(HCHAPTER, DBBKMARK cbBookmark, const BYTE* pBookmark,
                                           DBCOUNTITEM* pulPosition, DBCOUNTITEM* pcRows)
{
    // The rows are all in memory, so the approximate position is simply the exact one.
    return ExactPosition(cbBookmark, pBookmark, pulPosition, pcRows);
}

HRESULT CJetRowset::GetRowsAtRatio(HWATCHREGION, HCHAPTER, DBCOUNTITEM ulNumerator, DBCOUNTITEM ulDenominator,
                                   DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained, HROW** prghRows)
{
    return RowsAtRatio(ulNumerator, ulDenominator, cRows, pcRowsObtained, prghRows);
}

HRESULT CJetRowset::GetExactPosition(HCHAPTER, DBBKMARK cbBookmark, const BYTE* pBookmark, DBCOUNTITEM* pulPosition,
                                     DBCOUNTITEM* pcRows)
{
    return ExactPosition(cbBookmark, pBookmark, pulPosition, pcRows);
}

// --- IRowsetInfo, IRowsetIdentity --------------------------------------------

HRESULT CJetRowset::GetProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
                                  DBPROPSET** prgPropertySets)
{
    return GetRowsetProperties(cPropertyIDSets, rgPropertyIDSets, pcPropertySets, prgPropertySets, Changeable());
}

HRESULT CJetRowset::GetReferencedRowset(DBORDINAL iOrdinal, REFIID riid, IUnknown** ppReferencedRowset)
{
    if (!ppReferencedRowset)
        return E_INVALIDARG;
    *ppReferencedRowset = nullptr;
    // With three columns, ordinal 4 is a bad one, 1 to 3 are no references to another rowset, and
    // 0, the bookmark column, answers with this rowset itself.
    if (iOrdinal > content_.columns.size())
        return DB_E_BADORDINAL;
    if (iOrdinal != 0)
        return DB_E_NOTAREFERENCECOLUMN;
    return GetUnknown()->QueryInterface(riid, reinterpret_cast<void**>(ppReferencedRowset));
}

HRESULT CJetRowset::GetSpecification(REFIID riid, IUnknown** ppSpecification)
{
    if (!ppSpecification)
        return E_INVALIDARG;
    *ppSpecification = nullptr;
    // Rows made without an owner have nothing to name, so the pointer stays null and the call
    // still succeeds.
    if (!content_.owner)
        return S_FALSE;
    return content_.owner->QueryInterface(riid, reinterpret_cast<void**>(ppSpecification));
}

HRESULT CJetRowset::IsSameRow(HROW hThisRow, HROW hThatRow)
{
    RowPtr a = RowOf(hThisRow), b = RowOf(hThatRow);
    if (!a || !b)
        return DB_E_BADROWHANDLE;
    if (a->gone || b->gone)
        return DB_E_DELETEDROW;
    // Each row has one shared object however often it is held, so comparing pointers is enough.
    return a == b ? S_OK : S_FALSE;
}

// --- IAccessor, IColumnsInfo, IConvertType -----------------------------------

HRESULT CJetRowset::AddRefAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount)
{
    return accessors_.AddRef(hAccessor, pcRefCount);
}

HRESULT CJetRowset::CreateAccessor(DBACCESSORFLAGS dwAccessorFlags, DBCOUNTITEM cBindings, const DBBINDING rgBindings[],
                                   DBLENGTH cbRowSize, HACCESSOR* phAccessor, DBBINDSTATUS rgStatus[])
{
    // SetData and InsertRow later use a binding's ordinal as an index into content_.columns, so
    // the bindings are checked against those same columns when the accessor is made.
    return accessors_.Create(
        DBACCESSOR_ROWDATA, [this](const DBBINDING& b) { return CheckBinding(b, &content_.columns, 0); },
        dwAccessorFlags, cBindings, rgBindings, cbRowSize, phAccessor, rgStatus);
}

HRESULT CJetRowset::GetBindings(HACCESSOR hAccessor, DBACCESSORFLAGS* pdwAccessorFlags, DBCOUNTITEM* pcBindings,
                                DBBINDING** prgBindings)
{
    return accessors_.GetBindings(hAccessor, pdwAccessorFlags, pcBindings, prgBindings);
}

HRESULT CJetRowset::ReleaseAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount)
{
    return accessors_.Release(hAccessor, pcRefCount);
}

HRESULT CJetRowset::GetColumnInfo(DBORDINAL* pcColumns, DBCOLUMNINFO** prgInfo, OLECHAR** ppStringsBuffer)
{
    return DescribeColumns(content_.columns, Changeable(), pcColumns, prgInfo, ppStringsBuffer);
}

HRESULT CJetRowset::MapColumnIDs(DBORDINAL cColumnIDs, const DBID rgColumnIDs[], DBORDINAL rgColumns[])
{
    return MapColumns(content_.columns, cColumnIDs, rgColumnIDs, rgColumns);
}

HRESULT CJetRowset::CanConvert(DBTYPE wFromType, DBTYPE wToType, DBCONVERTFLAGS dwConvertFlags)
{
    return CanConvertColumns(convert_, wFromType, wToType, dwConvertFlags);
}

// --- IColumnsRowset ------------------------------------------------------------

HRESULT CJetRowset::GetAvailableColumns(DBORDINAL* pcOptColumns, DBID** prgOptColumns)
{
    return AvailableColumnsRowsetColumns(pcOptColumns, prgOptColumns);
}

HRESULT CJetRowset::GetColumnsRowset(IUnknown* pUnkOuter, DBORDINAL cOptColumns, const DBID rgOptColumns[], REFIID riid,
                                     ULONG cPropertySets, DBPROPSET rgPropertySets[], IUnknown** ppColRowset)
{
    if (!ppColRowset || (cOptColumns && !rgOptColumns))
        return E_INVALIDARG;
    *ppColRowset = nullptr;
    if (pUnkOuter)
        return DB_E_NOAGGREGATION;
    RowsetContent content;
    HRESULT hr = ColumnsRowsetSpec(content_.columns, Changeable(), cOptColumns, rgOptColumns, content);
    if (FAILED(hr))
        return hr;
    // The new rowset names this one as its specification, and the CComPtr in its content keeps
    // this one alive meanwhile.
    content.owner = GetUnknown();
    return CreateRowset(std::move(content), cPropertySets, rgPropertySets, riid, ppColRowset);
}

// Checks the properties first, so a refused request costs no object. The rowset is then created,
// opened and asked for the interface, in that order, for the interface handed out must already
// have its rows.
HRESULT CreateRowset(RowsetContent content, ULONG cPropertySets, DBPROPSET* sets, REFIID riid, IUnknown** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    // Read now, because content is moved away by the call to Open.
    bool changeable = content.query.has_value();
    HRESULT props = CheckRowsetProperties(cPropertySets, sets, changeable);
    if (FAILED(props))
        return Report(props, IID_IOpenRowset,
                      changeable ? "A required rowset property is not offered."
                                 : "A required rowset property is not offered: these rows cannot be changed.");
    CComObject<CJetRowset>* rowset = nullptr;
    HRESULT hr = CComObject<CJetRowset>::CreateInstance(&rowset);
    if (FAILED(hr))
        return hr;
    // CreateInstance returns an object with no references. This pointer takes the first, so each
    // early return below lets the rowset go, and after a successful query the consumer's reference
    // is the one that remains.
    CComPtr<IUnknown> keep(rowset->GetUnknown());
    hr = rowset->Open(std::move(content));
    if (FAILED(hr))
        return hr;
    hr = rowset->QueryInterface(riid, reinterpret_cast<void**>(out));
    // props passed the FAILED test but may carry a warning, so it is returned in place of a plain
    // S_OK.
    return FAILED(hr) ? hr : props;
}

} // namespace jet
