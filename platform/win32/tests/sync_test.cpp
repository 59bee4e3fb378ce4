/*
 * Checks the Windows synchronisation and shared memory calls between threads and between
 * processes. The parent usually creates a named object, forks a child that opens it by name, and
 * then compares what both sides see; the child's verdict returns as its exit code through Fork and
 * Join. Waits that should succeed get a long limit, and waits that should time out get a short one
 * or none. Much of the rest concerns lifetime: what is left of an object, a mutex or a view once a
 * handle, a thread or a process has gone.
 */
#include <gtest/gtest.h>
#include <vogtesting/temp_roots.h>
#include <win32/error.h>
#include <win32/sync.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// In milliseconds. It caps waits that are expected to succeed, so a lost wake-up fails the test
// after ten seconds and does not hang it; a passing wait returns as soon as the object is
// signalled.
constexpr DWORD bound = 10000;

// Each test gets a kernel namespace of its own through its machine root.
class KernelObjects : public ::testing::Test {
protected:
    void SetUp() override { roots_.emplace("win32-sync"); }
    void TearDown() override { roots_.reset(); }
    // Runs body in a child process; answers the child's exit code.
    template <typename F> static pid_t Fork(F body)
    {
        // In the child, the result of body becomes the exit code. It leaves by _exit, so no exit
        // handler or static destructor runs and its handles are still open when it ends, which the
        // tests of dead holders depend on.
        pid_t pid = fork();
        if (pid == 0)
            _exit(body());
        // The parent gets the process number, which it must pass to Join to learn the exit code.
        return pid;
    }
    // Answers the exit code, or 100 plus the signal number: a child ended by SIGKILL, 9, gives
    // 109. The bodies here return 0 to 2, so the two cannot be confused.
    static int Join(pid_t pid)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
    }
    std::optional<vogtesting::TempRoots> roots_;
};

TEST_F(KernelObjects, NamedEventSignalsAnotherProcess)
{
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, "evt");
    ASSERT_NE(event, nullptr);
    // A handle alone does not tell a new object from an existing one; the last error does, and
    // success means new.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    pid_t child = Fork([] {
        HANDLE e = OpenEventA(EVENT_ALL_ACCESS, FALSE, "evt");
        return e && SetEvent(e) && CloseHandle(e) ? 0 : 1;
    });
    // Comes before Join, so the parent may really be asleep when the other process sets the event.
    EXPECT_EQ(WaitForSingleObject(event, bound), WAIT_OBJECT_0);
    EXPECT_EQ(Join(child), 0);
    // Manual reset: stays signalled until reset.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 20), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(event));
    EXPECT_FALSE(CloseHandle(event));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(KernelObjects, CreateOfAnExistingNameOpensItOrRefusesAnotherKind)
{
    HANDLE a = CreateEventA(nullptr, TRUE, FALSE, "name");
    ASSERT_NE(a, nullptr);
    HANDLE b = CreateEventA(nullptr, TRUE, FALSE, "name");
    ASSERT_NE(b, nullptr);
    // An existing name still yields a valid handle, and only this code tells the caller. Setting b
    // and seeing a signalled then shows that both lead to one object.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    ASSERT_TRUE(SetEvent(b));
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
    // All kinds of object share one set of names, so a mutex cannot take the name of an event.
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, "name"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, "name"), nullptr);
    EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, FALSE, "absent"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Both handles must go: the object lasts as long as either is open.
    CloseHandle(a);
    CloseHandle(b);
    // The last close ends the object.
    EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, FALSE, "name"), nullptr);
}

TEST_F(KernelObjects, ObjectsOfDeadProcessesAreGone)
{
    // The event is created already signalled and never closed. If it outlived the child, the later
    // create would report an existing object and the wait on it would succeed.
    pid_t child = Fork([] { return CreateEventA(nullptr, TRUE, TRUE, "left") ? 0 : 1; });
    ASSERT_EQ(Join(child), 0);
    EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, FALSE, "left"), nullptr);
    HANDLE fresh = CreateEventA(nullptr, TRUE, FALSE, "left");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(WaitForSingleObject(fresh, 0), WAIT_TIMEOUT);
    CloseHandle(fresh);
}

TEST_F(KernelObjects, AutoResetEventReleasesOneWaiter)
{
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    ASSERT_TRUE(SetEvent(event));
    // The successful wait itself resets the event, so the next wait finds nothing.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    std::thread setter([event] { SetEvent(event); });
    EXPECT_EQ(WaitForSingleObject(event, bound), WAIT_OBJECT_0);
    setter.join();
    CloseHandle(event);
}

