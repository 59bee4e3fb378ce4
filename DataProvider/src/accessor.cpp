/*
 * Moves column values between the provider's tables and the consumer's buffers, and answers what a
 * command, view or rowset is asked about its columns and accessors. CreateAccessor checks each
 * binding against the metadata and stores the accepted set as a shared record whose address is the
 * handle; FindAccessor later turns the handle back into the bindings that WriteValue and ReadValue
 * work from. The column methods and CreateAccessor call EnsureMeta first, since meta_ may not be
 * set before it. InitFrom passes properties, table and records to another object, while each
 * object keeps its own reference counts.
 */
#include "accessor.h"

#include "columnsrowset.h"

#include <oledb/components.h>

#include <algorithm>
#include <cstring>

namespace vogprovider {

namespace {

// GetAvailableColumns offers this one optional column, and GetColumnsRowset accepts no other, so
// both must use the same text.
constexpr OLECHAR kDescriptionColumn[] = u"DBCOLUMN_DESCRIPTION";

// A text as a stream: a private copy, read once from the start.
class CStrStream : public CComObjectRootEx<CComMultiThreadModel>, public ISequentialStream {
public:
    BEGIN_COM_MAP(CStrStream)
    COM_INTERFACE_ENTRY(ISequentialStream)
    END_COM_MAP()

    void SetText(const char* text) { text_.assign(text, text + std::strlen(text) + 1); }

    // Hands out the next bytes and reports S_FALSE only when none were copied; a short read is
    // still S_OK. The text "abc" is kept as 4 bytes with its terminator: reads of 3 bytes give 3,
    // then 1, then 0 with S_FALSE.
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        // The position is read and advanced under one lock, so two threads never receive the same
        // bytes.
        ObjectLock lock(this);
        const size_t n = std::min<size_t>(cb, text_.size() - position_);
        if (n)
            std::memcpy(pv, text_.data() + position_, n);
        position_ += n;
        if (pcbRead)
            *pcbRead = static_cast<ULONG>(n);
        return n == 0 ? S_FALSE : S_OK;
    }
    HRESULT Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }

private:
    // Includes the terminating zero, which the reader therefore receives as the last byte.
    std::vector<char> text_;
    size_t position_ = 0;
};

// The three kinds differ in how they carry a GUID, which is ignored here. A null name is refused,
// so callers may read pwszName without a test of their own.
bool IsNameKind(const DBID& id)
{
    return (id.eKind == DBKIND_NAME || id.eKind == DBKIND_GUID_NAME || id.eKind == DBKIND_PGUID_NAME) &&
        id.uName.pwszName;
}

// OLE DB identifies the bookmark column by DBCOL_SPECIALCOL with property id 2. The GUID is held
// either in place or through a pointer, and the pointer is tested before it is followed.
bool IsBookmarkId(const DBID& id)
{
    if (id.eKind == DBKIND_GUID_PROPID)
        return id.uGuid.guid == DBCOL_SPECIALCOL && id.uName.ulPropid == 2;
    if (id.eKind == DBKIND_PGUID_PROPID)
        return id.uGuid.pguid && *id.uGuid.pguid == DBCOL_SPECIALCOL && id.uName.ulPropid == 2;
    return false;
}

} // namespace

