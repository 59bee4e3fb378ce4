// The recordset wrapper over the real provider and the test host: bound to
// tables the application opens after log-in, filtered, sorted, walked and
// read by name and index, told of host changes; its edge cases; and its
// failures, which all arrive as the OLE DB error exception.
#include "mxe_fixture.h"

#include <mxe/adorecordset.h>

#include <mfc/oledisp.h>
#include <oledb/helpers.h>
#include <tessaron/tessaron.h>
#include <testhost/demo.h>

#include <functional>
#include <sstream>

namespace mxe::test {
namespace {

// A data class as the program derives one: it counts the changes it hears.
class Watched : public CAdoRecordset {
public:
    using CAdoRecordset::CAdoRecordset;
    // The count goes up before the callback runs, so a handler already sees its own change
    // counted. The callback is tested first because calling an empty std::function throws.
    void OnRecordChanged() override
    {
        ++changes;
        if (onChange)
            onChange();
    }
    int changes = 0;
    std::function<void()> onChange;
};

// The failure of a call as the OLE DB error exception: its code and text.
struct Thrown {
    // S_OK stays in place when nothing was thrown, so a test for any failure compares the code
    // against it.
    SCODE code = S_OK;
    std::string text;
};

// Only the OLE dispatch exception is caught; anything else escapes and fails the test. The
// exception arrives as a pointer, so its code and text are copied out before Delete frees it.
template <class F> Thrown Catch(F&& call)
{
    Thrown thrown;
    try {
        call();
    } catch (COleDispatchException* e) {
        thrown.code = e->m_scError;
        thrown.text = static_cast<const char*>(e->m_strDescription);
        e->Delete();
    }
    return thrown;
}

class AdoRecordset : public MxeFixture {
protected:
    // The module is added in the constructor because it has to be in the list before SetUp starts
    // the application.
    AdoRecordset() { modules_.push_back(ADO_MODULE); }

    void SetUp() override
    {
        MxeFixture::SetUp();
        // The connection text must be in place before the start and the open command that uses it.
        // An assertion that fails here keeps the test body from running.
        app_->initString = ConnectionText();
        ASSERT_TRUE(Start());
        Command(ID_DATASOURCE_OPEN);
        ASSERT_TRUE(app_->Connected());
    }

    // Loads one line into the host: a table name followed by field=value pairs. The change reaches
    // the application's side through messages, so a test that depends on it waits with PumpUntil.
    void PutRow(const std::string& line)
    {
        std::istringstream in(line);
        testhost::LoadExchangeText(protocol_, in, "test row");
    }

    // The codes of the records from the current one to EOF.
    static std::string Walk(CAdoRecordset& recordset, const char* field)
    {
        // The walk begins at the current record and leaves the recordset at EOF, so callers move
        // or sort before walking again. Codes are joined by single spaces, as in "ACME BOLT".
        std::string seen;
        for (; !recordset.Eof(); recordset.MoveNext())
            seen += (seen.empty() ? "" : " ") + std::string(recordset.GetFieldValue(field));
        return seen;
    }

