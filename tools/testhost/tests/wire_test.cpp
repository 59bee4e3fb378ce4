// The host's encoders and decoders against byte tables written out by hand
// from the record layouts.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <testhost/wire.h>

namespace {

using namespace testhost::wire;
using Bytes = std::vector<std::uint8_t>;

// The multi-byte numbers are mostly made of differing bytes, so a swapped order shows up at once.
// The address is the exception to big-endian writing: inet_addr already gives network order, and
// its bytes must come out as 10, 1, 2, 3 unchanged.
TEST(Wire, PacketHeaderLayout)
{
    PacketHeader h;
    h.type = 2;
    h.flags = 0x0102;
    h.address = inet_addr("10.1.2.3");
    h.sequence = 0x11223344;
    h.messageCount = 3;
    h.totalLength = 0x0A0B;
    std::array<std::uint8_t, 16> out{};
    Encode(h, out);
    const Bytes expected = {0x02, 0x00, 0x01, 0x02, 10, 1, 2, 3, 0x11, 0x22, 0x33, 0x44, 0x00, 0x03, 0x0A, 0x0B};
    EXPECT_EQ(Bytes(out.begin(), out.end()), expected);
    EXPECT_EQ(DecodePacketHeader(out), h);
}

// Does the same for the 20-byte message header, with different values in the two slots so that
// exchanging them would fail.
TEST(Wire, MessageHeaderLayout)
{
    MessageHeader h;
    h.type = 0x0101;
    h.length = 0x0014;
    h.address = inet_addr("127.0.0.2");
    h.packetSlot = 0x0506;
    h.clientSlot = 0xFFFF;
    h.packetSequence = 0xFFFFFFFE;
    h.userValue = 0xA1B2C3D4;
    std::array<std::uint8_t, 20> out{};
    Encode(h, out);
    const Bytes expected = {0x01, 0x01, 0x00, 0x14, 127,  0,    0,    2,    0x05, 0x06,
                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xA1, 0xB2, 0xC3, 0xD4};
    EXPECT_EQ(Bytes(out.begin(), out.end()), expected);
    EXPECT_EQ(DecodeMessageHeader(out), h);
}

TEST(Wire, ConnectInfoLayout)
{
    ConnectInfo info{"VOGHOST", 40201, 30000, 1000, 1, 77};
    const auto out = EncodeConnectInfo(info);
    Bytes expected = {'V', 'O', 'G', 'H', 'O', 'S', 'T'};
    expected.resize(32, 0);
    // The five numbers in order, each in four bytes: 40201 is 0x9D09, 30000 is 0x7530, 1000 is
    // 0x03E8, then 1 and 77 (0x4D).
    const Bytes tail = {0x00, 0x00, 0x9D, 0x09, 0x00, 0x00, 0x75, 0x30, 0x00, 0x00,
                        0x03, 0xE8, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x4D};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(Bytes(out.begin(), out.end()), expected);
    EXPECT_EQ(DecodeConnectInfo(out), info);
}

TEST(Wire, ConnectInfoHostTypeIsCutAndBounded)
{
    ConnectInfo info;
    info.hostType = std::string(40, 'x');
    auto out = EncodeConnectInfo(info);
    // Of 40 characters 30 are kept, at indexes 0 to 29, and the last two bytes of the field stay
    // zero.
    EXPECT_EQ(out[29], 'x');
    EXPECT_EQ(out[30], 0);
    EXPECT_EQ(out[31], 0);
    // A host type field without NUL is read to its end and no further.
    std::fill(out.begin(), out.begin() + 32, 'y');
    EXPECT_EQ(DecodeConnectInfo(out).hostType, std::string(32, 'y'));
}

// Count, total and data lengths are left unset by the test and must be worked out from the
// messages: 2 messages, 16 + 22 + 20 = 58 bytes, lengths 2 and 0. Type 2, flags 1 and client slot
// 0xFFFF must also appear without being set.
TEST(Wire, BuildPacketComputesCountAndTotal)
{
    PacketHeader h;
    h.sequence = 7;
    std::vector<OutMessage> messages(2);
    messages[0].header.type = 3;
    messages[0].header.packetSequence = 7;
    messages[0].header.userValue = 9;
    messages[0].data = {'o', 'k'};
    messages[1].header.type = 0;
    messages[1].header.packetSequence = 7;
    const Bytes packet = BuildPacket(h, messages);
    const Bytes expected = {
        2,   0,   0, 1, 0, 0, 0, 0, 0, 0, 0,    7,    0, 2, 0, 16 + 22 + 20, // header
        0,   3,   0, 2, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 7,
        0,   0,   0, 9, // first message
        'o', 'k', //
        0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 7,
        0,   0,   0, 0, // second, no data
    };
    EXPECT_EQ(packet, expected);
}

// Without messages the count is 0 and the total is the header alone. kPluginSequence must encode
// as four 0xFF bytes.
TEST(Wire, EmptyPacketIsSixteenBytes)
{
    PacketHeader h;
    h.sequence = kPluginSequence;
    const Bytes packet = BuildPacket(h, {});
    EXPECT_EQ(packet, (Bytes{2, 0, 0, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 16}));
}

} // namespace