// Converts the protocol value to its exchange form, then serves the value part in one of three
// ways: a pointer to the text itself, a stream over a copy of it, or a conversion into the
// consumer's buffer. If no value part is bound, only the length is worked out.
HRESULT WriteValue(const CDataType& type, const AsnType* value, const DBBINDING& b, BYTE* data, IDataConvert* convert)
{
    DBSTATUS* status = StatusOf(b, data);
    DBLENGTH* length = LengthOf(b, data);
    if (status)
        *status = DBSTATUS_S_OK;
    if (length)
        *length = 0;
    // A null value leaves the value part of the buffer untouched and the length at 0; only the
    // status word, if bound, tells the consumer.
    if (type.IsNull(value)) {
        if (status)
            *status = DBSTATUS_S_ISNULL;
        return S_OK;
    }
    alignas(16) BYTE exchange[32] = {};
    type.ToData(*value, exchange);
    const DBTYPE from = type.GetDataType();
    // For this type the exchange buffer holds a pointer to the characters, not the characters
    // themselves.
    const bool text = from == (DBTYPE_STR | DBTYPE_BYREF);
    const char* own = text ? *reinterpret_cast<char* const*>(exchange) : nullptr;
    if (b.dwPart & DBPART_VALUE) {
        void* target = data + b.obValue;
        // The consumer gets the pointer without a copy and must not free it. ValidateRowBinding
        // allows provider-owned memory only when the bound type equals the column's, so no
        // conversion is needed here.
        if (text && b.wType == from && b.dwMemOwner == DBMEMOWNER_PROVIDEROWNED) {
            *static_cast<const char**>(target) = own;
            if (length)
                *length = own ? std::strlen(own) : 0;
            return S_OK;
        }
        if (text && b.wType == DBTYPE_IUNKNOWN) {
            CComObject<CStrStream>* stream = nullptr;
            HRESULT hr = CComObject<CStrStream>::CreateInstance(&stream);
            if (FAILED(hr)) {
                if (status)
                    *status = DBSTATUS_E_CANTCREATE;
                return hr;
            }
            stream->SetText(own ? own : "");
            // A new CComObject starts with a count of zero; this reference passes to the consumer,
            // who releases the stream.
            stream->AddRef();
            *static_cast<IUnknown**>(target) = stream->GetUnknown();
            if (length)
                *length = sizeof(IUnknown*);
            return S_OK;
        }
        DBLENGTH converted = 0;
        DBSTATUS st = DBSTATUS_S_OK;
        // The length flag makes the converter measure text by its terminator, so the size passed
        // in does not limit a string.
        HRESULT hr = convert->DataConvert(from, b.wType, type.GetDataSize(), &converted, exchange, target, b.cbMaxLen,
                                          DBSTATUS_S_OK, &st, 255, 255, DBDATACONVERT_LENGTHFROMNTS);
        if (status)
            *status = st;
        if (length)
            *length = converted;
        if (FAILED(hr))
            return hr;
        // Truncated text counts as written, with the status word telling the consumer about it.
        // Any other unexpected status becomes an error even though the call itself succeeded.
        return st == DBSTATUS_S_OK || st == DBSTATUS_S_TRUNCATED || st == DBSTATUS_S_ISNULL ? S_OK
                                                                                            : DB_E_ERRORSOCCURRED;
    }
    if (length) {
        DBLENGTH source = type.GetDataSize();
        return convert->GetConversionSize(from, b.wType, &source, length, exchange);
    }
    return S_OK;
}

// Leaves value empty and returns S_OK for null or default, so callers must test value as well as
// the result.
HRESULT ReadValue(const CDataType& type, const DBBINDING& b, const BYTE* data, IDataConvert* convert,
                  std::unique_ptr<AsnType>& value)
{
    value.reset();
    BYTE* bytes = const_cast<BYTE*>(data);
    DBSTATUS given = DBSTATUS_S_OK;
    if (DBSTATUS* s = StatusOf(b, bytes))
        given = *s;
    if (given == DBSTATUS_S_ISNULL)
        return S_OK;
    // Without a value part there is nothing to read, and only a null status, handled above, can do
    // without one.
    if (!(b.dwPart & DBPART_VALUE))
        return E_FAIL;
    DBLENGTH sourceLength = 0;
    DBDATACONVERT flags = DBDATACONVERT_LENGTHFROMNTS;
    // A bound length says how much of the consumer's data counts; with none, text is measured up
    // to its terminator.
    if (DBLENGTH* l = LengthOf(b, bytes)) {
        sourceLength = *l;
        flags = DBDATACONVERT_DEFAULT;
    }
    alignas(16) BYTE param[32] = {};
    DBLENGTH converted = 0;
    DBSTATUS st = DBSTATUS_S_OK;
    HRESULT hr = convert->DataConvert(b.wType, type.GetParamType(), sourceLength, &converted, bytes + b.obValue, param,
                                      type.GetParamSize(), given, &st, 255, 255, flags);
    if (FAILED(hr))
        return hr;
    if (st == DBSTATUS_S_ISNULL || st == DBSTATUS_S_DEFAULT)
        return S_OK;
    // Truncation is a failure here, unlike in WriteValue, so a shortened value never becomes a
    // parameter.
    if (st != DBSTATUS_S_OK)
        return E_FAIL;
    value = type.FromData(param);
    return value ? S_OK : E_OUTOFMEMORY;
}

CRowsetHelper::~CRowsetHelper() { ReleaseHelper(); }

// Must succeed before a binding is validated or CanConvert is called, because both use convert_
// without testing it.
HRESULT CRowsetHelper::CreateConvert() { return oledb::CreateDataConvert(&convert_); }

