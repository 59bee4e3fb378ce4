/*
 * Creates clients from small ini files and reads their fields directly to check how configuration
 * text, option calls and log-on data end up in the handle. The fixture writes the ini file into a
 * temporary directory, creates the handle and disconnects it after the test. Nothing here connects
 * to a host, so the results come from WRELCreate and the setter calls alone. Tests of failing
 * creation call WRELCreate themselves, because the fixture's helper expects success.
 */
#include <gtest/gtest.h>
#include <wrel/wrel.h>

#include "client.h"
#include "support.h"

namespace {

using wreltest::TempDir;

// WRELSetOption takes its value as an integer, so text options travel as a pointer cast to
// intptr_t.
intptr_t Text(const char* t) { return reinterpret_cast<intptr_t>(t); }

class WrelOptions : public ::testing::Test {
protected:
    // Writes the keys under the given section and creates a client from that file; the suffix is
    // appended to the path to form the configuration string. It checks with EXPECT because ASSERT
    // cannot be used in a function that returns a value, so a caller that needs the handle tests
    // it for null.
    WRELHandle Create(std::map<std::string, std::string> keys, const std::string& section = "WRELClient",
                      const std::string& suffix = "")
    {
        // emplace leaves an existing entry alone, so a test can supply its own Service.
        keys.emplace("Service", "5555");
        const std::string ini = dir.WriteIni("client.ini", {{section, keys}});
        WRELHandle h = nullptr;
        EXPECT_EQ(0, WRELCreate(&h, (ini + suffix).c_str(), nullptr, nullptr));
        handles.push_back(h);
        return h;
    }
    // Disconnects what Create handed out. A test that disconnects such a handle itself must take
    // it off the list first.
    void TearDown() override
    {
        for (WRELHandle h : handles)
            WRELDisconnect(h);
    }

