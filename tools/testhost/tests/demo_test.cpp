// The demo exchange over the real transport client: its data, its log-on,
// and the matching engine's effects on orders, book, trades, ticker and
// the security board.
#include <gtest/gtest.h>

#include <testhost/demo.h>
#include <vogmsg/vogdigest.h>
#include <testhost/protocol_values.h>
#include <vogmsg/VOGORDER.h>
#include <vogmsg/envelope.h>

#include "wrel_session.h"

namespace {

using testhost::proto::Int;
using testhost::proto::Number;
using testhost::proto::SetValue;
using testhost::proto::Text;

// Table ids, used both for the client's tables and for reading the host's rows directly.
constexpr std::int32_t kOrders = 285;
constexpr std::int32_t kOrderbook = 287;
constexpr std::int32_t kSecBoards = 294;
constexpr std::int32_t kTradeLastN = 301;
constexpr std::int32_t kTrades = 303;

class Demo : public wrelsession::ProtocolHostTest {
protected:
    // The data goes in first and the exchange is built on it, both before the base set-up, so no
    // client can meet a half-filled exchange.
    void SetUp() override
    {
        testhost::LoadExchangeFolder(protocol, TESTHOST_DATA_DIR);
        exchange = std::make_unique<testhost::DemoExchange>(protocol);
        ProtocolHostTest::SetUp();
    }

    // With the digest the data files hold: the tests never need a password.
    std::unique_ptr<wrelsession::Session> LogOn(const std::string& user)
    {
        // For a user the data does not hold, a default HostUser's digest is sent, so the mistake
        // shows as a failed log-on with the name and not as an exception.
        auto s = Connect(user, protocol.User(user).value_or(testhost::HostUser{}).passwordDigest);
        EXPECT_TRUE(s->Ok()) << user;
        return s;
    }

    // The outcome's refusal hint, or -1 for an acceptance.
    int Enter(wrelsession::Session& s, const std::vector<std::pair<std::string, std::string>>& fields)
    {
        Vog::VogOrder order;
        testhost::proto::FillMandatory(order);
        // Set after the mandatory members and before the caller's fields, so a test can still give
        // another duration.
        SetValue(order, "order.duration", "day");
        for (const auto& [path, value] : fields)
            SetValue(order, "order." + path, value);
        const auto replies = s.Transact(order);
        // -2 stands for a wrong number of replies, which is neither a hint nor the -1 of an
        // acceptance.
        if (replies.size() != 1)
            return -2;
        Vog::ArrivedMessage m(replies[0].type, reinterpret_cast<const char*>(replies[0].data.data()),
                              static_cast<unsigned>(replies[0].data.size()));
        std::string text;
        std::int32_t hint = 0;
        // Hint 0 is a real refusal, which is why an acceptance needs a value outside the hints.
        return m.IsRefusal(text, hint) ? hint : -1;
    }

