// Kernel objects behind handles: the handle table, the shared state of
// waitable objects and the named-object segments in POSIX shared memory.
#pragma once

#include <win32/types.h>

#include <cstdint>
#include <memory>
#include <pthread.h>
#include <string>

namespace win32::detail {

enum class Kind : uint32_t { Event = 1, Mutex = 2, Semaphore = 3, Mapping = 4 };

constexpr uint32_t sharedMagic = 0x4B4F4256u; // "VBOK"
constexpr int maxHolders = 64;

// A process that holds handles on a named object. The start time tells a
// live holder from a later process that got the same pid.
struct Holder {
    int32_t pid;
    uint32_t count;
    uint64_t startTime;
};

// The state of one waitable object, in memory that every process holding the
// object maps (an anonymous shared mapping for unnamed objects).
struct SharedState {
    uint32_t magic;
    Kind kind;
    uint32_t seq; // futex word: changes with every state change
    uint32_t manualReset;
    uint32_t signaled;
    int32_t count;
    int32_t maximum;
    int32_t ownerPid;
    int32_t ownerTid;
    uint32_t recursion;
    uint64_t mappingSize;
    pthread_mutex_t lock; // guards the fields above; robust
    pthread_mutex_t ownership; // a mutex object's ownership; robust
    Holder holders[maxHolders];
};

// Locks a robust mutex; a lock whose holder died is taken over (the fields
// it guards are always left consistent between two stores).
class StateLock {
public:
    explicit StateLock(SharedState& s);
    ~StateLock();
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

private:
    SharedState& s_;
};

void InitRobustMutex(pthread_mutex_t* m);
// Bumps seq and wakes every waiter on it.
void NotifyChange(SharedState& s);
// Waits while seq still equals seen, until deadlineMs (monotonic ms; ~0 = none).
void WaitChange(SharedState& s, uint32_t seen, uint64_t deadlineMs);
uint64_t NowMs();
constexpr uint64_t noDeadline = ~0ull;

// One object reached through handles. Wait results: WAIT_OBJECT_0 when the
// object was acquired (or is signalled), WAIT_ABANDONED for an abandoned
// mutex, WAIT_TIMEOUT when not ready.
class KernelObject {
public:
    virtual ~KernelObject() = default;
    // Acquires without blocking.
    virtual DWORD TryAcquire() = 0;
    // Gives back what a successful TryAcquire took (for waits on all of
    // several objects that could not take the rest).
    virtual void Undo() {}
    // Blocks until acquired or the deadline passes.
    virtual DWORD WaitUntil(uint64_t deadlineMs);
    // The state a waiter can sleep on, or null for objects without one.
    virtual SharedState* State() { return nullptr; }
    virtual bool Waitable() const { return true; }
};

HANDLE AddHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> FindHandle(HANDLE handle);
bool RemoveHandle(HANDLE handle);

template <typename T> std::shared_ptr<T> FindAs(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(FindHandle(handle));
}

// A named or unnamed segment: the shared state page and, for mappings, the
// data pages after it.
class Segment {
public:
    ~Segment();
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;

    enum class Mode { Create, Open };
    // Create: a new object, or the existing one of the same kind (existed is
    // then set). Open: only an existing one. Null with the last error set.
    static std::unique_ptr<Segment> Named(Mode mode, Kind kind, const std::string& name, uint64_t dataSize,
                                          bool& existed);
    static std::unique_ptr<Segment> Unnamed(Kind kind, uint64_t dataSize);

    SharedState& State() { return *state_; }
    int Fd() const { return fd_; }
    // Offset of the data pages in the segment.
    static uint64_t DataOffset();
    bool IsNamed() const { return !shmName_.empty(); }

private:
    Segment() = default;
    SharedState* state_ = nullptr;
    int fd_ = -1;
    std::string shmName_;
};

} // namespace win32::detail
