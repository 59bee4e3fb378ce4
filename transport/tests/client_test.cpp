// The client against the test host on loopback: connection, log-on, the
// packet window, replies routed by user value, bad packets and recovery.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>
#include <testhost/host.h>
#include <wrel/wrel.h>

#include "client.h"
#include "support.h"

namespace {

using namespace std::chrono_literals;
using testhost::Host;
using testhost::HostOptions;
using testhost::IncomingMessage;
using testhost::Replies;
using testhost::Reply;
using testhost::SessionInfo;

// Builds a log-on record of a fixed 76 characters: the user in 12, then the password in 64, both
// filled up with blanks. resize also cuts a longer value, so the password starts at offset 12
// whatever user is passed.
std::string LogonData(const std::string& user, const std::string& password)
{
    std::string data = user;
    data.resize(12, ' ');
    std::string pw = password;
    pw.resize(64, ' ');
    return data + pw;
}

// Replies to each message with its own type and data, upper-cased.
Replies Echo(const SessionInfo&, const IncomingMessage& m)
{
    std::string text(m.data.begin(), m.data.end());
    // toupper is defined for unsigned char values and EOF, so a plain char that may be negative is
    // converted first.
    for (char& ch : text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return {Reply::Text(m.type, text)};
}

// Shared by the two callbacks below and not reset between tests, so it tells something only right
// after a connect that ran a log-on.
int lastLogonReplyType = 0;
int AcceptAnyReply(int16_t type, const void*, int, uint32_t)
{
    lastLogonReplyType = type;
    return 0;
}
// The return value decides the log-on: 0 lets WRELConnect succeed, while the -1 for type 192 makes
// it return WREL_LOGON_REFUSED.
int RefuseType192(int16_t type, const void*, int, uint32_t)
{
    lastLogonReplyType = type;
    return type == 192 ? -1 : 0;
}

// Gives each test its own host, ini directory and handle slot. The host has to be running before
// Create, which takes the port from it, and a test that replaces the host must do so before it
// connects.
class WrelClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostOptions options;
        options.log = [](testhost::LogLevel, const std::string&) {};
        host = std::make_unique<Host>(options);
        host->SetMessageHandler(Echo);
        host->Start();
    }
    void TearDown() override
    {
        // The handle goes before the host. A test that disconnects h itself has to set it to
        // nullptr, or it would be disconnected a second time here.
        if (h != nullptr)
            WRELDisconnect(h);
        host->Stop();
    }

    // Writes client.ini from the loopback keys and creates h from it. An extra key replaces the
    // loopback key of the same name. An earlier handle in h is overwritten, not released, so a
    // caller that creates twice disconnects the first one itself.
    int Create(std::map<std::string, std::string> extra = {})
    {
        auto keys = vogtesting::LoopbackClientKeys(host->TcpPort());
        for (auto& [k, v] : extra)
            keys[k] = v;
        const std::string ini = dir.WriteIni("client.ini", {{"WRELClient", keys}});
        return WRELCreate(&h, ini.c_str(), nullptr, nullptr);
    }

    // A failed ASSERT leaves this method but not the test that called it, so the test runs on and
    // its next checks fail too.
    void Connect(std::map<std::string, std::string> extra = {})
    {
        ASSERT_EQ(0, Create(std::move(extra)));
        ASSERT_EQ(0, WRELConnect(h));
    }

    // Waits for one reply packet with a bound; the host answers at once.
    int Receive() { return WRELRecv(h, 3); }

    // Copies message index of the current reply into a string. When the call fails, the failure is
    // recorded and length is still 0, so the result is an empty string. Type and user may be left
    // null by tests that don't look at them.
    std::string Message(int index, int* type = nullptr, uint32_t* user = nullptr)
    {
        char buffer[30000];
        int length = 0;
        EXPECT_EQ(0, WRELGetMessage(h, index, type, buffer, sizeof buffer, &length, user));
        return std::string(buffer, static_cast<size_t>(length));
    }

    // Declared before the host and so destroyed after it.
    wreltest::TempDir dir;
    std::unique_ptr<Host> host;
    WRELHandle h = nullptr;
};