TEST_F(KernelObjects, WaitForAnyAnswersTheSignalledIndex)
{
    HANDLE events[3];
    for (HANDLE& e : events)
        e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 10), WAIT_TIMEOUT);
    std::thread setter([&] { SetEvent(events[2]); });
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, bound), WAIT_OBJECT_0 + 2);
    setter.join();
    // One good handle does not save the call: a single handle that is not open makes the whole
    // wait fail at once.
    HANDLE bad[2] = {events[0], reinterpret_cast<HANDLE>(4000)};
    EXPECT_EQ(WaitForMultipleObjects(2, bad, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    for (HANDLE e : events)
        CloseHandle(e);
}

TEST_F(KernelObjects, WaitForAllTakesAllOrNone)
{
    HANDLE events[2] = {CreateEventA(nullptr, FALSE, FALSE, nullptr), CreateEventA(nullptr, FALSE, FALSE, nullptr)};
    HANDLE sem = CreateSemaphoreA(nullptr, 1, 1, nullptr);
    HANDLE all[3] = {events[0], sem, events[1]};
    // Two of the three can be had now, but events[1] cannot, so the wait has to time out and leave
    // the other two untouched.
    SetEvent(events[0]);
    EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, 20), WAIT_TIMEOUT);
    // What could be taken was given back.
    EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_OBJECT_0);
    // The check above used up the signal, so it is set again before the wait that should succeed.
    SetEvent(events[0]);
    std::thread setter([&] { SetEvent(events[1]); });
    EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, bound), WAIT_OBJECT_0);
    setter.join();
    // Both time out because the wait for all consumed each object, the semaphore's only unit
    // included.
    EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_TIMEOUT);
    // The same handle twice is refused when waiting for all, whatever the state of the object.
    HANDLE twice[2] = {sem, sem};
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    for (HANDLE h : all)
        CloseHandle(h);
}

TEST_F(KernelObjects, MutexIsRecursiveAndOwnedByOneThread)
{
    // Created already owned, so the wait that follows is the second acquisition. Two releases
    // balance them, and the third fails with ERROR_NOT_OWNER.
    HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    DWORD other = 0;
    BOOL released = TRUE;
    std::thread t([&] {
        other = WaitForSingleObject(mutex, 10);
        released = ReleaseMutex(mutex);
    });
    // The thread writes other and released, so they may be read only after the join.
    t.join();
    EXPECT_EQ(other, WAIT_TIMEOUT);
    EXPECT_FALSE(released);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    CloseHandle(mutex);
}

TEST_F(KernelObjects, MutexOfAHolderThatDiesIsAbandoned)
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "mtx");
    // Tells the parent that the child has the mutex; without it the parent could not be sure that
    // the mutex was ever held.
    HANDLE taken = CreateEventA(nullptr, TRUE, FALSE, "taken");
    ASSERT_NE(mutex, nullptr);
    ASSERT_NE(taken, nullptr);
    pid_t child = Fork([] {
        HANDLE m = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "mtx");
        HANDLE t = OpenEventA(EVENT_ALL_ACCESS, FALSE, "taken");
        if (!m || !t || WaitForSingleObject(m, 0) != WAIT_OBJECT_0)
            return 1;
        SetEvent(t);
        // Dies holding the mutex.
        return 0;
    });
    ASSERT_EQ(WaitForSingleObject(taken, bound), WAIT_OBJECT_0);
    EXPECT_EQ(Join(child), 0);
    // WAIT_ABANDONED still grants ownership, so the mutex has to be released like any other. The
    // warning comes once: the next wait answers WAIT_OBJECT_0.
    EXPECT_EQ(WaitForSingleObject(mutex, bound), WAIT_ABANDONED);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(taken);
    CloseHandle(mutex);
}

TEST_F(KernelObjects, MutexOfAThreadThatEndsIsAbandoned)
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    // The process lives on here; the end of the owning thread is enough to abandon the mutex.
    std::thread([mutex] { WaitForSingleObject(mutex, 0); }).join();
    EXPECT_EQ(WaitForSingleObject(mutex, bound), WAIT_ABANDONED);
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

