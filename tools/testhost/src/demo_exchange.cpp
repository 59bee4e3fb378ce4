/*
 * Plays a small exchange behind a HostProtocol: it registers rules for transactions and queries,
 * matches orders, and writes the results as rows into the host's tables. A transaction passes
 * through Counted to its State method, which checks it, changes the books, puts the changed rows
 * and returns an outcome; Counted then updates the statistics. State owns the orders, while the
 * books only point to them. An order must be off its book while its price changes, and is
 * published again after matching, when its status is settled. The rules hold a raw pointer to
 * State, so the destructor removes them first.
 */
#include <testhost/demo.h>

#include <testhost/protocol_values.h>
#include <vogmsg/VOG.h>
#include <vogmsg/VOGORDERBOOK.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <deque>

namespace testhost {

namespace {

// The transactions and tables by the generated choice identifiers.
constexpr std::int32_t kOrderTx = Vog::VogTransReqChoice::orderCid;
constexpr std::int32_t kOrderAmendTx = Vog::VogTransReqChoice::orderAmendCid;
constexpr std::int32_t kOrderWithdrawTx = Vog::VogTransReqChoice::orderWithdrawCid;
constexpr std::int32_t kQuoteAddTx = Vog::VogTransReqChoice::quoteAddCid;
constexpr std::int32_t kNegDealTx = Vog::VogTransReqChoice::negDealCid;
constexpr std::int32_t kChangePasswordTx = Vog::VogTransReqChoice::userChangePasswordCid;
constexpr std::int32_t kTeOpenTx = Vog::VogTransReqChoice::teOpenCid;
constexpr std::int32_t kTeCloseTx = Vog::VogTransReqChoice::teCloseCid;
constexpr std::int32_t kTeSuspendTx = Vog::VogTransReqChoice::teSuspendCid;
constexpr std::int32_t kTeUnsuspendTx = Vog::VogTransReqChoice::teUnsuspendCid;

constexpr std::int32_t kTeActive = 1;
constexpr std::int32_t kTeSuspended = 2;
constexpr std::int32_t kTrading = 3;
constexpr std::int32_t kClosed = 4;

constexpr std::int32_t kOrders = Vog::VogQueryRep::orderRepCid;
constexpr std::int32_t kOrderbook = Vog::VogQueryRep::orderbookByOrderRepCid;
constexpr std::int32_t kSecBoards = Vog::VogQueryRep::secBoardRepCid;
constexpr std::int32_t kTradeLastN = Vog::VogQueryRep::tradeLastNRepCid;
constexpr std::int32_t kTrades = Vog::VogQueryRep::tradeRepCid;
constexpr std::int32_t kTrdAccs = Vog::VogQueryRep::trdAccRepCid;
constexpr std::int32_t kUsers = Vog::VogQueryRep::userRepCid;
constexpr std::int32_t kQuotes = Vog::VogQueryRep::quoteRepCid;
constexpr std::int32_t kNegDeals = Vog::VogQueryRep::negDealRepCid;
constexpr std::int32_t kStats = Vog::VogQueryRep::statsRepCid;
constexpr std::int32_t kPriceToYield = Vog::VogQueryRep::secBoardConvertPriceYieldRepCid;
constexpr std::int32_t kYieldToPrice = Vog::VogQueryRep::secBoardConvertYieldPriceRepCid;

constexpr std::int32_t kHintAccount = 1;
constexpr std::int32_t kHintSecurity = 3;
constexpr std::int32_t kHintUserName = 4;
constexpr std::int32_t kHintPrice = 5;
constexpr std::int32_t kHintQuantity = 7;

constexpr std::int32_t kBuy = 0;
constexpr std::int32_t kMarket = 1;
constexpr std::int32_t kImmediate = 1;
constexpr std::int32_t kOpen = 1;
constexpr std::int32_t kAmended = 2;
constexpr std::int32_t kMatched = 3;
constexpr std::int32_t kWithdrawn = 4;

struct Stamp {
    std::int32_t date, time, ms;
};

// Packs local date and time into decimal integers, so that 14:07:09 becomes 140709. Dividing the
// date by 10000 gives back the year, which Convert relies on.
Stamp Now()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // localtime_r fills the caller's own tm, where localtime would hand out one buffer shared by
    // all threads.
    localtime_r(&t, &local);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    return {(local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday,
            local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec, static_cast<std::int32_t>(ms)};
}

void SetStamp(AsnType& row, const std::string& path, const Stamp& s, bool ms)
{
    proto::SetInt(row, path + ".date", s.date);
    proto::SetInt(row, path + ".time", s.time);
    if (ms)
        proto::SetInt(row, path + ".millisec", s.ms);
}

// A host numbers every identifier it makes: the number goes out as the
// identifier's text and again as its speed index, which belongs to the key
// of the rows that carry the identifier.
void SetIdentifier(AsnType& row, const std::string& path, const char* leaf, const std::string& text,
                   std::int32_t number)
{
    proto::SetText(row, path + "." + leaf, text);
    proto::SetInt(row, path + ".speedIndex", number);
}

// One order as the matching sees it. orderNo is number written as text and is also the key in
// State::orders.
struct Order {
    std::string orderNo;
    std::int32_t number = 0;
    std::string secCode, boardId, instrId;
    std::string userId, firmId, trdAccId;
    std::int32_t buySell = kBuy;
    std::int32_t type = 0;
    std::int32_t duration = 2;
    double price = 0;
    int decimals = 2;
    std::int32_t quantity = 0;
    // The part still open. quantity - balance is what has been filled, which Amend uses; Trade
    // lowers balance and leaves quantity alone.
    std::int32_t balance = 0;
    std::int32_t status = kOpen;
    std::int64_t arrival = 0; // time priority
    // Identifies the order's row in the book table; 0 means it has never rested. Rest assigns it
    // once, and the order keeps it through amendments.
    std::int32_t bookId = 0;
};

struct Board {
    // These pointers own nothing. The orders belong to State::orders, where each has its own
    // allocation and is not erased when filled or withdrawn, so the pointers stay valid as the map
    // grows.
    std::deque<Order*> buys, sells; // best first, then earlier first
};

// The line break keeps the two parts apart; joined directly, "AB" with "C" and "A" with "BC" would
// share one book.
std::string Key(const std::string& sec, const std::string& board) { return sec + '\n' + board; }

// Makes a board row that holds its key members and nothing more. It serves as the search key for
// Find and as the start of an update to which the changed members are added.
std::unique_ptr<AsnType> BoardKeyRow(HostProtocol& p, const std::string& sec, const std::string& board)
{
    auto row = p.NewRow(kSecBoards);
    proto::SetText(*row, "secBoardId.secCode", sec);
    proto::SetText(*row, "secBoardId.boardId", board);
    return row;
}

// Names the book that a row belongs to. The book rows themselves carry no security or board, so
// PublishBookRow and RemoveBookRow must pass the same scope to reach the same row.
std::unique_ptr<AsnType> BookScope(const std::string& sec, const std::string& board)
{
    std::unique_ptr<AsnType> scope(Vog::VogOrderbookByOrderReq::_desc.create());
    proto::SetText(*scope, "secBoardId.secCode", sec);
    proto::SetText(*scope, "secBoardId.boardId", board);
    return scope;
}

} // namespace

// All of the demo's state together with its rules. The registered rules keep this object's
// address, so it must stay in one place for as long as they are installed; the protocol must
// outlive it in turn, as the destructor of DemoExchange still calls it.
struct DemoExchange::State {
    HostProtocol& p;
    std::map<std::string, std::unique_ptr<Order>> orders;
    std::map<std::string, Board> boards;
    std::int64_t arrivals = 0;
    // The last numbers given out. They are raised before use, so the first of each kind is 1,
    // which leaves 0 free to mean "none" in Order::bookId.
    std::int32_t lastOrderNo = 0, lastTradeNo = 0, lastQuoteNo = 0, lastDealNo = 0, lastBookId = 0;
    std::int32_t successTxns = 0, rejectTxns = 0;
    // Two separate conditions, both needed for Enter to take an order: suspending changes the
    // first, opening and closing the second.
    std::int32_t teStatus = kTeActive, teTradingStatus = kTrading;

