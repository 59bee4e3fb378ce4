// Feeds arbitrary bytes to the application server's reading of the server
// daemon's block, through a server handle made over them with the handle's
// own event and mutex. Built twice:
// - wrel_server_request_fuzz: the input is one client's packet as the
//   daemon stored it in a request buffer of an otherwise sound block, queued
//   for the application servers;
// - wrel_server_block_fuzz (WREL_FUZZ_WHOLE_BLOCK): the input is the whole
//   block, header, client slots, queue, slot states and buffers.
// Each packet taken is read message by message, its messages are made
// current again out of order, and a reply is built that forwards them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <halmek/keyed.h>
#include <vector>
#include <wrel/server.h>

#include "fuzz_client.h"
#include "server_block.h"

namespace {

using namespace wrelsrv;

// The event, the queue mutex and the plug-ins every handle of the run
// borrows: private objects, so that no input reaches another process's.
struct Shared {
    void* serverEvent = EventCreate(0);
    void* queueMutex = MutexCreate(0);
    PluginsContext* plugins = MakeFuzzPlugins("wrelserverfuzz", PLUGIN_SERVER);

    Shared()
    {
        if (serverEvent == nullptr || queueMutex == nullptr || plugins == nullptr)
            std::abort();
    }
};

Shared& Objects()
{
    static Shared shared;
    return shared;
}

// A handle over a block of bytes; what it borrowed is given back before it
// closes.
class Handle {
public:
    Handle()
    {
        server_.serverEvent = Objects().serverEvent;
        server_.queueMutex = Objects().queueMutex;
        server_.plugins = Objects().plugins;
    }
    ~Handle() { server_.serverEvent = server_.queueMutex = server_.plugins = nullptr; }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool Attach(std::vector<uint8_t>& block) { return server_.block.Attach(block.data(), block.size()); }
    WRELServerHandle get() { return &server_; }

private:
    WRELServer server_;
};

uint16_t Get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }

volatile unsigned sink;

void Touch(const void* data, int length)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (int i = 0; i < length; ++i)
        sink = sink + bytes[i];
}

// A complete reply keeps to the limit it was built under, and its messages
// fill its stated length exactly.
void CheckReply(WRELServer& s, int limit)
{
    const uint8_t* reply = s.replyBuffer;
    const int count = Get16(reply + 12);
    const int total = Get16(reply + 14);
    if (reply[0] != WREL_PACKET_TYPE || total > limit || total > s.block.replySize())
        std::abort();
    int at = WREL_PKTHDR_SIZE;
    for (int i = 0; i < count; ++i) {
        if (at + WREL_MSGHDR_SIZE > total)
            std::abort();
        at += WREL_MSGHDR_SIZE + Get16(reply + at + 2);
    }
    if (at != total)
        std::abort();
}

// Reads the current packet through every reader, then replies to it.
void ReadAndReply(WRELServerHandle h)
{
    int count = 0;
    if (WRELServerNumMessages(h, &count) != 0)
        count = 0;
    uint32_t word = 0;
    WRELServerPacketAddress(h, &word);
    const void* packet = nullptr;
    WRELServerPacket(h, &packet);
    int size = 0;
    WRELServerSendBufsize(h, &size);
    static char buffer[30000];
    std::vector<WRELClientMessage> references;
    for (int i = 0; i < count; ++i) {
        int type = 0, length = 0;
        if (WRELServerGetMessage(h, i, &type, buffer, sizeof buffer, &length) != 0)
            break;
        const void* data = nullptr;
        if (WRELServerMessage(h, i, &type, &data, &length) == 0)
            Touch(data, length);
        WRELServerMessageSeqnum(h, i, &word);
        WRELServerMessageAddress(h, i, &word);
        WRELClientMessage reference{};
        if (WRELServerGetClient(h, i, &reference) == 0)
            references.push_back(reference);
    }
    // What the handle handed out it takes back, in any order: the last
    // few and the first few (each walks the packet to its message).
    const size_t n = references.size();
    for (size_t k = 0; k < std::min<size_t>(n, 8); ++k)
        if (WRELServerSetClient(h, &references[k < 4 ? n - 1 - k : k - 4]) != 0)
            std::abort();
    if (WRELServerStartPacket(h, 1, "reply", 5) != 0)
        return;
    for (const WRELClientMessage& r : references)
        WRELServerForwardMessage(h, r.message);
    int room = 0;
    WRELServerSpaceLeft(h, &room);
    WRELServerAddMessage(h, 2, buffer, std::min<int>(room, sizeof buffer));
    WRELServerAddMessage(h, 3, buffer, 1);
    const int limit = h->replyLimit;
    if (WRELServerEndPacket(h) == 0)
        CheckReply(*h, limit);
}

#ifndef WREL_FUZZ_WHOLE_BLOCK

// Two clients of two packet slots; the client's packet goes to client 1's
// first slot, which is queued with class 1.
constexpr int kClientCount = 2, kSlotCount = 2, kRequestBytes = 30000, kReplyBytes = 30000;
constexpr int kClient = 1, kPacket = 0;

int Run(const uint8_t* data, size_t size)
{
    if (size > kRequestBytes)
        return 0;
    static std::vector<uint8_t> block(ServerBlock::SizeFor(kClientCount, kRequestBytes, kReplyBytes, kSlotCount));
    std::memset(block.data(), 0, block.size());
    auto put = [](size_t at, int32_t v) { std::memcpy(block.data() + at, &v, 4); };
    put(kActive, 1);
    std::memcpy(block.data() + kHostType, "TESTHOST", 8);
    put(kClients, kClientCount);
    put(kRequestSize, kRequestBytes);
    put(kReplySize, kReplyBytes);
    put(kPacketSlots, kSlotCount);
    Handle handle;
    if (!handle.Attach(block))
        std::abort();
    const ServerBlock& b = handle.get()->block;
    for (int c = 0; c < kClientCount; ++c) {
        put(b.ClientSlot(c) + kClientState, -1);
        put(b.ClientSlot(c) + kMaxReply, kReplyBytes);
    }
    put(b.ClientSlot(kClient) + kConnected, 1);
    for (int i = 0; i < b.queueEntries(); ++i)
        b.ClearEntry(i);
    put(b.QueueEntry(0), kClient);
    put(b.QueueEntry(0) + 4, kPacket);
    put(b.QueueEntry(0) + 8, 1);
    put(kQueueWrite, 1);
    if (size > 0)
        std::memcpy(b.Request(b.SlotIndex(kClient, kPacket)), data, size);
    if (WRELServerRecv(handle.get(), 0, 1) != 0)
        std::abort();
    ReadAndReply(handle.get());
    return 0;
}

#else

int Run(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    // Exactly the input's bytes, so that a read past the block is caught.
    std::vector<uint8_t> block(size);
    if (size > 0)
        std::memcpy(block.data(), data, size);
    Handle handle;
    if (!handle.Attach(block))
        return 0;
    // Every kind of take, filtered ones first so that they look past the
    // head of the queue, until none of them finds a packet.
    const int classes[] = {2, -1, 0, 3, 1};
    constexpr int kinds = sizeof classes / sizeof classes[0];
    int idle = 0;
    for (int round = 0; round < 64 && idle < kinds; ++round) {
        if (WRELServerRecv(handle.get(), 0, classes[round % kinds]) == 0) {
            idle = 0;
            ReadAndReply(handle.get());
        } else {
            ++idle;
        }
    }
    WRELServerSetHostType(handle.get(), "TESTHOST");
    return 0;
}

#endif

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Objects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return Run(data, size); }
