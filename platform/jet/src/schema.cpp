/*
 * Answers schema queries by reading SQLite's own catalogue and shaping the result as rowset
 * content in memory. SchemaRows checks the requested schema and its restrictions against
 * OfferedSchemas, then calls one of three row builders. Each builder sets the columns first, lists
 * the tables through Tables, filters with Passes and appends through AddRow. Values are matched to
 * columns by position alone, so the two orders must stay in step. A builder that fails returns
 * false with the reason in why, which SchemaRows turns into an error record.
 */
#include "schema.h"

#include "columninfo.h"
#include "report.h"
#include "values.h"

#include <oledb/guids.h>

namespace jet {

namespace {

// Bit i stands for restriction i + 1, so 0x0C (bits 2 and 3) admits restrictions 3 and 4. A bit
// added here needs a matching Passes call in the row builder, or the restriction would be accepted
// and have no effect.
constexpr ULONG kTablesRestrictions = 0x0C; // 3 TABLE_NAME, 4 TABLE_TYPE
constexpr ULONG kColumnsRestrictions = 0x0C; // 3 TABLE_NAME, 4 COLUMN_NAME
constexpr ULONG kForeignKeysRestrictions = 0x24; // 3 PK_TABLE_NAME, 6 FK_TABLE_NAME

// A cell without a value is VT_NULL. A default CComVariant would be VT_EMPTY, which is a different
// thing to a consumer and which Restriction reads as "not given".
CComVariant Null()
{
    CComVariant v;
    v.vt = VT_NULL;
    return v;
}

CComVariant Text(const std::string& utf8) { return CComVariant(BstrFromUtf8(utf8)); }

// The restriction of that number (from 1) as UTF-8, when one is given.
bool Restriction(ULONG count, const VARIANT restrictions[], ULONG number, std::string& value)
{
    // Numbers count from 1 and the array from 0. The test against count comes first, so a short
    // array is not read past its end.
    if (number > count || restrictions[number - 1].vt == VT_EMPTY)
        return false;
    const VARIANT& v = restrictions[number - 1];
    // SysStringLen gives 0 for a null BSTR, so a null string becomes empty text. That is still a
    // given restriction and matches only an empty value. Other variant types do not get this far,
    // as SchemaRows refuses them.
    value = v.vt == VT_BSTR ? Utf8(std::u16string_view(v.bstrVal ? v.bstrVal : u"", SysStringLen(v.bstrVal))) : "";
    return true;
}

// A restriction that is not given lets the value through. A given one must equal the whole value,
// ignoring the case of ASCII letters: "orders" passes "Orders" but not "Orders2". There are no
// wildcards.
bool Passes(ULONG count, const VARIANT restrictions[], ULONG number, const std::string& value)
{
    std::string wanted;
    return !Restriction(count, restrictions, number, wanted) || sqlite3_stricmp(wanted.c_str(), value.c_str()) == 0;
}

// The user tables and views of the database, by name.
bool Tables(Database& db, std::vector<std::pair<std::string, std::string>>& tables, std::string& why)
{
    // The escape makes the underscore literal. Unescaped, it would match any one character, and a
    // user table named "sqlitedata" would be hidden along with SQLite's own "sqlite_" tables.
    auto statement = Statement::Prepare(
        db,
        "SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite!_%' "
        "ESCAPE '!' ORDER BY name",
        why);
    if (!statement)
        return false;
    int rc;
    // The texts are copied into strings here because SQLite's pointers do not outlive the next
    // Step.
    while ((rc = statement->Step()) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement->Handle(), 0)),
                            reinterpret_cast<const char*>(sqlite3_column_text(statement->Handle(), 1)));
    // The loop ends on any code but SQLITE_ROW, so only SQLITE_DONE shows that the list is
    // complete. On failure tables may hold a part of it.
    if (rc != SQLITE_DONE) {
        why = db.LastError();
        return false;
    }
    return true;
}

// Bookmarks run from 1 in the order of adding: the first row finds the list empty and gets 0 + 1.
void AddRow(RowsetContent& content, std::vector<CComVariant> values)
{
    Row row;
    row.bookmark = static_cast<LONG>(content.rows.size()) + 1;
    row.values = std::move(values);
    content.rows.push_back(std::move(row));
}

