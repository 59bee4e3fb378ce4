/*
 * Makes and takes apart protocol records and carries them over sockets. Builder appends big-endian
 * fields for ConnectInfoBytes and PacketBytes, whose results go out through TcpClient::Send. On
 * the way back ReadExactly collects bytes, ReadRawPacket uses it to cut one packet from the
 * stream, and ParsePacket checks and splits that packet. TcpClient::SetUp runs the opening steps
 * in their fixed order on a fresh connection. UdpClient stands apart and handles one datagram per
 * call.
 */
#include "raw_client.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rawclient {

Builder& Builder::u8(std::uint8_t v)
{
    b.push_back(v);
    return *this;
}
// High byte first whatever the machine's own order: 0x1234 is appended as 0x12, 0x34. u32 relies
// on this by sending its upper half first.
Builder& Builder::u16(std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    return *this;
}
Builder& Builder::u32(std::uint32_t v)
{
    u16(static_cast<std::uint16_t>(v >> 16));
    return u16(static_cast<std::uint16_t>(v & 0xFFFF));
}
Builder& Builder::raw(std::span<const std::uint8_t> v)
{
    b.insert(b.end(), v.begin(), v.end());
    return *this;
}
Builder& Builder::text(std::string_view v)
{
    b.insert(b.end(), v.begin(), v.end());
    return *this;
}
Builder& Builder::zeros(std::size_t n)
{
    b.insert(b.end(), n, 0);
    return *this;
}

// Always 52 bytes: a 32-byte host type field filled up with zeros, then five 4-byte numbers. The
// fill count is unsigned, so hostType must be no longer than 32 characters.
Bytes ConnectInfoBytes(std::string_view hostType, std::uint32_t version, std::uint32_t sendSize, std::uint32_t recvSize,
                       std::uint32_t window, std::uint32_t load)
{
    Builder b;
    b.text(hostType).zeros(32 - hostType.size());
    return b.u32(version).u32(sendSize).u32(recvSize).u32(window).u32(load).b;
}

Bytes PacketBytes(std::uint32_t sequence, const std::vector<Msg>& messages, std::uint16_t flags)
{
    // The total stands in the header ahead of the messages, so it is summed first. One message
    // with 76 data bytes gives 16 + 20 + 76 = 112. Count and total are 16-bit fields, so a packet
    // has to stay within 65535 bytes.
    std::size_t total = 16;
    for (const auto& m : messages)
        total += 20 + m.data.size();
    Builder b;
    b.u8(2).u8(0).u16(flags).u32(0).u32(sequence).u16(static_cast<std::uint16_t>(messages.size()));
    b.u16(static_cast<std::uint16_t>(total));
    for (const auto& m : messages) {
        // The address and slots held in a Msg are not used here: address 0, packet slot 0 and
        // client slot 0xFFFF are written instead.
        b.u16(m.type).u16(static_cast<std::uint16_t>(m.data.size())).u32(0).u16(0).u16(0xFFFF).u32(sequence);
        b.u32(m.userValue).raw(m.data);
    }
    return b.b;
}

// User in 12 columns and password in 64, each cut or blank-padded, so the text is 76 bytes long,
// or 77 with the trailing R.
Bytes LogonText(std::string_view user, std::string_view password, bool again)
{
    std::string text(user.substr(0, 12));
    text.resize(12, ' ');
    text += password.substr(0, 64);
    text.resize(76, ' ');
    if (again)
        text += 'R';
    return Bytes(text.begin(), text.end());
}

namespace {

std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
std::uint32_t Be32(const std::uint8_t* p) { return std::uint32_t{Be16(p)} << 16 | Be16(p + 2); }
// Copies the four bytes without swapping, so an address stays in network order as in_addr holds
// it. memcpy also allows p to be unaligned.
std::uint32_t Raw32(const std::uint8_t* p)
{
    std::uint32_t v;
    __builtin_memcpy(&v, p, 4);
    return v;
}

// Clamped at zero because poll takes a negative timeout as a wait without end.
int Remaining(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

} // namespace

std::optional<Packet> ParsePacket(const Bytes& raw)
{
    if (raw.size() < 16)
        return std::nullopt;
    Packet p;
    p.raw = raw;
    p.type = raw[0];
    p.reserved = raw[1];
    p.flags = Be16(&raw[2]);
    p.address = Raw32(&raw[4]);
    p.sequence = Be32(&raw[8]);
    p.messageCount = Be16(&raw[12]);
    p.totalLength = Be16(&raw[14]);
    // The stated total must match the bytes given exactly; a longer buffer is refused just like a
    // shorter one.
    if (p.totalLength != raw.size())
        return std::nullopt;
    std::size_t at = 16;
    for (int i = 0; i < p.messageCount; ++i) {
        // at never passes raw.size(), so this unsigned subtraction cannot wrap. The check has to
        // come before the header fields are read.
        if (raw.size() - at < 20)
            return std::nullopt;
        Msg m;
        m.type = Be16(&raw[at]);
        const std::uint16_t length = Be16(&raw[at + 2]);
        m.address = Raw32(&raw[at + 4]);
        m.packetSlot = Be16(&raw[at + 8]);
        m.clientSlot = Be16(&raw[at + 10]);
        m.packetSequence = Be32(&raw[at + 12]);
        m.userValue = Be32(&raw[at + 16]);
        at += 20;
        if (raw.size() - at < length)
            return std::nullopt;
        m.data.assign(raw.begin() + static_cast<std::ptrdiff_t>(at),
                      raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
        p.messages.push_back(std::move(m));
    }
    // Bytes left after the last counted message make the packet invalid: a count of 0 with a total
    // of 36 is refused.
    if (at != raw.size())
        return std::nullopt;
    return p;
}

TcpClient::~TcpClient() { Close(); }

void TcpClient::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Marks the socket as gone, so a second Close, such as the destructor's after an explicit one,
    // does nothing.
    fd_ = -1;
}

// Drops an earlier connection first, so one client can connect again and again. The address must
// be dotted IPv4, as inet_pton looks up no names.
bool TcpClient::Connect(const std::string& address, std::uint16_t port)
{
    Close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    return fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
}

bool TcpClient::Send(std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the peer into a false result instead of a SIGPIPE that would end the test
        // process.
        const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<Bytes> TcpClient::ReadExactly(std::size_t n, milliseconds bound)
{
    // One deadline covers the whole read, so a peer that trickles bytes cannot stretch the bound.
    // After a timeout the bytes already taken are lost, and the stream may no longer stand at a
    // packet boundary.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    Bytes out(n);
    std::size_t got = 0;
    // With n = 0 nothing is polled and an empty result comes back, which ReadRawPacket needs for a
    // packet without messages.
    while (got < n) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, Remaining(deadline)) <= 0)
            return std::nullopt;
        const ssize_t r = ::recv(fd_, out.data() + got, n - got, 0);
        if (r <= 0)
            return std::nullopt;
        got += static_cast<std::size_t>(r);
    }
    return out;
}

