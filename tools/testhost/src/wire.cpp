#include <testhost/wire.h>

#include <algorithm>
#include <cstring>

#include "bytes.h"

namespace testhost::wire {

void Encode(const PacketHeader& h, std::span<std::uint8_t, kPacketHeaderSize> out)
{
    out[0] = h.type;
    out[1] = h.reserved;
    PutBE16(out.data() + 2, h.flags);
    std::memcpy(out.data() + 4, &h.address, 4);
    PutBE32(out.data() + 8, h.sequence);
    PutBE16(out.data() + 12, h.messageCount);
    PutBE16(out.data() + 14, h.totalLength);
}

void Encode(const MessageHeader& h, std::span<std::uint8_t, kMessageHeaderSize> out)
{
    PutBE16(out.data() + 0, h.type);
    PutBE16(out.data() + 2, h.length);
    std::memcpy(out.data() + 4, &h.address, 4);
    PutBE16(out.data() + 8, h.packetSlot);
    PutBE16(out.data() + 10, h.clientSlot);
    PutBE32(out.data() + 12, h.packetSequence);
    PutBE32(out.data() + 16, h.userValue);
}

void Encode(const ConnectInfo& info, std::span<std::uint8_t, kConnectInfoSize> out)
{
    std::fill(out.begin(), out.begin() + kHostTypeField, std::uint8_t{0});
    const std::size_t n = std::min(info.hostType.size(), kMaxHostTypeLength);
    std::memcpy(out.data(), info.hostType.data(), n);
    PutBE32(out.data() + 32, info.protocolVersion);
    PutBE32(out.data() + 36, info.sendBufferSize);
    PutBE32(out.data() + 40, info.recvBufferSize);
    PutBE32(out.data() + 44, info.windowSize);
    PutBE32(out.data() + 48, info.load);
}

PacketHeader DecodePacketHeader(std::span<const std::uint8_t, kPacketHeaderSize> in)
{
    PacketHeader h;
    h.type = in[0];
    h.reserved = in[1];
    h.flags = GetBE16(in.data() + 2);
    std::memcpy(&h.address, in.data() + 4, 4);
    h.sequence = GetBE32(in.data() + 8);
    h.messageCount = GetBE16(in.data() + 12);
    h.totalLength = GetBE16(in.data() + 14);
    return h;
}

MessageHeader DecodeMessageHeader(std::span<const std::uint8_t, kMessageHeaderSize> in)
{
    MessageHeader h;
    h.type = GetBE16(in.data() + 0);
    h.length = GetBE16(in.data() + 2);
    std::memcpy(&h.address, in.data() + 4, 4);
    h.packetSlot = GetBE16(in.data() + 8);
    h.clientSlot = GetBE16(in.data() + 10);
    h.packetSequence = GetBE32(in.data() + 12);
    h.userValue = GetBE32(in.data() + 16);
    return h;
}

ConnectInfo DecodeConnectInfo(std::span<const std::uint8_t, kConnectInfoSize> in)
{
    ConnectInfo info;
    const auto* text = reinterpret_cast<const char*>(in.data());
    info.hostType.assign(text, strnlen(text, kHostTypeField));
    info.protocolVersion = GetBE32(in.data() + 32);
    info.sendBufferSize = GetBE32(in.data() + 36);
    info.recvBufferSize = GetBE32(in.data() + 40);
    info.windowSize = GetBE32(in.data() + 44);
    info.load = GetBE32(in.data() + 48);
    return info;
}

std::array<std::uint8_t, kConnectInfoSize> EncodeConnectInfo(const ConnectInfo& info)
{
    std::array<std::uint8_t, kConnectInfoSize> out{};
    Encode(info, out);
    return out;
}

std::size_t PacketSize(std::span<const OutMessage> messages)
{
    std::size_t total = kPacketHeaderSize;
    for (const auto& m : messages)
        total += kMessageHeaderSize + m.data.size();
    return total;
}

std::vector<std::uint8_t> BuildPacket(const PacketHeader& header, std::span<const OutMessage> messages)
{
    const std::size_t size = PacketSize(messages);
    // Appended piece by piece: the bytes are written once, never cleared first.
    std::vector<std::uint8_t> out;
    out.reserve(size);
    PacketHeader h = header;
    h.messageCount = static_cast<std::uint16_t>(messages.size());
    h.totalLength = static_cast<std::uint16_t>(size);
    std::array<std::uint8_t, kPacketHeaderSize> head;
    Encode(h, head);
    out.insert(out.end(), head.begin(), head.end());
    for (const auto& m : messages) {
        MessageHeader mh = m.header;
        mh.length = static_cast<std::uint16_t>(m.data.size());
        std::array<std::uint8_t, kMessageHeaderSize> messageHead;
        Encode(mh, messageHead);
        out.insert(out.end(), messageHead.begin(), messageHead.end());
        out.insert(out.end(), m.data.begin(), m.data.end());
    }
    return out;
}

} // namespace testhost::wire