    // The private control's value of a field.
    static std::string ControlValue(CAdoRecordset& recordset, const char* field)
    {
        // Asks the recordset for its data source and reads the field from the control behind it,
        // which shows whether the control stands on the same record. The two bracketed texts keep
        // a missing control and a null value apart from an empty string.
        CComPtr<IUnknown> source;
        EXPECT_EQ(static_cast<_ADORecordset*>(recordset)->get_DataSource(&source), S_OK);
        CComQIPtr<ITessaron> control(source);
        if (!control)
            return "<no control>";
        CComBSTR value;
        EXPECT_EQ(control->get_Value(CComBSTR(field), &value), S_OK);
        return value.m_str ? oledb::AnsiFromOle(value) : "<null>";
    }
};

// The text ends right after "dynamics.lastPrice=", so a test completes the row by appending a
// price.
constexpr const char* kAcme =
    "VogSecBoardRep secBoardId.secCode=ACME secBoardId.boardId=MAIN statics.secName=\"Acme Industries plc\" "
    "statics.secShortName=\"Acme\" statics.issuerId=ISSUER1 statics.currencyId=EUR statics.marketId=EQ "
    "statics.secClassId=equity statics.instrId=SHARE statics.lotSize=1 statics.priceDecimals=2 "
    "statics.negDealInitiator=0 statics.totVolume.value=0 statics.totValue.value=0 dynamics.secBoardState=OPEN "
    "dynamics.orderMethods=market|limit|negdeal|session|day|goodtilldate|goodtillcancelled|immwithdraw "
    "dynamics.refPrice=100.00 dynamics.prevPrice=100.00 dynamics.numTrades=0 dynamics.lastPrice=";

// Builds a full row on the BOND board in which only the code, the name and the expiry vary. The
// expiry is written as year, month and day: 20401231 is 31 December 2040.
std::string Bond(const char* code, const char* expiry)
{
    return std::string("VogSecBoardRep secBoardId.secCode=") + code +
        " secBoardId.boardId=BOND statics.secName=\"Bond " + code +
        "\" statics.issuerId=ISSUER1 statics.currencyId=EUR statics.marketId=BD statics.secClassId=debt "
        "statics.instrId=GOVT statics.lotSize=1000 statics.priceDecimals=3 statics.negDealInitiator=0 "
        "statics.totVolume.value=0 statics.totValue.value=0 statics.expiryDate=" +
        expiry + " dynamics.secBoardState=OPEN dynamics.orderMethods=limit dynamics.numTrades=0";
}

TEST_F(AdoRecordset, ABoardFilteredSortedWalkedAndReadByNameAndIndex)
{
    PutRow(Bond("GB2040", "20401231"));
    PutRow(Bond("GB2025", "20250630"));
    CComPtr<IRowset> rowset = app_->OpenTable("VogSecBoardRep");
    ASSERT_TRUE(rowset);
    Watched boards;
    boards.SetRowset(rowset);
    ASSERT_TRUE(boards.IsOpen());
    // The rows arrive while messages are pumped, so the whole walk is repeated until the list is
    // complete. MoveFirst belongs inside the condition because each failed walk ends at EOF.
    ASSERT_TRUE(PumpUntil([&] {
        boards.MoveFirst();
        return Walk(boards, "secBoardId.secCode") == "ACME BOLT GB2025 GB2030 GB2040";
    }));

    boards.Filter("secBoardId.secCode = 'GB2030' AND secBoardId.boardId = 'BOND'");
    boards.Sort("statics.expiryDate ASC");
    boards.MoveFirst();
    ASSERT_FALSE(boards.Eof());
    EXPECT_EQ(std::string(boards.GetFieldValue("statics.secName")), "Government bond 2030");
    // By index, as the program reads its columns.
    int code = -1, name = -1;
    // An index stays at -1 when its column is not found, which the assertions below catch before
    // it is used. Despite its name, the second variable holds the index of statics.priceDecimals.
    for (int i = 0; i < boards.GetFieldCount(); ++i) {
        if (boards.GetFieldName(i) == "secBoardId.secCode")
            code = i;
        if (boards.GetFieldName(i) == "statics.priceDecimals")
            name = i;
    }
    ASSERT_GE(code, 0);
    ASSERT_GE(name, 0);
    EXPECT_EQ(std::string(boards.GetFieldValue(code)), "GB2030");
    EXPECT_EQ(boards.GetFieldValueAsInt(name), 3);
    EXPECT_EQ(boards.GetFieldValueVariant(code).vt, VT_BSTR);
    EXPECT_EQ(ControlValue(boards, "secBoardId.secCode"), "GB2030");
    // The filter leaves a single record, so one step forward is enough to reach EOF.
    boards.MoveNext();
    EXPECT_TRUE(boards.Eof());

    // Every bond, by expiry; the private control follows the moves.
    boards.Filter("secBoardId.boardId = 'BOND'");
    // The ascending sort set earlier outlives the change of filter, which is why the bonds come
    // out as 2025, 2030, 2040 without sorting again.
    boards.MoveFirst();
    EXPECT_EQ(Walk(boards, "secBoardId.secCode"), "GB2025 GB2030 GB2040");
    // The walk ended at EOF. MoveLast comes back to GB2040, and one step back from there is
    // GB2030, whose name and expiry are then checked.
    boards.MoveLast();
    EXPECT_EQ(ControlValue(boards, "secBoardId.secCode"), "GB2040");
    boards.MovePrev();
    EXPECT_EQ(ControlValue(boards, "statics.secName"), "Government bond 2030");
    EXPECT_EQ(boards.GetFieldValueAsDate("statics.expiryDate"), COleDateTime(2030, 12, 31, 0, 0, 0));
    // Sorting also goes to the first record: the walk that follows has no MoveFirst and still
    // lists all three.
    boards.Sort("statics.expiryDate DESC");
    EXPECT_EQ(Walk(boards, "secBoardId.secCode"), "GB2040 GB2030 GB2025");
    // Binding, filtering, sorting and moving are not record changes, so nothing has been counted
    // up to here.
    EXPECT_EQ(boards.changes, 0);
}

TEST_F(AdoRecordset, AHostPriceUpdateReachesOnRecordChangedAndTheNewValueReads)
{
    CComPtr<IRowset> rowset = app_->OpenTable("VogSecBoardRep");
    ASSERT_TRUE(rowset);
    Watched boards;
    boards.SetRowset(rowset);
    boards.Filter("secBoardId.secCode = 'ACME' AND secBoardId.boardId = 'MAIN'");
    // MoveFirst is repeated until the filtered row has arrived; only then does the starting price
    // of 100 mean anything.
    ASSERT_TRUE(PumpUntil([&] {
        boards.MoveFirst();
        return !boards.Eof();
    }));
    EXPECT_EQ(boards.GetFieldValueAsDouble("dynamics.lastPrice"), 100.0);
    std::string heard;
    // The handler reads the field from within the notification, so this fails if the notice comes
    // before the new value is readable.
    boards.onChange = [&] { heard = std::string(boards.GetFieldValue("dynamics.lastPrice")); };
    // The host is sent 101.50, and the text read back is 101.5: the value travels as a number and
    // loses its trailing zero.
    PutRow(std::string(kAcme) + "101.50");
    ASSERT_TRUE(PumpUntil([&] { return boards.changes > 0; }));
    // The handler already read the new price.
    EXPECT_EQ(heard, "101.5");
    EXPECT_EQ(boards.GetFieldValueAsDouble("dynamics.lastPrice"), 101.5);
    EXPECT_EQ(ControlValue(boards, "dynamics.lastPrice"), "101.5");
    // A row outside the filter changes too, and is told as well.
    const int before = boards.changes;
    // The wait is for a count above the one noted just before, so it does not depend on how many
    // notices the first price update raised.
    PutRow("VogSecBoardRep secBoardId.secCode=BOLT secBoardId.boardId=MAIN statics.secName=\"Bolt Works Ltd\" "
           "statics.lotSize=10 statics.priceDecimals=2 dynamics.lastPrice=25.00");
    ASSERT_TRUE(PumpUntil([&] { return boards.changes > before; }));
    boards.MoveFirst();
    // The notice for BOLT does not let that row into the filtered set.
    EXPECT_EQ(Walk(boards, "secBoardId.secCode"), "ACME");
}

TEST_F(AdoRecordset, ATradeInsertedIntoTheTickerReachesOnRecordChanged)
{
    CComPtr<IRowset> rowset = app_->OpenTable("VogTradeLastNRep");
    ASSERT_TRUE(rowset);
    Watched ticker;
    ticker.SetRowset(rowset);
    ticker.Sort("tradeId.tradeNo DESC");
    // MoveFirst on an empty table raises no error and leaves both Bof and Eof true.
    ticker.MoveFirst();
    EXPECT_TRUE(ticker.Bof() && ticker.Eof());
    PutRow("VogTradeLastNRep tradeId.tradeNo=7 tradeId.speedIndex=1 statics.secBoard.secCode=ACME "
           "statics.secBoard.boardId=MAIN statics.quantity=60 statics.price=101.00");
    // The count is compared exactly, here with 1 and below with 2: each inserted trade is expected
    // to give one notice, not several.
    ASSERT_TRUE(PumpUntil([&] { return ticker.changes == 1; }));
    ticker.MoveFirst();
    ASSERT_FALSE(ticker.Eof());
    EXPECT_EQ(ticker.GetFieldValueAsInt("tradeId.tradeNo"), 7);
    EXPECT_EQ(ticker.GetFieldValueAsInt("statics.quantity"), 60);
    PutRow("VogTradeLastNRep tradeId.tradeNo=8 tradeId.speedIndex=1 statics.secBoard.secCode=ACME "
           "statics.secBoard.boardId=MAIN statics.quantity=5 statics.price=101.50");
    ASSERT_TRUE(PumpUntil([&] { return ticker.changes == 2; }));
    // The newer trade enters in sort order, before the current record.
    EXPECT_EQ(ticker.GetFieldValueAsInt("tradeId.tradeNo"), 7);
    // Trade 8 sorts before the current trade 7, so a walk from the current record would miss it.
    ticker.MoveFirst();
    EXPECT_EQ(Walk(ticker, "tradeId.tradeNo"), "8 7");
}

TEST_F(AdoRecordset, FindOnAnEmptyRecordsetAndWithSkipOnTheLastRecord)
{
    CComPtr<IRowset> rowset = app_->OpenTable("VogSecBoardRep");
    ASSERT_TRUE(rowset);
    Watched boards;
    boards.SetRowset(rowset);
    boards.Sort("secBoardId.secCode ASC");
    // In code order the records are ACME, BOLT and GB2030. With skip 0 the current record is
    // itself a candidate, so ACME is found; with skip 1 the search starts behind it and finds
    // BOLT. A third search finds only the bond left, which is not on MAIN, and fails.
    EXPECT_TRUE(boards.Find("secBoardId.boardId = 'MAIN'", 0, adSearchForward));
    EXPECT_EQ(std::string(boards.GetFieldValue("secBoardId.secCode")), "ACME");
    EXPECT_TRUE(boards.Find("secBoardId.boardId = 'MAIN'", 1, adSearchForward));
    EXPECT_EQ(std::string(boards.GetFieldValue("secBoardId.secCode")), "BOLT");
    EXPECT_FALSE(boards.Find("secBoardId.boardId = 'MAIN'", 1, adSearchForward));
    // The failed search left the recordset past the end, and searching backward from there still
    // works. The match of 'acme' with "Acme" shows that text is compared without regard to case.
    EXPECT_TRUE(boards.Find("statics.secShortName = 'acme'", 0, adSearchBackward));
    EXPECT_EQ(std::string(boards.GetFieldValue("secBoardId.secCode")), "ACME");
    // With skip on the last record there is nothing after it to search.
    boards.MoveLast();
    // GB2030 is the last record and is itself on BOND, so skip 0 would have found it.
    EXPECT_FALSE(boards.Find("secBoardId.boardId = 'BOND'", 1, adSearchForward));
    EXPECT_TRUE(boards.Eof());

    boards.Filter("secBoardId.secCode = 'NONE'");
    EXPECT_TRUE(boards.Bof() && boards.Eof());
    // On an empty set Find answers FALSE in either direction, with or without skip, and raises no
    // error.
    EXPECT_FALSE(boards.Find("secBoardId.boardId = 'MAIN'", 0, adSearchForward));
    EXPECT_FALSE(boards.Find("secBoardId.boardId = 'MAIN'", 1, adSearchBackward));
    // An empty filter clears it.
    boards.Filter("");
    boards.MoveFirst();
    EXPECT_EQ(Walk(boards, "secBoardId.secCode"), "ACME BOLT GB2030");
    boards.Filter("secBoardId.secCode = 'NONE'");
    // A null pointer must clear the filter just as the empty string does, so the same three
    // records come back.
    boards.Filter(nullptr);
    boards.MoveFirst();
    EXPECT_EQ(Walk(boards, "secBoardId.secCode"), "ACME BOLT GB2030");
}

TEST_F(AdoRecordset, GettersAtEofAndOnNullFieldsFollowTheirZeroRules)
{
    CComPtr<IRowset> rowset = app_->OpenTable("VogSecBoardRep");
    ASSERT_TRUE(rowset);
    Watched boards;
    boards.SetRowset(rowset);
    boards.Filter("secBoardId.secCode = 'ACME'");
    boards.MoveFirst();
    ASSERT_FALSE(boards.Eof());
    int expiry = -1;
    // The index is looked up by name, so the test does not depend on the order of the table's
    // columns.
    for (int i = 0; i < boards.GetFieldCount(); ++i)
        if (boards.GetFieldName(i) == "statics.expiryDate")
            expiry = i;
    ASSERT_GE(expiry, 0);
    // ACME has no expiry: a null.
    EXPECT_EQ(boards.GetFieldValueVariant(expiry).vt, VT_NULL);
    // For a null field the integer getter gives 0 when asked by name but raises an error when
    // asked by index, as the lines below check. The date getter gives the zero date either way.
    EXPECT_EQ(boards.GetFieldValueAsInt("statics.expiryDate"), 0);
    EXPECT_EQ(boards.GetFieldValueAsDouble("statics.expiryDate"), 0.0);
    EXPECT_EQ(boards.GetFieldValueAsDate(expiry), COleDateTime(0.0));
    // The zero date counts as valid, so the status does not tell a null from a real date; the
    // variant's VT_NULL does.
    EXPECT_EQ(boards.GetFieldValueAsDate(expiry).GetStatus(), COleDateTime::valid);
    // These check only that an error is raised, not which one.
    EXPECT_NE(Catch([&] { boards.GetFieldValueAsInt(expiry); }).code, S_OK);
    EXPECT_NE(Catch([&] { boards.GetFieldValueAsShort(expiry); }).code, S_OK);
    EXPECT_NE(Catch([&] { boards.GetFieldValue(expiry); }).code, S_OK);
    // The char getter returns the number 1, not the character '1'.
    EXPECT_EQ(boards.GetFieldValueAsChar("statics.lotSize"), 1);
    EXPECT_EQ(boards.GetFieldValueAsShort("statics.priceDecimals"), 2);
    EXPECT_EQ(boards.GetFieldValueAsFloat("dynamics.lastPrice"), 100.0f);

    boards.MoveNext();
    ASSERT_TRUE(boards.Eof());
    // At EOF the getters called here give empty or zero results by name and by index alike,
    // including the index forms that raised an error on the null just before. The variant is
    // VT_EMPTY here, against VT_NULL for a null field on a real record.
    EXPECT_EQ(std::string(boards.GetFieldValue("secBoardId.secCode")), "");
    EXPECT_EQ(std::string(boards.GetFieldValue(expiry)), "");
    EXPECT_EQ(boards.GetFieldValueVariant("statics.lotSize").vt, VT_EMPTY);
    EXPECT_EQ(boards.GetFieldValueAsInt("statics.lotSize"), 0);
    EXPECT_EQ(boards.GetFieldValueAsInt(expiry), 0);
    EXPECT_EQ(boards.GetFieldValueAsDouble(expiry), 0.0);
    EXPECT_EQ(boards.GetFieldValueAsDate("statics.expiryDate"), COleDateTime(0.0));
    // A field the recordset lacks is the recordset's error.
    boards.MovePrev();
    // The step back puts the recordset on ACME again, so the error comes from the unknown name and
    // not from the position.
    const Thrown missing = Catch([&] { boards.GetFieldValue("statics.nothing"); });
    EXPECT_EQ(missing.code, adErrItemNotFound);
    EXPECT_EQ(missing.text, "The recordset has no field \"statics.nothing\".");
}

TEST_F(AdoRecordset, CallsWithoutARecordsetAndMalformedCriteriaAreTheOleDbErrorException)
{
    Watched empty;
    EXPECT_FALSE(empty.IsOpen());
    const Thrown none = Catch([&] { empty.MoveFirst(); });
    EXPECT_EQ(none.code, adErrObjectClosed);
    EXPECT_EQ(none.text, "The recordset wrapper holds no recordset: it is bound to no rowset.");
    // Reading, searching, filtering, sorting and counting fields on an unbound wrapper all give
    // the same code, whatever their arguments.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { empty.Eof(); }, [&] { empty.Find("a = 1", 0, adSearchForward); }, [&] { empty.Filter("a = 1"); },
             [&] { empty.Sort("a"); }, [&] { empty.GetFieldCount(); }, [&] { empty.GetFieldValue("a"); },
             [&] { empty.GetFieldValueAsInt(0); }})
        EXPECT_EQ(Catch(call).code, adErrObjectClosed);

