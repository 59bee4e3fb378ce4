// The workstation's path to the demo exchange, end to end: the transport
// automation object logs on as a demo user, loads every table the demo
// serves to completion with blocking requests, enters a crossing buy order,
// and its poll ticks bring the order, the trade, the ticker row and the
// board's last price.
#include <gtest/gtest.h>

#include <comwrel/comwrel.h>
#include <com/atl.h>
#include <com/classes.h>
#include <com/safearray.h>
#include <testhost/demo.h>
#include <testhost/protocol_values.h>
#include <vogmsg/VOGORDER.h>
#include <vogmsg/envelope.h>
#include <vogtesting/com.h>
#include <vogtesting/host.h>
#include <vogtesting/temp_roots.h>
#include <win32/message.h>

#include <chrono>
#include <optional>

#include "wrel_session.h"

namespace {

using namespace std::chrono_literals;
using testhost::proto::Int;
using testhost::proto::Number;
using testhost::proto::SetValue;

// Table ids in the host's numbering. The test files its tables in byId under these same numbers,
// so an id missing from TableIds would surface there as a null pointer.
constexpr std::int32_t kOrders = 285;
constexpr std::int32_t kSecBoards = 294;
constexpr std::int32_t kTradeLastN = 301;
constexpr std::int32_t kTrades = 303;

// Copies the octets out and leaves the array with its owner. A null pointer, a null array and an
// array without data all give an empty vector. The first bound's element count is taken as the
// octet count, so the argument must be a one-dimensional array of single octets, as Send builds
// it.
std::vector<std::uint8_t> Bytes(SAFEARRAY** data)
{
    if (data == nullptr || *data == nullptr || (*data)->pvData == nullptr)
        return {};
    const auto* p = static_cast<const std::uint8_t*>((*data)->pvData);
    return std::vector<std::uint8_t>(p, p + (*data)->rgsabound[0].cElements);
}

// Wraps the octets in a one-dimensional octet array for the length of the call. The array is
// destroyed as soon as SendMsg returns, for a non-blocking request too, so nothing may refer to it
// afterwards.
HRESULT Send(IWrelTarget* target, int type, const std::vector<std::uint8_t>& bytes, bool blocking)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!bytes.empty())
        std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(array->pvData));
    const HRESULT hr = target->SendMsg(type, &array, blocking ? VARIANT_TRUE : VARIANT_FALSE);
    SafeArrayDestroy(array);
    return hr;
}

// One target's events: reply messages go to a table (or are kept, for a
// transaction), and each poll tick asks for what changed.
class Sink : public IWrelTargetEvents {
public:
    // From the advise on, the target can call this object, so it comes last, when the members
    // already hold their starting values. A null table makes the sink a plain channel whose
    // messages all end up in received.
    Sink(IWrel* wrel, wrelsession::TableState* table) : table_(table)
    {
        EXPECT_EQ(wrel->NewTarget(&target_), S_OK);
        EXPECT_EQ(AtlAdvise(target_, this, IID_IWrelTargetEvents, &cookie_), S_OK);
    }
    // The advise is undone with its cookie while the target still exists; releasing the target
    // first would leave nothing valid to unadvise from.
    ~Sink()
    {
        AtlUnadvise(target_, IID_IWrelTargetEvents, cookie_);
        target_->Release();
    }
    // The target knows this object by its address, and the destructor gives back one cookie and
    // one reference. A copy would give both back a second time.
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    STDMETHOD(QueryInterface)(REFIID iid, void** out) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IWrelTargetEvents)) {
            *out = static_cast<IWrelTargetEvents*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The test owns the sink; the target only borrows it while advised.
    STDMETHOD_(ULONG, AddRef)() override { return ++refs_; }
    // Reaching zero deletes nothing: the sink lives in a unique_ptr or on the stack, and the count
    // serves only the COM contract.
    STDMETHOD_(ULONG, Release)() override { return --refs_; }
    // Asks without blocking, so the tick returns at once and the answer is handled by OnReceive.
    // Ticks before polling is set send nothing.
    STDMETHOD(OnPoll)() override
    {
        if (polling && table_ != nullptr)
            Send(target_, table_->ChoiceId(), table_->Request(), false);
        return S_OK;
    }
    // The table gets the first look at a message. What it does not take is kept in received, which
    // is where Accepted finds a transaction's outcome.
    STDMETHOD(OnReceive)(LONG type, SAFEARRAY** data) override
    {
        const std::vector<std::uint8_t> bytes = Bytes(data);
        if (table_ == nullptr || !table_->Receive(type, bytes))
            received.push_back({type, bytes});
        return S_OK;
    }

    // Blocking requests until a page brings no row.
    bool Load()
    {
        for (int guard = 0; guard < 10000; ++guard) {
            // A blocking request must have delivered its whole reply through OnReceive by the time
            // Send returns. The end count going up by exactly one proves it; no end, or two, fails
            // the load.
            const std::size_t ends = table_->Ends();
            if (Send(target_, table_->ChoiceId(), table_->Request(), true) != S_OK)
                return false;
            if (table_->Ends() != ends + 1)
                return false;
            // Completion takes one more request than there are pages with rows: two filled pages
            // need three requests, and an empty table needs one. The guard stops a table that
            // keeps sending rows.
            if (table_->RowsInLastReply() == 0)
                return true;
        }
        return false;
    }

    IWrelTarget* target_ = nullptr;
    bool polling = false;
    std::vector<wrelsession::Message> received;

private:
    // Borrowed, so the table must outlive the sink; null for a transaction channel.
    wrelsession::TableState* table_;
    DWORD cookie_ = 0;
    ULONG refs_ = 0;
};

