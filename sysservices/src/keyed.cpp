/*
 * Wraps named events, mutexes, semaphore pairs and file mappings in heap-allocated handles that
 * remember their key. A create call makes the object, refuses a name already taken and registers a
 * non-zero key with the persistence server; an open call only attaches to an object that exists.
 * Condemning merely marks a handle, and its close then unregisters the key, so condemning has to
 * come before closing. When a create or open fails halfway, the objects made so far are closed
 * with the last error preserved, since callers learn the reason from it.
 */
#include <halmek/keyed.h>

#include "persist.h"
#include "persist_register.h"

#include <win32/error.h>
#include <win32/sync.h>

#include <cstring>
#include <new>
#include <string>

using namespace halmek::persist;

namespace {

// A reader holds one unit of the resource semaphore and a writer holds all 20, so the two exclude
// each other.
constexpr LONG readerUnits = 20;

// Condemn casts a void pointer straight to this type, so Keyed has to stay at the very start of
// every handle type.
struct Keyed {
    bool condemned;
    int key;
};

// An event or a mutex.
struct SingleHandle : Keyed {
    HANDLE object;
};

// control is the gate held while units of resource are being taken; it is not held during the
// reading or writing itself.
struct ReslockHandle : Keyed {
    HANDLE control;
    HANDLE resource;
};

struct ShmemHandle : Keyed {
    void* view;
    HANDLE mapping;
};

// Keeps the thread's last error across clean-up calls, so that a failed
// Create reports why it failed.
void CloseKeepingError(HANDLE h)
{
    if (!h)
        return;
    DWORD saved = GetLastError();
    CloseHandle(h);
    SetLastError(saved);
}

std::string NameOf(int type, int key) { return key ? ObjectName(type, key) : std::string(); }

const char* OrNull(const std::string& name) { return name.empty() ? nullptr : name.c_str(); }

// A new object under the name, or null (ERROR_ALREADY_EXISTS) when the
// name was taken.
template <typename Make> HANDLE CreateNew(Make make)
{
    // The system's create calls open an existing object of that name and report it only through
    // the last error, which therefore must be read at once and set again after CloseHandle.
    HANDLE h = make();
    if (h && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(h);
        SetLastError(ERROR_ALREADY_EXISTS);
        return nullptr;
    }
    return h;
}

template <typename T> T* NewHandle(int key)
{
    T* h = new (std::nothrow) T{};
    if (!h) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A private object starts condemned but has no registration, so closing it skips Unregister;
    // the open functions clear the flag.
    h->condemned = key == 0;
    h->key = key;
    return h;
}

// Creates a new event or mutex under the key's name and registers it.
template <typename Make> void* CreateSingle(int type, int key, Make make)
{
    std::string name = NameOf(type, key);
    HANDLE object = CreateNew([&] { return make(OrNull(name)); });
    if (!object)
        return nullptr;
    auto* h = NewHandle<SingleHandle>(key);
    // Registering comes last, so a failure here leaves nothing to unregister; deleting a null h
    // does nothing.
    if (!h || (key && !Register(type, key))) {
        delete h;
        CloseKeepingError(object);
        return nullptr;
    }
    h->object = object;
    return h;
}

template <typename OpenFn> void* OpenSingle(int type, int key, OpenFn open)
{
    HANDLE object = open(ObjectName(type, key).c_str());
    if (!object)
        return nullptr;
    auto* h = NewHandle<SingleHandle>(key);
    if (!h) {
        CloseKeepingError(object);
        return nullptr;
    }
    h->condemned = false;
    h->object = object;
    return h;
}

int CloseSingle(int type, void* handle)
{
    auto* h = static_cast<SingleHandle*>(handle);
    if (!h)
        return 0;
    if (h->condemned && h->key)
        Unregister(type, h->key);
    int rc = CloseHandle(h->object) ? 1 : 0;
    delete h;
    return rc;
}

void Condemn(void* handle)
{
    if (handle)
        static_cast<Keyed*>(handle)->condemned = true;
}

HANDLE Object(void* handle) { return handle ? static_cast<SingleHandle*>(handle)->object : nullptr; }

} // namespace

void* EventCreate(int key)
{
    void* h = CreateSingle(Event, key, [](const char* name) { return CreateEventA(nullptr, TRUE, FALSE, name); });
    if (h && !ResetEvent(Object(h))) {
        DWORD reason = GetLastError();
        // Condemned first, so that EventClose also unregisters the key; the reason is saved
        // because these calls may change the last error.
        Condemn(h);
        EventClose(h);
        SetLastError(reason);
        return nullptr;
    }
    return h;
}

