/*
 * Tests how a connection point advises, calls and drops event sinks, on one thread and across
 * several. The fixture creates a counter and finds its ICounterEvents point; raising the counter
 * then calls OnChanged on the advised sinks. CSink logs its calls in g_calls and can run a
 * callback in mid-call, which is how tests change the sink list during a round. CSharedSink just
 * counts atomically, so several threads may call it. Global counts of live sinks show whether the
 * references were let go in the end.
 */
#include "com_fixture.h"
#include "test_server.h"

#include <com/atl.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

const std::string kServer = COM_TEST_SERVER;

// Calls in the order they happened, as "name=value". There is no lock, so sinks that write here
// must be called from one thread at a time.
std::vector<std::string> g_calls;
int g_liveSinks = 0;

class CSink : public CComObjectRootEx<CComSingleThreadModel>, public ICounterEvents {
public:
    BEGIN_COM_MAP(CSink)
    COM_INTERFACE_ENTRY(ICounterEvents)
    END_COM_MAP()

    CSink() { ++g_liveSinks; }
    ~CSink() override { --g_liveSinks; }

    HRESULT OnChanged(LONG value) override
    {
        // Logged before the callback runs, so whatever the callback adds comes after this entry.
        g_calls.push_back(name + "=" + std::to_string(value));
        if (during)
            during();
        return S_OK;
    }

    std::string name;
    // Runs inside the event call. The tests capture their locals by reference, so it must not run
    // once those are gone.
    std::function<void()> during;
};

std::atomic<int> g_liveSharedSinks{0};

// A sink that may be advised, called and released on different threads.
class CSharedSink : public CComObjectRootEx<CComMultiThreadModel>, public ICounterEvents {
public:
    BEGIN_COM_MAP(CSharedSink)
    COM_INTERFACE_ENTRY(ICounterEvents)
    END_COM_MAP()

    CSharedSink() { ++g_liveSharedSinks; }
    ~CSharedSink() override { --g_liveSharedSinks; }

    HRESULT OnChanged(LONG) override
    {
        // Atomic because two threads may fire at the same time and reach the same sink together.
        ++calls;
        return S_OK;
    }

    std::atomic<int> calls{0};
};

class ConnectionPoints : public ComTest {
protected:
    void SetUp() override
    {
        ComTest::SetUp();
        g_calls.clear();
        ASSERT_EQ(com::RegisterServerModule(kServer), S_OK);
        ASSERT_EQ(counter_.CoCreateInstance(CLSID_TestCounter), S_OK);
        // Needed only to find the point. It is dropped when SetUp returns, which leaves counter_
        // and point_ as the fixture's holds on the object.
        CComQIPtr<IConnectionPointContainer> container(counter_);
        ASSERT_TRUE(container);
        ASSERT_EQ(container->FindConnectionPoint(IID_ICounterEvents, &point_), S_OK);
    }
    void TearDown() override
    {
        // Both references must go before the check below: the point keeps its container alive, and
        // sinks still advised are released when the container ends.
        point_.Release();
        counter_.Release();
        EXPECT_EQ(g_liveSinks, 0) << "every sink was released";
        CoFreeUnusedLibraries();
        ComTest::TearDown();
    }

    // A sink owned by the connection point alone once advised.
    CSink* Advise(const std::string& name, DWORD& cookie)
    {
        CComObject<CSink>* sink = nullptr;
        EXPECT_EQ(CComObject<CSink>::CreateInstance(&sink), S_OK);
        sink->name = name;
        // A new object has no references, so this one keeps it alive through Advise. When it goes
        // at return, the point's reference is the last, and the returned pointer is good only
        // while the sink stays advised.
        CComPtr<IUnknown> hold(sink->GetUnknown());
        EXPECT_EQ(point_->Advise(hold, &cookie), S_OK);
        return sink;
    }

    // A sink that counts its calls, advised and held by the caller too.
    CComObject<CSharedSink>* AdviseShared(CComPtr<IUnknown>& hold, DWORD& cookie)
    {
        CComObject<CSharedSink>* sink = nullptr;
        // Reports failure by a null result instead of an assertion, so ComeAndGo can pass it on as
        // a plain bool from any thread.
        if (FAILED(CComObject<CSharedSink>::CreateInstance(&sink)))
            return nullptr;
        hold = sink->GetUnknown();
        return SUCCEEDED(point_->Advise(hold, &cookie)) ? sink : nullptr;
    }
    // The sink advised all along while others come and go: it must hear
    // every event, and every sink must be gone once it goes too.
    struct Steady {
        CComPtr<IUnknown> hold;
        DWORD cookie = 0;
        CComObject<CSharedSink>* sink = nullptr;
    };
    // Call this once the other threads are joined and their sinks are gone. The call count is read
    // first, because sink is a bare pointer that hold keeps valid.
    void ExpectHeardAndAllReleased(Steady& steady, int fired)
    {
        EXPECT_EQ(steady.sink->calls, fired) << "the steady sink heard every event";
        EXPECT_EQ(point_->Unadvise(steady.cookie), S_OK);
        steady.hold.Release();
        EXPECT_EQ(g_liveSharedSinks, 0) << "every churned sink was released";
    }
    // A sink comes, is told an event when fire says so, and goes.
    bool ComeAndGo(bool fire)
    {
        CComPtr<IUnknown> hold;
        DWORD cookie = 0;
        // The steps run left to right and stop at the first failure. With fire false the sink is
        // just advised and unadvised; hold then drops the last reference at return.
        return AdviseShared(hold, cookie) && (!fire || SUCCEEDED(counter_->Increment(1))) &&
            SUCCEEDED(point_->Unadvise(cookie));
    }