    TempDir dir;
    std::vector<WRELHandle> handles;
};

TEST_F(WrelOptions, SectionComesFromTheConfigurationString)
{
    WRELHandle plain = Create({{"MaxHosts", "4"}});
    EXPECT_EQ(4, plain->maxHosts);
    EXPECT_EQ("WRELClient", plain->section);
    // The section is written as "Other" and chosen by the ",Other" after the path; the plug-in
    // section name is derived from it by adding "_plugins".
    WRELHandle other = Create({{"MaxHosts", "6"}}, "Other", ",Other");
    EXPECT_EQ(6, other->maxHosts);
    EXPECT_EQ("Other_plugins", other->pluginSection);
}

TEST_F(WrelOptions, CreateFailsCleanly)
{
    // A non-null start value, so the null seen afterwards must have been written by WRELCreate.
    WRELHandle h = reinterpret_cast<WRELHandle>(0x1);
    EXPECT_EQ(WREL_NO_CONFIG, WRELCreate(&h, nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, h) << "no dangling handle after a failure";

    const std::string ini = dir.WriteIni("bad.ini", {{"WRELClient", {{"Service", "no-such-service"}}}});
    h = reinterpret_cast<WRELHandle>(0x1);
    EXPECT_EQ(WREL_UNKNOWN_SERVICE, WRELCreate(&h, ini.c_str(), nullptr, nullptr));
    EXPECT_EQ(nullptr, h);
    EXPECT_NE(std::string::npos,
              dir.ReadFile("wrel.eventlog").find("getservbyname tcp failed for service 'no-such-service'"));

    // The service is valid here, so the failure can come from the plug-in entry, which lacks the
    // comma between library and function.
    const std::string plugins = dir.WriteIni(
        "plugins.ini", {{"WRELClient", {{"Service", "5555"}}}, {"WRELClient_plugins", {{"broken", "nocomma"}}}});
    h = reinterpret_cast<WRELHandle>(0x1);
    EXPECT_EQ(WREL_PLUGINS_NOT_LOADED, WRELCreate(&h, plugins.c_str(), nullptr, nullptr));
    EXPECT_EQ(nullptr, h);
}

TEST_F(WrelOptions, OutOfRangeValuesBecomeDefaults)
{
    // Exactly one of the two member pointers is set in each row, matching the width of the field
    // under test.
    struct Case {
        const char* key;
        const char* value;
        int expected;
        int WRELClient::*field32;
        int16_t WRELClient::*field16;
    };
    // Rows sit on both sides of a limit where there is one: 999 and 30001 fall back to 30000,
    // while 1000 is kept. Text without a number gives the default, but "42abc" gives its leading
    // 42. The 16-bit fields are narrowed rather than range-checked at the top: 70000 - 65536 =
    // 4464.
    const Case cases[] = {
        {"SendBufferSize", "999", 30000, &WRELClient::sendBufferSize, nullptr},
        {"SendBufferSize", "30001", 30000, &WRELClient::sendBufferSize, nullptr},
        {"SendBufferSize", "1000", 1000, &WRELClient::sendBufferSize, nullptr},
        {"RecvBufferSize", "abc", 30000, &WRELClient::recvBufferSize, nullptr},
        {"LoadBalanceThreshold", "101", 0, &WRELClient::loadBalanceThreshold, nullptr},
        {"LoadBalanceThreshold", "100", 100, &WRELClient::loadBalanceThreshold, nullptr},
        {"LoadBalanceSpread", "0", 30, &WRELClient::loadBalanceSpread, nullptr},
        {"LoadBalanceTime", "-5", 0, &WRELClient::loadBalanceTime, nullptr},
        {"WindowSize", "-1", 1, &WRELClient::windowSize, nullptr},
        {"WindowSize", "0", 0, &WRELClient::windowSize, nullptr},
        {"MaxHosts", "0", 0, nullptr, &WRELClient::maxHosts},
        {"SendTries", "0", 0, nullptr, &WRELClient::sendTries},
        {"ConnectTries", "0", 1, nullptr, &WRELClient::connectTries},
        {"PacketTimeout", "70000", 4464, nullptr, &WRELClient::packetTimeout},
        {"CharacterTimeout", "0", 2, nullptr, &WRELClient::characterTimeout},
        {"ReceiveTimeout", "-3", 5, nullptr, &WRELClient::receiveTimeout},
        {"ConnectTime", "42abc", 42, nullptr, &WRELClient::connectTime},
    };
    for (const Case& c : cases) {
        WRELHandle h = Create({{c.key, c.value}});
        ASSERT_NE(nullptr, h);
        const int got = c.field32 != nullptr ? h->*c.field32 : h->*c.field16;
        EXPECT_EQ(c.expected, got) << c.key << "=" << c.value;
    }
    WRELHandle defaults = Create({});
    EXPECT_EQ(30000, defaults->sendBufferSize);
    EXPECT_EQ(1, defaults->windowSize);
    // There is one slot for each packet of the window, so the default window of 1 gives one slot.
    EXPECT_EQ(1u, defaults->slots.size());
}

TEST_F(WrelOptions, SetOptionRefusals)
{
    WRELHandle h = Create({});
    // 0 and 17 are option numbers the client does not know; the null handle below is refused with
    // a different code.
    EXPECT_EQ(WREL_BAD_OPTION, WRELSetOption(h, 0, 1));
    EXPECT_EQ(WREL_BAD_OPTION, WRELSetOption(h, 17, 1));
    EXPECT_EQ(WREL_BAD_HANDLE, WRELSetOption(nullptr, 4, 1));
    EXPECT_EQ(0, WRELSetOption(h, WREL_OPT_WINDOW_SIZE, 3));
    // Changing the window resizes the slot list at once, and the later buffer size must reach all
    // three slots, not just the first.
    EXPECT_EQ(3u, h->slots.size());
    EXPECT_EQ(0, WRELSetOption(h, WREL_OPT_SEND_BUFFER_SIZE, 2000));
    for (const auto& slot : h->slots)
        EXPECT_EQ(2000u, slot->buffer.size());
}

TEST_F(WrelOptions, ProbeTargetsArePossibleHostsThenBroadcastAddresses)
{
    WRELHandle h = Create({{"PossibleHosts", "127.0.0.2, 127.0.0.3, no.such.host.invalid"},
                           {"BroadcastAddress", "127.255.255.255,junk,10.1.255.255,192.168.1.255"}});
    ASSERT_EQ(6u, h->probeTargets.size());
    const char* expected[] = {"127.0.0.2",       "127.0.0.3",    "127.255.255.255",
                              "255.255.255.255", "10.1.255.255", "192.168.1.255"};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(inet_addr(expected[i]), h->probeTargets[i].sin_addr.s_addr) << i;
        EXPECT_EQ(htons(5555), h->probeTargets[i].sin_port);
    }
    // A null text clears the possible hosts and leaves the four broadcast targets.
    EXPECT_EQ(0, WRELSetOption(h, WREL_OPT_POSSIBLE_HOSTS, Text(nullptr)));
    EXPECT_EQ(4u, h->probeTargets.size());
    EXPECT_EQ(0, WRELSetOption(h, WREL_OPT_PREFERRED_IP_ADDRESS, Text("not an address")));
    // Unusable text must end as 0, not as the INADDR_NONE that inet_addr returns for it.
    EXPECT_EQ(0u, h->preferredAddress);
    EXPECT_EQ(0, WRELSetOption(h, WREL_OPT_PREFERRED_IP_ADDRESS, Text("127.0.0.3")));
    EXPECT_EQ(inet_addr("127.0.0.3"), h->preferredAddress);
}

TEST_F(WrelOptions, LogonMessageIsCopiedAndCanBeDropped)
{
    WRELHandle h = Create({});
    char data[] = "logon";
    // The plus sign turns the lambda into a plain function pointer.
    auto callback = +[](int16_t, const void*, int, uint32_t) { return 0; };
    EXPECT_EQ(0, WRELSetLogonMessage(h, 129, data, 5, 7, callback));
    // Changes the caller's buffer after the call; the handle must still hold the 'l' it was given.
    data[0] = 'X';
    EXPECT_TRUE(h->hasLogon);
    EXPECT_EQ('l', h->logonData[0]);
    // Null data with length 0 removes the stored message, even though a callback is passed.
    EXPECT_EQ(0, WRELSetLogonMessage(h, 129, nullptr, 0, 0, callback));
    EXPECT_FALSE(h->hasLogon);
}

TEST_F(WrelOptions, FreedHandleIsRefusedNotRead)
{
    WRELHandle h = Create({});
    // Keeps TearDown from disconnecting the handle that this test frees itself.
    handles.clear();
    EXPECT_EQ(0, WRELDisconnect(h));
    // The pointer is stale from here on, so the calls have to recognise it without reading what it
    // pointed to.
    EXPECT_EQ(WREL_BAD_HANDLE, WRELDisconnect(h));
    EXPECT_EQ(WREL_BAD_HANDLE, WRELSend(h, 1, "x", 1, 0, 0));
}

} // namespace
