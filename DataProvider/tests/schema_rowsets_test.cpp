// The catalogue as the workstation lists it: the schema rowsets with their
// restrictions, and the columns rowset with the columns' descriptions.
#include "rowsets_fixture.h"

#include <map>

namespace vogprovider::test {
namespace {

using Record = std::map<std::string, std::string>;
using Names = std::vector<std::string>;

// Every column of every row, read as VARIANTs and shown as text.
std::vector<Record> ReadAll(IRowset* rowset)
{
    // The columns are looked up at run time, so the same reader works for any rowset, whatever its
    // columns are.
    CComQIPtr<IColumnsInfo> info(rowset);
    DBORDINAL count = 0;
    DBCOLUMNINFO* columns = nullptr;
    OLECHAR* strings = nullptr;
    EXPECT_EQ(info->GetColumnInfo(&count, &columns, &strings), S_OK);
    struct Cell {
        DBSTATUS status;
        VARIANT value;
    };
    std::vector<DBBINDING> bindings;
    std::vector<std::string> names;
    // Starts at 1 to leave out the bookmark in column 0, so column i lands in cell i - 1. Names
    // and bindings are pushed together and share an index from here on.
    for (DBORDINAL i = 1; i < count; ++i) {
        DBBINDING b{};
        b.iOrdinal = columns[i].iOrdinal;
        b.obStatus = (i - 1) * sizeof(Cell) + offsetof(Cell, status);
        b.obValue = (i - 1) * sizeof(Cell) + offsetof(Cell, value);
        b.dwPart = DBPART_VALUE | DBPART_STATUS;
        b.wType = DBTYPE_VARIANT;
        b.cbMaxLen = sizeof(VARIANT);
        bindings.push_back(b);
        names.push_back(oledb::AnsiFromOle(columns[i].pwszName));
    }
    // The names were copied into strings above; the provider's blocks are no longer needed.
    CoTaskMemFree(columns);
    CoTaskMemFree(strings);
    HACCESSOR accessor = 0;
    EXPECT_EQ(CComQIPtr<IAccessor>(rowset)->CreateAccessor(DBACCESSOR_ROWDATA, bindings.size(), bindings.data(),
                                                           bindings.size() * sizeof(Cell), &accessor, nullptr),
              S_OK);
    std::vector<Record> records;
    for (;;) {
        HROW row = 0;
        HROW* p = &row;
        DBCOUNTITEM got = 0;
        // Reads one row at a time and stops at the first result other than S_OK, so the end of the
        // rowset and an error both end the loop.
        if (rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &got, &p) != S_OK || got != 1)
            break;
        // Fresh cells for each row, set to empty VARIANTs before the provider writes into them.
        std::vector<Cell> cells(bindings.size());
        for (Cell& c : cells)
            VariantInit(&c.value);
        EXPECT_EQ(rowset->GetData(row, accessor, cells.data()), S_OK);
        Record record;
        for (size_t i = 0; i < cells.size(); ++i) {
            // For a null the status alone counts and the value is not looked at.
            if (cells[i].status == DBSTATUS_S_ISNULL) {
                record[names[i]] = "<null>";
                continue;
            }
            CComVariant text;
            // Numbers and booleans become text here, which lets the tests compare strings
            // throughout. With no flags set, a true boolean turns into "-1".
            VariantChangeType(&text, &cells[i].value, 0, VT_BSTR);
            record[names[i]] = com::BstrToAnsi(text.bstrVal);
            VariantClear(&cells[i].value);
        }
        records.push_back(std::move(record));
    }
    return records;
}

// Asks the session for its schema rowsets and turns each into a list of records keyed by column
// name. No test but the last opens a table, so the counts seen come from what the log-on itself
// holds.
class SchemaTest : public ConsumerFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ConsumerFixture::SetUp());
        schemas = CComQIPtr<IDBSchemaRowset>(session);
        ASSERT_TRUE(schemas);
    }
    void TearDown() override
    {
        // This is a second reference to the session object, so it must go before the base class
        // releases the session and uninitialises the source.
        schemas.Release();
        ConsumerFixture::TearDown();
    }
    // The rows of a schema under restrictions (texts; "" leaves one out).
    std::vector<Record> Schema(const GUID& schema, const std::vector<CComVariant>& restrictions = {},
                               HRESULT expected = S_OK)
    {
        CComPtr<IRowset> rowset;
        // A refused schema gives an empty list, just like one without rows. The expected result is
        // what tells the two apart.
        EXPECT_EQ(schemas->GetRowset(nullptr, schema, static_cast<ULONG>(restrictions.size()), restrictions.data(),
                                     IID_IRowset, 0, nullptr, reinterpret_cast<IUnknown**>(&rowset)),
                  expected);
        return rowset ? ReadAll(rowset) : std::vector<Record>{};
    }
    static Names Column(const std::vector<Record>& records, const std::string& name)
    {
        Names out;
        // at() throws if a record lacks the column, so a misspelt name fails the test instead of
        // reading as an empty text.
        for (const Record& r : records)
            out.push_back(r.at(name));
        return out;
    }
    static bool Has(const Names& names, const std::string& name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    CComPtr<IDBSchemaRowset> schemas;
};

