// Feeds arbitrary datagrams to the client's reading of probe answers as if
// they had arrived on its probe socket, then chooses hosts from what it
// took until none is left. The input is a run of datagrams, each a source
// address (4 bytes) and port (2 bytes, both as the socket gives them), the
// datagram's real size (2 bytes, big-endian) and its bytes, of which the
// reader is given as many as its buffer holds.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>
#include <wrel/wrel.h>

#include "client.h"
#include "fuzz_client.h"

namespace {

WRELClient* Client()
{
    // Possible hosts and broadcast networks of both kinds, a preferred
    // address inside one of them, every answer collected, and a tolerance
    // for the current host: every branch of the choice can be reached.
    static WRELHandle handle =
        MakeFuzzClient("wrelprobefuzz",
                       "[WRELClient]\nService=5555\nPossibleHosts=127.0.0.1,10.1.2.3\n"
                       "BroadcastAddress=192.168.7.255,10.255.255.255\nPreferredIPAddress=10.9.9.9\n"
                       "MaxHosts=0\nLoadBalanceThreshold=10\n");
    return handle;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (Client() == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WRELClient& c = *Client();
    c.answers.clear();
    std::set<uint32_t> taken;
    uint32_t current = 0;
    size_t at = 0;
    while (at + 8 <= size && !ProbeCollectionFull(c)) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        std::memcpy(&from.sin_addr.s_addr, data + at, 4);
        std::memcpy(&from.sin_port, data + at + 4, 2);
        const int length = data[at + 6] << 8 | data[at + 7];
        at += 8;
        // What the receive buffer holds of the datagram, in a block of
        // exactly that size, so that reading past it is caught.
        const size_t held = std::min<size_t>(static_cast<size_t>(length), WREL_CONNECTINFO_SIZE);
        if (size - at < held)
            break;
        const std::vector<uint8_t> datagram(data + at, data + at + held);
        at += held;
        if (current == 0)
            current = from.sin_addr.s_addr;
        if (TakeProbeAnswer(c, datagram.data(), length, from))
            taken.insert(from.sin_addr.s_addr);
        if (c.answers.size() > static_cast<size_t>(kMaxAddresses) || c.answers.size() > taken.size())
            std::abort();
    }
    // Every host chosen is one that answered, each once.
    for (uint32_t host = SelectWRELHost(c, current); host != 0; host = SelectWRELHost(c, current))
        if (taken.erase(host) != 1)
            std::abort();
    if (!c.answers.empty())
        std::abort();
    return 0;
}
