// Probing several test hosts on loopback addresses and choosing among them.
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <limits>
#include <testhost/host_group.h>
#include <thread>
#include <vector>
#include <wrel/wrel.h>

#include "client.h"
#include "support.h"

namespace {

using namespace std::chrono_literals;

// The address in network byte order, as the client keeps it, so the two compare directly.
uint32_t Ip(const char* text) { return inet_addr(text); }

class WrelProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        testhost::HostOptions options;
        options.log = [](testhost::LogLevel, const std::string&) {};
        group = std::make_unique<testhost::HostGroup>(3, options);
        // The lightest host is the second and the next lightest the third, so taking the first in
        // the list gives a wrong result that the tests notice.
        const uint32_t loads[] = {50, 10, 30};
        for (size_t i = 0; i < 3; ++i)
            (*group)[i].SetLoad(loads[i]);
    }
    void TearDown() override
    {
        if (h != nullptr)
            WRELDisconnect(h);
    }

    // Entries in extra replace the default keys of the same name. Policies and loads of the hosts
    // must be set before this call to count in the first choice.
    void Connect(std::map<std::string, std::string> extra)
    {
        auto keys = vogtesting::LoopbackClientKeys(group->TcpPort(), {}, "127.0.0.1,127.0.0.2,127.0.0.3");
        for (auto& [k, v] : extra)
            keys[k] = v;
        const std::string ini = dir.WriteIni("client.ini", {{"WRELClient", keys}});
        ASSERT_EQ(0, WRELCreate(&h, ini.c_str(), nullptr, nullptr));
        ASSERT_EQ(0, WRELConnect(h));
    }

    wreltest::TempDir dir;
    std::unique_ptr<testhost::HostGroup> group;
    // Stays null until a client exists; TearDown disconnects it when set.
    WRELHandle h = nullptr;
};

TEST_F(WrelProbe, LeastLoadedHostWhenAllAnswersAreCollected)
{
    // MaxHosts 0 sets no number of answers at which collecting ends, so all three loads are known
    // before the choice.
    Connect({{"MaxHosts", "0"}});
    EXPECT_EQ(Ip("127.0.0.2"), h->currentHost);
    EXPECT_EQ(1u, (*group)[1].Stats().connectionsAccepted);
}

TEST_F(WrelProbe, PreferredHostWinsWhateverItsLoad)
{
    Connect({{"MaxHosts", "0"}, {"PreferredIPAddress", "127.0.0.1"}});
    // This host has load 50, the heaviest, so nothing but the preference can explain the choice.
    EXPECT_EQ(Ip("127.0.0.1"), h->currentHost);
}

TEST_F(WrelProbe, NextHostWhenTheChosenOneRefusesConnections)
{
    (*group)[1].SetConnectionPolicy(testhost::ConnectionPolicy::Refuse);
    Connect({{"MaxHosts", "0"}});
    // Host 2 still answers the probe with the lowest load, 10. When its connection is refused the
    // client goes on to the next lightest, 30 on 127.0.0.3.
    EXPECT_EQ(Ip("127.0.0.3"), h->currentHost);
}

TEST_F(WrelProbe, DuplicateAnswersReplaceTheLoad)
{
    for (size_t i = 0; i < 3; ++i)
        (*group)[i].SetProbeAnswerCount(3);
    Connect({{"MaxHosts", "0"}});
    EXPECT_EQ(Ip("127.0.0.2"), h->currentHost);
    // Nine datagrams arrive from three hosts. They make three entries, and the chosen one is taken
    // out, which leaves two.
    EXPECT_EQ(2u, h->answers.size()) << "one entry per host, the chosen one removed";
}

// A client's probe socket is its own: no other socket that asks to share
// ports (as another client's would) is given its port, so the host's
// answers reach this client alone.
TEST_F(WrelProbe, AClientsProbePortIsItsAlone)
{
    const std::string ini =
        dir.WriteIni("client.ini", {{"WRELClient", vogtesting::LoopbackClientKeys(group->TcpPort())}});
    // Creating the client is enough: its probe socket already has a port, without any connect.
    ASSERT_EQ(0, WRELCreate(&h, ini.c_str(), nullptr, nullptr));
    sockaddr_in probe{};
    socklen_t length = sizeof probe;
    ASSERT_EQ(0, getsockname(h->udp, reinterpret_cast<sockaddr*>(&probe), &length));
    SOCKET other = socket(AF_INET, SOCK_DGRAM, 0);
    const int one = 1;
    // Two datagram sockets can share a port when both ask for it. This one does, so the bind below
    // fails only because the client's socket did not ask.
    ASSERT_EQ(0, setsockopt(other, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one));
    sockaddr_in any{};
    any.sin_family = AF_INET;
    // Already in network byte order as getsockname gave it, so it is not converted again.
    any.sin_port = probe.sin_port;
    EXPECT_NE(0, bind(other, reinterpret_cast<sockaddr*>(&any), sizeof any));
    EXPECT_EQ(EADDRINUSE, errno);
    closesocket(other);
}

