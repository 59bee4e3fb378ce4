// The receiving side of broadcasts: packets taken from the client block's
// packet table, which the receiving daemon fills, and their messages.
#include <algorithm>
#include <halmek/keyed.h>
#include <halmek/sys.h>
#include <halmek/trace.h>
#include <memory>
#include <new>
#include <wrel/broadcast.h>

#include "broadcast_block.h"
#include "server_block.h"

using namespace wrelbc;

// Also runs for a handle whose creation stopped halfway, hence the null checks on each member.
WRELBCClient::~WRELBCClient()
{
    tag = 0;
    // The plug-ins' packet buffer lies in the block: they go first.
    if (plugins != nullptr)
        PluginsCleanup(plugins);
    // State 0 is kept, since the receive and connect calls read it as no connection. This write
    // needs the block still mapped, so it comes before ShmemClose.
    if (header != nullptr && Word(header, kClientState) != 0)
        SetWord(header, kClientState, 1);
    if (shmem != nullptr)
        ShmemClose(shmem);
    if (lock != nullptr)
        ReslockClose(lock);
    if (event != nullptr)
        EventClose(event);
}

// The members are set after both checks pass, so a refused block leaves header null and the
// destructor does not write to it.
bool WRELBCClient::Attach(uint8_t* base, size_t mapped)
{
    if (base == nullptr || mapped < kTable)
        return false;
    const int32_t count = Word(base, kPackets);
    // The subtraction cannot wrap because mapped is at least kTable. With 160 bytes after the
    // table's start, 10 entries fit and 11 are refused.
    if (count <= 0 || static_cast<uint64_t>(count) * kTableEntry > mapped - kTable)
        return false;
    header = base;
    packets = count;
    table = base + kTable;
    data = table + static_cast<size_t>(count) * kTableEntry;
    // Measured from the mapping and not from a size in the header; TakeEntries checks each
    // packet's place against it.
    dataSize = mapped - kTable - static_cast<size_t>(count) * kTableEntry;
    return true;
}

namespace {

bool IsReceiver(WRELBCHandle h) { return h != nullptr && h->tag == WRELBCClient::kTag; }

uint16_t Count(const WRELBCClient& c)
{
    uint16_t n;
    std::memcpy(&n, c.packet.data() + 12, 2);
    return n;
}

// The message's type and length, when its header and data lie in the packet.
bool MessageAt(const WRELBCClient& c, int offset, WRELBCMsg& m)
{
    // Messages start after the 16-byte packet header. An empty message may end exactly at the
    // packet's end. m can be overwritten even when the result is false.
    if (offset < 16 || offset + 4 > c.packetLength)
        return false;
    WRELBCMsgIn(c.packet.data() + offset, &m);
    return offset + 4 + m.length <= c.packetLength;
}

// Messages have varying lengths, so an index is found by walking. The cursor remembers the last
// message reached: reading indexes in rising order costs one step each, while a lower index starts
// again from offset 16. On success m describes the message at cursorOffset.
int MoveCursor(WRELBCClient& c, int index, WRELBCMsg& m)
{
    if (!c.current)
        return WREL_BC_NOTHING;
    if (index < 0 || index >= Count(c))
        return WREL_BAD_INDEX;
    if (c.cursorIndex < 0 || index < c.cursorIndex) {
        c.cursorIndex = 0;
        c.cursorOffset = 16;
    }
    if (!MessageAt(c, c.cursorOffset, m))
        return WREL_BAD_INDEX;
    while (c.cursorIndex < index) {
        // The next header follows this one's 4 bytes, its data and the filler that EvenBoundary
        // gives.
        int next = c.cursorOffset + 4 + m.length;
        next += EvenBoundary(next);
        if (!MessageAt(c, next, m))
            return WREL_BAD_INDEX;
        // Moved after the check, so a damaged message leaves the cursor on the last good one.
        c.cursorOffset = next;
        ++c.cursorIndex;
    }
    return 0;
}

// Takes the entries from the read index on until one holds a packet. 0 with
// a current packet, 1 when the table holds none, else a code.
int TakeEntries(WRELBCClient& c)
{
    // The caller must have cleared current, because the loop's end takes it as proof that this
    // call found a packet. Entries of length 0 are freed and passed over.
    uint8_t* h = c.header;
    for (;;) {
        const int index = Word(h, kReadIndex);
        if (index < 0 || index >= c.packets)
            return 1;
        uint8_t* entry = c.table + static_cast<size_t>(index) * kTableEntry;
        // -1 in the entry's third word marks it as free, so there is nothing more to read.
        if (Word(entry, 8) == -1)
            return 1;
        const int32_t offset = Word(entry, 0);
        const int32_t length = Word(entry, 12);
        const auto advance = [&] {
            SetWord(entry, 8, -1);
            // The read index wraps with the table: after entry 9 of 10 comes entry 0.
            SetWord(h, kReadIndex, index + 1 == c.packets ? 0 : index + 1);
        };
        if (length != 0) {
            // An entry that claims more than a packet or lies outside the
            // data area is dropped unread.
            if (length < 16 || length > WREL_BC_MAX_PACKET || offset < 0 ||
                static_cast<size_t>(offset) + static_cast<size_t>(length) > c.dataSize) {
                advance();
                return WREL_BC_OVERWRITTEN;
            }
            // Copied into the handle, so the messages stay readable after the lock is released and
            // the block's space reused.
            std::memcpy(c.packet.data(), c.data + offset, static_cast<size_t>(length));
            // A front that has reached its region's end mark returns to the region's start. This
            // has to precede the comparison with offset below: with front and end both 5000, a
            // packet at offset 0 matches after the reset.
            if (Word(h, kFirstFront) == Word(h, kFirstEnd)) {
                SetWord(h, kFirstEnd, -1);
                SetWord(h, kFirstFront, 0);
            }
            if (Word(h, kSecondFront) == Word(h, kSecondEnd)) {
                SetWord(h, kSecondEnd, -1);
                SetWord(h, kSecondFront, Word(h, kSecondRegion));
            }
            const int32_t taken = length + EvenBoundary(length);
            // Moving the front past the packet and its filler gives up that space. A packet that
            // starts at neither front is reported as overwritten.
            if (Word(h, kFirstFront) == offset)
                SetWord(h, kFirstFront, offset + taken);
            else if (Word(h, kSecondFront) == offset)
                SetWord(h, kSecondFront, offset + taken);
            else
                return WREL_BC_OVERWRITTEN;
            c.packetLength = length;
            c.current = true;
            // Makes MoveCursor start afresh in the new packet.
            c.cursorIndex = -1;
        }
        advance();
        if (c.current)
            return 0;
    }
}

} // namespace

