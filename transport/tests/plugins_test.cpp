// The plug-in framework: loading by configuration, the slot rules, dispatch,
// the default copy and plug-in packets, and a plug-in that fills every slot
// taking part in a real exchange with the test host.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <testhost/host.h>
#include <wrel/wrel.h>

#include "client.h"
#include "support.h"
#include "test_plugin_state.h"

namespace {

using testhost::MessageView;
using testhost::PluginMessage;

// Reaches the counters inside the plug-in library. Opening the same library again yields the copy
// already loaded, so these are the counters the client's plug-ins change. The handle is static and
// is not closed, which keeps the library and its counts in place when PluginsCleanup unloads a
// set. The counts run on through the whole process, so tests compare differences.
TestPluginStateRecord& PluginState()
{
    static void* library = dlopen(WREL_TEST_PLUGIN, RTLD_NOW);
    auto get = reinterpret_cast<void* (*)()>(dlsym(library, "TestPluginState"));
    return *static_cast<TestPluginStateRecord*>(get());
}

// The form of a plug-in entry: library path, comma, name of the init function.
std::string Entry() { return std::string(WREL_TEST_PLUGIN) + ",TestPluginInit"; }

class WrelPlugins : public ::testing::Test {
protected:
    // Writes the entries to an ini file and loads them as client plug-ins. The result is null when
    // the set is refused; otherwise the caller must pass it to PluginsCleanup. The map sorts the
    // entries by name, so they reach the file in that order, whatever order a test lists them in.
    PluginsContext* Load(std::map<std::string, std::string> entries)
    {
        const std::string ini = dir.WriteIni("plugins.ini", {{"Plugins", entries}});
        PluginInitInfo info{WREL_PLUGIN_INTERFACE_VERSION, ini.c_str(), "Plugins", 1, 1, PLUGIN_CLIENT};
        return PluginsInit(&info, nullptr, 0);
    }
    wreltest::TempDir dir;
};

TEST_F(WrelPlugins, LoaderRefusesBadSets)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> entries;
        const char* logged;
    };
    // Several rows use the same library and init function, so the entry's name is what selects the
    // test plug-in's behaviour: "fail" refuses to start, for instance, while "full" and "sendonly"
    // both claim the send step.
    const Case cases[] = {
        {"entry without a comma", {{"full", "libx.so"}}, "Invalid entry in config file for plugin full"},
        {"missing library", {{"full", "/no/such/lib.so,TestPluginInit"}}, "Unable to load the shared library"},
        {"missing function", {{"full", std::string(WREL_TEST_PLUGIN) + ",NoSuchInit"}}, "init function NoSuchInit"},
        {"initialisation refused", {{"fail", Entry()}}, "Plugin fail initialisation failed"},
        {"overhead without a send step", {{"overheadonly", Entry()}}, "\"packet overhead\" function"},
        {"a transformer owned twice", {{"full", Entry()}, {"sendonly", Entry()}}, "redefine the modification"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nullptr, Load(c.entries)) << c.name;
        EXPECT_NE(std::string::npos, dir.ReadFile("wrel.eventlog").find(c.logged)) << c.name;
    }
    // Also covers sets refused half way: a plug-in that had started before a later one was
    // rejected must be cleaned up as well.
    EXPECT_EQ(PluginState().inits, PluginState().cleanups) << "whatever was loaded was cleaned up";
}

