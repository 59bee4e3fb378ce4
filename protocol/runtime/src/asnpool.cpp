// Where protocol values live. A decoded record is some forty small values,
// each its own allocation, and a table keeps hundreds of thousands of
// records; the general heap spends more on finding room for each value, and
// on the header and rounding it adds to it, than the decoding itself. Values
// come instead from chunks carved into blocks of one size, each chunk aligned
// to its size so that a value's chunk, and with it its size, is found from
// its address alone; a thread takes and gives back blocks on its own lists
// without a lock. Blocks that a thread holds when it ends, and every block
// given back after that, go to lists shared under a lock, from which any
// thread refills.
#include <vogmsg/asntype.h>

#include "asnpool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#if VOGMSG_ASN_POOL

constinit thread_local AsnPoolLists asnPoolLists{};

namespace {

constexpr size_t kChunk = 64 * 1024;
// Blocks of a multiple of eight bytes: a value whose size is a multiple of
// sixteen then sits on a sixteen-byte boundary, as its type may need.
constexpr size_t kGrain = AsnPoolLists::grain;
constexpr size_t kLargest = AsnPoolLists::largest;
constexpr size_t kClasses = AsnPoolLists::classes;
// Keeps the first block of a chunk on a sixteen-byte boundary.
constexpr size_t kHead = 64;

struct ChunkHead {
    // The size of the chunk's blocks; 0 for a chunk of one larger value.
    size_t blockSize;
    // Where a larger value's allocation starts.
    void* base;
};

using FreeBlock = AsnPoolLists::Block;

constexpr size_t ClassOf(size_t size) { return AsnPoolLists::ClassOf(size); }

char* AlignUp(char* p, size_t alignment)
{
    return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(p) + alignment - 1) & ~(uintptr_t{alignment} - 1));
}

ChunkHead* HeadOf(void* value)
{
    return reinterpret_cast<ChunkHead*>(reinterpret_cast<uintptr_t>(value) & ~(uintptr_t{kChunk} - 1));
}

// Chunks are cut from regions of many, so that aligning costs the heap at
// most one chunk per region. Each region is twice the last, up to a bound:
// a process that keeps a few values aligns once, one that loads its tables
// loses one chunk in a hundred and more to aligning, not one in seventeen.
constexpr size_t kFirstRegion = 16 * kChunk;
constexpr size_t kLargestRegion = 128 * kChunk;

// The lists shared by every thread, the region chunks are cut from, and the
// bytes free in both.
struct Shared {
    std::mutex lock;
    FreeBlock* free[kClasses] = {};
    char* region = nullptr;
    char* regionEnd = nullptr;
    size_t nextRegion = kFirstRegion;
    size_t freeBytes = 0;
};

// Never destroyed: values are given back until the process has ended.
Shared& SharedLists()
{
    static Shared* shared = new Shared;
    return *shared;
}

char* NewChunk()
{
    Shared& shared = SharedLists();
    const std::lock_guard<std::mutex> guard(shared.lock);
    if (!shared.region || shared.regionEnd - shared.region < static_cast<std::ptrdiff_t>(kChunk)) {
        // Regions live as long as the process: their chunks go round. What
        // is left of the last one is too small for a chunk, and stays.
        const size_t size = shared.nextRegion;
        char* block = static_cast<char*>(std::malloc(size + kChunk));
        if (!block)
            return nullptr;
        shared.nextRegion = std::min(2 * size, kLargestRegion);
        shared.region = AlignUp(block, kChunk);
        shared.regionEnd = shared.region + size;
        shared.freeBytes += size;
    }
    char* chunk = shared.region;
    shared.region += kChunk;
    shared.freeBytes -= kChunk;
    return chunk;
}

// A thread's own lists are plain data, so that they can be read until the
// thread is gone, after their hand-over too.
using Lists = AsnPoolLists;

constexpr unsigned char kFresh = AsnPoolLists::fresh;
constexpr unsigned char kHooked = AsnPoolLists::hooked;
constexpr unsigned char kRetired = AsnPoolLists::retired;

