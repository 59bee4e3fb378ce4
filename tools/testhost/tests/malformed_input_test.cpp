// Bad input from a client: the host reports it, drops that connection and
// goes on serving everyone else.
#include <gtest/gtest.h>

#include <random>
#include <testhost/host.h>

#include "raw_client.h"

namespace {

using namespace std::chrono_literals;
using rawclient::Builder;
using rawclient::Bytes;
using rawclient::Msg;
using rawclient::PacketBytes;
using rawclient::TcpClient;

// Builds the 16-byte packet header. Count and total are written as given, so a case can state
// lengths that its bytes do not bear out.
Bytes Header(std::uint8_t type, std::uint32_t sequence, std::uint16_t count, std::uint16_t total)
{
    return Builder().u8(type).u8(0).u16(1).u32(0).u32(sequence).u16(count).u16(total).b;
}

// Builds a 20-byte message header of type 17. The length is only stated; the caller adds the data,
// or leaves it out.
Bytes MessageHeader(std::uint16_t length)
{
    return Builder().u16(17).u16(length).u32(0).u16(0).u16(0xFFFF).u32(1).u32(0).b;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

class MalformedInput : public testing::Test {
protected:
    void SetUp() override
    {
        testhost::HostOptions o;
        // A short bound keeps the stalled-packet test quick. Options are passed to the
        // constructor, which is why the host is created here.
        o.stallTimeout = 300ms;
        host = std::make_unique<testhost::Host>(o);
        host->Start();
    }

    // After bad input the host is still whole: a fresh client is served.
    void ExpectStillServing()
    {
        TcpClient fresh;
        // A failed ASSERT leaves only this helper: the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(fresh.SetUp("127.0.0.1", host->TcpPort(), "trader"));
        ASSERT_TRUE(fresh.Send(PacketBytes(1, {Msg{17, 1, {}}})));
        const auto reply = fresh.ReadPacket();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->sequence, 1u);
    }

    std::string LastProblem()
    {
        // With no problem recorded the result is an empty string, so a search for the expected
        // text simply fails instead of calling back() on an empty list.
        const auto problems = host->Snapshot().problems;
        return problems.empty() ? std::string() : problems.back().text;
    }

    std::unique_ptr<testhost::Host> host;
    TcpClient client;
};

// The last field is a fragment to be found in the reported problem, not its full text.
struct BadPacket {
    const char* name;
    Bytes bytes;
    const char* reported;
};

class MalformedPackets : public MalformedInput, public testing::WithParamInterface<BadPacket> {};

TEST_P(MalformedPackets, AreReportedAndDropTheConnection)
{
    // The log-on comes first, so the bad bytes arrive where data packets are expected.
    ASSERT_TRUE(client.SetUp("127.0.0.1", host->TcpPort(), "trader"));
    ASSERT_TRUE(client.Send(GetParam().bytes));
    EXPECT_TRUE(client.WaitClosed());
    EXPECT_EQ(host->Stats().badInput, 1u);
    EXPECT_NE(LastProblem().find(GetParam().reported), std::string::npos) << LastProblem();
    ExpectStillServing();
}

// The first three cases are wrong in the packet header alone. CountTooHigh has 16 + 20 = 36 bytes,
// so a second message header would start right at the end. DataPastEnd states 10 data bytes where
// 4 follow. LengthsDoNotAddUp states a total of 40, but its parts make 16 + 20 + 1 = 37. The
// plugin packet leaves 14 bytes for a 20-byte header, and the log-on packet, sequence 0, states 5
// data bytes and has none.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedPackets,
    testing::Values(
        BadPacket{"TypeOne", Header(1, 1, 0, 16), "packet type 1"},
        BadPacket{"TotalFifteen", Header(2, 1, 0, 15), "total length 15"},
        BadPacket{"TotalAboveLimit", Header(2, 1, 0, 30001), "total length 30001"},
        BadPacket{"CountTooHigh", Cat({Header(2, 1, 2, 36), MessageHeader(0)}), "message header past"},
        BadPacket{"DataPastEnd", Cat({Header(2, 1, 1, 40), MessageHeader(10), Bytes(4, 0)}), "message data past"},
        BadPacket{"LengthsDoNotAddUp", Cat({Header(2, 1, 1, 40), MessageHeader(1), Bytes(4, 0)}), "do not add up"},
        BadPacket{"PluginPacketBadLayout", Cat({Header(2, 0xFFFFFFFF, 1, 30), Bytes(14, 0)}), "message header past"},
        BadPacket{"LogonBadLayout", Cat({Header(2, 0, 1, 36), MessageHeader(5)}), "message data past"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MalformedInput, BadPacketDuringNegotiationIsRejected)
{
    ASSERT_TRUE(client.Connect("127.0.0.1", host->TcpPort()));
    ASSERT_TRUE(client.Send(rawclient::ConnectInfoBytes("", 0, 30000, 30000, 1, 0)));
    ASSERT_TRUE(client.ReadExactly(52));
    // Apart from type 7 this is an empty negotiation packet, so the type alone causes the
    // rejection.
    ASSERT_TRUE(client.Send(Header(7, 0xFFFFFFFF, 0, 16)));
    EXPECT_TRUE(client.WaitClosed());
    EXPECT_EQ(host->Stats().badInput, 1u);
}

TEST_F(MalformedInput, StalledPacketIsDroppedAfterTheBound)
{
    ASSERT_TRUE(client.SetUp("127.0.0.1", host->TcpPort(), "trader"));
    const Bytes packet = PacketBytes(1, {Msg{17, 1, Bytes(100, 'x')}});
    // The whole packet is 16 + 20 + 100 = 136 bytes. The first 50 hold both headers and 14 data
    // bytes, so the host waits for the rest until the 300ms stall bound ends it.
    ASSERT_TRUE(client.Send(std::span(packet).first(50)));
    EXPECT_TRUE(client.WaitClosed());
    EXPECT_NE(LastProblem().find("incomplete record: 50 bytes"), std::string::npos) << LastProblem();
}

TEST_F(MalformedInput, ShortConnectInfoThenCloseLeavesNoSession)
{
    ASSERT_TRUE(client.Connect("127.0.0.1", host->TcpPort()));
    ASSERT_TRUE(client.Send(Bytes(20, 0)));
    client.Close();
    // The host notices the close in its own time, so the test waits for the counter. A connection
    // that sent only 20 of the 52 setup bytes still counts as a closed session.
    ASSERT_TRUE(host->WaitFor([](const auto& s) { return s.stats.sessionsClosed == 1; }, 5s));
    EXPECT_TRUE(host->Sessions().empty());
}

TEST_F(MalformedInput, MalformedLogonIsRefusedByDefault)
{
    ASSERT_TRUE(client.SetUp("127.0.0.1", host->TcpPort()));
    // Ten bytes are no valid log-on text, but the packet's layout is sound, so the host answers
    // with a refusal, type 192, and keeps the session. A log-on packet with no message at all,
    // sent below, gets the same answer.
    ASSERT_TRUE(client.Send(PacketBytes(0, {Msg{129, 1, Bytes(10, 'a')}})));
    const auto reply = client.ReadPacket();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->messages.at(0).type, 192);
    EXPECT_FALSE(host->Sessions().at(0).loggedOn);
    TcpClient empty;
    ASSERT_TRUE(empty.SetUp("127.0.0.1", host->TcpPort()));
    ASSERT_TRUE(empty.Send(PacketBytes(0, {})));
    const auto none = empty.ReadPacket();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->messages.at(0).type, 192);
}

