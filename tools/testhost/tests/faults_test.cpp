// Every fault the host injects on request, seen from a raw client.
#include <gtest/gtest.h>

#include <testhost/host.h>

#include "raw_client.h"

namespace {

using namespace std::chrono_literals;
using rawclient::Bytes;
using rawclient::Msg;
using rawclient::PacketBytes;
using rawclient::TcpClient;
using testhost::Malformation;
using testhost::Stage;

Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

// GoogleTest builds a new fixture for each test, so every test has its own host and can expect
// exact values from its counters.
class Faults : public testing::Test {
protected:
    void SetUp() override
    {
        // The handler is in place before the host starts. Its two-byte body "ok" is what the split
        // and message-length tests reckon with.
        host.SetMessageHandler([](const testhost::SessionInfo&, const testhost::IncomingMessage& m) {
            return testhost::Replies{testhost::Reply::Text(3, "ok")};
        });
        host.Start();
    }
    // Given a user name, SetUp also logs on. The LoggingOn steps leave the name out and send the
    // log-on packet, sequence 0, by hand.
    bool Ready(TcpClient& c) { return c.SetUp("127.0.0.1", host.TcpPort(), "trader").has_value(); }
    testhost::Host host;
    TcpClient client;
};

TEST_F(Faults, RefusedConnectionsFailToConnectUntilAcceptedAgain)
{
    host.SetConnectionPolicy(testhost::ConnectionPolicy::Refuse);
    EXPECT_FALSE(client.Connect("127.0.0.1", host.TcpPort()));
    host.SetConnectionPolicy(testhost::ConnectionPolicy::Accept);
    EXPECT_TRUE(Ready(client));
}

TEST_F(Faults, CloseAtOnceEndsTheConnectionBeforeAnyExchange)
{
    host.SetConnectionPolicy(testhost::ConnectionPolicy::CloseAtOnce);
    // The connect itself succeeds here, unlike under Refuse; the close only comes afterwards.
    ASSERT_TRUE(client.Connect("127.0.0.1", host.TcpPort()));
    EXPECT_TRUE(client.WaitClosed());
    EXPECT_EQ(host.Stats().connectionsClosedAtOnce, 1u);
}

TEST_F(Faults, SilentStagesLeaveTheClientWaiting)
{
    // The switch belongs to the host, not to one connection, so each step turns it off again
    // before the next client has to pass the same stage. Each step also needs a new client,
    // because the previous one is left stuck where the host went silent.
    host.SetSilentAt(Stage::ConnectInfo, true);
    ASSERT_TRUE(client.Connect("127.0.0.1", host.TcpPort()));
    ASSERT_TRUE(client.Send(rawclient::ConnectInfoBytes("", 0, 30000, 30000, 1, 0)));
    EXPECT_TRUE(client.Quiet(200ms));
    host.SetSilentAt(Stage::ConnectInfo, false);

    host.SetSilentAt(Stage::Negotiation, true);
    TcpClient second;
    ASSERT_TRUE(second.Connect("127.0.0.1", host.TcpPort()));
    ASSERT_TRUE(second.Send(rawclient::ConnectInfoBytes("", 0, 30000, 30000, 1, 0)));
    // The host's own 52-byte connect information has to be read off first, or Quiet would see
    // those bytes instead of the silence at negotiation.
    ASSERT_TRUE(second.ReadExactly(52));
    // Sequence 0xFFFFFFFF marks a negotiation packet; this one offers no plugin messages.
    ASSERT_TRUE(second.Send(PacketBytes(0xFFFFFFFF, {})));
    EXPECT_TRUE(second.Quiet(200ms));
    host.SetSilentAt(Stage::Negotiation, false);

    host.SetSilentAt(Stage::LoggingOn, true);
    TcpClient third;
    ASSERT_TRUE(third.SetUp("127.0.0.1", host.TcpPort()));
    ASSERT_TRUE(third.Send(PacketBytes(0, {Msg{129, 1, rawclient::LogonText("trader", "x")}})));
    EXPECT_TRUE(third.Quiet(200ms));
    host.SetSilentAt(Stage::LoggingOn, false);

    host.SetSilentAt(Stage::Ready, true);
    TcpClient fourth;
    // Ready still succeeds although Stage::Ready is already silent: the log-on is answered under
    // LoggingOn, and only the data packet after it goes unanswered.
    ASSERT_TRUE(Ready(fourth));
    ASSERT_TRUE(fourth.Send(PacketBytes(1, {Msg{17, 1, {}}})));
    EXPECT_TRUE(fourth.Quiet(200ms));
    // The fourth client did get an answer to its log-on, so this count covers replies to data
    // packets only.
    EXPECT_EQ(host.Stats().repliesSent, 0u);
}

TEST_F(Faults, DroppingAtEachStage)
{
    host.SetDropAt(Stage::ConnectInfo, true);
    ASSERT_TRUE(client.Connect("127.0.0.1", host.TcpPort()));
    ASSERT_TRUE(client.Send(rawclient::ConnectInfoBytes("", 0, 30000, 30000, 1, 0)));
    EXPECT_TRUE(client.WaitClosed());
    host.SetDropAt(Stage::ConnectInfo, false);

    host.SetDropAt(Stage::Negotiation, true);
    TcpClient second;
    ASSERT_TRUE(second.Connect("127.0.0.1", host.TcpPort()));
    ASSERT_TRUE(second.Send(rawclient::ConnectInfoBytes("", 0, 30000, 30000, 1, 0)));
    ASSERT_TRUE(second.ReadExactly(52));
    ASSERT_TRUE(second.Send(PacketBytes(0xFFFFFFFF, {})));
    EXPECT_TRUE(second.WaitClosed());
    host.SetDropAt(Stage::Negotiation, false);

    int logons = 0;
    // The handler keeps a reference to a local of this test, while the host is a fixture member
    // that outlives the test body. The count is read only after Stop.
    host.SetLogonHandler([&](const testhost::SessionInfo&, const testhost::LogonRequest&) {
        ++logons;
        return testhost::LogonDecision::Accept();
    });
    host.SetDropAt(Stage::LoggingOn, true);
    TcpClient third;
    ASSERT_TRUE(third.SetUp("127.0.0.1", host.TcpPort()));
    ASSERT_TRUE(third.Send(PacketBytes(0, {Msg{129, 1, rawclient::LogonText("trader", "x")}})));
    EXPECT_TRUE(third.WaitClosed());
    host.SetDropAt(Stage::LoggingOn, false);

    host.SetDropAt(Stage::Ready, true);
    TcpClient fourth;
    // This log-on is the one that reaches the handler. The third client's was dropped before it,
    // hence the count of 1 at the end.
    ASSERT_TRUE(Ready(fourth));
    ASSERT_TRUE(fourth.Send(PacketBytes(1, {Msg{17, 1, {}}})));
    EXPECT_TRUE(fourth.WaitClosed());
    host.Stop();
    EXPECT_EQ(logons, 1) << "a dropped log-on is not judged";
    EXPECT_EQ(host.Stats().repliesSent, 0u);
}

TEST(FaultsBeforeStart, RefusalHoldsFromTheStart)
{
    // The fixture would have started its host already in SetUp, so this test makes its own and
    // sets the policy before Start.
    testhost::Host host;
    host.SetConnectionPolicy(testhost::ConnectionPolicy::Refuse);
    host.Start();
    TcpClient client;
    EXPECT_FALSE(client.Connect("127.0.0.1", host.TcpPort()));
}

TEST_F(Faults, DelayedReplyComesNoSoonerThanTheDelay)
{
    ASSERT_TRUE(Ready(client));
    host.SetReplyDelay(300ms);
    // The clock starts before the send, so the measured time includes the trip both ways. A slow
    // machine can only lengthen it and cannot break the lower bound.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.Send(PacketBytes(1, {Msg{17, 1, {}}})));
    const auto reply = client.ReadPacket();
    ASSERT_TRUE(reply);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    EXPECT_EQ(reply->sequence, 1u);
}

TEST_F(Faults, DropOnNextPacketClosesWithoutHandlingIt)
{
    int handled = 0;
    // Returning no replies still produces a packet: the second client below reads one with
    // sequence 1.
    host.SetMessageHandler([&](const testhost::SessionInfo&, const testhost::IncomingMessage&) {
        ++handled;
        return testhost::Replies{};
    });
    ASSERT_TRUE(Ready(client));
    // Armed after the log-on, so that the data packet is the next one the host receives.
    host.DropOnNextPackets(1);
    ASSERT_TRUE(client.Send(PacketBytes(1, {Msg{17, 1, {}}})));
    EXPECT_TRUE(client.WaitClosed());
    // The client reconnects and sends the same packet again: now it is answered.
    TcpClient again;
    ASSERT_TRUE(Ready(again));
    ASSERT_TRUE(again.Send(PacketBytes(1, {Msg{17, 1, {}}})));
    const auto reply = again.ReadPacket();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->sequence, 1u);
    host.Stop();
    // Two packets were sent but only the second reached the handler, so the drop happens before
    // handling.
    EXPECT_EQ(handled, 1);
}

