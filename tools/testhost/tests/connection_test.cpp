// Connection set-up, log-on and the packet exchange, driven by a raw client.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <testhost/host.h>

#include "raw_client.h"

namespace {

using namespace std::chrono_literals;
using rawclient::Bytes;
using rawclient::Msg;
using rawclient::PacketBytes;
using rawclient::TcpClient;

// A literal's octets without its terminating zero. The conversion to string_view stops at the
// first zero octet, so text with embedded zeros would be cut short.
Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Each test gets its own started host, and handlers and delays are set while it runs. The client
// is declared after the host, so it is destroyed first.
class HostTest : public testing::Test {
protected:
    void SetUp() override { host.Start(); }
    testhost::Host host;
    TcpClient client;
};

// The host states its own values instead of echoing: the client offers a receive buffer of 8000
// and a window of 0, and the answer says 30000 and 1.
TEST_F(HostTest, AnswersConnectInfoWithItsWindow)
{
    ASSERT_TRUE(client.Connect("127.0.0.1", host.TcpPort()));
    ASSERT_TRUE(client.Send(rawclient::ConnectInfoBytes("", 0, 30000, 8000, 0, 0)));
    const auto answer = client.ReadExactly(52);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, rawclient::ConnectInfoBytes("", 40201, 30000, 30000, 1, 0));
    // The answer can reach the client before the session shows its new stage, so the stage is
    // awaited and not read once.
    ASSERT_TRUE(host.WaitFor(
        [](const auto& s) { return s.sessions.size() == 1 && s.sessions[0].stage == testhost::Stage::Negotiation; },
        5s));
    const auto session = host.Sessions().at(0);
    // The session keeps what the client sent, 8000 and 0, not what the host answered.
    EXPECT_EQ(session.clientInfo.recvBufferSize, 8000u);
    EXPECT_EQ(session.clientInfo.windowSize, 0u);
    EXPECT_EQ(session.peerAddress, "127.0.0.1");
}

TEST_F(HostTest, AnswersEveryNegotiationPacketWithOneEmptyPluginPacket)
{
    ASSERT_TRUE(client.Connect("127.0.0.1", host.TcpPort()));
    ASSERT_TRUE(client.Send(rawclient::ConnectInfoBytes("", 0, 30000, 30000, 1, 0)));
    ASSERT_TRUE(client.ReadExactly(52));
    for (int round = 0; round < 2; ++round) {
        // Sequence 0xFFFFFFFF marks a plug-in packet, as opposed to the numbered packets that
        // carry log-on and requests. The second round shows that the host stays in negotiation
        // after its empty answer instead of waiting for a log-on.
        ASSERT_TRUE(client.Send(PacketBytes(0xFFFFFFFF, {Msg{512, 0, B("USE")}})));
        const auto answer = client.ReadPacket();
        ASSERT_TRUE(answer);
        // The answer is a bare header of 16 octets: the sequence is repeated in octets 8 to 11,
        // and the last four hold the total length, 16, most significant octet first.
        EXPECT_EQ(answer->raw, (Bytes{2, 0, 0, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 16}));
    }
    EXPECT_EQ(host.Stats().pluginPacketsReceived, 2u);
}

// SetUp goes through connect, negotiation and log-on, and returns the reply to the log-on packet,
// which has sequence 0. Type 193 is an acceptance whose text is the hint, here "0".
TEST_F(HostTest, AcceptsLogonByDefault)
{
    const auto reply = client.SetUp("127.0.0.1", host.TcpPort(), "trader");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->sequence, 0u);
    ASSERT_EQ(reply->messages.size(), 1u);
    EXPECT_EQ(reply->messages[0].type, 193);
    EXPECT_EQ(reply->Text(0), "0");
    EXPECT_EQ(reply->messages[0].userValue, 7u);
    const auto session = host.Sessions().at(0);
    EXPECT_TRUE(session.loggedOn);
    EXPECT_EQ(session.user, "trader");
    EXPECT_EQ(session.stage, testhost::Stage::Ready);
}

