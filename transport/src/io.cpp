#include <win32/retry.h>

#include <algorithm>
#include <cerrno>
#include <poll.h>

#include "client.h"

namespace {

// What one receive came back with: its byte count, or -1 for a closed
// connection or an error.
int Received(ssize_t n)
{
    if (n <= 0) {
        if (n < 0)
            win32::SetWsaErrorFromErrno();
        return -1;
    }
    return static_cast<int>(n);
}

} // namespace

// The transport's socket waits. A peer that closes the connection is a
// receive error here, not a quiet wait: a caller that polls with timeout 0
// then learns of the broken connection at once instead of after the packet
// time-out.
int RecvWait(SOCKET s, void* buffer, int length, int seconds)
{
    if (s == INVALID_SOCKET)
        return -1;
    // Without a wait the receive itself tells whether anything is there, so
    // a caller that has just seen the socket readable asks the kernel once.
    if (seconds == 0) {
        const ssize_t n =
            win32::RetryOnInterrupt([&] { return recv(s, buffer, static_cast<size_t>(length), MSG_DONTWAIT); });
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        return Received(n);
    }
    pollfd p{s, POLLIN, 0};
    const int ready = win32::RetryOnInterrupt([&] { return poll(&p, 1, seconds < 0 ? -1 : seconds * 1000); });
    if (ready < 0) {
        win32::SetWsaErrorFromErrno();
        return -1;
    }
    if (ready == 0)
        return 0;
    return Received(win32::RetryOnInterrupt([&] { return recv(s, buffer, static_cast<size_t>(length), 0); }));
}

int RecvFromWait(SOCKET s, void* buffer, int length, sockaddr_in* from, int seconds, int* received)
{
    pollfd p{s, POLLIN, 0};
    const int ready = win32::RetryOnInterrupt([&] { return poll(&p, 1, seconds < 0 ? -1 : seconds * 1000); });
    if (ready < 0) {
        win32::SetWsaErrorFromErrno();
        return -1;
    }
    if (ready == 0)
        return 0;
    socklen_t fromLength = sizeof *from;
    const ssize_t n = win32::RetryOnInterrupt([&] {
        return recvfrom(s, buffer, static_cast<size_t>(length), MSG_TRUNC, reinterpret_cast<sockaddr*>(from),
                        &fromLength);
    });
    if (n < 0) {
        win32::SetWsaErrorFromErrno();
        return -1;
    }
    // MSG_TRUNC reports the datagram's real size, so an oversized one is seen
    // as such rather than as a clipped record.
    *received = static_cast<int>(n);
    return 1;
}

bool SendAll(SOCKET s, const void* data, int length)
{
    const auto* p = static_cast<const uint8_t*>(data);
    while (length > 0) {
        const ssize_t n = send(s, p, static_cast<size_t>(length), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        p += n;
        length -= static_cast<int>(n);
    }
    return true;
}

int RecvSetupPacket(SOCKET s, uint8_t* buffer, int firstWait, int laterWait, int totalSeconds, int* totalOut)
{
    const int64_t start = NowSeconds();
    int got = 0;
    *totalOut = -1;
    while (*totalOut < 0 || got < *totalOut) {
        const int64_t left = start + totalSeconds - NowSeconds();
        const int wait =
            static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(got > 0 ? laterWait : firstWait, left)));
        const int want = *totalOut < 0 ? WREL_PKTHDR_SIZE : *totalOut;
        const int n = RecvWait(s, buffer + got, want - got, wait);
        if (n == 0)
            return WREL_SETUP_TIMEOUT;
        if (n < 0)
            return WREL_RECV_ERROR;
        got += n;
        if (*totalOut < 0 && got >= WREL_PKTHDR_SIZE) {
            WRELPktHdr h;
            WRELPktHdrIn(buffer, &h);
            if (h.totalLength < WREL_PKTHDR_SIZE || h.totalLength > WREL_MAX_SETUP_PACKET)
                return WREL_BAD_PACKET;
            *totalOut = h.totalLength;
        }
    }
    return 0;
}
