// A plain-socket client for the host's tests. It builds and reads the wire
// records byte by byte on its own, so that a mistake in the host's encoders
// cannot hide behind the same mistake here.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rawclient {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;

inline constexpr milliseconds kBound{5000};

struct Builder {
    Bytes b;
    Builder& u8(std::uint8_t v);
    Builder& u16(std::uint16_t v);
    Builder& u32(std::uint32_t v);
    Builder& raw(std::span<const std::uint8_t> v);
    Builder& text(std::string_view v);
    Builder& zeros(std::size_t n);
};

Bytes ConnectInfoBytes(std::string_view hostType, std::uint32_t version, std::uint32_t sendSize, std::uint32_t recvSize,
                       std::uint32_t window, std::uint32_t load);

struct Msg {
    std::uint16_t type = 0;
    std::uint32_t userValue = 0;
    Bytes data;
    std::uint32_t address = 0;
    std::uint16_t packetSlot = 0;
    std::uint16_t clientSlot = 0xFFFF;
    std::uint32_t packetSequence = 0;
};

// A packet as the client builds it: type 2, flags, address 0, the sequence,
// and every message's packetSequence set to the packet's.
Bytes PacketBytes(std::uint32_t sequence, const std::vector<Msg>& messages, std::uint16_t flags = 1);
Bytes LogonText(std::string_view user, std::string_view password, bool again = false);

struct Packet {
    std::uint8_t type = 0;
    std::uint8_t reserved = 0;
    std::uint16_t flags = 0;
    std::uint32_t address = 0;
    std::uint32_t sequence = 0;
    std::uint16_t messageCount = 0;
    std::uint16_t totalLength = 0;
    std::vector<Msg> messages;
    Bytes raw;
    std::string Text(std::size_t i) const
    {
        return std::string(messages.at(i).data.begin(), messages.at(i).data.end());
    }
};

// Parses a whole packet; nullopt when its lengths do not add up.
std::optional<Packet> ParsePacket(const Bytes& raw);

class TcpClient {
public:
    TcpClient() = default;
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    bool Connect(const std::string& address, std::uint16_t port);
    bool Send(std::span<const std::uint8_t> bytes);
    std::optional<Bytes> ReadExactly(std::size_t n, milliseconds bound = kBound);
    // Reads one packet by its header's total length.
    std::optional<Bytes> ReadRawPacket(milliseconds bound = kBound);
    std::optional<Packet> ReadPacket(milliseconds bound = kBound);
    // Nothing arrives within the time given.
    bool Quiet(milliseconds during);
    // True once the host has closed the connection, within the bound.
    bool WaitClosed(milliseconds bound = kBound);
    void Close();

    // The whole set-up: connect information, one empty plug-in exchange and,
    // with a user, the log-on. Returns the log-on reply (or an empty packet
    // without a user); nullopt when any step fails.
    std::optional<Packet> SetUp(const std::string& address, std::uint16_t port, std::string_view user = {},
                                std::uint32_t window = 1);

private:
    int fd_ = -1;
};

class UdpClient {
public:
    UdpClient();
    ~UdpClient();
    UdpClient(const UdpClient&) = delete;
    UdpClient& operator=(const UdpClient&) = delete;

    bool SendTo(const std::string& address, std::uint16_t port, std::span<const std::uint8_t> bytes);
    struct Datagram {
        Bytes bytes;
        std::string from;
        std::uint16_t fromPort = 0;
    };
    std::optional<Datagram> Receive(milliseconds bound = kBound);

private:
    int fd_ = -1;
};

} // namespace rawclient