TEST_F(WrelClient, RequestAndReplyRoutedByUserValue)
{
    Connect();
    ASSERT_EQ(0, WRELStartPacket(h, 300, "first", 5, 0, 11));
    ASSERT_EQ(0, WRELAddMessage(h, 301, "second", 6, 22));
    ASSERT_EQ(0, WRELAddMessage(h, 302, nullptr, 4, 33)) << "a null message adds nothing";
    ASSERT_EQ(0, WRELEndPacket(h));
    ASSERT_EQ(0, Receive());
    // Three messages were offered, but the one with a null pointer and length 4 was left out, so
    // the echo brings back two.
    int count = 0;
    ASSERT_EQ(0, WRELNumMessages(h, &count));
    ASSERT_EQ(2, count);
    int type = 0;
    uint32_t user = 0;
    // Index 1 is read before index 0 on purpose: going back makes the lookup start over rather
    // than walk on from where it stood.
    EXPECT_EQ("SECOND", Message(1, &type, &user));
    EXPECT_EQ(301, type);
    EXPECT_EQ(22u, user);
    EXPECT_EQ("FIRST", Message(0, &type, &user)) << "the cursor restarts for an earlier index";
    EXPECT_EQ(11u, user);
    // With two messages the valid indexes are 0 and 1, so 2 is the first one past the end and -1
    // the first one below.
    EXPECT_EQ(WREL_BAD_INDEX, WRELMessageType(h, 2, &type));
    EXPECT_EQ(WREL_BAD_INDEX, WRELMessageType(h, -1, &type));

    const void* data = nullptr;
    int length = 0;
    // This call hands out a pointer and a length instead of filling a buffer, so the string is
    // built from both and not from a terminating zero.
    ASSERT_EQ(0, WRELMessage(h, 0, &type, &data, &length, &user));
    EXPECT_EQ("FIRST", std::string(static_cast<const char*>(data), static_cast<size_t>(length)));

    const auto sessions = host->Sessions();
    ASSERT_EQ(1u, sessions.size());
    EXPECT_EQ(1u, sessions[0].lastSequence) << "the first packet of a handle carries sequence 1";
    ASSERT_EQ(0, WRELSend(h, 300, "x", 1, 0, 1));
    ASSERT_EQ(0, Receive());
    EXPECT_EQ(2u, host->Sessions()[0].lastSequence);
}

// The messages of a taken packet, read from the bytes it was handed over in.
std::vector<std::pair<uint32_t, std::string>> TakenMessages(const std::vector<uint8_t>& bytes, uint32_t offset,
                                                            int length)
{
    // The packet need not start at the front of the buffer, so every position is counted from
    // offset. The length handed over covers the packet header as well as the messages.
    WRELPktHdr packet;
    WRELPktHdrIn(bytes.data() + offset, &packet);
    EXPECT_EQ(length, packet.totalLength);
    std::vector<std::pair<uint32_t, std::string>> messages;
    uint32_t at = offset + WREL_PKTHDR_SIZE;
    for (int i = 0; i < packet.messageCount; ++i) {
        WRELMsg m;
        WRELMsgIn(bytes.data() + at, &m);
        // Message headers and data follow each other without padding. For "FIRST" and "SECOND",
        // with headers of 16 and 20 bytes, the position goes from offset + 16 to offset + 41 and
        // ends at offset + 67, which must equal the packet's length.
        at += WREL_MSGHDR_SIZE;
        messages.emplace_back(m.userValue, std::string(reinterpret_cast<const char*>(bytes.data() + at), m.length));
        at += m.length;
    }
    EXPECT_EQ(offset + static_cast<uint32_t>(length), at) << "the messages fill the packet";
    return messages;
}

