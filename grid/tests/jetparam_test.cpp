// The rowset object of a local table over the local database provider: the
// statements its filters and sorts become, the operators beyond the five
// comparisons matching what SQLite itself selects for the same condition,
// grouped column names, foreign keys shown as the texts they reference,
// distinct values, and failures that keep the rows shown.
#include "user_language.h"

#include <com/atl.h>
#include <gridkit/model/gxdefs.h>
#include <gridkit/model/style.h>
#include <gtest/gtest.h>
#include <matrel/filter.h>
#include <matrel/jetparam.h>
#include <matrel/valuecolor.h>
#include <mfc/services.h>
#include <oledb/helpers.h>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <utilities/localeformats.h>
#include <vector>
#include <vogtesting/oledb.h>
#include <vogtesting/temp_roots.h>

namespace {

// Fields, the bookmark being field 0.
constexpr short kId = 1, kSide = 2, kPrice = 3, kDay = 4, kFirm = 5, kState = 6;

// Every test gets its own database file with the same six orders, so a test may add tables or
// change filters without touching the others. Tests call Attach() first, since Ids() and
// CommandText() read the param_ and command_ it makes; Direct() needs just the file.
class JetRowsets : public ::testing::Test {
protected:
    // The order matters: the state tree comes first because the database file lies in it, the
    // provider module is registered before the database is created, and the language is set before
    // the locale formats are initialised, as a filter below gives its date as the text 1/31/2006.
    void SetUp() override
    {
        roots_.emplace("matrel-jet");
        com_.emplace(std::vector<std::string>{MATREL_JET_MODULE});
        ASSERT_TRUE(com_->Ok());
        matrel_test::UseLanguage(LANG_ENGLISH_US);
        InitLocaleFormats();
        path_ = roots_->File("local.mdb");
        session_.m_spOpenRowset = vogtesting::CreateLocalDatabase(path_);
        ASSERT_TRUE(session_.m_spOpenRowset);
        // The states table comes first because orders.state references it. The rows cover the edge
        // cases of the tests: NULL in side (4), price and state (3), the LIKE wildcards % (2) and
        // _ (5), a quote (6), and the price 10.5 twice (1 and 5).
        for (const char* sql : {
                 "CREATE TABLE states (code INTEGER PRIMARY KEY, name VARCHAR(40))",
                 "INSERT INTO states VALUES (1, 'Open')",
                 "INSERT INTO states VALUES (2, 'Suspended')",
                 "CREATE TABLE orders (id INTEGER PRIMARY KEY, side VARCHAR(20), price DOUBLE, day DATETIME, "
                 "statics_firmId VARCHAR(20), state INTEGER REFERENCES states (code))",
                 "INSERT INTO orders VALUES (1, 'Alpha', 10.5, #2006-01-31#, 'F1', 1)",
                 "INSERT INTO orders VALUES (2, 'al%pha', 20, #2006-02-01#, 'F2', 2)",
                 "INSERT INTO orders VALUES (3, 'Beta', NULL, #2006-02-02#, 'F1', NULL)",
                 "INSERT INTO orders VALUES (4, NULL, 5, #2006-02-03#, 'F3', 1)",
                 "INSERT INTO orders VALUES (5, 'beta_x', 10.5, #2006-02-04#, 'F2', 2)",
                 "INSERT INTO orders VALUES (6, 'O''Neil', 0, #2006-02-05#, 'F1', 1)",
             })
            ASSERT_EQ(vogtesting::ExecuteSql(session_.m_spOpenRowset, sql), S_OK) << sql;
    }
    // Objects go before what they use: param_ was given pointers to command_ and session_, the
    // session closes before the provider's module scope ends, and the directory with the database
    // file goes last.
    void TearDown() override
    {
        param_.reset();
        command_.reset();
        session_.Close();
        com_.reset();
        roots_.reset();
    }

