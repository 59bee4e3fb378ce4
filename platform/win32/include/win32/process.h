// Processes and threads. A process handle waits for the process to end and
// keeps its exit code; a thread handle likewise for a thread. Both are
// handles of the kernel-object table (WaitForSingleObject, CloseHandle).
#pragma once

#include <string>
#include <vector>
#include <win32/sync.h>
#include <win32/types.h>
#include <win32/win32_export.h>

constexpr DWORD STILL_ACTIVE = 259;

constexpr DWORD DEBUG_PROCESS = 0x00000001;
constexpr DWORD CREATE_NEW_CONSOLE = 0x00000010;
constexpr DWORD DETACHED_PROCESS = 0x00000008;
constexpr DWORD CREATE_NEW_PROCESS_GROUP = 0x00000200;
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;

constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
constexpr WORD SW_HIDE = 0;
constexpr WORD SW_SHOWMINIMIZED = 2;

struct STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput, hStdOutput, hStdError;
};
using LPSTARTUPINFOA = STARTUPINFOA*;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// The command line is split into words as Windows programs split theirs
// (blanks separate, double quotes group, backslashes before a quote escape
// it). application, when given, is the program's path; else the first word
// is looked for on PATH. With inheritHandles FALSE the child gets only its
// standard streams; with TRUE every descriptor that is not close-on-exec.
// DETACHED_PROCESS starts a session of its own with its standard streams on
// /dev/null (no console); the other console and window flags have no
// meaning here. hThread is null: no thread handle is kept.
WIN32_API BOOL CreateProcessA(LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                              LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                              LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                              LPPROCESS_INFORMATION processInformation);
// Kills the process (SIGKILL); its exit code reads as exitCode afterwards.
WIN32_API BOOL TerminateProcess(HANDLE process, UINT exitCode);
// STILL_ACTIVE while it runs; a process ended by a signal reads 128 + signal.
WIN32_API BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
WIN32_API DWORD GetCurrentProcessId();
WIN32_API DWORD GetProcessId(HANDLE process);

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);
WIN32_API HANDLE CreateThread(LPSECURITY_ATTRIBUTES sa, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                              LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
WIN32_API DWORD GetCurrentThreadId();
WIN32_API BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// A thread cannot be stopped from outside without leaving its locks and
// memory in disorder, so this answers FALSE with ERROR_NOT_SUPPORTED.
WIN32_API BOOL TerminateThread(HANDLE thread, DWORD exitCode);

namespace win32 {

// Splits a command line as CreateProcessA does.
WIN32_API std::vector<std::string> SplitCommandLine(const std::string& commandLine);

} // namespace win32