// An empty VARIANT leaves its restriction open. Restrictions go by position, so {kAny, kAny, x}
// restricts by the third one alone.
const CComVariant kAny;

TEST_F(SchemaTest, NineSchemasWithTheirRestrictions)
{
    ULONG count = 0;
    // Null output pointers ask for the count alone.
    EXPECT_EQ(schemas->GetSchemas(&count, nullptr, nullptr), S_OK);
    EXPECT_EQ(count, 9u);
    GUID* guids = nullptr;
    ULONG* masks = nullptr;
    ASSERT_EQ(schemas->GetSchemas(&count, &guids, &masks), S_OK);
    EXPECT_EQ(guids[0], DBSCHEMA_TABLES);
    // One mask per schema, in the order of guids; bit n set means that restriction n + 1 is
    // supported. 12 is 1100 in binary, the third and fourth; 3 is the first two; 4 is the third
    // alone; 20 is 10100, the third and fifth. The restrictions passed in the tests below keep to
    // these places.
    EXPECT_EQ(std::vector<ULONG>(masks, masks + count), (std::vector<ULONG>{12, 12, 3, 12, 12, 12, 4, 4, 20}));
    CoTaskMemFree(guids);
    CoTaskMemFree(masks);
    // A schema the provider does not list is refused as an argument error.
    Schema(DBSCHEMA_VIEWS, {}, E_INVALIDARG);
}

