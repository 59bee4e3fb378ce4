// Masking end to end: a client with the masking plug-in configured against
// the test host's end of it, over loopback.
#include <gtest/gtest.h>
#include <testhost/host.h>
#include <testhost/masking.h>
#include <wrel/wrel.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support.h"

namespace {

// What crossed the wire: the bodies as received, before the host's unmasking,
// and as sent, after its masking.
struct WireLog {
    // Guards the three lists. The host's plug-in and message handler append under it, and the test
    // takes it again before reading them.
    std::mutex lock;
    std::vector<std::string> received;
    std::vector<std::string> sent;
    // Message data as the handler got it, after the host's unmasking.
    std::vector<std::string> handled;
};

// Wraps the host's masking plug-in and hands each hook on to it, noting the bodies on the wire
// side. The hooks therefore record at opposite ends: incoming bodies before the inner call,
// outgoing ones after it.
class Recording : public testhost::SessionPlugin {
public:
    Recording(const testhost::MaskingSettings& settings, WireLog& log) : inner_(settings), log_(log) {}
    bool OnPluginPacket(const testhost::SessionInfo& s, std::span<const testhost::MessageView> messages, bool setup,
                        std::vector<testhost::PluginMessage>& answer) override
    {
        return inner_.OnPluginPacket(s, messages, setup, answer);
    }
    bool RecvFromNet(std::vector<std::uint8_t>& body) override
    {
        // Must come before the inner call, which changes the body in place; afterwards the list
        // would hold plain text even for a masked packet.
        Record(log_.received, body);
        return inner_.RecvFromNet(body);
    }
    bool SendToNet(std::vector<std::uint8_t>& body) override
    {
        const bool ok = inner_.SendToNet(body);
        // Recorded after the inner call, so the copy is what the client will receive.
        Record(log_.sent, body);
        return ok;
    }

private:
    void Record(std::vector<std::string>& to, const std::vector<std::uint8_t>& body)
    {
        std::lock_guard guard(log_.lock);
        to.emplace_back(body.begin(), body.end());
    }
    testhost::MaskingPlugin inner_;
    // A reference, so the log has to outlive the sessions that hold this plug-in.
    WireLog& log_;
};

bool Contains(const std::vector<std::string>& bodies, const std::string& text)
{
    for (const auto& b : bodies)
        if (b.find(text) != std::string::npos)
            return true;
    return false;
}

TEST(WrelMasking, ClientAndHostAgreeOrNot)
{
    const std::string request = "a request in plain text";
    const std::string reply = "A REPLY IN PLAIN TEXT";
    // The refused case is the control: the same exchange must then show plain text on the wire,
    // which proves that the search could find it.
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "host answers USE" : "host answers three blanks");
        wreltest::TempDir dir;
        // Declared before the host, whose callbacks refer to it, so it is destroyed after the
        // host.
        WireLog log;
        testhost::HostOptions options;
        options.log = [](testhost::LogLevel, const std::string&) {};
        testhost::Host host(options);
        testhost::MaskingSettings settings;
        settings.accept = accept;
        host.SetPlugins({[&] { return std::make_unique<Recording>(settings, log); }});
        host.SetMessageHandler([&](const testhost::SessionInfo&, const testhost::IncomingMessage& m) {
            std::lock_guard guard(log.lock);
            log.handled.emplace_back(m.data.begin(), m.data.end());
            return testhost::Replies{testhost::Reply::Text(m.type + 1, reply)};
        });
        host.Start();
        const std::string ini =
            dir.WriteIni("client.ini",
                         {{"WRELClient", vogtesting::LoopbackClientKeys(host.TcpPort())},
                          {"WRELClient_plugins", {{"mask", std::string(WRELMASK_LIBRARY) + ",Initialise"}}}});
        WRELHandle h = nullptr;
        ASSERT_EQ(WRELCreate(&h, ini.c_str(), nullptr, nullptr), 0);
        ASSERT_EQ(WRELConnect(h), 0);
        // The second round shows that a further packet on the same connection is still unmasked
        // correctly at both ends.
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(WRELSend(h, 300, request.data(), static_cast<int>(request.size()), 0, 5), 0);
            ASSERT_EQ(WRELRecv(h, 3), 0);
            char buffer[256];
            int type = 0, length = 0;
            ASSERT_EQ(WRELGetMessage(h, 0, &type, buffer, sizeof buffer, &length, nullptr), 0);
            EXPECT_EQ(type, 301);
            EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), reply);
        }
        WRELDisconnect(h);
        host.Stop();

        std::lock_guard guard(log.lock);
        ASSERT_EQ(log.handled.size(), 2u);
        EXPECT_EQ(log.handled[0], request);
        ASSERT_EQ(log.received.size(), 2u);
        ASSERT_EQ(log.sent.size(), 2u);
        // Masked bodies must not contain the text, unmasked ones must.
        EXPECT_EQ(Contains(log.received, request), !accept);
        EXPECT_EQ(Contains(log.sent, reply), !accept);
        // Both ends hold the same key stream and period.
        std::vector<std::uint8_t> unmasked(log.received[0].begin(), log.received[0].end());
        // Masking a second time with the same key stream and period gives the plain body back.
        // Without agreement the body is already plain and is left alone.
        if (accept)
            testhost::MaskBody(testhost::MaskingKeyStream({}), testhost::MaskingSettings{}.period, unmasked);
        EXPECT_TRUE(Contains({std::string(unmasked.begin(), unmasked.end())}, request));
    }
}

} // namespace
