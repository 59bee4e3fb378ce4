/*
 * Serves a schema rowset from rows held in memory, where a row handle is the 1-based index into
 * rows_. Fetching, positioning and bookmark calls go to the shared functions over a row source,
 * with ToRow supplying the bookmark lookup. Reading takes two steps: CreateAccessor checks and
 * stores a copy of the caller's bindings, then GetData converts one row's values into the caller's
 * buffer by them. Column ordinals start at 1, and 0 is the bookmark, in accessors, data and column
 * information alike. NewSchemaRowset creates the object and applies the requested properties.
 */
#include "schemarowset.h"

#include "rowsetfetch.h"

#include <oledb/components.h>

#include <algorithm>
#include <cstring>

namespace vogprovider {

// The list is built on the first call and shared by all callers through the returned reference.
// Its entries point at the schema GUIDs and do not copy them.
const std::vector<SchemaInfo>& SupportedSchemas()
{
    static const std::vector<SchemaInfo> schemas = {
        {&DBSCHEMA_TABLES, 12},     {&DBSCHEMA_COLUMNS, 12},           {&DBSCHEMA_PROVIDER_TYPES, 3},
        {&DBSCHEMA_PROCEDURES, 12}, {&DBSCHEMA_PROCEDURE_COLUMNS, 12}, {&DBSCHEMA_PROCEDURE_PARAMETERS, 12},
        {&DBSCHEMA_STATISTICS, 4},  {&DBSCHEMA_PRIMARY_KEYS, 4},       {&DBSCHEMA_INDEXES, 20},
    };
    return schemas;
}

// A failure to get the converter is returned so that creation fails; CreateAccessor and GetData
// use convert_ without testing it.
HRESULT CSchemaRowset::FinalConstruct()
{
    props_ = MakeSchemaRowsetProperties();
    return oledb::CreateDataConvert(&convert_);
}

// The raw pointer from CreateInstance carries no reference, so out takes one before anything else
// is done with the object. If the properties are then refused, out still holds the rowset although
// an error is returned.
HRESULT NewSchemaRowset(IUnknown* owner, CObjectLink* ownerLink, ULONG cPropertySets, DBPROPSET rgPropertySets[],
                        CComPtr<CComObject<CSchemaRowset>>& out)
{
    CComObject<CSchemaRowset>* rowset = nullptr;
    HRESULT hr = CComObject<CSchemaRowset>::CreateInstance(&rowset);
    if (FAILED(hr))
        return hr;
    out = rowset;
    rowset->SetSite(owner, ownerLink);
    hr = rowset->Properties()->SetProperties(cPropertySets, rgPropertySets, {DBPROPSET_ROWSET}, true);
    // Turns DB_S_ERRORSOCCURRED into S_OK: failed optional properties do not hinder creation and
    // show only in the dwStatus fields of rgPropertySets.
    return FAILED(hr) ? hr : S_OK;
}

// The returned function keeps a bare this pointer, so it must not outlive the rowset. The callers
// here create it for a single call.
BookmarkToRow CSchemaRowset::ToRow() const
{
    return [this](ULONG bookmark) { return FindBookmark(bookmark); };
}

// Handles are plain row indexes, so there is no count to raise. GetData takes any index within
// rows_, whether or not it was fetched or released.
HRESULT CSchemaRowset::AddRefRows(DBCOUNTITEM cRows, const HROW rghRows[], DBREFCOUNT rgRefCounts[],
                                  DBROWSTATUS rgRowStatus[])
{
    return CountNothing(cRows, rghRows, rgRefCounts, rgRowStatus);
}

HRESULT CSchemaRowset::ReleaseRows(DBCOUNTITEM cRows, const HROW rghRows[], DBROWOPTIONS[], DBREFCOUNT rgRefCounts[],
                                   DBROWSTATUS rgRowStatus[])
{
    return CountNothing(cRows, rghRows, rgRefCounts, rgRowStatus);
}

HRESULT CSchemaRowset::GetNextRows(HCHAPTER, DBROWOFFSET lRowsOffset, DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained,
                                   HROW** prghRows)
{
    // A request for no rows ends here, so the fetch position does not move.
    if (cRows == 0)
        return S_OK;
    return FetchRows(*this, fetch_, lRowsOffset, cRows, pcRowsObtained, prghRows);
}

HRESULT CSchemaRowset::RestartPosition(HCHAPTER)
{
    // Uses -1, which lies outside the 0-based positions, and not 0, which is the place of the
    // first row.
    fetch_ = -1;
    return S_OK;
}

HRESULT CSchemaRowset::Compare(HCHAPTER, DBBKMARK cb1, const BYTE* b1, DBBKMARK cb2, const BYTE* b2,
                               DBCOMPARE* pComparison)
{
    return CompareBookmarks(*this, ToRow(), cb1, b1, cb2, b2, pComparison);
}

HRESULT CSchemaRowset::GetRowsAt(HWATCHREGION, HCHAPTER, DBBKMARK cbBookmark, const BYTE* pBookmark,
                                 DBROWOFFSET lRowsOffset, DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained,
                                 HROW** prghRows)
{
    return RowsAt(*this, ToRow(), cbBookmark, pBookmark, lRowsOffset, cRows, pcRowsObtained, prghRows);
}

// Needs no row source, because a bookmark is turned straight into a row index and that index is
// the handle.
HRESULT CSchemaRowset::GetRowsByBookmark(HCHAPTER, DBCOUNTITEM cRows, const DBBKMARK rgcb[], const BYTE* rgp[],
                                         HROW rghRows[], DBROWSTATUS rgRowStatus[])
{
    return RowsByBookmark(ToRow(), cRows, rgcb, rgp, rghRows, rgRowStatus);
}

HRESULT CSchemaRowset::Hash(HCHAPTER, DBBKMARK cBookmarks, const DBBKMARK rgcb[], const BYTE* rgp[],
                            DBHASHVALUE rgHashedValues[], DBROWSTATUS rgBookmarkStatus[])
{
    return HashBookmarks(ToRow(), cBookmarks, rgcb, rgp, rgHashedValues, rgBookmarkStatus);
}

HRESULT CSchemaRowset::GetApproximatePosition(HCHAPTER, DBBKMARK cbBookmark, const BYTE* pBookmark,
                                              DBCOUNTITEM* pulPosition, DBCOUNTITEM* pcRows)
{
    return ApproximatePosition(*this, ToRow(), cbBookmark, pBookmark, pulPosition, pcRows);
}

HRESULT CSchemaRowset::GetRowsAtRatio(HWATCHREGION, HCHAPTER, DBCOUNTITEM num, DBCOUNTITEM den, DBROWCOUNT cRows,
                                      DBCOUNTITEM* pcRowsObtained, HROW** prghRows)
{
    return RowsAtRatio(*this, num, den, cRows, pcRowsObtained, prghRows);
}

// The position in a rowset held in memory can be computed, so the approximate and the exact answer
// are the same.
HRESULT CSchemaRowset::GetExactPosition(HCHAPTER hChapter, DBBKMARK cb, const BYTE* bookmark, DBCOUNTITEM* position,
                                        DBCOUNTITEM* rows)
{
    return GetApproximatePosition(hChapter, cb, bookmark, position, rows);
}

HRESULT CSchemaRowset::GetProperties(ULONG cSets, const DBPROPIDSET sets[], ULONG* pcSets, DBPROPSET** prgSets)
{
    return props_->GetProperties(cSets, sets, pcSets, prgSets);
}

// Only the bookmark column, ordinal 0, refers to a rowset, and that is this one, so the caller
// gets another interface on the same object.
HRESULT CSchemaRowset::GetReferencedRowset(DBORDINAL iOrdinal, REFIID riid, IUnknown** ppReferencedRowset)
{
    if (!ppReferencedRowset)
        return E_INVALIDARG;
    *ppReferencedRowset = nullptr;
    if (iOrdinal != 0)
        return ReportError(DB_E_NOTAREFERENCECOLUMN);
    return GetUnknown()->QueryInterface(riid, reinterpret_cast<void**>(ppReferencedRowset));
}

// The owner is the object given to SetSite. Without one the result is S_FALSE with a null pointer,
// so a caller must not take success to mean an interface.
HRESULT CSchemaRowset::GetSpecification(REFIID riid, IUnknown** ppSpecification)
{
    if (!ppSpecification)
        return E_INVALIDARG;
    *ppSpecification = nullptr;
    return Owner() ? Owner()->QueryInterface(riid, reinterpret_cast<void**>(ppSpecification)) : S_FALSE;
}

// A handle is the address of its Accessor. It is only compared and never dereferenced before a
// match, so a foreign value gives null. The address stays the same when accessors_ grows, because
// the vector moves the owning pointers and not the accessors.
CSchemaRowset::Accessor* CSchemaRowset::FindAccessor(HACCESSOR handle)
{
    for (auto& a : accessors_)
        if (reinterpret_cast<HACCESSOR>(a.get()) == handle)
            return a.get();
    return nullptr;
}

// All bindings are checked before the call fails, so rgStatus tells the caller about each of them.
// No accessor is stored unless every binding passes, and phAccessor stays DB_NULL_HACCESSOR on
// failure.
HRESULT CSchemaRowset::CreateAccessor(DBACCESSORFLAGS flags, DBCOUNTITEM cBindings, const DBBINDING rgBindings[],
                                      DBLENGTH, HACCESSOR* phAccessor, DBBINDSTATUS rgStatus[])
{
    if (!phAccessor)
        return E_INVALIDARG;
    *phAccessor = DB_NULL_HACCESSOR;
    if (cBindings && !rgBindings)
        return E_INVALIDARG;
    if (!(flags & DBACCESSOR_ROWDATA))
        return DB_E_BADACCESSORFLAGS;
    if (flags & DBACCESSOR_PASSBYREF)
        return DB_E_BYREFACCESSORNOTSUPPORTED;
    bool bad = false;
    for (DBCOUNTITEM i = 0; i < cBindings; ++i) {
        const DBBINDING& b = rgBindings[i];
        DBBINDSTATUS status = DBBINDSTATUS_OK;
        // Ordinal 0 is valid as the bookmark, so with five columns 0 to 5 pass and 6 is refused.
        // The conversion is checked from DBTYPE_VARIANT because GetData always hands the converter
        // a VARIANT.
        if (b.iOrdinal > columns_.size())
            status = DBBINDSTATUS_BADORDINAL;
        else if (b.dwMemOwner == DBMEMOWNER_PROVIDEROWNED)
            status = DBBINDSTATUS_BADBINDINFO;
        else if (convert_->CanConvert(DBTYPE_VARIANT, b.wType) != S_OK)
            status = DBBINDSTATUS_UNSUPPORTEDCONVERSION;
        if (rgStatus)
            rgStatus[i] = status;
        bad = bad || status != DBBINDSTATUS_OK;
    }
    if (bad)
        return DB_E_ERRORSOCCURRED;
    // The bindings are copied, so the caller's array is not needed after the call. The reference
    // count starts at 1 for the handle given out.
    auto a = std::make_unique<Accessor>(Accessor{flags, {rgBindings, rgBindings + cBindings}, 1});
    // pObject points to memory of the caller, which may be gone when the bindings are next read,
    // so the copy does not keep it.
    for (DBBINDING& b : a->bindings)
        b.pObject = nullptr;
    *phAccessor = reinterpret_cast<HACCESSOR>(a.get());
    accessors_.push_back(std::move(a));
    return S_OK;
}

HRESULT CSchemaRowset::AddRefAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount)
{
    Accessor* a = FindAccessor(hAccessor);
    if (!a)
        return DB_E_BADACCESSORHANDLE;
    ++a->refs;
    if (pcRefCount)
        *pcRefCount = a->refs;
    return S_OK;
}

