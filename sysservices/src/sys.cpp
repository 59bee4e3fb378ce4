/*
 * Gives callers the thread's last error, its text, a sleep and the library's version. Error texts
 * are written into the calling thread's own block, so a returned string holds until that thread
 * asks for another.
 */
#include <halmek/sys.h>

#include "threadblock.h"

#include <win32/error.h>
#include <win32/time.h>

#include <cstdio>

unsigned long SysError() { return GetLastError(); }

const char* SysGetErrorString(unsigned long code)
{
    // Formatting can itself change the last error, so it is put back before returning.
    DWORD saved = GetLastError();
    char* text = halmek::CurrentThreadBlock().errorText;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             static_cast<DWORD>(code), 0, text, sizeof halmek::ThreadBlock::errorText, nullptr);
    // The code asked for, not the thread's last error: the text names the
    // error the caller is reporting.
    if (n == 0)
        std::snprintf(text, sizeof halmek::ThreadBlock::errorText, "Error %d", static_cast<int>(code));
    SetLastError(saved);
    return text;
}

const char* SysErrorString() { return SysGetErrorString(SysError()); }

// Shorter sleeps are raised to 10 ms, so 0 also sleeps.
void SysSleep(unsigned int milliseconds) { Sleep(milliseconds < 10 ? 10 : milliseconds); }

int SysDaemonise() { return 1; }

int SysVersionMajor() { return 2; }
int SysVersionMinor() { return 3; }
int SysVersionBuild() { return 17; }
const char* SysVersionString() { return "HALMEK Version 2.3 Build 17"; }
