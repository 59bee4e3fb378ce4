// The operator client: one request through client slot 0 of the server
// daemon's block, without a connection, and the first message of its reply.
#include <cstring>
#include <halmek/keyed.h>
#include <halmek/sys.h>
#include <halmek/trace.h>
#include <win32/error.h>
#include <wrel/operator.h>
#include <wrel/server.h>

#include "client.h"
#include "server_block.h"

using namespace wrelsrv;

namespace {

// Goes into the slot as the largest reply the server may give and is also the room passed to
// CopyOutMessage. WRELOperator takes no buffer size, so a non-null replyBuffer must hold this many
// bytes.
constexpr int kOperatorBuffer = 30000;
// Offset of the message body in both the request and the reply, where the first message follows
// the packet header directly.
constexpr int kHeaders = WREL_PKTHDR_SIZE + WREL_MSGHDR_SIZE;
constexpr unsigned kBusyStepMs = 100;
constexpr unsigned kBusyLimitMs = 120000;

// Everything one call opens, closed again whatever way it returns.
struct OperatorCall {
    // Each handle stays null until it has been opened, which is how the destructor knows what to
    // close. A resource added here needs its own line there.
    PluginsContext* plugins = nullptr;
    void* shmem = nullptr;
    void* operatorMutex = nullptr;
    void* queueMutex = nullptr;
    void* serverEvent = nullptr;
    void* operatorEvent = nullptr;
    ServerBlock block;
    bool slotClaimed = false;
    bool counted = false;

    OperatorCall() = default;
    OperatorCall(const OperatorCall&) = delete;
    OperatorCall& operator=(const OperatorCall&) = delete;
    // The two shared words are put back first, because they live in the mapping that ShmemClose
    // takes away.
    ~OperatorCall()
    {
        // A state of -1 is what WaitForSlot polls for, so this write lets the next operator in
        // after any return that follows the claim.
        if (slotClaimed)
            block.SetWord(block.ClientSlot(0) + kClientState, -1);
        if (counted)
            block.AddToWord(kOperators, -1);
        for (void* event : {operatorEvent, serverEvent})
            if (event != nullptr)
                EventClose(event);
        if (shmem != nullptr)
            ShmemClose(shmem);
        for (void* mutex : {operatorMutex, queueMutex})
            if (mutex != nullptr)
                MutexClose(mutex);
        if (plugins != nullptr)
            PluginsCleanup(plugins);
    }
};

// Waits, holding the operator mutex, for client slot 0 to be free; false
// after two minutes.
bool WaitForSlot(const ServerBlock& b)
{
    const size_t state = b.ClientSlot(0) + kClientState;
    for (unsigned waited = 0; b.Word(state) != -1; waited += kBusyStepMs) {
        // The time is counted in sleeps, not measured: 120000 / 100 gives 1200 of them, and the
        // state is read once more after the last before giving up.
        if (waited >= kBusyLimitMs) {
            if ((ClientTraceMask() & 0x8u) != 0 && TraceSetFuncName("WRELOperator"))
                TraceWrite("WRELOperator client slot busy: Giving up after 2 mins");
            return false;
        }
        SysSleep(kBusyStepMs);
        if ((ClientTraceMask() & 0x800u) != 0 && TraceSetFuncName("WRELOperator"))
            TraceWrite("WRELOperator client slot busy: Sleeping for %u", kBusyStepMs);
    }
    return true;
}

} // namespace

namespace wrelsrv {

// Each check covers the next read: the reply area must hold a packet header before that is
// decoded, and the packet a message header before that one is. A packet without messages is a
// success that leaves the outputs untouched.
int ReadOperatorReply(const ServerBlock& b, PluginsContext* plugins, int* replyTypeOut, void* replyBuffer,
                      int* replyLengthOut)
{
    const uint8_t* reply = b.Reply(0);
    if (b.replySize() < WREL_PKTHDR_SIZE)
        return WREL_BAD_PACKET;
    WRELPktHdr h;
    WRELPktHdrIn(reply, &h);
    if (h.messageCount == 0)
        return 0;
    if (h.totalLength > b.replySize() || h.totalLength < kHeaders)
        return WREL_BAD_PACKET;
    WRELMsg m;
    WRELMsgIn(reply + WREL_PKTHDR_SIZE, &m);
    // Just the first message is checked and delivered; whatever follows it in the packet is
    // ignored.
    if (kHeaders + m.length > h.totalLength)
        return WREL_BAD_PACKET;
    // The 16-bit type is widened as a signed value, so 0xFFFF reaches the caller as -1.
    if (replyTypeOut != nullptr)
        *replyTypeOut = static_cast<int16_t>(m.type);
    // Stored before the buffer is looked at, so a caller passing no buffer still learns type and
    // length.
    if (replyLengthOut != nullptr)
        *replyLengthOut = m.length;
    if (replyBuffer == nullptr)
        return 0;
    PluginMsgInfo info{0, m.type, reply + kHeaders, m.length, m.userValue, 0, 0, 0, 0, PluginsDefaultContext(plugins)};
    const int copied = CopyOutMessage(plugins, info, replyBuffer, kOperatorBuffer, replyLengthOut);
    return copied == WREL_BUFFER_TOO_SMALL ? WREL_NO_ROOM : copied;
}

} // namespace wrelsrv