TEST_F(HostTest, LogonHandlerDecides)
{
    // One handler gives three outcomes by user name: an acceptance with hint 91, a scripted answer
    // without messages, and a refusal with a reason.
    host.SetLogonHandler([](const testhost::SessionInfo&, const testhost::LogonRequest& r) {
        if (r.user == "old")
            return testhost::LogonDecision::Accept(91);
        if (r.user == "none")
            return testhost::LogonDecision::Scripted({}, false);
        return testhost::LogonDecision::Refuse("Unknown user " + r.user);
    });
    const auto hint = client.SetUp("127.0.0.1", host.TcpPort(), "old");
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->messages.at(0).type, 193);
    EXPECT_EQ(hint->Text(0), "91");

    TcpClient second;
    const auto refused = second.SetUp("127.0.0.1", host.TcpPort(), "eve");
    ASSERT_TRUE(refused);
    // A refusal is type 192 and carries the reason as its text, where an acceptance carries the
    // hint.
    EXPECT_EQ(refused->messages.at(0).type, 192);
    EXPECT_EQ(refused->Text(0), "Unknown user eve");
    // Nothing is served on a refused connection.
    ASSERT_TRUE(second.Send(PacketBytes(1, {Msg{17, 1, B("x")}})));
    EXPECT_TRUE(second.WaitClosed());

    TcpClient third;
    const auto empty = third.SetUp("127.0.0.1", host.TcpPort(), "none");
    ASSERT_TRUE(empty);
    // The scripted answer is still a packet, just the 16-octet header. Its false flag counts it as
    // a refusal, so "eve" and "none" make two refusals against one acceptance for "old".
    EXPECT_EQ(empty->messageCount, 0);
    EXPECT_EQ(empty->totalLength, 16);
    EXPECT_EQ(host.Stats().logonsAccepted, 1u);
    EXPECT_EQ(host.Stats().logonsRefused, 2u);
}

TEST_F(HostTest, SeesTheRelogonMark)
{
    ASSERT_TRUE(client.SetUp("127.0.0.1", host.TcpPort()));
    // A second log-on message, type 129, on a connection that is already logged on; the last
    // argument of LogonText sets the mark. Reading the reply first makes sure that the host has
    // handled it before the session is looked at.
    ASSERT_TRUE(client.Send(PacketBytes(0, {Msg{129, 1, rawclient::LogonText("trader", "x", true)}})));
    ASSERT_TRUE(client.ReadPacket());
    EXPECT_TRUE(host.Sessions().at(0).relogon);
}

TEST_F(HostTest, ReplyCarriesTheSequenceAndEachRequestsUserValue)
{
    std::vector<std::pair<std::uint16_t, std::string>> seen;
    // Type 17 gets two replies and type 300 gets three, all gathered into one packet in request
    // order: messages 0 and 1 answer the first request, 2 to 4 the second.
    host.SetMessageHandler([&](const testhost::SessionInfo&, const testhost::IncomingMessage& m) {
        seen.emplace_back(m.type, std::string(m.data.begin(), m.data.end()));
        testhost::Replies r{testhost::Reply::Text(3, "done " + std::to_string(m.type)), testhost::Reply::Text(0, "")};
        if (m.type == 300)
            r.push_back(testhost::Reply{5, {}, 0xBEEF});
        return r;
    });
    ASSERT_TRUE(client.SetUp("127.0.0.1", host.TcpPort(), "trader"));
    ASSERT_TRUE(client.Send(PacketBytes(1, {Msg{17, 0x1111, B("abc")}, Msg{300, 0x2222, {}}}, 0)));
    const auto reply = client.ReadPacket();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->type, 2);
    EXPECT_EQ(reply->sequence, 1u);
    ASSERT_EQ(reply->messages.size(), 5u);
    EXPECT_EQ(reply->Text(0), "done 17");
    EXPECT_EQ(reply->messages[0].userValue, 0x1111u);
    EXPECT_EQ(reply->messages[1].userValue, 0x1111u);
    EXPECT_EQ(reply->messages[2].userValue, 0x2222u);
    EXPECT_EQ(reply->messages[3].userValue, 0x2222u);
    EXPECT_EQ(reply->messages[4].userValue, 0xBEEFu);
    // The sequence stands in each message as well as in the packet header, and both must name the
    // request packet.
    for (const auto& m : reply->messages)
        EXPECT_EQ(m.packetSequence, 1u);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::pair<std::uint16_t, std::string>{17, "abc"}));
    EXPECT_EQ(seen[1].first, 300);
}

