/*
 * Runs real hosts on loopback and talks to them over UDP and TCP sockets. A probe goes out as one
 * datagram, and the answer is compared with the host's options, its current load and the address
 * it was sent to. The host works on its own while the test runs, so tests wait on its counters
 * with WaitFor before they change a setting or read a result that depends on an earlier datagram.
 */
#include <gtest/gtest.h>

#include <testhost/host.h>
#include <testhost/host_group.h>

#include "raw_client.h"

#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using rawclient::Bytes;
using rawclient::ConnectInfoBytes;
using rawclient::UdpClient;

// Reads the load as a big-endian number from bytes 48 to 51, so the answer must have at least 52
// bytes. Bytes 0, 0, 0, 42 give 42.
std::uint32_t LoadOf(const Bytes& answer)
{
    return std::uint32_t{answer[48]} << 24 | std::uint32_t{answer[49]} << 16 | std::uint32_t{answer[50]} << 8 |
        answer[51];
}

const Bytes kProbe = ConnectInfoBytes("", 40201, 30000, 30000, 1, 0);

TEST(Probe, AnswerCarriesTheLoadAndTheHostsSizes)
{
    testhost::HostOptions o;
    o.load = 42;
    o.hostType = "VOG";
    o.windowSize = 4;
    testhost::Host host(o);
    host.Start();
    // With the default options the probe port has the same number as the TCP port.
    ASSERT_EQ(host.UdpPort(), host.TcpPort());
    UdpClient udp;
    ASSERT_TRUE(udp.SendTo("127.0.0.1", host.UdpPort(), kProbe));
    const auto answer = udp.Receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->from, "127.0.0.1");
    EXPECT_EQ(answer->fromPort, host.UdpPort());
    // The answer has the probe's layout: the host type, window size and load come from the host,
    // while 40201 and both 30000s equal those of the probe.
    Bytes expected = ConnectInfoBytes("VOG", 40201, 30000, 30000, 4, 42);
    EXPECT_EQ(answer->bytes, expected);

    host.SetLoad(7);
    ASSERT_TRUE(udp.SendTo("127.0.0.1", host.UdpPort(), kProbe));
    const auto second = udp.Receive();
    ASSERT_TRUE(second);
    EXPECT_EQ(LoadOf(second->bytes), 7u);
}

// Clients' probe sockets are bound with SO_REUSEADDR to any port the
// kernel picks; none of them may share the host's probe port, or the answers
// to that client would go to the host (the rare "could not reach the host"
// of suites run in parallel).
TEST(Probe, NoClientsProbeSocketSharesTheHostsPort)
{
    testhost::Host host;
    host.Start();
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    const int one = 1;
    ASSERT_EQ(::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one), 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    // The address stays zero, which means every local address, so the bind collides with the
    // host's port whichever address the host uses. On Linux two UDP sockets can share a port if
    // both set SO_REUSEADDR, so setting it here makes the check strict.
    any.sin_port = htons(host.UdpPort());
    EXPECT_NE(::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any), 0);
    // errno is read before close, which could overwrite it.
    EXPECT_EQ(errno, EADDRINUSE);
    ::close(fd);
}

TEST(Probe, StopsAnsweringOnRequestAndAnswersTwiceOnRequest)
{
    testhost::Host host;
    host.Start();
    UdpClient udp;
    host.SetAnswerProbes(false);
    ASSERT_TRUE(udp.SendTo("127.0.0.1", host.UdpPort(), kProbe));
    // Wait until the host has dropped the probe; switching answers back on earlier could let it be
    // answered after all.
    ASSERT_TRUE(host.WaitFor([](const auto& s) { return s.stats.probesIgnored == 1; }, 5s));
    host.SetAnswerProbes(true);
    host.SetProbeAnswerCount(2);
    ASSERT_TRUE(udp.SendTo("127.0.0.1", host.UdpPort(), kProbe));
    EXPECT_TRUE(udp.Receive());
    EXPECT_TRUE(udp.Receive());
    // The ignored probe was never answered late.
    EXPECT_EQ(host.Stats().probesAnswered, 2u);
}

TEST(Probe, DelayedAnswerArrivesLateWithTheLoadOfThen)
{
    testhost::Host host;
    host.Start();
    host.SetProbeDelay(300ms);
    UdpClient udp;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(udp.SendTo("127.0.0.1", host.UdpPort(), kProbe));
    // The load changes after the probe has left but within the 300 ms delay, so 99 in the answer
    // shows that the load is read when the answer is made.
    host.SetLoad(99);
    const auto answer = udp.Receive();
    ASSERT_TRUE(answer);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    EXPECT_EQ(LoadOf(answer->bytes), 99u);
}

TEST(Probe, DatagramOfWrongSizeIsReportedAndIgnored)
{
    testhost::Host host;
    host.Start();
    UdpClient udp;
    ASSERT_TRUE(udp.SendTo("127.0.0.1", host.UdpPort(), Bytes(51, 0)));
    ASSERT_TRUE(udp.SendTo("127.0.0.1", host.UdpPort(), Bytes(600, 0xFF)));
    ASSERT_TRUE(host.WaitFor([](const auto& s) { return s.stats.badProbes == 2; }, 5s));
    EXPECT_EQ(host.Stats().probesAnswered, 0u);
    const auto problems = host.Snapshot().problems;
    ASSERT_FALSE(problems.empty());
    // The first recorded problem belongs to the first datagram, the one of 51 bytes.
    EXPECT_NE(problems.front().text.find("51 bytes"), std::string::npos);
    // Still answering proper probes.
    ASSERT_TRUE(udp.SendTo("127.0.0.1", host.UdpPort(), kProbe));
    EXPECT_TRUE(udp.Receive());
}

TEST(Probe, GroupSharesPortsAndAnswersFromEachAddress)
{
    // Member i listens on 127.0.0.(i + 1) and has load 10 * (i + 1), so both the sender address
    // and the load tell which member answered.
    testhost::HostGroup group(3);
    for (std::size_t i = 0; i < group.size(); ++i)
        group[i].SetLoad(static_cast<std::uint32_t>(10 * (i + 1)));
    UdpClient udp;
    for (std::size_t i = 0; i < group.size(); ++i) {
        EXPECT_EQ(group[i].TcpPort(), group.TcpPort());
        EXPECT_EQ(group[i].UdpPort(), group.UdpPort());
        const std::string address = "127.0.0." + std::to_string(i + 1);
        ASSERT_TRUE(udp.SendTo(address, group.UdpPort(), kProbe));
        const auto answer = udp.Receive();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->from, address);
        EXPECT_EQ(LoadOf(answer->bytes), 10 * (i + 1));
    }
    rawclient::TcpClient tcp;
    EXPECT_TRUE(tcp.Connect("127.0.0.2", group.TcpPort()));
    EXPECT_TRUE(group[1].WaitFor([](const auto& s) { return s.sessions.size() == 1; }, 5s));
    EXPECT_TRUE(group[0].Sessions().empty());
}

TEST(Probe, IndependentHostsGetTheirOwnPorts)
{
    testhost::HostOptions o;
    // With 0 each host gets a probe port of its own, and UdpPort reports the real number after
    // Start.
    o.udpPort = 0;
    testhost::Host a(o), b(o);
    a.Start();
    b.Start();
    EXPECT_NE(a.TcpPort(), b.TcpPort());
    EXPECT_NE(a.UdpPort(), 0);
    EXPECT_NE(a.UdpPort(), b.UdpPort());
}

} // namespace
