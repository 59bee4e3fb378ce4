// The schema rowsets and the columns rowset, as snapshot tables: their rows
// are made when they are opened and do not follow later changes.
#include "internal.h"

#include <oledb/guids.h>

namespace vogtesting::provider::detail {

namespace {

// Describes the store's tables, columns, parameters and views as tables in their own right, so
// that a rowset can be opened on them like on any other. SchemaTable picks a builder by GUID; the
// builder lays out the columns, walks the tables or views, drops what Allows rejects and appends a
// row for each one left. Row values are matched to columns by position alone, so a column added or
// moved means changing the rows too. Schemas announces which restrictions the builders heed, and
// the two must agree. ColumnsTable describes the columns of one table in the same way, without
// restrictions.
Column Text(const char* name)
{
    Column c;
    c.name = name;
    c.type = DBTYPE_WSTR;
    c.nullable = true;
    return c;
}

// Serves booleans and timestamps as well as numbers. The columns are nullable because many of them
// are filled with nulls.
Column Number(const char* name, DBTYPE type = DBTYPE_I4)
{
    Column c;
    c.name = name;
    c.type = type;
    c.nullable = true;
    return c;
}

// A new CComVariant is VT_EMPTY, so the type is set by hand to make it a database null.
CComVariant Null()
{
    CComVariant v;
    v.vt = VT_NULL;
    return v;
}

// An empty text becomes an empty string and not a null, so a table without a description shows "".
CComVariant Of(const std::string& text) { return CComVariant(text.c_str()); }

// Whether restriction i (when given) equals text.
bool Allows(ULONG cRestrictions, const VARIANT rgRestrictions[], ULONG i, const std::string& text)
{
    // A restriction that is missing, empty or null lets everything through. Callers can thus ask
    // for index 3 even when only two were given.
    if (i >= cRestrictions || !rgRestrictions || rgRestrictions[i].vt == VT_EMPTY || rgRestrictions[i].vt == VT_NULL)
        return true;
    CComVariant wanted;
    // Restrictions are compared as text, so a number 5 matches the name "5". One that cannot be
    // turned into text matches nothing, which leaves the schema without rows.
    if (FAILED(VariantChangeType(&wanted, &rgRestrictions[i], 0, VT_BSTR)))
        return false;
    // The match is exact, including case: "orders" does not find "Orders".
    return com::BstrToAnsi(wanted.bstrVal) == text;
}

// A table with at least one parameter column is what ProceduresSchema lists as a procedure.
bool HasParameters(const Table& t)
{
    for (const ColumnDef& c : t.columns)
        if (c.column.parameter)
            return true;
    return false;
}

// Restrictions have the same order as the first columns, so 2 is the name and 3 the type. Those at
// 0 and 1 are not looked at. Asking for "TABLE" at 3 leaves out the system tables.
TablePtr TablesSchema(ULONG n, const VARIANT* r)
{
    TablePtr schema =
        NewTable("TABLES",
                 {Text("TABLE_CATALOG"), Text("TABLE_SCHEMA"), Text("TABLE_NAME"), Text("TABLE_TYPE"),
                  Text("TABLE_GUID"), Text("DESCRIPTION"), Number("TABLE_PROPID"),
                  Number("DATE_CREATED", DBTYPE_DBTIMESTAMP), Number("DATE_MODIFIED", DBTYPE_DBTIMESTAMP)});
    for (const TablePtr& t : AllTables()) {
        std::string type = t->system ? "SYSTEM TABLE" : "TABLE";
        if (Allows(n, r, 2, t->name) && Allows(n, r, 3, type))
            AppendRow(*schema,
                      {Null(), Null(), Of(t->name), Of(type), Null(), Of(t->description), Null(), Null(), Null()});
    }
    return schema;
}

// One row for each column of each table, restricted by table name (2) and column name (3).
TablePtr ColumnsSchema(ULONG n, const VARIANT* r)
{
    std::vector<Column> columns = {Text("TABLE_CATALOG"),
                                   Text("TABLE_SCHEMA"),
                                   Text("TABLE_NAME"),
                                   Text("COLUMN_NAME"),
                                   Text("COLUMN_GUID"),
                                   Number("COLUMN_PROPID"),
                                   Number("ORDINAL_POSITION"),
                                   Number("COLUMN_HASDEFAULT", DBTYPE_BOOL),
                                   Text("COLUMN_DEFAULT"),
                                   Number("COLUMN_FLAGS"),
                                   Number("IS_NULLABLE", DBTYPE_BOOL),
                                   Number("DATA_TYPE", DBTYPE_I2),
                                   Text("TYPE_GUID"),
                                   Number("CHARACTER_MAXIMUM_LENGTH"),
                                   Number("CHARACTER_OCTET_LENGTH"),
                                   Number("NUMERIC_PRECISION", DBTYPE_I2),
                                   Number("NUMERIC_SCALE", DBTYPE_I2),
                                   Number("DATETIME_PRECISION"),
                                   Text("CHARACTER_SET_CATALOG"),
                                   Text("CHARACTER_SET_SCHEMA"),
                                   Text("CHARACTER_SET_NAME"),
                                   Text("COLLATION_CATALOG"),
                                   Text("COLLATION_SCHEMA"),
                                   Text("COLLATION_NAME"),
                                   Text("DOMAIN_CATALOG"),
                                   Text("DOMAIN_SCHEMA"),
                                   Text("DOMAIN_NAME"),
                                   Text("DESCRIPTION")};
    TablePtr schema = NewTable("COLUMNS", columns);
    for (const TablePtr& t : AllTables()) {
        // The table name is tested once for the whole table, before its columns are gone through.
        if (!Allows(n, r, 2, t->name))
            continue;
        for (size_t i = 0; i < t->columns.size(); ++i) {
            const ColumnDef& c = t->columns[i];
            if (!Allows(n, r, 3, c.column.name))
                continue;
            bool text = c.column.type == DBTYPE_STR || c.column.type == DBTYPE_WSTR;
            // Sized by the column list, so the fixed indexes below fit only as long as that list
            // keeps its length and order. The first index is 0: row[6] is ORDINAL_POSITION and
            // row[27] DESCRIPTION.
            Values row(columns.size());
            // Starts with nulls everywhere, since fresh variants are VT_EMPTY; only the known
            // values are then set.
            for (CComVariant& v : row)
                v.vt = VT_NULL;
            row[2] = Of(t->name);
            row[3] = Of(c.column.name);
            // The position comes from the table and not from the rows produced: a restriction to
            // the third column alone still reports 3.
            row[6] = CComVariant(static_cast<LONG>(i + 1));
            row[7] = CComVariant(false);
            row[9] = CComVariant(static_cast<LONG>(c.flags));
            row[10] = CComVariant(c.column.nullable);
            row[11] = CComVariant(static_cast<SHORT>(c.column.type));
            // Lengths are given for text columns only, and a precision only for the others. A
            // precision of 255 is left as null.
            if (text) {
                row[13] = CComVariant(static_cast<LONG>(c.size));
                row[14] = CComVariant(static_cast<LONG>(c.size));
            } else if (c.precision != 255) {
                row[15] = CComVariant(static_cast<SHORT>(c.precision));
            }
            row[27] = Of(c.column.description);
            AppendRow(*schema, row);
        }
    }
    return schema;
}

// The same tables appear in TABLES too, since that builder does not look at parameters. Only the
// name restriction, at index 2, is heeded.
TablePtr ProceduresSchema(ULONG n, const VARIANT* r)
{
    TablePtr schema =
        NewTable("PROCEDURES",
                 {Text("PROCEDURE_CATALOG"), Text("PROCEDURE_SCHEMA"), Text("PROCEDURE_NAME"),
                  Number("PROCEDURE_TYPE", DBTYPE_I2), Text("PROCEDURE_DEFINITION"), Text("DESCRIPTION"),
                  Number("DATE_CREATED", DBTYPE_DBTIMESTAMP), Number("DATE_MODIFIED", DBTYPE_DBTIMESTAMP)});
    for (const TablePtr& t : AllTables())
        if (HasParameters(*t) && Allows(n, r, 2, t->name))
            AppendRow(*schema,
                      {Null(), Null(), Of(t->name), CComVariant(static_cast<SHORT>(2)), Null(), Of(t->description),
                       Null(), Null()});
    return schema;
}

// One row for each parameter column. The tables' other columns are passed over, and a table
// without parameters adds no row.
TablePtr ParametersSchema(ULONG n, const VARIANT* r)
{
    std::vector<Column> columns = {Text("PROCEDURE_CATALOG"),
                                   Text("PROCEDURE_SCHEMA"),
                                   Text("PROCEDURE_NAME"),
                                   Text("PARAMETER_NAME"),
                                   Number("ORDINAL_POSITION", DBTYPE_I2),
                                   Number("PARAMETER_TYPE", DBTYPE_I2),
                                   Number("PARAMETER_HASDEFAULT", DBTYPE_BOOL),
                                   Text("PARAMETER_DEFAULT"),
                                   Number("IS_NULLABLE", DBTYPE_BOOL),
                                   Number("DATA_TYPE", DBTYPE_I2),
                                   Number("CHARACTER_MAXIMUM_LENGTH"),
                                   Number("CHARACTER_OCTET_LENGTH"),
                                   Number("NUMERIC_PRECISION", DBTYPE_I2),
                                   Number("NUMERIC_SCALE", DBTYPE_I2),
                                   Text("DESCRIPTION"),
                                   Text("TYPE_NAME"),
                                   Text("LOCAL_TYPE_NAME")};
    TablePtr schema = NewTable("PROCEDURE_PARAMETERS", columns);
    for (const TablePtr& t : AllTables()) {
        if (!Allows(n, r, 2, t->name))
            continue;
        SHORT ordinal = 0;
        for (const ColumnDef& c : t->columns) {
            if (!c.column.parameter)
                continue;
            // Counts parameters and not columns, and does so before the restriction is tested.
            // With parameters A and B, asking for B alone still gives it ordinal 2.
            ++ordinal;
            if (!Allows(n, r, 3, c.column.name))
                continue;
            Values row(columns.size());
            for (CComVariant& v : row)
                v.vt = VT_NULL;
            row[2] = Of(t->name);
            row[3] = Of(c.column.name);
            row[4] = CComVariant(ordinal);
            row[5] = CComVariant(static_cast<SHORT>(1));
            row[6] = CComVariant(false);
            row[8] = CComVariant(true);
            row[9] = CComVariant(static_cast<SHORT>(c.column.type));
            row[14] = Of(c.column.description);
            AppendRow(*schema, row);
        }
    }
    return schema;
}

// Takes its rows from the view definitions and not from the tables. Here too, only the restriction
// at index 2 is heeded.
TablePtr ViewsSchema(ULONG n, const VARIANT* r)
{
    TablePtr schema =
        NewTable("VIEWS",
                 {Text("TABLE_CATALOG"), Text("TABLE_SCHEMA"), Text("TABLE_NAME"), Text("VIEW_DEFINITION"),
                  Number("CHECK_OPTION", DBTYPE_BOOL), Number("IS_UPDATABLE", DBTYPE_BOOL), Text("DESCRIPTION"),
                  Number("DATE_CREATED", DBTYPE_DBTIMESTAMP), Number("DATE_MODIFIED", DBTYPE_DBTIMESTAMP)});
    for (const ViewDef& v : AllViews())
        if (Allows(n, r, 2, v.name))
            AppendRow(*schema,
                      {Null(), Null(), Of(v.name), Of(v.definition), CComVariant(false), CComVariant(v.updatable),
                       Of(v.description), Null(), Null()});
    return schema;
}

} // namespace

// The number beside each GUID is a mask with a bit for each restriction its builder passes to
// Allows: indexes 2 and 3 give 4 + 8 = 12, index 2 alone gives 4. A builder that heeds another
// restriction needs its bit added here.
std::vector<std::pair<GUID, ULONG>> Schemas()
{
    std::vector<std::pair<GUID, ULONG>> schemas = {
        {DBSCHEMA_TABLES, 12}, {DBSCHEMA_COLUMNS, 12}, {DBSCHEMA_PROCEDURES, 4}, {DBSCHEMA_PROCEDURE_PARAMETERS, 12}};
    // Views are announced only while the store has some, and SchemaTable makes the same test, so a
    // schema that is not listed cannot be opened either.
    if (!AllViews().empty())
        schemas.emplace_back(DBSCHEMA_VIEWS, 4);
    return schemas;
}

// Null means the schema is not supported, and the caller has to check for it. Restrictions that
// match nothing give a table without rows instead.
TablePtr SchemaTable(const GUID& schema, ULONG cRestrictions, const VARIANT rgRestrictions[])
{
    if (schema == DBSCHEMA_TABLES)
        return TablesSchema(cRestrictions, rgRestrictions);
    if (schema == DBSCHEMA_COLUMNS)
        return ColumnsSchema(cRestrictions, rgRestrictions);
    if (schema == DBSCHEMA_PROCEDURES)
        return ProceduresSchema(cRestrictions, rgRestrictions);
    if (schema == DBSCHEMA_PROCEDURE_PARAMETERS)
        return ParametersSchema(cRestrictions, rgRestrictions);
    if (schema == DBSCHEMA_VIEWS && !AllViews().empty())
        return ViewsSchema(cRestrictions, rgRestrictions);
    return nullptr;
}

// Columns come in ordinal order. GetColumnsRowset opens the result as a rowset and passes on
// whether the described rowset has bookmarks.
TablePtr ColumnsTable(const Table& table, bool bookmarks)
{
    TablePtr columns =
        NewTable(table.name + " columns",
                 {Text("DBCOLUMN_IDNAME"), Text("DBCOLUMN_GUID"), Number("DBCOLUMN_PROPID"), Text("DBCOLUMN_NAME"),
                  Number("DBCOLUMN_NUMBER"), Number("DBCOLUMN_TYPE", DBTYPE_I2), Text("DBCOLUMN_TYPEINFO"),
                  Number("DBCOLUMN_COLUMNSIZE"), Number("DBCOLUMN_PRECISION", DBTYPE_I2),
                  Number("DBCOLUMN_SCALE", DBTYPE_I2), Number("DBCOLUMN_FLAGS"), Text("DBCOLUMN_DESCRIPTION")});
    // The bookmark column goes first with number 0, so row index and ordinal are then the same.
    // Without bookmarks, row 0 describes column 1. Its type and size match the 4-byte integer that
    // GetData reads bookmarks from.
    if (bookmarks)
        AppendRow(*columns,
                  {Of("bookmark"), Of(com::GuidToString(DBCOL_SPECIALCOL)), CComVariant(2), Of("<<Bookmark>>"),
                   CComVariant(0), CComVariant(static_cast<SHORT>(DBTYPE_I4)), Null(), CComVariant(4),
                   CComVariant(static_cast<SHORT>(10)), CComVariant(static_cast<SHORT>(255)),
                   CComVariant(static_cast<LONG>(0x111)), Of("<<Bookmark>>")});
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const ColumnDef& c = table.columns[i];
        // The description doubles as the display name, with the column's own name in its place
        // when there is none. A column CustID described as "Customer" has CustID under
        // DBCOLUMN_IDNAME and "Customer" under DBCOLUMN_NAME.
        std::string text = c.column.description.empty() ? c.column.name : c.column.description;
        AppendRow(*columns,
                  {Of(c.column.name), Null(), Null(), Of(text), CComVariant(static_cast<LONG>(i + 1)),
                   CComVariant(static_cast<SHORT>(c.column.type)), Null(), CComVariant(static_cast<LONG>(c.size)),
                   CComVariant(static_cast<SHORT>(c.precision)), CComVariant(static_cast<SHORT>(255)),
                   CComVariant(static_cast<LONG>(c.flags)), Of(text)});
    }
    return columns;
}

} // namespace vogtesting::provider::detail