// A packet is answered even when nobody handles its messages: the client needs the sequence back
// to free its place in the window, so an empty packet with sequence 9 is sent.
TEST_F(HostTest, WithoutHandlerRepliesWithAnEmptyPacket)
{
    ASSERT_TRUE(client.SetUp("127.0.0.1", host.TcpPort()));
    ASSERT_TRUE(client.Send(PacketBytes(9, {Msg{17, 1, B("abc")}})));
    const auto reply = client.ReadPacket();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->sequence, 9u);
    EXPECT_EQ(reply->messageCount, 0);
}

TEST_F(HostTest, AnswersEveryPacketOfTheWindowInOrder)
{
    ASSERT_TRUE(client.SetUp("127.0.0.1", host.TcpPort(), "trader", 2));
    // Because the replies are held until there are two, the client must send both requests before
    // it reads, which a window of 2 allows. It then has to split one stream of octets back into
    // two packets.
    host.BatchNextReplies(2); // both replies leave in one write
    for (std::uint32_t seq = 1; seq <= 2; ++seq)
        ASSERT_TRUE(client.Send(PacketBytes(seq, {Msg{17, seq, {}}})));
    for (std::uint32_t seq = 1; seq <= 2; ++seq) {
        const auto reply = client.ReadPacket();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->sequence, seq);
    }
    // The log-on answer is not counted here: two requests make two replies.
    EXPECT_EQ(host.Stats().repliesSent, 2u);
    EXPECT_EQ(host.Stats().windowViolations, 0u);
    // The count of unanswered packets belongs to the host's side and may drop just after the
    // client has read the reply, hence the wait.
    EXPECT_TRUE(host.WaitFor([](const auto& s) { return s.sessions.at(0).unanswered == 0; }, 5s));
}

TEST_F(HostTest, PacketsBeyondTheWindowAreReported)
{
    ASSERT_TRUE(client.SetUp("127.0.0.1", host.TcpPort(), "trader", 2));
    // The delay keeps the first two packets unanswered while the third arrives. Without it the
    // host could answer in time and the window would not be exceeded.
    host.SetReplyDelay(std::chrono::milliseconds(500));
    for (std::uint32_t seq = 1; seq <= 3; ++seq)
        ASSERT_TRUE(client.Send(PacketBytes(seq, {Msg{17, seq, {}}})));
    ASSERT_TRUE(host.WaitFor([](const auto& s) { return s.stats.packetsReceived == 3; }, 5s));
    // Packets 1 and 2 fill the window of 2, so only packet 3 counts.
    EXPECT_EQ(host.Stats().windowViolations, 1u);
    // Late, but every one is answered.
    for (std::uint32_t seq = 1; seq <= 3; ++seq) {
        const auto reply = client.ReadPacket();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->sequence, seq);
    }
}

TEST_F(HostTest, WarnsOfConnectInfoThatNoClientSends)
{
    ASSERT_TRUE(client.Connect("127.0.0.1", host.TcpPort()));
    // The other tests send an empty host type and version 0, as a client does; these are the
    // values of a host. The connection is answered all the same, and one problem is noted, which
    // must be in place before the answer leaves.
    ASSERT_TRUE(client.Send(rawclient::ConnectInfoBytes("X", 40201, 30000, 30000, 1, 0)));
    ASSERT_TRUE(client.ReadExactly(52));
    const auto problems = host.Snapshot().problems;
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].text.find("host type 'X', protocol version 40201"), std::string::npos);
}

TEST_F(HostTest, LogoffIsRecordedAndAnswered)
{
    ASSERT_TRUE(client.SetUp("127.0.0.1", host.TcpPort(), "trader"));
    // The log-off, type 130, carries the user name padded with spaces to 12 characters. It is
    // answered like a request, under its own sequence.
    ASSERT_TRUE(client.Send(PacketBytes(1, {Msg{130, 0, B("trader      ")}}, 0)));
    const auto reply = client.ReadPacket();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->sequence, 1u);
    EXPECT_TRUE(host.Sessions().at(0).loggedOff);
    EXPECT_EQ(host.Stats().logoffs, 1u);
}

