// The nine schema rowsets: their column maps, and their rows taken from the
// table manager's catalogue under the restrictions each honours.
#include "schemarowset.h"

#include "tablemgr.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace vogprovider {

namespace {

// Builds the content of each schema rowset from the table manager's catalogue. CreateSchemaRowset
// makes an empty rowset, wraps the caller's restrictions and picks one filler by schema GUID. A
// filler first sets the column list, then reads its restrictions, then walks the matching tables
// in name order and adds rows. Because the columns come first, restrictions that match nothing
// give an empty rowset that can still be described, not an error. The kind given to a column
// decides its declared type, and the values of a row must follow the order of the column list.
enum Kind { Text, Guid, Ui2, Ui4, Ui8, Bool, Null };

// The position of an entry in its list is the column's position in the rowset, so moving an entry
// means moving the value in the matching AddRow call as well.
struct ColumnDef {
    const char16_t* name;
    Kind kind;
};

// Starts from a text column and overrides type, size and precision for the other kinds. Ui4, for
// example, becomes DBTYPE_UI4 with size 4 and precision 10.
SchemaColumn MakeColumn(const ColumnDef& def)
{
    // The first 255 is the size of a text, the second the "no precision" mark. Guid and Bool
    // replace the size but keep that mark, and Null keeps everything, so an always-null column is
    // declared as text.
    SchemaColumn c{def.name, DBID{}, DBTYPE_WSTR, 255, 255, def.kind == Null};
    c.id.eKind = DBKIND_NAME;
    switch (def.kind) {
    case Guid: c.type = DBTYPE_GUID, c.size = 16; break;
    case Ui2: c.type = DBTYPE_UI2, c.size = 2, c.precision = 5; break;
    case Ui4: c.type = DBTYPE_UI4, c.size = 4, c.precision = 10; break;
    case Ui8: c.type = DBTYPE_UI8, c.size = 8, c.precision = 20; break;
    case Bool: c.type = DBTYPE_BOOL, c.size = 2; break;
    default: break;
    }
    return c;
}

std::vector<SchemaColumn> Columns(std::initializer_list<ColumnDef> defs)
{
    std::vector<SchemaColumn> out;
    for (const ColumnDef& s : defs)
        out.push_back(MakeColumn(s));
    return out;
}

// The variant makes its own wide copy, so the source text need not outlive the call. A char
// pointer passed here goes through std::string first and so must not be null.
CComVariant Str(const std::string& text) { return CComVariant(text.c_str()); }
// Stores the number as VT_I4 whatever integer kind the column declares: DATA_TYPE is declared as a
// two-byte and CARDINALITY as an eight-byte column, yet both hold a VT_I4. The change to the type
// a consumer binds happens when the data is read.
CComVariant U4(ULONG v)
{
    CComVariant r;
    r.vt = VT_I4;
    r.lVal = static_cast<LONG>(v);
    return r;
}
CComVariant Flag(bool v) { return CComVariant(v); }
// VT_NULL has to be set by hand, since a new CComVariant is VT_EMPTY, which is a different state
// from a null value.
CComVariant NullValue()
{
    CComVariant r;
    r.vt = VT_NULL;
    return r;
}
// The GUID is kept as text in a column declared as DBTYPE_GUID, so reading it as a GUID relies on
// a conversion from text.
CComVariant BookmarkGuid()
{
    CComVariant r("{C8B52232-5CF3-11CE-ADE5-00AA0044773D}");
    return r;
}

// The restrictions as the schema reads them: a text, or none.
class Restrictions {
public:
    // Keeps the caller's pointer without copying the array, so the object must not outlive the
    // call that supplied the restrictions.
    Restrictions(ULONG count, const VARIANT* values) : count_(count), values_(values) {}
    // Restriction n (1-based) as a text; nullopt when not given. A NULL
    // string reads as given but null (null flag set).
    HRESULT Text(ULONG n, std::optional<std::string>& out, bool* isNull = nullptr) const
    {
        out.reset();
        if (isNull)
            *isNull = false;
        // Both an index past the end and a VT_EMPTY entry mean "no restriction". With two
        // restrictions passed, Text(3) stops at the count test and does not touch the array.
        if (n > count_ || values_[n - 1].vt == VT_EMPTY)
            return S_OK;
        CComVariant v;
        // Converts into a local variant, so the caller's value stays as it was and the temporary
        // string is freed on return. A number such as 5 is accepted and becomes the text "5"; a
        // value with no text form, such as VT_NULL, is an invalid argument.
        if (FAILED(VariantChangeType(&v, &values_[n - 1], 0, VT_BSTR)))
            return E_INVALIDARG;
        // A caller that passes no isNull cannot tell this case from a restriction that was not
        // given, and so does not filter on it.
        if (!v.bstrVal) {
            if (isNull)
                *isNull = true;
            return S_OK;
        }
        out = com::BstrToAnsi(v.bstrVal);
        return S_OK;
    }
    // Works like Text for numbers. The type asked for also picks the variant member that is read,
    // so it should be VT_BOOL, VT_I2 or a type held in lVal. A number too large for the type fails
    // the conversion and is reported as an invalid argument.
    HRESULT Number(ULONG n, VARTYPE type, std::optional<LONG>& out) const
    {
        out.reset();
        if (n > count_ || values_[n - 1].vt == VT_EMPTY)
            return S_OK;
        CComVariant v;
        if (FAILED(VariantChangeType(&v, &values_[n - 1], 0, type)))
            return E_INVALIDARG;
        // VARIANT_TRUE is -1, so a boolean is brought to 1 or 0 before it is stored as a LONG.
        out = type == VT_BOOL ? (v.boolVal ? 1 : 0) : type == VT_I2 ? v.iVal : v.lVal;
        return S_OK;
    }
    ULONG Count() const { return count_; }

private:
    ULONG count_;
    const VARIANT* values_;
};

// Collects the tables the filter accepts, then sorts them by name. The pointers still belong to
// the manager and are meant for use within the call. The order is by byte value, so "Zebra" comes
// before "apple".
std::vector<CTableMeta*> TablesByName(CTableMgr& mgr, const std::function<bool(CTableMeta&)>& keep)
{
    std::vector<CTableMeta*> tables;
    for (size_t i = 0; i < mgr.GetTableCount(); ++i)
        if (keep(*mgr.GetTable(i)))
            tables.push_back(mgr.GetTable(i));
    std::sort(tables.begin(), tables.end(),
              [](CTableMeta* a, CTableMeta* b) { return std::strcmp(a->GetName(), b->GetName()) < 0; });
    return tables;
}

// A table's columns (with the bookmark column, when wanted) by name.
std::vector<const CColumnDef*> ColumnsByName(const CTableMeta& meta, const std::optional<std::string>& name)
{
    std::vector<const CColumnDef*> columns;
    // The bookmark column is not part of the table's column list and is added here. It is included
    // without a name restriction, and also for an empty one, because its row shows a null name; a
    // real column name leaves it out.
    if (!name || name->empty())
        columns.push_back(&meta.GetBookmarkColumn());
    for (size_t i = 0; i < meta.GetColumnCount(); ++i)
        if (!name || meta.GetColumn(i).name == *name)
            columns.push_back(&meta.GetColumn(i));
    // The stable sort keeps columns of equal name in catalogue order, with the bookmark column
    // first among them as it was pushed first.
    std::stable_sort(columns.begin(), columns.end(), [](const CColumnDef* a, const CColumnDef* b) {
        return std::strcmp(a->name.c_str(), b->name.c_str()) < 0;
    });
    return columns;
}

// Ordinal 0 is the sole mark of the bookmark column. An ordinary column carrying it would be
// listed with a null name and the bookmark's type and flags.
bool IsBookmark(const CColumnDef& c) { return c.ordinal == 0; }

// Gives a length for DBTYPE_STR and null for other types. The callers use the same value for the
// length in characters and in bytes. It reads c.type, so ColumnsOf tests for the bookmark column
// before calling it.
CComVariant TextLength(const CColumnDef& c)
{
    return c.type->GetDBType() == DBTYPE_STR ? U4(static_cast<ULONG>(c.type->GetColumnSize())) : NullValue();
}

// The bookmark column's type is fixed here as a four-byte integer without looking at c.type.
CComVariant ColumnType(const CColumnDef& c) { return U4(IsBookmark(c) ? DBTYPE_I4 : c.type->GetDBType()); }

// The bookmark's flags are put together here; an ordinary column supplies its own.
CComVariant ColumnFlags(const CColumnDef& c)
{
    return U4(IsBookmark(c) ? (DBCOLUMNFLAGS_ISBOOKMARK | DBCOLUMNFLAGS_ISFIXEDLENGTH | DBCOLUMNFLAGS_ISROWID)
                            : c.Flags());
}

// The columns of COLUMNS and PROCEDURE_COLUMNS share their values.
CComVariant ColumnName(const CColumnDef& c) { return IsBookmark(c) ? NullValue() : Str(c.name); }

using Row = CSchemaRowset::Row;

// Lists the tables that can be opened without arguments; those with mandatory parameters are left
// out. Restriction 3 is the table name and 4 the table type, both compared exactly and with case.
// Restrictions 1 and 2 are not read, as the catalogue and schema columns are always null.
HRESULT Tables(CSchemaRowset& rs, CTableMgr& mgr, const Restrictions& r)
{
    rs.SetColumns(Columns({{u"TABLE_CATALOG", Null},
                           {u"TABLE_SCHEMA", Null},
                           {u"TABLE_NAME", Text},
                           {u"TABLE_TYPE", Text},
                           {u"TABLE_GUID", Null},
                           {u"DESCRIPTION", Text},
                           {u"TABLE_PROPID", Null},
                           {u"DATE_CREATED", Null},
                           {u"DATE_MODIFIED", Null}}));
    std::optional<std::string> name, type;
    bool typeNull = false;
    if (FAILED(r.Text(3, name)) || FAILED(r.Text(4, type, &typeNull)))
        return E_INVALIDARG;
    // A type given as a null string matches no table. Without the flag it would look like a
    // missing restriction and list them all.
    if (typeNull)
        return S_OK;
    // Each row has six values for nine columns: the last three are always null and are left off. A
    // value for one of them would need the ones before it filled in too.
    for (CTableMeta* t : TablesByName(mgr, [&](CTableMeta& m) {
             return !m.HasMandatoryParameters() && (!name || *name == m.GetName()) &&
                 (!type || *type == m.GetTableType());
         }))
        rs.AddRow(Row{NullValue(), NullValue(), Str(t->GetName()), Str(t->GetTableType()), NullValue(),
                      Str(t->GetDisplayText())});
    return S_OK;
}

// Serves two schemas, which differ in their column lists and in the tables they take. For
// procedures a table needs at least one parameter; otherwise it must have no mandatory ones. A
// table whose parameters are all optional thus appears in both.
HRESULT ColumnsOf(CSchemaRowset& rs, CTableMgr& mgr, const Restrictions& r, bool procedures)
{
    if (procedures)
        rs.SetColumns(Columns({{u"PROCEDURE_CATALOG", Null},
                               {u"PROCEDURE_SCHEMA", Null},
                               {u"PROCEDURE_NAME", Text},
                               {u"COLUMN_NAME", Text},
                               {u"COLUMN_GUID", Guid},
                               {u"COLUMN_PROPID", Ui4},
                               {u"ROWSET_NUMBER", Ui4},
                               {u"ORDINAL_POSITION", Ui4},
                               {u"IS_NULLABLE", Bool},
                               {u"DATA_TYPE", Ui2},
                               {u"TYPE_GUID", Null},
                               {u"CHARACTER_MAXIMUM_LENGTH", Ui4},
                               {u"CHARACTER_OCTET_LENGTH", Ui4},
                               {u"NUMERIC_PRECISION", Null},
                               {u"NUMERIC_SCALE", Null},
                               {u"DESCRIPTION", Text}}));
    else
        rs.SetColumns(Columns({{u"TABLE_CATALOG", Null},
                               {u"TABLE_SCHEMA", Null},
                               {u"TABLE_NAME", Text},
                               {u"COLUMN_NAME", Text},
                               {u"COLUMN_GUID", Guid},
                               {u"COLUMN_PROPID", Ui4},
                               {u"ORDINAL_POSITION", Ui4},
                               {u"COLUMN_HASDEFAULT", Bool},
                               {u"COLUMN_DEFAULT", Null},
                               {u"COLUMN_FLAGS", Ui4},
                               {u"IS_NULLABLE", Bool},
                               {u"DATA_TYPE", Ui2},
                               {u"TYPE_GUID", Null},
                               {u"CHARACTER_MAXIMUM_LENGTH", Ui4},
                               {u"CHARACTER_OCTET_LENGTH", Ui4},
                               {u"NUMERIC_PRECISION", Null},
                               {u"NUMERIC_SCALE", Null},
                               {u"DATETIME_PRECISION", Null},
                               {u"CHARACTER_SET_CATALOG", Null},
                               {u"CHARACTER_SET_SCHEMA", Null},
                               {u"CHARACTER_SET_NAME", Null},
                               {u"COLLATION_CATALOG", Null},
                               {u"COLLATION_SCHEMA", Null},
                               {u"COLLATION_NAME", Null},
                               {u"DOMAIN_CATALOG", Null},
                               {u"DOMAIN_SCHEMA", Null},
                               {u"DOMAIN_NAME", Null},
                               {u"DESCRIPTION", Text}}));
    std::optional<std::string> table, column;
    if (FAILED(r.Text(3, table)) || FAILED(r.Text(4, column)))
        return E_INVALIDARG;
    // The table restriction is checked here and the column restriction in ColumnsByName, so a
    // table without a matching column simply adds no rows.
    for (CTableMeta* t : TablesByName(mgr, [&](CTableMeta& m) {
             const bool listed = procedures ? m.GetParamCount() > 0 : !m.HasMandatoryParameters();
             return listed && (!table || *table == m.GetName());
         })) {
        for (const CColumnDef* c : ColumnsByName(*t, column)) {
            // The bookmark column has no name to show, so this GUID and the property number on the
            // next line identify it instead. Ordinary columns are the reverse: a name, and null
            // for both.
            const CComVariant guid = IsBookmark(*c) ? BookmarkGuid() : NullValue();
            const CComVariant propid = IsBookmark(*c) ? U4(2) : NullValue();
            // The two rows differ in more than length: the procedure form has ROWSET_NUMBER, set
            // to 0, before the ordinal, while the table form has default and flag columns after
            // it. The values match the 16 and 28 columns set above one for one, and nothing checks
            // this, so a value too many or too few shifts all that follow.
            if (procedures)
                rs.AddRow(Row{NullValue(), NullValue(), Str(t->GetName()), ColumnName(*c), guid, propid, U4(0),
                              U4(static_cast<ULONG>(c->ordinal)), Flag(false), ColumnType(*c), NullValue(),
                              IsBookmark(*c) ? NullValue() : TextLength(*c),
                              IsBookmark(*c) ? NullValue() : TextLength(*c), NullValue(), NullValue(),
                              Str(c->description)});
            else
                rs.AddRow(Row{NullValue(),
                              NullValue(),
                              Str(t->GetName()),
                              ColumnName(*c),
                              guid,
                              propid,
                              U4(static_cast<ULONG>(c->ordinal)),
                              Flag(false),
                              NullValue(),
                              ColumnFlags(*c),
                              Flag(false),
                              ColumnType(*c),
                              NullValue(),
                              IsBookmark(*c) ? NullValue() : TextLength(*c),
                              IsBookmark(*c) ? NullValue() : TextLength(*c),
                              NullValue(),
                              NullValue(),
                              NullValue(),
                              NullValue(),
                              NullValue(),
                              NullValue(),
                              NullValue(),
                              NullValue(),
                              NullValue(),
                              NullValue(),
                              NullValue(),
                              NullValue(),
                              Str(c->description)});
        }
    }
    return S_OK;
}

// Describes the single type offered, a string, so the table manager is not used and its parameter
// has no name. The parameter is there to keep the call like those of the other fillers.
HRESULT ProviderTypes(CSchemaRowset& rs, CTableMgr&, const Restrictions& r)
{
    rs.SetColumns(Columns({{u"TYPE_NAME", Text},        {u"DATA_TYPE", Ui2},
                           {u"COLUMN_SIZE", Ui4},       {u"LITERAL_PREFIX", Text},
                           {u"LITERAL_SUFFIX", Text},   {u"CREATE_PARAMS", Null},
                           {u"IS_NULLABLE", Bool},      {u"CASE_SENSITIVE", Bool},
                           {u"SEARCHABLE", Ui4},        {u"UNSIGNED_ATTRIBUTE", Bool},
                           {u"FIXED_PREC_SCALE", Bool}, {u"AUTO_UNIQUE_VALUE", Bool},
                           {u"LOCAL_TYPE_NAME", Null},  {u"MINIMUM_SCALE", Null},
                           {u"MAXIMUM_SCALE", Null},    {u"GUID", Null},
                           {u"TYPELIB", Null},          {u"VERSION", Null},
                           {u"IS_LONG", Bool},          {u"BEST_MATCH", Bool},
                           {u"IS_FIXEDLENGTH", Bool}}));
    std::optional<LONG> type, best;
    // Restriction 1 is read as a two-byte integer and 2 as a boolean. The conversion also accepts
    // a text, so "129" works as well as the number 129, which is DBTYPE_STR.
    if (FAILED(r.Number(1, VT_I2, type)) || FAILED(r.Number(2, VT_BOOL, best)))
        return E_INVALIDARG;
    if ((type && *type != DBTYPE_STR) || (best && !*best))
        return S_OK;
    // The 21 values stand in the order of the column list above, which is laid out two to a line
    // while the row is not; count positions when changing either.
    rs.AddRow(Row{Str("String"), U4(DBTYPE_STR), U4(255),     Str("'"),    Str("'"),   NullValue(), Flag(true),
                  Flag(false),   U4(1),          Flag(true),  Flag(false), Flag(true), NullValue(), NullValue(),
                  NullValue(),   NullValue(),    NullValue(), NullValue(), Flag(true), Flag(false), Flag(true)});
    return S_OK;
}

// Presents each table that has parameters, mandatory or optional, as a procedure. Restriction 3 is
// the name and 4 the procedure type.
HRESULT Procedures(CSchemaRowset& rs, CTableMgr& mgr, const Restrictions& r)
{
    rs.SetColumns(Columns({{u"PROCEDURE_CATALOG", Null},
                           {u"PROCEDURE_SCHEMA", Null},
                           {u"PROCEDURE_NAME", Text},
                           {u"PROCEDURE_TYPE", Ui2},
                           {u"PROCEDURE_DEFINITION", Null},
                           {u"DESCRIPTION", Text},
                           {u"DATE_CREATED", Null},
                           {u"DATE_MODIFIED", Null}}));
    std::optional<std::string> name;
    std::optional<LONG> type;
    if (FAILED(r.Text(3, name)) || FAILED(r.Number(4, VT_I2, type)))
        return E_INVALIDARG;
    // Each row below has type 2, so asking for type 3 ends with no rows. The test comes after the
    // columns are set, which keeps the empty rowset describable.
    if (type && *type == 3)
        return S_OK;
    // Six values again for a longer list: the two date columns at the end are always null and are
    // left off.
    for (CTableMeta* t :
         TablesByName(mgr, [&](CTableMeta& m) { return m.GetParamCount() > 0 && (!name || *name == m.GetName()); }))
        rs.AddRow(Row{NullValue(), NullValue(), Str(t->GetName()), U4(2), NullValue(), Str(t->GetDisplayText())});
    return S_OK;
}

// Lists the parameters of each table that has some, ordered by table name and then parameter name.
// Restriction 3 narrows the table and 4 the parameter.
HRESULT ProcedureParameters(CSchemaRowset& rs, CTableMgr& mgr, const Restrictions& r)
{
    rs.SetColumns(Columns({{u"PROCEDURE_CATALOG", Null},
                           {u"PROCEDURE_SCHEMA", Null},
                           {u"PROCEDURE_NAME", Text},
                           {u"PARAMETER_NAME", Text},
                           {u"ORDINAL_POSITION", Ui2},
                           {u"PARAMETER_TYPE", Ui2},
                           {u"PARAMETER_HASDEFAULT", Bool},
                           {u"PARAMETER_DEFAULT", Null},
                           {u"IS_NULLABLE", Bool},
                           {u"DATA_TYPE", Ui2},
                           {u"CHARACTER_MAXIMUM_LENGTH", Ui4},
                           {u"CHARACTER_OCTET_LENGTH", Ui4},
                           {u"NUMERIC_PRECISION", Null},
                           {u"NUMERIC_SCALE", Null},
                           {u"DESCRIPTION", Text}}));
    std::optional<std::string> name, param;
    if (FAILED(r.Text(3, name)) || FAILED(r.Text(4, param)))
        return E_INVALIDARG;
    for (CTableMeta* t :
         TablesByName(mgr, [&](CTableMeta& m) { return m.GetParamCount() > 0 && (!name || *name == m.GetName()); })) {
        std::vector<const CColumnDef*> params;
        for (size_t i = 0; i < t->GetParamCount(); ++i)
            if (!param || t->GetParam(i).name == *param)
                params.push_back(&t->GetParam(i));
        // Sorting by name means the rows do not follow the calling order. With b at ordinal 1 and
        // a at ordinal 2, a is listed first, and a consumer must use ORDINAL_POSITION to place its
        // arguments.
        std::stable_sort(params.begin(), params.end(), [](const CColumnDef* a, const CColumnDef* b) {
            return std::strcmp(a->name.c_str(), b->name.c_str()) < 0;
        });
        // The optional flag fills two columns: an optional parameter is reported both as having a
        // default and as nullable. The default itself stays null. Each parameter needs its type
        // set, since type and length are read from it without a test.
        for (const CColumnDef* p : params)
            rs.AddRow(Row{NullValue(), NullValue(), Str(t->GetName()), Str(p->name), U4(static_cast<ULONG>(p->ordinal)),
                          U4(2), Flag(p->optional), NullValue(), Flag(p->optional), U4(p->type->GetDBType()),
                          TextLength(*p), TextLength(*p), NullValue(), NullValue(), Str(p->description)});
    }
    return S_OK;
}

// Gives the row count of each table that can be opened without arguments. The count is taken while
// the rowset is filled, so rows added to the table later do not change it.
HRESULT Statistics(CSchemaRowset& rs, CTableMgr& mgr, const Restrictions& r)
{
    rs.SetColumns(
        Columns({{u"TABLE_CATALOG", Null}, {u"TABLE_SCHEMA", Null}, {u"TABLE_NAME", Text}, {u"CARDINALITY", Ui8}}));
    std::optional<std::string> name;
    if (FAILED(r.Text(3, name)))
        return E_INVALIDARG;
    for (CTableMeta* t : TablesByName(
             mgr, [&](CTableMeta& m) { return !m.HasMandatoryParameters() && (!name || *name == m.GetName()); }))
        rs.AddRow(Row{NullValue(), NullValue(), Str(t->GetName()), U4(static_cast<ULONG>(t->GetRowCount()))});
    return S_OK;
}

// Gives one row per key column. The filter looks at the name alone, so tables with mandatory
// parameters are listed too.
HRESULT PrimaryKeys(CSchemaRowset& rs, CTableMgr& mgr, const Restrictions& r)
{
    rs.SetColumns(Columns({{u"PK_NAME", Null},
                           {u"TABLE_CATALOG", Null},
                           {u"TABLE_SCHEMA", Null},
                           {u"TABLE_NAME", Text},
                           {u"COLUMN_NAME", Text},
                           {u"COLUMN_GUID", Null},
                           {u"COLUMN_PROPID", Null},
                           {u"ORDINAL", Ui4}}));
    std::optional<std::string> name;
    if (FAILED(r.Text(3, name)))
        return E_INVALIDARG;
    // The key is taken to be the first columns of the table, so it relies on key columns coming
    // first. Both limits apply: a key count of 2 with five columns gives columns 0 and 1, and a
    // key count above the column count stops at the last column.
    for (CTableMeta* t : TablesByName(mgr, [&](CTableMeta& m) { return !name || *name == m.GetName(); }))
        for (size_t i = 0; i < t->GetKeyCount() && i < t->GetColumnCount(); ++i)
            rs.AddRow(Row{NullValue(), NullValue(), NullValue(), Str(t->GetName()), Str(t->GetColumn(i).name),
                          NullValue(), NullValue(), U4(static_cast<ULONG>(t->GetColumn(i).ordinal))});
    return S_OK;
}

// Reports the key of each table as one index named PRIMARY, with a row for each column in it.
// Tables with mandatory parameters are included.
HRESULT Indexes(CSchemaRowset& rs, CTableMgr& mgr, const Restrictions& r)
{
    rs.SetColumns(Columns({{u"TABLE_CATALOG", Null}, {u"TABLE_SCHEMA", Null},    {u"TABLE_NAME", Text},
                           {u"INDEX_CATALOG", Null}, {u"INDEX_SCHEMA", Null},    {u"INDEX_NAME", Text},
                           {u"PRIMARY_KEY", Bool},   {u"UNIQUE", Bool},          {u"CLUSTERED", Bool},
                           {u"TYPE", Ui2},           {u"FILL_FACTOR", Null},     {u"INITIAL_SIZE", Null},
                           {u"NULLS", Ui4},          {u"SORT_BOOKMARKS", Null},  {u"AUTO_UPDATE", Bool},
                           {u"NULL_COLLATION", Ui4}, {u"ORDINAL_POSITION", Ui4}, {u"COLUMN_NAME", Text},
                           {u"COLUMN_GUID", Guid},   {u"COLUMN_PROPID", Ui4},    {u"COLLATION", Null},
                           {u"CARDINALITY", Ui8},    {u"PAGES", Null},           {u"FILTER_CONDITION", Null},
                           {u"INTEGRATED", Bool}}));
    // The positions differ from the other schemas: restriction 3 is the index name here, and the
    // table name is restriction 5.
    std::optional<std::string> index, name;
    if (FAILED(r.Text(3, index)))
        return E_INVALIDARG;
    if (r.Count() >= 5 && FAILED(r.Text(5, name)))
        return E_INVALIDARG;
    // There is just this one index name, compared with case, so another name can be answered
    // without walking the tables.
    if (index && *index != "PRIMARY")
        return S_OK;
    for (CTableMeta* t : TablesByName(mgr, [&](CTableMeta& m) { return !name || *name == m.GetName(); }))
        for (size_t i = 0; i < t->GetColumnCount(); ++i) {
            const CColumnDef& c = t->GetColumn(i);
            // Key columns are found by their own flag, wherever they stand in the table. A table
            // with none adds no rows.
            if (!c.key)
                continue;
            // The 25 values follow the column list above one for one. Those that vary are the
            // table name, the column's ordinal and name, and the table's row count, which repeats
            // on each row of the same table.
            rs.AddRow(Row{NullValue(),
                          NullValue(),
                          Str(t->GetName()),
                          NullValue(),
                          NullValue(),
                          Str("PRIMARY"),
                          Flag(true),
                          Flag(true),
                          Flag(true),
                          U4(3),
                          NullValue(),
                          NullValue(),
                          U4(4),
                          NullValue(),
                          Flag(true),
                          U4(8),
                          U4(static_cast<ULONG>(c.ordinal)),
                          Str(c.name),
                          NullValue(),
                          NullValue(),
                          NullValue(),
                          U4(static_cast<ULONG>(t->GetRowCount())),
                          NullValue(),
                          NullValue(),
                          Flag(true)});
        }
    return S_OK;
}

} // namespace