void CRowsetHelper::InitFrom(CRowsetHelper* source)
{
    if (!source) {
        props_ = MakeRowsetProperties();
        return;
    }
    // The metadata is copied separately because a source may have had it set through SetMeta
    // without a table; if there is a table, SetTable sets it again from there.
    props_ = source->props_;
    meta_ = source->meta_;
    if (source->table_)
        SetTable(source->table_);
    SetTableMgr(source->TableMgr());
    // The record is shared, so its address, and with it the handle, is the same in both objects.
    // The count starts at 1 whatever the source's count is, and releasing the handle in one object
    // leaves the other's valid.
    for (const Held& h : source->accessors_)
        accessors_.push_back(Held{h.record, 1});
}

void CRowsetHelper::SetTable(CTableBase* table)
{
    // The new table is retained before the old one is released, so setting the same table again
    // cannot drop its last reference.
    if (table)
        table->Retain();
    if (table_)
        table_->Release();
    table_ = table;
    if (table_)
        meta_ = &table_->Meta();
}

void CRowsetHelper::ReleaseHelper()
{
    accessors_.clear();
    if (table_)
        table_->Release();
    // Cleared so that the destructor's call, after an earlier explicit one, does not release the
    // table twice.
    table_ = nullptr;
    ReleaseSite();
}

// Compares the handle with the addresses of the held records and never follows it, so an unknown
// handle yields null rather than a bad access.
CRowsetHelper::Held* CRowsetHelper::FindHeld(HACCESSOR handle)
{
    for (Held& h : accessors_)
        if (reinterpret_cast<HACCESSOR>(h.record.get()) == handle)
            return &h;
    return nullptr;
}

const AccessorRecord* CRowsetHelper::FindAccessor(HACCESSOR handle) const
{
    for (const Held& h : accessors_)
        if (reinterpret_cast<HACCESSOR>(h.record.get()) == handle)
            return h.record.get();
    return nullptr;
}

DBBINDSTATUS CRowsetHelper::ValidateRowBinding(const DBBINDING& b, HRESULT& error) const
{
    // Ordinal 0 is the bookmark, which is converted from a 4-byte unsigned number. It has no
    // stored text to point at, so provider-owned memory is refused.
    if (b.iOrdinal == 0) {
        if (b.dwMemOwner == DBMEMOWNER_PROVIDEROWNED) {
            error = DB_E_BADBINDINFO;
            return DBBINDSTATUS_BADBINDINFO;
        }
        if (b.wType != DBTYPE_UI4 && convert_->CanConvert(DBTYPE_UI4, b.wType) != S_OK) {
            error = DB_E_UNSUPPORTEDCONVERSION;
            return DBBINDSTATUS_UNSUPPORTEDCONVERSION;
        }
        return DBBINDSTATUS_OK;
    }
    if (b.iOrdinal > meta_->GetColumnCount()) {
        error = DB_E_BADORDINAL;
        return DBBINDSTATUS_BADORDINAL;
    }
    // Ordinals count from 1 and the metadata from 0: ordinal 3 is GetColumn(2).
    const DBTYPE t = meta_->GetColumn(b.iOrdinal - 1).type->GetDataType();
    // A pointer into provider memory can be given only when the column's type is by reference and
    // the consumer asks for exactly that type.
    if (b.dwMemOwner == DBMEMOWNER_PROVIDEROWNED && !((t & DBTYPE_BYREF) && b.wType == t)) {
        error = DB_E_BADBINDINFO;
        return DBBINDSTATUS_BADBINDINFO;
    }
    // Decided before CanConvert is asked, because WriteValue builds the text stream itself. An
    // interface the stream lacks is refused through the binding's status alone, with error left as
    // it was.
    if (b.wType == DBTYPE_IUNKNOWN && (t & DBTYPE_BYREF)) {
        if (b.pObject && b.pObject->iid != IID_IUnknown && b.pObject->iid != IID_ISequentialStream)
            return DBBINDSTATUS_NOINTERFACE;
        return DBBINDSTATUS_OK;
    }
    if (b.wType != t && convert_->CanConvert(t, b.wType) != S_OK) {
        error = DB_E_UNSUPPORTEDCONVERSION;
        return DBBINDSTATUS_UNSUPPORTEDCONVERSION;
    }
    return DBBINDSTATUS_OK;
}

