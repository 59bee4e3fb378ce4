/*
 * Opens the transport's sockets, does IPv4 netmask arithmetic, and turns configuration text into
 * the key of a shared-memory block. Socket creation runs through one function whose kind and
 * address choose between datagram, listening and connecting sockets, with a common exit that
 * closes the socket on failure. The key comes from an explicit setting if there is one, otherwise
 * from a service's port number. Addresses and masks are passed in network byte order. The rest is
 * small helpers for padding, process exit and version numbers.
 */
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <halmek/config.h>
#include <wrel/wrel.h>

namespace {

// The largest socket buffer the transport asks the system for.
constexpr int kMaxSocketBuffer = 58254;

// Failures after the socket exists leave through here, so that it is closed and the caller sees
// INVALID_SOCKET beside the code.
int Fail(SOCKET* socketOut, SOCKET s, int code)
{
    closesocket(s);
    *socketOut = INVALID_SOCKET;
    return code;
}

bool SetInt(SOCKET s, int level, int option, int value)
{
    return setsockopt(s, level, option, &value, sizeof value) == 0;
}

void CopyCut(const char* from, size_t length, char* to, int size)
{
    // Without room for even the terminator nothing is written.
    if (size <= 0)
        return;
    // One byte is kept for the terminator: "hello" into a size of 4 becomes "hel".
    size_t n = std::min(length, static_cast<size_t>(size - 1));
    std::memcpy(to, from, n);
    to[n] = '\0';
}

} // namespace