class ComWrelDemo : public wrelsession::ProtocolHostTest {
protected:
    // The order matters: the temporary folder must exist before the configuration file is written
    // into it, the data must be loaded before the exchange is built on it, and the host's port can
    // be read only after the base set-up.
    void SetUp() override
    {
        roots.emplace("testhost-comwrel");
        testhost::LoadExchangeFolder(protocol, TESTHOST_DATA_DIR);
        exchange = std::make_unique<testhost::DemoExchange>(protocol);
        ProtocolHostTest::SetUp();
        ini = vogtesting::WriteClientConfig(roots->File("client.ini"), host->TcpPort(),
                                            vogtesting::ClientTimeouts::Patient());
        com.emplace(std::vector<std::string>{COMWREL_MODULE});
        ASSERT_TRUE(com->Ok());
    }
    // Undoes the set-up backwards: COM goes while the host is still there, and the folder with the
    // configuration file goes last.
    void TearDown() override
    {
        com.reset();
        ProtocolHostTest::TearDown();
        roots.reset();
    }

    // The caller owns the returned reference and must release it. Null means that creation failed;
    // a refused log-on is reported as a test failure but still returns the object.
    IWrel* LogOn(const std::string& user)
    {
        IWrel* wrel = nullptr;
        EXPECT_EQ(
            CoCreateInstance(CLSID_Wrel, nullptr, CLSCTX_INPROC_SERVER, IID_IWrel, reinterpret_cast<void**>(&wrel)),
            S_OK);
        if (wrel == nullptr)
            return nullptr;
        EXPECT_EQ(wrel->put_ConfigFile(CComBSTR(ini.c_str())), S_OK);
        // The digest the data files hold: the tests never need a password.
        const std::string digest = protocol.User(user).value_or(testhost::HostUser{}).passwordDigest;
        // An unknown user does not stop the test earlier: value_or supplies a default HostUser's
        // digest, and the failure shows here with the user's name.
        EXPECT_EQ(wrel->Login(CComBSTR(user.c_str()), CComBSTR(digest.c_str())), S_OK) << user;
        return wrel;
    }

    // Dispatches the thread's messages (the poll ticks among them) until done
    // holds, for at most the bound.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds bound)
    {
        const auto end = std::chrono::steady_clock::now() + bound;
        // A timer of our own wakes the loop even when nothing else is due.
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
        // The condition is tested before the first wait, so one that already holds costs nothing.
        // GetMessageA blocks without a limit of its own, and the bound is looked at again only
        // because the 20 ms timer keeps sending messages.
        while (!done() && std::chrono::steady_clock::now() < end) {
            MSG msg;
            // Zero means a quit message and -1 an error; neither leaves a message to dispatch.
            if (GetMessageA(&msg, nullptr, 0, 0) <= 0)
                break;
            DispatchMessageA(&msg);
        }
        KillTimer(nullptr, timer);
        // Asked once more, so a condition met by the last dispatched message counts even if the
        // bound has just passed.
        return done();
    }

    std::optional<vogtesting::TempRoots> roots;
    std::optional<vogtesting::ComScope> com;
    std::string ini;
    std::unique_ptr<testhost::DemoExchange> exchange;
};

// The mandatory members are filled first so that the values listed here win. Values are given as
// text, and named ones by name: the side "buy" is later found in the orders table as 0.
Vog::VogOrder Order(const char* side, const char* quantity, const char* price)
{
    Vog::VogOrder order;
    testhost::proto::FillMandatory(order);
    for (const auto& [path, value] : std::vector<std::pair<std::string, std::string>>{{"secBoardId.secCode", "ACME"},
                                                                                      {"secBoardId.boardId", "MAIN"},
                                                                                      {"buySell", side},
                                                                                      {"type", "limit"},
                                                                                      {"quantity", quantity},
                                                                                      {"price", price},
                                                                                      {"duration", "day"}})
        SetValue(order, "order." + path, value);
    return order;
}