bool TablesRows(Database& db, ULONG count, const VARIANT restrictions[], RowsetContent& content, std::string& why)
{
    content.columns = {MakeColumn(u"TABLE_CATALOG", "VARCHAR(128)"), MakeColumn(u"TABLE_SCHEMA", "VARCHAR(128)"),
                       MakeColumn(u"TABLE_NAME", "VARCHAR(128)"),    MakeColumn(u"TABLE_TYPE", "VARCHAR(32)"),
                       MakeColumn(u"TABLE_GUID", "VARCHAR(38)"),     MakeColumn(u"DESCRIPTION", "VARCHAR(255)"),
                       MakeColumn(u"TABLE_PROPID", "LONG"),          MakeColumn(u"DATE_CREATED", "DATETIME"),
                       MakeColumn(u"DATE_MODIFIED", "DATETIME")};
    std::vector<std::pair<std::string, std::string>> tables;
    if (!Tables(db, tables, why))
        return false;
    for (const auto& [name, kind] : tables) {
        // The type is put in the consumer's wording before restriction 4 is compared with it. The
        // query in Tables admits just two kinds, so what is not a view is a table.
        std::string type = kind == "view" ? "VIEW" : "TABLE";
        if (Passes(count, restrictions, 3, name) && Passes(count, restrictions, 4, type))
            AddRow(content, {Null(), Null(), Text(name), Text(type), Null(), Null(), Null(), Null(), Null()});
    }
    return true;
}

// Adds one row for each column that DescribeTable reports, with columns and names running in
// parallel. A table that cannot be described fails the whole rowset instead of being left out.
bool ColumnsRows(Database& db, ULONG count, const VARIANT restrictions[], RowsetContent& content, std::string& why)
{
    content.columns = {MakeColumn(u"TABLE_CATALOG", "VARCHAR(128)"),
                       MakeColumn(u"TABLE_SCHEMA", "VARCHAR(128)"),
                       MakeColumn(u"TABLE_NAME", "VARCHAR(128)"),
                       MakeColumn(u"COLUMN_NAME", "VARCHAR(128)"),
                       MakeColumn(u"COLUMN_GUID", "VARCHAR(38)"),
                       MakeColumn(u"COLUMN_PROPID", "LONG"),
                       MakeColumn(u"ORDINAL_POSITION", "LONG"),
                       MakeColumn(u"COLUMN_HASDEFAULT", "BIT"),
                       MakeColumn(u"COLUMN_DEFAULT", "VARCHAR(255)"),
                       MakeColumn(u"COLUMN_FLAGS", "LONG"),
                       MakeColumn(u"IS_NULLABLE", "BIT"),
                       MakeColumn(u"DATA_TYPE", "SMALLINT"),
                       MakeColumn(u"TYPE_GUID", "VARCHAR(38)"),
                       MakeColumn(u"CHARACTER_MAXIMUM_LENGTH", "LONG"),
                       MakeColumn(u"CHARACTER_OCTET_LENGTH", "LONG"),
                       MakeColumn(u"NUMERIC_PRECISION", "SMALLINT"),
                       MakeColumn(u"NUMERIC_SCALE", "SMALLINT"),
                       MakeColumn(u"DATETIME_PRECISION", "LONG"),
                       MakeColumn(u"CHARACTER_SET_CATALOG", "VARCHAR(128)"),
                       MakeColumn(u"CHARACTER_SET_SCHEMA", "VARCHAR(128)"),
                       MakeColumn(u"CHARACTER_SET_NAME", "VARCHAR(128)"),
                       MakeColumn(u"COLLATION_CATALOG", "VARCHAR(128)"),
                       MakeColumn(u"COLLATION_SCHEMA", "VARCHAR(128)"),
                       MakeColumn(u"COLLATION_NAME", "VARCHAR(128)"),
                       MakeColumn(u"DOMAIN_CATALOG", "VARCHAR(128)"),
                       MakeColumn(u"DOMAIN_SCHEMA", "VARCHAR(128)"),
                       MakeColumn(u"DOMAIN_NAME", "VARCHAR(128)"),
                       MakeColumn(u"DESCRIPTION", "VARCHAR(255)")};
    std::vector<std::pair<std::string, std::string>> tables;
    if (!Tables(db, tables, why))
        return false;
    for (const auto& table : tables) {
        // Filtering before DescribeTable means that a query narrowed to one table neither
        // describes the others nor fails because of them.
        if (!Passes(count, restrictions, 3, table.first))
            continue;
        std::vector<ResultColumn> columns;
        std::vector<std::string> names;
        if (!DescribeTable(db, table.first, columns, names, why))
            return false;
        for (size_t i = 0; i < columns.size(); ++i) {
            const ResultColumn& c = columns[i];
            if (!Passes(count, restrictions, 4, names[i]))
                continue;
            bool text = c.type.type == DBTYPE_WSTR;
            auto number = [](long long n) { return CComVariant(static_cast<int>(n)); };
            // The row starts as 28 nulls, and the fixed indexes below count from 0 in the column
            // list above: 6 is ORDINAL_POSITION, 13 CHARACTER_MAXIMUM_LENGTH, 27 DESCRIPTION. A
            // column inserted in the middle of that list shifts them.
            std::vector<CComVariant> row(content.columns.size(), Null());
            row[2] = Text(table.first);
            row[3] = Text(names[i]);
            // The ordinal comes from the position in the table, not from the rows added, so the
            // third column stays 3 when a restriction drops the first two.
            row[6] = number(static_cast<long long>(i) + 1);
            row[7] = CComVariant(false);
            row[9] = number(ColumnFlags(c, true));
            row[10] = CComVariant(c.nullable);
            row[11] = CComVariant(static_cast<short>(c.type.type));
            if (text) {
                row[13] = number(static_cast<long long>(c.type.size));
                // A wide character takes two bytes, so a size of 50 gives 100 octets. The size of
                // a long column is passed on undoubled.
                row[14] = number(static_cast<long long>(c.type.isLong ? c.type.size : c.type.size * 2));
            }
            // A precision or scale of 255 is taken as none, and the cell stays null.
            if (c.type.precision != 255)
                row[15] = CComVariant(static_cast<short>(c.type.precision));
            if (c.type.scale != 255)
                row[16] = CComVariant(static_cast<short>(c.type.scale));
            row[27] = Text("");
            AddRow(content, std::move(row));
        }
    }
    return true;
}

