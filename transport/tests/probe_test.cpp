// Probing several test hosts on loopback addresses and choosing among them.
#include <atomic>
#include <gtest/gtest.h>
#include <testhost/host_group.h>
#include <thread>
#include <wrel/wrel.h>

#include "client.h"
#include "support.h"

namespace {

using namespace std::chrono_literals;

uint32_t Ip(const char* text) { return inet_addr(text); }

class WrelProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        testhost::HostOptions options;
        options.log = [](testhost::LogLevel, const std::string&) {};
        group = std::make_unique<testhost::HostGroup>(3, options);
        const uint32_t loads[] = {50, 10, 30};
        for (size_t i = 0; i < 3; ++i)
            (*group)[i].SetLoad(loads[i]);
    }
    void TearDown() override
    {
        if (h != nullptr)
            WRELDisconnect(h);
    }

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
    WRELHandle h = nullptr;
};

TEST_F(WrelProbe, LeastLoadedHostWhenAllAnswersAreCollected)
{
    Connect({{"MaxHosts", "0"}});
    EXPECT_EQ(Ip("127.0.0.2"), h->currentHost);
    EXPECT_EQ(1u, (*group)[1].Stats().connectionsAccepted);
}

TEST_F(WrelProbe, PreferredHostWinsWhateverItsLoad)
{
    Connect({{"MaxHosts", "0"}, {"PreferredIPAddress", "127.0.0.1"}});
    EXPECT_EQ(Ip("127.0.0.1"), h->currentHost);
}

TEST_F(WrelProbe, NextHostWhenTheChosenOneRefusesConnections)
{
    (*group)[1].SetConnectionPolicy(testhost::ConnectionPolicy::Refuse);
    Connect({{"MaxHosts", "0"}});
    EXPECT_EQ(Ip("127.0.0.3"), h->currentHost);
}

TEST_F(WrelProbe, DuplicateAnswersReplaceTheLoad)
{
    for (size_t i = 0; i < 3; ++i)
        (*group)[i].SetProbeAnswerCount(3);
    Connect({{"MaxHosts", "0"}});
    EXPECT_EQ(Ip("127.0.0.2"), h->currentHost);
    EXPECT_EQ(2u, h->answers.size()) << "one entry per host, the chosen one removed";
}

// A client's probe socket is its own: no other socket that asks to share
// ports (as another client's would) is given its port, so the host's
// answers reach this client alone.
TEST_F(WrelProbe, AClientsProbePortIsItsAlone)
{
    const std::string ini =
        dir.WriteIni("client.ini", {{"WRELClient", vogtesting::LoopbackClientKeys(group->TcpPort())}});
    ASSERT_EQ(0, WRELCreate(&h, ini.c_str(), nullptr, nullptr));
    sockaddr_in probe{};
    socklen_t length = sizeof probe;
    ASSERT_EQ(0, getsockname(h->udp, reinterpret_cast<sockaddr*>(&probe), &length));
    SOCKET other = socket(AF_INET, SOCK_DGRAM, 0);
    const int one = 1;
    ASSERT_EQ(0, setsockopt(other, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one));
    sockaddr_in any{};
    any.sin_family = AF_INET;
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
    clientAddress.sin_addr.s_addr = Ip("127.0.0.1");

    SOCKET stray = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = Ip("127.0.0.9");
    from.sin_port = htons(group->UdpPort());
    ASSERT_EQ(0, bind(stray, reinterpret_cast<sockaddr*>(&from), sizeof from));
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        ConnectInfo answer{};
        ConnectInfo_hton(&answer);
        while (!stop) {
            sendto(stray, &answer, sizeof answer, 0, reinterpret_cast<sockaddr*>(&clientAddress), sizeof clientAddress);
            std::this_thread::sleep_for(5ms);
        }
    });
    const int result = WRELConnect(h);
    stop = true;
    sender.join();
    closesocket(stray);
    ASSERT_EQ(0, result);
    EXPECT_EQ(Ip("127.0.0.3"), h->currentHost);
}

TEST_F(WrelProbe, LoadBalancingMovesToALighterHostBetweenPackets)
{
    Connect({{"MaxHosts", "0"}, {"LoadBalanceTime", "1"}, {"LoadBalanceSpread", "1"}});
    ASSERT_EQ(Ip("127.0.0.2"), h->currentHost);
    (*group)[1].SetLoad(90);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (h->currentHost == Ip("127.0.0.2") && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(0, WRELSend(h, 300, "tick", 4, 0, 0));
        ASSERT_EQ(0, WRELRecv(h, 3));
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(Ip("127.0.0.3"), h->currentHost);
    EXPECT_EQ(1u, (*group)[2].Stats().connectionsAccepted);
}

} // namespace
