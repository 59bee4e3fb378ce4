// What a fuzz run's handles are made with: the one client handle, made from
// an INI text in a state tree of the run's own, which is removed when the
// run ends; the bytes a client reads; the plug-ins of a host-side handle.
#pragma once

#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vogtesting/temp_roots.h>
#include <wrel/plugin.h>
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

// The plug-in set of a fuzz run's host-side handle, of the given kind, read
// from a section that names none.
inline PluginsContext* MakeFuzzPlugins(const char* prefix, int32_t kind)
{
    static const vogtesting::TempRoots roots(prefix);
    const std::string ini = roots.Write("plugins.ini", "[plugins]\n");
    PluginInitInfo init{WREL_PLUGIN_INTERFACE_VERSION, ini.c_str(), "plugins", 0, 0, kind};
    return PluginsInit(&init, nullptr, 0);
}
