// The server daemon's shared-memory block as the library sees it: the
// header's fields, the parts' places computed from its counts, and reads and
// writes that stay inside the block whatever the daemon left in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <wrel/plugin.h>
#include <wrel/server.h>

namespace wrelsrv {

// Header fields (byte offsets).
constexpr size_t kServerEventKey = 8;
constexpr size_t kQueueMutexKey = 12;
constexpr size_t kOperatorMutexKey = 16;
constexpr size_t kOperatorEventKey = 24;
constexpr size_t kActive = 32;
constexpr size_t kHostType = 36;
constexpr size_t kOperators = 68;
constexpr size_t kClients = 72;
constexpr size_t kRequestSize = 76;
constexpr size_t kReplySize = 80;
constexpr size_t kPacketSlots = 84;
constexpr size_t kQueueRead = 96;
constexpr size_t kQueueWrite = 100;
constexpr size_t kHeaderSize = 104;
constexpr int kHostTypeSize = 32;

// Client slot fields.
constexpr size_t kClientSlotSize = 48;
constexpr size_t kConnected = 0;
constexpr size_t kClientState = 16;
constexpr size_t kMaxReply = 20;
constexpr size_t kReplySizeCopy = 24;
constexpr size_t kClientEventKey = 28;
constexpr size_t kCurrentWork = 36; // and 40

constexpr size_t kQueueEntrySize = 12;

// Packet-slot state fields.
constexpr size_t kSlotStateSize = 32;
constexpr size_t kSlotMarks = 16; // two words
constexpr size_t kSlotProgress = 24;
constexpr size_t kReplyState = 28;

enum ReplyState : uint8_t { kReplyNone = 0, kReplyOpen = 2, kReplyComplete = 3 };

// Bytes mapped at and after p in this process, 0 when p lies in no mapping.
size_t MappedBytes(const void* p);

class ServerBlock {
public:
    // False when the counts are not positive, the parts would not fit 32-bit
    // sizes or the block is smaller than they make it.
    bool Attach(uint8_t* base, size_t mapped);

    static uint64_t SizeFor(int64_t clients, int64_t requestSize, int64_t replySize, int64_t packetSlots);

    uint8_t* base() const { return base_; }
    int clients() const { return clients_; }
    int packetSlots() const { return packetSlots_; }
    int requestSize() const { return requestSize_; }
    int replySize() const { return replySize_; }
    int queueEntries() const { return clients_ * packetSlots_; }

    int32_t Word(size_t offset) const
    {
        int32_t v;
        std::memcpy(&v, base_ + offset, 4);
        return v;
    }
    void SetWord(size_t offset, int32_t v) const { std::memcpy(base_ + offset, &v, 4); }
    // Counts in the block go on past the largest value to the smallest,
    // whatever the daemon left there.
    void AddToWord(size_t offset, int32_t n) const
    {
        SetWord(offset, static_cast<int32_t>(static_cast<uint32_t>(Word(offset)) + static_cast<uint32_t>(n)));
    }

    size_t ClientSlot(int c) const { return kHeaderSize + static_cast<size_t>(c) * kClientSlotSize; }
    size_t QueueEntry(int i) const { return queue_ + static_cast<size_t>(i) * kQueueEntrySize; }
    size_t SlotState(int i) const { return states_ + static_cast<size_t>(i) * kSlotStateSize; }
    uint8_t* Request(int i) const { return base_ + requests_ + static_cast<size_t>(i) * requestSize_; }
    uint8_t* Reply(int i) const { return base_ + replies_ + static_cast<size_t>(i) * replySize_; }
    int SlotIndex(int client, int packet) const { return client * packetSlots_ + packet; }
    bool ValidSlot(int client, int packet) const
    {
        return client >= 0 && client < clients_ && packet >= 0 && packet < packetSlots_;
    }

    // A queue entry whose fields lie outside the block's slots counts as
    // empty, so that a damaged queue is never followed out of the block.
    bool EntryEmpty(int i) const;
    void ClearEntry(int i) const;

private:
    uint8_t* base_ = nullptr;
    int clients_ = 0;
    int packetSlots_ = 0;
    int requestSize_ = 0;
    int replySize_ = 0;
    size_t queue_ = 0;
    size_t states_ = 0;
    size_t requests_ = 0;
    size_t replies_ = 0;
};

// The configuration of a host-side handle: the string is a file name,
// optionally followed by a comma and a section; null takes "WRELCONFIG".
struct HostConfig {
    std::string file;
    std::string section;
    void* config = nullptr;

    HostConfig() = default;
    HostConfig(const HostConfig&) = delete;
    HostConfig& operator=(const HostConfig&) = delete;
    ~HostConfig();

    // 0, or 40 when there is no string or the file does not open.
    int Open(const char* configuration, const char* defaultSection);
    std::string Text(const char* key, const char* fallback) const;
    // The argument unless null or empty, else the key's text.
    std::string ArgumentOr(const char* argument, const char* key) const;

    // Starts the socket library, opens the configuration and finds the
    // key of the block and the plug-in section: 0, 40 or the key's code.
    int OpenForBlock(const char* configuration, const char* defaultSection, const char* service, int32_t& key);
    std::string pluginSection;
};

} // namespace wrelsrv

// An application server's handle on the block. The library makes it over
// the daemon's block; the fuzz targets make it over bytes of their own.
struct WRELServer {
    static constexpr uint32_t kTag = 0x53525652;

    uint32_t tag = kTag;
    void* shmem = nullptr;
    wrelsrv::ServerBlock block;
    void* serverEvent = nullptr;
    void* queueMutex = nullptr;
    int client = -1;
    int packet = -1;
    WRELPktHdr request{};
    uint8_t* requestBuffer = nullptr;
    uint8_t* replyBuffer = nullptr;
    int replyLimit = 0;
    int maxSendBufsize = 0;
    int32_t packetOverhead = 0;
    int32_t messageOverhead = 0;
    int cursorIndex = -1;
    int cursorOffset = 0;
    WRELMsg cursor{};
    PluginsContext* plugins = nullptr;

    WRELServer() = default;
    WRELServer(const WRELServer&) = delete;
    WRELServer& operator=(const WRELServer&) = delete;
    // Closes what the handle opened: plug-ins, event, mutex, block.
    ~WRELServer();
};

namespace wrelsrv {

// A message copied out through the plug-ins' GetMsg step and shown to their
// observers: 0, 50 when the buffer is too small or 52.
int CopyOutMessage(PluginsContext* plugins, PluginMsgInfo& info, void* buffer, int size, int* lengthOut);

// The first message of the reply in client slot 0's first reply buffer,
// when the reply packet holds one inside the buffer, read through the
// plug-ins into a buffer of 30 000 bytes: 0 (the outputs untouched when the
// reply has no message), 10 for a reply that does not fit its buffer, 6 or
// 52. Every output may be null.
int ReadOperatorReply(const ServerBlock& b, PluginsContext* plugins, int* replyTypeOut, void* replyBuffer,
                      int* replyLengthOut);

// Starts the socket library once per process.
void StartSockets();

} // namespace wrelsrv
