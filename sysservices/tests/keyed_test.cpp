/*
 * Exercises events, mutexes, reader-writer locks and shared memory that are found by an integer
 * key, both from the test process and from forked children. A child opens an object by its key,
 * acts on it and reports through its exit code, which the parent collects with Join; events order
 * the steps of the two processes. The objects are kept by a persistence server, which the fixture
 * stops after a test. One test starts that server by hand so that its standard error and its
 * answer to a query can be compared with the objects made.
 */
#include <gtest/gtest.h>
#include <halmek/keyed.h>
#include <halmek/sys.h>

#include "cwd.h"
#include "persist.h"
#include <vogtesting/temp_roots.h>

#include <win32/error.h>
#include <win32/message.h>
#include <win32/sync.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The query test's window procedure is a lambda without captures, as it must convert to a plain
// function pointer, so it leaves its results in these two globals.
std::vector<PersistEntry> answer;
intptr_t echoed = 0;

// Each test has a namespace of its own (its machine root) and so a
// persistence server of its own, which it stops at the end.
class Keyed : public ::testing::Test {
protected:
    // The destructor body runs before dir_ is destroyed, so the server is asked to quit while this
    // test's namespace still exists.
    ~Keyed() override { StopServer(); }

    static void StopServer()
    {
        // When Send returns 0, the descriptor it stored in fd belongs to this side and must be
        // closed. Any other result is ignored, since a test may end with no server running.
        halmek::persist::ReplyHead reply{};
        int fd = -1;
        if (halmek::persist::Send({halmek::persist::Quit, 0, 0}, reply, fd) == 0)
            close(fd);
    }
    // The child leaves through _exit, so it never returns into the test body or runs the fixture's
    // destructor, which would stop the server the parent is still using.
    template <typename F> static pid_t Fork(F body)
    {
        pid_t pid = fork();
        if (pid == 0)
            _exit(body());
        return pid;
    }
    // Folds both ways of ending into one number: an exit code is returned as it is, and death by
    // signal as 100 plus the signal, so SIGKILL (9) gives 109 and cannot pass for success.
    static int Join(pid_t pid)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
    }
    // The server started by hand, its standard error in a file.
    pid_t StartServer(const std::string& errFile)
    {
        pid_t pid = fork();
        if (pid == 0) {
            int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 2);
            // execl returns only on failure; 127 then ends the child before it can run on as a
            // second copy of the test.
            execl(HALMEK_O_PATH, "halmek_o", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Creating a named event that already exists opens it, so it does not matter whether the
        // test or the server gets here first. It is manual-reset, so waiting here does not use up
        // the signal. The wait is limited to 10 seconds.
        HANDLE running = CreateEventA(nullptr, TRUE, FALSE, halmek::persist::serverEvent);
        EXPECT_EQ(WaitForSingleObject(running, 10000), WAIT_OBJECT_0);
        CloseHandle(running);
        return pid;
    }
    vogtesting::TempRoots dir_;
};

