// The connection breaking (before a send or while it waits for its replies),
// overflowing, logging off on release, and coming back after a log-off that
// left a reply outstanding.
#include "support.h"

#include <testhost/reply_script.h>

namespace comwreltest {
namespace {

using testhost::HostSnapshot;
using testhost::Reply;
using testhost::ReplyScript;

using Connection = ComWrelTest;

TEST_F(Connection, ADroppedConnectionReachesOnCriticalError)
{
    CComPtr<IWrel> wrel = LoggedOn();
    auto sink = AdviseConnection(wrel);
    Target t = MakeTarget(wrel, "t");
    host_->SetConnectionPolicy(testhost::ConnectionPolicy::Refuse);
    host_->DropAllSessions();
    // Whether the break is found while the packet is written or while the
    // send waits for its replies (the event then runs inside the wait), the
    // send does not pass for a success.
    EXPECT_EQ(SendBytes(t.target, 300, "lost", true), DISP_E_EXCEPTION);
    EXPECT_EQ(TakeErrorDescription(), TransportText(WREL_ATTEMPTS_EXHAUSTED));
    ASSERT_TRUE(PumpUntil([&] { return !sink->errors.empty(); }));
    ASSERT_EQ(sink->errors.size(), 1u);
    EXPECT_EQ(sink->errors[0].code, WREL_ATTEMPTS_EXHAUSTED);
    EXPECT_EQ(sink->errors[0].text, TransportText(WREL_ATTEMPTS_EXHAUSTED));
    // The client is closed: a later send finds none.
    EXPECT_EQ(SendBytes(t.target, 300, "again", false), DISP_E_EXCEPTION);
    EXPECT_EQ(TakeErrorDescription(), TransportText(WREL_BAD_HANDLE));
    EXPECT_TRUE(t.sink->received.empty());
}

TEST_F(Connection, ABreakWhileABlockingSendWaitsForItsRepliesRunsItsEventInsideTheSend)
{
    CComPtr<IWrel> wrel = LoggedOn();
    auto sink = AdviseConnection(wrel);
    Target t = MakeTarget(wrel, "t");
    host_->SetConnectionPolicy(testhost::ConnectionPolicy::Refuse);
    // The packet is written whole, and the host closes on reading it.
    host_->DropOnNextPackets(1);
    EXPECT_EQ(SendBytes(t.target, 300, "lost", true), DISP_E_EXCEPTION);
    EXPECT_EQ(TakeErrorDescription(), TransportText(WREL_ATTEMPTS_EXHAUSTED));
    ASSERT_EQ(sink->errors.size(), 1u) << "the event runs inside the wait";
    EXPECT_EQ(sink->errors[0].code, WREL_ATTEMPTS_EXHAUSTED);
    EXPECT_EQ(SendBytes(t.target, 300, "again", true), DISP_E_EXCEPTION);
    EXPECT_EQ(TakeErrorDescription(), TransportText(WREL_BAD_HANDLE));
    EXPECT_EQ(sink->errors.size(), 1u);
    EXPECT_TRUE(t.sink->received.empty());
}

TEST_F(Connection, AnOverfullPollPacketBreaksTheConnection)
{
    CComPtr<IWrel> wrel = LoggedOn();
    auto sink = AdviseConnection(wrel);
    ASSERT_EQ(wrel->put_MinPollPeriod(3600000), S_OK);
    ASSERT_EQ(wrel->put_Polling(VARIANT_TRUE), S_OK);
    Target t = MakeTarget(wrel, "t");
    std::vector<HRESULT> results;
    t.sink->onPoll = [&] {
        for (int i = 0; i < 4; ++i)
            results.push_back(SendBytes(t.target, 300, std::string(10000, 'x'), false));
    };
    PollTick();
    ASSERT_GE(results.size(), 3u);
    EXPECT_EQ(results[0], S_OK);
    EXPECT_EQ(results.back(), DISP_E_EXCEPTION) << "the message that no longer fits";
    ASSERT_TRUE(PumpUntil([&] { return !sink->errors.empty(); }));
    EXPECT_EQ(sink->errors[0].code, WREL_NO_ROOM);
    EXPECT_TRUE(host_->WaitFor([](const HostSnapshot& s) { return s.sessions.empty(); }, 5s));
}

TEST_F(Connection, ReleasingTheConnectionLogsOff)
{
    ReplyScript script;
    host_->SetMessageHandler(script.Handler());
    CComPtr<IWrel> wrel = LoggedOn();
    Target t = MakeTarget(wrel, "t");
    wrel.Release();
    EXPECT_TRUE(host_->Snapshot().sessions.size() == 1) << "the target keeps the connection";
    t.target.Release();
    ASSERT_TRUE(host_->WaitFor([](const HostSnapshot& s) { return s.stats.logoffs == 1 && s.sessions.empty(); }, 5s));
    const auto received = script.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].type, 130);
    EXPECT_EQ(std::string(received[0].data.begin(), received[0].data.end()), "trader      ");
}

TEST_F(Connection, ALogOffWithAReplyOutstandingLeavesNothingToWaitFor)
{
    CComPtr<IWrel> wrel = LoggedOn();
    Target t = MakeTarget(wrel, "t");
    host_->IgnoreNextPackets(1);
    ASSERT_EQ(SendBytes(t.target, 300, "unanswered", false), S_OK);
    ASSERT_EQ(wrel->Logout(), S_OK);
    ASSERT_EQ(Login(wrel, "trader", "secret"), S_OK);
    // Would wait for ever for the reply of the closed client's packet.
    ASSERT_EQ(SendBytes(t.target, 301, "answered", true), S_OK) << TakeErrorDescription();
    ASSERT_EQ(t.sink->received.size(), 2u);
    EXPECT_EQ(t.sink->received[0].data, "answered");
}

TEST_F(Connection, AQuitEndsTheWaitOfABlockingSendAndReachesTheOuterLoop)
{
    CComPtr<IWrel> wrel = LoggedOn();
    Target t = MakeTarget(wrel, "t");
    host_->SetReplyDelay(100ms);
    PostQuitMessage(3);
    EXPECT_EQ(SendBytes(t.target, 300, "quit", true), DISP_E_EXCEPTION);
    EXPECT_NE(TakeErrorDescription(), "<none>");
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    // The replies still come, to the outer loop.
    ASSERT_TRUE(PumpUntil([&] { return t.sink->received.size() == 2; }));
    EXPECT_EQ(t.sink->received[0].data, "quit");
}

} // namespace
} // namespace comwreltest
