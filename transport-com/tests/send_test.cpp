// Sends through targets: replies routed back by target, delivered before
// later sends go out, batched into one packet per poll tick, and dropped for
// targets that are gone.
#include "support.h"

#include <atomic>

#include <testhost/reply_script.h>

namespace comwreltest {
namespace {

using testhost::HostSnapshot;
using testhost::IncomingMessage;
using testhost::Replies;
using testhost::Reply;
using testhost::ReplyScript;
using testhost::SessionInfo;

// Adds a way to wait for the host without running this thread's message loop, so that replies can
// be on their way and still undelivered.
class Sends : public ComWrelTest {
protected:
    bool HostReplied(std::uint64_t count)
    {
        // repliesSent counts from the host's start, so callers read it first and wait for that
        // number plus the replies they expect.
        return host_->WaitFor([count](const HostSnapshot& s) { return s.stats.repliesSent >= count; }, 5s);
    }
};

// The reply to B must be delivered whole before the send returns, whether it comes at once, late
// or in two pieces, and A's older reply must come before it.
TEST_F(Sends, BlockingSendDeliversEveryReplyBeforeItReturns)
{
    enum class Shape { Plain, Delayed, Split };
    for (Shape shape : {Shape::Plain, Shape::Delayed, Shape::Split}) {
        SCOPED_TRACE(static_cast<int>(shape));
        journal_.clear();
        // A's request is answered to A; B's answer carries a message for A
        // among its own.
        auto aId = std::make_shared<std::atomic<std::uint32_t>>(0);
        // The handler holds its own share of aId, so the number outlives the loop pass that made
        // it. It is atomic because the handler writes and reads it outside the test body's
        // control.
        host_->SetMessageHandler([aId](const SessionInfo&, const IncomingMessage& m) {
            if (m.type == 300) {
                *aId = m.userValue;
                return Replies{Reply::Text(1, "a-reply")};
            }
            // One answer with messages for two targets: those without an id go to the sender B,
            // while the middle one names A by the userValue that A's request carried.
            return Replies{Reply::Text(3, "b-done"), Reply{5, {'x'}, aId->load()}, Reply::Text(0, "")};
        });
        CComPtr<IWrel> wrel = LoggedOn();
        const std::uint64_t before = host_->Stats().repliesSent;
        Target a = MakeTarget(wrel, "A");
        Target b = MakeTarget(wrel, "B");
        ASSERT_EQ(SendBytes(a.target, 300, "first", false), S_OK);
        // A's reply has left the host before B sends, and no message loop has run, so it is still
        // undelivered when the blocking send begins.
        ASSERT_TRUE(HostReplied(before + 1));
        // Set only now, so that the delay or the split falls on B's reply and not on A's.
        if (shape == Shape::Delayed)
            host_->SetReplyDelay(300ms);
        if (shape == Shape::Split)
            host_->SplitNextReply(20, 200ms);
        ASSERT_EQ(SendBytes(b.target, 301, "second", true), S_OK) << TakeErrorDescription();
        // The host serves all passes of the loop, so a delay left on would slow the next one down.
        host_->SetReplyDelay(0ms);
        // A:1 is the older reply. The other three come from B's packet in the order the host put
        // them there, with A's message between B's two.
        EXPECT_EQ(journal_, (std::vector<std::string>{"A:1", "B:3", "A:5", "B:0"}));
        EXPECT_EQ(a.sink->received.at(0).data, "a-reply");
        EXPECT_EQ(b.sink->received.at(0).data, "b-done");
    }
}

TEST_F(Sends, ANonBlockingSendFirstDeliversEarlierReplies)
{
    CComPtr<IWrel> wrel = LoggedOn();
    Target a = MakeTarget(wrel, "A");
    Target b = MakeTarget(wrel, "B");
    const std::uint64_t before = host_->Stats().repliesSent;
    ASSERT_EQ(SendBytes(a.target, 300, "first", false), S_OK);
    ASSERT_TRUE(HostReplied(before + 1));
    EXPECT_TRUE(journal_.empty()) << "nothing is delivered while the thread does not look";
    // The call delivers A's waiting reply before it sends, but does not wait for its own. B's echo
    // therefore shows up only after the pump below.
    ASSERT_EQ(SendBytes(b.target, 301, "second", false), S_OK);
    EXPECT_EQ(journal_, (std::vector<std::string>{"A:300", "A:0"}));
    ASSERT_TRUE(PumpUntil([&] { return journal_.size() == 4; }));
    EXPECT_EQ(journal_, (std::vector<std::string>{"A:300", "A:0", "B:301", "B:0"}));
    EXPECT_EQ(b.sink->received.at(0).data, "second");
}

TEST_F(Sends, RepliesForAReleasedTargetAreDropped)
{
    ReplyScript script;
    script.On(500, {Reply::Text(1, "late")});
    script.On(501, {Reply::Text(501, "mine"), Reply::Text(0, "")});
    host_->SetMessageHandler(script.Handler());
    CComPtr<IWrel> wrel = LoggedOn();
    Target gone = MakeTarget(wrel, "gone");
    const std::uint64_t before = host_->Stats().repliesSent;
    ASSERT_EQ(SendBytes(gone.target, 500, "ask", false), S_OK);
    ASSERT_TRUE(HostReplied(before + 1));
    // The target goes while its reply is waiting. Its sink is kept by gone.sink, so the test can
    // still check that nothing reached it.
    gone.target.Release();
    // The new target takes the released one's place in the list, and its
    // blocking send first delivers the reply that is still on its way.
    Target next = MakeTarget(wrel, "next");
    // The waiting reply carries the id of the released target. Were ids reused along with places
    // in the list, "late" would be delivered to next as type 1.
    ASSERT_EQ(SendBytes(next.target, 501, "ask", true), S_OK);
    EXPECT_TRUE(gone.sink->received.empty());
    EXPECT_EQ(journal_, (std::vector<std::string>{"next:501", "next:0"}));
    const auto received = script.Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_NE(received[0].userValue, received[1].userValue) << "a target's id is never given to another";
}

// A packet's messages are matched to targets one at a time while it is delivered, so a release in
// the middle takes effect for the rest of the same packet.
TEST_F(Sends, ATargetLetGoInsideOnReceiveGetsNoMoreOfItsPacket)
{
    // The reply to "gone" carries three messages for it, then one for "stays".
    auto staysId = std::make_shared<std::atomic<std::uint32_t>>(0);
    host_->SetMessageHandler([staysId](const SessionInfo&, const IncomingMessage& m) {
        if (m.type == 301) {
            *staysId = m.userValue;
            return Replies{Reply::Text(0, "")};
        }
        return Replies{Reply::Text(1, "a"), Reply::Text(2, "b"), Reply::Text(3, "c"), Reply{4, {'s'}, staysId->load()}};
    });
    CComPtr<IWrel> wrel = LoggedOn();
    Target gone = MakeTarget(wrel, "gone");
    Target stays = MakeTarget(wrel, "stays");
    // This first exchange only teaches the host the id of "stays", so that it can address that
    // target in its answer to "gone".
    ASSERT_EQ(SendBytes(stays.target, 301, "who", true), S_OK);
    // Releases the target from within its own event, on the first message. Types 2 and 3 then find
    // no receiver, yet type 4 must still reach "stays".
    gone.sink->onReceive = [&](const TargetSink::Message&) { gone.target.Release(); };
    ASSERT_EQ(SendBytes(gone.target, 300, "ask", false), S_OK);
    // The two messages are the type 0 from the first exchange and the type 4 that ends the packet.
    ASSERT_TRUE(PumpUntil([&] { return stays.sink->received.size() == 2; }));
    EXPECT_EQ(journal_, (std::vector<std::string>{"stays:0", "gone:1", "stays:4"}));
}

TEST_F(Sends, ASinkMaySendAndWaitFromInsideOnReceive)
{
    ReplyScript script;
    // There is no message of type 0 here, and the outer blocking send must return all the same:
    // its wait does not hang on one.
    script.On(300, {Reply::Text(1, "outer-first"), Reply::Text(2, "outer-second")});
    script.On(301, {Reply::Text(3, std::string(5000, 'n')), Reply::Text(0, "")});
    host_->SetMessageHandler(script.Handler());
    CComPtr<IWrel> wrel = LoggedOn();
    Target outer = MakeTarget(wrel, "outer");
    Target inner = MakeTarget(wrel, "inner");
    // The nested packet is received into the worker's buffer while the outer
    // one is still being delivered.
    outer.sink->onReceive = [&](const TargetSink::Message& m) {
        // Only the first message sends again. The inner reply of 5000 characters is far longer
        // than the outer packet, so "outer-second" would be damaged if the rest of that packet
        // were still read from a shared buffer.
        if (m.type == 1) {
            EXPECT_EQ(SendBytes(inner.target, 301, "nested", true), S_OK);
        }
    };
    ASSERT_EQ(SendBytes(outer.target, 300, "outer", true), S_OK);
    // The nested send completes within the handling of outer:1, which is why both inner messages
    // stand before outer:2.
    EXPECT_EQ(journal_, (std::vector<std::string>{"outer:1", "inner:3", "inner:0", "outer:2"}));
    EXPECT_EQ(outer.sink->received.at(1).data, "outer-second");
    EXPECT_EQ(inner.sink->received.at(0).data, std::string(5000, 'n'));
}

TEST_F(Sends, BlockingSendsInARowEachLeaveOnceAndGetTheirOwnReplies)
{
    // Each delivery wakes the worker without waiting for it, so the wake
    // meets the next send's request on the worker's side: every request
    // still goes out once, and every reply reaches the events whole.
    CComPtr<IWrel> wrel = LoggedOn();
    Target t = MakeTarget(wrel, "t");
    // Read after the log-on, so that the difference at the end counts the sends alone.
    const std::uint64_t before = host_->Stats().packetsReceived;
    constexpr int kSends = 200;
    for (int i = 0; i < kSends; ++i) {
        // The length grows with i, from 1 character to 3 digits and 7363 letters, and the types
        // run from 300 to 306. A reply mixed up with its neighbour would thus differ in size or
        // type.
        const std::string data = std::to_string(i) + std::string(static_cast<std::size_t>(i * 37), 'd');
        ASSERT_EQ(SendBytes(t.target, 300 + i % 7, data, true), S_OK) << TakeErrorDescription();
        // Each send is echoed and followed by an empty message of type 0, so after pass i there
        // are 2 * (i + 1) entries, with the echo at 2 * i.
        ASSERT_EQ(t.sink->received.size(), 2u * (i + 1));
        EXPECT_EQ(t.sink->received[2 * i].type, 300 + i % 7);
        EXPECT_EQ(t.sink->received[2 * i].data, data);
        EXPECT_EQ(t.sink->received[2 * i + 1].type, 0);
    }
    // A request sent twice would raise the count above 200, and two sends joined into one packet
    // would lower it.
    EXPECT_EQ(host_->Stats().packetsReceived - before, static_cast<std::uint64_t>(kSends));
}

TEST_F(Sends, SendsOfOnePollTickShareOnePacket)
{
    ReplyScript script;
    for (std::uint16_t type : {400, 401, 402})
        script.On(type, {Reply::Text(type, "polled")});
    host_->SetMessageHandler(script.Handler());
    CComPtr<IWrel> wrel = LoggedOn();
    ASSERT_EQ(wrel->put_MinPollPeriod(3600000), S_OK); // only the test's ticks
    ASSERT_EQ(wrel->put_Polling(VARIANT_TRUE), S_OK);
    std::vector<Target> targets;
    for (int i = 0; i < 3; ++i) {
        targets.push_back(MakeTarget(wrel, "t" + std::to_string(i)));
        // A plain pointer, because a counted one in the sink's callback would form a ring: the
        // target holds the advised sink and the sink would hold the target. It points to the
        // object itself, so it stays good when the vector moves its elements.
        IWrelTarget* target = targets.back().target;
        targets.back().sink->onPoll = [target, i] { EXPECT_EQ(SendBytes(target, 400 + i, "poll", false), S_OK); };
    }
    // The tick is handled before PollTick() returns, so all three sends have been made by then and
    // wait to leave together.
    PollTick();
    ASSERT_TRUE(script.WaitForReceived(3, 5s));
    PollTick(); // the packet still awaits its reply: no poll
    for (const Target& t : targets)
        EXPECT_EQ(t.sink->polls, 1);
    const auto received = script.Received();
    ASSERT_EQ(received.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(received[i].type, 400 + i) << "in the order of the calls";
        // The host numbers the packets it receives, so equal numbers mean that the messages
        // travelled together.
        EXPECT_EQ(received[i].packetSequence, received[0].packetSequence) << "one packet";
    }
    ASSERT_TRUE(PumpUntil([&] { return journal_.size() == 6; }));
    EXPECT_EQ(journal_, (std::vector<std::string>{"t0:poll", "t1:poll", "t2:poll", "t0:400", "t1:401", "t2:402"}));
    // Without the callbacks the last tick only counts polls and sends nothing that would still be
    // under way when the test ends.
    for (Target& t : targets)
        t.sink->onPoll = nullptr;
    PollTick();
    EXPECT_EQ(targets[0].sink->polls, 2) << "with the replies delivered the next tick polls again";
}

TEST_F(Sends, ThePollTimerRunsAtMinPollPeriod)
{
    CComPtr<IWrel> wrel = Connect();
    Target t = MakeTarget(wrel, "t");
    // Zero is allowed and must still give a running timer. No log-on is needed, since polling only
    // calls the sinks.
    ASSERT_EQ(wrel->put_MinPollPeriod(0), S_OK);
    ASSERT_EQ(wrel->put_Polling(VARIANT_TRUE), S_OK);
    EXPECT_TRUE(PumpUntil([&] { return t.sink->polls >= 3; }));
}

TEST_F(Sends, PollOrderFollowsTheTargetList)
{
    CComPtr<IWrel> wrel = Connect();
    // An hour, set before polling is switched on, so that the real timer cannot add polls between
    // the ticks the test makes.
    ASSERT_EQ(wrel->put_MinPollPeriod(3600000), S_OK);
    Target t1 = MakeTarget(wrel, "t1");
    Target t2 = MakeTarget(wrel, "t2");
    Target t3 = MakeTarget(wrel, "t3");
    PollTick();
    EXPECT_TRUE(journal_.empty()) << "polling is off";
    ASSERT_EQ(wrel->put_Polling(VARIANT_TRUE), S_OK);
    t2.target.Release();
    Target t4 = MakeTarget(wrel, "t4");
    PollTick();
    // t4 was created last but is polled second, because it fills the place that t2 left in the
    // list.
    EXPECT_EQ(journal_, (std::vector<std::string>{"t1:poll", "t4:poll", "t3:poll"}));
}

} // namespace
} // namespace comwreltest