TEST_F(WrelClient, TakenPacketOutlivesTheNextReceive)
{
    Connect();
    ASSERT_EQ(0, WRELStartPacket(h, 300, "first", 5, 0, 11));
    ASSERT_EQ(0, WRELAddMessage(h, 301, "second", 6, 22));
    ASSERT_EQ(0, WRELEndPacket(h));
    ASSERT_EQ(0, Receive());
    std::vector<uint8_t> kept;
    uint32_t offset = 0;
    int length = 0;
    ASSERT_EQ(0, WRELTakePacket(h, kept, &offset, &length));
    // decltype only names the type, a vector of user value and text; TakenMessages isn't run here.
    // The same type serves for the second expectation below.
    const decltype(TakenMessages(kept, offset, length)) first{{11u, "FIRST"}, {22u, "SECOND"}};
    EXPECT_EQ(first, TakenMessages(kept, offset, length));
    int count = 0;
    EXPECT_EQ(WREL_BAD_PACKET, WRELNumMessages(h, &count)) << "a taken packet is no longer the handle's";
    // The refused take gets the same three outputs as the successful one. As kept is read again
    // further down, this also shows that a refused take leaves them as they were.
    EXPECT_EQ(WREL_BAD_PACKET, WRELTakePacket(h, kept, &offset, &length));

    // The next packet lands in a buffer of the handle's own, not in the one handed over.
    ASSERT_EQ(0, WRELSend(h, 302, std::string(2000, 'z').c_str(), 2000, 0, 33));
    ASSERT_EQ(0, Receive());
    std::vector<uint8_t> next;
    uint32_t nextOffset = 0;
    int nextLength = 0;
    ASSERT_EQ(0, WRELTakePacket(h, next, &nextOffset, &nextLength));
    // The first packet is read again after another one was received and taken: had the handle gone
    // on using the buffer it gave away, the 2000 bytes of the second reply would have spoiled it.
    EXPECT_EQ(first, TakenMessages(kept, offset, length));
    const decltype(first) second{{33u, std::string(2000, 'Z')}};
    EXPECT_EQ(second, TakenMessages(next, nextOffset, nextLength));
}

// Two replies that arrive in one read: the first, taken, is copied out, and
// the second, still the handle's, is received and taken after it.
TEST_F(WrelClient, APacketTakenWithAnotherBehindItLeavesTheOtherToReceive)
{
    // Both packets must be under way before the first receive. With a window of one, the second
    // send would find no free slot.
    Connect({{"WindowSize", "2"}});
    host->BatchNextReplies(2);
    ASSERT_EQ(0, WRELSend(h, 300, "first", 5, 0, 11));
    ASSERT_EQ(0, WRELSend(h, 301, "second", 6, 0, 22));
    ASSERT_EQ(0, Receive());
    std::vector<uint8_t> kept;
    uint32_t offset = 0;
    int length = 0;
    ASSERT_EQ(0, WRELTakePacket(h, kept, &offset, &length));
    const decltype(TakenMessages(kept, offset, length)) first{{11u, "FIRST"}};
    EXPECT_EQ(first, TakenMessages(kept, offset, length));

    // A wait of 0 can't bring in anything that is still to come, so this succeeds only if the take
    // left the second reply's bytes with the handle.
    ASSERT_EQ(0, WRELRecv(h, 0)) << "the second reply arrived with the first";
    std::vector<uint8_t> next;
    uint32_t nextOffset = 0;
    int nextLength = 0;
    ASSERT_EQ(0, WRELTakePacket(h, next, &nextOffset, &nextLength));
    EXPECT_EQ(first, TakenMessages(kept, offset, length));
    const decltype(first) second{{22u, "SECOND"}};
    EXPECT_EQ(second, TakenMessages(next, nextOffset, nextLength));
}