    explicit State(HostProtocol& protocol) : p(protocol) {}

    // Looks the user up in the host's user table. An unknown user and a user without a firm both
    // give the empty string.
    std::string FirmOf(const std::string& user)
    {
        auto key = p.NewRow(kUsers);
        proto::SetText(*key, "userId", user);
        auto row = p.Find(kUsers, *key);
        return row ? proto::Text(*row, "statics.firmId").value_or("") : "";
    }

    // Puts the order's row under its orderId. With full set, the descriptive members go along, as
    // needed for a new or amended order; otherwise the row carries status and balance alone, which
    // is all that a fill or withdrawal changes.
    void PublishOrder(const Order& o, bool full)
    {
        auto row = p.NewRow(kOrders);
        SetIdentifier(*row, "orderId", "orderNo", o.orderNo, o.number);
        if (full) {
            proto::SetText(*row, "statics.secBoardId.secCode", o.secCode);
            proto::SetText(*row, "statics.secBoardId.boardId", o.boardId);
            proto::SetText(*row, "statics.instrId", o.instrId);
            proto::SetText(*row, "statics.userId", o.userId);
            proto::SetText(*row, "statics.firmId", o.firmId);
            proto::SetInt(*row, "statics.type", o.type);
            proto::SetInt(*row, "statics.buySell", o.buySell);
            proto::SetInt(*row, "statics.quantity", o.quantity);
            // A market order keeps the default price of 0, which is not a price to show, so the
            // member stays absent.
            if (o.type != kMarket)
                proto::SetNumber(*row, "statics.price", o.price, o.decimals);
            proto::SetInt(*row, "statics.duration", o.duration);
            SetStamp(*row, "statics.entryTime", Now(), true);
            if (!o.trdAccId.empty())
                proto::SetText(*row, "statics.trdAccId", o.trdAccId);
        }
        proto::SetInt(*row, "dynamics.orderStatus", o.status);
        proto::SetInt(*row, "dynamics.balance", o.balance);
        p.Put(kOrders, *row);
    }

