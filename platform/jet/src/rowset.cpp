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

HRESULT Partial(size_t bad, size_t count)
{
    return bad == 0 ? S_OK : bad < count ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
}

bool IsSpecial(DBBKMARK cb, const BYTE* p) { return cb == 1 && (*p == DBBMK_FIRST || *p == DBBMK_LAST); }

} // namespace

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

HRESULT CJetRowset::Open(RowsetSpec spec)
{
    HRESULT hr = oledb::CreateDataConvert(&convert_);
    if (FAILED(hr))
        return hr;
    spec_ = std::move(spec);
    for (Row& row : spec_.rows)
        list_.push_back(NewRow(std::move(row)));
    spec_.rows.clear();
    if (spec_.connection && spec_.query)
        spec_.connection->Listen(this);
    return S_OK;
}

void CJetRowset::FinalRelease()
{
    if (spec_.connection && spec_.query)
        spec_.connection->Unlisten(this);
}

RowPtr CJetRowset::NewRow(Row data)
{
    auto row = std::make_shared<Row>(std::move(data));
    row->handle = nextHandle_++;
    return row;
}

RowPtr CJetRowset::RowOf(HROW handle) const
{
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

HROW CJetRowset::Hold(const RowPtr& row)
{
    ++row->refs;
    handles_[row->handle] = row;
    return row->handle;
}

long CJetRowset::IndexOf(const Row& row) const
{
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i].get() == &row)
            return static_cast<long>(i);
    return -1;
}

long CJetRowset::IndexOfBookmark(DBBKMARK cb, const BYTE* p) const
{
    if (cb == 1) {
        if (*p == DBBMK_FIRST)
            return list_.empty() ? -1 : 0;
        if (*p == DBBMK_LAST)
            return static_cast<long>(list_.size()) - 1;
        return -1;
    }
    if (cb != sizeof(LONG))
        return -1;
    LONG value = 0;
    std::memcpy(&value, p, sizeof value);
    if (value == 0)
        return -1;
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i]->bookmark == value)
            return static_cast<long>(i);
    return -1;
}

std::vector<HROW> CJetRowset::Collect(DBROWOFFSET start, DBROWCOUNT cRows)
{
    std::vector<HROW> rows;
    DBROWOFFSET size = static_cast<DBROWOFFSET>(list_.size());
    DBROWCOUNT wanted = cRows < 0 ? -cRows : cRows;
    for (DBROWOFFSET i = start; i >= 0 && i < size && static_cast<DBROWCOUNT>(rows.size()) < wanted;
         i += cRows < 0 ? -1 : 1)
        rows.push_back(Hold(list_[i]));
    return rows;
}

HRESULT CJetRowset::Deliver(const std::vector<HROW>& rows, DBROWCOUNT asked, DBCOUNTITEM* pcRowsObtained,
                            HROW** prghRows)
{
    if (!rows.empty()) {
        bool allocated = !*prghRows;
        if (allocated) {
            *prghRows = static_cast<HROW*>(CoTaskMemAlloc(rows.size() * sizeof(HROW)));
            if (!*prghRows) {
                ReleaseRows(rows.size(), rows.data(), nullptr, nullptr, nullptr);
                return E_OUTOFMEMORY;
            }
        }
        std::copy(rows.begin(), rows.end(), *prghRows);
    }
    *pcRowsObtained = rows.size();
    DBROWCOUNT wanted = asked < 0 ? -asked : asked;
    return static_cast<DBROWCOUNT>(rows.size()) < wanted ? DB_S_ENDOFROWSET : S_OK;
}

void CJetRowset::Drop(const RowPtr& row)
{
    long index = IndexOf(*row);
    if (index < 0)
        return;
    // The next fetch keeps its place: rows before it moving out shift it.
    if (!atStart_ && static_cast<size_t>(index) < position_)
        --position_;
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
    if (row->gone || row->pending == Pending::Deleted)
        return DB_E_DELETEDROW;
    const Accessor* a = accessors_.Find(hAccessor);
    if (!a)
        return DB_E_BADACCESSORHANDLE;
    if (!pData)
        return E_INVALIDARG;
    return WriteRow(convert_, *a, spec_.columns, *row, row->values, static_cast<BYTE*>(pData));
}

HRESULT CJetRowset::GetNextRows(HCHAPTER, DBROWOFFSET lRowsOffset, DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained,
                                HROW** prghRows)
{
    if (!pcRowsObtained || !prghRows)
        return E_INVALIDARG;
    *pcRowsObtained = 0;
    if (cRows == 0)
        return S_OK;
    DBROWOFFSET size = static_cast<DBROWOFFSET>(list_.size());
    // From the start a backward fetch or offset counts from the end.
    DBROWOFFSET base = atStart_ ? (lRowsOffset < 0 || cRows < 0 ? size : 0) : static_cast<DBROWOFFSET>(position_);
    DBROWOFFSET p = base + lRowsOffset;
    if (p < 0 || p > size)
        return DB_S_ENDOFROWSET;
    std::vector<HROW> rows = Collect(cRows > 0 ? p : p - 1, cRows);
    position_ = cRows > 0 ? static_cast<size_t>(p) + rows.size() : static_cast<size_t>(p) - rows.size();
    atStart_ = false;
    return Deliver(rows, cRows, pcRowsObtained, prghRows);
}

