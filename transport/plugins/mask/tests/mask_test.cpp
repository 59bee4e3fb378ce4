/*
 * Checks the key stream and masking rule directly, then the built plug-in through the library's
 * loader. The direct tests feed zero bytes to expose the mask itself, or mask twice to recover the
 * text. The loader test is one ordered exchange: connect, send unmasked, receive the answer, then
 * send and receive masked.
 */
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <vogtesting/temp_roots.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <wrel/wrel.h>

#include "keystream.h"

namespace {

// Sizes the output to the body, so the length text inside the mask is that of the whole body.
std::vector<uint8_t> Masked(const std::string& key, int period, const std::string& body)
{
    std::vector<uint8_t> out(body.size());
    wrelmask::Mask(key, period, reinterpret_cast<const uint8_t*>(body.data()), static_cast<int>(body.size()),
                   out.data());
    return out;
}

TEST(WrelMask, KeyStreamIsDigitsOfTheConfiguredLength)
{
    const std::string key = wrelmask::BuildKeyStream({});
    EXPECT_EQ(9973u, key.size());
    EXPECT_EQ(std::string::npos, key.find_first_not_of("0123456789"));
    EXPECT_EQ(key, wrelmask::BuildKeyStream({})) << "both ends build the same stream";
    // Same length and period with seed 1, so a difference can come from the seed alone.
    EXPECT_NE(key, wrelmask::BuildKeyStream({1, 9973, 7}));
}

TEST(WrelMask, MaskRunsKeyCharactersThenTheLengthText)
{
    // Key "1234567890", period 3, body of 12 zero bytes: L is "12", so the
    // mask runs 1 2 3, 1 2, 4 5 6, 1 2, 7 8.
    const std::string key = "1234567890";
    // XOR with a zero byte yields the mask character, which makes the output readable as the mask.
    const std::string body(12, '\0');
    const std::vector<uint8_t> out = Masked(key, 3, body);
    EXPECT_EQ(std::string(out.begin(), out.end()), "123124561278");

    // Fewer than P bytes: the key stream alone.
    EXPECT_EQ(Masked(key, 3, std::string(2, '\0')), (std::vector<uint8_t>{'1', '2'}));
    // P + 1 bytes: the last byte takes the first character of L ("4").
    EXPECT_EQ(Masked(key, 3, std::string(4, '\0')), (std::vector<uint8_t>{'1', '2', '3', '4'}));
}

TEST(WrelMask, KeyStreamWrapsAndMaskingTwiceGivesTheBodyBack)
{
    // Five key characters against a period of 4 force a wrap inside a run. The body has 56 bytes,
    // so the mask begins 9876 56 5987 56.
    const std::string key = "98765";
    const std::string body = "The quick brown fox jumps over the lazy dog, twice over.";
    const std::vector<uint8_t> once = Masked(key, 4, body);
    EXPECT_NE(std::string(once.begin(), once.end()), body);
    const std::string onceText(once.begin(), once.end());
    const std::vector<uint8_t> twice = Masked(key, 4, onceText);
    EXPECT_EQ(std::string(twice.begin(), twice.end()), body);
}

// Through wrel's loader: the plug-in offers "USE" on connecting and a client
// instance masks only once the answer is "USE".
TEST(WrelMask, NegotiationSwitchesTheClientOn)
{
    vogtesting::TempRoots roots("wrelmask");
    const std::string ini =
        roots.Write("mask.ini", std::string("[Plugins]\nmask=") + WRELMASK_LIBRARY + ",Initialise\n");
    PluginInitInfo info{WREL_PLUGIN_INTERFACE_VERSION, ini.c_str(), "Plugins", 1, 1, PLUGIN_CLIENT};
    PluginsContext* context = PluginsInit(&info, nullptr, 0);
    ASSERT_NE(nullptr, context);
    PluginPktContext* packet = PluginsDefaultContext(context);
    // The packet has to be started before the connect call, because the plug-in adds its offer to
    // it there.
    ASSERT_EQ(0, PluginsStartPluginPkt(context));
    PluginConnectInfo connect{0, 0, packet};
    EXPECT_EQ(0, PluginsOnConnectToServer(context, &connect));

    const char body[] = "hello";
    uint8_t out[5];
    int32_t length = 0;
    PluginPktInfo pkt{};
    pkt.pktContext = packet;
    ASSERT_EQ(0, PluginsSendToNet(context, &pkt, body, 5, out, 5, &length));
    EXPECT_EQ(0, std::memcmp(out, body, 5)) << "unmasked before the answer";

    // The host's answer: a plug-in packet with one type-512 message "USE".
    uint8_t answer[16 + 20 + 3];
    WRELPktHdr h{2, 0, 1, 0, WREL_PLUGIN_SEQUENCE, 1, sizeof answer};
    WRELMsg m{512, 3, 0, 0, 0xFFFF, WREL_PLUGIN_SEQUENCE, 0};
    // The packet header takes bytes 0 to 15, the message header 16 to 35 and the text 36 to 38.
    WRELPktHdrOut(answer, &h);
    WRELMsgOut(answer + 16, &m);
    std::memcpy(answer + 36, "USE", 3);
    PluginPktRecvInfo recv{1, 0, 0, answer, 1, sizeof answer, packet};
    EXPECT_EQ(0, PluginsOnRecvPluginPkt(context, &recv)) << "one exchange is enough";
    ASSERT_EQ(0, PluginsSendToNet(context, &pkt, body, 5, out, 5, &length));
    EXPECT_EQ(5, length);
    // Mask characters are digits, never zero, so each masked byte must differ from its source.
    EXPECT_NE(0, std::memcmp(out, body, 5)) << "masked after the answer";
    uint8_t back[5];
    ASSERT_EQ(0, PluginsRecvFromNet(context, &pkt, out, 5, back, 5, &length));
    EXPECT_EQ(0, std::memcmp(back, body, 5));
    // Five bytes into room for three must be reported as cut.
    EXPECT_EQ(PLUGIN_CUT, PluginsSendToNet(context, &pkt, body, 5, out, 3, &length));
    PluginsCleanup(context);
}

} // namespace
