// The consumer templates over the test provider.
#include "provider_fixture.h"

#include <oledb/consumer.h>

namespace {

// Adds a data source and a session of the templates to the fixture, new for each test.
class OleDbConsumer : public ProviderTest {
protected:
    // ASSERT_EQ returns from the function it stands in, which is why this helper returns void.
    void OpenTemplates()
    {
        CComBSTR text(kOpenString);
        ASSERT_EQ(source.OpenFromInitializationString(text), S_OK);
        ASSERT_EQ(session.Open(source), S_OK);
    }
    void TearDown() override
    {
        // The session is closed before the source it was opened on, and both before the base
        // fixture is torn down.
        session.Close();
        source.Close();
        ProviderTest::TearDown();
    }
    ATL::CDataSource source;
    ATL::CSession session;
};

// Goes through the whole rowset first and then moves about in it by position and by bookmark,
// reading column 1 to see which row it is on.
TEST_F(OleDbConsumer, DynamicAccessorReadsEveryColumnInItsType)
{
    OpenTemplates();
    ATL::CTable<ATL::CDynamicAccessor> table;
    ASSERT_EQ(table.Open(session, u"VogOrderRep"), S_OK);
    EXPECT_EQ(table.GetColumnCount(), 6u);
    DBORDINAL side = 0;
    ASSERT_TRUE(table.GetOrdinal(u"side", &side));
    EXPECT_EQ(side, 2u);
    DBCOLUMNFLAGS flags = 0;
    ASSERT_TRUE(table.GetColumnFlags(1, &flags));
    EXPECT_TRUE(flags & DBCOLUMNFLAGS_KEYCOLUMN);

    std::vector<std::string> seen;
    HRESULT hr = S_OK;
    // The last result is kept so that the real end of the rowset can be told from an error that
    // also ends the loop.
    while ((hr = table.MoveNext()) == S_OK) {
        LONG id = 0;
        ASSERT_TRUE(table.GetValue(1, &id));
        // The status tells a null price from a price of 0, which the value alone could not.
        DBSTATUS priceStatus = 0;
        table.GetStatus(3, &priceStatus);
        double price = 0;
        table.GetValue(3, &price);
        // GetValue by ordinal alone gives a pointer into the accessor's buffer, so the text is
        // copied before the next move. std::to_string prints six decimals, hence 99.250000.
        seen.push_back(std::to_string(id) + " " + static_cast<const char*>(table.GetValue(2)) + " " +
                       (priceStatus == DBSTATUS_S_ISNULL ? std::string("null") : std::to_string(price)));
    }
    EXPECT_EQ(hr, DB_S_ENDOFROWSET);
    EXPECT_EQ(seen, (std::vector<std::string>{"10 Buy 99.250000", "20 buy null", "30 Sell 101.500000"}));

    // Bookmarks come back to their rows.
    ASSERT_EQ(table.MoveFirst(), S_OK);
    ATL::CBookmark<0> first;
    ASSERT_EQ(table.GetBookmark(&first), S_OK);
    EXPECT_EQ(first.GetSize(), 4u);
    ASSERT_EQ(table.MoveLast(), S_OK);
    LONG id = 0;
    table.GetValue(1, &id);
    EXPECT_EQ(id, 30);
    // One step back from the last of three rows leads to the middle one, id 20.
    ASSERT_EQ(table.MovePrev(), S_OK);
    table.GetValue(1, &id);
    EXPECT_EQ(id, 20);
    ASSERT_EQ(table.MoveToBookmark(first), S_OK);
    table.GetValue(1, &id);
    EXPECT_EQ(id, 10);
    ATL::CBookmark<0> copy = first;
    EXPECT_TRUE(copy == first);
    DBCOMPARE comparison = 0;
    EXPECT_EQ(table.Compare(first, copy, &comparison), S_OK);
    EXPECT_EQ(comparison, DBCOMPARE_EQ);
    DBCOUNTITEM position = 0, count = 0;
    // The position counts from 1, so the first of the three rows is at 1 and not at 0.
    EXPECT_EQ(table.GetApproximatePosition(&first, &position, &count), S_OK);
    EXPECT_EQ(position, 1u);
    EXPECT_EQ(count, 3u);
}

TEST_F(OleDbConsumer, ManualAccessorBindsTheCallersBuffer)
{
    OpenTemplates();
    struct Row {
        LONG id;
        BSTR side;
        DBSTATUS sideStatus;
    } row{};
    ATL::CTable<ATL::CManualAccessor> table;
    // The entries are declared before Open. The accessor writes straight into row, which must
    // therefore live as long as the table fetches; being declared earlier, it is destroyed later.
    table.CreateAccessor(2, &row, sizeof row);
    table.AddBindEntry(1, DBTYPE_I4, sizeof(LONG), &row.id);
    table.AddBindEntry(2, DBTYPE_BSTR, sizeof(BSTR), &row.side, nullptr, &row.sideStatus);
    ASSERT_EQ(table.Open(session, u"VogOrderRep"), S_OK);
    ASSERT_EQ(table.MoveLast(), S_OK);
    EXPECT_EQ(row.id, 30);
    EXPECT_EQ(com::BstrToAnsi(row.side), "Sell");
    // Each fetch puts a new BSTR into the buffer, and the test has to free it before the next
    // fetch overwrites the pointer.
    SysFreeString(row.side);
    EXPECT_EQ(table.GetNumAccessors(), 1u);

    // Not automatic: a move leaves the buffer until the data is asked for.
    table.SetAutoAccessor(0, false);
    // Clears the id 30 of the last fetch, so that the 0 below proves that the move wrote nothing,
    // and drops the pointer to the string already freed.
    row = Row{};
    ASSERT_EQ(table.MoveFirst(), S_OK);
    EXPECT_EQ(row.id, 0);
    ASSERT_EQ(table.GetData(), S_OK);
    EXPECT_EQ(row.id, 10);
    SysFreeString(row.side);
}

// The record describes its own binding through the column map; CAccessor then makes it a base of
// the table, so the fields are read as members of the table.
struct OrderSide {
    LONG m_id;
    // Must match the 3 bytes bound for column 2 in the map below. Two characters and the
    // terminator fit, so "Buy" arrives as "Bu".
    char m_side[3];
    BEGIN_COLUMN_MAP(OrderSide)
    COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_I4, sizeof(LONG), m_id)
    COLUMN_ENTRY_TYPE_SIZE(2, DBTYPE_STR, 3, m_side)
    END_COLUMN_MAP()
};