    void PublishBookRow(const Order& o)
    {
        auto row = p.NewRow(kOrderbook);
        proto::SetInt(*row, "orderBookId", o.bookId);
        proto::SetInt(*row, "sortKey", static_cast<std::int32_t>(o.arrival));
        SetIdentifier(*row, "order.orderId", "orderNo", o.orderNo, o.number);
        proto::SetInt(*row, "order.buySell", o.buySell);
        proto::SetNumber(*row, "order.price", o.price, o.decimals);
        // The book shows what is still open: an order for 100 with 60 filled appears with 40.
        proto::SetInt(*row, "order.quantity", o.balance);
        proto::SetText(*row, "order.firmId", o.firmId);
        proto::SetText(*row, "order.userId", o.userId);
        proto::SetBool(*row, "order.implied", false);
        proto::SetBool(*row, "order.hidden", false);
        proto::SetBool(*row, "order.marketmaker", false);
        p.Put(kOrderbook, *row, BookScope(o.secCode, o.boardId).get());
    }

    void RemoveBookRow(const Order& o)
    {
        auto row = p.NewRow(kOrderbook);
        // The book identifier alone picks the row, so the order must still have the bookId under
        // which it was published.
        proto::SetInt(*row, "orderBookId", o.bookId);
        p.Remove(kOrderbook, *row, BookScope(o.secCode, o.boardId).get());
    }

    // The board's best prices and depths after the book changed.
    void PublishTopOfBook(const std::string& sec, const std::string& boardId)
    {
        Board& b = boards[Key(sec, boardId)];
        auto row = BoardKeyRow(p, sec, boardId);
        // Handles one side, best price at the front. Depth adds up the balances at the best price
        // only, while the count covers the whole side: bids of 100 and 50 at 10.50 and 70 at 10.40
        // give a depth of 150 and a count of 3.
        const auto side = [&](std::deque<Order*>& q, const char* price, const char* depth, const char* count) {
            if (q.empty()) {
                proto::SetInt(*row, depth, 0);
            } else {
                proto::SetNumber(*row, price, q.front()->price, q.front()->decimals);
                std::int32_t at = 0;
                for (const Order* o : q)
                    if (o->price == q.front()->price)
                        at += o->balance;
                proto::SetInt(*row, depth, at);
            }
            proto::SetInt(*row, count, static_cast<std::int32_t>(q.size()));
        };
        side(b.buys, "dynamics.bidPrice", "dynamics.bidDepth", "dynamics.numBids");
        side(b.sells, "dynamics.offerPrice", "dynamics.offerDepth", "dynamics.numOffers");
        p.Put(kSecBoards, *row);
    }

    // Records one fill between two orders: a row in each of the two trade tables, the board's
    // price figures, then the new balances. It publishes the resting order but not the incoming
    // one, which may fill further; Enter and Amend publish that after Match. The caller passes a
    // quantity no larger than either balance.
    void Trade(Order& incoming, Order& resting, std::int32_t quantity)
    {
        // The resting order sets the price: a buy at 10.50 that meets a sell at 10.40 trades at
        // 10.40.
        const double price = resting.price;
        const int decimals = resting.decimals;
        const Stamp now = Now();
        const std::int32_t tradeNumber = ++lastTradeNo;
        const std::string tradeNo = std::to_string(tradeNumber);
        // The rows name the parties by side, not by who came first, so the two roles are sorted
        // out once here.
        Order& buy = incoming.buySell == kBuy ? incoming : resting;
        Order& sell = incoming.buySell == kBuy ? resting : incoming;

        // Looked up before this trade's board row is put, because the last price, the high, the
        // low, the opening price and the trade count below all build on the state before the
        // trade.
        auto boardRow = p.Find(kSecBoards, *BoardKeyRow(p, resting.secCode, resting.boardId));
        // Without an earlier trade the change is nil.
        const double last = boardRow ? proto::Number(*boardRow, "dynamics.lastPrice").value_or(price) : price;
        const std::optional<double> ref = boardRow ? proto::Number(*boardRow, "dynamics.refPrice") : std::nullopt;

        auto trade = p.NewRow(kTrades);
        SetIdentifier(*trade, "tradeId", "tradeNo", tradeNo, tradeNumber);
        SetIdentifier(*trade, "statics.buyOrderId", "orderNo", buy.orderNo, buy.number);
        SetIdentifier(*trade, "statics.sellOrderId", "orderNo", sell.orderNo, sell.number);
        SetStamp(*trade, "statics.time", now, true);
        proto::SetText(*trade, "statics.buyTraderId", buy.userId);
        proto::SetText(*trade, "statics.sellTraderId", sell.userId);
        proto::SetText(*trade, "statics.buyFirmId", buy.firmId);
        proto::SetText(*trade, "statics.sellFirmId", sell.firmId);
        if (!buy.trdAccId.empty())
            proto::SetText(*trade, "statics.buyTrdAccId", buy.trdAccId);
        if (!sell.trdAccId.empty())
            proto::SetText(*trade, "statics.sellTrdAccId", sell.trdAccId);
        proto::SetText(*trade, "statics.secBoardId.secCode", resting.secCode);
        proto::SetText(*trade, "statics.secBoardId.boardId", resting.boardId);
        proto::SetText(*trade, "statics.instrId", resting.instrId);
        proto::SetNumber(*trade, "statics.price", price, decimals);
        proto::SetInt(*trade, "statics.quantity", quantity);
        proto::SetNumber(*trade, "statics.value", price * quantity, decimals);
        proto::SetInt(*trade, "dynamics.status", 1);
        p.Put(kTrades, *trade);

        // The same trade goes into a second table under the same number. The paths differ
        // slightly, secBoard for secBoardId and tradeTime for time, so they can't be copied from
        // the block above.
        auto tick = p.NewRow(kTradeLastN);
        SetIdentifier(*tick, "tradeId", "tradeNo", tradeNo, tradeNumber);
        proto::SetText(*tick, "statics.secBoard.secCode", resting.secCode);
        proto::SetText(*tick, "statics.secBoard.boardId", resting.boardId);
        proto::SetText(*tick, "statics.instrId", resting.instrId);
        proto::SetNumber(*tick, "statics.price", price, decimals);
        proto::SetInt(*tick, "statics.quantity", quantity);
        proto::SetNumber(*tick, "statics.value", price * quantity, decimals);
        SetStamp(*tick, "statics.tradeTime", now, true);
        proto::SetNumber(*tick, "statics.priceChange", price - last, decimals);
        proto::SetText(*tick, "statics.buyFirmId", buy.firmId);
        proto::SetText(*tick, "statics.sellFirmId", sell.firmId);
        proto::SetInt(*tick, "dynamics.status", 1);
        p.Put(kTradeLastN, *tick);

        auto board = BoardKeyRow(p, resting.secCode, resting.boardId);
        proto::SetNumber(*board, "dynamics.lastPrice", price, decimals);
        proto::SetInt(*board, "dynamics.lastQuantity", quantity);
        proto::SetNumber(*board, "dynamics.lastValue", price * quantity, decimals);
        SetStamp(*board, "dynamics.lastTime", now, false);
        proto::SetNumber(*board, "dynamics.changeLTP", price - last, decimals);
        // changePrice is measured from refPrice and left absent without one, while changeLTP is
        // measured from the previous trade. With a refPrice of 10.00, a last price of 10.20 and a
        // trade at 10.50 they are 0.50 and 0.30.
        if (ref)
            proto::SetNumber(*board, "dynamics.changePrice", price - ref.value_or(price), decimals);
        const std::optional<double> high = boardRow ? proto::Number(*boardRow, "dynamics.highPrice") : std::nullopt;
        const std::optional<double> low = boardRow ? proto::Number(*boardRow, "dynamics.lowPrice") : std::nullopt;
        // The first trade sets both the high and the low to its own price; later ones can only
        // widen the range.
        proto::SetNumber(*board, "dynamics.highPrice", high ? std::max(*high, price) : price, decimals);
        proto::SetNumber(*board, "dynamics.lowPrice", low ? std::min(*low, price) : price, decimals);
        // Set only while the board has no opening price, so later trades do not move it.
        if (!boardRow || !proto::Number(*boardRow, "dynamics.openPrice"))
            proto::SetNumber(*board, "dynamics.openPrice", price, decimals);
        const std::optional<std::int32_t> trades =
            boardRow ? proto::Int(*boardRow, "dynamics.numTrades") : std::nullopt;
        proto::SetInt(*board, "dynamics.numTrades", trades.value_or(0) + 1);
        p.Put(kSecBoards, *board);

        // Both balances fall by the same amount, and an order that reaches 0 becomes matched.
        // Match's loop depends on this to end, since each fill uses up at least one of the two
        // orders.
        for (Order* o : {&incoming, &resting}) {
            o->balance -= quantity;
            if (o->balance == 0)
                o->status = kMatched;
        }
        PublishOrder(resting, false);
    }

