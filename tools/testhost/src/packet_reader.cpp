/*
 * Turns the bytes of one packet into a header and a list of message views, or into an error with a
 * readable detail. ReadPacket settles the header and total length first, then walks the messages,
 * with each check keeping the next read within bounds. Message data is not copied but refers to
 * the caller's bytes, which must outlive the result.
 */
#include <testhost/packet_reader.h>

#include <string>

namespace testhost {

// The switch has no default, so compilers can warn when a new enumerator lacks a text; a value
// outside the enum reaches the last return.
const char* PacketErrorName(PacketError error)
{
    switch (error) {
    case PacketError::None: return "no error";
    case PacketError::ShortHeader: return "short packet header";
    case PacketError::BadType: return "bad packet type";
    case PacketError::TotalTooSmall: return "total length below the header size";
    case PacketError::TotalTooLarge: return "total length above the limit";
    case PacketError::Incomplete: return "packet shorter than its total length";
    case PacketError::MessageHeaderPastEnd: return "message header past the packet's end";
    case PacketError::MessageDataPastEnd: return "message data past the packet's end";
    case PacketError::TrailingBytes: return "message lengths do not add up to the total length";
    }
    return "unknown packet error";
}

namespace {

// Starts from a fresh result, so messages read before the error are not handed out.
PacketReadResult Fail(PacketError error, std::string detail)
{
    PacketReadResult r;
    r.error = error;
    r.detail = std::string(PacketErrorName(error)) + ": " + detail;
    return r;
}

} // namespace

PacketReadResult ReadPacket(std::span<const std::uint8_t> bytes, std::size_t maxTotalLength)
{
    using namespace wire;
    if (bytes.size() < kPacketHeaderSize)
        return Fail(PacketError::ShortHeader, std::to_string(bytes.size()) + " bytes");
    const PacketHeader header =
        DecodePacketHeader(std::span<const std::uint8_t, kPacketHeaderSize>(bytes.data(), kPacketHeaderSize));
    if (header.type != kPacketType)
        return Fail(PacketError::BadType, "type " + std::to_string(header.type));
    // Without this check end could lie below at in the walk, and the unsigned end - at would wrap
    // to a huge value.
    if (header.totalLength < kPacketHeaderSize)
        return Fail(PacketError::TotalTooSmall, "total length " + std::to_string(header.totalLength));
    // Tested before completeness, so an oversized length is reported at once and not as a packet
    // still missing bytes.
    if (header.totalLength > maxTotalLength)
        return Fail(PacketError::TotalTooLarge,
                    "total length " + std::to_string(header.totalLength) + ", limit " + std::to_string(maxTotalLength));
    if (bytes.size() < header.totalLength)
        return Fail(PacketError::Incomplete,
                    std::to_string(bytes.size()) + " of " + std::to_string(header.totalLength) + " bytes");

    PacketReadResult result;
    result.packet.header = header;
    result.packet.messages.reserve(header.messageCount);
    // The stated length bounds the walk, not bytes.size(); bytes after the packet are left unread.
    const std::size_t end = header.totalLength;
    std::size_t at = kPacketHeaderSize;
    for (std::size_t i = 0; i < header.messageCount; ++i) {
        // The loop keeps at <= end, so the subtraction cannot wrap. With 10 bytes left, stated
        // data of 12 bytes fails the second check below.
        if (end - at < kMessageHeaderSize)
            return Fail(PacketError::MessageHeaderPastEnd,
                        "message " + std::to_string(i) + " of " + std::to_string(header.messageCount) + " at offset " +
                            std::to_string(at) + ", total length " + std::to_string(end));
        MessageView m;
        m.header = DecodeMessageHeader(
            std::span<const std::uint8_t, kMessageHeaderSize>(bytes.data() + at, kMessageHeaderSize));
        at += kMessageHeaderSize;
        if (end - at < m.header.length)
            return Fail(PacketError::MessageDataPastEnd,
                        "message " + std::to_string(i) + " states " + std::to_string(m.header.length) +
                            " data bytes, " + std::to_string(end - at) + " left");
        m.data = bytes.subspan(at, m.header.length);
        at += m.header.length;
        result.packet.messages.push_back(m);
    }
    // The messages must fill the packet exactly; with a count of 0 only a bare header passes.
    if (at != end)
        return Fail(PacketError::TrailingBytes,
                    std::to_string(header.messageCount) + " messages end at " + std::to_string(at) + ", total length " +
                        std::to_string(end));
    return result;
}

} // namespace testhost