    std::unique_ptr<testhost::DemoExchange> exchange;
};

TEST_F(Demo, LogOnChecksTheDataFilesDigests)
{
    EXPECT_TRUE(LogOn("TRADER1")->Ok());
    // Built directly and not through LogOn, which would report the expected failure as an error.
    EXPECT_FALSE(wrelsession::Session(host->TcpPort(), "TRADER1", Vog::MakePasswordDigest("not it", "TRADER1")).Ok());
    EXPECT_FALSE(wrelsession::Session(host->TcpPort(), "TRADER2", protocol.User("TRADER1")->passwordDigest).Ok())
        << "a digest is bound to its user";
    auto newbie = LogOn("NEWBIE");
    EXPECT_TRUE(newbie->Ok());
    // Only the first two characters are compared, since more text may follow the hint.
    EXPECT_EQ(newbie->LogonReplyText().substr(0, 2), "91");
}

TEST_F(Demo, EveryTableLoadsToCompletion)
{
    auto s = LogOn("TRADER1");
    std::size_t rows = 0;
    for (std::int32_t id : testhost::HostProtocol::TableIds()) {
        // Tables of other reply shapes are left out of the walk.
        if (protocol.Shape(id) != testhost::ReplyShape::Keyed && protocol.Shape(id) != testhost::ReplyShape::Command)
            continue;
        wrelsession::Table t(*s, id);
        ASSERT_TRUE(t.Load()) << id;
        rows += t.RowCount();
    }
    wrelsession::Table boards(*s, kSecBoards);
    ASSERT_TRUE(boards.Load());
    EXPECT_EQ(boards.RowCount(), 3u);
    // A floor over all tables together, so that loads which succeed but bring almost nothing are
    // noticed.
    EXPECT_GT(rows, 20u);
}

TEST_F(Demo, ACrossingBuyTradesWithTheRestingSell)
{
    auto seller = LogOn("TRADER2");
    auto buyer = LogOn("TRADER1");
    wrelsession::Table orders(*buyer, kOrders), trades(*buyer, kTrades), ticker(*buyer, kTradeLastN),
        boards(*buyer, kSecBoards), book(*buyer, kOrderbook);
    // The filters narrow the book to one security on one board and must be set before the first
    // load.
    book.SetFilter("secBoardId.secCode", "ACME");
    book.SetFilter("secBoardId.boardId", "MAIN");
    // The loads set the starting point; the polls further down then bring what the two orders
    // changed.
    for (auto* t : {&orders, &trades, &ticker, &boards, &book})
        ASSERT_TRUE(t->Load());

    ASSERT_EQ(Enter(*seller,
                    {{"secBoardId.secCode", "ACME"},
                     {"secBoardId.boardId", "MAIN"},
                     {"buySell", "sell"},
                     {"type", "limit"},
                     {"quantity", "100"},
                     {"price", "101.00"}}),
              -1);
    ASSERT_TRUE(book.Poll());
    EXPECT_EQ(book.RowCount(), 1u) << "the sell rests";

    // A limit of 102.00 reaches the resting 101.00, so 60 trade at once. The buy is left with 60 -
    // 60 = 0 and the sell with 100 - 60 = 40, the figure that the board and the book show again
    // below.
    ASSERT_EQ(Enter(*buyer,
                    {{"secBoardId.secCode", "ACME"},
                     {"secBoardId.boardId", "MAIN"},
                     {"buySell", "buy"},
                     {"type", "limit"},
                     {"quantity", "60"},
                     {"price", "102.00"},
                     {"trdAccId", "BANK1-01"}}),
              -1);
    for (auto* t : {&orders, &trades, &ticker, &boards, &book})
        ASSERT_TRUE(t->Poll());
    ASSERT_EQ(orders.RowCount(), 2u);
    // The side is looked up by its number: 0 is the buy and 1 the sell. Both firms' orders are in
    // the buyer's table.
    const AsnType* buy = orders.Row({{"statics.buySell", "0"}});
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(Int(*buy, "dynamics.orderStatus"), 3) << "matched";
    EXPECT_EQ(Int(*buy, "dynamics.balance"), 0);
    EXPECT_EQ(Int(*orders.Row({{"statics.buySell", "1"}}), "dynamics.balance"), 40);

    ASSERT_EQ(trades.RowCount(), 1u);
    const AsnType& trade = *trades.Rows()[0];
    EXPECT_EQ(Number(trade, "statics.price"), 101.0) << "at the resting order's price";
    EXPECT_EQ(Int(trade, "statics.quantity"), 60);
    EXPECT_EQ(Text(trade, "statics.buyFirmId"), "BANK1");
    EXPECT_EQ(Text(trade, "statics.sellFirmId"), "BROKER2");
    EXPECT_EQ(Text(trade, "statics.buyTrdAccId"), "BANK1-01");

    ASSERT_EQ(ticker.RowCount(), 1u);
    EXPECT_EQ(Number(*ticker.Rows()[0], "statics.price"), 101.0);
    EXPECT_EQ(Number(*ticker.Rows()[0], "statics.priceChange"), 1.0) << "from the last price of 100";

    const AsnType* acme = boards.Row({{"secBoardId.secCode", "ACME"}});
    ASSERT_NE(acme, nullptr);
    EXPECT_EQ(Number(*acme, "dynamics.lastPrice"), 101.0);
    EXPECT_EQ(Int(*acme, "dynamics.lastQuantity"), 60);
    // What is left of the sell is still the best offer, so the board shows its price and the
    // remaining 40.
    EXPECT_EQ(Number(*acme, "dynamics.offerPrice"), 101.0);
    EXPECT_EQ(Int(*acme, "dynamics.offerDepth"), 40);
    EXPECT_EQ(Text(*acme, "statics.secName"), "Acme Industries plc") << "merged, not replaced";
    EXPECT_EQ(book.RowCount(), 1u);
    // The row from before the trade has been updated in place: still one row, now with 40.
    EXPECT_EQ(Int(*book.Rows()[0], "order.quantity"), 40);
}

TEST_F(Demo, PriceThenTimePriority)
{
    auto a = LogOn("TRADER2");
    auto b = LogOn("TRADER1");
    const auto sell = [&](const char* price) {
        return Enter(*a,
                     {{"secBoardId.secCode", "ACME"},
                      {"secBoardId.boardId", "MAIN"},
                      {"buySell", "sell"},
                      {"quantity", "10"},
                      {"price", price}});
    };
    ASSERT_EQ(sell("101.00"), -1); // order 1
    ASSERT_EQ(sell("100.50"), -1); // order 2: better price
    ASSERT_EQ(sell("100.50"), -1); // order 3: same price, later
    // The market order for 15 takes all 10 of order 2, the cheapest and earliest, then 5 of order
    // 3. Order 1 at 101.00 is not reached, so 10, 0 and 5 remain.
    ASSERT_EQ(Enter(*b,
                    {{"secBoardId.secCode", "ACME"},
                     {"secBoardId.boardId", "MAIN"},
                     {"buySell", "buy"},
                     {"type", "market"},
                     {"quantity", "15"}}),
              -1);
    // Read from the host's own rows and keyed by order number, so no client table has a part in
    // the result. The numbers follow the order of entry from 1, and the market order is number 4.
    std::map<std::string, std::int32_t> balance;
    for (const auto& row : protocol.Rows(kOrders))
        balance[*Text(*row, "orderId.orderNo")] = *Int(*row, "dynamics.balance");
    EXPECT_EQ(balance["1"], 10);
    EXPECT_EQ(balance["2"], 0);
    EXPECT_EQ(balance["3"], 5);
    EXPECT_EQ(balance["4"], 0);
    // Orders 1 and 3 still rest; order 2 and the market order are used up.
    EXPECT_EQ(exchange->RestingOrders("ACME", "MAIN"), 2u);
}

TEST_F(Demo, AmendAndWithdraw)
{
    auto s = LogOn("TRADER1");
    ASSERT_EQ(Enter(*s,
                    {{"secBoardId.secCode", "BOLT"},
                     {"secBoardId.boardId", "MAIN"},
                     {"buySell", "buy"},
                     {"quantity", "50"},
                     {"price", "24.00"}}),
              -1);
    // Names the order by its number, which is 1 for the first order in a new exchange.
    Vog::VogOrderAmend amend;
    testhost::proto::FillMandatory(amend);
    SetValue(amend, "orderId.orderNo", "1");
    SetValue(amend, "quantity", "80");
    SetValue(amend, "price", "24.10");
    SetValue(amend, "duration", "day");
    ASSERT_EQ(s->Transact(amend).at(0).type, 18);
    // A row with just the key members set is enough for Find. The speed index belongs to the key
    // along with the number, and the same key serves again after the withdrawal.
    auto key = protocol.NewRow(kOrders);
    SetValue(*key, "orderId.orderNo", "1");
    SetValue(*key, "orderId.speedIndex", "1");
    EXPECT_EQ(Int(*protocol.Find(kOrders, *key), "statics.quantity"), 80);
    EXPECT_EQ(Number(*protocol.Find(kOrders, *key), "statics.price"), 24.1);

    Vog::VogOrderWithdraw withdraw;
    testhost::proto::FillMandatory(withdraw);
    SetValue(withdraw, "orderId.orderNo", "1");
    ASSERT_EQ(s->Transact(withdraw).at(0).type, 18);
    // The withdrawn order keeps its row with status 4 and is gone only from the resting orders.
    EXPECT_EQ(Int(*protocol.Find(kOrders, *key), "dynamics.orderStatus"), 4);
    EXPECT_EQ(exchange->RestingOrders("BOLT", "MAIN"), 0u);
    EXPECT_EQ(s->Transact(withdraw).at(0).type, 17) << "nothing left to withdraw";

    // Another firm's trader cannot withdraw it.
    ASSERT_EQ(Enter(*s,
                    {{"secBoardId.secCode", "BOLT"},
                     {"secBoardId.boardId", "MAIN"},
                     {"buySell", "buy"},
                     {"quantity", "50"},
                     {"price", "24.00"}}),
              -1);
    auto other = LogOn("TRADER2");
    // The amendment and the withdrawals took no order number, so the second order is number 2.
    // TRADER2 belongs to another firm than the user who entered it.
    SetValue(withdraw, "orderId.orderNo", "2");
    EXPECT_EQ(other->Transact(withdraw).at(0).type, 17);
}

TEST_F(Demo, PriceAndYieldConvertBackAndForthOnBondsOnly)
{
    auto s = LogOn("TRADER1");
    // The id picks the request's body out of the query choice. The member is the known side of the
    // conversion: the price when asking for a yield with 322, the yield when asking for a price
    // with 323.
    const auto ask = [&](std::int32_t id, const char* sec, const char* board, const char* member, const char* value) {
        Vog::VogQueryReqChoice choice;
        AsnType* body = choice._getref(Vog::VogQueryReqChoice::_desc.choicebyvalue(id), true);
        testhost::proto::FillMandatory(*body);
        SetValue(*body, "secBoardId.secCode", sec);
        SetValue(*body, "secBoardId.boardId", board);
        SetValue(*body, member, value);
        return s->Query(*body);
    };
    // Gives -1 when the message is no query reply or lacks the member, a value that the checks
    // below cannot take for a result.
    const auto value = [](const wrelsession::Message& m, const char* member) {
        Vog::ArrivedMessage a(m.type, reinterpret_cast<const char*>(m.data.data()),
                              static_cast<unsigned>(m.data.size()));
        return a.QueryRep() != nullptr ? Number(*a.QueryRep()->value, member).value_or(-1) : -1;
    };
    const auto yield = ask(322, "GB2030", "BOND", "price", "90.000");
    // An answer is two messages, with the result in the first.
    ASSERT_EQ(yield.size(), 2u);
    ASSERT_EQ(yield[0].type, 322);
    const double y = value(yield[0], "yield");
    EXPECT_GT(y, 0.0);
    char text[32];
    // The yield is sent back with three decimals, so the rounding keeps the price from returning
    // exactly; hence the tolerance of 0.05 around 90.
    std::snprintf(text, sizeof text, "%.3f", y);
    const auto price = ask(323, "GB2030", "BOND", "yield", text);
    ASSERT_EQ(price.size(), 2u);
    EXPECT_NEAR(value(price[0], "price"), 90.0, 0.05);

    const auto refused = ask(322, "ACME", "MAIN", "price", "100");
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].type, 2) << "a share has no yield";
    EXPECT_EQ(refused[1].type, 0);
}

