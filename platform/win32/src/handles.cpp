/*
 * Keeps the process's table of handles and implements waiting on the objects behind them.
 * AddHandle gives an object a number, FindHandle returns a shared reference to it, and
 * RemoveHandle frees the number. The wait functions resolve their handles first, then loop: read a
 * change counter, try to acquire, and sleep only if that failed. NotifyChange is the other half,
 * bumping the counter and waking sleepers. Reading the counter before trying keeps a change in
 * between from being missed.
 */
#include "kobject.h"

#include <win32/error.h>
#include <win32/sync.h>
#include <win32/time.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <mutex>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace win32::detail {
namespace {

// Handle values are multiples of four, as on Windows, starting at 4, so that
// neither null nor INVALID_HANDLE_VALUE is ever a handle.
struct HandleTable {
    std::mutex lock;
    // A null entry is a closed handle, and its index is then in free.
    std::vector<std::shared_ptr<KernelObject>> slots;
    std::vector<size_t> free;
};

HandleTable& Table()
{
    // Outlives every static destructor that closes handles. A fork while
    // another thread holds the table's lock must not leave the child's copy
    // locked for ever.
    static HandleTable* table = [] {
        auto* t = new HandleTable;
        pthread_atfork([] { Table().lock.lock(); }, [] { Table().lock.unlock(); }, [] { Table().lock.unlock(); });
        return t;
    }();
    return *table;
}

// Handle 4 gives index 0 and 12 gives 2. INVALID_HANDLE_VALUE is all ones and fails the
// multiple-of-four test. The upper bound is left to the callers, which compare with slots.size()
// under the lock.
bool IndexOf(HANDLE handle, size_t& index)
{
    auto v = reinterpret_cast<uintptr_t>(handle);
    if (v < 4 || v % 4 != 0)
        return false;
    index = v / 4 - 1;
    return true;
}

constexpr uint64_t waitSliceMs = 10;

// Fixes the end once, so that retries do not lengthen the wait. A timeout of 0 gives the present
// time: one try, then WAIT_TIMEOUT.
uint64_t DeadlineAfter(DWORD milliseconds) { return milliseconds == INFINITE ? noDeadline : NowMs() + milliseconds; }

} // namespace

StateLock::StateLock(SharedState& s) : s_(s)
{
    // EOWNERDEAD still means that the lock was taken. Without pthread_mutex_consistent, the unlock
    // would leave the mutex unusable for good.
    if (pthread_mutex_lock(&s_.lock) == EOWNERDEAD)
        pthread_mutex_consistent(&s_.lock);
}

StateLock::~StateLock() { pthread_mutex_unlock(&s_.lock); }

void InitRobustMutex(pthread_mutex_t* m)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(m, &attr);
    pthread_mutexattr_destroy(&attr);
}

uint64_t NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

