// Wall-clock time, millisecond ticks, sleeping and FILETIME conversions.
#pragma once

#include <win32/types.h>
#include <win32/win32_export.h>

#include <ctime>

constexpr DWORD INFINITE = 0xFFFFFFFFu;

WIN32_API void GetLocalTime(SYSTEMTIME* st);
WIN32_API void GetSystemTime(SYSTEMTIME* st);
WIN32_API void GetSystemTimeAsFileTime(FILETIME* ft);

// Milliseconds of a monotonic clock; the 32-bit forms wrap after 49.7 days
// exactly as the Windows counters do, the 64-bit form never does.
WIN32_API DWORD GetTickCount();
WIN32_API ULONGLONG GetTickCount64();
WIN32_API DWORD timeGetTime();

namespace win32 {

// A tick clock for tests. While one exists the tick counts stand at the
// tick it was set to and move only when the test moves them, and so do the
// window timers of every thread and the times of new messages: a test runs
// a flash time, a keystroke timeout or a timer without sleeping, and can
// start just below 2^32 to cross the wrap of the 32-bit counts. The clock
// never goes back. When it ends, the real clock takes over, and timers
// still set keep the time they had left. One at a time.
class WIN32_API TestTickClock {
public:
    explicit TestTickClock(ULONGLONG start);
    ~TestTickClock();
    TestTickClock(const TestTickClock&) = delete;
    TestTickClock& operator=(const TestTickClock&) = delete;

    ULONGLONG Now() const;
    // FALSE, and the clock unchanged, for a tick before the present one.
    BOOL Set(ULONGLONG tick);
    void Advance(ULONGLONG milliseconds);
};

} // namespace win32

WIN32_API void Sleep(DWORD milliseconds);

// FILETIME counts 100-ns intervals since 1601-01-01. The conversions answer
// FALSE (last error ERROR_INVALID_PARAMETER) for fields out of range.
WIN32_API BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft);
WIN32_API BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st);
WIN32_API BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
WIN32_API BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);

namespace win32 {

// 100-ns intervals between 1601-01-01 and the Unix epoch.
constexpr ULONGLONG FileTimeEpochOffset = 116444736000000000ull;

inline ULONGLONG FileTimeToU64(const FILETIME& ft)
{
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

inline FILETIME U64ToFileTime(ULONGLONG v)
{
    return FILETIME{static_cast<DWORD>(v & 0xFFFFFFFFu), static_cast<DWORD>(v >> 32)};
}

// The one conversion between the C library's broken-down time and a
// SYSTEMTIME. A SYSTEMTIME made from a tm has no milliseconds; a tm made
// from a SYSTEMTIME has its day of the year and leaves daylight saving to
// mktime (tm_isdst -1).
WIN32_API SYSTEMTIME SystemTimeFromTm(const std::tm& tm);
WIN32_API std::tm TmFromSystemTime(const SYSTEMTIME& st);

} // namespace win32