    CComPtr<IRowset> rowset = app_->OpenTable("VogSecBoardRep");
    ASSERT_TRUE(rowset);
    Watched boards(rowset);
    ASSERT_TRUE(boards.IsOpen());
    // The position in the message counts from 1: "secBoardId.secCode" takes 18 characters, the
    // space, equals sign and space bring it to 21, and the opening quote is character 22.
    const Thrown malformed = Catch([&] { boards.Filter("secBoardId.secCode = 'ACME"); });
    EXPECT_EQ(malformed.code, adErrInvalidArgument);
    EXPECT_EQ(malformed.text,
              "The criteria \"secBoardId.secCode = 'ACME\" are not valid at character 22: the quote "
              "opened here is never closed.");
    // The first condition alone would match a record, yet the call fails: the criteria must be
    // valid as a whole before a search gives any result.
    EXPECT_EQ(Catch([&] { boards.Find("secBoardId.secCode = 'ACME' OR 1", 0, adSearchForward); }).code,
              adErrInvalidArgument);
    EXPECT_EQ(Catch([&] { boards.Sort("nothing ASC"); }).text, "The recordset has no column \"nothing\" to sort by.");
    boards.Close();
    EXPECT_FALSE(boards.IsOpen());
    // After Close the wrapper answers as one that was never bound.
    EXPECT_EQ(Catch([&] { boards.MoveNext(); }).code, adErrObjectClosed);
}

