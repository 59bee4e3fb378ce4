// The application server's handle on the server daemon's block: taking
// client packets from the queue, reading their messages and building the
// replies in the packet slots' reply buffers.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <halmek/keyed.h>
#include <halmek/sys.h>
#include <memory>
#include <new>
#include <string>
#include <win32/error.h>
#include <wrel/server.h>

#include "server_block.h"

using namespace wrelsrv;

namespace {

// A reply's length travels in a 16-bit field.
constexpr int kLargestReply = 0xFFFF;

} // namespace

// Each member is tested for null because WRELServerCreate can destroy a half-built object when one
// of its later steps fails. The mapped block is let go last, after the event and mutex whose keys
// were read from it.
WRELServer::~WRELServer()
{
    tag = 0;
    if (plugins != nullptr)
        PluginsCleanup(plugins);
    if (serverEvent != nullptr)
        EventClose(serverEvent);
    if (queueMutex != nullptr)
        MutexClose(queueMutex);
    if (shmem != nullptr)
        ShmemClose(shmem);
}

namespace {

// The tag separates a live server object from other non-null pointers; the destructor zeroes it,
// so the object stops passing this test as soon as its teardown begins.
bool IsServer(WRELServerHandle h) { return h != nullptr && h->tag == WRELServer::kTag; }

// Finds the current slot's state as an offset from the block's base. It is worked out afresh from
// client and packet on each call, so it follows a change of current packet, but both must name a
// real slot.
size_t StateOf(const WRELServer& s) { return s.block.SlotState(s.block.SlotIndex(s.client, s.packet)); }

uint8_t ReplyStateOf(const WRELServer& s) { return s.block.base()[StateOf(s) + kReplyState]; }

void SetReplyState(const WRELServer& s, uint8_t state) { s.block.base()[StateOf(s) + kReplyState] = state; }

// The reply's header is kept in the slot's state while messages are added, and WRELServerEndPacket
// writes it out to the reply buffer. Copying it bytewise puts no alignment demand on the block.
WRELPktHdr ReplyHeader(const WRELServer& s)
{
    WRELPktHdr h;
    std::memcpy(&h, s.block.base() + StateOf(s), sizeof h);
    return h;
}

void SetReplyHeader(const WRELServer& s, const WRELPktHdr& h)
{
    std::memcpy(s.block.base() + StateOf(s), &h, sizeof h);
}

// The client test comes first because with no current packet client is -1, and the slot's state
// offset would be computed from that.
bool ReplyOpen(const WRELServer& s) { return s.client >= 0 && ReplyStateOf(s) == kReplyOpen; }

// The header of the message at offset, when it and its data lie inside the
// request packet.
bool MessageAt(const WRELServer& s, int offset, WRELMsg& m)
{
    // The header must fit before it is decoded, and the data length can only be checked
    // afterwards. So m may have been overwritten even when the result is false.
    if (offset < WREL_PKTHDR_SIZE || offset + WREL_MSGHDR_SIZE > s.request.totalLength)
        return false;
    WRELMsgIn(s.requestBuffer + offset, &m);
    return offset + WREL_MSGHDR_SIZE + m.length <= s.request.totalLength;
}

// Messages have varying lengths, so they are reached by walking from one to the next. From cursor
// 2, index 5 takes three steps on, while index 1 starts again at message 0 and takes one. The
// cursor also supplies the routing fields of reply messages, so reading another request message
// changes what later replies carry.
int MoveCursor(WRELServer& s, int index)
{
    if (s.client < 0 || s.request.type != WREL_PACKET_TYPE)
        return WREL_BAD_PACKET;
    if (index < 0 || index >= s.request.messageCount)
        return WREL_BAD_INDEX;
    if (s.cursorIndex < 0 || index < s.cursorIndex) {
        // The first header is decoded straight into the cursor, so the index is marked unset
        // beforehand; if the message does not fit, the next call starts over instead of trusting
        // that header.
        s.cursorIndex = -1;
        if (!MessageAt(s, WREL_PKTHDR_SIZE, s.cursor))
            return WREL_BAD_PACKET;
        s.cursorIndex = 0;
        s.cursorOffset = WREL_PKTHDR_SIZE;
    }
    while (s.cursorIndex < index) {
        const int next = s.cursorOffset + WREL_MSGHDR_SIZE + s.cursor.length;
        // Decoding into a local keeps the cursor on the last good message when the next one runs
        // past the packet's end.
        WRELMsg m;
        if (!MessageAt(s, next, m))
            return WREL_BAD_PACKET;
        s.cursorOffset = next;
        s.cursor = m;
        ++s.cursorIndex;
    }
    return 0;
}

const uint8_t* CursorData(const WRELServer& s) { return s.requestBuffer + s.cursorOffset + WREL_MSGHDR_SIZE; }

// Makes a packet slot's request current. A request whose header claims more
// than its buffer holds is no data packet: none of its messages is read.
void MakeCurrent(WRELServer& s, int client, int packet)
{
    const int index = s.block.SlotIndex(client, packet);
    s.client = client;
    s.packet = packet;
    s.requestBuffer = s.block.Request(index);
    s.replyBuffer = s.block.Reply(index);
    // Zeroing first means that a request buffer too small for a header leaves totalLength at 0,
    // which the length test below turns into a packet of type 0.
    s.request = {};
    if (s.block.requestSize() >= WREL_PKTHDR_SIZE)
        WRELPktHdrIn(s.requestBuffer, &s.request);
    if (s.request.totalLength > s.block.requestSize() || s.request.totalLength < WREL_PKTHDR_SIZE)
        s.request.type = 0;
    const int clientMax = s.block.Word(s.block.ClientSlot(client) + kMaxReply);
    // An option of 0 sets no limit of its own. With a client maximum of 8192, an option of 4096
    // gives 4096, while 0 or 16384 gives 8192.
    int limit = s.maxSendBufsize != 0 && s.maxSendBufsize <= clientMax ? s.maxSendBufsize : clientMax;
    // The client's figure comes from the block, so it is also held between zero and the slot's
    // reply size, and within the 16-bit length field.
    s.replyLimit = std::clamp(limit, 0, std::min(s.block.replySize(), kLargestReply));
    s.cursor = {};
    s.cursorIndex = -1;
    // The result is not needed here: if the first message does not fit, the cursor stays unset and
    // the next accessor meets the same error itself.
    if (s.request.type == WREL_PACKET_TYPE && s.request.messageCount > 0)
        MoveCursor(s, 0);
}

// WRELServerRecv calls this for a newly taken packet. WRELServerSetClient does not, so going back
// to an earlier request keeps the reply state recorded in its slot.
void ResetReply(const WRELServer& s)
{
    std::memset(s.replyBuffer, 0, static_cast<size_t>(std::min(s.block.replySize(), WREL_PKTHDR_SIZE)));
    std::memset(s.block.base() + StateOf(s), 0, 16);
}

// The user value is that of the request message under the cursor, also when the info describes a
// reply message being built.
PluginMsgInfo MessageInfo(const WRELServer& s, int index, int type, const void* data, int length)
{
    return {index, type, data, length, s.cursor.userValue, s.client, s.packet, 0, 0, PluginsDefaultContext(s.plugins)};
}

// A positive wanted asks for that class alone; a negative one sets an upper bound, so -3 accepts
// classes 1, 2 and 3 but not 4. Zero is handled by GetNextPacket before it gets here.
bool Matches(int entryClass, int wanted) { return wanted > 0 ? entryClass == wanted : entryClass <= -wanted; }

void CopyEntry(const ServerBlock& b, int from, int to)
{
    std::memmove(b.base() + b.QueueEntry(to), b.base() + b.QueueEntry(from), kQueueEntrySize);
}

// Appends a message whose data the transformer (or a plain copy) puts in
// place; the header's routing fields come from the current request message.
int AppendMessage(WRELServer& s, int type, const void* data, int length, const WRELMsg* forwarded)
{
    WRELPktHdr h = ReplyHeader(s);
    // With a limit of 1000, a packet overhead of 20 and 300 bytes already used, 680 bytes less one
    // message header are left for data. A room of exactly zero still admits an empty message.
    const int room = s.replyLimit - s.packetOverhead - h.totalLength - WREL_MSGHDR_SIZE;
    if (room < 0)
        return WREL_NO_ROOM;
    // The message is built just past the bytes counted so far. Until the header is stored further
    // down, it is not part of the reply, so the early error returns leave the reply as it was.
    uint8_t* at = s.replyBuffer + h.totalLength;
    PluginMsgInfo info = MessageInfo(s, h.messageCount, type, data, length);
    int32_t stored = 0;
    if (forwarded != nullptr) {
        if (length > room)
            return WREL_NO_ROOM;
        // A forwarded message is copied as it stands in the request, without going through
        // PluginsAddMsg.
        std::memmove(at + WREL_MSGHDR_SIZE, data, static_cast<size_t>(length));
        stored = length;
    } else {
        const int32_t step = PluginsAddMsg(s.plugins, &info, data, length, at + WREL_MSGHDR_SIZE, room, &stored);
        if (step == PLUGIN_CUT)
            return WREL_NO_ROOM;
        // The stored length is reported by the plugin, so it is checked before it is narrowed to
        // 16 bits and added to the packet's length.
        if (step != 0 || stored < 0 || stored > room)
            return WREL_PLUGIN_ERROR;
    }
    WRELMsg m{static_cast<uint16_t>(type), static_cast<uint16_t>(stored), s.cursor.address,  s.cursor.packetSlot,
              s.cursor.clientSlot,         s.cursor.packetSequence,       s.cursor.userValue};
    // A forwarded message keeps its own address and sequence, while its slots and user value still
    // come from the message under the cursor.
    if (forwarded != nullptr) {
        m.address = forwarded->address;
        m.packetSequence = forwarded->packetSequence;
    }
    WRELMsgOut(at, &m);
    // The room was measured against replyLimit, which is at most 0xFFFF, so the sum fits the
    // 16-bit field.
    h.totalLength = static_cast<uint16_t>(h.totalLength + WREL_MSGHDR_SIZE + stored);
    ++h.messageCount;
    SetReplyHeader(s, h);
    // The hook is shown the message as it now lies in the reply buffer, after any transformation,
    // not the caller's data.
    info.data = at + WREL_MSGHDR_SIZE;
    info.length = stored;
    return PluginsOnAddMsg(s.plugins, &info) == PLUGIN_ABORT ? WREL_PLUGIN_ERROR : 0;
}

// The comparison is exact, including case. A stored name with no terminator inside its field
// matches nothing, because strnlen then returns the full field size.
bool HostTypeMatches(const ServerBlock& b, const std::string& hostType)
{
    const char* stored = reinterpret_cast<const char*>(b.base() + kHostType);
    const size_t n = strnlen(stored, kHostTypeSize);
    return n < kHostTypeSize && hostType.size() == n && std::memcmp(stored, hostType.data(), n) == 0;
}

} // namespace

