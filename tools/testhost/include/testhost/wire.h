// The transport's wire records as the host sees them: fixed layouts, every
// 16- and 32-bit integer big-endian, address fields copied byte for byte.
// The host keeps its own encoders and decoders so that it never shares a
// mistake with the client it is used to test.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <testhost/testhost_export.h>

namespace testhost::wire {

inline constexpr std::size_t kPacketHeaderSize = 16;
inline constexpr std::size_t kMessageHeaderSize = 20;
inline constexpr std::size_t kConnectInfoSize = 52;
inline constexpr std::size_t kHostTypeField = 32;
inline constexpr std::size_t kMaxHostTypeLength = 30;

inline constexpr std::uint8_t kPacketType = 2;
inline constexpr std::uint32_t kLogonSequence = 0;
inline constexpr std::uint32_t kPluginSequence = 0xFFFFFFFF;
inline constexpr std::uint16_t kNoClientSlot = 0xFFFF;
inline constexpr std::uint32_t kProtocolVersion = 40201;

inline constexpr std::uint16_t kLogonMessage = 129;
inline constexpr std::uint16_t kLogoffMessage = 130;
inline constexpr std::uint16_t kPluginNegotiationMessage = 512;

// A plug-in packet never exceeds this; nor does a client's data packet,
// whose send buffer is at most this large.
inline constexpr std::size_t kMaxPacket = 30000;
// The client accepts log-on replies and set-up plug-in packets up to this.
inline constexpr std::size_t kMaxSetupPacket = 60000;

struct PacketHeader {
    std::uint8_t type = kPacketType;
    std::uint8_t reserved = 0;
    std::uint16_t flags = 1;
    std::uint32_t address = 0; // IPv4 in network order as it lies in memory
    std::uint32_t sequence = 0;
    std::uint16_t messageCount = 0;
    std::uint16_t totalLength = kPacketHeaderSize;
    bool operator==(const PacketHeader&) const = default;
};

struct MessageHeader {
    std::uint16_t type = 0;
    std::uint16_t length = 0;
    std::uint32_t address = 0; // as PacketHeader::address
    std::uint16_t packetSlot = 0;
    std::uint16_t clientSlot = kNoClientSlot;
    std::uint32_t packetSequence = 0;
    std::uint32_t userValue = 0;
    bool operator==(const MessageHeader&) const = default;
};

struct ConnectInfo {
    std::string hostType; // at most 30 characters travel
    std::uint32_t protocolVersion = 0;
    std::uint32_t sendBufferSize = 0;
    std::uint32_t recvBufferSize = 0;
    std::uint32_t windowSize = 0;
    std::uint32_t load = 0;
    bool operator==(const ConnectInfo&) const = default;
};

TESTHOST_API void Encode(const PacketHeader& header, std::span<std::uint8_t, kPacketHeaderSize> out);
TESTHOST_API void Encode(const MessageHeader& header, std::span<std::uint8_t, kMessageHeaderSize> out);
TESTHOST_API void Encode(const ConnectInfo& info, std::span<std::uint8_t, kConnectInfoSize> out);

TESTHOST_API PacketHeader DecodePacketHeader(std::span<const std::uint8_t, kPacketHeaderSize> in);
TESTHOST_API MessageHeader DecodeMessageHeader(std::span<const std::uint8_t, kMessageHeaderSize> in);
// The host type is read up to its first NUL, never past its 32-byte field.
TESTHOST_API ConnectInfo DecodeConnectInfo(std::span<const std::uint8_t, kConnectInfoSize> in);

TESTHOST_API std::array<std::uint8_t, kConnectInfoSize> EncodeConnectInfo(const ConnectInfo& info);

// One message to be put on the wire; the header's length is taken from data.
struct OutMessage {
    MessageHeader header;
    std::vector<std::uint8_t> data;
};

// A whole packet in wire form. The header's messageCount and totalLength are
// computed from the messages; every other header field is taken as given.
TESTHOST_API std::vector<std::uint8_t> BuildPacket(const PacketHeader& header, std::span<const OutMessage> messages);

// Bytes a packet of these messages occupies on the wire.
TESTHOST_API std::size_t PacketSize(std::span<const OutMessage> messages);

} // namespace testhost::wire