TEST_F(WrelPlugins, AtMostEightAreLoadedAndObserversAggregate)
{
    std::map<std::string, std::string> ten;
    // Names run from observer0a to observer0j, two more than can be loaded.
    for (char c = 'a'; c < 'a' + 10; ++c)
        ten[std::string("observer0") + c] = Entry();
    const int before = PluginState().inits;
    PluginsContext* context = Load(ten);
    ASSERT_NE(nullptr, context);
    EXPECT_EQ(8, PluginState().inits - before);
    PluginMsgInfo info{};
    // With nothing but observer0 plug-ins the combined answer is 0.
    EXPECT_EQ(0, PluginsOnAddMsg(context, &info));
    PluginsCleanup(context);

    // Sorting puts observer0 first in the file. The answer is still PLUGIN_NOTED, so a 0 from one
    // observer does not hide the note of another.
    context = Load({{"observer1", Entry()}, {"observer0", Entry()}});
    EXPECT_EQ(PLUGIN_NOTED, PluginsOnAddMsg(context, &info));
    PluginsCleanup(context);

    // The file's order decides: observer1, observer2, observer3.
    context = Load({{"observer1", Entry()}, {"observer2", Entry()}, {"observer3", Entry()}});
    const int calls = PluginState().observerCalls;
    EXPECT_EQ(PLUGIN_ABORT, PluginsOnAddMsg(context, &info));
    // observer1 notes and observer2 aborts, so observer3 is not asked.
    EXPECT_EQ(2, PluginState().observerCalls - calls) << "the dispatch stops at the abort";
    PluginsCleanup(context);
}

TEST_F(WrelPlugins, DefaultCopyAndPluginPackets)
{
    // An empty section is no error: the context is valid and the built-in behaviour applies.
    PluginsContext* context = Load({});
    ASSERT_NE(nullptr, context);
    char data[100] = {};
    char out[50];
    int32_t length = -1;
    PluginMsgInfo info{};
    // 100 bytes into room for 50 are cut, and the length reports the 50 copied. Exactly 50 bytes
    // fit and count as a full copy.
    EXPECT_EQ(PLUGIN_CUT, PluginsAddMsg(context, &info, data, 100, out, 50, &length));
    EXPECT_EQ(50, length);
    EXPECT_EQ(0, PluginsAddMsg(context, &info, data, 50, out, 50, &length));

    EXPECT_EQ(0, PluginsHasPluginPktStarted(context));
    // With no packet started the call must report that, although the socket is unusable too.
    EXPECT_EQ(WREL_NO_OPEN_PACKET, PluginsSendPluginPkt(context, INVALID_SOCKET));
    ASSERT_EQ(0, PluginsStartPluginPkt(context));
    PluginPktContext* packet = PluginsDefaultContext(context);
    int sv[2];
    // A local socket pair takes the place of the connection, so the bytes sent can be read back at
    // the other end.
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
    EXPECT_EQ(0, PluginsContextSendPluginPkt(packet, sv[0]));
    EXPECT_EQ(0, PluginsHasPluginPktStarted(context)) << "sending closes the plug-in packet";
    uint8_t header[16];
    // No message was added, so the packet is the 16-byte header alone, and its total length counts
    // the header itself.
    ASSERT_EQ(16, recv(sv[1], header, sizeof header, 0));
    WRELPktHdr h;
    WRELPktHdrIn(header, &h);
    EXPECT_EQ(16, h.totalLength);
    EXPECT_EQ(0, h.messageCount);
    EXPECT_EQ(WREL_PLUGIN_SEQUENCE, h.sequence);
    close(sv[0]);
    close(sv[1]);
    PluginsCleanup(context);
}

// The "bigadd" plug-in adds its messages when told of the connection and stores each result in
// addAnswers. The packet must be open before that call. The oversized first attempt has to leave
// the packet unchanged, or the second, which fills it exactly, would not fit.
TEST_F(WrelPlugins, PluginPacketHoldsThirtyThousandBytes)
{
    PluginsContext* context = Load({{"bigadd", Entry()}});
    ASSERT_NE(nullptr, context);
    ASSERT_EQ(0, PluginsStartPluginPkt(context));
    PluginConnectInfo connect{0, 0, PluginsDefaultContext(context)};
    PluginsOnConnectToServer(context, &connect);
    const TestPluginStateRecord& s = PluginState();
    EXPECT_EQ(1, s.addAnswers[0]) << "one byte too many";
    EXPECT_EQ(0, s.addAnswers[1]) << "exactly 29 980 - 16";
    EXPECT_EQ(1, s.addAnswers[2]) << "not even an empty message fits after that";
    PluginsCleanup(context);
}

