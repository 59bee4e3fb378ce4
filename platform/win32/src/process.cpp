/*
 * Starts child processes with posix_spawn and presents each as a waitable kernel object behind a
 * handle. A command line is split into arguments by the Windows quoting rules, the child is
 * spawned, and its pid and pidfd go into a ProcessObject. Waiting polls the pidfd, while the exit
 * status is collected separately with waitpid and then remembered. The calls that take a process
 * handle look the object up again and act through it.
 */
#include "kobject.h"

#include <win32/error.h>
#include <win32/process.h>
#include <win32/retry.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace win32::detail;

namespace {

// lock_ guards the collected status and killedWith_. Waits only poll the pidfd and take no lock,
// so a long wait does not hold up Kill or ExitCode.
class ProcessObject : public KernelObject {
public:
    ProcessObject(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
    ~ProcessObject() override
    {
        std::lock_guard<std::mutex> g(lock_);
        if (!Reap(false)) {
            // Still running: someone must collect it when it ends, and the
            // handle is going away.
            pid_t pid = pid_;
            // The pid is captured by value because the object is gone before the thread ends.
            std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
        }
        close(pidfd_);
    }
    DWORD TryAcquire() override { return Ended(0) ? WAIT_OBJECT_0 : WAIT_TIMEOUT; }
    DWORD WaitUntil(uint64_t deadlineMs) override
    {
        for (;;) {
            uint64_t now = NowMs();
            // -1 waits without limit and 0 checks once. The cap of 2^30 ms keeps the value within
            // an int, and the loop waits again if the deadline lies beyond it. A deadline of 5000
            // at time 2000 gives 3000.
            int timeout = deadlineMs == noDeadline ? -1
                : now >= deadlineMs                ? 0
                                                   : static_cast<int>(std::min<uint64_t>(deadlineMs - now, 1u << 30));
            if (Ended(timeout))
                return WAIT_OBJECT_0;
            if (timeout == 0 || (deadlineMs != noDeadline && NowMs() >= deadlineMs))
                return WAIT_TIMEOUT;
        }
    }
    DWORD ExitCode()
    {
        std::lock_guard<std::mutex> g(lock_);
        if (!Reap(false))
            return STILL_ACTIVE;
        // The code given to Kill wins over the one made from the signal, which for SIGKILL would
        // be 128 + 9 = 137.
        return killedWith_ ? *killedWith_ : code_;
    }
    bool Kill(UINT code)
    {
        std::lock_guard<std::mutex> g(lock_);
        // A process that has already ended keeps its own exit code, and the call fails.
        if (Reap(false)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        // The pidfd stays tied to this process, where a bare pid could come to mean another one.
        if (syscall(SYS_pidfd_send_signal, pidfd_, SIGKILL, nullptr, 0) != 0) {
            win32::SetLastErrorFromErrno();
            return false;
        }
        killedWith_ = code;
        return true;
    }
    pid_t Pid() const { return pid_; }

private:
    // A pidfd turns readable when its process ends. Polling it does not collect the status, so
    // this can be asked repeatedly.
    bool Ended(int timeoutMs)
    {
        pollfd p{pidfd_, POLLIN, 0};
        int rc = win32::RetryOnInterrupt([&] { return poll(&p, 1, timeoutMs); });
        return rc > 0;
    }
    // Collects the exit status once the process has ended; true when it has.
    bool Reap(bool block)
    {
        // waitpid gives a status only once, and the pid may be reused after that, so it must not
        // be called again.
        if (reaped_)
            return true;
        int status = 0;
        pid_t rc = waitpid(pid_, &status, block ? 0 : WNOHANG);
        if (rc == 0)
            return false;
        if (rc < 0) {
            // Collected elsewhere (or SIGCHLD ignored): ended, code unknown.
            if (!Ended(0))
                return false;
            status = 0;
        }
        reaped_ = true;
        // An exit with 3 gives 3; death by signal 11 gives 139, as shells report it.
        code_ = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status))
            : WIFSIGNALED(status) ? static_cast<DWORD>(128 + WTERMSIG(status))
                                  : 0;
        return true;
    }