HRESULT CJetRowset::ReleaseRows(DBCOUNTITEM cRows, const HROW rghRows[], DBROWOPTIONS[], DBREFCOUNT rgRefCounts[],
                                DBROWSTATUS rgRowStatus[])
{
    if (cRows && !rghRows)
        return E_INVALIDARG;
    size_t bad = 0;
    for (DBCOUNTITEM i = 0; i < cRows; ++i) {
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
    atStart_ = true;
    position_ = 0;
    return S_OK;
}

// --- IRowsetLocate ---------------------------------------------------------

HRESULT CJetRowset::Compare(HCHAPTER, DBBKMARK cbBookmark1, const BYTE* pBookmark1, DBBKMARK cbBookmark2,
                            const BYTE* pBookmark2, DBCOMPARE* pComparison)
{
    if (!pComparison || !cbBookmark1 || !cbBookmark2 || !pBookmark1 || !pBookmark2)
        return E_INVALIDARG;
    if (cbBookmark1 == 1 || cbBookmark2 == 1) {
        if ((cbBookmark1 == 1 && !IsSpecial(1, pBookmark1)) || (cbBookmark2 == 1 && !IsSpecial(1, pBookmark2)))
            return DB_E_BADBOOKMARK;
        *pComparison = cbBookmark1 == cbBookmark2 && *pBookmark1 == *pBookmark2 ? DBCOMPARE_EQ : DBCOMPARE_NE;
        return S_OK;
    }
    long a = IndexOfBookmark(cbBookmark1, pBookmark1), b = IndexOfBookmark(cbBookmark2, pBookmark2);
    if (a < 0 || b < 0)
        return DB_E_BADBOOKMARK;
    *pComparison = a < b ? DBCOMPARE_LT : a > b ? DBCOMPARE_GT : DBCOMPARE_EQ;
    return S_OK;
}

HRESULT CJetRowset::GetRowsAt(HWATCHREGION, HCHAPTER, DBBKMARK cbBookmark, const BYTE* pBookmark,
                              DBROWOFFSET lRowsOffset, DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained, HROW** prghRows)
{
    if (!pcRowsObtained || !prghRows || !cbBookmark || !pBookmark)
        return E_INVALIDARG;
    *pcRowsObtained = 0;
    long index = IndexOfBookmark(cbBookmark, pBookmark);
    if (index < 0)
        return IsSpecial(cbBookmark, pBookmark) && list_.empty() ? DB_S_ENDOFROWSET : DB_E_BADBOOKMARK;
    DBROWOFFSET start = index + lRowsOffset;
    if (start < 0 || start >= static_cast<DBROWOFFSET>(list_.size()))
        return DB_S_ENDOFROWSET;
    return Deliver(Collect(start, cRows), cRows, pcRowsObtained, prghRows);
}

HRESULT CJetRowset::GetRowsByBookmark(HCHAPTER, DBCOUNTITEM cRows, const DBBKMARK rgcbBookmarks[],
                                      const BYTE* rgpBookmarks[], HROW rghRows[], DBROWSTATUS rgRowStatus[])
{
    if (cRows && (!rgcbBookmarks || !rgpBookmarks || !rghRows))
        return E_INVALIDARG;
    size_t bad = 0;
    for (DBCOUNTITEM i = 0; i < cRows; ++i) {
        long index = rgcbBookmarks[i] == sizeof(LONG) && rgpBookmarks[i] ? IndexOfBookmark(4, rgpBookmarks[i]) : -1;
        rghRows[i] = index < 0 ? DB_NULL_HROW : Hold(list_[index]);
        if (rgRowStatus)
            rgRowStatus[i] = index < 0 ? DBROWSTATUS_E_INVALID : DBROWSTATUS_S_OK;
        bad += index < 0;
    }
    return Partial(bad, cRows);
}

HRESULT CJetRowset::Hash(HCHAPTER, DBBKMARK cBookmarks, const DBBKMARK rgcbBookmarks[], const BYTE* rgpBookmarks[],
                         DBHASHVALUE rgHashedValues[], DBROWSTATUS rgBookmarkStatus[])
{
    if (cBookmarks && (!rgcbBookmarks || !rgpBookmarks || !rgHashedValues))
        return E_INVALIDARG;
    size_t bad = 0;
    for (DBBKMARK i = 0; i < cBookmarks; ++i) {
        bool ok = rgcbBookmarks[i] == sizeof(LONG) && rgpBookmarks[i];
        LONG value = 0;
        if (ok)
            std::memcpy(&value, rgpBookmarks[i], sizeof value);
        rgHashedValues[i] = static_cast<DBHASHVALUE>(value);
        if (rgBookmarkStatus)
            rgBookmarkStatus[i] = ok ? DBROWSTATUS_S_OK : DBROWSTATUS_E_INVALID;
        bad += !ok;
    }
    return Partial(bad, cBookmarks);
}

// --- IRowsetScroll, IRowsetExactScroll -------------------------------------

HRESULT CJetRowset::GetApproximatePosition(HCHAPTER hChapter, DBBKMARK cbBookmark, const BYTE* pBookmark,
                                           DBCOUNTITEM* pulPosition, DBCOUNTITEM* pcRows)
{
    return GetExactPosition(hChapter, cbBookmark, pBookmark, pulPosition, pcRows);
}

HRESULT CJetRowset::GetRowsAtRatio(HWATCHREGION, HCHAPTER, DBCOUNTITEM ulNumerator, DBCOUNTITEM ulDenominator,
                                   DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained, HROW** prghRows)
{
    if (!pcRowsObtained || !prghRows)
        return E_INVALIDARG;
    *pcRowsObtained = 0;
    if (ulDenominator == 0 || ulNumerator > ulDenominator)
        return DB_E_BADRATIO;
    DBROWOFFSET size = static_cast<DBROWOFFSET>(list_.size());
    DBROWOFFSET start = static_cast<DBROWOFFSET>((ulNumerator * list_.size() + ulDenominator / 2) / ulDenominator);
    if (cRows < 0)
        start = std::min(start, size - 1);
    return Deliver(Collect(start, cRows), cRows, pcRowsObtained, prghRows);
}

HRESULT CJetRowset::GetExactPosition(HCHAPTER, DBBKMARK cbBookmark, const BYTE* pBookmark, DBCOUNTITEM* pulPosition,
                                     DBCOUNTITEM* pcRows)
{
    if (pcRows)
        *pcRows = list_.size();
    if (!pulPosition)
        return S_OK;
    *pulPosition = 0;
    if (cbBookmark == 0)
        return S_OK;
    if (!pBookmark)
        return E_INVALIDARG;
    long index = IndexOfBookmark(cbBookmark, pBookmark);
    if (index < 0)
        return IsSpecial(cbBookmark, pBookmark) && list_.empty() ? S_OK : DB_E_BADBOOKMARK;
    *pulPosition = static_cast<DBCOUNTITEM>(index) + 1;
    return S_OK;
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
    if (iOrdinal > spec_.columns.size())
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
    if (!spec_.owner)
        return S_FALSE;
    return spec_.owner->QueryInterface(riid, reinterpret_cast<void**>(ppSpecification));
}

HRESULT CJetRowset::IsSameRow(HROW hThisRow, HROW hThatRow)
{
    RowPtr a = RowOf(hThisRow), b = RowOf(hThatRow);
    if (!a || !b)
        return DB_E_BADROWHANDLE;
    if (a->gone || b->gone)
        return DB_E_DELETEDROW;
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
    return accessors_.Create(
        DBACCESSOR_ROWDATA, [this](const DBBINDING& b) { return CheckBinding(b, &spec_.columns, 0); }, dwAccessorFlags,
        cBindings, rgBindings, cbRowSize, phAccessor, rgStatus);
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
    return DescribeColumns(spec_.columns, Changeable(), pcColumns, prgInfo, ppStringsBuffer);
}

HRESULT CJetRowset::MapColumnIDs(DBORDINAL cColumnIDs, const DBID rgColumnIDs[], DBORDINAL rgColumns[])
{
    return MapColumns(spec_.columns, cColumnIDs, rgColumnIDs, rgColumns);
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
    RowsetSpec spec;
    HRESULT hr = ColumnsRowsetSpec(spec_.columns, Changeable(), cOptColumns, rgOptColumns, spec);
    if (FAILED(hr))
        return hr;
    spec.owner = GetUnknown();
    return CreateRowset(std::move(spec), cPropertySets, rgPropertySets, riid, ppColRowset);
}

HRESULT CreateRowset(RowsetSpec spec, ULONG cPropertySets, DBPROPSET* sets, REFIID riid, IUnknown** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    bool changeable = spec.query.has_value();
    HRESULT props = CheckRowsetProperties(cPropertySets, sets, changeable);
    if (FAILED(props))
        return Report(props, IID_IOpenRowset,
                      changeable ? "A required rowset property is not offered."
                                 : "A required rowset property is not offered: these rows cannot be changed.");
    CComObject<CJetRowset>* rowset = nullptr;
    HRESULT hr = CComObject<CJetRowset>::CreateInstance(&rowset);
    if (FAILED(hr))
        return hr;
    CComPtr<IUnknown> keep(rowset->GetUnknown());
    hr = rowset->Open(std::move(spec));
    if (FAILED(hr))
        return hr;
    hr = rowset->QueryInterface(riid, reinterpret_cast<void**>(out));
    return FAILED(hr) ? hr : props;
}

} // namespace jet