// Checks the opposite direction to ValidateRowBinding: the consumer's type must convert to the
// parameter's. Parameters have no ordinal 0, and only input is accepted.
DBBINDSTATUS CRowsetHelper::ValidateParameterBinding(const DBBINDING& b, HRESULT& error) const
{
    if (b.iOrdinal == 0 || b.iOrdinal > meta_->GetParamCount()) {
        error = DB_E_BADORDINAL;
        return DBBINDSTATUS_BADORDINAL;
    }
    if (b.eParamIO != DBPARAMIO_INPUT)
        return DBBINDSTATUS_BADBINDINFO;
    const DBTYPE t = meta_->GetParam(b.iOrdinal - 1).type->GetDataType();
    if (b.dwMemOwner == DBMEMOWNER_PROVIDEROWNED && !((t & DBTYPE_BYREF) && b.wType == t)) {
        error = DB_E_BADBINDINFO;
        return DBBINDSTATUS_BADBINDINFO;
    }
    if (b.wType != t && convert_->CanConvert(b.wType, t) != S_OK) {
        error = DB_E_UNSUPPORTEDCONVERSION;
        return DBBINDSTATUS_UNSUPPORTEDCONVERSION;
    }
    return DBBINDSTATUS_OK;
}

HRESULT CRowsetHelper::CreateAccessor(DBACCESSORFLAGS dwAccessorFlags, DBCOUNTITEM cBindings,
                                      const DBBINDING rgBindings[], DBLENGTH cbRowSize, HACCESSOR* phAccessor,
                                      DBBINDSTATUS rgStatus[])
{
    ClearError();
    if (!phAccessor)
        return ReportError(E_INVALIDARG);
    *phAccessor = DB_NULL_HACCESSOR;
    if (cBindings && !rgBindings)
        return ReportError(E_INVALIDARG);
    const bool rows = (dwAccessorFlags & DBACCESSOR_ROWDATA) != 0;
    const bool params = (dwAccessorFlags & DBACCESSOR_PARAMETERDATA) != 0;
    if (!rows && !params)
        return ReportError(DB_E_BADACCESSORFLAGS);
    if (dwAccessorFlags & DBACCESSOR_PASSBYREF)
        return ReportError(DB_E_BYREFACCESSORNOTSUPPORTED);
    HRESULT hr = EnsureMeta();
    if (FAILED(hr))
        return ReportError(hr);

    // Stands in for the status array when the caller passes none, so the checks below run the same
    // way.
    std::vector<DBBINDSTATUS> scratch(cBindings);
    DBBINDSTATUS* status = rgStatus ? rgStatus : scratch.data();
    HRESULT error = S_OK;
    bool bad = false;
    // Goes on after a failure so that every binding gets its status. If several set error, the
    // last one is reported.
    for (DBCOUNTITEM i = 0; i < cBindings; ++i) {
        const DBBINDING& b = rgBindings[i];
        status[i] = rows ? ValidateRowBinding(b, error) : ValidateParameterBinding(b, error);
        // A parameter can take only one value, so a repeated ordinal is refused at its later
        // place: for ordinals 1, 2, 1 the third binding fails and the first two stay good.
        if (params && status[i] == DBBINDSTATUS_OK)
            for (DBCOUNTITEM k = 0; k < i; ++k)
                if (rgBindings[k].iOrdinal == b.iOrdinal)
                    status[i] = DBBINDSTATUS_BADBINDINFO;
        bad = bad || status[i] != DBBINDSTATUS_OK;
    }
    if (bad) {
        if (FAILED(error))
            ReportError(error);
        return DB_E_ERRORSOCCURRED;
    }
    auto record = std::make_shared<AccessorRecord>();
    record->flags = dwAccessorFlags;
    record->bindings.assign(rgBindings, rgBindings + cBindings);
    // The object description belongs to the caller and may be gone after this call, while the
    // record lives on; its interface id has already been checked.
    for (DBBINDING& b : record->bindings)
        b.pObject = nullptr;
    record->rowSize = cbRowSize;
    // The handle is the record's own address, which stays the same when the vector grows or the
    // record is shared with another object.
    accessors_.push_back(Held{record, 1});
    *phAccessor = reinterpret_cast<HACCESSOR>(record.get());
    return S_OK;
}

HRESULT CRowsetHelper::AddRefAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount)
{
    Held* h = FindHeld(hAccessor);
    if (!h)
        return ReportError(DB_E_BADACCESSORHANDLE);
    ++h->count;
    if (pcRefCount)
        *pcRefCount = h->count;
    return S_OK;
}

