/*
 * Builds the column descriptions that rowsets and commands hand to a consumer, in two shapes: the
 * DBCOLUMNINFO array of DescribeColumns and the rows of ColumnsRowsetSpec. Both put the bookmark
 * first as ordinal 0 and the result columns after it from ordinal 1, and both take their flags
 * from ColumnFlags, so the two answers agree. MapColumns goes the other way, from a column id to
 * the same ordinals. Nothing here keeps state between calls.
 */
#include "columninfo.h"

#include <oledb/guids.h>
#include <oledb/helpers.h>

#include <com/memory.h>

#include <cstring>

namespace jet {

namespace {

// The array holds nine characters with its terminator, which is what std::size counts when
// DescribeColumns sizes its buffer. As a string view it is eight long, and put adds the terminator
// back.
constexpr char16_t kBookmarkName[] = u"Bookmark";

constexpr DBCOLUMNFLAGS kBookmarkFlags = DBCOLUMNFLAGS_ISBOOKMARK | DBCOLUMNFLAGS_ISFIXEDLENGTH;

} // namespace

// A column is marked as fixed in length only if it is neither long nor DBTYPE_WSTR; a long column
// gets the long flag alone, whatever its type.
DBCOLUMNFLAGS ColumnFlags(const ResultColumn& c, bool changeable)
{
    DBCOLUMNFLAGS flags = 0;
    if (c.nullable)
        flags |= DBCOLUMNFLAGS_ISNULLABLE | DBCOLUMNFLAGS_MAYBENULL;
    // Both conditions are needed: a writable column of an unchangeable rowset is not offered for
    // writing, nor is an unwritable column of a changeable one.
    if (changeable && c.writable)
        flags |= DBCOLUMNFLAGS_WRITE;
    if (c.type.isLong)
        flags |= DBCOLUMNFLAGS_ISLONG;
    else if (c.type.type != DBTYPE_WSTR)
        flags |= DBCOLUMNFLAGS_ISFIXEDLENGTH;
    if (c.key)
        flags |= DBCOLUMNFLAGS_KEYCOLUMN;
    if (c.autoNumber)
        flags |= DBCOLUMNFLAGS_ISROWID;
    return flags;
}

ResultColumn MakeColumn(const char16_t* name, const char* declared, bool nullable)
{
    ResultColumn c;
    c.name = name;
    c.type = TypeOfDeclared(declared);
    c.nullable = nullable;
    return c;
}

// On success the caller owns two task memory blocks, the array and the buffer its names point
// into, and frees both. The outputs are cleared first and filled only at the end, so a failed
// allocation leaves a count of zero and null pointers.
HRESULT DescribeColumns(const std::vector<ResultColumn>& columns, bool changeable, DBORDINAL* pcColumns,
                        DBCOLUMNINFO** prgInfo, OLECHAR** ppStringsBuffer)
{
    if (!pcColumns || !prgInfo || !ppStringsBuffer)
        return E_INVALIDARG;
    *pcColumns = 0;
    *prgInfo = nullptr;
    *ppStringsBuffer = nullptr;
    size_t count = columns.size() + 1;
    // Counts each name with its terminator: columns "ID" and "Name" need 9 + 3 + 5 = 17
    // characters. The count must match what put writes below, since put does not check for the end
    // of the buffer.
    size_t chars = std::size(kBookmarkName);
    for (const ResultColumn& c : columns)
        chars += c.name.size() + 1;
    auto* info = static_cast<DBCOLUMNINFO*>(CoTaskMemAlloc(count * sizeof(DBCOLUMNINFO)));
    auto* strings = static_cast<OLECHAR*>(CoTaskMemAlloc(chars * sizeof(OLECHAR)));
    if (!info || !strings) {
        // One of the two may have succeeded; CoTaskMemFree accepts null for the other.
        CoTaskMemFree(info);
        CoTaskMemFree(strings);
        return E_OUTOFMEMORY;
    }
    OLECHAR* next = strings;
    // Appends a name and its terminator to the shared buffer and returns where it starts. The
    // terminator is written separately because a string view need not have one.
    auto put = [&](std::u16string_view name) {
        OLECHAR* start = next;
        std::memcpy(next, name.data(), name.size() * sizeof(OLECHAR));
        next += name.size();
        *next++ = 0;
        return start;
    };
    // Task memory comes uninitialised, so each entry is cleared before its fields are set.
    info[0] = DBCOLUMNINFO{};
    info[0].pwszName = put(kBookmarkName);
    info[0].iOrdinal = 0;
    info[0].dwFlags = kBookmarkFlags;
    info[0].ulColumnSize = sizeof(LONG);
    info[0].wType = DBTYPE_I4;
    info[0].bPrecision = 10;
    info[0].bScale = 255;
    info[0].columnid = DBCOLUMN_BOOKMARK;
    for (size_t i = 0; i < columns.size(); ++i) {
        const ResultColumn& c = columns[i];
        DBCOLUMNINFO& d = info[i + 1];
        d = DBCOLUMNINFO{};
        d.pwszName = put(c.name);
        d.iOrdinal = i + 1;
        d.dwFlags = ColumnFlags(c, changeable);
        d.ulColumnSize = c.type.size;
        d.wType = c.type.type;
        d.bPrecision = c.type.precision;
        d.bScale = c.type.scale;
        // The id is the column's name and shares the pointer with pwszName, so it is valid only as
        // long as the strings buffer. MapColumns turns such an id back into the ordinal.
        d.columnid.eKind = DBKIND_NAME;
        d.columnid.uName.pwszName = d.pwszName;
    }
    *pcColumns = count;
    *prgInfo = info;
    *ppStringsBuffer = strings;
    return S_OK;
}

// Each id gets an ordinal or DB_INVALIDCOLUMN. Names compare exactly, with case, and the first of
// two columns with the same name wins.
HRESULT MapColumns(const std::vector<ResultColumn>& columns, DBORDINAL cColumnIDs, const DBID rgColumnIDs[],
                   DBORDINAL rgColumns[])
{
    if (cColumnIDs && (!rgColumnIDs || !rgColumns))
        return E_INVALIDARG;
    size_t bad = 0;
    for (DBORDINAL i = 0; i < cColumnIDs; ++i) {
        rgColumns[i] = DB_INVALIDCOLUMN;
        const DBID& id = rgColumnIDs[i];
        if (oledb::DBIDEquals(id, DBCOLUMN_BOOKMARK)) {
            rgColumns[i] = 0;
            continue;
        }
        if (id.eKind == DBKIND_NAME && id.uName.pwszName) {
            std::u16string_view name(id.uName.pwszName);
            for (size_t c = 0; c < columns.size(); ++c)
                if (columns[c].name == name) {
                    rgColumns[i] = c + 1;
                    break;
                }
        }
        bad += rgColumns[i] == DB_INVALIDCOLUMN;
    }
    // With three ids, one unknown gives DB_S_ERRORSOCCURRED and three unknown give
    // DB_E_ERRORSOCCURRED; an empty list is S_OK.
    return bad == 0 ? S_OK : bad < cColumnIDs ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
}

HRESULT CanConvertColumns(IDataConvert* convert, DBTYPE from, DBTYPE to, DBCONVERTFLAGS flags)
{
    // A flag outside this set is refused before the conversion library is asked.
    if (flags &
        ~(DBCONVERTFLAGS_COLUMN | DBCONVERTFLAGS_PARAMETER | DBCONVERTFLAGS_ISLONG | DBCONVERTFLAGS_ISFIXEDLENGTH |
          DBCONVERTFLAGS_FROMVARIANT))
        return DB_E_BADCONVERTFLAG;
    // Long texts also go out and come in as streams.
    if ((flags & DBCONVERTFLAGS_ISLONG) && (from == DBTYPE_IUNKNOWN || to == DBTYPE_IUNKNOWN))
        return (from == DBTYPE_WSTR || to == DBTYPE_WSTR) ? S_OK : S_FALSE;
    return convert->CanConvert(from, to);
}

HRESULT AvailableColumnsRowsetColumns(DBORDINAL* pcOptColumns, DBID** prgOptColumns)
{
    if (!pcOptColumns || !prgOptColumns)
        return E_INVALIDARG;
    *pcOptColumns = 0;
    *prgOptColumns = nullptr;
    return S_OK;
}

HRESULT ColumnsRowsetSpec(const std::vector<ResultColumn>& columns, bool changeable, DBORDINAL cOptColumns,
                          const DBID[], RowsetContent& content)
{
    if (cOptColumns)
        return DB_E_BADCOLUMNID;
    // The order here is the order in which add fills row.values; a column added or moved must
    // change in both places.
    content.columns = {
        MakeColumn(u"DBCOLUMN_IDNAME", "VARCHAR(255)"),   MakeColumn(u"DBCOLUMN_GUID", "VARCHAR(38)"),
        MakeColumn(u"DBCOLUMN_PROPID", "LONG"),           MakeColumn(u"DBCOLUMN_NAME", "VARCHAR(255)"),
        MakeColumn(u"DBCOLUMN_NUMBER", "LONG", false),    MakeColumn(u"DBCOLUMN_TYPE", "SMALLINT", false),
        MakeColumn(u"DBCOLUMN_TYPEINFO", "VARCHAR(255)"), MakeColumn(u"DBCOLUMN_COLUMNSIZE", "LONG", false),
        MakeColumn(u"DBCOLUMN_PRECISION", "SMALLINT"),    MakeColumn(u"DBCOLUMN_SCALE", "SMALLINT"),
        MakeColumn(u"DBCOLUMN_FLAGS", "LONG", false)};
    auto text = [](std::u16string_view s) { return CComVariant(CComBSTR(static_cast<UINT>(s.size()), s.data())); };
    CComVariant null;
    null.vt = VT_NULL;
    auto add = [&](CComVariant idName, CComVariant guid, CComVariant propid, CComVariant name, LONG number, DBTYPE type,
                   DBLENGTH size, BYTE precision, BYTE scale, DBCOLUMNFLAGS flags) {
        Row row;
        // Rows are numbered from 1, because a bookmark of 0 stands for a row not yet stored.
        row.bookmark = static_cast<LONG>(content.rows.size()) + 1;
        row.values = {idName,
                      guid,
                      propid,
                      name,
                      CComVariant(static_cast<int>(number)),
                      CComVariant(static_cast<short>(type)),
                      null,
                      CComVariant(static_cast<int>(size)),
                      precision == 255 ? null : CComVariant(static_cast<short>(precision)),
                      scale == 255 ? null : CComVariant(static_cast<short>(scale)),
                      CComVariant(static_cast<int>(flags))};
        content.rows.push_back(std::move(row));
    };
    // The bookmark is identified by a GUID and a property number instead of a name, so its IDNAME
    // is null; the columns below have a name and leave the other two null. Its scale of 255
    // becomes null in add.
    add(null, CComVariant(com::GuidToString(DBCOL_SPECIALCOL).c_str()), CComVariant(2), text(kBookmarkName), 0,
        DBTYPE_I4, sizeof(LONG), 10, 255, kBookmarkFlags);
    for (size_t i = 0; i < columns.size(); ++i) {
        const ResultColumn& c = columns[i];
        add(text(c.name), null, null, text(c.name), static_cast<LONG>(i + 1), c.type.type, c.type.size,
            c.type.precision, c.type.scale, ColumnFlags(c, changeable));
    }
    return S_OK;
}

} // namespace jet