TEST_F(Faults, IgnoredPacketIsAnsweredWhenSentAgain)
{
    ASSERT_TRUE(Ready(client));
    host.IgnoreNextPackets(1);
    ASSERT_TRUE(client.Send(PacketBytes(1, {Msg{17, 1, {}}})));
    // Unlike a drop, an ignored packet leaves the connection open, with nothing sent on it.
    EXPECT_TRUE(client.Quiet(200ms));
    // As after a reconnection: the same packet again, now answered.
    TcpClient again;
    ASSERT_TRUE(again.SetUp("127.0.0.1", host.TcpPort(), "trader"));
    ASSERT_TRUE(again.Send(PacketBytes(1, {Msg{17, 1, {}}})));
    const auto reply = again.ReadPacket();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->sequence, 1u);
    // The two log-ons and the ignored packet add nothing; only the answer to the repeated packet
    // counts.
    EXPECT_EQ(host.Stats().repliesSent, 1u);
}

TEST_F(Faults, DropSessionAndDropAll)
{
    TcpClient second;
    ASSERT_TRUE(Ready(client));
    ASSERT_TRUE(Ready(second));
    // The first entry is the session of the client that connected first, which is why client is
    // the one expected to close.
    host.DropSession(host.Sessions().at(0).id);
    // Checked without waiting: the session must be off the list by the time DropSession returns,
    // even if the client notices the close later.
    EXPECT_EQ(host.Sessions().size(), 1u);
    EXPECT_TRUE(client.WaitClosed());
    host.DropAllSessions();
    EXPECT_TRUE(host.Sessions().empty());
    EXPECT_TRUE(second.WaitClosed());
}

