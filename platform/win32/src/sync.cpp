/*
 * Implements the Windows event, mutex, semaphore, file-mapping and critical-section calls on POSIX
 * primitives. The create and open calls obtain a segment holding a SharedState, wrap it in a
 * kernel object and return a handle; later calls find the object again by handle and type and work
 * on that state. TryAcquire takes an object or reports WAIT_TIMEOUT without sleeping, and Undo
 * gives back what it took. Events and semaphores change state under a StateLock and call
 * NotifyChange once it is dropped, while mutexes rely on the pthread mutex itself. Critical
 * sections stand apart as plain recursive mutexes with no handle.
 */
#include "kobject.h"

#include <win32/error.h>
#include <win32/sync.h>

#include <cerrno>
#include <functional>
#include <type_traits>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace win32::detail;

namespace {

// An object whose state lives in a segment of its own.
class SegmentObject : public KernelObject {
public:
    explicit SegmentObject(std::unique_ptr<Segment> segment) : segment_(std::move(segment)) {}
    SharedState* State() override { return &segment_->State(); }
    Segment& Seg() { return *segment_; }

private:
    std::unique_ptr<Segment> segment_;
};

class EventObject : public SegmentObject {
public:
    using SegmentObject::SegmentObject;
    // Test and clear happen under one lock, so an auto-reset event lets a single waiter through
    // for each time it is set. A manual-reset event stays signaled and lets everyone through.
    DWORD TryAcquire() override
    {
        SharedState& s = *State();
        StateLock lock(s);
        if (!s.signaled)
            return WAIT_TIMEOUT;
        if (!s.manualReset)
            s.signaled = 0;
        return WAIT_OBJECT_0;
    }
    void Undo() override
    {
        // Taking a manual-reset event changed nothing, so only the auto-reset kind has a signal to
        // restore. Set also wakes other waiters, which may have missed it meanwhile.
        if (!State()->manualReset)
            Set(true);
    }
    void Set(bool signaled)
    {
        SharedState& s = *State();
        {
            StateLock lock(s);
            s.signaled = signaled ? 1 : 0;
        }
        // Notified after the lock is dropped, so a woken waiter does not run straight into it.
        // Clearing the signal can let nobody through and needs no notice.
        if (signaled)
            NotifyChange(s);
    }
};

class SemaphoreObject : public SegmentObject {
public:
    using SegmentObject::SegmentObject;
    DWORD TryAcquire() override
    {
        SharedState& s = *State();
        StateLock lock(s);
        if (s.count <= 0)
            return WAIT_TIMEOUT;
        --s.count;
        return WAIT_OBJECT_0;
    }
    void Undo() override { Release(1, nullptr); }
    // Adds all n or nothing. On failure the count and *previous stay untouched and the last error
    // tells a bad n from a full semaphore.
    bool Release(LONG n, LONG* previous)
    {
        SharedState& s = *State();
        {
            StateLock lock(s);
            // Compared by subtraction because count + n could overflow a LONG. With count 3 and
            // maximum 5, n = 2 passes and n = 3 fails with ERROR_TOO_MANY_POSTS.
            if (n <= 0 || n > s.maximum - s.count) {
                SetLastError(n <= 0 ? ERROR_INVALID_PARAMETER : ERROR_TOO_MANY_POSTS);
                return false;
            }
            if (previous)
                *previous = s.count;
            s.count += n;
        }
        NotifyChange(s);
        return true;
    }
};

// The kernel's thread id, which means the same in every process sharing the segment; a pthread_t
// would not.
int32_t CurrentTid() { return static_cast<int32_t>(syscall(SYS_gettid)); }

// Ownership is a robust mutex, so the kernel hands a mutex whose owner died
// to the next waiter, which sees EOWNERDEAD: the Windows abandoned mutex.
class MutexObject : public SegmentObject {
public:
    using SegmentObject::SegmentObject;
    DWORD TryAcquire() override
    {
        // The owner must be caught here: a second trylock on the mutex it already holds would not
        // count as a recursive take.
        if (OwnedHere())
            return Recurse();
        return Took(pthread_mutex_trylock(&State()->ownership));
    }
    // Sleeps inside the pthread mutex instead of retrying TryAcquire, so a release or the death of
    // the owner wakes the waiter directly.
    DWORD WaitUntil(uint64_t deadlineMs) override
    {
        if (OwnedHere())
            return Recurse();
        pthread_mutex_t* m = &State()->ownership;
        if (deadlineMs == noDeadline)
            return Took(pthread_mutex_lock(m));
        // An absolute time on the monotonic clock, so changes to the wall clock do not stretch the
        // wait. A deadline of 12345 ms becomes 12 s and 345000000 ns.
        timespec at{static_cast<time_t>(deadlineMs / 1000), static_cast<long>(deadlineMs % 1000) * 1000000L};
        return Took(pthread_mutex_clocklock(m, CLOCK_MONOTONIC, &at));
    }
    // Gives back one level of ownership, so it has to run on the thread that acquired the mutex.
    void Undo() override { Release(); }
    bool Release()
    {
        SharedState& s = *State();
        if (!OwnedHere()) {
            SetLastError(ERROR_NOT_OWNER);
            return false;
        }
        // Nested takes only count down; the mutex is unlocked when the last one is given back.
        // After three acquires, the first two releases leave 2 and then 1, and the thread still
        // owns it.
        if (--s.recursion == 0) {
            // The ids are cleared while the mutex is still held. After the unlock a new owner may
            // already have written its own ids, and clearing then would wipe them out.
            __atomic_store_n(&s.ownerTid, 0, __ATOMIC_SEQ_CST);
            __atomic_store_n(&s.ownerPid, 0, __ATOMIC_SEQ_CST);
            pthread_mutex_unlock(&s.ownership);
        }
        return true;
    }

private:
    // Other threads may be changing the ids during this check, since it runs without the mutex;
    // hence the atomic loads here and atomic stores elsewhere.
    bool OwnedHere()
    {
        SharedState& s = *State();
        return __atomic_load_n(&s.ownerPid, __ATOMIC_SEQ_CST) == getpid() &&
            __atomic_load_n(&s.ownerTid, __ATOMIC_SEQ_CST) == CurrentTid();
    }
    DWORD Recurse()
    {
        ++State()->recursion;
        return WAIT_OBJECT_0;
    }
    // Turns the result of a pthread lock call into a wait result and records the caller as owner.
    // Codes other than 0 and EOWNERDEAD, such as EBUSY or ETIMEDOUT, mean the mutex was not taken.
    DWORD Took(int rc)
    {
        SharedState& s = *State();
        if (rc != 0 && rc != EOWNERDEAD)
            return WAIT_TIMEOUT;
        // Without this call, unlocking would leave the robust mutex permanently unusable. The
        // caller does own it, and WAIT_ABANDONED warns that the data it guards may be half
        // changed.
        if (rc == EOWNERDEAD)
            pthread_mutex_consistent(&s.ownership);
        s.recursion = 1;
        __atomic_store_n(&s.ownerPid, static_cast<int32_t>(getpid()), __ATOMIC_SEQ_CST);
        __atomic_store_n(&s.ownerTid, CurrentTid(), __ATOMIC_SEQ_CST);
        return rc == EOWNERDEAD ? WAIT_ABANDONED : WAIT_OBJECT_0;
    }
};

class MappingObject : public SegmentObject {
public:
    MappingObject(std::unique_ptr<Segment> segment, bool writable)
        : SegmentObject(std::move(segment)), writable_(writable)
    {
    }
    // A mapping has no signaled state, so it cannot be acquired and reports itself as not
    // waitable.
    DWORD TryAcquire() override { return WAIT_TIMEOUT; }
    bool Waitable() const override { return false; }
    uint64_t Size() { return State()->mappingSize; }
    bool Writable() const { return writable_; }

private:
    bool writable_;
};

// Views by address; a view keeps its mapping object alive.
struct View {
    // Kept because UnmapViewOfFile receives only an address, while munmap needs the length too.
    size_t length;
    std::shared_ptr<MappingObject> mapping;
};

// Guards the map returned by Views(); hold it for every lookup, insert and erase.
std::mutex viewLock;
std::map<uintptr_t, View>& Views()
{
    // Allocated once and not deleted, so the map stays usable for calls made while static objects
    // are being destroyed.
    static auto* views = new std::map<uintptr_t, View>;
    return *views;
}

// Shared path of the create calls. A null name gives a fresh unnamed segment; a name may attach to
// an existing one, in which case existed is true and init is skipped, so the arguments of a second
// creator do not overwrite live state. Only mappings use writable.
template <typename T>
HANDLE CreateNamed(Kind kind, LPCSTR name, uint64_t dataSize, const std::function<void(SharedState&)>& init,
                   bool& existed, bool writable = true)
{
    existed = false;
    std::unique_ptr<Segment> seg =
        name ? Segment::Named(Segment::Mode::Create, kind, name, dataSize, existed) : Segment::Unnamed(kind, dataSize);
    if (!seg)
        return nullptr;
    if (!existed) {
        StateLock lock(seg->State());
        init(seg->State());
    }
    std::shared_ptr<KernelObject> object;
    if constexpr (std::is_same_v<T, MappingObject>)
        object = std::make_shared<T>(std::move(seg), writable);
    else
        object = std::make_shared<T>(std::move(seg));
    HANDLE h = AddHandle(std::move(object));
    // Set last, so it is not overwritten by the steps above. Creating a name that exists still
    // returns a handle, and this code is how the caller finds out.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

template <typename T> HANDLE OpenNamed(Kind kind, LPCSTR name, bool writable = true)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool existed = false;
    std::unique_ptr<Segment> seg = Segment::Named(Segment::Mode::Open, kind, name, 0, existed);
    if (!seg)
        return nullptr;
    if constexpr (std::is_same_v<T, MappingObject>)
        return AddHandle(std::make_shared<T>(std::move(seg), writable));
    else
        return AddHandle(std::make_shared<T>(std::move(seg)));
}

// Looks a handle up as type T and sets ERROR_INVALID_HANDLE when there is no match, so callers can
// simply return failure. The returned shared_ptr keeps the object alive during the call, even if
// another thread closes the handle.
template <typename T> std::shared_ptr<T> Find(HANDLE h)
{
    auto object = FindAs<T>(h);
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

} // namespace

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    bool existed;
    // Capturing by reference is fine because CreateNamed runs init before it returns.
    auto init = [&](SharedState& s) {
        s.manualReset = manualReset ? 1 : 0;
        s.signaled = initialState ? 1 : 0;
    };
    return CreateNamed<EventObject>(Kind::Event, name, 0, init, existed);
}