TEST_F(SchemaTest, TablesAndProcedures)
{
    const auto tables = Schema(DBSCHEMA_TABLES);
    const Names names = Column(tables, "TABLE_NAME");
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_TRUE(Has(names, "VogTrdAccRep"));
    EXPECT_TRUE(Has(names, "VogSuspensionStatus"));
    // Only optional parameters: both a table and a procedure.
    EXPECT_TRUE(Has(names, "VogCashPosChangeByAccRep"));
    for (const Record& r : tables) {
        if (r.at("TABLE_NAME") == "VogTrdAccRep") {
            EXPECT_EQ(r.at("TABLE_TYPE"), "TABLE");
            EXPECT_EQ(r.at("DESCRIPTION"), "Trading Accounts");
            EXPECT_EQ(r.at("TABLE_CATALOG"), "<null>");
        }
    }
    // One set of restrictions on the tables schema. Counts above 1 are cut to 2 before comparing,
    // so new tables in the catalogue do not break the cases.
    struct Case {
        std::vector<CComVariant> restrictions;
        size_t rows; // 0, 1 or "many" (2)
        bool systemTables;
    };
    // The third restriction is the table name, the fourth the table type. Neither a name that does
    // not exist nor a type in the wrong case is an error; both give an empty rowset.
    const Case cases[] = {
        {{kAny, kAny, CComVariant("VogTrdAccRep")}, 1, false},
        {{kAny, kAny, CComVariant("VogNoSuchRep")}, 0, false},
        {{kAny, kAny, kAny, CComVariant("TABLE")}, 2, false},
        {{kAny, kAny, kAny, CComVariant("table")}, 0, false},
        {{kAny, kAny, kAny, CComVariant("SYSTEM TABLE")}, 2, true},
    };
    for (const Case& c : cases) {
        const auto rows = Schema(DBSCHEMA_TABLES, c.restrictions);
        EXPECT_EQ(std::min<size_t>(rows.size(), 2), c.rows);
        for (const Record& r : rows)
            EXPECT_EQ(r.at("TABLE_TYPE"), c.systemTables ? "SYSTEM TABLE" : "TABLE");
    }

    const auto procedures = Schema(DBSCHEMA_PROCEDURES);
    EXPECT_TRUE(Has(Column(procedures, "PROCEDURE_NAME"), "VogCashPosChangeByAccRep"));
    // An ordinary table must not show up among the procedures, while the one checked above appears
    // in both lists.
    EXPECT_FALSE(Has(Column(procedures, "PROCEDURE_NAME"), "VogTrdAccRep"));
    // The fourth restriction is the procedure type, passed as a number; no procedure has this one.
    EXPECT_TRUE(Schema(DBSCHEMA_PROCEDURES, {kAny, kAny, kAny, CComVariant(3, VT_I2)}).empty());
    const auto parameters =
        Schema(DBSCHEMA_PROCEDURE_PARAMETERS, {kAny, kAny, CComVariant("VogCashPosChangeByAccRep")});
    EXPECT_EQ(Column(parameters, "PARAMETER_NAME"), (Names{"firmId", "trdAccId", "userId"}));
    EXPECT_EQ(Column(parameters, "PARAMETER_TYPE"), (Names{"2", "2", "2"}));
    // Booleans read as VARIANT_BOOL texts.
    EXPECT_EQ(Column(parameters, "IS_NULLABLE"), (Names{"-1", "-1", "-1"}));
}

TEST_F(SchemaTest, ColumnsKeysIndexesStatisticsAndTypes)
{
    const CComVariant accounts("VogTrdAccRep");
    const auto columns = Schema(DBSCHEMA_COLUMNS, {kAny, kAny, accounts});
    // The rows do not come in ordinal order. The bookmark is first, with ordinal 0 and a null
    // name, so a reader has to go by ORDINAL_POSITION and not by the row's place.
    EXPECT_EQ(Column(columns, "ORDINAL_POSITION"), (Names{"0", "4", "2", "5", "1", "3", "6"}));
    EXPECT_EQ(columns[0].at("COLUMN_NAME"), "<null>");
    EXPECT_EQ(columns[0].at("DESCRIPTION"), "<<Bookmark>>");
    EXPECT_EQ(columns[0].at("COLUMN_PROPID"), "2");
    const auto onlyBookmark = Schema(DBSCHEMA_COLUMNS, {kAny, kAny, accounts, CComVariant("")});
    EXPECT_EQ(onlyBookmark.size(), 1u);
    const auto firm = Schema(DBSCHEMA_COLUMNS, {kAny, kAny, accounts, CComVariant("firmId")});
    ASSERT_EQ(firm.size(), 1u);
    EXPECT_EQ(firm[0].at("DATA_TYPE"), "129");
    EXPECT_EQ(firm[0].at("CHARACTER_MAXIMUM_LENGTH"), "255");

    EXPECT_EQ(Column(Schema(DBSCHEMA_PRIMARY_KEYS, {kAny, kAny, accounts}), "COLUMN_NAME"), Names{"trdAccId"});
    // For indexes the third restriction is the index name and the fifth the table, which fits the
    // mask of 20 above.
    const auto primary = Schema(DBSCHEMA_INDEXES, {kAny, kAny, CComVariant("PRIMARY"), kAny, accounts});
    EXPECT_EQ(Column(primary, "COLUMN_NAME"), Names{"trdAccId"});
    // The cardinality is the number of accounts the fixture put in. They count although this test
    // opens no rowset, because the log-on holds the permanent accounts table.
    EXPECT_EQ(Column(primary, "CARDINALITY"), Names{"5"});
    // Restricting by the name PRIMARY loses no row, so every index listed bears that name.
    EXPECT_EQ(Schema(DBSCHEMA_INDEXES).size(), Schema(DBSCHEMA_INDEXES, {kAny, kAny, CComVariant("PRIMARY")}).size());
    EXPECT_TRUE(Schema(DBSCHEMA_INDEXES, {kAny, kAny, CComVariant("PK")}).empty());

    EXPECT_EQ(Column(Schema(DBSCHEMA_STATISTICS, {kAny, kAny, accounts}), "CARDINALITY"), Names{"5"});
    // A table no rowset has opened has no rows yet.
    EXPECT_EQ(Column(Schema(DBSCHEMA_STATISTICS, {kAny, kAny, CComVariant("VogFirmRep")}), "CARDINALITY"), Names{"0"});

    EXPECT_EQ(Schema(DBSCHEMA_PROVIDER_TYPES).size(), 1u);
    // A restriction by another data type leaves nothing of the single type row.
    EXPECT_TRUE(Schema(DBSCHEMA_PROVIDER_TYPES, {CComVariant(130, VT_I2)}).empty());
    // The second restriction does not drop the row, although its BEST_MATCH reads 0.
    const auto best = Schema(DBSCHEMA_PROVIDER_TYPES, {kAny, CComVariant(true)});
    ASSERT_EQ(best.size(), 1u);
    EXPECT_EQ(best[0].at("BEST_MATCH"), "0");
    EXPECT_EQ(best[0].at("TYPE_NAME"), "String");
}