    // Tells whether two opposite orders can trade; equal prices do. A buy at 10.50 crosses sells
    // at 10.40 and 10.50 but not one at 10.60, and a market order crosses at any price.
    static bool Crosses(const Order& incoming, const Order& resting)
    {
        if (incoming.type == kMarket)
            return true;
        return incoming.buySell == kBuy ? resting.price <= incoming.price : resting.price >= incoming.price;
    }

    // Fills incoming against the other side, best price first and at each
    // price the earliest order first; what is left rests or lapses.
    void Match(Order& incoming)
    {
        Board& b = boards[Key(incoming.secCode, incoming.boardId)];
        std::deque<Order*>& other = incoming.buySell == kBuy ? b.sells : b.buys;
        // Looking at the front is enough: it has the best price, so when it does not cross, none
        // behind it does. A buy of 100 at 10.50 against sells of 60 at 10.20 and 50 at 10.40 takes
        // 60, then 40, and leaves 10 of the second resting.
        while (incoming.balance > 0 && !other.empty() && Crosses(incoming, *other.front())) {
            Order& resting = *other.front();
            Trade(incoming, resting, std::min(incoming.balance, resting.balance));
            if (resting.balance == 0) {
                // Only the book's pointer goes; the order itself stays in orders, so resting is
                // still a valid reference.
                RemoveBookRow(resting);
                other.pop_front();
            } else {
                PublishBookRow(resting);
            }
        }
        // A market or immediate order never rests. If 60 of 100 were filled, the other 40 stay in
        // balance and the order ends as withdrawn.
        if (incoming.balance > 0 && (incoming.type == kMarket || incoming.duration == kImmediate))
            incoming.status = kWithdrawn;
        if (incoming.balance > 0 && incoming.status != kWithdrawn)
            Rest(incoming);
        // Done once after all fills, so that the depths take in the incoming order's remainder if
        // it came to rest.
        PublishTopOfBook(incoming.secCode, incoming.boardId);
    }