    // A rowset object over the table, as the workstation's local source
    // makes one, with its command's first rowset attached.
    CJetParam& Attach(const char* table = "orders")
    {
        // A second call destroys the earlier pair and builds the new one in the same storage, so a
        // reference returned before then names the new object and no longer shows the earlier
        // table.
        command_.emplace();
        param_.emplace();
        CString name(table);
        // The session and command are passed as pointers to fixture members, and later ApplyFilter
        // calls run through that command, so both must stay in place as long as param_ is used.
        param_->SetSession(&session_);
        param_->SetCommand(&*command_);
        param_->SetTableName(name);
        const std::string sql = std::string("SELECT * FROM [") + table + "]";
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot stand in a function that returns one.
        EXPECT_EQ(command_->Open(session_, CComBSTR(sql.c_str())), S_OK);
        param_->SetRowset(command_->m_spRowset);
        return *param_;
    }

    // Reads the ids in the order the rowset gives them, so the result checks the sort as well as
    // the filter. It walks from record 0 until MoveToRecord fails, which leaves the object's
    // position changed.
    std::vector<LONG> Ids()
    {
        std::vector<LONG> ids;
        for (long r = 0; param_->MoveToRecord(r); ++r) {
            EXPECT_TRUE(param_->GetRowData());
            ids.push_back(param_->GetRowBind().GetIntValue(kId));
        }
        return ids;
    }

    // The ids SQLite itself selects from the file for the condition.
    std::vector<LONG> Direct(const std::string& where)
    {
        sqlite3* db = nullptr;
        // A separate read-only connection, straight to the file and past the provider under test,
        // so that its answer is independent of the provider's own handling of the condition.
        EXPECT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        // The condition is pasted in as raw SQL, so callers write the quoting and escapes
        // themselves. The rows are ordered by id because callers compare the whole list with
        // Ids().
        const std::string sql = "SELECT id FROM orders WHERE " + where + " ORDER BY id";
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        std::vector<LONG> ids;
        // The statement is null when the preparation failed; the list then stays empty, which the
        // caller reports as a failure.
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int(statement, 0));
        // The statement is finalised before the connection closes, as sqlite3_close refuses while
        // one is open. Finalising a null statement does nothing.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return ids;
    }

    // Gives the text of the command the param works through, or an empty string when there is no
    // command object to ask.
    CString CommandText()
    {
        CComQIPtr<ICommandText> text(command_->m_spCommand);
        if (!text)
            return CString();
        GUID dialect{};
        LPOLESTR got = nullptr;
        EXPECT_TRUE(SUCCEEDED(text->GetCommandText(&dialect, &got)));
        CString result(oledb::AnsiFromOle(got).c_str());
        // GetCommandText hands over memory from the COM task allocator, which the caller must
        // free, so the text is copied into the result first.
        CoTaskMemFree(got);
        return result;
    }

    // The outer list holds the alternatives, joined by OR, and each inner list the conditions of
    // one alternative, joined by AND: {{a, b}, {c}} means a AND b OR c.
    static CFilterArray Filter(std::initializer_list<std::initializer_list<CFilterEntry>> alternatives)
    {
        CFilterArray filter;
        for (const auto& alternative : alternatives) {
            CFilterRow row;
            // Elements of an initializer_list are const, so each entry is copied to give Add one
            // it may modify.
            for (CFilterEntry entry : alternative)
                row.Add(entry);
            filter.Add(row);
        }
        return filter;
    }

    // Declared in the order of use, so that even without TearDown the reverse destruction would
    // take param_ before command_, the session, the module scope and the directory.
    std::optional<vogtesting::TempRoots> roots_;
    std::optional<vogtesting::OleDbScope> com_;
    std::string path_;
    ATL::CSession session_;
    std::optional<CJetParam::CJetCommand> command_;
    std::optional<CJetParam> param_;
};

// The operator is a DBCOMPAREOPS value or one of the plain numbers 9 and 10, which the cases below
// expect to become NOT LIKE 'b%' and NOT LIKE '%x%'.
CFilterEntry E(short field, DWORD op, const char* value) { return CFilterEntry(field, op, value, 0); }

} // namespace