void Retire();

// Hands the thread's blocks over when the thread ends.
struct RetireHook {
    ~RetireHook() { Retire(); }
};

void Hook()
{
    static thread_local RetireHook hook;
    (void)hook;
    asnPoolLists.state = kHooked;
}

void Retire()
{
    Lists& lists = asnPoolLists;
    Shared& shared = SharedLists();
    const std::lock_guard<std::mutex> guard(shared.lock);
    for (size_t c = 0; c < kClasses; ++c) {
        const size_t size = (c + 1) * kGrain;
        while (FreeBlock* block = lists.free[c]) {
            lists.free[c] = block->next;
            block->next = shared.free[c];
            shared.free[c] = block;
            shared.freeBytes += size;
        }
        for (char* p = lists.carve[c]; p && p + size <= lists.carveEnd[c]; p += size) {
            auto* block = reinterpret_cast<FreeBlock*>(p);
            block->next = shared.free[c];
            shared.free[c] = block;
            shared.freeBytes += size;
        }
        lists.carve[c] = lists.carveEnd[c] = nullptr;
    }
    lists.state = kRetired;
}

void GiveShared(void* value, size_t c)
{
    Shared& shared = SharedLists();
    const std::lock_guard<std::mutex> guard(shared.lock);
    auto* block = static_cast<FreeBlock*>(value);
    block->next = shared.free[c];
    shared.free[c] = block;
    shared.freeBytes += (c + 1) * kGrain;
}

void* TakeShared(size_t c)
{
    Shared& shared = SharedLists();
    const std::lock_guard<std::mutex> guard(shared.lock);
    FreeBlock* block = shared.free[c];
    if (block) {
        shared.free[c] = block->next;
        shared.freeBytes -= (c + 1) * kGrain;
    }
    return block;
}

// A block when the thread's list of the class is empty. Kept out of line,
// as are the other rare ways, so that the common ones stay a few
// instructions without saving registers.
[[gnu::noinline]] void* Refill(size_t c)
{
    Lists& lists = asnPoolLists;
    const size_t size = (c + 1) * kGrain;
    if (lists.state == kRetired)
        return TakeShared(c);
    if (lists.state == kFresh)
        Hook();
    if (lists.carve[c] && lists.carve[c] + size <= lists.carveEnd[c]) {
        void* block = lists.carve[c];
        lists.carve[c] += size;
        return block;
    }
    if (void* block = TakeShared(c))
        return block;
    char* chunk = NewChunk();
    if (!chunk)
        return nullptr;
    reinterpret_cast<ChunkHead*>(chunk)->blockSize = size;
    lists.carve[c] = chunk + kHead + size;
    lists.carveEnd[c] = chunk + kChunk;
    return chunk + kHead;
}

// Rare: a value of its own, on a chunk boundary inside its allocation.
[[gnu::noinline]] void* AllocateLarge(size_t size) noexcept
{
    char* base = static_cast<char*>(std::malloc(kChunk + kHead + size));
    if (!base)
        return nullptr;
    char* chunk = AlignUp(base, kChunk);
    auto* head = reinterpret_cast<ChunkHead*>(chunk);
    head->blockSize = 0;
    head->base = base;
    return chunk + kHead;
}

inline void* Allocate(size_t size) noexcept
{
    if (size > kLargest) [[unlikely]]
        return AllocateLarge(size);
    const size_t c = ClassOf(size ? size : 1);
    Lists& lists = asnPoolLists;
    if (FreeBlock* block = lists.free[c]) {
        lists.free[c] = block->next;
        return block;
    }
    // A table's load takes its blocks from fresh chunks. Only a thread that
    // hooked its hand-over carves, and a retired one has nothing to carve.
    if (char* next = lists.carve[c]; next && static_cast<size_t>(lists.carveEnd[c] - next) >= (c + 1) * kGrain) {
        lists.carve[c] = next + (c + 1) * kGrain;
        return next;
    }
    return Refill(c);
}

