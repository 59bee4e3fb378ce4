// The one client handle of a fuzz run, made from an INI text in a state tree
// of the run's own, which is removed when the run ends.
#pragma once

#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vogtesting/temp_roots.h>
#include <wrel/wrel.h>

#include "client.h"

inline WRELHandle MakeFuzzClient(const char* prefix, const std::string& iniText)
{
    static const vogtesting::TempRoots roots(prefix);
    const std::string ini = roots.Write("fuzz.ini", iniText);
    WRELHandle h = nullptr;
    WRELCreate(&h, ini.c_str(), nullptr, nullptr);
    return h;
}

// Connects the handle to a socket pair whose other end already holds the
// whole input followed by the end of the stream, so that a short input ends
// in a receive error at once rather than in a time-out. The other end stays
// open for what the client writes; the caller closes it. -1 when no pair
// could be made.
inline int ConnectToInput(WRELClient& c, const uint8_t* data, size_t size)
{
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0)
        return -1;
    c.tcp = sv[0];
    c.recvPos = c.recvHeld = 0;
    for (size_t done = 0; done < size;) {
        const ssize_t n = write(sv[1], data + done, size - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    shutdown(sv[1], SHUT_WR);
    return sv[1];
}