TEST_F(WrelClient, WindowSlotsAndPacketErrors)
{
    Connect();
    // Nothing has been sent on this connection, so there is no reply to wait for and the call says
    // so instead of timing out.
    EXPECT_EQ(WREL_NOTHING_OUTSTANDING, WRELRecv(h, 0));
    EXPECT_EQ(WREL_NO_OPEN_PACKET, WRELEndPacket(h));
    EXPECT_EQ(WREL_NO_OPEN_PACKET, WRELAddMessage(h, 1, "x", 1, 0));
    ASSERT_EQ(0, WRELStartPacket(h, 300, "a", 1, 0, 0));
    EXPECT_EQ(WREL_PACKET_OPEN, WRELStartPacket(h, 300, "a", 1, 0, 0));
    ASSERT_EQ(0, WRELResetPacket(h));
    ASSERT_EQ(0, WRELStartPacket(h, 300, "a", 1, 0, 0)) << "reset frees the slot";
    int room = -1;
    ASSERT_EQ(0, WRELSpaceLeft(h, &room));
    // From 30000 bytes go 16 for the packet header, 21 for the message "a" with its header, and 20
    // for the header of the message still to be added. That leaves 29943 bytes of data.
    EXPECT_EQ(30000 - 16 - 21 - 20, room);
    std::string big(static_cast<size_t>(room + 1), 'x');
    // One byte over the limit, 29944, is refused. The packet has to stay open and unchanged by
    // that, since the same text less one byte must then fit exactly.
    EXPECT_EQ(WREL_NO_ROOM, WRELAddMessage(h, 301, big.data(), static_cast<int>(big.size()), 0));
    big.pop_back();
    EXPECT_EQ(0, WRELAddMessage(h, 301, big.data(), static_cast<int>(big.size()), 0));
    ASSERT_EQ(0, WRELEndPacket(h));
    // Ending the packet doesn't free its slot: it stays taken until the reply is received, after
    // which the same call succeeds.
    EXPECT_EQ(WREL_NO_FREE_SLOT, WRELStartPacket(h, 300, "b", 1, 0, 0)) << "window of one";
    ASSERT_EQ(0, Receive());
    EXPECT_EQ(0, WRELStartPacket(h, 300, "b", 1, 0, 0));
}

TEST_F(WrelClient, GetMessageNeedsABufferLargeEnough)
{
    Connect();
    const std::string twenty(20, 'q');
    ASSERT_EQ(0, WRELSend(h, 300, twenty.data(), 20, 0, 0));
    ASSERT_EQ(0, Receive());
    char small[10];
    // A value no message can have, so that an output written in spite of the error would show.
    int length = -1;
    EXPECT_EQ(WREL_BUFFER_TOO_SMALL, WRELGetMessage(h, 0, nullptr, small, sizeof small, &length, nullptr));
    EXPECT_EQ(-1, length) << "outputs are not written";
    EXPECT_EQ(WREL_NULL_BUFFER, WRELGetMessage(h, 0, nullptr, nullptr, 0, &length, nullptr));
    // A buffer of exactly the message's 20 bytes is enough, as no terminating zero is added.
    char exact[20];
    EXPECT_EQ(0, WRELGetMessage(h, 0, nullptr, exact, sizeof exact, &length, nullptr));
    EXPECT_EQ(20, length);
}

TEST_F(WrelClient, LogOnAcceptedAndRefused)
{
    const std::string good = LogonData("trader1", "digest");
    ASSERT_EQ(0, Create());
    // The log-on message is set between create and connect, because WRELConnect itself sends it
    // and passes the reply to the callback.
    ASSERT_EQ(0, WRELSetLogonMessage(h, 129, good.data(), static_cast<int>(good.size()), 5, AcceptAnyReply));
    ASSERT_EQ(0, WRELConnect(h));
    EXPECT_EQ(193, lastLogonReplyType);
    ASSERT_TRUE(host->WaitFor([](const testhost::HostSnapshot& s) { return s.stats.logonsAccepted == 1; }, 2s));

    // From here on the host refuses new log-ons; the first handle stays connected and is left to
    // TearDown.
    host->SetLogonHandler([](const SessionInfo&, const testhost::LogonRequest&) {
        return testhost::LogonDecision::Refuse("bad password");
    });
    WRELHandle second = nullptr;
    // The file Create wrote above, so that both handles have the same settings and differ just in
    // their callback.
    const std::string ini = dir.File("client.ini");
    ASSERT_EQ(0, WRELCreate(&second, ini.c_str(), nullptr, nullptr));
    ASSERT_EQ(0, WRELSetLogonMessage(second, 129, good.data(), static_cast<int>(good.size()), 5, RefuseType192));
    EXPECT_EQ(WREL_LOGON_REFUSED, WRELConnect(second));
    EXPECT_EQ(192, lastLogonReplyType);
    EXPECT_EQ(INVALID_SOCKET, second->tcp) << "a refused log-on closes the connection";
    // The refusal closed the socket but not the handle, which still has to be released.
    WRELDisconnect(second);
}