extern "C" {

int WRELBCCreate(WRELBCHandle* handleOut, const char* configuration, const char* service)
{
    if (handleOut == nullptr)
        return WREL_BAD_HANDLE;
    *handleOut = nullptr;
    wrelsrv::HostConfig config;
    int32_t key = 0;
    if (int error = config.OpenForBlock(configuration, "BCClient", service, key); error != 0)
        return error;
    auto* c = new (std::nothrow) WRELBCClient;
    if (c == nullptr)
        return WREL_NO_MEMORY;
    // Until release below, any early return deletes the handle, and its destructor closes what was
    // opened so far.
    std::unique_ptr<WRELBCClient> owner(c);
    // A create flag of 0 opens the existing block, so the zero sizes do not matter.
    auto* base = static_cast<uint8_t*>(GetBCCSharedMemory(&c->shmem, key, 0, 0, 0));
    if (!c->Attach(base, base != nullptr ? wrelsrv::MappedBytes(base) : 0))
        return WREL_NO_SHARED_MEMORY;
    if ((c->event = EventOpen(Word(base, kEventKey))) == nullptr)
        return WREL_NO_EVENT;
    if ((c->lock = ReslockOpen(Word(base, kLockKey))) == nullptr)
        return WREL_NO_MUTEX;
    PluginInitInfo init{
        WREL_PLUGIN_INTERFACE_VERSION, config.file.c_str(), config.pluginSection.c_str(), 0, 0, PLUGIN_BC_CLIENT};
    // The plug-ins work in an area inside the block, which is why the destructor cleans them up
    // before closing it.
    if ((c->plugins = PluginsInit(&init, base + kPluginArea, 0)) == nullptr)
        return WREL_PLUGINS_NOT_LOADED;
    *handleOut = owner.release();
    return 0;
}

// Posts a connection request in the block and polls until the request word is cleared. The timeout
// is handed over in the block and does not bound this loop. On WREL_BC_NO_CONNECTION or an error
// from the block the handle has been deleted, and the caller must not use it again.
int WRELBCConnect(WRELBCHandle handle, int timeout)
{
    if (!IsReceiver(handle))
        return WREL_BAD_HANDLE;
    uint8_t* h = handle->header;
    // Written before the request word, so the timeout is in place when the request is seen. Values
    // below -1 become -1.
    SetWord(h, kConnectTimeout, std::max(timeout, -1));
    SetWord(h, kConnectRequest, 1);
    while (Word(h, kConnectRequest) != 0) {
        if (Word(h, kClientState) == 0) {
            WRELBCDisconnect(handle);
            return WREL_BC_NO_CONNECTION;
        }
        // At least 1, so a zero or negative pause in the block cannot turn this into a busy loop.
        const int pause = std::max(Word(h, kClientPause), 1);
        static const uint32_t* mask = TraceModuleMask("BCClient_bccli");
        if (mask != nullptr && (*mask & 0x800u) != 0 && TraceSetFuncName("WRELBCConnect"))
            TraceWrite("Sleeping for %d", pause);
        SysSleep(static_cast<unsigned>(pause));
    }
    if (const int error = Word(h, kError); error != 0) {
        WRELBCDisconnect(handle);
        return error;
    }
    return 0;
}

int WRELBCDisconnect(WRELBCHandle handle)
{
    if (!IsReceiver(handle))
        return WREL_BAD_HANDLE;
    delete handle;
    return 0;
}

// Scans the table and, when it is empty, waits on the event and scans again. Timeout 0 scans once;
// a positive one waits once, so 5 means scan, wait 5, scan, WREL_TIMEOUT; a negative one goes on
// in waits of 3, rechecking the state and error words each time.
int WRELBCRecv(WRELBCHandle handle, int timeout)
{
    if (!IsReceiver(handle))
        return WREL_BAD_HANDLE;
    WRELBCClient& c = *handle;
    // The previous packet is given up here, even if this call ends without a new one.
    c.current = false;
    bool waited = false;
    while (Word(c.header, kClientState) != 0) {
        if (const int error = Word(c.header, kError); error != 0) {
            // Cleared on reading, so one error is reported once.
            SetWord(c.header, kError, 0);
            return error;
        }
        if (ReslockGetRead(c.lock) == 0)
            return WREL_LOCK_FAILED;
        const int taken = TakeEntries(c);
        ReslockReleaseRead(c.lock);
        if (taken != 1)
            return taken;
        if (timeout == 0 || (timeout > 0 && waited))
            return WREL_TIMEOUT;
        EventWait(c.event, timeout > 0 ? timeout : 3);
        // Blocked before the next scan, not after it: a packet announced before this line is found
        // by the scan, and one announced later ends the next wait.
        EventSetToBlocked(c.event);
        waited = true;
    }
    return WREL_BC_NO_CONNECTION;
}

int WRELBCPacketSeqnum(WRELBCHandle handle, uint32_t* sequenceOut)
{
    if (!IsReceiver(handle))
        return WREL_BAD_HANDLE;
    if (!handle->current)
        return WREL_BC_NOTHING;
    if (sequenceOut != nullptr)
        std::memcpy(sequenceOut, handle->packet.data() + 4, 4);
    return 0;
}

int WRELBCNumMessages(WRELBCHandle handle, int* countOut)
{
    if (!IsReceiver(handle))
        return WREL_BAD_HANDLE;
    if (!handle->current)
        return WREL_BC_NOTHING;
    if (countOut != nullptr)
        *countOut = Count(*handle);
    return 0;
}

// The index is checked before the buffer, so a bad index wins over a null buffer. The type is
// stored after the copy has succeeded.
int WRELBCGetMessage(WRELBCHandle handle, int index, int* typeOut, void* buffer, int size, int* lengthOut)
{
    if (!IsReceiver(handle))
        return WREL_BAD_HANDLE;
    WRELBCClient& c = *handle;
    WRELBCMsg m{};
    if (int error = MoveCursor(c, index, m); error != 0)
        return error;
    if (buffer == nullptr)
        return WREL_NULL_BUFFER;
    const uint8_t* data = c.packet.data() + c.cursorOffset + 4;
    PluginMsgInfo info{index, m.type, data, m.length, 0, 0, 0, 0, 0, PluginsDefaultContext(c.plugins)};
    if (int error = wrelsrv::CopyOutMessage(c.plugins, info, buffer, size, lengthOut); error != 0)
        return error;
    if (typeOut != nullptr)
        *typeOut = m.type;
    return 0;
}

// Hands out a pointer into the handle's own packet buffer, without copying. It holds until a later
// WRELBCRecv takes another packet or the handle is deleted.
int WRELBCMessage(WRELBCHandle handle, int index, int* typeOut, const void** dataOut, int* lengthOut)
{
    if (!IsReceiver(handle))
        return WREL_BAD_HANDLE;
    WRELBCClient& c = *handle;
    // A plug-in with a hook for fetching messages would be bypassed by a direct pointer, so the
    // caller has to use WRELBCGetMessage.
    if (PluginsHaveGetMsg(c.plugins))
        return WREL_DIRECT_ACCESS_REFUSED;
    WRELBCMsg m{};
    if (int error = MoveCursor(c, index, m); error != 0)
        return error;
    if (typeOut != nullptr)
        *typeOut = m.type;
    if (dataOut != nullptr)
        *dataOut = c.packet.data() + c.cursorOffset + 4;
    if (lengthOut != nullptr)
        *lengthOut = m.length;
    return 0;
}

int WRELBCMessageType(WRELBCHandle handle, int index, int* typeOut)
{
    if (!IsReceiver(handle))
        return WREL_BAD_HANDLE;
    WRELBCMsg m{};
    if (int error = MoveCursor(*handle, index, m); error != 0)
        return error;
    if (typeOut != nullptr)
        *typeOut = m.type;
    return 0;
}

} // extern "C"
