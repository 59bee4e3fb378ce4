#include <cerrno>
#include <poll.h>

#include "client.h"

// The transport's socket waits. A peer that closes the connection is a
// receive error here, not a quiet wait: a caller that polls with timeout 0
// then learns of the broken connection at once instead of after the packet
// time-out.
int RecvWait(SOCKET s, void* buffer, int length, int seconds)
{
    if (s == INVALID_SOCKET)
        return -1;
    pollfd p{s, POLLIN, 0};
    int ready;
    do {
        ready = poll(&p, 1, seconds < 0 ? -1 : seconds * 1000);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        win32::SetWsaErrorFromErrno();
        return -1;
    }
    if (ready == 0)
        return 0;
    ssize_t n;
    do {
        n = recv(s, buffer, static_cast<size_t>(length), 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        if (n < 0)
            win32::SetWsaErrorFromErrno();
        return -1;
    }
    return static_cast<int>(n);
}

int RecvFromWait(SOCKET s, void* buffer, int length, sockaddr_in* from, int seconds, int* received)
{
    pollfd p{s, POLLIN, 0};
    int ready;
    do {
        ready = poll(&p, 1, seconds < 0 ? -1 : seconds * 1000);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        win32::SetWsaErrorFromErrno();
        return -1;
    }
    if (ready == 0)
        return 0;
    socklen_t fromLength = sizeof *from;
    ssize_t n;
    do {
        n = recvfrom(s, buffer, static_cast<size_t>(length), MSG_TRUNC, reinterpret_cast<sockaddr*>(from), &fromLength);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        win32::SetWsaErrorFromErrno();
        return -1;
    }
    // MSG_TRUNC reports the datagram's real size, so an oversized one is seen
    // as such rather than as a clipped record.
    *received = static_cast<int>(n);
    return 1;
}