TEST_F(Demo, EngineSuspensionStopsOrdersAndShowsInTheStatistics)
{
    auto s = LogOn("ADMIN1");
    wrelsession::Table stats(*s, 278);
    ASSERT_TRUE(stats.Load());
    ASSERT_EQ(stats.RowCount(), 1u);
    EXPECT_EQ(Text(*stats.Rows()[0], "statics.firmId"), "BANK1") << "the asking user's firm";
    EXPECT_EQ(Text(*stats.Rows()[0], "statics.userRole"), "ADMIN");
    // Sends a transaction with nothing but its mandatory members and returns the reply type, 18
    // for done and 17 for refused.
    const auto transact = [&](std::int32_t id) {
        Vog::VogTransReqChoice choice;
        AsnType* body = choice._getref(Vog::VogTransReqChoice::_desc.choicebyvalue(id), true);
        testhost::proto::FillMandatory(*body);
        return s->Transact(*body).at(0).type;
    };
    // 413 suspends the engine and 414 resumes it; repeating either is refused. The last step
    // leaves the engine suspended for the order below.
    const std::vector<std::pair<std::int32_t, int>> steps = {{413, 18}, {413, 17}, {414, 18}, {414, 17}, {413, 18}};
    for (const auto& [id, reply] : steps)
        EXPECT_EQ(transact(id), reply) << id;
    const std::vector<std::pair<std::string, std::string>> order = {
        {"secBoardId.secCode", "ACME"}, {"secBoardId.boardId", "MAIN"}, {"quantity", "1"}, {"price", "1"}};
    EXPECT_EQ(Enter(*s, order), 0) << "refused while suspended";
    ASSERT_TRUE(stats.Poll());
    const AsnType& row = *stats.Rows()[0];
    EXPECT_EQ(Int(row, "dynamics.teStatus"), 2);
    // The accepted steps are 413, 414 and 413, which makes three. The two repeated steps and the
    // order refused during the suspension make three rejections.
    EXPECT_EQ(Int(row, "dynamics.successTxns"), 3);
    EXPECT_EQ(Int(row, "dynamics.rejectTxns"), 3);
    EXPECT_EQ(transact(414), 18);
    // The same order that was refused is taken after the resumption, so the suspension was the
    // sole cause.
    EXPECT_EQ(Enter(*s, order), -1);
}

