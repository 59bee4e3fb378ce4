/*
 * Runs each Windows thread as a detached pthread and represents it by a kernel object whose
 * signaled flag goes up when the start routine returns. CreateThread fills in the object, gives it
 * a reference to itself and passes a raw pointer to Run. Run takes over that reference, publishes
 * the kernel thread id, calls the routine and hands its result to Finish. Until then
 * GetExitCodeThread reports STILL_ACTIVE.
 */
#include "kobject.h"

#include <win32/error.h>
#include <win32/process.h>

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace win32::detail;

namespace {

// Signalled when the thread has returned; the state is in a segment so that
// waits sleep on it like on any event.
class ThreadObject : public KernelObject {
public:
    explicit ThreadObject(std::unique_ptr<Segment> segment) : segment_(std::move(segment)) {}
    SharedState* State() override { return &segment_->State(); }
    // Taking a finished thread consumes nothing: the flag is not cleared, so every later wait
    // succeeds too.
    DWORD TryAcquire() override
    {
        return __atomic_load_n(&State()->signaled, __ATOMIC_SEQ_CST) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    }
    void Finish(DWORD code)
    {
        // Stored before the flag, so a reader that sees the thread as finished also sees its exit
        // code.
        exitCode_ = code;
        __atomic_store_n(&State()->signaled, 1u, __ATOMIC_SEQ_CST);
        NotifyChange(*State());
    }
    DWORD ExitCode() { return TryAcquire() == WAIT_OBJECT_0 ? exitCode_ : STILL_ACTIVE; }

    LPTHREAD_START_ROUTINE start = nullptr;
    LPVOID parameter = nullptr;
    std::shared_ptr<ThreadObject> self; // the running thread's reference
    // Stays 0 until Run stores the id; CreateThread spins on that.
    DWORD threadId = 0;

private:
    std::unique_ptr<Segment> segment_;
    DWORD exitCode_ = 0;
};

void* Run(void* arg)
{
    auto* object = static_cast<ThreadObject*>(arg);
    // Moving the reference out ends the object's cycle with itself, while the local copy keeps it
    // alive until the thread is done, even if the handle was closed long before.
    std::shared_ptr<ThreadObject> keep = std::move(object->self);
    __atomic_store_n(&keep->threadId, static_cast<DWORD>(syscall(SYS_gettid)), __ATOMIC_SEQ_CST);
    keep->Finish(keep->start(keep->parameter));
    return nullptr;
}

} // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId)
{
    // Flags such as a suspended start are refused rather than ignored.
    if (!start || creationFlags != 0) {
        SetLastError(start ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto segment = Segment::Unnamed(Kind::Event, 0);
    if (!segment)
        return nullptr;
    auto object = std::make_shared<ThreadObject>(std::move(segment));
    object->start = start;
    object->parameter = parameter;
    object->self = object;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    // Sizes below the pthread minimum are raised to it, since the attribute call would reject
    // them; 0 keeps the default.
    if (stackSize)
        pthread_attr_setstacksize(
            &attr,
            stackSize < static_cast<SIZE_T>(PTHREAD_STACK_MIN) ? static_cast<SIZE_T>(PTHREAD_STACK_MIN) : stackSize);
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, Run, object.get());
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        // Run will not take this reference over, and the object would keep itself alive forever.
        object->self.reset();
        // pthread_create returns its error code and does not set errno.
        win32::SetLastErrorFromErrno(rc);
        return nullptr;
    }
    if (threadId) {
        // The id is the kernel's, known once the thread runs.
        while (!__atomic_load_n(&object->threadId, __ATOMIC_SEQ_CST))
            sched_yield();
        *threadId = object->threadId;
    }
    return AddHandle(object);
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    auto t = FindAs<ThreadObject>(thread);
    if (!t || !exitCode) {
        SetLastError(t ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *exitCode = t->ExitCode();
    return TRUE;
}

BOOL TerminateThread(HANDLE thread, DWORD)
{
    // Valid handles are refused as well: no thread is ever stopped from outside.
    SetLastError(FindHandle(thread) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
    return FALSE;
}
