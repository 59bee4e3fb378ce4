/*
 * Puts a time limit on receiving and accepting by polling the socket first. Each wait call goes
 * through WaitReadable and reaches the socket call once there is something to take; a timeout
 * returns 0 and a failed wait -1.
 */
#include <halmek/sockwait.h>
#include <win32/retry.h>

#include <cerrno>
#include <cstdio>
#include <poll.h>

namespace {

int TimeoutMs(const timeval* timeout)
{
    // To poll, a negative timeout means wait without limit.
    if (!timeout)
        return -1;
    // Microseconds round up so that a short wait does not become none: 1 s and 1 us give 1000 + 1
    // = 1001 ms.
    long long ms = static_cast<long long>(timeout->tv_sec) * 1000 + (timeout->tv_usec + 999) / 1000;
    return ms < 0 ? 0 : ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms);
}

// 1 readable, 0 timed out, -1 failed (reported under the caller's name).
int WaitReadable(SOCKET s, const timeval* timeout, const char* who)
{
    pollfd p{s, POLLIN, 0};
    int rc = win32::RetryOnInterrupt([&] { return poll(&p, 1, TimeoutMs(timeout)); });
    if (rc < 0 || (rc > 0 && (p.revents & POLLNVAL))) {
        // Here poll itself succeeded and left errno alone, so the bad descriptor is put there for
        // perror and the conversion below.
        if (rc > 0)
            errno = EBADF;
        std::perror(who);
        win32::SetWsaErrorFromErrno();
        return -1;
    }
    return rc > 0 ? 1 : 0;
}

} // namespace

int SYSrecvwait(SOCKET s, char* buffer, int length, int flags, timeval* timeout)
{
    int ready = WaitReadable(s, timeout, "SYSrecvwait");
    if (ready <= 0)
        return ready;
    return static_cast<int>(recv(s, buffer, static_cast<size_t>(length < 0 ? 0 : length), flags));
}

int SYSrecvfromwait(SOCKET s, char* buffer, int length, int flags, sockaddr* from, socklen_t* fromLength,
                    timeval* timeout)
{
    int ready = WaitReadable(s, timeout, "SYSrecvfromwait");
    if (ready <= 0)
        return ready;
    return static_cast<int>(recvfrom(s, buffer, static_cast<size_t>(length < 0 ? 0 : length), flags, from, fromLength));
}

SOCKET SYSacceptwait(SOCKET s, sockaddr* address, socklen_t* addressLength, timeval* timeout)
{
    int ready = WaitReadable(s, timeout, "SYSacceptwait");
    if (ready <= 0)
        return ready;
    return accept(s, address, addressLength);
}

int SYSSocketStartup()
{
    WSADATA data{};
    if (WSAStartup(MAKEWORD(2, 0), &data) != 0)
        return 0;
    if (data.wVersion != MAKEWORD(2, 0)) {
        // Balances the WSAStartup that succeeded before the version was refused.
        WSACleanup();
        return 0;
    }
    return 1;
}