TEST_F(HostTest, PostedMessagesRideInTheNextReply)
{
    ASSERT_TRUE(client.SetUp("127.0.0.1", host.TcpPort(), "trader"));
    const auto id = host.Sessions().at(0).id;
    // A posted message waits until the client sends something. The request below has no handler
    // and so adds no message of its own, which leaves the posted one alone in the reply, with its
    // user value 77 and not the request's 5.
    EXPECT_TRUE(host.Post(id, testhost::Reply{3, B("news"), 77}));
    // A session id that does not exist is reported by false and nothing is queued.
    EXPECT_FALSE(host.Post(id + 100, testhost::Reply{}));
    ASSERT_TRUE(client.Send(PacketBytes(1, {Msg{17, 5, {}}})));
    const auto reply = client.ReadPacket();
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->messages.size(), 1u);
    EXPECT_EQ(reply->Text(0), "news");
    EXPECT_EQ(reply->messages[0].userValue, 77u);
}

TEST_F(HostTest, ServerInitiatedPluginPacketBetweenReplies)
{
    ASSERT_TRUE(client.SetUp("127.0.0.1", host.TcpPort(), "trader"));
    // Unlike a posted message, this packet leaves without waiting for a request. Its sequence
    // 0xFFFFFFFF lets a client tell it from the reply to a packet it has sent.
    ASSERT_TRUE(host.SendPluginPacket(host.Sessions().at(0).id, {testhost::PluginMessage{512, B("   ")}}));
    const auto packet = client.ReadPacket();
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->sequence, 0xFFFFFFFFu);
    ASSERT_EQ(packet->messages.size(), 1u);
    EXPECT_EQ(packet->messages[0].packetSequence, 0xFFFFFFFFu);
    EXPECT_EQ(packet->messages[0].userValue, 0u);
    EXPECT_EQ(packet->Text(0), "   ");
}

TEST_F(HostTest, ClosedSessionsAreKeptAndReported)
{
    // Atomic because the handler runs on the host's side while the test goes on.
    std::atomic<int> closedCalls{0};
    host.SetSessionClosedHandler([&](const testhost::SessionInfo& info) {
        EXPECT_FALSE(info.open);
        ++closedCalls;
    });
    ASSERT_TRUE(client.SetUp("127.0.0.1", host.TcpPort(), "trader"));
    client.Close();
    ASSERT_TRUE(host.WaitFor([](const auto& s) { return s.sessions.empty() && s.closedSessions.size() == 1; }, 5s));
    EXPECT_EQ(host.Snapshot().closedSessions[0].user, "trader");
    // Stopping first means that no further call can come, so the count is final: one for the
    // closed session and no second one from the stop.
    host.Stop();
    EXPECT_EQ(closedCalls.load(), 1);
}

TEST_F(HostTest, ThrowingHandlerFailsOnlyItsConnection)
{
    host.SetMessageHandler([](const testhost::SessionInfo&, const testhost::IncomingMessage& m) -> testhost::Replies {
        // The exception ends the connection that caused it without a reply, and its text is kept
        // among the problems. The second client shows that the host goes on serving.
        if (m.type == 66)
            throw std::runtime_error("scripted failure");
        return {testhost::Reply::Text(3, "ok")};
    });
    ASSERT_TRUE(client.SetUp("127.0.0.1", host.TcpPort(), "trader"));
    ASSERT_TRUE(client.Send(PacketBytes(1, {Msg{66, 1, {}}})));
    EXPECT_TRUE(client.WaitClosed());
    // Read without a wait, so the problem has to be recorded before the client can see the
    // connection close.
    EXPECT_NE(host.Snapshot().problems.back().text.find("scripted failure"), std::string::npos);
    TcpClient other;
    ASSERT_TRUE(other.SetUp("127.0.0.1", host.TcpPort(), "trader"));
    ASSERT_TRUE(other.Send(PacketBytes(1, {Msg{17, 1, {}}})));
    const auto reply = other.ReadPacket();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Text(0), "ok");
}

// Needs the proc file system. The iteration's own descriptor is counted too, but in both counts,
// so comparing two results is still right.
std::size_t OpenDescriptors()
{
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++n;
    }
    return n;
}