TEST_F(MalformedInput, DataBeforeLogonIsRefusedWhenLogonIsRequired)
{
    // Requiring a log-on is an option given at construction, so this test needs a host of its own.
    testhost::HostOptions o;
    o.requireLogon = true;
    testhost::Host strict(o);
    strict.Start();
    ASSERT_TRUE(client.SetUp("127.0.0.1", strict.TcpPort()));
    ASSERT_TRUE(client.Send(PacketBytes(1, {Msg{17, 1, {}}})));
    EXPECT_TRUE(client.WaitClosed());
    EXPECT_EQ(strict.Stats().badInput, 1u);
}

TEST_F(MalformedInput, RandomBytesNeverHurtTheHost)
{
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 20; ++round) {
        TcpClient noisy;
        ASSERT_TRUE(noisy.Connect("127.0.0.1", host->TcpPort()));
        Bytes noise(1 + random() % 3000);
        for (auto& b : noise)
            b = static_cast<std::uint8_t>(random());
        // Past the connect information so that the noise is read as packets.
        ASSERT_TRUE(noisy.Send(rawclient::ConnectInfoBytes("", 0, 30000, 30000, 1, 0)));
        // The result is ignored on purpose: the host may drop the connection while the noise is
        // still being sent.
        noisy.Send(noise);
        noisy.Close();
    }
    // The 20 matches the number of rounds above. Waiting for every session to close means the
    // noise is dealt with before the fresh client tries the host.
    ASSERT_TRUE(host->WaitFor([](const auto& s) { return s.stats.sessionsClosed == 20; }, 10s));
    ExpectStillServing();
}

} // namespace