HANDLE OpenEventA(DWORD, BOOL, LPCSTR name) { return OpenNamed<EventObject>(Kind::Event, name); }

BOOL SetEvent(HANDLE event)
{
    auto e = Find<EventObject>(event);
    if (!e)
        return FALSE;
    e->Set(true);
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    auto e = Find<EventObject>(event);
    if (!e)
        return FALSE;
    e->Set(false);
    return TRUE;
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name)
{
    bool existed;
    HANDLE h = CreateNamed<MutexObject>(
        Kind::Mutex, name, 0, [](SharedState&) {}, existed);
    // An existing mutex is not taken, even with initialOwner set; the caller learns that from
    // ERROR_ALREADY_EXISTS and has to wait for it.
    if (h && initialOwner && !existed) {
        FindAs<MutexObject>(h)->TryAcquire();
        SetLastError(ERROR_SUCCESS);
    }
    return h;
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR name) { return OpenNamed<MutexObject>(Kind::Mutex, name); }

BOOL ReleaseMutex(HANDLE mutex)
{
    auto m = Find<MutexObject>(mutex);
    return m && m->Release() ? TRUE : FALSE;
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR name)
{
    // Establishes 0 <= count <= maximum, which the subtraction in SemaphoreObject::Release depends
    // on.
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool existed;
    auto init = [&](SharedState& s) {
        s.count = initialCount;
        s.maximum = maximumCount;
    };
    return CreateNamed<SemaphoreObject>(Kind::Semaphore, name, 0, init, existed);
}

