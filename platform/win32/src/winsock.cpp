/*
 * Carries out on POSIX the Winsock calls that BSD sockets lack or do differently: startup, error
 * codes, closing, ioctl and service lookup. An error sits in one of two places. A failed system
 * call leaves it in errno, while WSASetLastError stores a Winsock code for the thread and clears
 * errno. WSAGetLastError therefore looks at errno first, and functions here may return
 * SOCKET_ERROR straight after a failed system call.
 */
#include <win32/winsock.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/ioctl.h>

namespace {

thread_local int storedWsaError = 0;

std::mutex startupLock;
int startupCount = 0;

constexpr WORD highestVersion = MAKEWORD(2, 2);

void FillData(WSADATA* data, WORD version)
{
    std::memset(data, 0, sizeof *data);
    data->wVersion = version;
    data->wHighVersion = highestVersion;
    std::snprintf(data->szDescription, sizeof data->szDescription, "BSD sockets");
    std::snprintf(data->szSystemStatus, sizeof data->szSystemStatus, "Running");
    data->iMaxSockets = 0;
    data->iMaxUdpDg = 0;
}

bool ParsePort(const char* text, int& port)
{
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    // The whole text has to be a number from 0 to 65535, so "80x" fails. The port is left
    // unchanged on failure.
    if (errno != 0 || end == text || *end != '\0' || v < 0 || v > 65535)
        return false;
    port = static_cast<int>(v);
    return true;
}

// A line "name port/proto [aliases...]" of a services file.
int PortFromServicesFile(const char* path, const char* name, const char* protocol)
{
    FILE* f = std::fopen(path, "r");
    if (!f)
        return -1;
    char line[512];
    int found = -1;
    // The first matching line wins; -1 means no match or no readable file.
    while (found < 0 && std::fgets(line, sizeof line, f)) {
        if (char* hash = std::strchr(line, '#'))
            *hash = '\0';
        char* save = nullptr;
        char* service = strtok_r(line, " \t\r\n", &save);
        char* portProto = service ? strtok_r(nullptr, " \t\r\n", &save) : nullptr;
        if (!portProto)
            continue;
        char* slash = std::strchr(portProto, '/');
        // Service and protocol names are compared with case. In "80/tcp" the part after the slash
        // must match before the number is looked at.
        if (!slash || std::strcmp(slash + 1, protocol) != 0)
            continue;
        *slash = '\0';
        bool named = std::strcmp(service, name) == 0;
        for (char* alias = strtok_r(nullptr, " \t\r\n", &save); !named && alias;
             alias = strtok_r(nullptr, " \t\r\n", &save))
            named = std::strcmp(alias, name) == 0;
        int port = 0;
        if (named && ParsePort(portProto, port))
            found = port;
    }
    std::fclose(f);
    return found;
}

} // namespace

int WSAStartup(WORD versionRequested, LPWSADATA data)
{
    if (!data)
        return WSAEFAULT;
    BYTE major = LOBYTE(versionRequested);
    BYTE minor = HIBYTE(versionRequested);
    if (major < 1) {
        // The data is filled in even on refusal, so the caller can see which version is available.
        FillData(data, highestVersion);
        return WSAVERNOTSUPPORTED;
    }
    // Requests above 2.2 get 2.2, while lower ones such as 1.1 are granted as asked.
    WORD served = (major > 2 || (major == 2 && minor > 2)) ? highestVersion : versionRequested;
    FillData(data, served);
    std::lock_guard<std::mutex> g(startupLock);
    // Writing to a connection the peer has closed then fails with EPIPE instead of killing the
    // process. WSACleanup does not restore the earlier handling.
    if (startupCount++ == 0)
        std::signal(SIGPIPE, SIG_IGN);
    return 0;
}

int WSACleanup()
{
    std::lock_guard<std::mutex> g(startupLock);
    if (startupCount == 0) {
        WSASetLastError(WSANOTINITIALISED);
        return SOCKET_ERROR;
    }
    --startupCount;
    return 0;
}

int WSAGetLastError() { return errno != 0 ? win32::WsaErrorFromErrno(errno) : storedWsaError; }

void WSASetLastError(int code)
{
    storedWsaError = code;
    // A leftover errno would otherwise hide the code just stored.
    errno = 0;
}

int closesocket(SOCKET s)
{
    int type = 0;
    socklen_t len = sizeof type;
    // Only sockets answer this query, so a descriptor of an ordinary file is reported and stays
    // open.
    if (getsockopt(s, SOL_SOCKET, SO_TYPE, &type, &len) != 0) {
        WSASetLastError(WSAENOTSOCK);
        return SOCKET_ERROR;
    }
    // On Linux the descriptor is already gone after EINTR. Closing it again could hit one that
    // another thread has just opened.
    if (close(s) != 0 && errno != EINTR)
        return SOCKET_ERROR;
    return 0;
}

int ioctlsocket(SOCKET s, long command, unsigned long* argument)
{
    if (!argument) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    if (command == FIONBIO_WIN) {
        int flags = fcntl(s, F_GETFL);
        if (flags < 0)
            return SOCKET_ERROR;
        flags = *argument ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
        return fcntl(s, F_SETFL, flags) == 0 ? 0 : SOCKET_ERROR;
    }
    if (command == static_cast<long>(FIONREAD)) {
        // The kernel writes an int, which is narrower than the caller's unsigned long on 64-bit
        // Linux, so it goes through a local.
        int n = 0;
        if (ioctl(s, FIONREAD, &n) != 0)
            return SOCKET_ERROR;
        *argument = static_cast<unsigned long>(n);
        return 0;
    }
    WSASetLastError(WSAEINVAL);
    return SOCKET_ERROR;
}

namespace win32 {

void SetWsaErrorFromErrno() { WSASetLastError(WsaErrorFromErrno(errno)); }

void SetWsaErrorFromErrno(int err) { WSASetLastError(WsaErrorFromErrno(err)); }

int ServicePort(const char* name, const char* protocol)
{
    if (!name || !*name || !protocol) {
        WSASetLastError(WSANO_DATA);
        return -1;
    }
    // The file named by VOG_SERVICES comes first, then a numeric name such as "8080", then the
    // system's services database. A name missing from the file falls through to the next step.
    if (const char* file = std::getenv("VOG_SERVICES"); file && *file) {
        int port = PortFromServicesFile(file, name, protocol);
        if (port >= 0)
            return port;
    }
    int port = 0;
    if (ParsePort(name, port))
        return port;
    servent entry{};
    servent* result = nullptr;
    char scratch[1024];
    // The reentrant lookup keeps its strings in scratch, so threads do not share a buffer. The
    // port arrives in network byte order.
    if (getservbyname_r(name, protocol, &entry, scratch, sizeof scratch, &result) == 0 && result)
        return ntohs(static_cast<uint16_t>(result->s_port));
    WSASetLastError(WSANO_DATA);
    return -1;
}

} // namespace win32
