/*
 * Starts, waits for, stops and releases processes and threads through Win32 calls, handing callers
 * the raw handles as void pointers. The handle from ProcessStart is what the other process calls
 * take, and it stays open until ProcessClose. ThreadStart passes its function and argument to the
 * new thread in a heap block that RunThread frees.
 */
#include <halmek/process.h>

#include <win32/error.h>
#include <win32/process.h>

#include <cstdarg>
#include <new>
#include <string>

namespace {

// Longest joined command line accepted, in bytes without the terminator: 259 passes, 260 is
// refused.
constexpr size_t commandLineRoom = 259;

struct ThreadStartInfo {
    void (*function)(void*);
    void* argument;
};

DWORD RunThread(LPVOID p)
{
    // Copied and freed before the call, so the block is released even if the function ends the
    // thread without returning.
    ThreadStartInfo info = *static_cast<ThreadStartInfo*>(p);
    delete static_cast<ThreadStartInfo*>(p);
    info.function(info.argument);
    return 0;
}

} // namespace

// The variable arguments are C strings ended by a null pointer. Each is appended as given after
// one space, so "a" with "b" and "c" runs "a b c".
void* ProcessStart(const char* program, ...)
{
    if (!program) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string line = program;
    va_list args;
    va_start(args, program);
    for (const char* arg = va_arg(args, const char*); arg; arg = va_arg(args, const char*)) {
        line += ' ';
        line += arg;
    }
    va_end(args);
    if (line.size() > commandLineRoom) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
    }
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWMINIMIZED;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE, nullptr, nullptr, &si, &pi))
        return nullptr;
    // Closing this handle does not stop the new process's main thread; the caller gets the process
    // handle alone.
    if (pi.hThread)
        CloseHandle(pi.hThread);
    return pi.hProcess;
}

int ProcessClose(void* process) { return CloseHandle(process); }

int ProcessKill(void* process) { return TerminateProcess(process, 0); }

int ProcessWait(void* process, unsigned int ms) { return WaitForSingleObject(process, ms) == WAIT_OBJECT_0 ? 1 : 0; }

int ProcessExitCode(void* process, unsigned long* code)
{
    DWORD value = 0;
    BOOL ok = GetExitCodeProcess(process, &value);
    if (ok && code)
        *code = value;
    return ok;
}

void* ThreadStart(void (*function)(void*), void* argument)
{
    auto* info = new (std::nothrow) ThreadStartInfo{function, argument};
    if (!info || !function) {
        delete info;
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HANDLE h = CreateThread(nullptr, 0, RunThread, info, 0, nullptr);
    // RunThread will not run, so the block is still owned here.
    if (!h)
        delete info;
    return h;
}

int ThreadKill(void* thread) { return TerminateThread(thread, 0); }

int ThreadWait(void* thread, unsigned int ms) { return WaitForSingleObject(thread, ms) == WAIT_OBJECT_0 ? 1 : 0; }
