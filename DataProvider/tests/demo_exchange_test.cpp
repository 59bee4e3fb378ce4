// The provider against the demo exchange, as a trader's desk uses it: logged
// on as a demo user, the orders, trades, ticker and a board's order book
// open, orders entered through the provider's own transport object, and the
// rows and notifications that the matching brings.
#include "rowsets_fixture.h"

#include <comwrel/comwrel.h>
#include <com/safearray.h>
#include <testhost/demo.h>
#include <testhost/protocol_values.h>
#include <vogmsg/VOGORDER.h>
#include <vogmsg/envelope.h>
#include <vogprovider/vogprovider.h>

#include <algorithm>

namespace vogprovider::test {
namespace {

using Names = std::vector<std::string>;

// The message type of the reply that Accepted takes for success.
constexpr LONG kTransactionSuccess = 18;

// The replies that arrive on a target of the provider's transport object.
class ReplySink : public CComObjectRootEx<CComMultiThreadModel>, public IWrelTargetEvents {
public:
    BEGIN_COM_MAP(ReplySink)
    COM_INTERFACE_ENTRY(IWrelTargetEvents)
    END_COM_MAP()

    HRESULT OnPoll() override { return S_OK; }
    // Only the type of each reply is kept, in order of arrival; the contents are not read.
    HRESULT OnReceive(LONG msgType, SAFEARRAY**) override
    {
        types.push_back(msgType);
        return S_OK;
    }
    std::vector<LONG> types;
};

// Orders go out through a target of the provider's own transport object while the tables are read
// through rowsets, so a test sees its orders come back as a consumer would.
class DemoTest : public ConsumerFixture {
protected:
    void SetUp() override
    {
        // Only the host's part is set up here. The test connects by itself further down, because
        // the log-on needs the user's digest, which is there only after the exchange folder is
        // loaded.
        HostFixture::SetUp();
        protocol_.Clear(Vog::VogQueryRep::statsRepCid);
        testhost::LoadExchangeFolder(protocol_, TESTHOST_DATA_DIR);
        exchange_ = std::make_unique<testhost::DemoExchange>(protocol_);
        // Without the dialog the password property carries the digest, which
        // the data files hold.
        Connect("User ID=TRADER1;Password=" + protocol_.User("TRADER1").value_or(testhost::HostUser{}).passwordDigest);

        CComPtr<IUnknown> unknown;
        ASSERT_EQ(CComQIPtr<IGetWrel>(source)->get_Wrel(&unknown), S_OK);
        CComQIPtr<IWrel> wrel(unknown);
        ASSERT_TRUE(wrel);
        ASSERT_EQ(wrel->NewTarget(&target_), S_OK);
        CComObject<ReplySink>* sink = nullptr;
        ASSERT_EQ(CComObject<ReplySink>::CreateInstance(&sink), S_OK);
        // CreateInstance leaves the reference count at zero, so the sink is held here before
        // Advise takes and drops references of its own.
        replies_ = sink;
        ASSERT_EQ(AtlAdvise(target_, sink->GetUnknown(), IID_IWrelTargetEvents, &cookie_), S_OK);
    }
    void TearDown() override
    {
        // TearDown runs even when an assertion ended SetUp early, so the target or the cookie may
        // be missing.
        if (target_ && cookie_)
            AtlUnadvise(target_, IID_IWrelTargetEvents, cookie_);
        // The target and the rowsets are let go before the base class takes down what they were
        // opened on.
        target_.Release();
        rowsets_.clear();
        ConsumerFixture::TearDown();
    }