    void Rest(Order& o)
    {
        Board& b = boards[Key(o.secCode, o.boardId)];
        std::deque<Order*>& side = o.buySell == kBuy ? b.buys : b.sells;
        // True for a resting order priced worse than o. Inserting before the first such order puts
        // o behind those of equal price: with buys at 10.50 and 10.40, a new buy at 10.50 goes
        // between them. If none is worse, o goes to the end.
        const auto better = [&](const Order* a) { return o.buySell == kBuy ? a->price < o.price : a->price > o.price; };
        side.insert(std::find_if(side.begin(), side.end(), better), &o);
        if (o.bookId == 0)
            o.bookId = ++lastBookId;
        PublishBookRow(o);
    }

    // Takes the order off its book and removes its row. Amend and Withdraw publish the top of the
    // book afterwards, the former through Match, as this method does not.
    void Unrest(Order& o)
    {
        Board& b = boards[Key(o.secCode, o.boardId)];
        for (auto* side : {&b.buys, &b.sells})
            side->erase(std::remove(side->begin(), side->end(), &o), side->end());
        RemoveBookRow(o);
    }

    // Checks a new order, stores it and matches it. The order is built in a local variable, and
    // numbers are drawn only after the last check, so a refused order uses up no number and leaves
    // nothing behind.
    TransactionOutcome Enter(const Transaction& t)
    {
        if (teStatus != kTeActive || teTradingStatus != kTrading)
            return TransactionOutcome::Bad("The trading engine does not take orders now");
        const AsnType& e = *proto::Member(t.record, "order");
        Order o;
        o.secCode = proto::Text(e, "secBoardId.secCode").value_or("");
        o.boardId = proto::Text(e, "secBoardId.boardId").value_or("");
        auto board = p.Find(kSecBoards, *BoardKeyRow(p, o.secCode, o.boardId));
        if (!board)
            return TransactionOutcome::Bad("Unknown security or board", kHintSecurity);
        o.instrId = proto::Text(*board, "statics.instrId").value_or("");
        o.decimals = proto::Int(*board, "statics.priceDecimals").value_or(2);
        o.type = proto::Int(e, "type").value_or(0);
        o.buySell = proto::Int(e, "buySell").value_or(kBuy);
        o.duration = proto::Int(e, "duration").value_or(2);
        o.quantity = proto::Int(e, "quantity").value_or(0);
        if (o.quantity <= 0)
            return TransactionOutcome::Bad("The quantity must be positive", kHintQuantity);
        const std::optional<std::int32_t> lot = proto::Int(*board, "statics.lotSize");
        // A board without a lot size, or with one of 0 or less, takes any quantity, and the test
        // for 0 also keeps the remainder from dividing by it. With a lot of 100, a quantity of 250
        // leaves 50 and is refused.
        if (lot && *lot > 0 && o.quantity % *lot != 0)
            return TransactionOutcome::Bad("The quantity must be a multiple of the lot size", kHintQuantity);
        if (o.type != kMarket) {
            const std::optional<double> price = proto::Number(e, "price");
            if (!price || *price <= 0)
                return TransactionOutcome::Bad("A limit order needs a positive price", kHintPrice);
            o.price = *price;
        }
        o.userId = t.userId;
        o.firmId = FirmOf(t.userId);
        // No stored order therefore has an empty firm, so when Amend or Withdraw gets an empty
        // firm for an unknown user, Live finds nothing.
        if (o.firmId.empty())
            return TransactionOutcome::Bad("Unknown user", kHintUserName);
        if (const auto acc = proto::Text(e, "trdAccId")) {
            auto key = p.NewRow(kTrdAccs);
            proto::SetText(*key, "trdAccId", *acc);
            auto account = p.Find(kTrdAccs, *key);
            // An absent firmId compares unequal to any string, so an account without a firm is
            // refused like one of another firm.
            if (!account || proto::Text(*account, "firmId") != o.firmId)
                return TransactionOutcome::Bad("Unknown trading account", kHintAccount);
            o.trdAccId = *acc;
        }
        o.number = ++lastOrderNo;
        o.orderNo = std::to_string(o.number);
        o.balance = o.quantity;
        o.arrival = ++arrivals;
        // The order moves to the heap before matching because the book may keep its address; the
        // local o ends with this call.
        auto owned = std::make_unique<Order>(o);
        Order& stored = *owned;
        orders[stored.orderNo] = std::move(owned);
        // Published in full before matching, so that the order's row is there before trade rows
        // refer to it. The second call below then adds the status and balance that matching left.
        PublishOrder(stored, true);
        Match(stored);
        PublishOrder(stored, false);
        return TransactionOutcome::Ok("Order " + stored.orderNo + " entered");
    }

    // Finds an order that can still be changed: open or amended, and of the given firm. A partly
    // filled order keeps its status and so still counts. Unknown, finished and foreign orders all
    // give null, so the caller cannot tell them apart.
    Order* Live(const std::string& orderNo, const std::string& firmId)
    {
        const auto it = orders.find(orderNo);
        if (it == orders.end())
            return nullptr;
        Order* o = it->second.get();
        const bool live = o->status == kOpen || o->status == kAmended;
        return live && o->firmId == firmId ? o : nullptr;
    }