TEST_F(OleDbConsumer, AStaticColumnMapBindsTheRecordAndFetchesOnEveryMove)
{
    OpenTemplates();
    ATL::CTable<ATL::CAccessor<OrderSide>> table;
    ASSERT_EQ(table.Open(session, u"VogOrderRep"), S_OK);
    EXPECT_EQ(table.GetNumAccessors(), 1u);
    ASSERT_EQ(table.MoveFirst(), S_OK);
    EXPECT_EQ(table.m_id, 10);
    EXPECT_STREQ(table.m_side, "Bu") << "a text cut to the bytes bound, its terminator included";
    ASSERT_EQ(table.MoveLast(), S_OK);
    EXPECT_EQ(table.m_id, 30);
    EXPECT_STREQ(table.m_side, "Se");
    // The inner cast goes to the base first, because the record need not lie at the start of the
    // table object; comparing with the table's own address could fail.
    EXPECT_EQ(static_cast<void*>(table.GetBuffer()), static_cast<void*>(static_cast<OrderSide*>(&table)));
}

// Runs one command twice, with a value and with a null parameter, and then asks the command to
// describe its parameters.
TEST_F(OleDbConsumer, CommandsTakeTheirParametersAndYieldTheirRowset)
{
    OpenTemplates();
    vogtesting::provider::Column firm = MakeColumn("firmId", DBTYPE_STR);
    // Marks the column as one that a command filters by; it is column 1 of the table and also
    // parameter 1.
    firm.parameter = true;
    vogtesting::provider::Column trade = MakeColumn("tradeId", DBTYPE_I4);
    trade.key = true;
    ASSERT_TRUE(Store::Instance().AddTable("VogTradeRep", {firm, trade}));
    // Firm A has trades 1 and 3 and firm B has trade 2, so a working filter leaves a gap in the
    // numbers.
    for (auto [f, t] : {std::pair{"A", 1}, {"B", 2}, {"A", 3}})
        Store::Instance().Insert("VogTradeRep", {CComVariant(f), CComVariant(t)});

    struct Row {
        LONG trade;
    } row{};
    // The status goes to the provider along with the text and decides whether the parameter is
    // null. The structure must stay alive because it is read again at the second Open.
    struct Params {
        const char* firm;
        DBSTATUS status;
    } params{"A", DBSTATUS_S_OK};
    ATL::CCommand<ATL::CManualAccessor> command;
    command.CreateAccessor(1, &row, sizeof row);
    command.AddBindEntry(2, DBTYPE_I4, sizeof(LONG), &row.trade);
    command.CreateParameterAccessor(1, &params, sizeof params);
    // With DBTYPE_BYREF the buffer holds a pointer to the text and not the text itself, hence the
    // address of the pointer.
    command.AddParameterEntry(1, DBTYPE_STR | DBTYPE_BYREF, 0, &params.firm, nullptr, &params.status);
    DBPROP prop{};
    oledb::SetBoolProperty(prop, DBPROP_BOOKMARKS, true);
    // The set only points to prop, so prop has to exist until Open returns.
    DBPROPSET set{&prop, 1, DBPROPSET_ROWSET};
    ASSERT_EQ(command.Open(session, u"VogTradeRep", &set), S_OK);
    std::vector<LONG> trades;
    while (command.MoveNext() == S_OK)
        trades.push_back(row.trade);
    EXPECT_EQ(trades, (std::vector<LONG>{1, 3}));

    // A null parameter selects nothing out.
    params.status = DBSTATUS_S_ISNULL;
    // Opens the same command again without naming session or text; the changed status in params is
    // picked up by this run.
    ASSERT_EQ(command.Open(), S_OK);
    trades.clear();
    while (command.MoveNext() == S_OK)
        trades.push_back(row.trade);
    // With a null firm the filter falls away and the trades of both firms come back.
    EXPECT_EQ(trades.size(), 3u);

    CComQIPtr<ICommandWithParameters> withParameters(command.m_spCommand);
    DB_UPARAMS count = 0;
    DBPARAMINFO* info = nullptr;
    OLECHAR* names = nullptr;
    ASSERT_EQ(withParameters->GetParameterInfo(&count, &info, &names), S_OK);
    ASSERT_EQ(count, 1u);
    // The name lies in the separate names buffer, so it is read before either block is freed.
    EXPECT_EQ(oledb::AnsiFromOle(info[0].pwszName), "firmId");
    CoTaskMemFree(info);
    CoTaskMemFree(names);
    // One known and one unknown name give success with errors. The known one maps to ordinal 1, as
    // parameters count from 1.
    const OLECHAR* wanted[] = {u"firmId", u"nothing"};
    DB_LPARAMS ordinals[2] = {};
    EXPECT_EQ(withParameters->MapParameterNames(2, wanted, ordinals), DB_S_ERRORSOCCURRED);
    EXPECT_EQ(ordinals[0], 1);

    // For a command, too, an unknown table is reported by Open itself and not by the first fetch.
    ATL::CCommand<ATL::CDynamicAccessor> missing;
    EXPECT_EQ(missing.Open(session, u"VogNoSuchRep"), DB_E_NOTABLE);
    // Closed here, before TearDown closes the session it runs on.
    command.Close();
}

