/*
 * The socket layer shared by both ends of the persistence protocol. Send carries a whole exchange
 * for a client: connect, check the peer, write the request and read the reply's head. The
 * structures travel as raw bytes, which works because both ends are on one machine and must be
 * built with the same layout.
 */
#include "persist.h"

#include <win32/error.h>
#include <win32/sync.h>
#include <win32/retry.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace halmek::persist {

bool PeerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t len = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 && peer.uid == getuid();
}

std::string ObjectName(int type, int key)
{
    // Indexed by Type, so the order must follow that enum: type 3 with key 12 gives eventKVOB12.
    static const char* const patterns[typeCount] = {"mmfKVOBshm%d", "_KVOBreslk%d", "_KVOBctllk%d", "eventKVOB%d",
                                                    "mutexKVOB%d"};
    if (type < 0 || type >= typeCount)
        return {};
    char name[64];
    std::snprintf(name, sizeof name, patterns[type], key);
    return name;
}

socklen_t ServerAddress(sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::string name = std::string("halmek_persist_window_class.") + win32::KernelNamespace();
    // Abstract: the name starts after a NUL and leaves no file behind.
    std::memcpy(address.sun_path + 1, name.data(), std::min(name.size(), sizeof address.sun_path - 2));
    // An abstract address is matched over its full length, so trailing zero bytes would make it a
    // different name.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

void LimitWaits(int fd)
{
    // Ten seconds for each single read or write, not for the exchange as a whole.
    timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

bool ReadAll(int fd, void* to, size_t n)
{
    auto* p = static_cast<char*>(to);
    while (n > 0) {
        // A stream may deliver a message in pieces, hence the loop. A closed connection, an error
        // and a timeout all count as failure.
        ssize_t got = win32::RetryOnInterrupt([&] { return read(fd, p, n); });
        if (got <= 0)
            return false;
        p += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const void* from, size_t n)
{
    auto* p = static_cast<const char*>(from);
    while (n > 0) {
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE, which
        // would end the process by default.
        ssize_t put = win32::RetryOnInterrupt([&] { return send(fd, p, n, MSG_NOSIGNAL); });
        if (put <= 0)
            return false;
        p += put;
        n -= static_cast<size_t>(put);
    }
    return true;
}

int Send(const Request& request, ReplyHead& reply, int& fd)
{
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        win32::SetLastErrorFromErrno();
        return -1;
    }
    LimitWaits(fd);
    sockaddr_un address;
    socklen_t len = ServerAddress(address);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), len) == 0;
    // Checked before the request goes out, so another user's process that holds the address is
    // told nothing.
    if (ok && !PeerIsThisUser(fd)) {
        errno = EACCES;
        ok = false;
    }
    ok = ok && WriteAll(fd, &request, sizeof request) && ReadAll(fd, &reply, sizeof reply);
    if (!ok) {
        // Done before close, which may change errno. A peer that just hangs up sets no errno,
        // hence the substitute.
        win32::SetLastErrorFromErrno(errno ? errno : ECONNRESET);
        close(fd);
        fd = -1;
        return -1;
    }
    return 0;
}

} // namespace halmek::persist
