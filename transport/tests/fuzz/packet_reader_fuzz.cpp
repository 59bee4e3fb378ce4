// Feeds arbitrary bytes to the client's reply reader as if the host had
// sent them, then reads every message the reader accepted.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <wrel/wrel.h>

#include "client.h"
#include "fuzz_client.h"

namespace {

WRELHandle Handle()
{
    static WRELHandle handle =
        MakeFuzzClient("wrelfuzz", "[WRELClient]\nService=5555\nPacketTimeout=1\nReceiveTimeout=1\nSendTries=0\n");
    return handle;
}

} // namespace

// The handle is made once for the run, before the inputs.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Handle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WRELHandle h = Handle();
    if (h == nullptr || size > 60000)
        return 0;
    const int peer = ConnectToInput(*h, data, size);
    if (peer < 0)
        return 0;
    close(peer);
    h->haveCurrent = false;
    WindowSlot& slot = *h->slots[0];
    slot.free = false;
    slot.header.sequence = 1;
    slot.sendTime = NowSeconds();
    slot.sendTick = NowTicks();
    slot.next = slot.prev = nullptr;
    h->outHead = h->outTail = &slot;
    if (WRELRecv(h, 0) == 0) {
        int count = 0;
        WRELNumMessages(h, &count);
        char buffer[30000];
        for (int i = 0; i < count; ++i) {
            int length = 0;
            WRELGetMessage(h, i, nullptr, buffer, sizeof buffer, &length, nullptr);
        }
    }
    if (h->outHead != nullptr)
        FreeSlot(*h, h->outHead);
    CloseTcp(*h);
    return 0;
}