TEST_F(AdoRecordset, TheListenerIsAdvisedAndUnadvisedOnTheVtableEventInterface)
{
    CComPtr<IRowset> rowset = app_->OpenTable("VogSecBoardRep");
    ASSERT_TRUE(rowset);
    Watched boards;
    boards.SetRowset(rowset);
    // This reference of the test's own keeps the first recordset alive after the wrapper is bound
    // to another, so its connections can still be counted then.
    CComPtr<_ADORecordset> recordset = static_cast<_ADORecordset*>(boards);
    CComQIPtr<IConnectionPointContainer> container(recordset);
    ASSERT_TRUE(container);
    // Counts the listeners advised on one event interface. The enumerator hands out each listener
    // with a reference added, which has to be released here or the listener would be kept alive.
    auto connections = [&](REFIID iid) {
        CComPtr<IConnectionPoint> point;
        EXPECT_EQ(container->FindConnectionPoint(iid, &point), S_OK);
        CComPtr<IEnumConnections> list;
        EXPECT_EQ(point->EnumConnections(&list), S_OK);
        int count = 0;
        CONNECTDATA data{};
        while (list->Next(1, &data, nullptr) == S_OK) {
            data.pUnk->Release();
            ++count;
        }
        return count;
    };
    // The recordset offers both a vtable and a dispatch event interface. The wrapper must be on
    // the first alone, or a change could be told to it twice.
    EXPECT_EQ(connections(IID_RecordsetEventsVt), 1);
    EXPECT_EQ(connections(DIID_RecordsetEvents), 0);
    // Binding again leaves the first recordset without the listener.
    boards.SetRowset(app_->OpenTable("VogSecBoardRep"));
    EXPECT_EQ(connections(IID_RecordsetEventsVt), 0);
    // A data-binding source is bound as it is.
    CComPtr<ITessaron> control;
    ASSERT_EQ(control.CoCreateInstance(CLSID_Tessaron), S_OK);
    ASSERT_EQ(control->put_Table(CComBSTR("VogSecBoardRep")), S_OK);
    // The constructor takes the control directly, with no rowset opened by the application.
    Watched bound(control);
    bound.Sort("secBoardId.secCode DESC");
    bound.MoveFirst();
    EXPECT_EQ(Walk(bound, "secBoardId.secCode"), "GB2030 BOLT ACME");
    CComPtr<IUnknown> source;
    ASSERT_EQ(static_cast<_ADORecordset*>(bound)->get_DataSource(&source), S_OK);
    // IsEqualObject compares COM identity, so this holds only if the recordset's source is the
    // very control passed in and not one created around it.
    EXPECT_TRUE(source.IsEqualObject(control));
}