// A datagram that looks like an answer but comes from an address that was
// not probed must not decide where the client logs on.
TEST_F(WrelProbe, StrayAnswersAreIgnored)
{
    auto keys = vogtesting::LoopbackClientKeys(group->TcpPort(), {}, "127.0.0.3");
    keys["MaxHosts"] = "0";
    const std::string ini = dir.WriteIni("client.ini", {{"WRELClient", keys}});
    ASSERT_EQ(0, WRELCreate(&h, ini.c_str(), nullptr, nullptr));
    sockaddr_in clientAddress{};
    socklen_t length = sizeof clientAddress;
    getsockname(h->udp, reinterpret_cast<sockaddr*>(&clientAddress), &length);
    // Only the port is wanted from getsockname; the stray sender needs a definite loopback address
    // to send to.
    clientAddress.sin_addr.s_addr = Ip("127.0.0.1");

    SOCKET stray = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = Ip("127.0.0.9");
    // Uses the hosts' own probe port, so that the source address is the one thing wrong with these
    // datagrams.
    from.sin_port = htons(group->UdpPort());
    ASSERT_EQ(0, bind(stray, reinterpret_cast<sockaddr*>(&from), sizeof from));
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        // Left at load 0, below each real host's load, so this answer would win if it were
        // accepted. It is repeated every 5 ms to be there before and during the probe.
        ConnectInfo answer{};
        ConnectInfo_hton(&answer);
        while (!stop) {
            sendto(stray, &answer, sizeof answer, 0, reinterpret_cast<sockaddr*>(&clientAddress), sizeof clientAddress);
            std::this_thread::sleep_for(5ms);
        }
    });
    // The result is kept and checked after the join. An ASSERT here could return while the thread
    // is still joinable, and destroying it then ends the program.
    const int result = WRELConnect(h);
    stop = true;
    sender.join();
    closesocket(stray);
    ASSERT_EQ(0, result);
    EXPECT_EQ(Ip("127.0.0.3"), h->currentHost);
}

// One datagram after another as they arrive on the probe socket: only a
// whole connect information from the service's port of a probed address
// counts, and a host that answers again renews its load.
TEST(WrelProbeAnswer, DatagramsTakenAsAnswers)
{
    // A bare client, without WRELCreate or sockets; the test fills in the fields that deciding
    // about an answer needs.
    WRELClient c;
    c.udpPort = htons(5555);
    c.possibleHosts = {Ip("10.1.2.3")};
    c.broadcastAddresses = {Ip("192.168.7.255")};
    c.maxHosts = 3;
    // The rows build on each other: answers is the number of entries held after that datagram, so
    // their order matters.
    const struct {
        const char* from;
        uint16_t port;
        int length;
        uint32_t load;
        bool taken;
        size_t answers;
    } datagrams[] = {
        {"10.1.2.3", 5555, WREL_CONNECTINFO_SIZE, 40, true, 1},
        {"10.1.2.3", 5555, WREL_CONNECTINFO_SIZE, 7, true, 1}, // renewed
        {"10.1.2.3", 5555, WREL_CONNECTINFO_SIZE - 1, 9, false, 1},
        {"10.1.2.3", 5555, WREL_CONNECTINFO_SIZE + 1, 9, false, 1}, // the real size of a longer datagram
        {"10.1.2.3", 5556, WREL_CONNECTINFO_SIZE, 9, false, 1},
        {"10.1.2.4", 5555, WREL_CONNECTINFO_SIZE, 9, false, 1},
        {"192.168.8.20", 5555, WREL_CONNECTINFO_SIZE, 9, false, 1},
        {"192.168.7.20", 5555, WREL_CONNECTINFO_SIZE, 0xFFFFFFFFu, true, 2}, // in the probed broadcast network
        {"192.168.7.21", 5555, WREL_CONNECTINFO_SIZE, 12, true, 3},
    };
    for (const auto& d : datagrams) {
        SCOPED_TRACE(std::string(d.from) + ":" + std::to_string(d.port) + " " + std::to_string(d.length));
        // Full is reached at three answers, so it must still be false before each row, including
        // the last, which starts with two.
        EXPECT_FALSE(ProbeCollectionFull(c));
        ConnectInfo info{};
        info.load = d.load;
        ConnectInfo_hton(&info);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = Ip(d.from);
        from.sin_port = htons(d.port);
        // The length is passed apart from the buffer, which holds one ConnectInfo. In the row one
        // byte longer the size must be refused without reading that extra byte.
        EXPECT_EQ(d.taken, TakeProbeAnswer(c, reinterpret_cast<const uint8_t*>(&info), d.length, from));
        ASSERT_EQ(d.answers, c.answers.size());
        if (d.taken) {
            const auto found = std::find_if(c.answers.begin(), c.answers.end(),
                                            [&](const ProbeAnswer& a) { return a.address == from.sin_addr.s_addr; });
            ASSERT_NE(found, c.answers.end());
            // Loads are kept signed, so 0xFFFFFFFF is stored as -1.
            EXPECT_EQ(static_cast<int32_t>(d.load), found->load);
        }
    }
    EXPECT_TRUE(ProbeCollectionFull(c)) << "MaxHosts answers end the collection";
    // The stored loads are 7, -1 and 12, and the comparison is signed, so the host that sent
    // 0xFFFFFFFF is chosen.
    EXPECT_EQ(Ip("192.168.7.20"), SelectWRELHost(c, 0)) << "the least loaded";
}