void* EventOpen(int key)
{
    return OpenSingle(Event, key, [](const char* name) { return OpenEventA(EVENT_ALL_ACCESS, TRUE, name); });
}

int EventSetToUnblocked(void* event) { return event && SetEvent(Object(event)) ? 1 : 0; }

int EventSetToBlocked(void* event) { return event && ResetEvent(Object(event)) ? 1 : 0; }

int EventWait(void* event, int seconds)
{
    if (!event)
        return 0;
    // The cap, 4294967 seconds, gives 4294967000 ms, which fits a DWORD and stays below INFINITE.
    // Without it a larger number would wrap to a shorter wait.
    constexpr int longest = static_cast<int>((INFINITE - 1) / 1000);
    DWORD ms = seconds < 0 ? INFINITE : static_cast<DWORD>(seconds > longest ? longest : seconds) * 1000u;
    return WaitForSingleObject(Object(event), ms) == WAIT_OBJECT_0 ? 1 : 0;
}

void EventCondemn(void* event) { Condemn(event); }

int EventClose(void* event) { return CloseSingle(Event, event); }

void* MutexCreate(int key)
{
    return CreateSingle(Mutex, key, [](const char* name) { return CreateMutexA(nullptr, FALSE, name); });
}

void* MutexOpen(int key)
{
    return OpenSingle(Mutex, key, [](const char* name) { return OpenMutexA(MUTEX_ALL_ACCESS, TRUE, name); });
}

// The wait's result is ignored because an abandoned mutex is acquired as well. The answer is 1 in
// every case, also for a null handle.
int MutexGet(void* mutex)
{
    if (mutex)
        WaitForSingleObject(Object(mutex), INFINITE);
    return 1;
}

int MutexRelease(void* mutex)
{
    if (mutex)
        ReleaseMutex(Object(mutex));
    return 1;
}

void MutexCondemn(void* mutex) { Condemn(mutex); }

int MutexClose(void* mutex) { return CloseSingle(Mutex, mutex); }

void* ReslockCreate(int key)
{
    std::string controlName = NameOf(ControlLock, key);
    std::string resourceName = NameOf(ResourceLock, key);
    HANDLE control = CreateNew([&] { return CreateSemaphoreA(nullptr, 1, 1, OrNull(controlName)); });
    HANDLE resource = control
        ? CreateNew([&] { return CreateSemaphoreA(nullptr, readerUnits, readerUnits, OrNull(resourceName)); })
        : nullptr;
    bool ok = control && resource;
    if (ok && key) {
        bool resourceHeld = Register(ResourceLock, key);
        // Both semaphores have to be registered; when the second is refused, the first
        // registration is taken back.
        if (!resourceHeld || !Register(ControlLock, key)) {
            if (resourceHeld)
                Unregister(ResourceLock, key);
            ok = false;
        }
    }
    auto* h = ok ? NewHandle<ReslockHandle>(key) : nullptr;
    if (!h) {
        CloseKeepingError(resource);
        CloseKeepingError(control);
        return nullptr;
    }
    h->control = control;
    h->resource = resource;
    return h;
}

void* ReslockOpen(int key)
{
    HANDLE control = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, TRUE, ObjectName(ControlLock, key).c_str());
    HANDLE resource =
        control ? OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, TRUE, ObjectName(ResourceLock, key).c_str()) : nullptr;
    auto* h = resource ? NewHandle<ReslockHandle>(key) : nullptr;
    if (!h) {
        CloseKeepingError(resource);
        CloseKeepingError(control);
        return nullptr;
    }
    h->condemned = false;
    h->control = control;
    h->resource = resource;
    return h;
}

// Passes the gate, takes one unit and reopens the gate. A 21st reader waits for a unit while
// holding the gate, so later readers and writers queue behind it.
int ReslockGetRead(void* lock)
{
    auto* h = static_cast<ReslockHandle*>(lock);
    if (!h)
        return 0;
    WaitForSingleObject(h->control, INFINITE);
    WaitForSingleObject(h->resource, INFINITE);
    ReleaseSemaphore(h->control, 1, nullptr);
    return 1;
}

int ReslockReleaseRead(void* lock)
{
    auto* h = static_cast<ReslockHandle*>(lock);
    if (!h)
        return 0;
    ReleaseSemaphore(h->resource, 1, nullptr);
    return 1;
}