extern "C" {

// The steps depend on each other: the configuration gives the block's key, and the attached block
// gives the keys of the event and mutex. The caller's handle is set only after the last step
// succeeds and is null on any earlier failure.
int WRELServerCreate(WRELServerHandle* handleOut, const char* configuration, const char* service, const char* hostType)
{
    if (handleOut == nullptr)
        return WREL_BAD_HANDLE;
    *handleOut = nullptr;
    HostConfig config;
    int32_t key = 0;
    if (int error = config.OpenForBlock(configuration, "WRELServer", service, key); error != 0)
        return error;
    auto* s = new (std::nothrow) WRELServer;
    if (s == nullptr)
        return WREL_NO_MEMORY;
    // From here each error return destroys the object, and its destructor closes whatever had been
    // opened by then.
    std::unique_ptr<WRELServer> owner(s);
    const std::string type = config.ArgumentOr(hostType, "HostType");
    auto* base = static_cast<uint8_t*>(GetWRELSharedMemory(&s->shmem, key, 0, 0, 0, 0, 0));
    if (base == nullptr || !s->block.Attach(base, MappedBytes(base))) {
        PrintToEventLog(WREL_FATAL, "wrelsrv line 107", 0,
                        "WRELServerCreate cannot attach to shmem, key %08x. Check WRELServ is running.",
                        static_cast<unsigned>(key));
        return WREL_NO_SHARED_MEMORY;
    }
    if (!HostTypeMatches(s->block, type))
        return WREL_HOST_TYPE_MISMATCH;
    // Text that is not a number parses as 0, which means no limit, and WRELServerSetOption turns a
    // negative number into 0 as well.
    WRELServerSetOption(s, WREL_SERVER_OPT_MAX_SEND_BUFSIZE,
                        static_cast<int>(std::strtol(config.Text("MaxSendBufsize", "0").c_str(), nullptr, 10)));
    if ((s->serverEvent = EventOpen(s->block.Word(kServerEventKey))) == nullptr)
        return WREL_NO_EVENT;
    if ((s->queueMutex = MutexOpen(s->block.Word(kQueueMutexKey))) == nullptr)
        return WREL_NO_MUTEX;
    PluginInitInfo init{
        WREL_PLUGIN_INTERFACE_VERSION, config.file.c_str(), config.pluginSection.c_str(), 0, 0, PLUGIN_SERVER};
    if ((s->plugins = PluginsInit(&init, nullptr, 0)) == nullptr)
        return WREL_PLUGINS_NOT_LOADED;
    *handleOut = owner.release();
    return 0;
}

// Marks the server active in the shared block; until this is set, WRELServerRecv returns at once
// without looking at the queue.
int WRELServerConnect(WRELServerHandle handle)
{
    if (!IsServer(handle))
        return WREL_BAD_HANDLE;
    handle->block.SetWord(kActive, 1);
    return 0;
}

int WRELServerDisconnect(WRELServerHandle handle)
{
    if (!IsServer(handle))
        return WREL_BAD_HANDLE;
    // The flag lives in the mapped block, so it has to be cleared before the delete closes that
    // mapping. The handle must not be used afterwards.
    handle->block.SetWord(kActive, 0);
    delete handle;
    return 0;
}

int WRELServerSetOption(WRELServerHandle handle, int option, int value)
{
    if (!IsServer(handle))
        return WREL_BAD_HANDLE;
    if (option != WREL_SERVER_OPT_MAX_SEND_BUFSIZE)
        return WREL_BAD_OPTION;
    // The new value is applied when a packet is next made current, since replyLimit is computed
    // there; the current packet keeps its limit.
    handle->maxSendBufsize = std::max(value, 0);
    return 0;
}

// Takes one entry off the circular queue without waiting and returns 0, or -1 when nothing
// suitable is there. Class 0 takes the oldest entry; any other class searches the queue under the
// mutex and may take an entry from its middle.
int GetNextPacket(WRELServerHandle handle, int packetClass, int* clientOut, int* packetOut)
{
    if (!IsServer(handle))
        return -1;
    const ServerBlock& b = handle->block;
    const int q = b.queueEntries();
    const int r = b.Word(kQueueRead);
    // The read index comes from the shared block, so it is checked against the queue's size before
    // it is used to address an entry.
    if (r < 0 || r >= q || b.EntryEmpty(r))
        return -1;
    int client = b.Word(b.QueueEntry(r));
    int packet = b.Word(b.QueueEntry(r) + 4);
    if (packetClass != 0) {
        if (MutexGet(handle->queueMutex) == 0) {
            const int error = static_cast<int>(GetLastError());
            PrintToEventLog(WREL_FATAL, "wrelsrv line 411", error, "GetNextPacket: Error getting mutex (%d) %s", error,
                            SysErrorString());
            return -1;
        }
        const int w = b.Word(kQueueWrite);
        int found = -1;
        for (int n = 0; n < q; ++n) {
            const int i = (r + n) % q;
            // Read and write indexes are equal when the queue is full, so the first step must not
            // stop the scan. With 8 entries, read 6 and write 2, it visits 6, 7, 0 and 1.
            if (n > 0 && i == w)
                break;
            if (!b.EntryEmpty(i) && Matches(b.Word(b.QueueEntry(i) + 8), packetClass)) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            MutexRelease(handle->queueMutex);
            return -1;
        }
        // The entry is read out before the shift below overwrites it.
        client = b.Word(b.QueueEntry(found));
        packet = b.Word(b.QueueEntry(found) + 4);
        // The entries ahead of the one taken move up behind it, keeping
        // their order.
        for (int i = found; i != r; i = (i + q - 1) % q)
            CopyEntry(b, (i + q - 1) % q, i);
        // The shift leaves the oldest position spare. With A, B, C, D at 3 to 6 and C taken, B
        // moves to 5 and A to 4, then 3 is cleared and reading goes on from 4.
        b.ClearEntry(r);
        b.SetWord(kQueueRead, (r + 1) % q);
        MutexRelease(handle->queueMutex);
    } else {
        b.ClearEntry(r);
        b.SetWord(kQueueRead, (r + 1) % q);
    }
    if (clientOut != nullptr)
        *clientOut = client;
    if (packetOut != nullptr)
        *packetOut = packet;
    return 0;
}

// Waits until a packet of the wanted class can be taken, then makes it current with an empty
// reply. The timeout covers each wait, not the whole call: with 1000, a wake after 900 for a
// packet of another class starts a fresh wait of 1000.
int WRELServerRecv(WRELServerHandle handle, int timeout, int packetClass)
{
    if (!IsServer(handle))
        return WREL_BAD_HANDLE;
    WRELServer& s = *handle;
    if (s.block.Word(kActive) == 0)
        return WREL_ATTEMPTS_EXHAUSTED;
    bool timedOut = false;
    int client = -1;
    int packet = -1;
    while (GetNextPacket(handle, packetClass, &client, &packet) != 0) {
        if (timedOut)
            return WREL_TIMEOUT;
        // A wait that times out does not return yet; the loop looks at the queue once more and
        // gives up only if that finds nothing.
        timedOut = EventWait(s.serverEvent, timeout < 0 ? -1 : timeout) == 0;
        // The event is blocked before the queue is looked at again. A packet queued before this is
        // found by that look, and a signal given after it ends the next wait; blocking after the
        // look could lose that signal.
        EventSetToBlocked(s.serverEvent);
        if (s.block.Word(kActive) == 0)
            return WREL_ATTEMPTS_EXHAUSTED;
    }
    // A malformed request still counts as received. The call returns 0, and the message functions
    // then answer WREL_BAD_PACKET.
    MakeCurrent(s, client, packet);
    ResetReply(s);
    return 0;
}

// The count is the one claimed by the packet header. A message within it can still be refused
// later if it does not lie inside the packet.
int WRELServerNumMessages(WRELServerHandle handle, int* countOut)
{
    if (!IsServer(handle))
        return WREL_BAD_HANDLE;
    if (handle->client < 0 || handle->request.type != WREL_PACKET_TYPE)
        return WREL_BAD_PACKET;
    if (countOut != nullptr)
        *countOut = handle->request.messageCount;
    return 0;
}

// The message goes through CopyOutMessage with the plugins, and the type is written only if that
// succeeds. The cursor has already moved by the time a null buffer is refused.
int WRELServerGetMessage(WRELServerHandle handle, int index, int* typeOut, void* buffer, int size, int* lengthOut)
{
    if (!IsServer(handle))
        return WREL_BAD_HANDLE;
    WRELServer& s = *handle;
    if (int error = MoveCursor(s, index); error != 0)
        return error;
    if (buffer == nullptr)
        return WREL_NULL_BUFFER;
    PluginMsgInfo info = MessageInfo(s, index, s.cursor.type, CursorData(s), s.cursor.length);
    if (int error = CopyOutMessage(s.plugins, info, buffer, size, lengthOut); error != 0)
        return error;
    if (typeOut != nullptr)
        *typeOut = s.cursor.type;
    return 0;
}

int WRELServerMessage(WRELServerHandle handle, int index, int* typeOut, const void** dataOut, int* lengthOut)
{
    if (!IsServer(handle))
        return WREL_BAD_HANDLE;
    WRELServer& s = *handle;
    // A direct pointer would bypass the plugins' get-message step, so it is refused when they have
    // one, and WRELServerGetMessage has to be used.
    if (PluginsHaveGetMsg(s.plugins))
        return WREL_DIRECT_ACCESS_REFUSED;
    if (int error = MoveCursor(s, index); error != 0)
        return error;
    if (typeOut != nullptr)
        *typeOut = s.cursor.type;
    // The pointer leads into the slot's request buffer, not to a copy.
    if (dataOut != nullptr)
        *dataOut = CursorData(s);
    if (lengthOut != nullptr)
        *lengthOut = s.cursor.length;
    return 0;
}

int WRELServerMessageType(WRELServerHandle handle, int index, int* typeOut)
{
    if (!IsServer(handle))
        return WREL_BAD_HANDLE;
    if (int error = MoveCursor(*handle, index); error != 0)
        return error;
    if (typeOut != nullptr)
        *typeOut = handle->cursor.type;
    return 0;
}

// The sequence number is read from the message's own header, not from the packet header.
int WRELServerMessageSeqnum(WRELServerHandle handle, int index, uint32_t* sequenceOut)
{
    if (!IsServer(handle))
        return WREL_BAD_HANDLE;
    if (int error = MoveCursor(*handle, index); error != 0)
        return error;
    if (sequenceOut != nullptr)
        *sequenceOut = handle->cursor.packetSequence;
    return 0;
}

int WRELServerMessageAddress(WRELServerHandle handle, int index, uint32_t* addressOut)
{
    if (!IsServer(handle))
        return WREL_BAD_HANDLE;
    if (int error = MoveCursor(*handle, index); error != 0)
        return error;
    if (addressOut != nullptr)
        *addressOut = handle->cursor.address;
    return 0;
}

// Hands out the whole request, header included, as it lies in the slot's buffer, with no plugin
// involved.
int WRELServerPacket(WRELServerHandle handle, const void** packetOut)
{
    if (!IsServer(handle))
        return WREL_BAD_HANDLE;
    if (handle->client < 0 || handle->request.type != WREL_PACKET_TYPE)
        return WREL_NO_FREE_SLOT;
    if (packetOut != nullptr)
        *packetOut = handle->requestBuffer;
    return 0;
}

// Gives the address in the packet header; WRELServerMessageAddress gives the one carried by a
// single message.
int WRELServerPacketAddress(WRELServerHandle handle, uint32_t* addressOut)
{
    if (!IsServer(handle))
        return WREL_BAD_HANDLE;
    if (handle->client < 0 || handle->request.type != WREL_PACKET_TYPE)
        return WREL_NO_FREE_SLOT;
    if (addressOut != nullptr)
        *addressOut = handle->request.address;
    return 0;
}

int WRELServerStartPacket(WRELServerHandle handle, int type, const void* data, int length)
{
    if (!IsServer(handle))
        return WREL_BAD_HANDLE;
    WRELServer& s = *handle;
    if (s.client < 0)
        return WREL_NO_FREE_SLOT;
    const uint8_t state = ReplyStateOf(s);
    // A finished reply blocks a new one just as an open one does, so a request gets one reply
    // until its slot is reset.
    if (state == kReplyOpen || state == kReplyComplete)
        return WREL_PACKET_OPEN;
    PluginPktInfo packetInfo{};
    packetInfo.pktContext = PluginsDefaultContext(s.plugins);
    PluginMsgInfo messageInfo = MessageInfo(s, 0, type, data, length);
    if (PluginsGetPktOverhead(s.plugins, &packetInfo, &s.packetOverhead) == PLUGIN_ABORT ||
        PluginsGetMsgOverhead(s.plugins, &messageInfo, &s.messageOverhead) == PLUGIN_ABORT)
        return WREL_PLUGIN_ERROR;
    // A negative overhead would enlarge the room computed for messages, so it counts as none.
    s.packetOverhead = std::max(s.packetOverhead, 0);
    s.messageOverhead = std::max(s.messageOverhead, 0);
    // WRELServerAddMessage accepts only an open reply, so the state and header must be in place
    // before the first message. The length starts at the header's size, which puts that message
    // right behind the header.
    SetReplyState(s, kReplyOpen);
    SetReplyHeader(s, {WREL_PACKET_TYPE, 0, 1, 0, s.request.sequence, 0, WREL_PKTHDR_SIZE});
    if (int error = WRELServerAddMessage(handle, type, data, length); error != 0) {
        // Closing the reply again lets the caller start over, for instance with a shorter message
        // after WREL_NO_ROOM.
        SetReplyState(s, kReplyNone);
        return error;
    }
    return 0;
}

int WRELServerAddMessage(WRELServerHandle handle, int type, const void* data, int length)
{
    if (!IsServer(handle))
        return WREL_BAD_HANDLE;
    if (!ReplyOpen(*handle))
        return WREL_NO_OPEN_PACKET;
    // Null data is accepted and adds nothing, which lets WRELServerStartPacket open a reply that
    // holds no message yet.
    if (data == nullptr || length < 0)
        return 0;
    return AppendMessage(*handle, type, data, length, nullptr);
}

int WRELServerSend(WRELServerHandle handle, int type, const void* data, int length)
{
    if (int error = WRELServerStartPacket(handle, type, data, length); error != 0)
        return error;
    return WRELServerEndPacket(handle);
}

int WRELServerSpaceLeft(WRELServerHandle handle, int* roomOut)
{
    if (!IsServer(handle))
        return WREL_BAD_HANDLE;
    WRELServer& s = *handle;
    if (!ReplyOpen(s))
        return WREL_NO_OPEN_PACKET;
    // Unlike the room test in AppendMessage, this also sets aside the message overhead reported
    // when the packet was started. With a limit of 1000, 300 used and overheads of 30 and 20, it
    // gives 650 less one message header.
    const int room =
        s.replyLimit - ReplyHeader(s).totalLength - s.messageOverhead - s.packetOverhead - WREL_MSGHDR_SIZE;
    if (roomOut != nullptr)
        *roomOut = std::max(room, 0);
    return 0;
}

int WRELServerForwardMessage(WRELServerHandle handle, const void* message)
{
    if (!IsServer(handle))
        return WREL_BAD_HANDLE;
    WRELServer& s = *handle;
    if (!ReplyOpen(s))
        return WREL_NO_OPEN_PACKET;
    // Only a whole message inside the current request can be forwarded.
    const auto* at = static_cast<const uint8_t*>(message);
    WRELMsg m;
    // The pointer must lie within the request before it is turned into an offset, as MessageAt
    // checks only that offset against the packet's length.
    if (at < s.requestBuffer || at >= s.requestBuffer + s.request.totalLength || s.request.type != WREL_PACKET_TYPE ||
        !MessageAt(s, static_cast<int>(at - s.requestBuffer), m))
        return WREL_NOT_CURRENT_CLIENT;
    // The message's own routing fields must also name the current request and slot, not merely lie
    // in its buffer.
    if (m.packetSequence != s.request.sequence || m.clientSlot != s.client || m.packetSlot != s.packet)
        return WREL_NOT_CURRENT_CLIENT;
    return AppendMessage(s, m.type, at + WREL_MSGHDR_SIZE, m.length, &m);
}

int WRELServerEndPacket(WRELServerHandle handle)
{
    if (!IsServer(handle))
        return WREL_BAD_HANDLE;
    WRELServer& s = *handle;
    if (!ReplyOpen(s))
        return WREL_NO_OPEN_PACKET;
    const WRELPktHdr h = ReplyHeader(s);
    // The order matters: the header goes into the reply buffer first, then the slot is marked
    // complete, and only then is the client woken, so it finds a finished reply.
    WRELPktHdrOut(s.replyBuffer, &h);
    SetReplyState(s, kReplyComplete);
    // If the client's event cannot be opened, the reply still stands as complete and the call
    // succeeds.
    if (void* event = EventOpen(s.block.Word(s.block.ClientSlot(s.client) + kClientEventKey)); event != nullptr) {
        EventSetToUnblocked(event);
        EventClose(event);
    }
    return 0;
}

int WRELServerSendBufsize(WRELServerHandle handle, int* sizeOut)
{
    if (!IsServer(handle))
        return WREL_BAD_HANDLE;
    if (handle->client < 0 || handle->request.type != WREL_PACKET_TYPE)
        return WREL_BAD_PACKET;
    // The packet overhead is the one obtained by the latest WRELServerStartPacket on this handle.
    if (sizeOut != nullptr)
        *sizeOut = handle->replyLimit - handle->packetOverhead;
    return 0;
}

int WRELServerGetClient(WRELServerHandle handle, int index, WRELClientMessage* referenceOut)
{
    if (!IsServer(handle))
        return WREL_BAD_HANDLE;
    WRELServer& s = *handle;
    if (int error = MoveCursor(s, index); error != 0)
        return error;
    // The reference holds slot numbers and pointers into the block, not a copy of the message;
    // WRELServerSetClient checks them against each other when it is handed back.
    if (referenceOut != nullptr)
        *referenceOut = {static_cast<uint16_t>(s.client), static_cast<uint16_t>(s.packet),
                         s.requestBuffer + s.cursorOffset, s.requestBuffer};
    return 0;
}

int WRELServerSetClient(WRELServerHandle handle, const WRELClientMessage* reference)
{
    if (!IsServer(handle))
        return WREL_BAD_HANDLE;
    WRELServer& s = *handle;
    if (reference == nullptr || !s.block.ValidSlot(reference->clientSlot, reference->packetSlot))
        return WREL_BAD_CLIENT_RECORD;
    const uint8_t* request = s.block.Request(s.block.SlotIndex(reference->clientSlot, reference->packetSlot));
    const auto* message = static_cast<const uint8_t*>(reference->message);
    // Up to this point a bad reference leaves the current packet untouched. The packet pointer
    // must be exactly the slot's request buffer, and the message must lie inside it.
    if (reference->packet != request || message < request || message >= request + s.block.requestSize())
        return WREL_BAD_CLIENT_RECORD;
    MakeCurrent(s, reference->clientSlot, reference->packetSlot);
    // The walk accepts only a pointer to the start of a message; one into the middle of a message
    // matches no offset. On a match the cursor is left there, so replies take that message's
    // routing fields.
    for (int i = 0; i < s.request.messageCount; ++i) {
        if (MoveCursor(s, i) != 0)
            break;
        if (request + s.cursorOffset == message)
            return 0;
    }
    // The former packet has already been replaced, so after a failed search none is current, and a
    // new WRELServerRecv or WRELServerSetClient is needed.
    s.client = -1;
    s.packet = -1;
    return WREL_BAD_CLIENT_RECORD;
}

int WRELServerSetHostType(WRELServerHandle handle, const char* hostType)
{
    if (!IsServer(handle))
        return WREL_BAD_HANDLE;
    const ServerBlock& b = handle->block;
    void* mutex = MutexOpen(b.Word(kQueueMutexKey));
    if (mutex == nullptr)
        return WREL_NO_MUTEX;
    // Clearing the flag first makes WRELServerRecv give up while the clients and the queue are
    // being reset.
    b.SetWord(kActive, 0);
    for (int c = 0; c < b.clients(); ++c) {
        const size_t slot = b.ClientSlot(c);
        if (b.Word(slot + kConnected) != 0) {
            b.SetWord(slot + kConnected, 0);
            if (void* event = EventOpen(b.Word(slot + kClientEventKey)); event != nullptr) {
                // Waking the client after its connected word is cleared lets one that is waiting
                // notice the change.
                EventSetToUnblocked(event);
                EventClose(event);
            }
        }
        b.SetWord(slot + kCurrentWork, -1);
        b.SetWord(slot + kCurrentWork + 4, -1);
    }
    if (MutexGet(mutex) == 0) {
        // On this path the block stays inactive with its clients disconnected, and the queue and
        // host type are left as they were.
        MutexClose(mutex);
        return WREL_LOCK_FAILED;
    }
    // Equal indexes alone do not mean an empty queue, since a full one has them too; clearing each
    // entry is what empties it.
    b.SetWord(kQueueRead, 0);
    b.SetWord(kQueueWrite, 0);
    for (int i = 0; i < b.queueEntries(); ++i)
        b.ClearEntry(i);
    MutexRelease(mutex);
    MutexClose(mutex);
    char* stored = reinterpret_cast<char*>(b.base() + kHostType);
    // The name is cut to two bytes less than the field, and the field is zeroed before the copy,
    // so a terminator always follows and HostTypeMatches can find the end. A null name stores an
    // empty one.
    const size_t n = hostType == nullptr ? 0 : strnlen(hostType, kHostTypeSize - 2);
    std::memset(stored, 0, kHostTypeSize);
    if (n > 0)
        std::memcpy(stored, hostType, n);
    // The block becomes active again only once the queue is empty and the new host type is in
    // place.
    b.SetWord(kActive, 1);
    return 0;
}

} // extern "C"
