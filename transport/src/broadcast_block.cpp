// Creating and opening the broadcast blocks.
#include <halmek/keyed.h>
#include <limits>
#include <wrel/broadcast.h>

#include "broadcast_block.h"

namespace wrelbc {

size_t RingOffset(const uint8_t* base, size_t mapped)
{
    // The header words can be read once the whole header is known to be mapped.
    if (mapped < kSenderHeader)
        return 0;
    const int64_t c = Word(base, kReceivers), e = Word(base, kEntries), d = Word(base, kRingSize);
    constexpr int64_t limit = std::numeric_limits<int32_t>::max();
    // Bounding the counts first keeps the product within 64 bits, and the product's own bound
    // keeps the sizes below small.
    if (c < 0 || e < 0 || d <= 0 || c > limit / 16 || e > limit / 16 || (e + 5) * c > limit / 16)
        return 0;
    if (SenderSize(c, e, d) > mapped)
        return 0;
    // Each receiver has an 80-byte entry and 16 bytes per table entry: 2 receivers with 10 entries
    // put the ring at 96 + 2 * 240 = 576.
    return kSenderHeader + static_cast<size_t>(c) * (kReceiverEntry + 16 * static_cast<size_t>(e));
}

} // namespace wrelbc

namespace {

// Opening ignores size; creating refuses one that is not positive or exceeds unsigned. The caller
// owns the handle left in shmemOut, which is null on failure.
void* Block(void** shmemOut, int32_t key, int64_t size, int create)
{
    void* shmem = nullptr;
    if (create == 0)
        shmem = ShmemOpen(key);
    else if (size > 0 && size <= std::numeric_limits<unsigned>::max())
        shmem = ShmemCreate(key, static_cast<unsigned>(size));
    if (shmemOut != nullptr)
        *shmemOut = shmem;
    return shmem == nullptr ? nullptr : ShmemGetPointer(shmem);
}

} // namespace

extern "C" {

void* GetBCSSharedMemory(void** shmemOut, int32_t key, int receivers, int entries, int ringSize, int create)
{
    // Bad counts become size -1, which Block refuses when creating and ignores when opening.
    const bool sane = receivers >= 0 && entries >= 0 && ringSize > 0;
    return Block(shmemOut, key, sane ? static_cast<int64_t>(wrelbc::SenderSize(receivers, entries, ringSize)) : -1,
                 create);
}

void* GetBCCSharedMemory(void** shmemOut, int32_t key, int packets, int dataSize, int create)
{
    const bool sane = packets >= 0 && dataSize >= 0;
    return Block(shmemOut, key, sane ? static_cast<int64_t>(wrelbc::ClientSize(packets, dataSize)) : -1, create);
}

void* GetBCRSharedMemory(void** shmemOut, int32_t key, int create) { return Block(shmemOut, key, 40, create); }

} // extern "C"