HRESULT CSchemaRowset::ReleaseAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount)
{
    Accessor* a = FindAccessor(hAccessor);
    if (!a)
        return DB_E_BADACCESSORHANDLE;
    // The count is saved first, because erasing the entry below destroys the accessor that a
    // points to.
    const DBREFCOUNT left = --a->refs;
    if (pcRefCount)
        *pcRefCount = left;
    if (left == 0)
        accessors_.erase(std::find_if(accessors_.begin(), accessors_.end(), [a](auto& p) { return p.get() == a; }));
    return S_OK;
}

// Each output is optional. The array is allocated with room for at least one binding, so an
// accessor without bindings still gives a non-null pointer, and the caller has to free it.
HRESULT CSchemaRowset::GetBindings(HACCESSOR hAccessor, DBACCESSORFLAGS* pdwAccessorFlags, DBCOUNTITEM* pcBindings,
                                   DBBINDING** prgBindings)
{
    Accessor* a = FindAccessor(hAccessor);
    if (!a)
        return DB_E_BADACCESSORHANDLE;
    if (pdwAccessorFlags)
        *pdwAccessorFlags = a->flags;
    if (pcBindings)
        *pcBindings = a->bindings.size();
    if (prgBindings) {
        *prgBindings =
            static_cast<DBBINDING*>(CoTaskMemAlloc(std::max<size_t>(1, a->bindings.size()) * sizeof(DBBINDING)));
        if (!*prgBindings)
            return E_OUTOFMEMORY;
        std::copy(a->bindings.begin(), a->bindings.end(), *prgBindings);
    }
    return S_OK;
}