TEST_F(JetRowsets, FiltersAndSortsAreWrittenAsStatements)
{
    CJetParam& param = Attach();
    CSortArray none;
    CSortArray twoKeys;
    // The order of adding is the order of the sort keys: id first, written with DESC, then side,
    // whose ascending order is written without a keyword.
    CSortEntry byId(kId, DBSORT_DESCENDING), bySide(kSide, DBSORT_ASCENDING);
    twoKeys.Add(byId);
    twoKeys.Add(bySide);
    struct Case {
        const char* name;
        CFilterArray filter;
        CSortArray* sort;
        const char* statement;
    };
    // The texts are compared exactly, down to the space left at the end when no WHERE follows. No
    // parentheses are needed, as AND binds tighter than OR. Numbers are written with an exponent
    // (10.5 becomes 1.050000e+01) and dates between # signs. An empty value becomes IS NULL, or IS
    // NOT NULL for not equal. In a pattern the wildcards and the backslash get a backslash and the
    // quote is doubled: a%_\' becomes a\%\_\\''.
    const Case cases[] = {
        {"nothing", CFilterArray(), &none, "SELECT * FROM [orders] "},
        {"one alternative, two keys", Filter({{E(kSide, DBCOMPAREOPS_EQ, "x"), E(kFirm, DBCOMPAREOPS_LT, "y")}}),
         &twoKeys, "SELECT * FROM [orders] WHERE [side]='x' AND [statics_firmId]<'y' ORDER BY [id] DESC,[side]"},
        {"quote doubled", Filter({{E(kSide, DBCOMPAREOPS_EQ, "O'Neil")}}), &none,
         "SELECT * FROM [orders] WHERE [side]='O''Neil'"},
        {"alternatives on different columns",
         Filter({{E(kSide, DBCOMPAREOPS_EQ, "B"), E(kPrice, DBCOMPAREOPS_GE, "10.5")},
                 {E(kDay, DBCOMPAREOPS_EQ, "1/31/2006")}}),
         &none, "SELECT * FROM [orders] WHERE [side]='B' AND [price]>=1.050000e+01 OR [day]=#1/31/2006#"},
        {"an alternative without conditions lets every row through",
         Filter({{E(kSide, DBCOMPAREOPS_EQ, "B")}, {CFilterEntry()}}), &none, "SELECT * FROM [orders] "},
        {"free slots write nothing", Filter({{CFilterEntry(), E(kSide, DBCOMPAREOPS_GT, "B")}}), &none,
         "SELECT * FROM [orders] WHERE [side]>'B'"},
        {"not equal, empty values and patterns",
         Filter({{E(kSide, DBCOMPAREOPS_NE, "B"), E(kFirm, DBCOMPAREOPS_EQ, ""), E(kPrice, DBCOMPAREOPS_NE, "")},
                 {E(kSide, DBCOMPAREOPS_BEGINSWITH, "a%_\\'"), E(kSide, 10, "x")}}),
         &none,
         "SELECT * FROM [orders] WHERE [side]<>'B' AND [statics_firmId] IS NULL AND [price] IS NOT NULL OR "
         "[side] LIKE 'a\\%\\_\\\\''%' ESCAPE '\\' AND [side] NOT LIKE '%x%' ESCAPE '\\'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases are const, so the statement is built from a modifiable copy of the filter.
        CFilterArray filter(c.filter);
        EXPECT_STREQ(param.BuildStatement(filter, *c.sort).GetString(), c.statement);
    }

    // The statement is the command's text once applied, and its rows are shown.
    CFilterArray filter = Filter({{E(kPrice, DBCOMPAREOPS_GE, "10.5")}});
    EXPECT_TRUE(static_cast<COLEDBParam&>(param).ApplyFilter(filter, twoKeys));
    EXPECT_STREQ(CommandText().GetString(),
                 "SELECT * FROM [orders] WHERE [price]>=1.050000e+01 ORDER BY [id] DESC,[side]");
    // Prices of at least 10.5 are in rows 1, 2 and 5; row 3 has no price and drops out. The ids
    // are unique, so the second key, side, never decides the order.
    EXPECT_EQ(Ids(), (std::vector<LONG>{5, 2, 1}));
    EXPECT_EQ(param.GetFilter().GetRowCount(), 1);
    EXPECT_EQ(param.GetSort().GetSize(), 2);
}

// Each operator selects the rows SQLite selects for the same condition.
TEST_F(JetRowsets, OperatorsSelectWhatTheDatabaseSelects)
{
    CJetParam& param = Attach();
    struct Case {
        short field;
        DWORD op;
        const char* value;
        const char* where;
    };
    // Each condition is the hand-written SQL meaning of its filter entry. Escaping shows in the
    // data: al% must find row 2 alone, where an unescaped pattern would find Alpha too, and _ must
    // find row 5 alone instead of every row with a side. Rows with NULL match neither <> nor NOT
    // LIKE, so not equal to Beta gives 1, 2, 5 and 6.
    const Case cases[] = {
        {kSide, DBCOMPAREOPS_NE, "Beta", "side <> 'Beta' COLLATE NOCASE"},
        {kSide, DBCOMPAREOPS_EQ, "", "side IS NULL"},
        {kSide, DBCOMPAREOPS_NE, "", "side IS NOT NULL"},
        {kSide, DBCOMPAREOPS_BEGINSWITH, "al%", "side LIKE 'al\\%%' ESCAPE '\\'"},
        {kSide, DBCOMPAREOPS_BEGINSWITH, "be", "side LIKE 'be%'"},
        {kSide, DBCOMPAREOPS_CONTAINS, "_", "side LIKE '%\\_%' ESCAPE '\\'"},
        {kSide, 9, "b", "side NOT LIKE 'b%'"},
        {kSide, 10, "'", "side NOT LIKE '%''%'"},
        {kPrice, DBCOMPAREOPS_NE, "10.5", "price <> 10.5"},
        {kPrice, DBCOMPAREOPS_EQ, "", "price IS NULL"},
        {kPrice, DBCOMPAREOPS_LT, "10.5", "price < 10.5"},
        {kFirm, DBCOMPAREOPS_EQ, "F1", "statics_firmId = 'F1'"},
    };
    // Sorted by id to match the ORDER BY of Direct(), so that the lists can be compared element by
    // element.
    CSortArray byId;
    CSortEntry key(kId, DBSORT_ASCENDING);
    byId.Add(key);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        CFilterArray filter = Filter({{E(c.field, c.op, c.value)}});
        ASSERT_TRUE(static_cast<COLEDBParam&>(param).ApplyFilter(filter, byId));
        const std::vector<LONG> expected = Direct(c.where);
        // Two empty lists would be equal and prove nothing, so each condition must select at least
        // one row.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(Ids(), expected);
    }
}