// The key column of a table that a reference names without a column.
std::string KeyColumn(Database& db, const std::string& table, std::string& why)
{
    std::vector<ResultColumn> columns;
    std::vector<std::string> names;
    // The result is empty both when the table cannot be described and when no column is marked as
    // key. ForeignKeyRows writes a null key column for either.
    if (!DescribeTable(db, table, columns, names, why))
        return {};
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].key)
            return names[i];
    return {};
}

bool ForeignKeyRows(Database& db, ULONG count, const VARIANT restrictions[], RowsetContent& content, std::string& why)
{
    const char16_t* names[] = {u"PK_TABLE_CATALOG", u"PK_TABLE_SCHEMA",  u"PK_TABLE_NAME",    u"PK_COLUMN_NAME",
                               u"PK_COLUMN_GUID",   u"PK_COLUMN_PROPID", u"FK_TABLE_CATALOG", u"FK_TABLE_SCHEMA",
                               u"FK_TABLE_NAME",    u"FK_COLUMN_NAME",   u"FK_COLUMN_GUID",   u"FK_COLUMN_PROPID",
                               u"ORDINAL",          u"UPDATE_RULE",      u"DELETE_RULE",      u"PK_NAME",
                               u"FK_NAME",          u"DEFERRABILITY"};
    for (const char16_t* name : names)
        content.columns.push_back(MakeColumn(name, "VARCHAR(128)"));
    // The loop above gave all 18 columns a text type; the two PROPID columns, ORDINAL and
    // DEFERRABILITY are numbers and are retyped by index.
    content.columns[5].type = content.columns[11].type = content.columns[12].type = TypeOfDeclared("LONG");
    content.columns[17].type = TypeOfDeclared("SMALLINT");
    std::vector<std::pair<std::string, std::string>> tables;
    if (!Tables(db, tables, why))
        return false;
    for (const auto& table : tables) {
        if (!Passes(count, restrictions, 6, table.first))
            continue;
        auto statement = Statement::Prepare(db,
                                            "SELECT seq, \"table\", \"from\", \"to\", on_update, on_delete FROM "
                                            "pragma_foreign_key_list(?) ORDER BY id, seq",
                                            why);
        if (!statement)
            return false;
        sqlite3_bind_text(statement->Handle(), 1, table.first.c_str(), -1, SQLITE_TRANSIENT);
        int rc;
        while ((rc = statement->Step()) == SQLITE_ROW) {
            sqlite3_stmt* s = statement->Handle();
            auto column = [s](int i) {
                const unsigned char* t = sqlite3_column_text(s, i);
                return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
            };
            std::string referenced = column(1), to = column(3);
            if (!Passes(count, restrictions, 3, referenced))
                continue;
            // A reference may name just the table, as in REFERENCES Customers. SQLite then reports
            // a null "to", which the lambda above turns into empty text, and the table's key
            // column is looked up instead.
            if (to.empty())
                to = KeyColumn(db, referenced, why);
            std::vector<CComVariant> row(content.columns.size(), Null());
            row[2] = Text(referenced);
            row[3] = to.empty() ? Null() : Text(to);
            row[8] = Text(table.first);
            row[9] = Text(column(2));
            // SQLite counts seq from 0 and ORDINAL counts from 1, so seq 0 becomes 1.
            row[12] = CComVariant(sqlite3_column_int(s, 0) + 1);
            row[13] = Text(column(4));
            row[14] = Text(column(5));
            AddRow(content, std::move(row));
        }
        if (rc != SQLITE_DONE) {
            why = db.LastError();
            return false;
        }
    }
    return true;
}

} // namespace