// Holding the gate while collecting all 20 units keeps new readers out and stops two writers from
// each waiting for units the other has. With 3 readers inside, 17 units come at once and the rest
// as those readers leave, which needs no gate. A caller still holding a read unit would wait for
// itself forever.
int ReslockGetWrite(void* lock)
{
    auto* h = static_cast<ReslockHandle*>(lock);
    if (!h)
        return 0;
    WaitForSingleObject(h->control, INFINITE);
    for (LONG i = 0; i < readerUnits; ++i)
        WaitForSingleObject(h->resource, INFINITE);
    ReleaseSemaphore(h->control, 1, nullptr);
    return 1;
}

int ReslockReleaseWrite(void* lock)
{
    auto* h = static_cast<ReslockHandle*>(lock);
    if (!h)
        return 0;
    ReleaseSemaphore(h->resource, readerUnits, nullptr);
    return 1;
}

void ReslockCondemn(void* lock) { Condemn(lock); }

int ReslockClose(void* lock)
{
    auto* h = static_cast<ReslockHandle*>(lock);
    if (!h)
        return 0;
    if (h->condemned && h->key) {
        Unregister(ResourceLock, h->key);
        Unregister(ControlLock, h->key);
    }
    // Closed in separate statements, because && between the calls would skip the second after a
    // failed first.
    bool resourceClosed = CloseHandle(h->resource);
    bool controlClosed = CloseHandle(h->control);
    delete h;
    return resourceClosed && controlClosed ? 1 : 0;
}

void* ShmemCreate(int key, unsigned int size)
{
    if (size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string name = NameOf(Shmem, key);
    HANDLE mapping = CreateNew(
        [&] { return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, OrNull(name)); });
    if (!mapping)
        return nullptr;
    if (key && !Register(Shmem, key)) {
        CloseKeepingError(mapping);
        return nullptr;
    }
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    auto* h = view ? NewHandle<ShmemHandle>(key) : nullptr;
    if (!h) {
        if (view)
            UnmapViewOfFile(view);
        if (key)
            Unregister(Shmem, key);
        CloseKeepingError(mapping);
        return nullptr;
    }
    std::memset(view, 0, size);
    h->view = view;
    h->mapping = mapping;
    return h;
}

void* ShmemOpen(int key)
{
    // Memory made under key 0 has no name and so cannot be opened by key.
    if (key == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, TRUE, ObjectName(Shmem, key).c_str());
    if (!mapping)
        return nullptr;
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    auto* h = view ? NewHandle<ShmemHandle>(key) : nullptr;
    if (!h) {
        if (view)
            UnmapViewOfFile(view);
        CloseKeepingError(mapping);
        return nullptr;
    }
    h->condemned = false;
    h->view = view;
    h->mapping = mapping;
    return h;
}

void* ShmemGetPointer(void* shmem) { return shmem ? static_cast<ShmemHandle*>(shmem)->view : nullptr; }

namespace {

// Maps the memory again at the same address; where that cannot be, anywhere,
// and the handle keeps whatever address the view now has.
int Remap(void* shmem, DWORD access)
{
    auto* h = static_cast<ShmemHandle*>(shmem);
    if (!h || !h->view)
        return 0;
    void* old = h->view;
    // The old view has to go before its address can be used again; the contents survive because
    // the mapping handle stays open.
    UnmapViewOfFile(old);
    h->view = MapViewOfFileEx(h->mapping, access, 0, 0, 0, old);
    if (h->view)
        return 1;
    // Pointers taken earlier from ShmemGetPointer no longer apply; the 0 tells the caller to fetch
    // the address again.
    h->view = MapViewOfFile(h->mapping, access, 0, 0, 0);
    return 0;
}

} // namespace

int ShmemReadOnly(void* shmem) { return Remap(shmem, FILE_MAP_READ); }

int ShmemReadWrite(void* shmem) { return Remap(shmem, FILE_MAP_ALL_ACCESS); }

void ShmemCondemn(void* shmem) { Condemn(shmem); }

int ShmemClose(void* shmem)
{
    auto* h = static_cast<ShmemHandle*>(shmem);
    if (!h)
        return 0;
    if (h->condemned && h->key)
        Unregister(Shmem, h->key);
    if (h->view)
        UnmapViewOfFile(h->view);
    // Cleared so that a second call after a failed CloseHandle does not unmap the view twice.
    h->view = nullptr;
    // Unregistered once: a handle that stays after a failed close is no
    // longer condemned.
    h->condemned = false;
    if (!CloseHandle(h->mapping))
        return 0;
    delete h;
    return 1;
}