// Each failure must reach the caller with its own code, and the template objects must stay
// unopened after it.
TEST_F(OleDbConsumer, OpenFailuresAreReturned)
{
    ATL::CDataSource none;
    // No class is registered under this provider name, so opening fails before any data source
    // object is kept, as the empty m_spInit shows.
    CComBSTR unknown("Provider=No Such Provider");
    EXPECT_EQ(none.OpenFromInitializationString(unknown), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(none.m_spInit);
    OpenTemplates();
    ATL::CTable<ATL::CDynamicAccessor> table;
    EXPECT_EQ(table.Open(session, u"VogNoSuchRep"), DB_E_NOTABLE);
    // After the failed Open there is no rowset, and moving must report that instead of using a
    // null pointer.
    EXPECT_EQ(table.MoveNext(), E_UNEXPECTED);

    CComVariant views;
    ASSERT_EQ(source.GetProperty(DBPROPSET_VIEW, DBPROP_IViewRowset, &views), S_OK);
    // A VARIANT_BOOL is true as VARIANT_TRUE, which is -1, so a comparison with 1 would fail.
    EXPECT_EQ(views.boolVal, VARIANT_TRUE);
    CComBSTR text;
    ASSERT_EQ(source.GetInitializationString(&text, true), S_OK);
    EXPECT_EQ(text.ToAnsi().find("secret"), std::string::npos);
}

} // namespace