TEST_F(SchemaTest, ColumnsRowsetCarriesTheDescriptions)
{
    CComPtr<IRowset> rowset = Open("VogTrdAccRep");
    CComQIPtr<IColumnsRowset> columns(rowset);
    DBORDINAL optional = 0;
    DBID* ids = nullptr;
    // Lists the optional columns that a caller may add to the columns rowset; here there is one,
    // the description.
    ASSERT_EQ(columns->GetAvailableColumns(&optional, &ids), S_OK);
    ASSERT_EQ(optional, 1u);
    EXPECT_EQ(oledb::AnsiFromOle(ids[0].uName.pwszName), "DBCOLUMN_DESCRIPTION");
    CComPtr<IRowset> described;
    ASSERT_EQ(
        columns->GetColumnsRowset(nullptr, 1, ids, IID_IRowset, 0, nullptr, reinterpret_cast<IUnknown**>(&described)),
        S_OK);
    // Naming the one optional column twice is refused.
    DBID two[2] = {ids[0], ids[0]};
    CComPtr<IUnknown> refused;
    EXPECT_EQ(columns->GetColumnsRowset(nullptr, 2, two, IID_IRowset, 0, nullptr, &refused), DB_E_BADCOLUMNID);
    // The copies in two share the name pointers of ids, so the block can go only after the last
    // call that uses either.
    CoTaskMemFree(ids);

    const auto rows = ReadAll(described);
    // One row per column of the accounts table: the bookmark and six data columns.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].at("DBCOLUMN_NAME"), "<<Bookmark>>");
    EXPECT_EQ(rows[0].at("DBCOLUMN_IDNAME"), "bookmark");
    EXPECT_EQ(rows[0].at("DBCOLUMN_NUMBER"), "0");
    EXPECT_NE(rows[0].at("DBCOLUMN_GUID"), "<null>");
    EXPECT_EQ(rows[1].at("DBCOLUMN_IDNAME"), "trdAccId");
    // DBCOLUMN_NAME carries the description, not the name by which a column is opened. Code that
    // looks for a column by name has to read DBCOLUMN_IDNAME.
    EXPECT_EQ(rows[1].at("DBCOLUMN_NAME"), rows[1].at("DBCOLUMN_DESCRIPTION"));
    // Data columns are identified by name alone, so the GUID and property ID parts of their IDs
    // are null. The bookmark in row 0 is the one with a GUID, so the loop starts after it.
    for (size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].at("DBCOLUMN_GUID"), "<null>");
        EXPECT_EQ(rows[i].at("DBCOLUMN_PROPID"), "<null>");
    }
}

} // namespace
} // namespace vogprovider::test
