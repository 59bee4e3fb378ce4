// Checks one packet that came off the wire before anything reads inside it:
// the header's type and total length, then every message header and its data,
// which together must add up to exactly the total length and lie inside the
// bytes actually received.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <testhost/testhost_export.h>
#include <testhost/wire.h>

namespace testhost {

enum class PacketError {
    None,
    ShortHeader, // fewer than 16 bytes
    BadType, // type other than 2
    TotalTooSmall, // totalLength below the header size
    TotalTooLarge, // totalLength above the reader's limit
    Incomplete, // fewer bytes than totalLength
    MessageHeaderPastEnd, // a message header runs past totalLength
    MessageDataPastEnd, // a message's data runs past totalLength
    TrailingBytes, // the messages end before totalLength
};

TESTHOST_API const char* PacketErrorName(PacketError error);

struct MessageView {
    wire::MessageHeader header;
    std::span<const std::uint8_t> data; // inside the bytes given to ReadPacket
};

struct PacketView {
    wire::PacketHeader header;
    std::vector<MessageView> messages;
};

struct PacketReadResult {
    PacketError error = PacketError::None;
    std::string detail; // a readable account of what did not fit, for the log
    PacketView packet;
    bool ok() const { return error == PacketError::None; }
};

// bytes holds the packet from its first header byte; anything after
// totalLength is ignored. maxTotalLength bounds totalLength.
TESTHOST_API PacketReadResult ReadPacket(std::span<const std::uint8_t> bytes, std::size_t maxTotalLength);

} // namespace testhost