TEST_F(WrelClient, CallerTimeoutAndTwoRepliesInOneRead)
{
    Connect({{"WindowSize", "2"}, {"PacketTimeout", "5"}, {"ReceiveTimeout", "3"}});
    // The delay makes the poll right after the send come too early. The time-out must not give the
    // packet up, as the next receive still gets its reply.
    host->SetReplyDelay(500ms);
    ASSERT_EQ(0, WRELSend(h, 300, "slow", 4, 0, 1));
    EXPECT_EQ(WREL_TIMEOUT, WRELRecv(h, 0)) << "polling returns at once";
    ASSERT_EQ(0, WRELRecv(h, 3));
    host->SetReplyDelay(0ms);

    host->BatchNextReplies(2);
    ASSERT_EQ(0, WRELSend(h, 300, "one", 3, 0, 1));
    ASSERT_EQ(0, WRELSend(h, 300, "two", 3, 0, 2));
    ASSERT_EQ(0, Receive());
    EXPECT_EQ("ONE", Message(0));
    // Once both replies were read together, the socket itself may have nothing left to report. A
    // caller that waits on the socket therefore has to look at this count first, or it could sleep
    // with a reply at hand.
    int buffered = 0;
    EXPECT_EQ(h->tcp, WRELGetSocket(h, &buffered));
    EXPECT_GT(buffered, 0) << "a waiting caller learns that a reply is already here";
    // The second reply is already in the receive buffer: polling finds it.
    ASSERT_EQ(0, WRELRecv(h, 0));
    EXPECT_EQ("TWO", Message(0));
}

TEST_F(WrelClient, PluginPacketBetweenRepliesIsConsumed)
{
    Connect();
    // One receive has to pass over the injected packet and go on to the reply; it must neither be
    // returned to the caller nor use up the outstanding request.
    host->InjectPluginPacketBeforeNextReply({{512, {1, 2, 3}}});
    ASSERT_EQ(0, WRELSend(h, 300, "abc", 3, 0, 9));
    ASSERT_EQ(0, Receive());
    EXPECT_EQ("ABC", Message(0));
}

TEST_F(WrelClient, SplitReplyIsReassembled)
{
    Connect();
    // A cut at 10 falls within the 16 byte packet header, so the client can't even know the total
    // length from the first part.
    host->SplitNextReply(10, 200ms);
    ASSERT_EQ(0, WRELSend(h, 300, "split me", 8, 0, 0));
    ASSERT_EQ(0, Receive());
    EXPECT_EQ("SPLIT ME", Message(0));
}

TEST_F(WrelClient, MalformedRepliesAreBadPackets)
{
    using testhost::Malformation;
    const Malformation cases[] = {
        Malformation::BadType,         Malformation::TotalLengthTooSmall, Malformation::TotalLengthAboveClientLimit,
        Malformation::UnknownSequence, Malformation::CountTooHigh,        Malformation::MessageLengthPastEnd};
    // Every case starts on a new handle and connection, so that what one bad reply left behind
    // can't decide the next.
    for (Malformation m : cases) {
        if (h != nullptr)
            WRELDisconnect(h);
        // Cleared before Connect, so that TearDown doesn't release the old handle again if the new
        // one can't be created.
        h = nullptr;
        // A small receive buffer gives the case with a total length above the client's limit a low
        // limit to exceed.
        Connect({{"RecvBufferSize", "1000"}});
        host->CorruptNextReply(m);
        ASSERT_EQ(0, WRELSend(h, 300, "x", 1, 0, 0));
        EXPECT_EQ(WREL_BAD_PACKET, WRELRecv(h, 3)) << static_cast<int>(m);
    }
}