// Each binding is handled on its own: one that fails sets its status and the rest still run. The
// count of good ones decides the result at the end.
HRESULT CSchemaRowset::GetData(HROW hRow, HACCESSOR hAccessor, void* pData)
{
    if (hRow < 1 || hRow > rows_.size())
        return DB_E_BADROWHANDLE;
    Accessor* a = FindAccessor(hAccessor);
    if (!a)
        return DB_E_BADACCESSORHANDLE;
    const Row& row = rows_[hRow - 1];
    auto* data = static_cast<BYTE*>(pData);
    size_t good = 0;
    for (const DBBINDING& b : a->bindings) {
        // An offset has a meaning only if its part is bound, so status and length pointers are
        // null otherwise, and each write tests them.
        DBSTATUS* status = (b.dwPart & DBPART_STATUS) ? reinterpret_cast<DBSTATUS*>(data + b.obStatus) : nullptr;
        DBLENGTH* length = (b.dwPart & DBPART_LENGTH) ? reinterpret_cast<DBLENGTH*>(data + b.obLength) : nullptr;
        if (status)
            *status = DBSTATUS_S_OK;
        if (length)
            *length = 0;
        if (b.iOrdinal > columns_.size()) {
            if (status)
                *status = DBSTATUS_E_BADACCESSOR;
            continue;
        }
        CComVariant value;
        // The bookmark value is the row handle itself, so row 1 has bookmark 1.
        if (b.iOrdinal == 0) {
            value.vt = VT_I4;
            value.lVal = static_cast<LONG>(hRow);
        } else if (columns_[b.iOrdinal - 1].alwaysNull) {
            if (status)
                *status = DBSTATUS_S_ISNULL;
            ++good;
            continue;
        } else if (b.iOrdinal - 1 < row.size()) {
            // A row may be shorter than the column list. For a column beyond its end, value stays
            // VT_EMPTY and is reported as NULL below.
            value = row[b.iOrdinal - 1];
        }
        if (value.vt == VT_NULL || value.vt == VT_EMPTY) {
            if (status)
                *status = DBSTATUS_S_ISNULL;
            ++good;
            continue;
        }
        // With no value part bound there is no place to write to, so the conversion is skipped and
        // the binding counts as good.
        if (!(b.dwPart & DBPART_VALUE)) {
            ++good;
            continue;
        }
        DBLENGTH converted = 0;
        // The status goes into a local first because the caller may not have bound one, and it is
        // needed for the count below in any case.
        DBSTATUS st = DBSTATUS_S_OK;
        HRESULT hr =
            convert_->DataConvert(DBTYPE_VARIANT, b.wType, sizeof(VARIANT), &converted, &value, data + b.obValue,
                                  b.cbMaxLen, DBSTATUS_S_OK, &st, b.bPrecision, b.bScale, DBDATACONVERT_DEFAULT);
        if (status)
            *status = st;
        if (length)
            *length = converted;
        // Truncated data counts as good; the caller learns of it through the bound status and
        // length.
        if (SUCCEEDED(hr) && (st == DBSTATUS_S_OK || st == DBSTATUS_S_TRUNCATED || st == DBSTATUS_S_ISNULL))
            ++good;
    }
    // An accessor without bindings gives S_OK, as 0 equals 0. If one of three bindings fails, good
    // is 2 and the result is DB_S_ERRORSOCCURRED.
    if (good == a->bindings.size())
        return S_OK;
    return good ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
}