    CComPtr<ICounter> counter_;
    CComPtr<IConnectionPoint> point_;
};

TEST_F(ConnectionPoints, ASinkMayUnadviseItselfAndOthersDuringACall)
{
    DWORD a = 0, b = 0, c = 0;
    CSink* first = Advise("a", a);
    Advise("b", b);
    CSink* third = Advise("c", c);
    // Cookies grow in the order of advising.
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // a drops b before b's turn and then itself: the point's reference was
    // the last, so only the reference held for the call keeps a alive.
    first->during = [&] {
        EXPECT_EQ(point_->Unadvise(b), S_OK);
        EXPECT_EQ(point_->Unadvise(a), S_OK);
        g_calls.push_back(first->name + " still here");
    };
    DWORD d = 0;
    bool advised = false;
    // c is called again in the second round, so the flag keeps d from being advised twice.
    third->during = [&] {
        if (!std::exchange(advised, true))
            Advise("d", d);
    };
    ASSERT_EQ(counter_->Increment(1), S_OK);
    // b was dropped before its turn and is never called. d joined during the round and still hears
    // event 1, which leaves c and d alive.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a=1", "a still here", "c=1", "d=1"}));
    EXPECT_EQ(g_liveSinks, 2);

    g_calls.clear();
    ASSERT_EQ(counter_->Increment(1), S_OK);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c=2", "d=2"}));
    // b was already unadvised inside the first round, so its cookie no longer names a connection.
    EXPECT_EQ(point_->Unadvise(b), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point_->Unadvise(c), S_OK);
    EXPECT_EQ(point_->Unadvise(d), S_OK);
}

// Another thread unadvises the sink that the point's own thread is calling:
// the sink lives until its call is over, and the round goes on after it.
TEST_F(ConnectionPoints, ASinkUnadvisedElsewhereDuringItsCallLivesUntilTheCallIsOver)
{
    DWORD a = 0, b = 0;
    CSink* first = Advise("a", a);
    Advise("b", b);
    first->during = [&] {
        std::thread other([&] { EXPECT_EQ(point_->Unadvise(a), S_OK); });
        // The callback waits for the other thread, so Unadvise must return while the sink's call
        // is still running; if it waited for the call to end, both threads would hang.
        other.join();
        // A count of 2 means that both a and b are still alive, although a is no longer advised.
        g_calls.push_back(g_liveSinks == 2 ? "a still here" : "a gone");
    };
    ASSERT_EQ(counter_->Increment(1), S_OK);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a=1", "a still here", "b=1"}));
    EXPECT_EQ(g_liveSinks, 1);
    EXPECT_EQ(point_->Unadvise(b), S_OK);
}

TEST_F(ConnectionPoints, SinksAdvisedAndUnadvisedOnAnotherThreadWhileEventsFire)
{
    Steady steady;
    steady.sink = AdviseShared(steady.hold, steady.cookie);
    ASSERT_TRUE(steady.sink);

    std::atomic<bool> done{false};
    std::thread churn([&] {
        // Ends after 2000 sinks or at the first failure. Either way done is set, so the firing
        // loop stops.
        for (int i = 0; i < 2000 && ComeAndGo(false); ++i) {}
        done = true;
    });
    int fired = 0;
    // The cap bounds the loop should done stay unset for long.
    while (!done && fired < 1000000) {
        ASSERT_EQ(counter_->Increment(1), S_OK);
        ++fired;
    }
    // Joined first, so that no churned sink is still on its way out when the live count is
    // checked.
    churn.join();
    ExpectHeardAndAllReleased(steady, fired);
}