    TransactionOutcome Amend(const Transaction& t)
    {
        Order* o = Live(proto::Text(t.record, "orderId.orderNo").value_or(""), FirmOf(t.userId));
        if (o == nullptr)
            return TransactionOutcome::Bad("No such open order of the firm");
        // A missing quantity counts as 0 and is refused below, so even an amendment of the price
        // alone must state the quantity.
        const std::int32_t quantity = proto::Int(t.record, "quantity").value_or(0);
        // With 100 ordered and 60 open, 40 are filled: a new quantity of 70 leaves 30 open, and
        // one of 40 is refused because nothing would remain.
        const std::int32_t filled = o->quantity - o->balance;
        if (quantity <= filled)
            return TransactionOutcome::Bad("The quantity must exceed what has been filled", kHintQuantity);
        const std::optional<double> price = proto::Number(t.record, "price");
        if (o->type != kMarket && price && *price <= 0)
            return TransactionOutcome::Bad("The price must be positive", kHintPrice);
        // A better price or a larger quantity loses the order's place in time.
        const bool requeue = (price && *price != o->price) || quantity > o->quantity;
        // The order leaves the book before its price changes, since the book is sorted by price.
        // It also has to be off because Match may rest it again, and it would then stand there
        // twice.
        Unrest(*o);
        if (price)
            o->price = *price;
        o->balance = quantity - filled;
        o->quantity = quantity;
        o->status = kAmended;
        if (requeue)
            o->arrival = ++arrivals;
        // In full, because price and quantity are among the descriptive members. As in Enter, the
        // second call reports what matching made of it.
        PublishOrder(*o, true);
        Match(*o);
        PublishOrder(*o, false);
        return TransactionOutcome::Ok("Order " + o->orderNo + " amended");
    }

    TransactionOutcome Withdraw(const Transaction& t)
    {
        const std::string firm = FirmOf(t.userId);
        // A filter that the request leaves out matches every order. A request with no filters at
        // all thus withdraws all live orders of the user's firm.
        const auto want = [&](const char* path, const std::string& have) {
            const auto v = proto::Text(t.record, path);
            return !v || *v == have;
        };
        const std::optional<std::int32_t> side = proto::Int(t.record, "buySell");
        std::vector<Order*> chosen;
        for (auto& [no, o] : orders) {
            if (Live(no, firm) == nullptr)
                continue;
            if (!want("orderId.orderNo", no) || !want("secCode", o->secCode) || !want("boardId", o->boardId) ||
                !want("instrId", o->instrId) || !want("trdAccId", o->trdAccId) || !want("traderId", o->userId) ||
                !want("firmId", o->firmId) || (side && *side != o->buySell))
                continue;
            chosen.push_back(o.get());
        }
        if (chosen.empty())
            return TransactionOutcome::Bad("No order to withdraw");
        for (Order* o : chosen) {
            Unrest(*o);
            o->status = kWithdrawn;
            PublishOrder(*o, false);
            // Once for each order, as the chosen ones may lie on different boards.
            PublishTopOfBook(o->secCode, o->boardId);
        }
        return TransactionOutcome::Ok(std::to_string(chosen.size()) + " order(s) withdrawn");
    }

    // Stores a quote as a row under a new number. Quotes are not matched against the order books;
    // only their presence in the table changes.
    TransactionOutcome AddQuote(const Transaction& t)
    {
        const std::string sec = proto::Text(t.record, "secBoardId.secCode").value_or("");
        const std::string boardId = proto::Text(t.record, "secBoardId.boardId").value_or("");
        if (!p.Find(kSecBoards, *BoardKeyRow(p, sec, boardId)))
            return TransactionOutcome::Bad("Unknown security or board", kHintSecurity);
        std::unique_ptr<AsnType> row = p.NewRow(kQuotes);
        // The quote's own members carry over under their names.
        for (const char* m : {"secBoardId.secCode", "secBoardId.boardId", "buyQuoteRef", "sellQuoteRef"})
            if (const auto v = proto::Text(t.record, m))
                proto::SetText(*row, m, *v);
        for (const char* m : {"buyQuantity", "sellQuantity", "quoteType"})
            if (const auto v = proto::Int(t.record, m))
                proto::SetInt(*row, m, *v);
        for (const char* m : {"buyPrice", "sellPrice"})
            if (const auto v = proto::Number(t.record, m))
                proto::SetNumber(*row, m, *v, 2);
        ++lastQuoteNo;
        SetIdentifier(*row, "quoteId", "quoteNo", std::to_string(lastQuoteNo), lastQuoteNo);
        proto::SetInt(*row, "status", 1);
        proto::SetText(*row, "fromUserId", t.userId);
        proto::SetText(*row, "fromFirmId", FirmOf(t.userId));
        SetStamp(*row, "time", Now(), false);
        p.Put(kQuotes, *row);
        return TransactionOutcome::Ok("Quote " + std::to_string(lastQuoteNo) + " entered");
    }