// A larger value's, or a block given back by a thread that is retired or
// has not hooked its hand-over yet.
[[gnu::noinline]] void FreeRare(void* value, ChunkHead* head) noexcept
{
    if (head->blockSize == 0) {
        std::free(head->base);
        return;
    }
    const size_t c = ClassOf(head->blockSize);
    Lists& lists = asnPoolLists;
    if (lists.state == kRetired) {
        GiveShared(value, c);
        return;
    }
    // A thread that only gives blocks back must hand them over too.
    Hook();
    auto* block = static_cast<FreeBlock*>(value);
    block->next = lists.free[c];
    lists.free[c] = block;
}

inline void Free(void* value) noexcept
{
    if (!value)
        return;
    ChunkHead* head = HeadOf(value);
    const size_t blockSize = head->blockSize;
    Lists& lists = asnPoolLists;
    if (blockSize == 0 || lists.state != kHooked) [[unlikely]] {
        FreeRare(value, head);
        return;
    }
    auto* block = static_cast<FreeBlock*>(value);
    const size_t c = ClassOf(blockSize);
    block->next = lists.free[c];
    lists.free[c] = block;
}

} // namespace

void* AsnType::NewBlock(std::size_t size)
{
    if (void* value = Allocate(size))
        return value;
    throw std::bad_alloc();
}

// The chunk's head tells a larger value's block; a fresh thread hooks its
// hand-over and a retired one gives the block to the shared lists.
void AsnType::DeleteBlock(void* value, std::size_t) noexcept { Free(value); }

void* AsnType::NewBlock(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

void AsnType::operator delete(void* value, const std::nothrow_t&) noexcept { Free(value); }

char* AllocateOctets(std::size_t size)
{
    // A long string takes the heap's block, not a chunk of its own.
    if (size > kLargest)
        return new char[size];
    if (void* block = Allocate(size))
        return static_cast<char*>(block);
    throw std::bad_alloc();
}

void FreeOctets(char* block, std::size_t size) noexcept
{
    if (size > kLargest) {
        delete[] block;
        return;
    }
    // The size names the block's list, as it does for a value.
    if (block && size != 0 && AsnPoolLists::Give(block, size))
        return;
    Free(block);
}

size_t AsnType::PooledFreeBytes()
{
    Shared& shared = SharedLists();
    const std::lock_guard<std::mutex> guard(shared.lock);
    size_t bytes = shared.freeBytes;
    const Lists& lists = asnPoolLists;
    if (lists.state != kRetired)
        for (size_t c = 0; c < kClasses; ++c) {
            const size_t size = (c + 1) * kGrain;
            for (const FreeBlock* b = lists.free[c]; b; b = b->next)
                bytes += size;
            if (lists.carve[c])
                bytes += static_cast<size_t>(lists.carveEnd[c] - lists.carve[c]) / size * size;
        }
    return bytes;
}

#else

// The sanitizers watch every value's own allocation, and the size each is
// given back with: the pools take that size to name the block's list, so a
// wrong one would put a block on another list's.
void* AsnType::operator new(std::size_t size) { return ::operator new(size); }

void* AsnType::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return ::operator new(size, std::nothrow);
}

namespace {

void DeleteSized(void* block, std::size_t size) noexcept
{
#if defined(__cpp_sized_deallocation)
    ::operator delete(block, size);
#else
    (void)size;
    ::operator delete(block);
#endif
}

} // namespace

void AsnType::operator delete(void* value, std::size_t size) noexcept { DeleteSized(value, size); }

void AsnType::operator delete(void* value, const std::nothrow_t&) noexcept { ::operator delete(value); }

size_t AsnType::PooledFreeBytes() { return 0; }

char* AllocateOctets(std::size_t size) { return static_cast<char*>(::operator new(size)); }

void FreeOctets(char* block, std::size_t size) noexcept { DeleteSized(block, size); }

#endif