// The current host stays while its load is within the threshold of the
// lightest, also when the loads are the largest an answer can carry.
TEST(WrelProbeAnswer, CurrentHostKeptWithinTheThresholdAtTheLargestLoads)
{
    const int32_t top = std::numeric_limits<int32_t>::max();
    const struct {
        int32_t current, other;
        bool kept;
    } cases[] = {{25, 20, true}, {31, 20, false}, {top, top - 5, true}, {top, top - 11, false}};
    // The threshold of 10 is an absolute difference: 25 - 20 = 5 keeps the current host, 31 - 20 =
    // 11 moves. At the top, adding 10 to top - 5 would pass the 32-bit limit, so the comparison
    // must not overflow there.
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.current) + " against " + std::to_string(k.other));
        WRELClient c;
        c.udpPort = htons(5555);
        c.possibleHosts = {Ip("10.1.2.3"), Ip("10.1.2.4")};
        c.maxHosts = 0;
        c.loadBalanceThreshold = 10;
        for (const auto& [host, load] : {std::pair{"10.1.2.3", k.current}, std::pair{"10.1.2.4", k.other}}) {
            ConnectInfo info{};
            info.load = static_cast<uint32_t>(load);
            ConnectInfo_hton(&info);
            sockaddr_in from{};
            from.sin_family = AF_INET;
            from.sin_addr.s_addr = Ip(host);
            from.sin_port = c.udpPort;
            ASSERT_TRUE(TakeProbeAnswer(c, reinterpret_cast<const uint8_t*>(&info), sizeof info, from));
        }
        // The second argument is the host now in use; the threshold works in its favour.
        EXPECT_EQ(Ip(k.kept ? "10.1.2.3" : "10.1.2.4"), SelectWRELHost(c, Ip("10.1.2.3")));
    }
}

// The re-probe comes a random 0 to 2 x LoadBalanceSpread - 1 seconds after
// LoadBalanceTime, and every value of that range can occur, also for the
// largest spread the option holds.
TEST(WrelProbeAnswer, EveryDelayOfTheSpreadCanComeAtTheReprobe)
{
    const int32_t top = std::numeric_limits<int32_t>::max();
    // Small spreads let every delay be counted. The large ones double to 2^31 and 2^32 - 2, which
    // no longer fit a signed 32-bit value.
    for (const int32_t spread : {1, 3, 1 << 30, top}) {
        SCOPED_TRACE(spread);
        WRELClient c;
        // A fixed start value for the random numbers.
        c.randomState = 12345;
        c.loadBalanceTime = 7;
        c.loadBalanceSpread = spread;
        const int64_t span = 2 * static_cast<int64_t>(spread);
        // One counter for each possible delay, 2 for spread 1 and 6 for spread 3. For larger
        // spreads the counters are not used.
        std::vector<int> seen(std::min<int64_t>(span, 8));
        int64_t largest = 0;
        for (int i = 0; i < 4000; ++i) {
            const int64_t before = NowSeconds();
            const int64_t at = NextReprobe(c);
            const int64_t after = NowSeconds();
            // NextReprobe reads the clock itself at some moment between before and after, so the
            // lower bound uses the one and the upper bound the other.
            ASSERT_GE(at, before + 7);
            ASSERT_LT(at, after + 7 + span);
            const int64_t delay = at - after - 7;
            largest = std::max(largest, delay);
            // If the second changed during the call, delay may be one too small, even -1, and
            // would count in the wrong place or index outside the list. Such draws are skipped.
            if (span <= 8 && before == after)
                ++seen[static_cast<size_t>(delay)];
        }
        if (span <= 8)
            EXPECT_EQ(0, std::count(seen.begin(), seen.end(), 0)) << "every delay of a small spread comes";
        else
            EXPECT_GT(largest, span * 9 / 10) << "the top of a large spread is reached";
    }
}

TEST_F(WrelProbe, LoadBalancingMovesToALighterHostBetweenPackets)
{
    // Time 1 and spread 1 put the re-probe 1 to 2 seconds after the connect.
    Connect({{"MaxHosts", "0"}, {"LoadBalanceTime", "1"}, {"LoadBalanceSpread", "1"}});
    ASSERT_EQ(Ip("127.0.0.2"), h->currentHost);
    (*group)[1].SetLoad(90);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (h->currentHost == Ip("127.0.0.2") && std::chrono::steady_clock::now() < deadline) {
        // The client moves between packets, so the loop has to keep exchanging them. Each send and
        // receive must succeed, also in the round where the connection changes.
        ASSERT_EQ(0, WRELSend(h, 300, "tick", 4, 0, 0));
        ASSERT_EQ(0, WRELRecv(h, 3));
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(Ip("127.0.0.3"), h->currentHost);
    // One accepted connection: the client moved here once and stayed.
    EXPECT_EQ(1u, (*group)[2].Stats().connectionsAccepted);
}

} // namespace