TEST_F(JetRowsets, GroupedColumnsAreShownDottedAndFilteredByTheirStoredName)
{
    CJetParam& param = Attach();
    // The stored name is statics_firmId; the underscore after the group is shown as a dot. A name
    // without a group, such as side, is shown unchanged.
    EXPECT_STREQ(param.GetColumnName(kFirm).GetString(), "statics.firmId");
    EXPECT_STREQ(param.GetColumnName(kSide).GetString(), "side");
    EXPECT_TRUE(param.CanSort());
    EXPECT_TRUE(param.CanFilter());
    // The filter names the column by its field number, so the statement can use the stored name;
    // the dotted one does not exist in the table. F2 is in rows 2 and 5.
    CFilterArray filter = Filter({{E(kFirm, DBCOMPAREOPS_EQ, "F2")}});
    CSortArray none;
    EXPECT_TRUE(static_cast<COLEDBParam&>(param).ApplyFilter(filter, none));
    EXPECT_EQ(Ids(), (std::vector<LONG>{2, 5}));

    // The distinct values of the column come by its stored name too.
    CScriptedServices services;
    CValueColorList values;
    {
        // While the scope lives, message boxes go to the scripted services, so an error shown
        // during the query would leave an entry in services.calls.
        CScopedServices scope(services);
        static_cast<COLEDBParam&>(param).GetUniqueFieldValues(kFirm, values);
    }
    EXPECT_TRUE(services.calls.empty());
    // Six rows hold F1 three times, F2 twice and F3 once; each comes once, in ascending order.
    ASSERT_EQ(values.GetSize(), 3);
    EXPECT_STREQ(values[0].m_strValue.GetString(), "F1");
    EXPECT_STREQ(values[2].m_strValue.GetString(), "F3");
}

