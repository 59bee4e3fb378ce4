/*
 * Builds packets byte by byte and checks what ReadPacket makes of them. Accepted packets are
 * compared field by field. Rejected ones run as a table of cases, each damaged in one respect, so
 * that the expected error is the one reported. Header and MessageHeader write whatever count and
 * length they are given, which lets a case contradict its own bytes.
 */
#include <gtest/gtest.h>

#include <testhost/packet_reader.h>

#include "raw_client.h"

namespace {

using rawclient::Builder;
using rawclient::Bytes;
using testhost::PacketError;
using testhost::ReadPacket;

// Comes to 16 bytes, the smallest total a packet can state; the sequence is fixed at 5.
Bytes Header(std::uint8_t type, std::uint16_t count, std::uint16_t total)
{
    return Builder().u8(type).u8(0).u16(1).u32(0).u32(5).u16(count).u16(total).b;
}

// Comes to 20 bytes; length counts only the data after them.
Bytes MessageHeader(std::uint16_t type, std::uint16_t length, std::uint32_t user)
{
    return Builder().u16(type).u16(length).u32(0).u16(0).u16(0xFFFF).u32(5).u32(user).b;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(PacketReader, ReadsMessagesInOrder)
{
    // The total is 59: the 16-byte header, 20 + 3 for the first message, 20 for the empty second.
    const Bytes packet =
        Cat({Header(2, 2, 16 + 23 + 20), MessageHeader(17, 3, 41), {'a', 'b', 'c'}, MessageHeader(0, 0, 42)});
    const auto r = ReadPacket(packet, 30000);
    ASSERT_TRUE(r.ok()) << r.detail;
    ASSERT_EQ(r.packet.messages.size(), 2u);
    EXPECT_EQ(r.packet.header.sequence, 5u);
    EXPECT_EQ(r.packet.messages[0].header.type, 17);
    EXPECT_EQ(r.packet.messages[0].header.userValue, 41u);
    EXPECT_EQ(Bytes(r.packet.messages[0].data.begin(), r.packet.messages[0].data.end()), (Bytes{'a', 'b', 'c'}));
    EXPECT_EQ(r.packet.messages[1].header.userValue, 42u);
    EXPECT_TRUE(r.packet.messages[1].data.empty());
}

TEST(PacketReader, IgnoresBytesAfterTotalLength)
{
    // The stated total is 36 but 38 bytes are passed.
    const Bytes packet = Cat({Header(2, 1, 36), MessageHeader(3, 0, 1), {0xEE, 0xEE}});
    EXPECT_TRUE(ReadPacket(packet, 30000).ok());
}

struct BadCase {
    const char* name;
    Bytes bytes;
    PacketError error;
};

class PacketReaderRejects : public testing::TestWithParam<BadCase> {};

TEST_P(PacketReaderRejects, WithTheRightError)
{
    // The limit of 100 is what makes a complete packet of 101 bytes too large.
    const auto r = ReadPacket(GetParam().bytes, 100);
    EXPECT_EQ(r.error, GetParam().error) << r.detail;
    EXPECT_FALSE(r.detail.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PacketReaderRejects,
    testing::Values(
        BadCase{"Short", Bytes(15, 0), PacketError::ShortHeader},
        BadCase{"TypeOne", Header(1, 0, 16), PacketError::BadType},
        BadCase{"Total15", Header(2, 0, 15), PacketError::TotalTooSmall},
        BadCase{"TotalOverLimit", Cat({Header(2, 0, 101), Bytes(85, 0)}), PacketError::TotalTooLarge},
        BadCase{"Truncated", Cat({Header(2, 1, 40), MessageHeader(3, 4, 0)}), PacketError::Incomplete},
        BadCase{"CountTooHigh", Cat({Header(2, 2, 36), MessageHeader(3, 0, 0)}), PacketError::MessageHeaderPastEnd},
        BadCase{"MessageHeaderCut", Cat({Header(2, 1, 30), Bytes(14, 0)}), PacketError::MessageHeaderPastEnd},
        BadCase{"DataPastEnd", Cat({Header(2, 1, 40), MessageHeader(3, 5, 0), Bytes(4, 0)}),
                PacketError::MessageDataPastEnd},
        BadCase{"LengthsShort", Cat({Header(2, 1, 40), MessageHeader(3, 2, 0), Bytes(4, 0)}),
                PacketError::TrailingBytes},
        BadCase{"CountZeroWithBody", Cat({Header(2, 0, 20), Bytes(4, 0)}), PacketError::TrailingBytes}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