TEST(HostLifetime, StopClosesEverySocketAndThread)
{
    const std::size_t before = OpenDescriptors();
    {
        testhost::Host host;
        host.Start();
        TcpClient a, b;
        ASSERT_TRUE(a.SetUp("127.0.0.1", host.TcpPort(), "trader"));
        ASSERT_TRUE(b.SetUp("127.0.0.1", host.TcpPort(), "trader"));
        // The delay is far longer than the test, so the reply is certain to be pending at the
        // stop.
        host.SetReplyDelay(std::chrono::milliseconds(10000));
        ASSERT_TRUE(a.Send(PacketBytes(1, {Msg{17, 1, {}}}))); // a reply still queued at the stop
        // The count goes up when the reply is queued, not when it is written: with a delay of 10 s
        // it could not reach 1 within 5 s otherwise.
        ASSERT_TRUE(host.WaitFor([](const auto& s) { return s.stats.repliesSent == 1; }, 5s));
        host.Stop();
        EXPECT_FALSE(host.Running());
        EXPECT_TRUE(a.WaitClosed());
        EXPECT_TRUE(b.WaitClosed());
        host.Stop(); // idempotent
    }
    // Compared outside the inner scope, so that the clients' own sockets are closed as well and
    // any difference is the host's.
    EXPECT_EQ(OpenDescriptors(), before);
}

// A plug-in standing in for a negotiated body transform.
class XorPlugin : public testhost::SessionPlugin {
public:
    // A type 512 message switches the transform on during set-up and is ignored later. The flag is
    // already set when the answer goes out, yet the client reads that answer in plain form:
    // plug-in packets do not pass through the transform.
    bool OnPluginPacket(const testhost::SessionInfo&, std::span<const testhost::MessageView> messages, bool duringSetup,
                        std::vector<testhost::PluginMessage>& answer) override
    {
        for (const auto& m : messages)
            if (m.header.type == 512 && duringSetup) {
                on_ = true;
                answer.push_back({512, B("USE")});
            }
        return true;
    }
    // Both directions can share one function because the mask undoes itself: 0x6F becomes 0x35,
    // and masking 0x35 gives 0x6F again. Bodies pass unchanged until negotiation has switched it
    // on.
    bool RecvFromNet(std::vector<std::uint8_t>& body) override { return Flip(body); }
    bool SendToNet(std::vector<std::uint8_t>& body) override { return Flip(body); }

private:
    bool Flip(std::vector<std::uint8_t>& body)
    {
        if (on_)
            for (auto& b : body)
                b ^= 0x5A;
        return true;
    }
    bool on_ = false;
};

// The client's half of the transform. The first 16 octets, the header, stay plain so that the
// receiver can still find the length; a packet without a body comes back unchanged.
Bytes Masked(Bytes packet)
{
    for (std::size_t i = 16; i < packet.size(); ++i)
        packet[i] ^= 0x5A;
    return packet;
}

TEST_F(HostTest, PluginSeamNegotiatesAndTransformsBodies)
{
    // The plug-in has to be set before the client connects, since it takes part in that
    // connection's negotiation.
    host.SetPlugins({[] { return std::make_unique<XorPlugin>(); }});
    host.SetMessageHandler([](const testhost::SessionInfo&, const testhost::IncomingMessage& m) {
        return testhost::Replies{testhost::Reply::Bytes(3, m.data)};
    });
    ASSERT_TRUE(client.Connect("127.0.0.1", host.TcpPort()));
    ASSERT_TRUE(client.Send(rawclient::ConnectInfoBytes("", 0, 30000, 30000, 1, 0)));
    ASSERT_TRUE(client.ReadExactly(52));
    ASSERT_TRUE(client.Send(PacketBytes(0xFFFFFFFF, {Msg{512, 0, B("USE")}})));
    const auto offer = client.ReadPacket();
    ASSERT_TRUE(offer);
    ASSERT_EQ(offer->messages.size(), 1u);
    EXPECT_EQ(offer->Text(0), "USE");

    ASSERT_TRUE(client.Send(Masked(PacketBytes(0, {Msg{129, 1, rawclient::LogonText("trader", "x")}}))));
    // Read raw, because the messages in the body make no sense until the mask is off; only then is
    // the packet parsed.
    const auto raw = client.ReadRawPacket();
    ASSERT_TRUE(raw);
    const auto reply = rawclient::ParsePacket(Masked(*raw));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->messages.at(0).type, 193);
    // The host can have found the user only by unmasking the body before reading it.
    EXPECT_TRUE(host.Sessions().at(0).loggedOn);

    ASSERT_TRUE(client.Send(Masked(PacketBytes(1, {Msg{17, 4, B("order")}}))));
    const auto data = client.ReadRawPacket();
    ASSERT_TRUE(data);
    const auto echoed = rawclient::ParsePacket(Masked(*data));
    ASSERT_TRUE(echoed);
    EXPECT_EQ(echoed->Text(0), "order");
    EXPECT_EQ(echoed->sequence, 1u);
}

} // namespace
