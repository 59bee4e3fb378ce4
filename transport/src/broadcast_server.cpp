// The sending side of broadcasts: packets built in the handle and published
// into the sender block's ring, from which the broadcast daemon reads them.
#include <algorithm>
#include <ctime>
#include <halmek/keyed.h>
#include <halmek/sys.h>
#include <halmek/trace.h>
#include <memory>
#include <new>
#include <wrel/broadcast.h>

#include "broadcast_block.h"
#include "server_block.h"

using namespace wrelbc;

namespace {

// Room for messages: a packet less the header of the last message.
constexpr int kMessageRoom = WREL_BC_MAX_PACKET - 4;

} // namespace

WRELBCSender::~WRELBCSender()
{
    tag = 0;
    // header is set by Bind, the last step of creation, so a handle that failed earlier leaves the
    // sender state alone.
    if (header != nullptr)
        SetWord(header, kSenderState, 1);
    for (void* event : events)
        if (event != nullptr)
            EventClose(event);
    if (shmem != nullptr)
        ShmemClose(shmem);
    if (lock != nullptr)
        ReslockClose(lock);
    if (plugins != nullptr)
        PluginsCleanup(plugins);
}

// Trusts ringOffset: the caller must have had it from RingOffset, nonzero, for this same base.
void WRELBCSender::Bind(uint8_t* base, size_t ringOffset)
{
    header = base;
    ring = base + ringOffset;
    ringSize = Word(base, kRingSize);
}

// The header word can change while the block is shared; taking the smaller value keeps writes
// within the ring as it was checked.
int32_t WRELBCSender::RingSize() const { return std::min(Word(header, kRingSize), ringSize); }

namespace {

bool IsSender(WRELBCServerHandle h) { return h != nullptr && h->tag == WRELBCSender::kTag; }

void TraceSleep(int pause)
{
    static const uint32_t* mask = TraceModuleMask("BCServer_bcsrv");
    if (mask != nullptr && (*mask & 0x800u) != 0 && TraceSetFuncName("BCServer_main"))
        TraceWrite("Sleeping for %d", pause);
}

// Whether a packet from place to end leaves the daemon's unread bytes alone:
// they run from the read position to the write position, across the ring's
// end when the read position lies beyond the write position.
bool Fits(int32_t read, int32_t write, int32_t place, int32_t end)
{
    // Nothing unread lies after write, so a packet placed there fits. One wrapped to 0 must end
    // short of read: in a ring of 1000 with write 900 and read 300, 200 bytes end at 200 and fit.
    // Ending exactly on read would make both positions equal, which looks like an empty ring.
    if (read <= write)
        return place == write || end < read;
    // The free space is the gap from write up to read, and again the packet may not fill it: write
    // 200, read 800 and 600 bytes must wait.
    return place == write && end < read;
}

} // namespace

namespace wrelbc {

int PlaceInRing(int32_t ringSize, int32_t write, int32_t read, int32_t taken, RingPlace& at)
{
    if (taken >= ringSize || write < 0 || write > ringSize)
        return WREL_NO_ROOM;
    // A packet is never split across the ring's end. One that ends exactly there does not wrap:
    // 800 + 200 in a ring of 1000 stays at 800.
    at.wrap = write + taken > ringSize;
    at.place = at.wrap ? 0 : write;
    at.end = at.place + taken;
    // A read position outside the ring counts as being in the way, so the caller waits for a valid
    // one.
    return read >= 0 && read <= ringSize && Fits(read, write, at.place, at.end) ? 0 : 1;
}

} // namespace wrelbc