// One order that must be refused: a label for the failure message, the fields for Enter, and the
// hint expected back.
struct RefusalCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> fields;
    int hint;
};

TEST_F(Demo, OrdersThatCannotBeEnteredAreRefusedWithTheirHint)
{
    auto s = LogOn("TRADER1");
    // Each case has one thing wrong, so the hint can be traced to it: 3 for the security, 7 for
    // the quantity, 5 for the price and 1 for the account. A quantity of 15 is refused for BOLT,
    // which takes 50 and 80 in the amendment test.
    const std::vector<RefusalCase> cases = {
        {"unknown security",
         {{"secBoardId.secCode", "NONE"}, {"secBoardId.boardId", "MAIN"}, {"quantity", "1"}, {"price", "1"}},
         3},
        {"no quantity",
         {{"secBoardId.secCode", "ACME"}, {"secBoardId.boardId", "MAIN"}, {"quantity", "0"}, {"price", "1"}},
         7},
        {"not a lot",
         {{"secBoardId.secCode", "BOLT"}, {"secBoardId.boardId", "MAIN"}, {"quantity", "15"}, {"price", "1"}},
         7},
        {"limit without price", {{"secBoardId.secCode", "ACME"}, {"secBoardId.boardId", "MAIN"}, {"quantity", "1"}}, 5},
        {"another firm's account",
         {{"secBoardId.secCode", "ACME"},
          {"secBoardId.boardId", "MAIN"},
          {"quantity", "1"},
          {"price", "1"},
          {"trdAccId", "BROKER2-01"}},
         1},
    };
    for (const RefusalCase& c : cases)
        EXPECT_EQ(Enter(*s, c.fields), c.hint) << c.what;
    // A refused order leaves no row behind, which also keeps the cases in this one session from
    // affecting each other.
    EXPECT_EQ(protocol.Size(kOrders), 0u);
}

} // namespace