// The point's own thread changes its sinks and fires while another thread
// fires too: neither round may walk a list that the other let go.
TEST_F(ConnectionPoints, EventsFiredOnAnotherThreadWhileThePointsOwnThreadChangesItsSinks)
{
    Steady steady;
    steady.sink = AdviseShared(steady.hold, steady.cookie);
    ASSERT_TRUE(steady.sink);

    std::atomic<bool> done{false};
    std::atomic<int> firedElsewhere{0};
    std::thread firing([&] {
        // Counts just the events that succeeded, since the total is compared with what the steady
        // sink heard.
        while (!done && firedElsewhere < 1000000)
            if (SUCCEEDED(counter_->Increment(1)))
                ++firedElsewhere;
    });
    int firedHere = 0;
    bool ok = true;
    while (ok && firedHere < 2000) {
        ok = ComeAndGo(true);
        // Adds 1 for a full round, in which one event was fired, and 0 for a failed one.
        firedHere += ok;
    }
    done = true;
    firing.join();
    ASSERT_TRUE(ok) << "each sink was made, advised, told and unadvised";
    // The steady sink hears both threads' events: 2000 fired here and 350 elsewhere would have to
    // give 2350 calls.
    ExpectHeardAndAllReleased(steady, firedHere + firedElsewhere);
}

TEST_F(ConnectionPoints, EnumeratesAndRefusesWhatItShould)
{
    DWORD a = 0, b = 0;
    Advise("a", a);
    Advise("b", b);

    CComPtr<IEnumConnections> connections;
    ASSERT_EQ(point_->EnumConnections(&connections), S_OK);
    CONNECTDATA data[3] = {};
    ULONG fetched = 0;
    // Three are asked for and two exist, so the call hands over two and says S_FALSE.
    EXPECT_EQ(connections->Next(3, data, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(data[0].dwCookie, a);
    EXPECT_EQ(data[1].dwCookie, b);
    CComPtr<IEnumConnections> clone;
    ASSERT_EQ(connections->Reset(), S_OK);
    ASSERT_EQ(connections->Skip(1), S_OK);
    // The clone starts where the original stands. After Reset and Skip(1) that is the second
    // connection, b.
    ASSERT_EQ(connections->Clone(&clone), S_OK);
    CONNECTDATA one{};
    ASSERT_EQ(clone->Next(1, &one, nullptr), S_OK);
    EXPECT_EQ(one.dwCookie, b);
    // Connections handed out by Next carry a reference that the caller must release.
    one.pUnk->Release();
    for (ULONG i = 0; i < fetched; ++i)
        data[i].pUnk->Release();
    // The fetched count may be left out only when asking for a single item, as the clone did
    // above.
    EXPECT_EQ(connections->Next(2, data, nullptr), E_POINTER);

    IID iid{};
    ASSERT_EQ(point_->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, IID_ICounterEvents);
    CComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(point_->GetConnectionPointContainer(&container), S_OK);
    EXPECT_TRUE(container.IsEqualObject(counter_));
    CComPtr<IConnectionPoint> missing;
    EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, &missing), CONNECT_E_NOCONNECTION);
    CComPtr<IEnumConnectionPoints> points;
    ASSERT_EQ(container->EnumConnectionPoints(&points), S_OK);
    IConnectionPoint* found[2] = {};
    ASSERT_EQ(points->Next(2, found, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(found[0], point_.p);
    found[0]->Release();

    // A sink without the event interface cannot connect.
    DWORD cookie = 7;
    // The counter does not implement ICounterEvents. The cookie starts at 7 to show that a refused
    // Advise sets it to 0.
    EXPECT_EQ(point_->Advise(counter_, &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(point_->Unadvise(a), S_OK);
    EXPECT_EQ(point_->Unadvise(b), S_OK);
}

TEST_F(ConnectionPoints, APointKeepsItsContainerAlive)
{
    DWORD cookie = 0;
    Advise("a", cookie);
    counter_.Release();
    // The container lives while its point is held; its end releases the sinks.
    ASSERT_EQ(point_->Unadvise(cookie), S_OK);
    DWORD again = 0;
    Advise("b", again);
    EXPECT_EQ(g_liveSinks, 1);
    // The last reference to the counter's object: letting it go ends the container, which releases
    // the sink still advised.
    point_.Release();
    EXPECT_EQ(g_liveSinks, 0);
}

TEST_F(ConnectionPoints, AtlAdviseFindsThePoint)
{
    CComObject<CSink>* sink = nullptr;
    ASSERT_EQ(CComObject<CSink>::CreateInstance(&sink), S_OK);
    sink->name = "s";
    CComPtr<IUnknown> hold(sink->GetUnknown());
    DWORD cookie = 0;
    // Goes from the object to its container and on to the point for the given interface, so the
    // test needs no point of its own. An interface without a point gives CONNECT_E_NOCONNECTION.
    ASSERT_EQ(AtlAdvise(counter_, hold, IID_ICounterEvents, &cookie), S_OK);
    ASSERT_EQ(counter_->Increment(5), S_OK);
    EXPECT_EQ(g_calls, std::vector<std::string>{"s=5"});
    EXPECT_EQ(AtlUnadvise(counter_, IID_ICounterEvents, cookie), S_OK);
    EXPECT_EQ(AtlAdvise(counter_, hold, IID_IDispatch, &cookie), CONNECT_E_NOCONNECTION);
}

} // namespace
