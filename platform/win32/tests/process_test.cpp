/*
 * Checks child processes, command line splitting and thread handles. Process tests start small
 * shell commands and let the exit code carry the result, since the child can test its own
 * surroundings. Waits that should succeed have a time limit, so a lost signal fails the test and
 * does not hang it.
 */
#include <gtest/gtest.h>
#include <win32/error.h>
#include <win32/process.h>

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr DWORD bound = 10000;

// Returns the process handle, which the caller closes, or null if the start failed. The command
// line is copied because CreateProcessA takes a writable buffer.
HANDLE Start(const char* commandLine, BOOL inherit = FALSE, DWORD flags = 0, const char* dir = nullptr)
{
    std::string line = commandLine;
    STARTUPINFOA si{};
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, inherit, flags, nullptr, dir, &si, &pi))
        return nullptr;
    return pi.hProcess;
}

DWORD ExitCodeAfterWait(HANDLE process)
{
    EXPECT_EQ(WaitForSingleObject(process, bound), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(process, &code));
    return code;
}

TEST(Win32Process, ExitCodeAfterTheProcessEnds)
{
    HANDLE p = Start("sh -c \"exit 3\"");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ExitCodeAfterWait(p), 3u);
    EXPECT_TRUE(CloseHandle(p));
    EXPECT_EQ(Start("no-such-program-anywhere"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Win32Process, TerminateSetsTheExitCode)
{
    HANDLE p = Start("sleep 30");
    ASSERT_NE(p, nullptr);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(p, &code));
    // STILL_ACTIVE stands in for an exit code while the process runs, so a real code is only
    // certain after the wait.
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(p, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(TerminateProcess(p, 7));
    EXPECT_EQ(ExitCodeAfterWait(p), 7u);
    CloseHandle(p);
}

TEST(Win32Process, HandlesAreInheritedOnlyWhenAsked)
{
    int fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    // The child exits with 0 if the descriptor with this number is open in it, and with another
    // code if it is not.
    std::string probe = "sh -c \"test -e /proc/self/fd/" + std::to_string(fd) + "\"";
    HANDLE kept = Start(probe.c_str(), TRUE);
    HANDLE closed = Start(probe.c_str(), FALSE);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(ExitCodeAfterWait(kept), 0u);
    EXPECT_NE(ExitCodeAfterWait(closed), 0u);
    CloseHandle(kept);
    CloseHandle(closed);
    close(fd);
    // The shell checks two things at once: that it started in /tmp, and that a detached process
    // has /dev/null as its standard output.
    HANDLE inTmp = Start("sh -c \"test $(pwd) = /tmp && test $(readlink /proc/$$/fd/1) = /dev/null\"", FALSE,
                         DETACHED_PROCESS, "/tmp");
    ASSERT_NE(inTmp, nullptr);
    EXPECT_EQ(ExitCodeAfterWait(inTmp), 0u);
    CloseHandle(inTmp);
}

struct SplitCase {
    const char* line;
    std::vector<std::string> words;
};

TEST(Win32Process, CommandLinesSplitAsOnWindows)
{
    // Backslashes are special only before a quote. Two of them and a quote give one backslash and
    // a quote that opens or closes, one and a quote give a literal quote, and elsewhere they stay
    // as written.
    const SplitCase cases[] = {
        {"prog a  b", {"prog", "a", "b"}},
        {"\"C:\\Program Files\\x\" \"two words\"", {"C:\\Program Files\\x", "two words"}},
        {"a\\\\\"b c\" d", {"a\\b c", "d"}},
        {"a\\\"b", {"a\"b"}},
        {"a\\\\b", {"a\\\\b"}},
        {"  ", {}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(win32::SplitCommandLine(c.line), c.words) << c.line;
}

// The argument points to a handle on the test's stack, so the thread must have read it before the
// test returns.
DWORD Worker(LPVOID arg)
{
    auto* go = static_cast<HANDLE*>(arg);
    WaitForSingleObject(*go, INFINITE);
    return 42;
}

TEST(Win32Thread, ThreadHandleIsSignalledWithItsExitCode)
{
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE t = CreateThread(nullptr, 0, Worker, &go, 0, &id);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    HANDLE other = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE both[2] = {other, t};
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);
    SetEvent(go);
    // The answer carries the index of the signalled handle: other is not set, so the thread at
    // index 1 ends the wait.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, bound), WAIT_OBJECT_0 + 1);
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_FALSE(TerminateThread(t, 0));
    CloseHandle(t);
    CloseHandle(other);
    CloseHandle(go);
}

} // namespace