// The state must be changed before this call, since a woken waiter goes straight back to
// TryAcquire.
void NotifyChange(SharedState& s)
{
    __atomic_add_fetch(&s.seq, 1, __ATOMIC_SEQ_CST);
    syscall(SYS_futex, &s.seq, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

void WaitChange(SharedState& s, uint32_t seen, uint64_t deadlineMs)
{
    timespec ts{};
    timespec* at = nullptr;
    if (deadlineMs != noDeadline) {
        ts.tv_sec = static_cast<time_t>(deadlineMs / 1000);
        ts.tv_nsec = static_cast<long>(deadlineMs % 1000) * 1000000L;
        at = &ts;
    }
    // This futex operation takes an absolute time on the monotonic clock, the one NowMs reads:
    // 12345 ms becomes 12 s and 345000000 ns. It returns at once if seq no longer equals seen. The
    // result is ignored because the callers look again after a timeout, a signal or a wake-up
    // alike.
    syscall(SYS_futex, &s.seq, FUTEX_WAIT_BITSET, seen, at, nullptr, FUTEX_BITSET_MATCH_ANY);
}

DWORD KernelObject::WaitUntil(uint64_t deadlineMs)
{
    for (;;) {
        SharedState* s = State();
        uint32_t seen = s ? __atomic_load_n(&s->seq, __ATOMIC_SEQ_CST) : 0;
        DWORD r = TryAcquire();
        if (r != WAIT_TIMEOUT)
            return r;
        uint64_t now = NowMs();
        if (deadlineMs != noDeadline && now >= deadlineMs)
            return WAIT_TIMEOUT;
        if (s) {
            WaitChange(*s, seen, deadlineMs);
        } else {
            // Without a counter to sleep on, the object is polled every 10 ms, or sooner if the
            // deadline is nearer.
            uint64_t until = deadlineMs == noDeadline ? now + waitSliceMs : std::min(deadlineMs, now + waitSliceMs);
            timespec ts{0, static_cast<long>(until - now) * 1000000L};
            nanosleep(&ts, nullptr);
        }
    }
}

HANDLE AddHandle(std::shared_ptr<KernelObject> object)
{
    HandleTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    size_t index;
    if (!t.free.empty()) {
        // The index freed last is reused first, so a closed handle's value may soon name another
        // object.
        index = t.free.back();
        t.free.pop_back();
        t.slots[index] = std::move(object);
    } else {
        index = t.slots.size();
        t.slots.push_back(std::move(object));
    }
    return reinterpret_cast<HANDLE>((index + 1) * 4);
}

std::shared_ptr<KernelObject> FindHandle(HANDLE handle)
{
    size_t index;
    if (!IndexOf(handle, index))
        return nullptr;
    HandleTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    return index < t.slots.size() ? t.slots[index] : nullptr;
}

bool RemoveHandle(HANDLE handle)
{
    size_t index;
    if (!IndexOf(handle, index))
        return false;
    // Declared outside the inner block so that it is destroyed after the guard has released the
    // lock.
    std::shared_ptr<KernelObject> object;
    HandleTable& t = Table();
    {
        std::lock_guard<std::mutex> g(t.lock);
        if (index >= t.slots.size() || !t.slots[index])
            return false;
        object = std::move(t.slots[index]);
        t.slots[index].reset();
        t.free.push_back(index);
    }
    // The object ends here (or with the last waiter), outside the table lock.
    return true;
}

namespace {

// Sleeps until the object's state changes, or for a slice where it has
// none, never past the deadline.
void Doze(KernelObject& object, uint32_t seen, uint64_t deadline)
{
    uint64_t now = NowMs();
    // The slice also caps the sleep of objects with a state. As noDeadline is the largest value,
    // the minimum is then the slice.
    uint64_t slice = std::min(deadline, now + waitSliceMs);
    if (SharedState* s = object.State()) {
        WaitChange(*s, seen, slice);
    } else if (slice > now) {
        timespec ts{0, static_cast<long>(slice - now) * 1000000L};
        nanosleep(&ts, nullptr);
    }
}

// Takes every object or none: what was taken is given back when one is not
// ready, and the wait goes on on that one.
DWORD WaitAll(const std::vector<std::shared_ptr<KernelObject>>& objects, uint64_t deadline)
{
    for (size_t i = 0; i < objects.size(); ++i)
        for (size_t j = i + 1; j < objects.size(); ++j)
            if (objects[i] == objects[j]) {
                // An object listed twice would have to be acquired twice in one pass, which may
                // never succeed.
                SetLastError(ERROR_INVALID_PARAMETER);
                return WAIT_FAILED;
            }
    for (;;) {
        size_t blocking = 0;
        uint32_t seen = 0;
        DWORD result = WAIT_OBJECT_0;
        size_t taken = 0;
        for (; taken < objects.size(); ++taken) {
            SharedState* s = objects[taken]->State();
            // After the break, seen belongs to the object that was not ready, the one Doze sleeps
            // on.
            seen = s ? __atomic_load_n(&s->seq, __ATOMIC_SEQ_CST) : 0;
            DWORD r = objects[taken]->TryAcquire();
            if (r == WAIT_TIMEOUT)
                break;
            // Only the first abandoned index is reported; later ones do not replace it.
            if (r == WAIT_ABANDONED && result == WAIT_OBJECT_0)
                result = WAIT_ABANDONED_0 + static_cast<DWORD>(taken);
        }
        if (taken == objects.size())
            return result;
        // If the third of three objects is not ready, taken is 2: objects 1 and 0 are undone, and
        // the sleep is on object 2.
        blocking = taken;
        while (taken > 0)
            objects[--taken]->Undo();
        if (deadline != noDeadline && NowMs() >= deadline)
            return WAIT_TIMEOUT;
        Doze(*objects[blocking], seen, deadline);
    }
}

} // namespace

} // namespace win32::detail

using namespace win32::detail;

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<KernelObject>> objects;
    for (DWORD i = 0; i < count; ++i) {
        auto object = FindHandle(handles[i]);
        if (!object || !object->Waitable()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        // These references keep the objects alive through the wait even if another thread closes a
        // handle.
        objects.push_back(std::move(object));
    }
    uint64_t deadline = DeadlineAfter(milliseconds);
    // A single object needs no scan over others, so its own WaitUntil handles the whole wait.
    if (count == 1)
        return objects[0]->WaitUntil(deadline);
    if (waitAll)
        return WaitAll(objects, deadline);
    // No wait can sleep on several objects of several processes at once, so
    // sleep on the first one's state for a slice and look at all again.
    for (;;) {
        SharedState* first = objects[0]->State();
        uint32_t seen = first ? __atomic_load_n(&first->seq, __ATOMIC_SEQ_CST) : 0;
        for (DWORD i = 0; i < count; ++i) {
            DWORD r = objects[i]->TryAcquire();
            // Each scan starts at 0, so the lowest ready index wins and the objects after it are
            // not touched.
            if (r == WAIT_OBJECT_0)
                return WAIT_OBJECT_0 + i;
            if (r == WAIT_ABANDONED)
                return WAIT_ABANDONED_0 + i;
        }
        if (deadline != noDeadline && NowMs() >= deadline)
            return WAIT_TIMEOUT;
        Doze(*objects[0], seen, deadline);
    }
}

BOOL CloseHandle(HANDLE handle)
{
    if (!RemoveHandle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