HRESULT CRowsetHelper::ReleaseAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount)
{
    Held* h = FindHeld(hAccessor);
    if (!h)
        return ReportError(DB_E_BADACCESSORHANDLE);
    const DBREFCOUNT left = --h->count;
    if (pcRefCount)
        *pcRefCount = left;
    // Only this object's hold ends; the record itself lives on while another object shares it. The
    // erase invalidates h, which is why the count was taken out beforehand.
    if (left == 0)
        accessors_.erase(accessors_.begin() + (h - accessors_.data()));
    return S_OK;
}

HRESULT CRowsetHelper::GetBindings(HACCESSOR hAccessor, DBACCESSORFLAGS* pdwAccessorFlags, DBCOUNTITEM* pcBindings,
                                   DBBINDING** prgBindings)
{
    const AccessorRecord* record = FindAccessor(hAccessor);
    if (!record)
        return ReportError(DB_E_BADACCESSORHANDLE);
    if (pdwAccessorFlags)
        *pdwAccessorFlags = record->flags;
    if (pcBindings)
        *pcBindings = record->bindings.size();
    if (prgBindings) {
        *prgBindings = nullptr;
        // An accessor without bindings gives a null array and a count of 0. Otherwise the copy is
        // task memory that the caller frees.
        if (!record->bindings.empty()) {
            auto* copy = static_cast<DBBINDING*>(CoTaskMemAlloc(record->bindings.size() * sizeof(DBBINDING)));
            if (!copy)
                return ReportError(E_OUTOFMEMORY);
            std::copy(record->bindings.begin(), record->bindings.end(), copy);
            *prgBindings = copy;
        }
    }
    return S_OK;
}

// Returns n + 1 entries, the bookmark first, so that an entry's index equals its ordinal. A first
// pass converts and measures the names, and a second fills both blocks.
HRESULT CRowsetHelper::GetColumnInfo(DBORDINAL* pcColumns, DBCOLUMNINFO** prgInfo, OLECHAR** ppStringsBuffer)
{
    if (!pcColumns || !prgInfo || !ppStringsBuffer)
        return ReportError(E_INVALIDARG);
    *pcColumns = 0;
    *prgInfo = nullptr;
    *ppStringsBuffer = nullptr;
    HRESULT hr = EnsureMeta();
    if (FAILED(hr))
        return ReportError(hr);
    const size_t n = meta_->GetColumnCount();
    std::vector<std::u16string> names;
    size_t chars = 0;
    for (size_t i = 0; i <= n; ++i) {
        const CColumnDef& c = i == 0 ? meta_->GetBookmarkColumn() : meta_->GetColumn(i - 1);
        LPOLESTR wide = oledb::TaskStringFromAnsi(c.name);
        names.emplace_back(wide ? wide : u"");
        CoTaskMemFree(wide);
        // One more for each terminator: names of 2, 4 and 3 characters need 3 + 5 + 4 = 12.
        chars += names.back().size() + 1;
    }
    auto* info = static_cast<DBCOLUMNINFO*>(CoTaskMemAlloc((n + 1) * sizeof(DBCOLUMNINFO)));
    auto* strings = static_cast<OLECHAR*>(CoTaskMemAlloc(chars * sizeof(OLECHAR)));
    if (!info || !strings) {
        // Either allocation may have succeeded alone; CoTaskMemFree ignores a null pointer.
        CoTaskMemFree(info);
        CoTaskMemFree(strings);
        return ReportError(E_OUTOFMEMORY);
    }
    OLECHAR* next = strings;
    for (size_t i = 0; i <= n; ++i) {
        DBCOLUMNINFO& ci = info[i];
        ci = DBCOLUMNINFO{};
        std::copy(names[i].begin(), names[i].end(), next);
        next[names[i].size()] = 0;
        // Names point into the strings block, so the caller must keep it for as long as the column
        // entries are used.
        ci.pwszName = next;
        next += names[i].size() + 1;
        ci.iOrdinal = i;
        if (i == 0) {
            ci.dwFlags = DBCOLUMNFLAGS_ISBOOKMARK | DBCOLUMNFLAGS_ISFIXEDLENGTH | DBCOLUMNFLAGS_ISROWID;
            ci.ulColumnSize = 4;
            ci.wType = DBTYPE_I4;
            ci.bPrecision = 10;
            ci.bScale = 255;
            ci.columnid = DBCOLUMN_BOOKMARK;
        } else {
            const CColumnDef& c = meta_->GetColumn(i - 1);
            ci.dwFlags = c.Flags();
            ci.ulColumnSize = c.type->GetColumnSize();
            ci.wType = c.type->GetDBType();
            ci.bPrecision = c.type->GetPrecision();
            ci.bScale = c.type->GetScale();
            ci.columnid.eKind = DBKIND_NAME;
            ci.columnid.uName.pwszName = ci.pwszName;
        }
    }
    *pcColumns = n + 1;
    *prgInfo = info;
    *ppStringsBuffer = strings;
    return S_OK;
}

