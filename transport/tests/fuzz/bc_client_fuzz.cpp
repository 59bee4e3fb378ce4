// Feeds arbitrary bytes to the broadcast client's reading of the receiving
// daemon's client block, through a receiving handle made over them with the
// handle's own lock and event. The input is the block without its plug-in
// area, which the library leaves to the plug-ins: the header (172 bytes),
// then the packet table and the data area. Every packet taken is read
// message by message.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <halmek/keyed.h>
#include <vector>
#include <wrel/broadcast.h>

#include "broadcast_block.h"
#include "fuzz_client.h"

namespace {

using namespace wrelbc;

// The lock, the event and the plug-ins every handle of the run borrows:
// private objects, so that no input reaches another process's.
struct Shared {
    void* lock = ReslockCreate(0);
    void* event = EventCreate(0);
    PluginsContext* plugins = MakeFuzzPlugins("wrelbcfuzz", PLUGIN_BC_CLIENT);

    Shared()
    {
        if (lock == nullptr || event == nullptr || plugins == nullptr)
            std::abort();
    }
};

Shared& Objects()
{
    static Shared shared;
    return shared;
}

volatile unsigned sink;

// Reads the current packet through every reader: each message the handle
// hands out lies inside the packet, and once one cannot be reached neither
// can the last.
void ReadPacket(WRELBCClient& c)
{
    int count = 0;
    uint32_t sequence = 0;
    if (WRELBCNumMessages(&c, &count) != 0 || WRELBCPacketSeqnum(&c, &sequence) != 0)
        std::abort();
    static char buffer[WREL_BC_MAX_PACKET];
    int reached = 0;
    for (; reached < count; ++reached) {
        int type = 0, length = 0;
        const int got = WRELBCGetMessage(&c, reached, &type, buffer, sizeof buffer, &length);
        if (got == WREL_BAD_INDEX)
            break;
        const void* data = nullptr;
        if (got != 0 || WRELBCMessage(&c, reached, &type, &data, &length) != 0 ||
            WRELBCMessageType(&c, reached, &type) != 0)
            std::abort();
        const auto* bytes = static_cast<const uint8_t*>(data);
        if (bytes < c.packet.data() + 20 || bytes + length > c.packet.data() + c.packetLength)
            std::abort();
        for (int k = 0; k < length; ++k)
            sink = sink + bytes[k];
    }
    // The first message out of reach, the last one and the one after them.
    int type = 0;
    for (int i : {reached, count - 1, count})
        if (i >= reached && WRELBCMessageType(&c, i, &type) != WREL_BAD_INDEX)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Objects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kClientHeader || size > 65536)
        return 0;
    // Exactly the block's bytes, so that a read past it is caught.
    std::vector<uint8_t> block(kTable + size - kClientHeader);
    std::memcpy(block.data(), data, kClientHeader);
    std::memcpy(block.data() + kTable, data + kClientHeader, size - kClientHeader);
    WRELBCClient c;
    c.lock = Objects().lock;
    c.event = Objects().event;
    c.plugins = Objects().plugins;
    if (c.Attach(block.data(), block.size())) {
        for (int round = 0; round < 2 * c.packets + 4; ++round) {
            const int got = WRELBCRecv(&c, 0);
            if (got == 0)
                ReadPacket(c);
            else if (got == WREL_TIMEOUT || got == WREL_BC_NO_CONNECTION)
                break;
        }
    }
    c.lock = c.event = nullptr;
    c.plugins = nullptr;
    return 0;
}