// A host-side plug-in that answers the negotiation with "welcome".
class Welcome : public testhost::SessionPlugin {
public:
    // Stays silent on other message types, so an answer proves that the client's plug-in sent a
    // message of type 512.
    bool OnPluginPacket(const testhost::SessionInfo&, std::span<const MessageView> messages, bool duringSetup,
                        std::vector<PluginMessage>& answer) override
    {
        for (const MessageView& m : messages)
            if (m.header.type == 512)
                answer.push_back({512, {'w', 'e', 'l', 'c', 'o', 'm', 'e'}});
        return true;
    }
};

TEST_F(WrelPlugins, FullPluginTakesPartInAnExchange)
{
    testhost::HostOptions options;
    options.log = [](testhost::LogLevel, const std::string&) {};
    testhost::Host host(options);
    host.SetPlugins({[] { return std::make_unique<Welcome>(); }});
    host.SetMessageHandler([](const testhost::SessionInfo&, const testhost::IncomingMessage& m) {
        // Echoes type and data unchanged, so whatever the client's plug-in added on sending comes
        // back to it.
        return testhost::Replies{testhost::Reply::Bytes(m.type, m.data)};
    });
    host.Start();
    auto keys = vogtesting::LoopbackClientKeys(host.TcpPort());
    const std::string ini =
        dir.WriteIni("client.ini", {{"WRELClient", keys}, {"WRELClient_plugins", {{"full", Entry()}}}});
    TestPluginStateRecord& s = PluginState();
    // A copy of the counts, whereas s is a reference to the live record; the differences below
    // belong to this exchange.
    const TestPluginStateRecord before = s;
    WRELHandle h = nullptr;
    ASSERT_EQ(0, WRELCreate(&h, ini.c_str(), nullptr, nullptr));
    ASSERT_EQ(0, WRELConnect(h));
    EXPECT_EQ(1, s.calls[7] - before.calls[7]) << "OnConnectToServer";
    EXPECT_EQ("welcome", s.lastPluginMessage);
    EXPECT_EQ(1, s.lastPhase);

    ASSERT_EQ(0, WRELSend(h, 300, "abc", 3, 0, 0));
    ASSERT_EQ(0, WRELRecv(h, 3));
    char buffer[100];
    int length = 0;
    ASSERT_EQ(0, WRELGetMessage(h, 0, nullptr, buffer, sizeof buffer, &length, nullptr));
    // The client's plug-in appends '!' when adding and takes it off when reading, so a missing
    // step on either side would show in the length or the text.
    EXPECT_EQ("abc", std::string(buffer, static_cast<size_t>(length))) << "added with '!', read without it";
    // Direct access would hand out the packet's bytes without the plug-in's read step, with the
    // '!' still in place, so both direct calls are refused.
    EXPECT_EQ(WREL_DIRECT_ACCESS_REFUSED, WRELMessage(h, 0, nullptr, nullptr, nullptr, nullptr));
    std::vector<uint8_t> taken;
    EXPECT_EQ(WREL_DIRECT_ACCESS_REFUSED, WRELTakePacket(h, taken, nullptr, nullptr));
    // The remaining steps may run more than once in an exchange, hence "at least one". Slot 7 was
    // checked for exactly one call above.
    for (int slot : {1, 2, 3, 4, 10, 11, 12, 13, 14, 15})
        EXPECT_GE(s.calls[slot] - before.calls[slot], 1) << "slot " << slot;
    const int cleanups = s.cleanups;
    WRELDisconnect(h);
    // Disconnecting is what cleans the plug-in up, once for this handle.
    EXPECT_EQ(cleanups + 1, s.cleanups);
    host.Stop();
}

} // namespace