TEST_F(KernelObjects, SemaphoreCountsAcrossProcesses)
{
    HANDLE sem = CreateSemaphoreA(nullptr, 2, 2, "sem");
    ASSERT_NE(sem, nullptr);
    // An initial count above the maximum is refused.
    EXPECT_EQ(CreateSemaphoreA(nullptr, 3, 2, nullptr), nullptr);
    pid_t child = Fork([] {
        HANDLE s = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, "sem");
        if (!s || WaitForSingleObject(s, 0) != WAIT_OBJECT_0 || WaitForSingleObject(s, 0) != WAIT_OBJECT_0)
            return 1;
        return WaitForSingleObject(s, 0) == WAIT_TIMEOUT ? 0 : 2;
    });
    EXPECT_EQ(Join(child), 0);
    // A semaphore has no owner, so the two units that the child took are not given back when it
    // ends, unlike a mutex.
    EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_TIMEOUT);
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(sem, 2, &previous));
    EXPECT_EQ(previous, 0);
    // The count is back at its maximum of 2, so one more is refused.
    EXPECT_FALSE(ReleaseSemaphore(sem, 1, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
    CloseHandle(sem);
}

TEST_F(KernelObjects, SharedMemoryIsSeenByAnotherProcess)
{
    // With no file behind it a mapping has no size to fall back on, so a size of zero is refused.
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, "shm"), nullptr);
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100, "shm");
    ASSERT_NE(mapping, nullptr);
    // A length of 0 maps everything from the offset to the end.
    auto* view = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(view[i], 0);
    pid_t child = Fork([] {
        HANDLE m = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "shm");
        auto* v = m ? static_cast<char*>(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 100)) : nullptr;
        if (!v)
            return 1;
        std::strcpy(v, "from the child");
        return UnmapViewOfFile(v) && CloseHandle(m) ? 0 : 2;
    });
    // Nothing else orders the two processes, so the text may be read only once the child has
    // ended.
    EXPECT_EQ(Join(child), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(view), "from the child");
    // Mapped again read-only at the same address.
    ASSERT_TRUE(UnmapViewOfFile(view));
    void* again = MapViewOfFileEx(mapping, FILE_MAP_READ, 0, 0, 0, view);
    EXPECT_EQ(again, view);
    // One byte beyond the 100 asked for is refused, even though memory is mapped in whole pages.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 101), nullptr);
    CloseHandle(mapping);
    // The view keeps the mapping alive after its handle is closed.
    EXPECT_STREQ(static_cast<char*>(again), "from the child");
    EXPECT_TRUE(UnmapViewOfFile(again));
    EXPECT_FALSE(UnmapViewOfFile(again));
}

TEST_F(KernelObjects, MutexExcludesAcrossProcesses)
{
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(long), "count");
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "guard");
    ASSERT_NE(mapping, nullptr);
    ASSERT_NE(mutex, nullptr);
    // Each child opens both objects by name and maps its own view, so the exclusion tested is that
    // of the named mutex.
    auto work = [] {
        HANDLE m = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "guard");
        HANDLE f = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "count");
        // volatile makes each round really read and write the shared memory; otherwise the loop
        // could keep the count in a register.
        auto* n = f ? static_cast<volatile long*>(MapViewOfFile(f, FILE_MAP_WRITE, 0, 0, 0)) : nullptr;
        if (!m || !n)
            return 1;
        for (int i = 0; i < 2000; ++i) {
            if (WaitForSingleObject(m, bound) != WAIT_OBJECT_0)
                return 2;
            // Read and write are separate steps on purpose. Without the mutex both children could
            // read 5 and both write 6, losing one count, and the total would fall short of 2 times
            // 2000.
            long v = *n;
            *n = v + 1;
            ReleaseMutex(m);
        }
        return 0;
    };
    pid_t a = Fork(work), b = Fork(work);
    EXPECT_EQ(Join(a), 0);
    EXPECT_EQ(Join(b), 0);
    auto* n = static_cast<long*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(*n, 4000);
    UnmapViewOfFile(n);
    CloseHandle(mapping);
    CloseHandle(mutex);
}

TEST_F(KernelObjects, CriticalSectionIsRecursive)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // The second entry by the same thread succeeds and deepens the hold, so two leaves are needed.
    // The other thread tries while the section is held and is turned away without blocking.
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    bool otherGot = true;
    std::thread t([&] { otherGot = TryEnterCriticalSection(&cs); });
    t.join();
    EXPECT_FALSE(otherGot);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    DeleteCriticalSection(&cs);
    LONG n = 0;
    // Both calls return the value after the change, not the one before.
    EXPECT_EQ(InterlockedIncrement(&n), 1);
    EXPECT_EQ(InterlockedDecrement(&n), 0);
}

} // namespace