// Returns two blocks that the caller frees separately: the array of columns and one buffer with
// all names. The names in the array point into that buffer, so it must be kept as long as they are
// used.
HRESULT CSchemaRowset::GetColumnInfo(DBORDINAL* pcColumns, DBCOLUMNINFO** prgInfo, OLECHAR** ppStringsBuffer)
{
    if (!pcColumns || !prgInfo || !ppStringsBuffer)
        return E_INVALIDARG;
    // One entry more than columns_, for the bookmark at index 0.
    const size_t n = columns_.size() + 1;
    size_t chars = 0;
    // Each name takes its length plus a terminator, so names of 10 and 4 characters need 11 + 5 =
    // 16. The copy loop below advances by the same amounts.
    for (const SchemaColumn& c : columns_)
        chars += c.name.size() + 1;
    auto* info = static_cast<DBCOLUMNINFO*>(CoTaskMemAlloc(n * sizeof(DBCOLUMNINFO)));
    auto* strings = static_cast<OLECHAR*>(CoTaskMemAlloc(std::max<size_t>(chars, 1) * sizeof(OLECHAR)));
    // Either allocation may have failed; CoTaskMemFree accepts null, so both can be passed.
    if (!info || !strings) {
        CoTaskMemFree(info);
        CoTaskMemFree(strings);
        return E_OUTOFMEMORY;
    }
    info[0] = DBCOLUMNINFO{};
    info[0].dwFlags = DBCOLUMNFLAGS_ISBOOKMARK | DBCOLUMNFLAGS_ISFIXEDLENGTH | DBCOLUMNFLAGS_ISROWID;
    info[0].ulColumnSize = 4;
    info[0].wType = DBTYPE_UI4;
    info[0].bPrecision = 10;
    info[0].bScale = 255;
    info[0].columnid = DBCOLUMN_BOOKMARK;
    OLECHAR* next = strings;
    for (size_t i = 1; i < n; ++i) {
        const SchemaColumn& c = columns_[i - 1];
        DBCOLUMNINFO& ci = info[i];
        ci = DBCOLUMNINFO{};
        std::copy(c.name.begin(), c.name.end(), next);
        next[c.name.size()] = 0;
        ci.pwszName = next;
        next += c.name.size() + 1;
        ci.iOrdinal = i;
        const bool fixed = c.type != DBTYPE_WSTR;
        ci.dwFlags =
            (c.alwaysNull ? DBCOLUMNFLAGS_MAYBENULL : 0) | (c.alwaysNull && fixed ? DBCOLUMNFLAGS_ISFIXEDLENGTH : 0);
        ci.ulColumnSize = c.size;
        ci.wType = c.type;
        ci.bPrecision = c.precision;
        ci.bScale = 255;
        ci.columnid = c.id;
        // An ID by name holds a pointer too. It is set to the copy in the string buffer, so that
        // the caller's ID does not depend on this rowset's memory.
        if (ci.columnid.eKind == DBKIND_NAME)
            ci.columnid.uName.pwszName = ci.pwszName;
    }
    *pcColumns = n;
    *prgInfo = info;
    *ppStringsBuffer = strings;
    return S_OK;
}