TEST_F(Keyed, EventsByKey)
{
    void* event = EventCreate(7);
    ASSERT_NE(event, nullptr) << SysErrorString();
    // A key that is in use cannot be created a second time; the caller has to open it instead.
    EXPECT_EQ(EventCreate(7), nullptr);
    EXPECT_EQ(SysError(), static_cast<unsigned long>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(EventWait(event, 0), 0);
    pid_t child = Fork([] {
        void* e = EventOpen(7);
        return e && EventSetToUnblocked(e) && EventClose(e) ? 0 : 1;
    });
    EXPECT_EQ(EventWait(event, 10), 1);
    EXPECT_EQ(Join(child), 0);
    // After the explicit reset a wait of zero must find the event blocked again.
    EXPECT_EQ(EventSetToBlocked(event), 1);
    EXPECT_EQ(EventWait(event, 0), 0);
    EXPECT_EQ(EventClose(event), 1);

    // Key 0 makes an object without a name: creating it works, but no key leads back to it, so
    // opening 0 fails.
    void* unnamed = EventCreate(0);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(EventOpen(0), nullptr);
    EXPECT_EQ(EventClose(unnamed), 1);
}

TEST_F(Keyed, ServerKeepsAnObjectAfterItsCreatorExits)
{
    // The creator exits without closing its event, so only the server's own hold can keep key 11
    // alive until the open below.
    pid_t creator = Fork([] { return EventCreate(11) ? 0 : 1; });
    ASSERT_EQ(Join(creator), 0);
    void* event = EventOpen(11);
    ASSERT_NE(event, nullptr);
    // Condemning must come before the close, because it is the close of a condemned object that
    // makes the server drop its hold.
    EventCondemn(event);
    EXPECT_EQ(EventClose(event), 1);
    // The condemned close let the server go, and no one else holds it.
    EXPECT_EQ(EventOpen(11), nullptr);
}

TEST_F(Keyed, MutexOfAHolderThatDiesIsTakenOver)
{
    void* mutex = MutexCreate(9);
    void* held = EventCreate(10);
    ASSERT_NE(mutex, nullptr);
    ASSERT_NE(held, nullptr);
    pid_t child = Fork([] {
        void* m = MutexOpen(9);
        void* e = EventOpen(10);
        if (!m || !e || MutexGet(m) != 1)
            return 1;
        // Signalled only once the mutex is held, so the parent's wait on this event proves that
        // the child owned it.
        EventSetToUnblocked(e);
        return 0; // ends holding the mutex
    });
    ASSERT_EQ(EventWait(held, 10), 1);
    // The child has to be gone before the parent asks for the mutex; its _exit releases nothing
    // explicitly, so the success below is a takeover from a dead holder.
    EXPECT_EQ(Join(child), 0);
    EXPECT_EQ(MutexGet(mutex), 1);
    EXPECT_EQ(MutexRelease(mutex), 1);
    EXPECT_EQ(MutexClose(mutex), 1);
    EXPECT_EQ(EventClose(held), 1);
}

// In another process: one read of lock 3, told by event 4 once it is had.
int ReadOnceAndSignal()
{
    void* l = ReslockOpen(3);
    void* e = EventOpen(4);
    if (!l || !e)
        return 1;
    ReslockGetRead(l);
    EventSetToUnblocked(e);
    ReslockReleaseRead(l);
    return ReslockClose(l) == 1 && EventClose(e) == 1 ? 0 : 2;
}

TEST_F(Keyed, TwentyReadersThenTheNextWaits)
{
    void* lock = ReslockCreate(3);
    void* got = EventCreate(4);
    ASSERT_NE(lock, nullptr);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(ReslockCreate(3), nullptr);
    // These 20 reads use up the lock. The child's read is the 21st and has to wait until one is
    // released; the loop further down then gives back the other 19.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(ReslockGetRead(lock), 1);
    pid_t reader = Fork(ReadOnceAndSignal);
    EXPECT_EQ(EventWait(got, 0), 0);
    ReslockReleaseRead(lock);
    EXPECT_EQ(EventWait(got, 10), 1);
    EXPECT_EQ(Join(reader), 0);
    for (int i = 0; i < 19; ++i)
        ReslockReleaseRead(lock);
    // A writer holds every unit: a reader elsewhere waits for it.
    ASSERT_EQ(ReslockGetWrite(lock), 1);
    // Clears the signal left by the first reader; otherwise the zero wait below could see it and
    // take the second reader for one that got in.
    EventSetToBlocked(got);
    pid_t late = Fork(ReadOnceAndSignal);
    EXPECT_EQ(EventWait(got, 0), 0);
    EXPECT_EQ(ReslockReleaseWrite(lock), 1);
    EXPECT_EQ(EventWait(got, 10), 1);
    EXPECT_EQ(Join(late), 0);
    EXPECT_EQ(ReslockClose(lock), 1);
    EXPECT_EQ(ReslockOpen(77), nullptr);
    EventClose(got);
}

TEST_F(Keyed, SharedMemoryByKey)
{
    // A size of zero and an open of key 0 are both refused.
    EXPECT_EQ(ShmemCreate(5, 0), nullptr);
    EXPECT_EQ(ShmemOpen(0), nullptr);
    void* shm = ShmemCreate(5, 100);
    ASSERT_NE(shm, nullptr);
    auto* bytes = static_cast<unsigned char*>(ShmemGetPointer(shm));
    EXPECT_TRUE(std::all_of(bytes, bytes + 100, [](unsigned char c) { return c == 0; }));
    // The child reaches the block by key alone and writes through its own pointer; the parent must
    // see the text through the pointer it took earlier.
    pid_t child = Fork([] {
        void* s = ShmemOpen(5);
        if (!s)
            return 1;
        std::strcpy(static_cast<char*>(ShmemGetPointer(s)), "written elsewhere");
        return ShmemClose(s) == 1 ? 0 : 2;
    });
    EXPECT_EQ(Join(child), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(bytes), "written elsewhere");
    EXPECT_EQ(ShmemReadOnly(shm), 1);
    // Changing the protection must not move the block, so bytes stays valid. It is written to only
    // after write access has been restored.
    EXPECT_EQ(ShmemGetPointer(shm), bytes);
    EXPECT_EQ(ShmemReadWrite(shm), 1);
    bytes[0] = 'W';
    EXPECT_EQ(ShmemClose(shm), 1);
}

TEST_F(Keyed, ServerLinesSecondServerAndQuery)
{
    std::string err = dir_.File("server.err");
    pid_t server = StartServer(err);
    void* shm = ShmemCreate(5, 64);
    void* lock = ReslockCreate(6);
    void* first = EventCreate(1);
    void* second = EventCreate(2);
    void* mutex = MutexCreate(8);
    ASSERT_TRUE(shm && lock && first && second && mutex);

    pid_t another = fork();
    if (another == 0) {
        execl(HALMEK_O_PATH, "halmek_o", static_cast<char*>(nullptr));
        _exit(127);
    }
    // A second server in the same namespace must give up by itself with this exit code, leaving
    // the first one in charge.
    EXPECT_EQ(Join(another), 183);

    WNDCLASSA wc{};
    // The server's answer arrives as WM_COPYDATA: dwData carries back the caller's number and
    // lpData an array of entries, whose count is cbData divided by the entry size. The data is
    // valid only while the message is handled, so the entries are copied.
    wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg != WM_COPYDATA)
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        echoed = static_cast<intptr_t>(data->dwData);
        const auto* entries = static_cast<const PersistEntry*>(data->lpData);
        answer.assign(entries, entries + data->cbData / sizeof(PersistEntry));
        return 1;
    };
    wc.lpszClassName = "persist_query_test";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND window = CreateWindowA("persist_query_test", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // No message loop runs here, so the answer has to reach the window procedure before this call
    // returns.
    ASSERT_EQ(SysQueryPersistServer(window, 42), 1);
    DestroyWindow(window);
    UnregisterClassA("persist_query_test", nullptr);
    EXPECT_EQ(echoed, 42);
    std::vector<std::pair<int, int>> listed;
    for (const PersistEntry& e : answer)
        listed.emplace_back(e.key, e.kind);
    // The order is part of the check. Kinds come grouped, and of the two events the one created
    // later, key 2, comes first.
    EXPECT_EQ(
        listed,
        (std::vector<std::pair<int, int>>{
            {5, PERSIST_SHMEM}, {6, PERSIST_RESLOCK}, {2, PERSIST_EVENT}, {1, PERSIST_EVENT}, {8, PERSIST_MUTEX}}));

    // Condemned before closing, so that the server writes its closing lines for these two objects.
    ShmemCondemn(shm);
    EXPECT_EQ(ShmemClose(shm), 1);
    ReslockCondemn(lock);
    EXPECT_EQ(ReslockClose(lock), 1);
    EventClose(first);
    EventClose(second);
    MutexClose(mutex);
    StopServer();
    // Waiting for the server to end before reading the file ensures that its last lines are in it.
    EXPECT_EQ(Join(server), 0);
    std::string lines = vogtesting::TempRoots::Read(err);
    EXPECT_NE(lines.find("Opening resource handle: type=0 keyId=5 name=mmfKVOBshm5\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Opening resource handle: type=2 keyId=6 name=_KVOBctllk6\n"), std::string::npos);
    EXPECT_NE(lines.find("Closing resource handle: type=0 keyId=5\n"), std::string::npos);
    // A lock occupies two server handles under one key, types 1 and 2, so closing lock 6 leaves
    // two lines.
    EXPECT_NE(lines.find("Closing resource handle: type=1 keyId=6\n"), std::string::npos);
    EXPECT_NE(lines.find("Closing resource handle: type=2 keyId=6\n"), std::string::npos);
    EXPECT_EQ(SysQueryPersistServer(nullptr, 0), 0);
}

