// The two broadcast blocks as the library sees them: their header fields and
// the places of their parts, checked against what is mapped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#include <wrel/broadcast.h>

namespace wrelbc {

// Sender block.
constexpr size_t kSenderHeader = 96;
constexpr size_t kReceiverEntry = 80;
constexpr size_t kReceiverEventKey = 12;
constexpr size_t kSenderState = 4;
constexpr size_t kRingSize = 12;
constexpr size_t kSequence = 16;
constexpr size_t kReceivers = 20;
constexpr size_t kEntries = 24;
constexpr size_t kSenderPause = 36;
constexpr size_t kReadPosition = 44;
constexpr size_t kWritePosition = 48;
constexpr size_t kWrapMark = 52;
constexpr size_t kRingLockKey = 76;

// Client block.
constexpr size_t kClientHeader = 172;
constexpr size_t kPluginArea = 172;
constexpr size_t kTable = 30172;
constexpr size_t kTableEntry = 16;
constexpr size_t kLockKey = 8;
constexpr size_t kEventKey = 12;
constexpr size_t kClientState = 28;
constexpr size_t kError = 40;
constexpr size_t kSecondRegion = 72;
constexpr size_t kPackets = 80;
constexpr size_t kReadIndex = 84;
constexpr size_t kConnectTimeout = 88;
constexpr size_t kConnectRequest = 92;
constexpr size_t kClientPause = 100;
constexpr size_t kFirstFront = 124;
constexpr size_t kFirstEnd = 132;
constexpr size_t kSecondFront = 136;
constexpr size_t kSecondEnd = 144;

inline int32_t Word(const uint8_t* base, size_t offset)
{
    int32_t v;
    std::memcpy(&v, base + offset, 4);
    return v;
}
inline void SetWord(uint8_t* base, size_t offset, int32_t v) { std::memcpy(base + offset, &v, 4); }

inline uint64_t SenderSize(int64_t receivers, int64_t entries, int64_t ring)
{
    return static_cast<uint64_t>(((entries + 5) * receivers + 6) * 16 + ring);
}
inline uint64_t ClientSize(int64_t packets, int64_t data) { return static_cast<uint64_t>(16 * packets + data + 30412); }

// The ring's offset in a sender block of mapped bytes, 0 when its counts do
// not fit them.
size_t RingOffset(const uint8_t* base, size_t mapped);

// Where a packet that takes `taken` bytes of a sender block's ring goes,
// with the write position where the last packet ended and the daemon's read
// position: 0 with its place, 1 while the daemon's unread bytes are in its
// way, WREL_NO_ROOM when it can never go (larger than the ring, or a write
// position outside it).
struct RingPlace {
    int32_t place = 0;
    int32_t end = 0;
    bool wrap = false;
};
int PlaceInRing(int32_t ringSize, int32_t write, int32_t read, int32_t taken, RingPlace& at);

} // namespace wrelbc

// A receiving handle on a client block. The library makes it over the
// daemon's block; the fuzz target makes it over bytes of its own.
struct WRELBCClient {
    static constexpr uint32_t kTag = 0x42435243;

    uint32_t tag = kTag;
    void* shmem = nullptr;
    void* lock = nullptr;
    void* event = nullptr;
    uint8_t* header = nullptr;
    uint8_t* table = nullptr;
    uint8_t* data = nullptr;
    size_t dataSize = 0; // mapped bytes from the data area on
    int packets = 0;
    std::vector<uint8_t> packet = std::vector<uint8_t>(WREL_BC_MAX_PACKET);
    int packetLength = 0;
    bool current = false;
    int cursorOffset = 0;
    int cursorIndex = -1;
    PluginsContext* plugins = nullptr;

    WRELBCClient() = default;
    WRELBCClient(const WRELBCClient&) = delete;
    WRELBCClient& operator=(const WRELBCClient&) = delete;
    // Closes what the handle opened, and tells the daemon that its reader
    // has gone.
    ~WRELBCClient();

    // Takes the block of mapped bytes at base: false when its packet table
    // does not fit them.
    bool Attach(uint8_t* base, size_t mapped);
};

// A sending handle on a sender block. The library makes it over the
// daemon's block; the fuzz target makes it over bytes of its own.
struct WRELBCSender {
    static constexpr uint32_t kTag = 0x42435352;

    uint32_t tag = kTag;
    void* shmem = nullptr;
    void* lock = nullptr;
    std::vector<void*> events;
    uint8_t* header = nullptr;
    uint8_t* ring = nullptr;
    int32_t ringSize = 0; // as the block was when the handle took it
    WRELBCPktHdr packet{};
    std::vector<uint8_t> buffer = std::vector<uint8_t>(WREL_BC_MAX_PACKET);
    bool open = false;
    int32_t packetOverhead = 0;
    PluginsContext* plugins = nullptr;

    WRELBCSender() = default;
    WRELBCSender(const WRELBCSender&) = delete;
    WRELBCSender& operator=(const WRELBCSender&) = delete;
    // Closes what the handle opened, and leaves the sender inactive.
    ~WRELBCSender();

    // Takes the block at base, whose ring lies at the offset RingOffset
    // found for it.
    void Bind(uint8_t* base, size_t ringOffset);
    // The ring's size as the header gives it, but no larger than the block
    // was when the handle took it, whatever the header claims since.
    int32_t RingSize() const;
};