TEST_F(WrelClient, DroppedConnectionIsRebuiltAndThePacketSentAgain)
{
    const std::string logon = LogonData("trader1", "digest");
    ASSERT_EQ(0, Create());
    ASSERT_EQ(0, WRELSetLogonMessage(h, 129, logon.data(), static_cast<int>(logon.size()), 5, AcceptAnyReply));
    ASSERT_EQ(0, WRELConnect(h));
    // Just one packet is dropped, so the one sent again on the new connection is answered.
    host->DropOnNextPackets(1);
    ASSERT_EQ(0, WRELSend(h, 300, "again", 5, 0, 4));
    uint32_t user = 0;
    ASSERT_EQ(0, Receive());
    EXPECT_EQ("AGAIN", Message(0, nullptr, &user));
    EXPECT_EQ(4u, user);
    // Two of each: the first connection and the rebuilt one. The test connects once, so the second
    // connection and its log-on are the client's own doing.
    const auto stats = host->Stats();
    EXPECT_EQ(2u, stats.connectionsAccepted);
    EXPECT_EQ(2u, stats.logonsAccepted) << "the log-on follows every connection";
}

// A reply later than the packet timeout makes the client resend the packet
// on a new connection; the host answers it from what it answered then, so an
// order entered once rests in the book once. A fresh log-on is a new session
// whose packets are executed again whatever their numbers.
TEST_F(WrelClient, AResentPacketIsExecutedOnceAtTheHost)
{
    // Counted in the host's handler while the test reads it, hence atomic.
    std::atomic<int> ordersEntered{0};
    host->SetMessageHandler([&](const SessionInfo&, const IncomingMessage& m) {
        ++ordersEntered;
        return Replies{Reply::Text(m.type, "order " + std::to_string(ordersEntered.load()) + " rests")};
    });
    const std::string logon = LogonData("trader1", "digest");
    auto logOn = [&] {
        // A packet timeout of 1 lies below the reply delay of 3 s set further down, which is what
        // forces the resend.
        ASSERT_EQ(0, Create({{"PacketTimeout", "1"}}));
        ASSERT_EQ(0, WRELSetLogonMessage(h, 129, logon.data(), static_cast<int>(logon.size()), 5, AcceptAnyReply));
        ASSERT_EQ(0, WRELConnect(h));
        // As the automation object does: later connections of this client log on again with the mark.
        const std::string again = logon + "R";
        // Set after the connect, so the first log-on went out without the mark and a rebuilt
        // connection uses the marked one.
        ASSERT_EQ(0, WRELSetLogonMessage(h, 129, again.data(), static_cast<int>(again.size()), 5, AcceptAnyReply));
    };
    logOn();
    host->SetReplyDelay(3s);
    ASSERT_EQ(0, WRELSend(h, 300, "buy 10", 6, 0, 4));
    // The host counts the packet before its handler runs and reads the delay
    // only once it queues the reply: the reply is counted as it is queued.
    ASSERT_TRUE(host->WaitFor([](const testhost::HostSnapshot& s) { return s.stats.repliesSent >= 1; }, 5s));
    host->SetReplyDelay(0ms);
    ASSERT_EQ(0, WRELRecv(h, 10));
    // The text carries the count at the time the handler ran, so a second execution of the resent
    // packet would show here as "order 2 rests".
    EXPECT_EQ("order 1 rests", Message(0));
    EXPECT_EQ(1, ordersEntered.load());
    const auto stats = host->Stats();
    EXPECT_EQ(2u, stats.connectionsAccepted) << "the packet went again on a new connection";
    EXPECT_EQ(1u, stats.resendsAnsweredAgain);

    WRELDisconnect(h);
    h = nullptr;
    // A new handle numbers its packets from 1 again and its first log-on is unmarked, so the host
    // must not take this packet for the earlier one.
    logOn();
    ASSERT_EQ(0, WRELSend(h, 300, "buy 10", 6, 0, 4));
    ASSERT_EQ(0, Receive());
    EXPECT_EQ("order 2 rests", Message(0)) << "a new session's packet 1 is a new order";
    EXPECT_EQ(2, ordersEntered.load());
}