HRESULT CSchemaRowset::MapColumnIDs(DBORDINAL cColumnIDs, const DBID rgColumnIDs[], DBORDINAL rgColumns[])
{
    if (cColumnIDs == 0)
        return S_OK;
    if (!rgColumnIDs || !rgColumns)
        return E_INVALIDARG;
    DBORDINAL good = 0;
    for (DBORDINAL i = 0; i < cColumnIDs; ++i) {
        // This value marks an unknown ID for the caller and also keeps the search below going. A
        // match with the bookmark sets 0, so the columns are then not searched.
        rgColumns[i] = DB_INVALIDCOLUMN;
        if (oledb::DBIDEquals(rgColumnIDs[i], DBCOLUMN_BOOKMARK))
            rgColumns[i] = 0;
        for (size_t c = 0; c < columns_.size() && rgColumns[i] == DB_INVALIDCOLUMN; ++c) {
            DBID id = columns_[c].id;
            // The comparison needs the name, so the copied ID is pointed at the column's own
            // string. The cast only fits the field's type.
            if (id.eKind == DBKIND_NAME)
                id.uName.pwszName = const_cast<LPOLESTR>(columns_[c].name.c_str());
            if (oledb::DBIDEquals(rgColumnIDs[i], id))
                rgColumns[i] = c + 1;
        }
        good += rgColumns[i] != DB_INVALIDCOLUMN;
    }
    // If one of two IDs is unknown, good is 1 and the result is DB_S_ERRORSOCCURRED; if both are,
    // it is DB_E_ERRORSOCCURRED.
    if (good == cColumnIDs)
        return S_OK;
    return good ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
}

} // namespace vogprovider