    TransactionOutcome AddNegDeal(const Transaction& t)
    {
        const std::string sec = proto::Text(t.record, "secBoardId.secCode").value_or("");
        const std::string boardId = proto::Text(t.record, "secBoardId.boardId").value_or("");
        if (!p.Find(kSecBoards, *BoardKeyRow(p, sec, boardId)))
            return TransactionOutcome::Bad("Unknown security or board", kHintSecurity);
        if (proto::Int(t.record, "quantity").value_or(0) <= 0)
            return TransactionOutcome::Bad("The quantity must be positive", kHintQuantity);
        auto row = p.NewRow(kNegDeals);
        ++lastDealNo;
        // The prefix keeps the text apart from ordinary order numbers, which are digits only: deal
        // 7 is "N7", order 7 is "7".
        SetIdentifier(*row, "orderId", "orderNo", "N" + std::to_string(lastDealNo), lastDealNo);
        proto::SetText(*row, "statics.secBoardId.secCode", sec);
        proto::SetText(*row, "statics.secBoardId.boardId", boardId);
        proto::SetInt(*row, "statics.buySell", proto::Int(t.record, "buySell").value_or(kBuy));
        proto::SetText(*row, "statics.userId", t.userId);
        proto::SetText(*row, "statics.firmId", FirmOf(t.userId));
        // Can be dereferenced here, as the check above has refused an absent quantity.
        proto::SetInt(*row, "statics.quantity", *proto::Int(t.record, "quantity"));
        if (const auto price = proto::Number(t.record, "price"))
            proto::SetNumber(*row, "statics.price", *price, 2);
        SetStamp(*row, "statics.entryTime", Now(), false);
        // Waits for the counterparty's confirmation.
        proto::SetInt(*row, "dynamics.status", 5);
        p.Put(kNegDeals, *row);
        return TransactionOutcome::Ok("Negotiated deal " + std::to_string(lastDealNo) + " entered");
    }

    // Both passwords travel as digests and are compared and stored as such. An unknown user and a
    // wrong password get the same refusal, and an absent currentPassword compares unequal and is
    // refused too.
    TransactionOutcome ChangePassword(const Transaction& t)
    {
        std::optional<HostUser> user = p.User(t.userId);
        if (!user || proto::Text(t.record, "currentPassword") != user->passwordDigest)
            return TransactionOutcome::Bad("The current password is wrong", kHintUserName);
        user->passwordDigest = proto::Text(t.record, "newPassword").value_or("");
        user->logonHint = 0;
        // user is a local copy, so the change takes effect only when it is handed back.
        p.AddUser(*user);
        return TransactionOutcome::Ok("Password changed");
    }

    // The statistics name the asking user's firm and role.
    std::optional<Replies> Stats(const Query& q)
    {
        // The number up to which the asker already has rows: with 4, rows numbered 4 or lower are
        // skipped and 5 is sent. An absent number counts as 0.
        const std::int32_t from = proto::Int(q.request, "seqContext.seqNum").value_or(0);
        Replies replies;
        for (auto& row : p.Rows(kStats)) {
            if (proto::Int(*row, "seqContext.seqNum").value_or(0) <= from)
                continue;
            auto key = p.NewRow(kUsers);
            proto::SetText(*key, "userId", q.userId);
            if (auto user = p.Find(kUsers, *key)) {
                if (const auto firm = proto::Text(*user, "statics.firmId"))
                    proto::SetText(*row, "statics.firmId", *firm);
                if (const auto role = proto::Text(*user, "dynamics.defaultRole"))
                    proto::SetText(*row, "statics.userRole", *role);
            }
            replies.push_back(HostProtocol::RowReply(kStats, *row));
        }
        // Added even when no row qualifies, so the answer is never without a reply.
        replies.push_back(Reply::Text(0, ""));
        return replies;
    }

    // Price and yield of a bond board, on a zero-coupon model to the year of
    // its expiry: enough for the forms to show a consistent pair.
    std::optional<Replies> Convert(const Query& q, bool toYield)
    {
        const std::string sec = proto::Text(q.request, "secBoardId.secCode").value_or("");
        const std::string boardId = proto::Text(q.request, "secBoardId.boardId").value_or("");
        auto board = p.Find(kSecBoards, *BoardKeyRow(p, sec, boardId));
        const std::optional<std::int32_t> expiry = board ? proto::Int(*board, "statics.expiryDate") : std::nullopt;
        const std::optional<double> given = proto::Number(q.request, toYield ? "price" : "yield");
        // Keeps both formulas defined: a price must be above 0 to be divided by, and a yield above
        // -100 so that 1 + yield / 100 stays positive. An unknown board has no expiry and is
        // refused here as well, so *board can be used below.
        if (!expiry || !given || *given <= (toYield ? 0.0 : -100.0)) {
            TransactionOutcome refusal =
                TransactionOutcome::RefusalText("No price and yield conversion for this security", kHintSecurity);
            Replies replies = HostProtocol::OutcomeReplies(refusal);
            replies.push_back(Reply::Text(0, ""));
            return replies;
        }
        // Whole calendar years, at least 1: a bond expiring this year or earlier would otherwise
        // give 0 or less, and 1 / years would fail or turn the result round.
        const double years = std::max(1, *expiry / 10000 - Now().date / 10000);
        const int decimals =
            proto::Int(*board, toYield ? "statics.yieldDecimals" : "statics.priceDecimals").value_or(3);
        const std::int32_t id = toYield ? kPriceToYield : kYieldToPrice;
        Vog::VogQueryRep rep;
        AsnType* row = rep._getref(Vog::VogQueryRep::_desc.choicebyvalue(id), true);
        // The two formulas undo each other. Over 2 years a price of 64 gives 100 / 64 = 1.5625,
        // whose square root is 1.25, a yield of 25; back again, 100 / 1.25 squared is 64.
        if (toYield)
            proto::SetNumber(*row, "yield", (std::pow(100.0 / *given, 1.0 / years) - 1.0) * 100.0, decimals);
        else
            proto::SetNumber(*row, "price", 100.0 / std::pow(1.0 + *given / 100.0, years), decimals);
        return Replies{HostProtocol::RowReply(id, *row), Reply::Text(0, "")};
    }