// Both the check in SchemaRows and the session's GetSchemas use this list. A schema added here
// also needs its own branch in SchemaRows, or it would be answered with foreign keys. The list is
// built on the first call and lives until the program ends, so the reference stays valid.
const std::vector<std::pair<GUID, ULONG>>& OfferedSchemas()
{
    static const std::vector<std::pair<GUID, ULONG>> schemas = {{DBSCHEMA_TABLES, kTablesRestrictions},
                                                                {DBSCHEMA_COLUMNS, kColumnsRestrictions},
                                                                {DBSCHEMA_FOREIGN_KEYS, kForeignKeysRestrictions}};
    return schemas;
}

// Refuses bad requests before anything is read. rgRestrictions must not be null when cRestrictions
// is above zero; the session checks that. After a failure content may hold columns and some rows
// and should be dropped.
HRESULT SchemaRows(Database& db, REFGUID schema, ULONG cRestrictions, const VARIANT rgRestrictions[],
                   RowsetContent& content)
{
    ULONG supported = 0;
    bool offered = false;
    for (const auto& [guid, bits] : OfferedSchemas())
        if (guid == schema) {
            offered = true;
            supported = bits;
        }
    if (!offered)
        return Report(DB_E_NOTSUPPORTED, IID_IDBSchemaRowset, "This schema rowset is not offered.");
    for (ULONG i = 0; i < cRestrictions; ++i) {
        const VARIANT& r = rgRestrictions[i];
        if (r.vt == VT_EMPTY)
            continue;
        // The test for 32 comes first because shifting a 32-bit value that far is undefined. With
        // 0x0C, a string in restriction 1 gives 0x0C & 1 = 0 and is refused, since ignoring it
        // would return more rows than were asked for.
        if (i >= 32 || !(supported & (1u << i)) || r.vt != VT_BSTR)
            return Report(E_INVALIDARG, IID_IDBSchemaRowset,
                          "Restriction " + std::to_string(i + 1) + " is not taken by this schema rowset.");
    }
    std::string why;
    // The last branch has no test of its own; it relies on the offered check above.
    bool ok = schema == DBSCHEMA_TABLES ? TablesRows(db, cRestrictions, rgRestrictions, content, why)
        : schema == DBSCHEMA_COLUMNS    ? ColumnsRows(db, cRestrictions, rgRestrictions, content, why)
                                        : ForeignKeyRows(db, cRestrictions, rgRestrictions, content, why);
    if (!ok)
        return Report(E_FAIL, IID_IDBSchemaRowset, "The schema cannot be read: " + why);
    return S_OK;
}

} // namespace jet