TEST_F(JetRowsets, ForeignKeysShowTheReferencedTextWithTheCodeAsExtraValue)
{
    CJetParam& param = Attach();
    // The lookups are indexed by field number, with a null entry for a column that has no foreign
    // key.
    ASSERT_NE(param.GetEnumRowsets().GetAt(kState), nullptr);
    EXPECT_EQ(param.GetEnumRowsets().GetAt(kSide), nullptr);
    struct Case {
        long record;
        const char* text;
        DWORD code;
    };
    // Records count from 0, so record 2 is the order with id 3, whose state is NULL: it shows an
    // empty text, and code 0 here marks that there is no code to check.
    const Case cases[] = {{0, "Open", 1}, {1, "Suspended", 2}, {2, "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        ASSERT_TRUE(param.MoveToRecord(c.record));
        ASSERT_TRUE(param.GetRowData());
        CGXStyle style;
        param.GetStyleFromBinding(kState, style);
        EXPECT_STREQ(style.GetValue().GetString(), c.text);
        EXPECT_EQ(style.GetValueType(), GX_VT_STRING);
        if (c.code) {
            // The cell's value is the referenced text, so the stored code travels in the item
            // data; the text is aligned to the left although the column itself holds integers.
            EXPECT_EQ(style.GetItemDataPtr(), c.code);
            EXPECT_EQ(style.GetHorizontalAlignment(), static_cast<DWORD>(DT_LEFT));
        }
    }

    // The distinct values of a looked-up column are its texts.
    CValueColorList values;
    static_cast<COLEDBParam&>(param).GetUniqueFieldValues(kState, values);
    // Five orders have a state, but they share two texts, and the NULL of order 3 adds no empty
    // entry.
    ASSERT_EQ(values.GetSize(), 2);
    EXPECT_STREQ(values[0].m_strValue.GetString(), "Open");
    EXPECT_STREQ(values[1].m_strValue.GetString(), "Suspended");

    // A table without foreign keys has no lookups, and no error.
    CJetParam& plain = Attach("states");
    EXPECT_EQ(plain.GetEnumRowsets().GetSize(), 0);
}

TEST_F(JetRowsets, UniqueValuesSkipNullsAndRepeats)
{
    for (const char* sql :
         {"CREATE TABLE letters (id INTEGER PRIMARY KEY, letter VARCHAR(5))", "INSERT INTO letters VALUES (1, 'B')",
          "INSERT INTO letters VALUES (2, 'A')", "INSERT INTO letters VALUES (3, 'B')",
          "INSERT INTO letters VALUES (4, NULL)", "INSERT INTO letters VALUES (5, 'A')"})
        ASSERT_EQ(vogtesting::ExecuteSql(session_.m_spOpenRowset, sql), S_OK) << sql;
    CJetParam& param = Attach("letters");
    CValueColorList values;
    // Field 2 is letter, after the bookmark (0) and id (1). The letters B, A, B, NULL, A come down
    // to A and B, sorted and not in the order of the rows.
    static_cast<COLEDBParam&>(param).GetUniqueFieldValues(2, values);
    ASSERT_EQ(values.GetSize(), 2);
    EXPECT_STREQ(values[0].m_strValue.GetString(), "A");
    EXPECT_STREQ(values[1].m_strValue.GetString(), "B");
}

// A value its column cannot read is one message box; the rows, the filter
// and the sort stay as they were.
TEST_F(JetRowsets, AnUnreadableValueIsShownAndChangesNothing)
{
    CJetParam& param = Attach();
    CFilterArray first = Filter({{E(kFirm, DBCOMPAREOPS_EQ, "F1")}});
    CSortArray none;
    ASSERT_TRUE(static_cast<COLEDBParam&>(param).ApplyFilter(first, none));
    // Kept just to compare identity: a refused filter must leave the very same rowset in place,
    // not an equal one opened anew.
    IRowset* shown = param.GetRowset().m_spRowset;
    struct Case {
        short field;
        const char* value;
    };
    // One value fails as a date and the other as a number, so both conversions are covered.
    for (const Case& c : {Case{kDay, "not a day"}, Case{kPrice, "ten"}}) {
        SCOPED_TRACE(c.value);
        CFilterArray filter = Filter({{E(c.field, DBCOMPAREOPS_EQ, c.value)}});
        CScriptedServices services;
        {
            CScopedServices scope(services);
            EXPECT_FALSE(static_cast<COLEDBParam&>(param).ApplyFilter(filter, none));
        }
        // An ASSERT, because the next lines index the first call. Its text must name the value
        // that could not be read.
        ASSERT_EQ(services.calls.size(), 1u);
        EXPECT_EQ(services.calls[0].kind, "MessageBox");
        EXPECT_NE(std::string(services.calls[0].text.GetString()).find(c.value), std::string::npos);
        EXPECT_EQ(param.GetRowset().m_spRowset.p, shown);
        EXPECT_EQ(Ids(), (std::vector<LONG>{1, 3, 6}));
        ASSERT_EQ(param.GetFilter().GetRowCount(), 1);
        // The filter kept is the one on F1 applied before the loop, not the refused one, and the
        // rows 1, 3 and 6 above belong to it.
        EXPECT_STREQ(param.GetFilter()[0][0].m_strValue.GetString(), "F1");
    }
}

TEST_F(JetRowsets, ARequeriedRowsetKeepsTheFilterAndSort)
{
    CJetParam& param = Attach();
    CFilterArray filter = Filter({{E(kFirm, DBCOMPAREOPS_EQ, "F1")}});
    CSortArray sort;
    CSortEntry byId(kId, DBSORT_DESCENDING);
    sort.Add(byId);
    ASSERT_TRUE(static_cast<COLEDBParam&>(param).ApplyFilter(filter, sort));

    // The rowset the command opened for the filter is writable and tells
    // its changes.
    CComQIPtr<IRowsetInfo> info(param.GetRowset().m_spRowset);
    ASSERT_TRUE(info);
    // The results below are read by position, in the order the properties are requested here.
    DBPROPID ids[] = {DBPROP_UPDATABILITY, DBPROP_IRowsetChange, DBPROP_OTHERINSERT};
    DBPROPIDSET want{ids, 3, DBPROPSET_ROWSET};
    ULONG count = 0;
    DBPROPSET* sets = nullptr;
    ASSERT_EQ(info->GetProperties(1, &want, &count, &sets), S_OK);
    EXPECT_EQ(sets[0].rgProperties[0].vValue.lVal, DBPROPVAL_UP_CHANGE | DBPROPVAL_UP_DELETE | DBPROPVAL_UP_INSERT);
    EXPECT_EQ(sets[0].rgProperties[1].vValue.boolVal, VARIANT_TRUE);
    EXPECT_EQ(sets[0].rgProperties[2].vValue.boolVal, VARIANT_TRUE);
    // The provider allocated the sets and the arrays inside them, and the caller frees them; the
    // values must be read before this.
    oledb::FreePropertySets(count, sets);

    CJetParam::CJetCommand requery;
    ASSERT_EQ(requery.Open(session_, u"SELECT * FROM [orders] WHERE [id]>3"), S_OK);
    param.SetRowset(requery.m_spRowset);
    EXPECT_EQ(param.GetRowset().m_spRowset.p, requery.m_spRowset.p);
    // Rows 4, 5 and 6 belong to F3, F2 and F1 and come in ascending order: the new rowset is shown
    // as it is, while the filter on F1 and the descending sort are merely remembered.
    EXPECT_EQ(Ids(), (std::vector<LONG>{4, 5, 6}));
    ASSERT_EQ(param.GetFilter().GetRowCount(), 1);
    EXPECT_STREQ(param.GetFilter()[0][0].m_strValue.GetString(), "F1");
    ASSERT_EQ(param.GetSort().GetSize(), 1);
    EXPECT_EQ(param.GetSort()[0].m_dwOrder, static_cast<DWORD>(DBSORT_DESCENDING));
    // The rowset came from the local command, which ends with this test while param_ lives on
    // until TearDown, so param_ lets go of it first.
    param.CloseRowset();
}

TEST_F(JetRowsets, ColumnDescriptionsByOrdinal)
{
    CJetParam& param = Attach();
    CStringArray names;
    ASSERT_TRUE(param.GetColumnDescriptions(nullptr, names));
    // The bookmark takes index 0 and the six columns follow, which makes at least seven entries
    // and lets an ordinal serve as the index.
    ASSERT_GE(names.GetSize(), 7);
    EXPECT_STREQ(names[1].GetString(), "id");
    // The stored name with its underscore, unlike GetColumnName, which gives statics.firmId for
    // the same column.
    EXPECT_STREQ(names[5].GetString(), "statics_firmId");
}