HRESULT CRowsetHelper::MapColumnIDs(DBORDINAL cColumnIDs, const DBID rgColumnIDs[], DBORDINAL rgColumns[])
{
    if (cColumnIDs == 0)
        return S_OK;
    if (!rgColumnIDs || !rgColumns)
        return ReportError(E_INVALIDARG);
    HRESULT hr = EnsureMeta();
    if (FAILED(hr))
        return ReportError(hr);
    for (DBORDINAL i = 0; i < cColumnIDs; ++i) {
        const DBID& id = rgColumnIDs[i];
        // Stays in place for an identifier that matches neither the bookmark nor a column name.
        rgColumns[i] = DB_INVALIDCOLUMN;
        if (IsBookmarkId(id)) {
            rgColumns[i] = 0;
        } else if (IsNameKind(id)) {
            const std::string name = oledb::AnsiFromOle(id.uName.pwszName);
            // Names are compared exactly, including case, and the first match wins; a match at
            // index 2 gives ordinal 3.
            for (size_t c = 0; c < meta_->GetColumnCount(); ++c)
                if (meta_->GetColumn(c).name == name) {
                    rgColumns[i] = c + 1;
                    break;
                }
        }
    }
    return S_OK;
}

HRESULT CRowsetHelper::GetAvailableColumns(DBORDINAL* pcOptColumns, DBID** prgOptColumns)
{
    if (!pcOptColumns || !prgOptColumns)
        return ReportError(E_INVALIDARG);
    *pcOptColumns = 0;
    *prgOptColumns = nullptr;
    // The identifier and its name in one block, as the caller frees them.
    const size_t bytes = sizeof(DBID) + sizeof(kDescriptionColumn);
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(bytes));
    if (!block)
        return ReportError(E_OUTOFMEMORY);
    auto* id = reinterpret_cast<DBID*>(block);
    auto* name = reinterpret_cast<OLECHAR*>(block + sizeof(DBID));
    // The size includes the terminator: 20 characters and a zero, at 2 bytes each, make 42 bytes
    // placed directly after the DBID.
    std::memcpy(name, kDescriptionColumn, sizeof(kDescriptionColumn));
    *id = DBID{};
    id->eKind = DBKIND_NAME;
    id->uName.pwszName = name;
    *pcOptColumns = 1;
    *prgOptColumns = id;
    return S_OK;
}

HRESULT CRowsetHelper::GetColumnsRowset(IUnknown* pUnkOuter, DBORDINAL cOptColumns, const DBID rgOptColumns[],
                                        REFIID riid, ULONG cPropertySets, DBPROPSET rgPropertySets[],
                                        IUnknown** ppColRowset)
{
    ClearError();
    if (!ppColRowset)
        return ReportError(E_INVALIDARG);
    *ppColRowset = nullptr;
    if (cOptColumns > 1)
        return ReportError(DB_E_BADCOLUMNID);
    if (cOptColumns == 1) {
        // IsNameKind comes first because it rules out a null name, which the string view would
        // otherwise try to measure.
        if (!rgOptColumns || !IsNameKind(rgOptColumns[0]) ||
            std::u16string_view(rgOptColumns[0].uName.pwszName) != kDescriptionColumn)
            return ReportError(DB_E_BADCOLUMNID);
    }
    HRESULT hr = EnsureMeta();
    if (FAILED(hr))
        return ReportError(hr);
    return CreateColumnsRowset(Identity(), this, *meta_, pUnkOuter, riid, cPropertySets, rgPropertySets, ppColRowset);
}

// The conversion flags are ignored; the answer depends on the two types alone.
HRESULT CRowsetHelper::CanConvert(DBTYPE wFromType, DBTYPE wToType, DBCONVERTFLAGS)
{
    return convert_->CanConvert(wFromType, wToType);
}

} // namespace vogprovider