TEST_F(Keyed, QueryWithoutAServerAnswersZero) { EXPECT_EQ(SysQueryPersistServer(nullptr, 0), 0); }

TEST_F(Keyed, ServerIsNeverTakenFromTheCurrentDirectory)
{
    std::string marker = dir_.File("planted-ran");
    dir_.Write("halmek_o", "#!/bin/sh\ntouch " + marker + "\n");
    // The planted script has to be executable, or the missing marker would prove nothing about
    // where the server is looked for.
    std::filesystem::permissions(dir_.File("halmek_o"), std::filesystem::perms::owner_all);
    InDirectory in(dir_.Path());
    void* mutex = MutexCreate(9);
    ASSERT_NE(mutex, nullptr) << SysErrorString();
    EXPECT_FALSE(std::filesystem::exists(marker));
    MutexClose(mutex);
}

TEST_F(Keyed, CreateFailsWhenNoServerCanStart)
{
    // Points the server's path at a file that does not exist, so starting it fails and the
    // creation must report that error.
    dir_.Environment().Set("VOG_PERSIST_SERVER", dir_.File("absent"));
    EXPECT_EQ(MutexCreate(9), nullptr);
    EXPECT_EQ(SysError(), static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
    dir_.Environment().Unset("VOG_PERSIST_SERVER");
    // Nothing is left behind: the name is free.
    void* mutex = MutexCreate(0);
    EXPECT_NE(mutex, nullptr);
    MutexClose(mutex);
    // The failed creation must not have left a mutex behind under key 9.
    EXPECT_EQ(MutexOpen(9), nullptr);
}

} // namespace
