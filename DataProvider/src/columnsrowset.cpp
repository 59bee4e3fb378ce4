/*
 * Describes a table's columns as rows of data. After the arguments are checked, a schema rowset is
 * created, given a fixed list of column definitions and filled with one row for the bookmark and
 * one for each table column. The values in AddRow match the definitions in SetColumns by position
 * alone, so the two lists must be changed together.
 */
#include "columnsrowset.h"

#include "schemarowset.h"

namespace vogprovider {

namespace {

SchemaColumn Standard(const char16_t* name, const DBID& id, DBTYPE type, DBLENGTH size, BYTE precision)
{
    return SchemaColumn{name, id, type, size, precision, false};
}

// Numbers are stored as signed 32-bit values whatever the column's declared type, so 0xFFFFFFFF is
// kept as -1.
CComVariant Number(ULONG v)
{
    CComVariant r;
    r.vt = VT_I4;
    r.lVal = static_cast<LONG>(v);
    return r;
}

// A new variant is VT_EMPTY, so a null value has to be marked explicitly.
CComVariant Null()
{
    CComVariant r;
    r.vt = VT_NULL;
    return r;
}

} // namespace

HRESULT CreateColumnsRowset(IUnknown* owner, CObjectLink* ownerLink, const CTableMeta& meta, IUnknown* pUnkOuter,
                            REFIID riid, ULONG cPropertySets, DBPROPSET rgPropertySets[], IUnknown** ppColRowset)
{
    if (!ppColRowset)
        return E_INVALIDARG;
    *ppColRowset = nullptr;
    if (CPropertyObject::BadSets(cPropertySets, rgPropertySets))
        return E_INVALIDARG;
    if (pUnkOuter)
        return DB_E_NOAGGREGATION;
    CComPtr<CComObject<CSchemaRowset>> rowset;
    HRESULT hr = NewSchemaRowset(owner, ownerLink, cPropertySets, rgPropertySets, rowset);
    if (FAILED(hr))
        return hr;
    DBID description{};
    description.eKind = DBKIND_NAME;
    rowset->SetColumns({
        Standard(u"DBCOLUMN_IDNAME", DBCOLUMN_IDNAME, DBTYPE_WSTR, 255, 255),
        Standard(u"DBCOLUMN_GUID", DBCOLUMN_GUID, DBTYPE_GUID, 16, 255),
        Standard(u"DBCOLUMN_PROPID", DBCOLUMN_PROPID, DBTYPE_UI4, 4, 10),
        Standard(u"DBCOLUMN_NAME", DBCOLUMN_NAME, DBTYPE_WSTR, 255, 255),
        Standard(u"DBCOLUMN_NUMBER", DBCOLUMN_NUMBER, DBTYPE_UI4, 4, 10),
        Standard(u"DBCOLUMN_TYPE", DBCOLUMN_TYPE, DBTYPE_UI2, 2, 5),
        Standard(u"DBCOLUMN_TYPEINFO", DBCOLUMN_TYPEINFO, DBTYPE_IUNKNOWN, sizeof(IUnknown*), 255),
        Standard(u"DBCOLUMN_COLUMNSIZE", DBCOLUMN_COLUMNSIZE, DBTYPE_UI4, 4, 10),
        Standard(u"DBCOLUMN_PRECISION", DBCOLUMN_PRECISION, DBTYPE_UI2, 2, 5),
        Standard(u"DBCOLUMN_SCALE", DBCOLUMN_SCALE, DBTYPE_UI2, 2, 5),
        Standard(u"DBCOLUMN_FLAGS", DBCOLUMN_FLAGS, DBTYPE_UI4, 4, 10),
        Standard(u"DBCOLUMN_DESCRIPTION", description, DBTYPE_WSTR, 255, 255),
    });
    // Index 0 is the bookmark and index i is table column i - 1, so a table with two columns
    // yields three rows.
    for (size_t i = 0; i <= meta.GetColumnCount(); ++i) {
        const bool bookmark = i == 0;
        const CColumnDef& c = bookmark ? meta.GetBookmarkColumn() : meta.GetColumn(i - 1);
        // The description fills both the DBCOLUMN_NAME and the DBCOLUMN_DESCRIPTION value, while
        // the column's own name goes into DBCOLUMN_IDNAME.
        const CComVariant text(c.description.c_str());
        // Only the bookmark is identified by a GUID and property number; table columns have null
        // in both.
        CComVariant guid = bookmark ? CComVariant("{C8B52232-5CF3-11CE-ADE5-00AA0044773D}") : Null();
        rowset->AddRow({
            CComVariant(c.name.c_str()),
            guid,
            bookmark ? Number(2) : Null(),
            text,
            Number(static_cast<ULONG>(c.ordinal)),
            Number(bookmark ? DBTYPE_I4 : c.type->GetDBType()),
            Null(),
            Number(bookmark ? 4 : static_cast<ULONG>(c.type->GetColumnSize())),
            Number(bookmark ? 10 : c.type->GetPrecision()),
            Number(bookmark ? 255 : c.type->GetScale()),
            Number(bookmark ? (DBCOLUMNFLAGS_ISBOOKMARK | DBCOLUMNFLAGS_ISFIXEDLENGTH | DBCOLUMNFLAGS_ISROWID)
                            : c.Flags()),
            text,
        });
    }
    // QueryInterface adds the caller's reference, and the local pointer gives up its own on
    // return.
    return rowset->QueryInterface(riid, reinterpret_cast<void**>(ppColRowset));
}

} // namespace vogprovider