std::optional<Bytes> TcpClient::ReadRawPacket(milliseconds bound)
{
    auto header = ReadExactly(16, bound);
    if (!header)
        return std::nullopt;
    const std::size_t total = Be16(&(*header)[14]);
    // A total below the header's own size leaves nothing sensible to read. The bare header is
    // returned, and ParsePacket then refuses it because its size differs from the total.
    if (total < 16)
        return header;
    // The bound starts anew for the body, so the whole call can take up to twice the time given.
    auto rest = ReadExactly(total - 16, bound);
    if (!rest)
        return std::nullopt;
    header->insert(header->end(), rest->begin(), rest->end());
    return header;
}

std::optional<Packet> TcpClient::ReadPacket(milliseconds bound)
{
    const auto raw = ReadRawPacket(bound);
    if (!raw)
        return std::nullopt;
    return ParsePacket(*raw);
}

bool TcpClient::Quiet(milliseconds during)
{
    pollfd p{fd_, POLLIN, 0};
    // Only a timeout counts as quiet. A closed connection also wakes poll, so it gives false.
    return ::poll(&p, 1, static_cast<int>(during.count())) == 0;
}

bool TcpClient::WaitClosed(milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, Remaining(deadline)) <= 0)
            return false;
        std::uint8_t buffer[4096];
        const ssize_t r = ::recv(fd_, buffer, sizeof buffer, 0);
        // Data still arriving is thrown away until recv reports the end; a reset connection counts
        // as closed too.
        if (r <= 0)
            return true;
    }
}

std::optional<Packet> TcpClient::SetUp(const std::string& address, std::uint16_t port, std::string_view user,
                                       std::uint32_t window)
{
    if (!Connect(address, port))
        return std::nullopt;
    if (!Send(ConnectInfoBytes("", 0, 30000, 30000, window, 0)))
        return std::nullopt;
    // The host's own connect record has the same 52 bytes. It must be taken off the stream before
    // packets can be read, but its content is not checked.
    if (!ReadExactly(52))
        return std::nullopt;
    if (!Send(PacketBytes(0xFFFFFFFF, {})))
        return std::nullopt;
    auto plugin = ReadPacket();
    // The reply to the empty exchange has to carry the same sequence that was sent.
    if (!plugin || plugin->sequence != 0xFFFFFFFF)
        return std::nullopt;
    if (user.empty())
        return Packet{};
    if (!Send(PacketBytes(0, {Msg{129, 7, LogonText(user, "digest")}})))
        return std::nullopt;
    // The reply is returned whatever its message type, so the caller has to look at it to tell
    // acceptance from refusal.
    return ReadPacket();
}

UdpClient::UdpClient()
{
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    // Port and address stay zero, so the system picks a free port on all local interfaces.
    sa.sin_family = AF_INET;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
}

UdpClient::~UdpClient()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool UdpClient::SendTo(const std::string& address, std::uint16_t port, std::span<const std::uint8_t> bytes)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    return ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa) ==
        static_cast<ssize_t>(bytes.size());
}

std::optional<UdpClient::Datagram> UdpClient::Receive(milliseconds bound)
{
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(bound.count())) <= 0)
        return std::nullopt;
    Datagram d;
    // Room for one datagram; a longer one is cut to 2048 bytes. An empty datagram is valid, which
    // is why only a negative count fails below.
    d.bytes.resize(2048);
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(fd_, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0)
        return std::nullopt;
    d.bytes.resize(static_cast<std::size_t>(n));
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    d.from = text;
    d.fromPort = ntohs(from.sin_port);
    return d;
}

} // namespace rawclient
