// Feeds arbitrary bytes to the broadcast sender's reading of the sending
// daemon's block, through a sending handle made over them with the handle's
// own lock. The input is the block, as long as its header's counts make it,
// then the data sizes of the packets to publish (2 bytes each, big-endian),
// each packet a message of that size and one of 3 bytes behind it.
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

// The lock and the plug-ins every handle of the run borrows: private
// objects, so that no input reaches another process's.
struct Shared {
    void* lock = ReslockCreate(0);
    PluginsContext* plugins = MakeFuzzPlugins("wrelbcsenderfuzz", PLUGIN_BC_SENDER);

    Shared()
    {
        if (lock == nullptr || plugins == nullptr)
            std::abort();
    }
};

Shared& Objects()
{
    static Shared shared;
    return shared;
}

// Publishes one packet. The daemon of this run never reads, so a packet the
// ring has no room for now would wait for ever: publishing is closed while
// it is published, and it must be refused for that.
void Publish(WRELBCSender& s, uint32_t word, int size)
{
    static const std::vector<uint8_t> data(WREL_BC_MAX_PACKET, 'p');
    if (WRELBCServerStartPacket(&s, word, 9, data.data(), size) != 0)
        return;
    WRELBCServerAddMessage(&s, 10, data.data(), 3);
    const int32_t length = s.packet.totalLength;
    RingPlace at;
    const bool waits = PlaceInRing(s.RingSize(), Word(s.header, kWritePosition), Word(s.header, kReadPosition),
                                   length + EvenBoundary(length), at) == 1;
    const int32_t state = Word(s.header, kSenderState);
    if (waits)
        SetWord(s.header, kSenderState, 0);
    const int published = WRELBCServerEndPacket(&s);
    if (waits) {
        SetWord(s.header, kSenderState, state);
        if (published != WREL_BC_NOT_ACTIVE)
            std::abort();
    }
    if (published != 0) {
        WRELBCServerResetPacket(&s);
        return;
    }
    const int32_t write = Word(s.header, kWritePosition);
    if (write != at.end || write > s.ringSize)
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
    if (size > 65536)
        return 0;
    const size_t ring = RingOffset(data, size);
    if (ring == 0)
        return 0;
    const auto blockSize =
        static_cast<size_t>(SenderSize(Word(data, kReceivers), Word(data, kEntries), Word(data, kRingSize)));
    // Exactly the block's bytes, so that a write past it is caught.
    std::vector<uint8_t> block(blockSize);
    std::memcpy(block.data(), data, blockSize);
    WRELBCSender s;
    s.lock = Objects().lock;
    s.plugins = Objects().plugins;
    s.Bind(block.data(), ring);
    uint32_t word = 1;
    for (size_t at = blockSize; at + 2 <= size && word <= 8; at += 2, ++word)
        Publish(s, word, data[at] << 8 | data[at + 1]);
    s.lock = nullptr;
    s.plugins = nullptr;
    return 0;
}