    // Sends a transaction blocking and answers whether the host accepted it.
    bool Accepted(AsnType& record)
    {
        Vog::BorrowedTransReq request("TRADER1", record);
        unsigned length = 0;
        const char* octets = request.Encode(length);
        if (!octets)
            return false;
        SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, length);
        std::copy(octets, octets + length, static_cast<char*>(array->pvData));
        // Replies to an earlier request would spoil the exact comparison below.
        replies_->types.clear();
        // The send blocks, so the reply is already in the sink when the call returns.
        const HRESULT hr = target_->SendMsg(request.MessageType(), &array, VARIANT_TRUE);
        SafeArrayDestroy(array);
        // Success is exactly one reply of the right type. A refusal, a second reply or none at all
        // counts as not accepted, even when the send itself returned S_OK.
        return hr == S_OK && replies_->types == std::vector<LONG>{kTransactionSuccess};
    }
    bool Enter(const char* side, const char* quantity, const char* price)
    {
        Vog::VogOrder order;
        // The mandatory members are filled first so that the values below replace the fillers; the
        // other way round the fillers could overwrite them.
        testhost::proto::FillMandatory(order);
        for (const auto& [path, value] :
             std::vector<std::pair<std::string, std::string>>{{"secBoardId.secCode", "ACME"},
                                                              {"secBoardId.boardId", "MAIN"},
                                                              {"buySell", side},
                                                              {"type", "limit"},
                                                              {"quantity", quantity},
                                                              {"price", price},
                                                              {"duration", "day"}})
            testhost::proto::SetValue(order, "order." + path, value);
        return Accepted(order);
    }
    // Takes the number the exchange gave the order, as the orders table shows it: the first order
    // entered is "1".
    bool Withdraw(const char* orderNo)
    {
        Vog::VogOrderWithdraw withdraw;
        testhost::proto::FillMandatory(withdraw);
        testhost::proto::SetValue(withdraw, "orderId.orderNo", orderNo);
        return Accepted(withdraw);
    }

    // A table's rowset with a sink that writes down its notifications.
    struct Watched {
        CComPtr<IRowset> rowset;
        // A plain pointer that owns nothing; the reference in sinks_ keeps the sink alive.
        CComObject<RecordingSink>* sink = nullptr;
        DWORD cookie = 0;
        std::vector<DBORDINAL> columns;

        // Events are texts of two numbers, such as "8/4", and only an exact match counts.
        size_t Count(const std::string& event) const
        {
            return static_cast<size_t>(std::count(sink->events.begin(), sink->events.end(), event));
        }
        Names Rows() const { return ConsumerFixture::Rows(rowset, columns); }
    };
    Watched& Watch(CComPtr<IRowset> rowset, const std::vector<const char*>& columns)
    {
        auto watched = std::make_unique<Watched>();
        watched->rowset = rowset;
        EXPECT_TRUE(watched->rowset);
        CComObject<RecordingSink>::CreateInstance(&watched->sink);
        // Takes the first reference to the new sink, which has to exist before Advise.
        sinks_.push_back(watched->sink->GetUnknown());
        EXPECT_EQ(AtlAdvise(watched->rowset, watched->sink->GetUnknown(), IID_IRowsetNotify, &watched->cookie), S_OK);
        // Rows() joins the columns in the order they are asked for here, so the expected texts
        // depend on it.
        for (const char* column : columns)
            watched->columns.push_back(Ordinal(watched->rowset, column));
        rowsets_.push_back(std::move(watched));
        return *rowsets_.back();
    }
    // The order book of a board: a table with the board as its parameters,
    // bound by name as texts.
    CComPtr<IRowset> OpenBook(const char* secCode, const char* boardId)
    {
        CComPtr<ICommandText> command;
        EXPECT_EQ(CComQIPtr<IDBCreateCommand>(session)->CreateCommand(nullptr, IID_ICommandText,
                                                                      reinterpret_cast<IUnknown**>(&command)),
                  S_OK);
        CComBSTR text("VogOrderbookByOrderRep");
        EXPECT_EQ(command->SetCommandText(DBGUID_DEFAULT, text.m_str), S_OK);
        // The ordinals come from the names, so the bindings do not rely on the order in which the
        // table declares its parameters.
        const OLECHAR* names[] = {u"secBoardId.secCode", u"secBoardId.boardId"};
        DB_LPARAMS ordinals[2] = {};
        EXPECT_EQ(CComQIPtr<ICommandWithParameters>(command)->MapParameterNames(2, names, ordinals), S_OK);
        const std::vector<DBBINDING> bindings =
            TextParamBindings({static_cast<DBORDINAL>(ordinals[0]), static_cast<DBORDINAL>(ordinals[1])});
        CComQIPtr<IAccessor> accessors(command);
        HACCESSOR accessor = 0;
        // The row size covers both TextParams, since they lie side by side in values and the
        // bindings reach into the pair.
        EXPECT_EQ(accessors->CreateAccessor(DBACCESSOR_PARAMETERDATA, 2, bindings.data(), sizeof(TextParam) * 2,
                                            &accessor, nullptr),
                  S_OK);
        TextParam values[2] = {{DBSTATUS_S_OK, secCode}, {DBSTATUS_S_OK, boardId}};
        // The 1 counts parameter sets, not parameters: the code and the board together make one
        // set.
        DBPARAMS params{values, 1, accessor};
        CComPtr<IRowset> rowset;
        EXPECT_EQ(command->Execute(nullptr, IID_IRowset, &params, nullptr, reinterpret_cast<IUnknown**>(&rowset)),
                  S_OK);
        accessors->ReleaseAccessor(accessor, nullptr);
        return rowset;
    }