// The sink must have no table, which might take the reply. The request is sent as the user that
// wrel itself reports, and received is cleared first so that an earlier outcome cannot pass for
// this one. Exactly one message of type 18 is an acceptance; a refusal is type 17.
bool Accepted(Sink& sink, IWrel* wrel, Vog::VogOrder& order)
{
    BSTR user = nullptr;
    wrel->get_User(&user);
    const std::string id = com::BstrToAnsi(user);
    SysFreeString(user);
    Vog::BorrowedTransReq request(id.c_str(), order);
    unsigned length = 0;
    const char* octets = request.Encode(length);
    sink.received.clear();
    if (Send(sink.target_, request.MessageType(), std::vector<std::uint8_t>(octets, octets + length), true) != S_OK)
        return false;
    return sink.received.size() == 1 && sink.received[0].type == 18;
}

TEST_F(ComWrelDemo, LoadEveryTableThenTradeAndSeeItOnPolls)
{
    IWrel* buyer = LogOn("TRADER1");
    ASSERT_NE(buyer, nullptr);
    LONG hint = -1;
    ASSERT_EQ(buyer->get_LoginHint(&hint), S_OK);
    EXPECT_EQ(hint, 0);

    std::vector<std::unique_ptr<wrelsession::TableState>> tables;
    std::vector<std::unique_ptr<Sink>> sinks;
    std::map<std::int32_t, wrelsession::TableState*> byId;
    for (std::int32_t id : testhost::HostProtocol::TableIds()) {
        const testhost::ReplyShape shape = protocol.Shape(id);
        if (shape != testhost::ReplyShape::Keyed && shape != testhost::ReplyShape::Command)
            continue;
        // Held by pointer because the sinks and byId keep the table's address while the vector
        // grows. The vector of tables is declared before that of the sinks, so the sinks are
        // destroyed first.
        tables.push_back(std::make_unique<wrelsession::TableState>("TRADER1", id));
        sinks.push_back(std::make_unique<Sink>(buyer, tables.back().get()));
        ASSERT_TRUE(sinks.back()->Load()) << id;
        byId[id] = tables.back().get();
    }
    EXPECT_EQ(byId[kSecBoards]->RowCount(), 3u);
    // No orders exist yet, so the two rows awaited below can come only from the orders entered
    // here.
    EXPECT_EQ(byId[kOrders]->RowCount(), 0u);

    IWrel* seller = LogOn("TRADER2");
    ASSERT_NE(seller, nullptr);
    Sink sellerChannel(seller, nullptr);
    // The sell of 100 at 101.00 rests. The buy of 60 at 102.00 reaches it and trades 60 at 101.00,
    // leaving 40 on offer.
    Vog::VogOrder sell = Order("sell", "100", "101.00");
    ASSERT_TRUE(Accepted(sellerChannel, seller, sell));
    Sink buyerChannel(buyer, nullptr);
    Vog::VogOrder buy = Order("buy", "60", "102.00");
    ASSERT_TRUE(Accepted(buyerChannel, buyer, buy));

    for (auto& s : sinks)
        s->polling = true;
    ASSERT_EQ(buyer->put_MinPollPeriod(10), S_OK);
    ASSERT_EQ(buyer->put_Polling(VARIANT_TRUE), S_OK);
    // A missing row or price reads as 0, so the wait simply goes on.
    const auto lastPrice = [&] {
        const AsnType* acme = byId[kSecBoards]->Row({{"secBoardId.secCode", "ACME"}});
        return acme != nullptr ? Number(*acme, "dynamics.lastPrice").value_or(0) : 0.0;
    };
    ASSERT_TRUE(PumpUntil(
        [&] {
            // The tables are polled separately and may catch up in any order, so all four effects
            // are awaited together before any detail is checked.
            return byId[kOrders]->RowCount() == 2 && byId[kTrades]->RowCount() == 1 &&
                byId[kTradeLastN]->RowCount() == 1 && lastPrice() == 101.0;
        },
        10s));
    const AsnType* order = byId[kOrders]->Row({{"statics.buySell", "0"}});
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(Int(*order, "dynamics.orderStatus"), 3);
    EXPECT_EQ(Number(*byId[kTrades]->Rows()[0], "statics.price"), 101.0);
    EXPECT_EQ(Int(*byId[kTradeLastN]->Rows()[0], "statics.quantity"), 60);
    ASSERT_EQ(buyer->put_Polling(VARIANT_FALSE), S_OK);

    // With polling already off, the table sinks let go of their targets while the buyer is still
    // logged on.
    sinks.clear();
    buyer->Logout();
    seller->Logout();
    buyer->Release();
    seller->Release();
}

} // namespace
