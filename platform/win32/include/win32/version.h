// The system's version as the program asks it. There is no Windows version
// here, so it is a setting: VOG_WINDOWS_VERSION as "major.minor[.build]"
// (default "10.0.19045"), so that a test can present a version the program
// refuses.
#pragma once

#include <win32/types.h>
#include <win32/win32_export.h>

constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
using OSVERSIONINFO = OSVERSIONINFOA;

struct OSVERSIONINFOEXA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};
using OSVERSIONINFOEX = OSVERSIONINFOEXA;

constexpr BYTE VER_NT_WORKSTATION = 1;

// FALSE (ERROR_INSUFFICIENT_BUFFER) unless dwOSVersionInfoSize is the size
// of one of the two structures. A setting that is not a version reads as
// the default, and says so once on the error stream.
WIN32_API BOOL GetVersionExA(OSVERSIONINFOA* info);
inline BOOL GetVersionEx(OSVERSIONINFOA* info) { return GetVersionExA(info); }
inline BOOL GetVersionEx(OSVERSIONINFOEXA* info) { return GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(info)); }
// The major version in the low byte, the minor in the next, the build in the
// high word.
WIN32_API DWORD GetVersion();