HANDLE OpenSemaphoreA(DWORD, BOOL, LPCSTR name) { return OpenNamed<SemaphoreObject>(Kind::Semaphore, name); }

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount)
{
    auto s = Find<SemaphoreObject>(semaphore);
    return s && s->Release(releaseCount, previousCount) ? TRUE : FALSE;
}

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name)
{
    // The two halves form one 64-bit size: high 1 and low 0 give 4 GiB.
    uint64_t size = (static_cast<uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
    // Only memory-backed mappings are served, requested with INVALID_HANDLE_VALUE. With no file to
    // take a length from, a size of 0 has no meaning and is refused.
    if (file != INVALID_HANDLE_VALUE || size == 0 || (protect != PAGE_READWRITE && protect != PAGE_READONLY)) {
        SetLastError(file != INVALID_HANDLE_VALUE ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool existed;
    return CreateNamed<MappingObject>(
        Kind::Mapping, name, size, [](SharedState&) {}, existed, protect == PAGE_READWRITE);
}

HANDLE OpenFileMappingA(DWORD access, BOOL, LPCSTR name)
{
    return OpenNamed<MappingObject>(Kind::Mapping, name, (access & FILE_MAP_WRITE) != 0);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes)
{
    return MapViewOfFileEx(mapping, access, offsetHigh, offsetLow, bytes, nullptr);
}

LPVOID MapViewOfFileEx(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes, LPVOID base)
{
    auto m = Find<MappingObject>(mapping);
    if (!m)
        return nullptr;
    uint64_t offset = (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow;
    uint64_t size = m->Size();
    bool write = (access & FILE_MAP_WRITE) != 0;
    // Checking offset > size first keeps size - offset from wrapping. With size 8192 and an
    // aligned offset of 4096, up to 4096 bytes pass; testing offset + bytes instead could
    // overflow.
    if (offset % Segment::DataOffset() != 0 || offset > size || bytes > size - offset) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (write && !m->Writable()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // Zero bytes asks for everything from the offset to the end of the mapping.
    size_t length = bytes ? bytes : static_cast<size_t>(size - offset);
    int prot = write ? PROT_READ | PROT_WRITE : PROT_READ;
    // With a requested base the call fails if something is already mapped there, where plain
    // MAP_FIXED would silently replace it.
    int flags = MAP_SHARED | (base ? MAP_FIXED_NOREPLACE : 0);
    // The mapping's data starts DataOffset() bytes into the segment, so view offset 0 is mapped
    // from there and the shared state in front stays out of reach.
    void* p = mmap(base, length, prot, flags, m->Seg().Fd(), static_cast<off_t>(Segment::DataOffset() + offset));
    if (p == MAP_FAILED) {
        SetLastError(base ? ERROR_INVALID_ADDRESS : win32::ErrorFromErrno(errno));
        return nullptr;
    }
    // Kernels that do not know MAP_FIXED_NOREPLACE treat base as a hint and may map elsewhere, so
    // the address is compared as well.
    if (base && p != base) {
        munmap(p, length);
        SetLastError(ERROR_INVALID_ADDRESS);
        return nullptr;
    }
    std::lock_guard<std::mutex> g(viewLock);
    Views()[reinterpret_cast<uintptr_t>(p)] = View{length, m};
    return p;
}

BOOL UnmapViewOfFile(LPCVOID base)
{
    // Declared outside the locked block so that the mapping reference is dropped after the lock is
    // released and the view is unmapped.
    View view;
    {
        std::lock_guard<std::mutex> g(viewLock);
        auto it = Views().find(reinterpret_cast<uintptr_t>(base));
        if (it == Views().end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        view = std::move(it->second);
        // The entry goes before munmap. Once the range is free, another thread may map a view at
        // the same address, and a later erase would remove that new entry.
        Views().erase(it);
    }
    munmap(const_cast<void*>(base), view.length);
    return TRUE;
}

void InitializeCriticalSection(LPCRITICAL_SECTION cs)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    // Lets the owning thread enter again, as Windows allows; each enter then needs its own leave.
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&cs->mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

void EnterCriticalSection(LPCRITICAL_SECTION cs) { pthread_mutex_lock(&cs->mutex); }

// Does not block; a section held by another thread gives EBUSY and so FALSE.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) { return pthread_mutex_trylock(&cs->mutex) == 0; }

void LeaveCriticalSection(LPCRITICAL_SECTION cs) { pthread_mutex_unlock(&cs->mutex); }

// No thread may hold the section or be waiting for it here, as destroying a locked pthread mutex
// is undefined.
void DeleteCriticalSection(LPCRITICAL_SECTION cs) { pthread_mutex_destroy(&cs->mutex); }