// The name becomes the suffix of the test's name, so it must be unique and made of letters and
// digits. The check gets the reply as raw bytes, since several cases cannot be parsed.
struct MalformedCase {
    const char* name;
    Malformation malformation;
    std::function<void(const Bytes&)> check;
};

// Reads two octets, high one first: 0x75, 0x31 gives 30001. The at() calls throw if the reply is
// too short, instead of reading past its end.
std::uint16_t At16(const Bytes& b, std::size_t i) { return static_cast<std::uint16_t>(b.at(i) << 8 | b.at(i + 1)); }
// The high half is widened to unsigned 32 bits before the shift, which keeps its top bit from
// running into the sign of an int.
std::uint32_t At32(const Bytes& b, std::size_t i) { return std::uint32_t{At16(b, i)} << 16 | At16(b, i + 2); }

class MalformedReplies : public Faults, public testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedReplies, BreakOnlyTheNextReply)
{
    ASSERT_TRUE(Ready(client));
    host.CorruptNextReply(GetParam().malformation);
    // Sequence 4 is what the UnknownSequence case compares with.
    ASSERT_TRUE(client.Send(PacketBytes(4, {Msg{17, 1, {}}})));
    const auto header = client.ReadExactly(16);
    ASSERT_TRUE(header);
    Bytes bytes = *header;
    // The length is taken from the header as stated, because a parsing read could reject the
    // packet before the check sees it. With a stated 15 nothing more is read and the check gets
    // the 16 header bytes; with 30001 another 29985 bytes must really arrive.
    const std::size_t stated = At16(bytes, 14);
    if (stated > 16) {
        const auto rest = client.ReadExactly(stated - 16);
        ASSERT_TRUE(rest);
        bytes.insert(bytes.end(), rest->begin(), rest->end());
    }
    GetParam().check(bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedReplies,
    testing::Values(MalformedCase{"BadType", Malformation::BadType, [](const Bytes& b) { EXPECT_EQ(b[0], 1); }},
                    MalformedCase{"TotalLengthTooSmall", Malformation::TotalLengthTooSmall,
                                  [](const Bytes& b) { EXPECT_EQ(At16(b, 14), 15); }},
                    MalformedCase{"TotalLengthAboveClientLimit", Malformation::TotalLengthAboveClientLimit,
                                  [](const Bytes& b) {
                                      EXPECT_EQ(At16(b, 14), 30001);
                                      EXPECT_EQ(b.size(), 30001u);
                                  }},
                    MalformedCase{"UnknownSequence", Malformation::UnknownSequence,
                                  [](const Bytes& b) {
                                      // The sequence must match neither the request nor
                                      // 0xFFFFFFFF, or the client could take the reply for a
                                      // plugin packet.
                                      EXPECT_NE(At32(b, 8), 4u);
                                      EXPECT_NE(At32(b, 8), 0xFFFFFFFFu);
                                      EXPECT_TRUE(rawclient::ParsePacket(b)) << "only the header was broken";
                                  }},
                    MalformedCase{"CountTooHigh", Malformation::CountTooHigh,
                                  [](const Bytes& b) {
                                      // The handler returns one message, so a count of 2 sends the
                                      // parser looking for a second header past the end.
                                      EXPECT_EQ(At16(b, 12), 2);
                                      EXPECT_FALSE(rawclient::ParsePacket(b));
                                  }},
                    MalformedCase{"MessageLengthPastEnd", Malformation::MessageLengthPastEnd,
                                  [](const Bytes& b) {
                                      // Offset 18 is the length field of the first message: 16
                                      // bytes of packet header, then 2 of message type. The real
                                      // length is 2, for "ok", and 1000 is added, while the
                                      // packet's total stays true.
                                      EXPECT_EQ(At16(b, 18), 2 + 1000);
                                      EXPECT_EQ(At16(b, 14), b.size());
                                      EXPECT_FALSE(rawclient::ParsePacket(b));
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Faults, UnknownSequenceKeepsTheRestOfThePacketIntact)
{
    ASSERT_TRUE(Ready(client));
    host.CorruptNextReply(Malformation::UnknownSequence);
    ASSERT_TRUE(client.Send(PacketBytes(4, {Msg{17, 1, {}}})));
    auto raw = client.ReadRawPacket();
    ASSERT_TRUE(raw);
    // The broken sequence is the real one plus 65536, here 65540.
    EXPECT_EQ(At32(*raw, 8), 4u + 0x10000u);
    // Only the one reply is broken.
    ASSERT_TRUE(client.Send(PacketBytes(5, {Msg{17, 1, {}}})));
    const auto next = client.ReadPacket();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->sequence, 5u);
}

TEST_F(Faults, SplitReplyArrivesInTwoParts)
{
    ASSERT_TRUE(Ready(client));
    // The cut after 10 bytes falls inside the 16-byte header. The pause of a second leaves ample
    // room for the 100ms check of silence below.
    host.SplitNextReply(10, 1000ms);
    ASSERT_TRUE(client.Send(PacketBytes(1, {Msg{17, 1, {}}})));
    ASSERT_TRUE(client.ReadExactly(10));
    EXPECT_TRUE(client.Quiet(100ms));
    // Packet header 16, message header 20 and body 2 make 38 bytes; 10 are already read, so 28
    // remain.
    const auto rest = client.ReadExactly(16 + 20 + 2 - 10);
    ASSERT_TRUE(rest);
    EXPECT_EQ(std::string(rest->end() - 2, rest->end()), "ok");
}

TEST_F(Faults, PluginPacketInjectedAheadOfAReply)
{
    ASSERT_TRUE(Ready(client));
    host.InjectPluginPacketBeforeNextReply({testhost::PluginMessage{512, B("USE")}});
    ASSERT_TRUE(client.Send(PacketBytes(1, {Msg{17, 1, {}}})));
    const auto plugin = client.ReadPacket();
    ASSERT_TRUE(plugin);
    // The sequence is how a client tells the injected packet from the reply it waits for, which
    // follows unchanged.
    EXPECT_EQ(plugin->sequence, 0xFFFFFFFFu);
    EXPECT_EQ(plugin->Text(0), "USE");
    const auto reply = client.ReadPacket();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->sequence, 1u);
}

TEST_F(Faults, RawBytesGoOutAsGiven)
{
    ASSERT_TRUE(Ready(client));
    ASSERT_TRUE(host.SendRaw(host.Sessions().at(0).id, {1, 2, 3}));
    // Exactly the three bytes arrive, with no packet header put around them.
    const auto got = client.ReadExactly(3);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, (Bytes{1, 2, 3}));
}

TEST_F(Faults, ReplyOverTheClientsReceiveBufferIsCutAndReported)
{
    // Each message takes 20 + 600 = 620 bytes. One makes a packet of 16 + 620 = 636, within the
    // client's 1000; two would make 1256, so the second is left out whole.
    host.SetMessageHandler([](const testhost::SessionInfo&, const testhost::IncomingMessage&) {
        return testhost::Replies{testhost::Reply{3, Bytes(600, 'a'), std::nullopt},
                                 testhost::Reply{3, Bytes(600, 'b'), std::nullopt}};
    });
    // The connection is set up by hand because Ready has no way to state the smaller size of 1000.
    // No log-on is sent: this host takes data straight after negotiation.
    ASSERT_TRUE(client.Connect("127.0.0.1", host.TcpPort()));
    ASSERT_TRUE(client.Send(rawclient::ConnectInfoBytes("", 0, 30000, 1000, 1, 0)));
    ASSERT_TRUE(client.ReadExactly(52));
    ASSERT_TRUE(client.Send(PacketBytes(0xFFFFFFFF, {})));
    // This takes the negotiation answer off the stream, so that the next packet read is the reply.
    ASSERT_TRUE(client.ReadPacket());
    ASSERT_TRUE(client.Send(PacketBytes(1, {Msg{17, 1, {}}})));
    const auto reply = client.ReadPacket();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->messages.size(), 1u);
    EXPECT_LE(reply->totalLength, 1000);
    EXPECT_EQ(host.Stats().replyOverflows, 1u);
}

} // namespace