extern "C" {

int WRELBCServerCreate(WRELBCServerHandle* handleOut, const char* configuration, const char* service)
{
    if (handleOut == nullptr)
        return WREL_BAD_HANDLE;
    *handleOut = nullptr;
    wrelsrv::HostConfig config;
    int32_t key = 0;
    if (int error = config.OpenForBlock(configuration, "BCServer", service, key); error != 0)
        return error;
    auto* s = new (std::nothrow) WRELBCSender;
    if (s == nullptr)
        return WREL_NO_MEMORY;
    std::unique_ptr<WRELBCSender> owner(s);
    auto* base = static_cast<uint8_t*>(GetBCSSharedMemory(&s->shmem, key, 0, 0, 0, 0));
    // A nonzero offset also vouches for the receiver count, which the loop over the receiver
    // entries relies on.
    const size_t ring = base != nullptr ? RingOffset(base, wrelsrv::MappedBytes(base)) : 0;
    if (ring == 0)
        return WREL_NO_SHARED_MEMORY;
    if ((s->lock = ReslockOpen(Word(base, kRingLockKey))) == nullptr)
        return WREL_NO_MUTEX;
    const int receivers = Word(base, kReceivers);
    try {
        // Reserved up front so that push_back cannot throw and lose an event that was just opened.
        s->events.reserve(static_cast<size_t>(receivers));
    } catch (const std::bad_alloc&) {
        return WREL_NO_MEMORY;
    }
    for (int i = 0; i < receivers; ++i) {
        void* event =
            EventOpen(Word(base, kSenderHeader + static_cast<size_t>(i) * kReceiverEntry + kReceiverEventKey));
        if (event == nullptr)
            return WREL_NO_EVENT;
        s->events.push_back(event);
    }
    PluginInitInfo init{
        WREL_PLUGIN_INTERFACE_VERSION, config.file.c_str(), config.pluginSection.c_str(), 0, 0, PLUGIN_BC_SENDER};
    if ((s->plugins = PluginsInit(&init, nullptr, 0)) == nullptr)
        return WREL_PLUGINS_NOT_LOADED;
    s->Bind(base, ring);
    // The sender starts inactive; WRELBCServerSetActive writes 2 to activate it.
    SetWord(base, kSenderState, 1);
    *handleOut = owner.release();
    return 0;
}

int WRELBCServerConnect(WRELBCServerHandle handle) { return WRELBCServerSetActive(handle, 1); }

int WRELBCServerSetActive(WRELBCServerHandle handle, int active)
{
    if (!IsSender(handle))
        return WREL_BAD_HANDLE;
    SetWord(handle->header, kSenderState, active != 0 ? 2 : 1);
    return 0;
}

int WRELBCServerDisconnect(WRELBCServerHandle handle)
{
    if (!IsSender(handle))
        return WREL_BAD_HANDLE;
    delete handle;
    return 0;
}

// Opens a packet in the handle's buffer and adds its first message. Null data opens a packet
// without messages. If the first message fails, the packet is closed again.
int WRELBCServerStartPacket(WRELBCServerHandle handle, uint32_t word, int type, const void* data, int length)
{
    if (!IsSender(handle))
        return WREL_BAD_HANDLE;
    WRELBCSender& s = *handle;
    if (s.open)
        return WREL_PACKET_OPEN;
    PluginPktInfo info{};
    info.pktContext = PluginsDefaultContext(s.plugins);
    if (PluginsGetPktOverhead(s.plugins, &info, &s.packetOverhead) == PLUGIN_ABORT)
        return WREL_PLUGIN_ERROR;
    s.packetOverhead = std::max(s.packetOverhead, 0);
    // The length starts at 16, which reserves the header's place at the front of the buffer;
    // WRELBCServerEndPacket fills it in.
    s.packet = {word, 0, 0, 0, 16};
    s.open = true;
    if (int error = WRELBCServerAddMessage(handle, type, data, length); error != 0) {
        s.open = false;
        return error;
    }
    return 0;
}

// Appends one message behind zeroed filler. The length and count change after the plug-ins have
// stored the data, so a message that does not fit leaves the earlier ones intact and the packet
// open.
int WRELBCServerAddMessage(WRELBCServerHandle handle, int type, const void* data, int length)
{
    if (!IsSender(handle))
        return WREL_BAD_HANDLE;
    WRELBCSender& s = *handle;
    if (!s.open)
        return WREL_NO_OPEN_PACKET;
    if (data == nullptr)
        return 0;
    const int filler = EvenBoundary(s.packet.totalLength);
    std::fill_n(s.buffer.begin() + s.packet.totalLength, filler, 0);
    const int at = s.packet.totalLength + filler;
    // Bounds the stored data so that the 4-byte message header plus data stays within
    // WREL_BC_MAX_PACKET, with the plug-ins' overhead kept free.
    const int room = kMessageRoom - s.packetOverhead - at - filler;
    if (room < 0)
        return WREL_NO_ROOM;
    PluginMsgInfo info{s.packet.messageCount, type, data, length, 0, 0, 0, 0, 0, PluginsDefaultContext(s.plugins)};
    int32_t stored = 0;
    // The plug-ins write straight to the message's final place, past the 4 bytes for its header.
    // That header follows once the stored length is known, as it may differ from length.
    const int32_t step = PluginsAddMsg(s.plugins, &info, data, length, s.buffer.data() + at + 4, room, &stored);
    if (step == PLUGIN_CUT)
        return WREL_NO_ROOM;
    if (step != 0 || stored < 0 || stored > room)
        return WREL_PLUGIN_ERROR;
    const WRELBCMsg m{static_cast<uint16_t>(type), static_cast<uint16_t>(stored)};
    WRELBCMsgOut(s.buffer.data() + at, &m);
    s.packet.totalLength = static_cast<uint16_t>(at + 4 + stored);
    ++s.packet.messageCount;
    // The second hook sees the message as stored, not the caller's data.
    info.data = s.buffer.data() + at + 4;
    info.length = stored;
    return PluginsOnAddMsg(s.plugins, &info) == PLUGIN_ABORT ? WREL_PLUGIN_ERROR : 0;
}

// Waits for room in the ring, copies the packet there, then publishes it by moving the write
// position. Returns that report an error leave the packet open, so the caller can try again or
// call WRELBCServerResetPacket.
int WRELBCServerEndPacket(WRELBCServerHandle handle)
{
    if (!IsSender(handle))
        return WREL_BAD_HANDLE;
    WRELBCSender& s = *handle;
    if (!s.open)
        return WREL_NO_OPEN_PACKET;
    uint8_t* h = s.header;
    if (Word(h, kSenderState) == 0)
        return WREL_BC_NOT_ACTIVE;
    // Positions outside the ring are the daemon's damage.
    const int32_t ringSize = s.RingSize();
    const int32_t length = s.packet.totalLength;
    const int32_t taken = length + EvenBoundary(length);
    const int32_t write = Word(h, kWritePosition);
    RingPlace at{};
    for (;;) {
        // The read position is fetched anew on each pass, since the daemon moves it while this
        // loop sleeps.
        const int placed = PlaceInRing(ringSize, write, Word(h, kReadPosition), taken, at);
        if (placed == WREL_NO_ROOM)
            return WREL_NO_ROOM;
        if (placed == 0)
            break;
        if (Word(h, kSenderState) == 0)
            return WREL_BC_NOT_ACTIVE;
        const int pause = std::max(Word(h, kSenderPause), 1);
        TraceSleep(pause);
        SysSleep(static_cast<unsigned>(pause));
    }
    // The sequence is a 32-bit count that goes on from the largest to 0.
    s.packet.word1 = static_cast<uint32_t>(Word(h, kSequence));
    SetWord(h, kSequence, static_cast<int32_t>(s.packet.word1 + 1));
    s.packet.word2 = static_cast<uint32_t>(std::time(nullptr));
    std::memcpy(s.buffer.data(), &s.packet, sizeof s.packet);
    // The bytes go in before the write position moves, so a reader that stops at that position
    // does not meet a half-written packet.
    std::memcpy(s.ring + at.place, s.buffer.data(), static_cast<size_t>(length));
    std::fill_n(s.ring + at.place + length, taken - length, 0);
    if (ReslockGetWrite(s.lock) == 0)
        return WREL_LOCK_FAILED;
    SetWord(h, kWritePosition, at.end);
    // Records where the data before the wrap ended: with write at 900 in a ring of 1000, 200 bytes
    // go to 0, the mark becomes 900 and the write position 200.
    if (at.wrap)
        SetWord(h, kWrapMark, write);
    ReslockReleaseWrite(s.lock);
    // Signalled after the lock is released, so woken receivers need not wait for this writer.
    for (void* event : s.events)
        EventSetToUnblocked(event);
    s.open = false;
    return 0;
}

int WRELBCServerResetPacket(WRELBCServerHandle handle)
{
    if (!IsSender(handle))
        return WREL_BAD_HANDLE;
    if (!handle->open)
        return WREL_NO_OPEN_PACKET;
    // The buffer needs no clearing, because the next start sets the length back to 16.
    handle->open = false;
    return 0;
}

// If ending the packet fails, it stays open, and another send returns WREL_PACKET_OPEN until it is
// ended or reset.
int WRELBCServerSend(WRELBCServerHandle handle, uint32_t word, int type, const void* data, int length)
{
    if (int error = WRELBCServerStartPacket(handle, word, type, data, length); error != 0)
        return error;
    return WRELBCServerEndPacket(handle);
}

} // extern "C"