    std::mutex lock_;
    pid_t pid_;
    int pidfd_;
    bool reaped_ = false;
    DWORD code_ = 0;
    std::optional<DWORD> killedWith_;
};

// The block is a run of terminated strings closed by an empty one: "A=1\0B=2\0\0" gives two
// entries.
std::vector<std::string> EnvironmentBlock(const char* block)
{
    std::vector<std::string> env;
    for (const char* p = block; *p; p += std::strlen(p) + 1)
        env.emplace_back(p);
    return env;
}

// The pointers lead into items, which must outlive them and stay unchanged. The final null ends
// the list, as argv and envp require.
std::vector<char*> Pointers(std::vector<std::string>& items)
{
    std::vector<char*> out;
    for (std::string& s : items)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

} // namespace

namespace win32 {

std::vector<std::string> SplitCommandLine(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        std::string word;
        bool quoted = false;
        for (; i < line.size(); ++i) {
            char c = line[i];
            if (!quoted && (c == ' ' || c == '\t'))
                break;
            if (c == '\\') {
                size_t first = i;
                while (i < line.size() && line[i] == '\\')
                    ++i;
                size_t count = i - first;
                // Before a quote, each pair of backslashes gives one, and an odd one left over
                // makes the quote literal. Two give a backslash and switch quoting; three give a
                // backslash and a quote character.
                if (i < line.size() && line[i] == '"') {
                    word.append(count / 2, '\\');
                    if (count % 2)
                        word.push_back('"');
                    else
                        quoted = !quoted;
                } else {
                    word.append(count, '\\');
                    // Steps back onto the last backslash, as the loop's own increment would
                    // otherwise skip the character after the run.
                    --i;
                }
            } else if (c == '"') {
                quoted = !quoted;
            } else {
                word.push_back(c);
            }
        }
        // An empty pair of quotes reaches this line too and gives an empty argument.
        words.push_back(std::move(word));
    }
    return words;
}

} // namespace win32

// The arguments come from the command line, or from application alone if there are none.
// application names the file to run; without it the first argument is searched for on PATH. The
// unnamed parameters are ignored.
BOOL CreateProcessA(LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID environment, LPCSTR currentDirectory,
                    LPSTARTUPINFOA, LPPROCESS_INFORMATION info)
{
    std::vector<std::string> args = win32::SplitCommandLine(commandLine ? commandLine : "");
    if (args.empty() && application)
        args.emplace_back(application);
    if (args.empty() || !info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<std::string> env =
        environment ? EnvironmentBlock(static_cast<const char*>(environment)) : std::vector<std::string>();
    // From here on args and env must not change, as the arrays point into their strings.
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // Closes everything from descriptor 3 up in the child, leaving the standard streams. File
    // actions run in the order in which they were added.
    if (!inheritHandles)
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (currentDirectory)
        posix_spawn_file_actions_addchdir_np(&actions, currentDirectory);
    // Blocked and ignored signals would otherwise pass through exec to the child, so it starts
    // with an empty mask and default handling.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (creationFlags & DETACHED_PROCESS) {
        // No console: the standard streams lead nowhere, so that the child
        // holds no pipe of its parent's open for its whole life.
        flags |= POSIX_SPAWN_SETSID;
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, flags);
    pid_t pid = 0;
    // A given block replaces the whole environment; nothing of this process's own is merged in.
    char** envArg = environment ? envp.data() : environ;
    int rc = application ? posix_spawn(&pid, application, &actions, &attr, argv.data(), envArg)
                         : posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), envArg);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        // posix_spawn returns its error number instead of setting errno.
        win32::SetLastErrorFromErrno(rc);
        return FALSE;
    }
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        // The error is recorded before kill and waitpid can change errno. Without a pidfd the
        // child could not be waited for through a handle, so it is ended and collected.
        win32::SetLastErrorFromErrno();
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return FALSE;
    }
    info->hProcess = AddHandle(std::make_shared<ProcessObject>(pid, pidfd));
    // There is no thread object to hand out. On Linux the main thread's id equals the pid, so that
    // serves as the thread id.
    info->hThread = nullptr;
    info->dwProcessId = static_cast<DWORD>(pid);
    info->dwThreadId = static_cast<DWORD>(pid);
    return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode)
{
    auto p = FindAs<ProcessObject>(process);
    if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return p->Kill(exitCode) ? TRUE : FALSE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode)
{
    auto p = FindAs<ProcessObject>(process);
    if (!p || !exitCode) {
        // With p set, the missing part must be exitCode; otherwise the handle is at fault.
        SetLastError(p ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *exitCode = p->ExitCode();
    return TRUE;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

DWORD GetProcessId(HANDLE process)
{
    auto p = FindAs<ProcessObject>(process);
    if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return static_cast<DWORD>(p->Pid());
}
