// The lists of tables, views and procedures: every field of their records
// as the system's provider gives the schema rowsets over the test host;
// texts longer than a record holds, and views, over the in-memory provider;
// lookups by name and by display text, and display texts by index.
#include "mxe_fixture.h"

#include <mxe/navigatewnd.h>

#include <vogtesting/oledb.h>
#include <vogtesting/provider.h>
#include <win32/codepage.h>

#include <functional>
#include <string>
#include <vector>

namespace mxe::test {
namespace {

// One column of a schema rowset, restricted as the lists restrict it.
std::vector<std::string> SchemaColumn(ATL::CSession& session, const GUID& schema,
                                      const std::vector<CComVariant>& restrictions, const char* column)
{
    CComQIPtr<IDBSchemaRowset> schemas(session.m_spOpenRowset);
    // GetRowset takes a non-const array of VARIANTs, so the restrictions are copied. With none, it
    // gets a count of zero and a null pointer.
    std::vector<CComVariant> given = restrictions;
    CComPtr<IRowset> rowset;
    EXPECT_EQ(schemas->GetRowset(nullptr, schema, static_cast<ULONG>(given.size()),
                                 given.empty() ? nullptr : given.data(), IID_IRowset, 0, nullptr,
                                 reinterpret_cast<IUnknown**>(&rowset)),
              S_OK)
        << column;
    return rowset ? vogtesting::ColumnTexts(rowset, column) : std::vector<std::string>{};
}

// ColumnTexts spells a boolean column True or False. VARIANT_TRUE is -1, so printing the number
// would not match it.
std::string Flag(VARIANT_BOOL value) { return value ? "True" : "False"; }

// A record's field as the schema column's text.
template <class Record> struct FieldText {
    const char* column;
    std::function<std::string(const Record&)> text;
};

// Every field of the records equals its column of the schema rowset, row
// by row.
template <class Entries, class Record>
void ExpectFields(ATL::CSession& session, const GUID& schema, const std::vector<CComVariant>& restrictions,
                  const Entries& entries, const std::vector<FieldText<Record>>& fields)
{
    // For each field the schema rowset is requested afresh and its whole column is compared with
    // the list. Since the vectors must be equal, a missing, extra or reordered record fails as
    // well as a wrong text.
    for (const FieldText<Record>& field : fields) {
        SCOPED_TRACE(field.column);
        std::vector<std::string> held;
        for (INT_PTR i = 0; i < entries.GetSize(); ++i)
            held.push_back(field.text(entries[i]));
        EXPECT_EQ(held, SchemaColumn(session, schema, restrictions, field.column));
    }
}

// The log-in in SetUp fills the main frame's lists, so the tests read m_tables and m_procedures
// without calling Fill for them.
class SchemaLists : public MxeFixture {
protected:
    void SetUp() override
    {
        MxeFixture::SetUp();
        StartLoggedIn();
    }
};

TEST_F(SchemaLists, TheRecordsHoldEveryFieldOfTheProvidersSchemaRowsets)
{
    CMXEMainFrame& frame = *GetMainFrame();
    ATL::CSession& session = app_->m_session;
    // An empty list would equal an empty column and every comparison would pass without checking
    // anything, so the list must hold entries first.
    ASSERT_FALSE(frame.m_tables.IsEmpty());
    // The restrictions of DBSCHEMA_TABLES are catalog, schema, name and type. The first three stay
    // VT_EMPTY and so do not restrict; only the type is given, which leaves views and system
    // tables out of the expected rows.
    std::vector<CComVariant> tables(4);
    tables[3] = CComVariant("TABLE");
    // The template arguments are spelled out because Record cannot be deduced from a braced list
    // of lambdas.
    ExpectFields<CTableArray, CTableInfo>(session, DBSCHEMA_TABLES, tables, frame.m_tables,
                                          {{"TABLE_CATALOG", [](const CTableInfo& t) { return t.m_szCatalog; }},
                                           {"TABLE_SCHEMA", [](const CTableInfo& t) { return t.m_szSchema; }},
                                           {"TABLE_NAME", [](const CTableInfo& t) { return t.m_szName; }},
                                           {"TABLE_TYPE", [](const CTableInfo& t) { return t.m_szType; }},
                                           {"DESCRIPTION", [](const CTableInfo& t) { return t.m_szDescription; }}});
    for (INT_PTR i = 0; i < frame.m_tables.GetSize(); ++i)
        EXPECT_EQ(frame.m_tables[i].m_guidTable, GUID_NULL) << frame.m_tables[i].m_szName;

    ASSERT_FALSE(frame.m_procedures.IsEmpty());
    ExpectFields<CProcedureArray, CProcInfo>(
        session, DBSCHEMA_PROCEDURES, {}, frame.m_procedures,
        {{"PROCEDURE_CATALOG", [](const CProcInfo& p) { return p.m_szCatalog; }},
         {"PROCEDURE_SCHEMA", [](const CProcInfo& p) { return p.m_szSchema; }},
         {"PROCEDURE_NAME", [](const CProcInfo& p) { return p.m_szName; }},
         {"PROCEDURE_TYPE", [](const CProcInfo& p) { return std::to_string(p.m_nType); }},
         {"PROCEDURE_DEFINITION", [](const CProcInfo& p) { return p.m_szDefinition; }},
         {"DESCRIPTION", [](const CProcInfo& p) { return p.m_szDescription; }}});

    using P = CProcedureParameterInfo;
    const std::vector<FieldText<P>> parameterFields = {
        {"PROCEDURE_CATALOG", [](const P& p) { return p.m_szCatalog; }},
        {"PROCEDURE_SCHEMA", [](const P& p) { return p.m_szSchema; }},
        {"PROCEDURE_NAME", [](const P& p) { return p.m_szName; }},
        {"PARAMETER_NAME", [](const P& p) { return p.m_szParameterName; }},
        {"ORDINAL_POSITION", [](const P& p) { return std::to_string(p.m_nOrdinalPosition); }},
        {"PARAMETER_TYPE", [](const P& p) { return std::to_string(p.m_nType); }},
        {"PARAMETER_HASDEFAULT", [](const P& p) { return Flag(p.m_bHasDefault); }},
        {"PARAMETER_DEFAULT", [](const P& p) { return p.m_szDefault; }},
        {"IS_NULLABLE", [](const P& p) { return Flag(p.m_bIsNullable); }},
        {"DATA_TYPE", [](const P& p) { return std::to_string(p.m_nDataType); }},
        {"CHARACTER_MAXIMUM_LENGTH", [](const P& p) { return std::to_string(p.m_nMaxLength); }},
        {"CHARACTER_OCTET_LENGTH", [](const P& p) { return std::to_string(p.m_nOctetLength); }},
        {"DESCRIPTION", [](const P& p) { return p.m_szDescription; }}};
    for (INT_PTR i = 0; i < frame.m_procedures.GetSize(); ++i) {
        const CProcInfo& procedure = frame.m_procedures[i];
        SCOPED_TRACE(procedure.m_szName);
        // The third restriction of DBSCHEMA_PROCEDURE_PARAMETERS is the procedure's name; the
        // first two stay empty. Without it the rowset would also hold the parameters of other
        // procedures and could not match this one record's list.
        std::vector<CComVariant> restrictions(3);
        restrictions[2] = CComVariant(procedure.m_szName);
        ASSERT_FALSE(procedure.m_params.IsEmpty());
        ExpectFields(session, DBSCHEMA_PROCEDURE_PARAMETERS, restrictions, procedure.m_params, parameterFields);
        // The provider gives no precision or scale: they stay zero.
        for (INT_PTR p = 0; p < procedure.m_params.GetSize(); ++p) {
            EXPECT_EQ(procedure.m_params[p].m_nPrecision, 0);
            EXPECT_EQ(procedure.m_params[p].m_nScale, 0);
        }
    }

    // The provider offers no views: a list that has entries keeps them.
    EXPECT_TRUE(frame.m_views.IsEmpty());
    // Should Fill clear the list before it learns that there is no views rowset, this hand-made
    // entry would be lost.
    CViewInfo kept;
    SetSchemaText(kept.m_szTableName, "Kept");
    frame.m_views.Add(kept);
    frame.m_views.Fill(session);
    ASSERT_EQ(frame.m_views.GetSize(), 1);
    EXPECT_STREQ(frame.m_views[0].m_szTableName, "Kept");
}

TEST_F(SchemaLists, LookupsTakeTheFirstExactMatchAndAnIndexOutsideTheListShowsNothing)
{
    CMXEMainFrame& frame = *GetMainFrame();
    const int firms = frame.m_tables.FindByName("VogFirmRep");
    ASSERT_GE(firms, 0);
    EXPECT_STREQ(frame.m_tables.GetDisplayText(firms), "Firms");
    EXPECT_EQ(frame.m_tables.FindByDisplayText("Firms"), firms);
    const int cash = frame.m_procedures.FindByName("VogCashPosChangeByAccRep");
    ASSERT_GE(cash, 0);
    EXPECT_EQ(frame.m_procedures.FindByDisplayText(frame.m_procedures.GetDisplayText(cash)), cash);

    // Lists of their own, with a display text twice and a name as another's
    // display text.
    CTableArray tables;
    // An entry shows its description, or its name where the description is empty. These four
    // therefore show Plain, Trades, Trades and Trades.
    for (const auto& [name, description] : std::vector<std::pair<const char*, const char*>>{
             {"Plain", ""}, {"Orders", "Trades"}, {"Trades", ""}, {"Deals", "Trades"}})
        tables.Add(TableInfo(name, description));
    CProcedureArray procedures;
    procedures.Add(ProcInfo("Book", "Order book"));
    procedures.Add(ProcInfo("Cash", ""));
    struct Case {
        const char* text;
        int byName, byDisplayText;
    };
    // Trades is the name of entry 2 alone, but entries 1, 2 and 3 all show it, so the display
    // lookup gives 1. Deals is found by name at 3, while its display text is Trades, hence -1. A
    // different case, a trailing blank, an empty text and null match nothing, although two entries
    // have an empty description.
    const Case cases[] = {
        {"Plain", 0, 0},     {"Trades", 2, 1}, {"Deals", 3, -1},  {"trades", -1, -1},
        {"Trades ", -1, -1}, {"", -1, -1},     {nullptr, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(tables.FindByName(c.text), c.byName);
        EXPECT_EQ(tables.FindByDisplayText(c.text), c.byDisplayText);
    }
    EXPECT_EQ(procedures.FindByName("Book"), 0);
    EXPECT_EQ(procedures.FindByName("Order book"), -1);
    EXPECT_EQ(procedures.FindByDisplayText("Order book"), 0);
    EXPECT_EQ(procedures.FindByDisplayText("Cash"), 1);

    CViewArray views;
    CViewInfo view;
    SetSchemaText(view.m_szTableName, "Open orders");
    views.Add(view);
    // Add has copied the record, so changing it here leaves the first entry without a description:
    // entry 0 shows its name and entry 1 its description.
    SetSchemaText(view.m_szDescription, "Orders still open");
    views.Add(view);
    // -1 and 1000000 lie outside every list. 2 is the first index past the procedures and views
    // but still inside the four tables, whose own first index past the end is 4.
    for (int index : {-1, 0, 1, 2, 4, 1000000}) {
        SCOPED_TRACE(index);
        const char* table[] = {"Plain", "Trades", "Trades", "Deals"};
        EXPECT_STREQ(tables.GetDisplayText(index), index >= 0 && index < 4 ? table[index] : "");
        const char* procedure[] = {"Order book", "Cash"};
        EXPECT_STREQ(procedures.GetDisplayText(index), index >= 0 && index < 2 ? procedure[index] : "");
        const char* shown[] = {"Open orders", "Orders still open"};
        EXPECT_STREQ(views.GetDisplayText(index), index >= 0 && index < 2 ? shown[index] : "");
    }
}

// The in-memory provider, whose tables, views and descriptions a test
// chooses.
class SchemaTexts : public TestProviderApp {
protected:
    void TearDown() override
    {
        // The cutting test ends with UTF-8 in force. Resetting the page here rather than in the
        // test also covers a run that an assertion ends early.
        win32::SetActiveCodePage(1250);
        TestProviderApp::TearDown();
    }
    // The tables "Plain" and "Orders" (a procedure with one parameter) and
    // the view "Open", each with the text as every description, the view
    // with it as its definition too.
    static void Describe(const std::string& name, const std::string& text)
    {
        using vogtesting::provider::Column;
        vogtesting::provider::Store& store = vogtesting::provider::Store::Instance();
        // The store is one shared instance, and the cutting test comes here once per code page.
        // Without the clearing, the tables of the last pass would still be there.
        store.Clear();
        ASSERT_TRUE(store.AddTable(name, {{"id", DBTYPE_I4, true}}, text));
        Column firm{"firm", DBTYPE_STR};
        // A column marked as parameter is what makes Orders a procedure as well as a table. The
        // table called name has none, so one procedure is expected against two tables.
        firm.parameter = true;
        firm.description = text;
        ASSERT_TRUE(store.AddTable("Orders", {{"id", DBTYPE_I4, true}, firm}, text));
        ASSERT_TRUE(store.AddView("Open", text, text, true));
    }
};

TEST_F(SchemaTexts, ATextLongerThanARecordHoldsIsCutWholeCharactersFirst)
{
    LogIn();
    // 127 bytes, then a letter of one byte in the Central European page and
    // two in UTF-8, whose second byte is the record's 129th.
    const std::u16string text = std::u16string(127, u'a') + u"\u00e9 and more beyond";
    struct Case {
        UINT codePage;
        std::string description;
    };
    // The record holds 128 bytes of text. In page 1250 the letter is the single byte E9, so 127 +
    // 1 = 128 fits. In UTF-8 it is C3 A9, bytes 128 and 129; the second does not fit, so the whole
    // letter goes and 127 bytes remain.
    const Case cases[] = {{1250, std::string(127, 'a') + "\xE9"}, {CP_UTF8, std::string(127, 'a')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        // The page is switched before the text is converted and stays in force while the lists are
        // filled, so both steps work in the same encoding.
        ASSERT_TRUE(win32::SetActiveCodePage(c.codePage));
        const std::string name(200, 'N');
        Describe(name, win32::WideToMultiByte(text));
        // Lists of the test's own are filled from the open session, since the frame's were filled
        // at log-in, before Describe changed the store.
        CTableArray tables;
        tables.Fill(app_->m_session);
        ASSERT_EQ(tables.GetSize(), 2);
        EXPECT_EQ(tables[0].m_szName, std::string(128, 'N'));
        EXPECT_EQ(tables[0].m_szDescription, c.description);
        EXPECT_EQ(tables.GetDisplayText(0).GetString(), c.description);
        EXPECT_STREQ(tables[0].m_szType, "TABLE");
        CProcedureArray procedures;
        procedures.Fill(app_->m_session);
        ASSERT_EQ(procedures.GetSize(), 1);
        EXPECT_EQ(procedures[0].m_szDescription, c.description);
        ASSERT_EQ(procedures[0].m_params.GetSize(), 1);
        EXPECT_STREQ(procedures[0].m_params[0].m_szParameterName, "firm");
        EXPECT_EQ(procedures[0].m_params[0].m_szDescription, c.description);
        CViewArray views;
        views.Fill(app_->m_session);
        ASSERT_EQ(views.GetSize(), 1);
        EXPECT_STREQ(views[0].m_szTableName, "Open");
        EXPECT_EQ(views[0].m_szDefinition, c.description);
        EXPECT_EQ(views[0].m_szDescription, c.description);
        EXPECT_EQ(views[0].m_bIsUpdatable, VARIANT_TRUE);
        EXPECT_EQ(views[0].m_bCheckOption, VARIANT_FALSE);
    }
}

TEST_F(SchemaTexts, AProviderWithViewsGetsAViewsListThatOpensNothing)
{
    Describe("Plain", "");
    // The views must exist before the log-in, which builds the tabs from what the provider offers.
    vogtesting::provider::Store::Instance().AddView("Bare", "SELECT 1");
    LogIn();
    CMXEMainFrame& frame = *GetMainFrame();
    SECTabWnd& tabs = frame.m_wndNavigate.GetTabWnd();
    ASSERT_EQ(tabs.GetTabCount(), 3);
    EXPECT_STREQ(tabs.GetTabLabel(0), "Tables");
    EXPECT_STREQ(tabs.GetTabLabel(1), "Views");
    EXPECT_STREQ(tabs.GetTabLabel(2), "Procedures");
    EXPECT_EQ(tabs.GetActiveTab(), 0);
    CListTab* list = frame.m_wndNavigate.GetList(1);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 2);
    // Bare was added after Open but is expected first, so the order here is by name and not by
    // insertion.
    EXPECT_STREQ(list->GetItemText(0, 0), "Bare");
    EXPECT_STREQ(list->GetItemText(1, 0), "Open");
    CString title = "Views";
    for (CString item : {CString("Bare"), CString("Open")}) {
        // Navigating to a view goes through without an MDI child appearing; a null active window
        // shows that no document was opened.
        frame.OnNavigate(title, item);
        EXPECT_EQ(frame.MDIGetActive(), nullptr);
    }
}

} // namespace
} // namespace mxe::test
