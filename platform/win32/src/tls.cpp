/*
 * Implements the Windows thread-local storage calls with one process-wide slot table and a value
 * array in each thread. TlsAlloc and TlsFree claim and release an index under the table's lock.
 * TlsGetValue and TlsSetValue look up the slot's generation there, then touch the calling thread's
 * own array without a lock.
 */
#include <win32/tls.h>

#include <win32/error.h>

#include <array>
#include <mutex>

namespace {

// A slot's generation changes when it is freed, so a thread's value stored
// under an earlier owner of the index reads back as null.
constexpr DWORD slotCount = 1088;

struct SlotTable {
    std::mutex lock;
    std::array<bool, slotCount> used{};
    std::array<unsigned, slotCount> generation{};
};

SlotTable& Slots()
{
    static SlotTable table;
    return table;
}

struct ThreadValue {
    unsigned generation = 0;
    void* value = nullptr;
};

// Entries start at generation 0 while an allocated slot begins at 1, so a value that was not set
// reads as null.
thread_local std::array<ThreadValue, slotCount> threadValues;

bool CurrentGeneration(DWORD index, unsigned& generation)
{
    if (index >= slotCount)
        return false;
    SlotTable& t = Slots();
    std::lock_guard<std::mutex> g(t.lock);
    if (!t.used[index])
        return false;
    generation = t.generation[index];
    return true;
}

} // namespace

DWORD TlsAlloc()
{
    SlotTable& t = Slots();
    std::lock_guard<std::mutex> g(t.lock);
    for (DWORD i = 0; i < slotCount; ++i) {
        if (!t.used[i]) {
            t.used[i] = true;
            // A slot is at 1 after its first allocation, 2 once freed and 3 when reused, so a
            // value stored under 1 no longer matches.
            ++t.generation[i];
            return i;
        }
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return TLS_OUT_OF_INDEXES;
}

BOOL TlsFree(DWORD index)
{
    SlotTable& t = Slots();
    std::lock_guard<std::mutex> g(t.lock);
    if (index >= slotCount || !t.used[index]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    t.used[index] = false;
    ++t.generation[index];
    return TRUE;
}

LPVOID TlsGetValue(DWORD index)
{
    unsigned generation = 0;
    if (!CurrentGeneration(index, generation)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Lets a caller tell a stored null from a failure.
    SetLastError(ERROR_SUCCESS);
    const ThreadValue& v = threadValues[index];
    return v.generation == generation ? v.value : nullptr;
}

BOOL TlsSetValue(DWORD index, LPVOID value)
{
    unsigned generation = 0;
    if (!CurrentGeneration(index, generation)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    threadValues[index] = {generation, value};
    return TRUE;
}