    // Suspending and unsuspending are refused unless the engine is in the opposite state, while
    // opening and closing always succeed. Opening does not lift a suspension, so Enter still
    // refuses orders until the engine is unsuspended.
    TransactionOutcome Engine(std::int32_t choiceId)
    {
        switch (choiceId) {
        case kTeSuspendTx:
            if (teStatus != kTeActive)
                return TransactionOutcome::Bad("The trading engine is not active");
            teStatus = kTeSuspended;
            break;
        case kTeUnsuspendTx:
            if (teStatus != kTeSuspended)
                return TransactionOutcome::Bad("The trading engine is not suspended");
            teStatus = kTeActive;
            break;
        case kTeOpenTx: teTradingStatus = kTrading; break;
        // This is kTeCloseTx, the only other identifier for which the constructor registers
        // EngineRule.
        default: teTradingStatus = kClosed;
        }
        return TransactionOutcome::Ok("Done");
    }

    // Every demo rule counts into the statistics' transaction figures.
    TransactionRule Counted(TransactionOutcome (State::*rule)(const Transaction&))
    {
        // The returned rule captures this as a plain pointer and does not keep State alive.
        return [this, rule](HostProtocol&, const Transaction& t) {
            TransactionOutcome outcome = (this->*rule)(t);
            const bool ok = outcome.kind == TransactionOutcome::Kind::ReplyOK ||
                outcome.kind == TransactionOutcome::Kind::TextSuccess;
            // The conditional yields the counter itself, not its value, so the increment reaches
            // the chosen member. Outcomes of any kind but the two above count as rejected.
            ++(ok ? successTxns : rejectTxns);
            PublishStats();
            return outcome;
        };
    }

    // Gives Engine the signature that Counted takes, so the four engine transactions share one
    // rule and are told apart by choiceId.
    TransactionOutcome EngineRule(const Transaction& t) { return Engine(t.choiceId); }

    // Updates the statistics rows already in the table and creates none, so without such a row
    // nothing is published. Counted calls it after the rule and the counter, so the figures
    // include the transaction just handled.
    void PublishStats()
    {
        const Stamp now = Now();
        for (auto& row : p.Rows(kStats)) {
            proto::SetText(*row, "dynamics.lastOrderNo", std::to_string(lastOrderNo));
            proto::SetText(*row, "dynamics.lastTradeNo", std::to_string(lastTradeNo));
            proto::SetInt(*row, "dynamics.teStatus", teStatus);
            proto::SetInt(*row, "dynamics.teTradingStatus", teTradingStatus);
            proto::SetInt(*row, "dynamics.successTxns", successTxns);
            proto::SetInt(*row, "dynamics.rejectTxns", rejectTxns);
            SetStamp(*row, "dynamics.logTime", now, false);
            p.Put(kStats, *row);
        }
    }
};

DemoExchange::DemoExchange(HostProtocol& protocol) : state_(std::make_unique<State>(protocol))
{
    // The rules capture the State pointer, whose target stays where it is on the heap.
    State* s = state_.get();
    protocol.OnTransaction(kOrderTx, s->Counted(&State::Enter));
    protocol.OnTransaction(kOrderAmendTx, s->Counted(&State::Amend));
    protocol.OnTransaction(kOrderWithdrawTx, s->Counted(&State::Withdraw));
    protocol.OnTransaction(kQuoteAddTx, s->Counted(&State::AddQuote));
    protocol.OnTransaction(kNegDealTx, s->Counted(&State::AddNegDeal));
    protocol.OnTransaction(kChangePasswordTx, s->Counted(&State::ChangePassword));
    for (std::int32_t id : {kTeOpenTx, kTeCloseTx, kTeSuspendTx, kTeUnsuspendTx})
        protocol.OnTransaction(id, s->Counted(&State::EngineRule));
    protocol.OnQuery(kStats, [s](HostProtocol&, const Query& q) { return s->Stats(q); });
    protocol.OnQuery(kPriceToYield, [s](HostProtocol&, const Query& q) { return s->Convert(q, true); });
    protocol.OnQuery(kYieldToPrice, [s](HostProtocol&, const Query& q) { return s->Convert(q, false); });
}

DemoExchange::~DemoExchange()
{
    // The rules point into the state that goes now.
    HostProtocol& p = state_->p;
    // This list and the one below must name every identifier registered in the constructor; one
    // left out would keep a rule pointing to a destroyed State.
    for (std::int32_t id : {kOrderTx, kOrderAmendTx, kOrderWithdrawTx, kQuoteAddTx, kNegDealTx, kChangePasswordTx,
                            kTeOpenTx, kTeCloseTx, kTeSuspendTx, kTeUnsuspendTx})
        p.OnTransaction(id, nullptr);
    for (std::int32_t id : {kStats, kPriceToYield, kYieldToPrice})
        p.OnQuery(id, nullptr);
}

std::size_t DemoExchange::RestingOrders(const std::string& secCode, const std::string& boardId) const
{
    std::size_t n = 0;
    state_->p.Edit([&](HostProtocol&) {
        // find, unlike the operator[] used elsewhere, adds no empty book for a board that was
        // merely asked about; such a board counts 0.
        const auto it = state_->boards.find(Key(secCode, boardId));
        if (it != state_->boards.end())
            n = it->second.buys.size() + it->second.sells.size();
    });
    return n;
}

} // namespace testhost