TEST_F(WrelClient, NoResendWithSendTriesZero)
{
    Connect({{"SendTries", "0"}});
    // The send still returns 0; the loss comes out at the receive, and the connection count of 1
    // shows that no new connection was tried.
    host->DropOnNextPackets(1);
    ASSERT_EQ(0, WRELSend(h, 300, "lost", 4, 0, 0));
    EXPECT_EQ(WREL_ATTEMPTS_EXHAUSTED, WRELRecv(h, 3));
    EXPECT_EQ(1u, host->Stats().connectionsAccepted);
}

TEST_F(WrelClient, SetUpFailuresAreReported)
{
    // One handle goes through all four failures, so a failed connect must leave it fit for the
    // next try. Each fault is taken back before the next is set, so that every error code has a
    // single cause.
    ASSERT_EQ(0, Create());
    host->SetSilentAt(testhost::Stage::Negotiation, true);
    EXPECT_EQ(WREL_SETUP_TIMEOUT, WRELConnect(h)) << "no answer to the empty plug-in packet";
    host->SetSilentAt(testhost::Stage::Negotiation, false);
    host->SetConnectionPolicy(testhost::ConnectionPolicy::CloseAtOnce);
    EXPECT_EQ(WREL_RECV_ERROR, WRELConnect(h)) << "the host closed before the connect information";
    host->SetConnectionPolicy(testhost::ConnectionPolicy::Refuse);
    EXPECT_EQ(WREL_ATTEMPTS_EXHAUSTED, WRELConnect(h));
    host->SetConnectionPolicy(testhost::ConnectionPolicy::Accept);
    host->SetAnswerProbes(false);
    EXPECT_EQ(WREL_ATTEMPTS_EXHAUSTED, WRELConnect(h));

    WRELHandle none = nullptr;
    // An ini file with a service but no host to ask: creating the handle succeeds, and the lack
    // shows at connect.
    const std::string ini = dir.WriteIni("none.ini", {{"WRELClient", {{"Service", "5555"}}}});
    ASSERT_EQ(0, WRELCreate(&none, ini.c_str(), nullptr, nullptr));
    EXPECT_EQ(WREL_NO_PROBE_TARGETS, WRELConnect(none));
    WRELDisconnect(none);
}

TEST_F(WrelClient, ServerWindowSizeAdoptedWhenOwnIsZero)
{
    // The window size is an option given when the host is built, so the fixture's host is
    // replaced. Connect comes afterwards and reads the new host's port.
    host->Stop();
    HostOptions options;
    options.log = [](testhost::LogLevel, const std::string&) {};
    options.windowSize = 3;
    host = std::make_unique<Host>(options);
    host->SetMessageHandler(Echo);
    host->Start();
    Connect({{"WindowSize", "0"}});
    // Its own size of 0 makes the client take over the 3 the host announces, with one slot for
    // each packet of the window.
    EXPECT_EQ(3, h->windowSize);
    EXPECT_EQ(3u, h->slots.size());
}

TEST_F(WrelClient, AnAbsurdServerWindowIsRefusedWithoutAllocating)
{
    // The first value is one above the limit, the other the largest a signed 32 bit integer holds,
    // 2147483647.
    for (const uint32_t announced : {WREL_MAX_ADOPTED_WINDOW + 1, 0x7FFFFFFFu}) {
        host->Stop();
        HostOptions options;
        options.log = [](testhost::LogLevel, const std::string&) {};
        options.windowSize = announced;
        host = std::make_unique<Host>(options);
        host->SetMessageHandler(Echo);
        host->Start();
        if (h != nullptr)
            WRELDisconnect(h);
        h = nullptr;
        ASSERT_EQ(0, Create({{"WindowSize", "0"}, {"ConnectTries", "1"}}));
        EXPECT_EQ(WREL_BAD_PACKET, WRELConnect(h)) << announced;
        // Still the configured 0 and no slots: the announced size has to be checked before it is
        // stored or used to size the slots.
        EXPECT_EQ(0, h->windowSize);
        EXPECT_TRUE(h->slots.empty());
        EXPECT_EQ(INVALID_SOCKET, h->tcp) << "a failed set-up closes the connection";
    }
}

} // namespace