TEST_F(AdoRecordset, ABoundSourceThatDropsItsRowsetAtLogOutIsFollowedAndRebound)
{
    CComPtr<ITessaron> control;
    ASSERT_EQ(control.CoCreateInstance(CLSID_Tessaron), S_OK);
    ASSERT_EQ(control->put_Table(CComBSTR("VogSecBoardRep")), S_OK);
    Watched bound;
    bound.SetDataSource(control);
    bound.Filter("secBoardId.boardId = 'MAIN'");
    bound.MoveFirst();
    EXPECT_EQ(Walk(bound, "secBoardId.secCode"), "ACME BOLT");
    // The shared connection goes: the control drops its rowset and tells its listeners.
    Command(ID_DATASOURCE_CLOSE);
    ASSERT_FALSE(app_->Connected());
    // Losing the rowset leaves the wrapper empty, not closed: Bof, Eof and GetFieldCount still
    // answer without an error.
    EXPECT_TRUE(bound.Bof() && bound.Eof());
    EXPECT_EQ(bound.GetFieldCount(), 0);
    Command(ID_DATASOURCE_OPEN);
    ASSERT_TRUE(app_->Connected());
    // The rowset is opened again, and the filter still applies to it.
    bound.MoveFirst();
    // Neither SetDataSource nor Filter was called again after the new log-in, so both the binding
    // and the filter must have outlived the lost rowset.
    EXPECT_EQ(Walk(bound, "secBoardId.secCode"), "ACME BOLT");
}

} // namespace
} // namespace mxe::test