    std::unique_ptr<testhost::DemoExchange> exchange_;
    CComPtr<IWrelTarget> target_;
    CComPtr<CComObject<ReplySink>> replies_;
    DWORD cookie_ = 0;
    std::vector<CComPtr<IUnknown>> sinks_;
    // Held by pointer so that the references Watch hands out stay valid when the vector grows with
    // the next table.
    std::vector<std::unique_ptr<Watched>> rowsets_;
};

TEST_F(DemoTest, OrdersTradesAndTheTickerOfACrossingPairReachTheTables)
{
    // The tables are opened and watched before the first order, so each row arrives as a
    // notification and the counts start from nothing.
    Watched& orders = Watch(Open("VogOrderRep"), {"orderId.orderNo", "orderId.speedIndex", "dynamics.balance"});
    Watched& trades = Watch(Open("VogTradeRep"),
                            {"tradeId.tradeNo", "tradeId.speedIndex", "statics.quantity", "statics.buyOrderId.orderNo",
                             "statics.sellOrderId.orderNo"});
    Watched& ticker = Watch(Open("VogTradeLastNRep"), {"tradeId.tradeNo", "tradeId.speedIndex", "statics.quantity"});
    Watched& book = Watch(OpenBook("ACME", "MAIN"), {"order.orderId.orderNo", "order.quantity"});
    EXPECT_EQ(orders.Rows(), Names{});
    EXPECT_EQ(trades.Rows(), Names{});

    // The sell comes first and becomes order 1, the buy order 2. Buying at 102.00 meets selling at
    // 101.00, so 60 trade: order 1 keeps 100 - 60 = 40 and stays in the book, order 2 is left with
    // 0 and does not.
    ASSERT_TRUE(Enter("sell", "100", "101.00"));
    ASSERT_TRUE(Enter("buy", "60", "102.00"));
    // An accepted order does not mean the tables have its rows yet, so messages are pumped until
    // all of them agree. The orders count stays at 2 although the balance of order 1 changes, as a
    // change of a row is not counted under "8/4".
    ASSERT_TRUE(PumpUntil([&] {
        return orders.Count("8/4") == 2 && trades.Count("8/4") == 1 && ticker.Count("8/4") == 1 &&
            orders.Rows() == Names{"1|1|40", "2|2|0"} && book.Rows() == Names{"1|40"};
    }));
    // Trade 1 of 60, with order 2 as the buyer and order 1 as the seller.
    EXPECT_EQ(trades.Rows(), Names{"1|1|60|2|1"});
    EXPECT_EQ(ticker.Rows(), Names{"1|1|60"});
    // Each new row is told in two steps, "8/1" and then "8/4", so the counts must be equal.
    for (const Watched* w : {&orders, &trades, &ticker})
        EXPECT_EQ(w->Count("8/1"), w->Count("8/4"));

    // The rest of the sell order leaves the book.
    ASSERT_TRUE(Withdraw("1"));
    // The book held only the remaining 40 of order 1, so the withdrawal removes its one row.
    ASSERT_TRUE(PumpUntil([&] { return book.Count("6/4") == 1; }));
    EXPECT_EQ(book.Count("6/1"), 1u);
    EXPECT_EQ(book.Rows(), Names{});
    // The withdrawal adds no row to the orders table.
    EXPECT_EQ(orders.Count("8/4"), 2u);

    // Done while the rowsets are still open, since TearDown releases them; S_OK shows that each
    // connection lasted through the test.
    for (const auto& w : rowsets_)
        EXPECT_EQ(AtlUnadvise(w->rowset, IID_IRowsetNotify, w->cookie), S_OK);
}

} // namespace
} // namespace vogprovider::test