extern "C" {

// Returns 1 for success and 0 for failure, not a WREL code; WRELOperator turns the 0 into
// WREL_OPERATOR_QUEUE.
int AddToMessageQueue(void* block, void* queue, void* queueMutex, int clientSlot, int packetSlot, int packetClass)
{
    ServerBlock b;
    auto* base = static_cast<uint8_t*>(block);
    // The queue pointer carries no information of its own: it must be the address of entry 0 in
    // the same block, or the call is refused.
    if (!b.Attach(base, MappedBytes(base)) || queue != base + b.QueueEntry(0))
        return 0;
    if (MutexGet(queueMutex) == 0) {
        const int error = static_cast<int>(GetLastError());
        PrintToEventLog(WREL_FATAL, nullptr, error, "WRELOperator/AddToMessageQueue: Error getting mutex (%d) %s\n",
                        error, SysErrorString());
        return 0;
    }
    const int q = b.queueEntries();
    const int w = b.Word(kQueueWrite);
    // An index outside 0 to q - 1 leaves e at 0, which the next test reports as a full queue
    // instead of writing outside the ring.
    const size_t e = w >= 0 && w < q ? b.QueueEntry(w) : 0;
    // An entry is taken when none of its three words is -1; a single -1 makes it free.
    if (e == 0 || (b.Word(e) != -1 && b.Word(e + 4) != -1 && b.Word(e + 8) != -1)) {
        MutexRelease(queueMutex);
        PrintToEventLog(WREL_FATAL, nullptr, 0, "WRELOperator/AddToMessageQueue: No space left in MsgQ\n");
        return 0;
    }
    b.SetWord(e, clientSlot);
    b.SetWord(e + 4, packetSlot);
    b.SetWord(e + 8, packetClass);
    // The index moves on after the entry is filled, both under the mutex, so two writers cannot
    // take the same entry. With 8 entries, index 7 wraps to 0.
    b.SetWord(kQueueWrite, (w + 1) % q);
    MutexRelease(queueMutex);
    return 1;
}

int WRELOperator(const char* configuration, const char* service, const char* hostType, int type, const void* data,
                 int length, int packetClass, int* replyTypeOut, void* replyBuffer, int* replyLengthOut)
{
    if (packetClass < 1)
        packetClass = 1;
    HostConfig config;
    int32_t key = 0;
    OperatorCall call;
    const int keyResult = config.OpenForBlock(configuration, "WRELServer", service, key);
    // A missing configuration ends the call here, but other errors wait until the plug-ins have
    // loaded, so a plug-in failure is reported ahead of them.
    if (keyResult == WREL_NO_CONFIG)
        return keyResult;
    PluginInitInfo init{
        WREL_PLUGIN_INTERFACE_VERSION, config.file.c_str(), config.pluginSection.c_str(), 1, 1, PLUGIN_CLIENT};
    if ((call.plugins = PluginsInit(&init, nullptr, 0)) == nullptr)
        return WREL_PLUGINS_NOT_LOADED;
    if (keyResult != 0)
        return keyResult;
    auto* base = static_cast<uint8_t*>(GetWRELSharedMemory(&call.shmem, key, 0, 0, 0, 0, 0));
    ServerBlock& b = call.block;
    if (base == nullptr || !b.Attach(base, MappedBytes(base)))
        return WREL_NO_SHARED_MEMORY;
    const std::string host = config.ArgumentOr(hostType, "HostType");
    const char* blockHost = reinterpret_cast<const char*>(base + kHostType);
    // Lengths are compared first, so a host type that is a mere prefix of the other does not match
    // and memcmp stays inside the field. strnlen allows for a field filled to its end without a
    // terminator.
    if (strnlen(blockHost, kHostTypeSize) != host.size() || std::memcmp(blockHost, host.data(), host.size()) != 0)
        return WREL_HOST_TYPE_MISMATCH;
    if ((call.operatorMutex = MutexOpen(b.Word(kOperatorMutexKey))) == nullptr ||
        (call.queueMutex = MutexOpen(b.Word(kQueueMutexKey))) == nullptr)
        return WREL_NO_MUTEX;
    if ((call.serverEvent = EventOpen(b.Word(kServerEventKey))) == nullptr)
        return WREL_NO_EVENT;

    // The mutex covers the wait and the claim, not the whole request. After that the slot's state
    // word keeps other operators out.
    if (MutexGet(call.operatorMutex) == 0)
        return WREL_LOCK_FAILED;
    if (!WaitForSlot(b)) {
        MutexRelease(call.operatorMutex);
        return WREL_OPERATOR_BUSY;
    }
    const size_t slot = b.ClientSlot(0);
    b.SetWord(slot + kClientState, 0);
    b.SetWord(slot + kMaxReply, kOperatorBuffer);
    b.SetWord(slot + kReplySizeCopy, kOperatorBuffer);
    call.slotClaimed = true;
    MutexRelease(call.operatorMutex);

    if ((call.operatorEvent = EventOpen(b.Word(kOperatorEventKey))) == nullptr)
        return WREL_OPERATOR_NO_EVENT;
    // Must come before the request is queued: blocking the event afterwards could wipe out the
    // server's signal, and an event left unblocked would end the wait too early.
    EventSetToBlocked(call.operatorEvent);
    b.AddToWord(kOperators, 1);
    call.counted = true;

    uint8_t* request = b.Request(0);
    const int room = b.requestSize() - kHeaders;
    if (room < 0)
        return WREL_NO_ROOM;
    PluginMsgInfo info{0, type, data, length, 0, 0, 0, 0, 0, PluginsDefaultContext(call.plugins)};
    int32_t stored = 0;
    // The body is written straight into the shared request area, ahead of its headers, because its
    // final length is known only afterwards. A body that does not fit is refused, not sent
    // shortened.
    const int32_t step = PluginsAddMsg(call.plugins, &info, data, length, request + kHeaders, room, &stored);
    if (step == PLUGIN_CUT)
        return WREL_NO_ROOM;
    if (step != 0 || stored < 0 || stored > room)
        return WREL_PLUGIN_ERROR;
    const WRELMsg m{static_cast<uint16_t>(type), static_cast<uint16_t>(stored), 0xFFFFFFFFu, 0, 0, 0, 0};
    WRELMsgOut(request + WREL_PKTHDR_SIZE, &m);
    const WRELPktHdr h{WREL_PACKET_TYPE,
                       0,
                       static_cast<uint16_t>(packetClass),
                       0xFFFFFFFFu,
                       0,
                       1,
                       static_cast<uint16_t>(kHeaders + stored)};
    WRELPktHdrOut(request, &h);
    const size_t state = b.SlotState(0);
    // Marks, progress and reply state of the slot's previous request are cleared before the entry
    // is queued, since the server may take it up from that moment.
    b.SetWord(state + kSlotMarks, -1);
    b.SetWord(state + kSlotMarks + 4, -1);
    b.SetWord(state + kSlotProgress, 0);
    b.base()[state + kReplyState] = kReplyNone;
    b.SetWord(slot + kCurrentWork, 0);
    b.SetWord(slot + kCurrentWork + 4, 0);

    if (AddToMessageQueue(base, base + b.QueueEntry(0), call.queueMutex, 0, 0, packetClass) == 0)
        return WREL_OPERATOR_QUEUE;
    // Signalled after the entry is in the queue, so the server finds work when it wakes.
    EventSetToUnblocked(call.serverEvent);
    EventWait(call.operatorEvent, -1);
    EventSetToBlocked(call.operatorEvent);
    b.SetWord(state + kSlotProgress, 1);
    // The reply is read while slot 0 is still claimed. The destructor of call frees the slot once
    // the result is ready, so the next operator cannot overwrite it.
    return ReadOperatorReply(b, call.plugins, replyTypeOut, replyBuffer, replyLengthOut);
}

} // extern "C"
