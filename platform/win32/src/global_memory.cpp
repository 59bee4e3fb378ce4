/*
 * Hands out memory blocks behind opaque handles, kept in one table under one mutex. GlobalAlloc
 * stores a block under a fresh key, GlobalLock counts a lock and gives the address, and
 * GlobalUnlock counts back down. While the count is above zero, GlobalReAlloc does not move the
 * bytes.
 */
#include <win32/error.h>
#include <win32/globalmem.h>

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

struct Block {
    // Never empty, so that a block of no bytes still has an address to lock.
    std::vector<BYTE> bytes;
    // The size asked for, which is 0 for an empty block although bytes then holds one.
    SIZE_T size = 0;
    UINT locks = 0;
};

// Handle values are 2 modulo 8, so they never meet the kernel object table's
// multiples of four; the counter behind them never repeats a value.
struct Blocks {
    std::mutex lock;
    std::unordered_map<uintptr_t, Block> live;
    uintptr_t next = 1;
};

Blocks& Table()
{
    // Never deleted, so the table still exists while static destructors run.
    static Blocks* blocks = new Blocks;
    return *blocks;
}

uintptr_t Key(HGLOBAL handle) { return reinterpret_cast<uintptr_t>(handle); }

// Runs use on the live block under the table's lock; dead handles give dead.
template <typename Result, typename Use> Result OnBlock(HGLOBAL handle, Result dead, Use use)
{
    Blocks& table = Table();
    std::lock_guard<std::mutex> g(table.lock);
    auto it = table.live.find(Key(handle));
    if (it == table.live.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return dead;
    }
    return use(it->second);
}

bool Resize(Block& block, SIZE_T bytes)
{
    try {
        // Added bytes are zero with or without GMEM_ZEROINIT.
        block.bytes.resize(bytes ? bytes : 1, 0);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    block.size = bytes;
    return true;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    if (flags & ~(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Block block;
    if (!Resize(block, bytes))
        return nullptr;
    Blocks& table = Table();
    std::lock_guard<std::mutex> g(table.lock);
    // Counter 1 gives 10, and 2 gives 18.
    uintptr_t key = (table.next++ << 3) | 2;
    table.live.emplace(key, std::move(block));
    return reinterpret_cast<HGLOBAL>(key);
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    Blocks& table = Table();
    std::lock_guard<std::mutex> g(table.lock);
    if (table.live.erase(Key(handle)) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        // Failure returns the handle itself; null means success.
        return handle;
    }
    return nullptr;
}

LPVOID GlobalLock(HGLOBAL handle)
{
    return OnBlock(handle, static_cast<LPVOID>(nullptr), [](Block& block) -> LPVOID {
        // The count stops at GMEM_LOCKCOUNT, but the address is still returned.
        if (block.locks < GMEM_LOCKCOUNT)
            ++block.locks;
        return block.bytes.data();
    });
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    return OnBlock(handle, FALSE, [](Block& block) -> BOOL {
        if (block.locks == 0) {
            SetLastError(ERROR_NOT_LOCKED);
            return FALSE;
        }
        if (--block.locks == 0) {
            // FALSE also means that the last lock is gone; ERROR_SUCCESS tells this apart from a
            // failure.
            SetLastError(ERROR_SUCCESS);
            return FALSE;
        }
        return TRUE;
    });
}

SIZE_T GlobalSize(HGLOBAL handle)
{
    return OnBlock(handle, SIZE_T{0}, [](Block& block) { return block.size; });
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags)
{
    return OnBlock(handle, static_cast<HGLOBAL>(nullptr), [&](Block& block) -> HGLOBAL {
        // With this flag the size argument is ignored and the block stays as it is.
        if (flags & GMEM_MODIFY)
            return handle;
        // Shrinking, or growing within the vector's capacity, leaves the address unchanged. Only a
        // move needs GMEM_MOVEABLE and a lock count of zero.
        bool moves = bytes > block.bytes.capacity();
        if (moves && (block.locks != 0 || !(flags & GMEM_MOVEABLE))) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        return Resize(block, bytes) ? handle : nullptr;
    });
}

UINT GlobalFlags(HGLOBAL handle)
{
    return OnBlock(handle, GMEM_INVALID_HANDLE, [](Block& block) { return block.locks; });
}