// Creates the rowset first, so that the properties are dealt with before any rows are gathered,
// then fills it and hands out the interface asked for. The local smart pointer owns the rowset
// until the end, so an early return releases it, and ppRowset is not written before the last step.
HRESULT CreateSchemaRowset(const GUID& schema, IUnknown* owner, CObjectLink* ownerLink, CTableMgr& mgr,
                           ULONG cRestrictions, const VARIANT rgRestrictions[], REFIID riid, ULONG cPropertySets,
                           DBPROPSET rgPropertySets[], IUnknown** ppRowset)
{
    CComPtr<CComObject<CSchemaRowset>> rowset;
    HRESULT hr = NewSchemaRowset(owner, ownerLink, cPropertySets, rgPropertySets, rowset);
    if (FAILED(hr))
        return hr;
    // A null array counts as no restrictions whatever cRestrictions says, which keeps Text and
    // Number from reading through a null pointer.
    const Restrictions r(rgRestrictions ? cRestrictions : 0, rgRestrictions);
    // COLUMNS and PROCEDURE_COLUMNS share one filler and differ in its last argument. A GUID that
    // matches no branch is an invalid argument.
    if (schema == DBSCHEMA_TABLES)
        hr = Tables(*rowset, mgr, r);
    else if (schema == DBSCHEMA_COLUMNS)
        hr = ColumnsOf(*rowset, mgr, r, false);
    else if (schema == DBSCHEMA_PROVIDER_TYPES)
        hr = ProviderTypes(*rowset, mgr, r);
    else if (schema == DBSCHEMA_PROCEDURES)
        hr = Procedures(*rowset, mgr, r);
    else if (schema == DBSCHEMA_PROCEDURE_COLUMNS)
        hr = ColumnsOf(*rowset, mgr, r, true);
    else if (schema == DBSCHEMA_PROCEDURE_PARAMETERS)
        hr = ProcedureParameters(*rowset, mgr, r);
    else if (schema == DBSCHEMA_STATISTICS)
        hr = Statistics(*rowset, mgr, r);
    else if (schema == DBSCHEMA_PRIMARY_KEYS)
        hr = PrimaryKeys(*rowset, mgr, r);
    else if (schema == DBSCHEMA_INDEXES)
        hr = Indexes(*rowset, mgr, r);
    else
        hr = E_INVALIDARG;
    if (FAILED(hr))
        return hr;
    // QueryInterface takes the caller's own reference before the local pointer drops its one. If
    // riid is not supported, the error is returned and the local reference is released as usual.
    return rowset->QueryInterface(riid, reinterpret_cast<void**>(ppRowset));
}

} // namespace vogprovider