extern "C" {

// Kind 1 is a stream, any other value a datagram socket. A stream listens when address is 0 and
// connects to it otherwise. The port and both addresses go into the socket structures unchanged,
// so they must already be in network order.
int CreateSocket(SOCKET* socketOut, int kind, uint16_t port, uint32_t address, int sendSize, int recvSize, int noDelay,
                 uint32_t localAddress)
{
    const bool stream = kind == 1;
    SOCKET s = socket(AF_INET, stream ? SOCK_STREAM : SOCK_DGRAM, 0);
    if (s == INVALID_SOCKET) {
        win32::SetWsaErrorFromErrno();
        *socketOut = INVALID_SOCKET;
        return WREL_NO_SOCKET;
    }
    // A size of 0 keeps the system's own; larger requests are cut to kMaxSocketBuffer.
    if (sendSize != 0 && !SetInt(s, SOL_SOCKET, SO_SNDBUF, std::min(sendSize, kMaxSocketBuffer)))
        return Fail(socketOut, s, WREL_SOCKET_OPTION);
    if (recvSize != 0 && !SetInt(s, SOL_SOCKET, SO_RCVBUF, std::min(recvSize, kMaxSocketBuffer)))
        return Fail(socketOut, s, WREL_SOCKET_OPTION);
    // A port of one's own is reused across restarts. A datagram socket on a
    // port the system picks (a client's probe socket) has nothing to reuse,
    // and with the option set the system may give two clients one port, the
    // host's answers then reaching only one of them.
    const bool ownPort = stream || port != 0;
    if (ownPort && !SetInt(s, SOL_SOCKET, SO_REUSEADDR, 1))
        return Fail(socketOut, s, WREL_SOCKET_OPTION);
    if (!stream && address != INADDR_BROADCAST && !SetInt(s, SOL_SOCKET, SO_BROADCAST, 1))
        return Fail(socketOut, s, WREL_SOCKET_OPTION);

    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = port;
    if (address == 0) {
        where.sin_addr.s_addr = INADDR_ANY;
        if (bind(s, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0)
            return Fail(socketOut, s, WREL_BIND_FAILED);
    }
    // A datagram socket is finished here: bound when address was 0, otherwise neither bound nor
    // connected.
    if (!stream) {
        *socketOut = s;
        return 0;
    }
    // Closing resets the connection at once instead of lingering.
    linger noLinger{1, 0};
    if (setsockopt(s, SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger) != 0 ||
        !SetInt(s, IPPROTO_TCP, TCP_NODELAY, noDelay))
        return Fail(socketOut, s, WREL_SOCKET_OPTION);
    if (address != 0) {
        // Picks the local interface to connect from; the port stays 0, so the system chooses it.
        if (localAddress != 0) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            local.sin_addr.s_addr = localAddress;
            if (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
                return Fail(socketOut, s, WREL_BIND_FAILED);
        }
        where.sin_addr.s_addr = address;
        if (connect(s, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
            // Recorded before Fail closes the socket, because closing may change errno.
            win32::SetWsaErrorFromErrno();
            return Fail(socketOut, s, WREL_CONNECT_FAILED);
        }
    } else {
        if (!SetInt(s, SOL_SOCKET, SO_KEEPALIVE, 1))
            return Fail(socketOut, s, WREL_SOCKET_OPTION);
        if (listen(s, 20) != 0)
            return Fail(socketOut, s, WREL_LISTEN_FAILED);
    }
    *socketOut = s;
    return 0;
}

uint32_t GetDefaultNetmask(uint32_t address)
{
    // The class tests look at the leading bits, so they need host order. A class mask is given
    // only if the host part is zero: 0x0A000000 yields 0xFF000000, but 0x0A010000 has host bits
    // and yields all ones.
    const uint32_t a = ntohl(address);
    uint32_t mask = 0xFFFFFFFFu;
    if ((a & 0x80000000u) == 0 && (a & 0x00FFFFFFu) == 0)
        mask = 0xFF000000u;
    else if ((a & 0xC0000000u) == 0x80000000u && (a & 0x0000FFFFu) == 0)
        mask = 0xFFFF0000u;
    else if ((a & 0xE0000000u) == 0xC0000000u && (a & 0x000000FFu) == 0)
        mask = 0xFFFFFF00u;
    return htonl(mask);
}

int CheckAddressAndNetmask(uint32_t address, uint32_t mask) { return (address & ~mask) == 0 ? 1 : 0; }

// Sets the host bits, which gives the network's broadcast address: 0x0A000000 with mask 0xFF000000
// becomes 0x0AFFFFFF. Bitwise work needs no byte swap as long as both values share one order.
uint32_t MergeAddressAndNetmask(uint32_t address, uint32_t mask) { return address | ~mask; }

int AddressIsInNetwork(uint32_t a, uint32_t b, uint32_t mask) { return (a & mask) == (b & mask) ? 1 : 0; }

int AddressIsMulticast(uint32_t address) { return (ntohl(address) & 0xF0000000u) == 0xE0000000u ? 1 : 0; }

void SplitWRELConfigString(const char* text, char* file, int fileSize, char* section, int sectionSize)
{
    // Only the first comma divides; later ones stay in the section.
    const char* comma = std::strchr(text, ',');
    if (comma == nullptr) {
        CopyCut(text, std::strlen(text), file, fileSize);
        CopyCut("", 0, section, sectionSize);
        return;
    }
    CopyCut(text, static_cast<size_t>(comma - text), file, fileSize);
    CopyCut(comma + 1, std::strlen(comma + 1), section, sectionSize);
}

// A "shmkey" entry wins over the service, even when the caller names one. *keyOut is written only
// on success, and the configuration opened here is closed on each way out.
int GetSharedMemoryKey(const char* configFile, const char* service, const char* section, int32_t* keyOut)
{
    if (configFile == nullptr)
        configFile = std::getenv("WRELCONFIG");
    if (configFile == nullptr)
        return WREL_NO_CONFIG;
    void* config = ConfigOpen(section, configFile);
    if (config == nullptr)
        return WREL_NO_CONFIG;
    char text[128] = "";
    ConfigReadString(config, "shmkey", text, sizeof text, "");
    if (text[0] != '\0') {
        if (std::isalpha(static_cast<unsigned char>(text[0]))) {
            uint32_t key = 0;
            // The first four characters are packed with the first one highest, short texts being
            // filled with zeros: "AB" gives 0x41420000. Characters after the fourth do not count.
            for (int i = 0; i < 4; ++i)
                key = (key << 8) | (i < static_cast<int>(std::strlen(text)) ? static_cast<uint8_t>(text[i]) : 0);
            *keyOut = static_cast<int32_t>(key);
        } else if (text[0] == '0' && text[1] == 'x') {
            *keyOut = static_cast<int32_t>(std::strtoul(text + 2, nullptr, 16));
        } else {
            *keyOut = static_cast<int32_t>(std::strtol(text, nullptr, 10));
        }
        ConfigClose(config);
        return 0;
    }
    char serviceName[128] = "";
    if (service != nullptr && service[0] != '\0')
        CopyCut(service, std::strlen(service), serviceName, sizeof serviceName);
    else
        ConfigReadString(config, "Service", serviceName, sizeof serviceName, "");
    if (serviceName[0] == '\0') {
        ConfigClose(config);
        return WREL_UNKNOWN_SERVICE;
    }
    const int port = win32::ServicePort(serviceName, "tcp");
    if (port < 0) {
        PrintToEventLog(WREL_INFORMATION, nullptr, WSAGetLastError(), "getservbyname tcp failed for service '%s'",
                        serviceName);
        ConfigClose(config);
        return WREL_UNKNOWN_SERVICE;
    }
    // The port's two bytes as the services database gives them (network
    // order), read low byte first as a signed 16-bit number.
    const uint16_t wire = htons(static_cast<uint16_t>(port));
    // Port 5000 is 0x1388, so the bytes are 0x13 and 0x88; read low byte first they make 0x8813,
    // which as a signed number is -30701. Going through bytes gives the same key on hosts of
    // either byte order.
    uint8_t bytes[2];
    std::memcpy(bytes, &wire, 2);
    *keyOut = static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
    ConfigClose(config);
    return 0;
}

// The padding that brings n to a multiple of four, not the rounded length: 25 gives 3 and 28 gives
// 0.
int EvenBoundary(int n) { return (4 - (n & 3)) & 3; }

// Installed for SIGPIPE, an empty handler lets a write to a closed connection fail with an error
// instead of ending the process.
void sigpipehandler(int) {}

void WRELExit(int status)
{
    WSACleanup();
    std::exit(status);
}

int WRELVersionMajor() { return 4; }
int WRELVersionMinor() { return 4; }
int WRELVersionBuild() { return 12; }
const char* WRELVersionString() { return "WREL Version 4.4 Build 12"; }
// Major * 10000 + minor * 100 + build, so it has to change together with the three numbers and the
// string above.
int WRELVersionInteger() { return 40412; }
int WRELVersionProtocol() { return static_cast<int>(WREL_PROTOCOL_VERSION); }

} // extern "C"
