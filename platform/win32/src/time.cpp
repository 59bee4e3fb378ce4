/*
 * Provides the Windows wall-clock, tick-count, sleep and FILETIME conversion calls. Wall-clock
 * time is read from CLOCK_REALTIME; tick counts come from CLOCK_MONOTONIC unless a TestTickClock
 * is alive, whose atomic tick then replaces them. That object changes the tick under a mutex and
 * calls TicksMoved after releasing it, so that message timers are looked at again. Calendar
 * conversions go through day counts relative to 1970, shifted to the 1601 origin of FILETIME.
 */
#include "ticks.h"

#include <win32/time.h>
#include <win32/retry.h>

#include <win32/error.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <stdexcept>

namespace {

// Counts the 100 ns units of a FILETIME, not the millisecond ticks of GetTickCount.
constexpr ULONGLONG ticksPerSecond = 10000000ull;

SYSTEMTIME FromTm(const std::tm& tm, long nanoseconds)
{
    SYSTEMTIME st = win32::SystemTimeFromTm(tm);
    st.wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
    return st;
}

timespec Now(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; callers check it first.
int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // Years are counted from March, which puts the leap day at the very end. January and February
    // therefore belong to the year before.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year, with March as month 0 and February as 11. For 1970-01-01 the
    // year is 1969, era 4, yoe 369 and doy 306, so doe is 135080, and 4 * 146097 + 135080 - 719468
    // gives 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

ULONGLONG RealTicks()
{
    timespec ts = Now(CLOCK_MONOTONIC);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000u + static_cast<ULONGLONG>(ts.tv_nsec / 1000000);
}

// The test clock: its tick is written before it is switched on, so a
// reader that sees it on sees its tick.
std::mutex testClockLock;
std::atomic<bool> testClockOn{false};
std::atomic<ULONGLONG> testClockNow{0};

// The offset in force at that instant, daylight saving included, and positive east of UTC.
long UtcOffsetSeconds(time_t at)
{
    std::tm local{};
    localtime_r(&at, &local);
    return local.tm_gmtoff;
}

} // namespace

void GetLocalTime(SYSTEMTIME* st)
{
    // One reading supplies both the seconds and the milliseconds, so they cannot straddle a second
    // boundary.
    timespec ts = Now(CLOCK_REALTIME);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    *st = FromTm(tm, ts.tv_nsec);
}

void GetSystemTime(SYSTEMTIME* st)
{
    timespec ts = Now(CLOCK_REALTIME);
    std::tm tm{};
    gmtime_r(&ts.tv_sec, &tm);
    *st = FromTm(tm, ts.tv_nsec);
}

void GetSystemTimeAsFileTime(FILETIME* ft)
{
    timespec ts = Now(CLOCK_REALTIME);
    ULONGLONG v = static_cast<ULONGLONG>(ts.tv_sec) * ticksPerSecond + static_cast<ULONGLONG>(ts.tv_nsec / 100) +
        win32::FileTimeEpochOffset;
    *ft = win32::U64ToFileTime(v);
}

ULONGLONG GetTickCount64()
{
    if (testClockOn.load(std::memory_order_acquire))
        return testClockNow.load(std::memory_order_acquire);
    return RealTicks();
}

bool win32::msg::TicksStandStill() { return testClockOn.load(std::memory_order_acquire); }

win32::TestTickClock::TestTickClock(ULONGLONG start)
{
    {
        std::lock_guard<std::mutex> g(testClockLock);
        // Only one test clock can exist at a time, because its state is global.
        if (testClockOn.load())
            throw std::logic_error("a test tick clock is already set");
        testClockNow.store(start, std::memory_order_release);
        testClockOn.store(true, std::memory_order_release);
    }
    // The subtraction may wrap, and the cast turns it into a negative shift. Starting at 1000 with
    // the real count at 5000 gives -4000: a timer due at 5300 moves to 1300 and still has 300 ms
    // left.
    win32::msg::TicksMoved(static_cast<LONGLONG>(start - RealTicks()));
}

win32::TestTickClock::~TestTickClock()
{
    ULONGLONG was = 0;
    {
        std::lock_guard<std::mutex> g(testClockLock);
        was = testClockNow.load();
        testClockOn.store(false, std::memory_order_release);
    }
    // The reverse shift: leaving the test clock at 1500 with the real count at 9000 moves the due
    // ticks by +7500.
    win32::msg::TicksMoved(static_cast<LONGLONG>(RealTicks() - was));
}

ULONGLONG win32::TestTickClock::Now() const { return testClockNow.load(std::memory_order_acquire); }

BOOL win32::TestTickClock::Set(ULONGLONG tick)
{
    {
        std::lock_guard<std::mutex> g(testClockLock);
        // Ticks do not run backwards; setting the current value again is accepted.
        if (tick < testClockNow.load())
            return FALSE;
        testClockNow.store(tick, std::memory_order_release);
    }
    // Called without the lock. The shift is 0 because the same clock goes on: due ticks stay as
    // they are and only need checking against the new time.
    win32::msg::TicksMoved(0);
    return TRUE;
}

void win32::TestTickClock::Advance(ULONGLONG milliseconds)
{
    {
        std::lock_guard<std::mutex> g(testClockLock);
        testClockNow.fetch_add(milliseconds, std::memory_order_acq_rel);
    }
    win32::msg::TicksMoved(0);
}

// Keeps the low 32 bits, so the count wraps to 0 after about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

DWORD timeGetTime() { return static_cast<DWORD>(GetTickCount64()); }

void Sleep(DWORD milliseconds)
{
    // Does not return; signals merely cut one of the hour-long naps short.
    if (milliseconds == INFINITE) {
        for (;;) {
            timespec ts{3600, 0};
            nanosleep(&ts, nullptr);
        }
    }
    // Sleeps in real time even while a test clock runs the tick counts.
    timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // An interrupted sleep goes on with the time it had left.
    win32::RetryOnInterrupt([&] { return nanosleep(&ts, &ts); });
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft)
{
    // The order matters: the month is proven to be 1 to 12 before DaysInMonth uses it. The day of
    // the week is not examined, as the date alone decides the result.
    if (!st || !ft || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
        st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 ||
        st->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    long long days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) - DaysFromCivil(1601, 1, 1);
    // For 1601-01-02 00:00:01.005 there is 1 day, hence 86401 seconds and a value of 864010050000.
    ULONGLONG seconds =
        static_cast<ULONGLONG>(days) * 86400ull + st->wHour * 3600ull + st->wMinute * 60ull + st->wSecond;
    *ft = win32::U64ToFileTime(seconds * ticksPerSecond + st->wMilliseconds * 10000ull);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st)
{
    // Values with the top bit set are refused, as Windows does, so the signed arithmetic below
    // starts from a non-negative number.
    if (!ft || !st || (ft->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ULONGLONG v = win32::FileTimeToU64(*ft);
    // Anything finer than a millisecond is dropped.
    ULONGLONG ms = (v / 10000ull) % 1000ull;
    long long seconds = static_cast<long long>(v / ticksPerSecond);
    long long days = seconds / 86400 + DaysFromCivil(1601, 1, 1);
    long long rest = seconds % 86400;
    // Civil date from days since 1970-01-01.
    long long z = days + 719468;
    // Inverts DaysFromCivil. Day 0 gives z 719468, era 4, doe 135080, yoe 369 and doy 306; then mp
    // is 10, d is 1 and m is 1, and the year correction turns 1969 into 1970.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
    st->wYear = static_cast<WORD>(y);
    st->wMonth = static_cast<WORD>(m);
    st->wDay = static_cast<WORD>(d);
    // 1601-01-01 was a Monday.
    st->wDayOfWeek = static_cast<WORD>(((days - DaysFromCivil(1601, 1, 1)) % 7 + 1) % 7);
    st->wHour = static_cast<WORD>(rest / 3600);
    st->wMinute = static_cast<WORD>(rest / 60 % 60);
    st->wSecond = static_cast<WORD>(rest % 60);
    st->wMilliseconds = static_cast<WORD>(ms);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local)
{
    if (!utc || !local) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ULONGLONG v = win32::FileTimeToU64(*utc);
    // The time zone lookup needs Unix seconds, so the 1601-based value is moved to 1970 first. An
    // offset west of UTC is negative; it wraps as unsigned and the addition still subtracts it.
    // Five hours west takes away 180000000000 units.
    time_t at = static_cast<time_t>(static_cast<long long>(v / ticksPerSecond) -
                                    static_cast<long long>(win32::FileTimeEpochOffset / ticksPerSecond));
    *local = win32::U64ToFileTime(
        v +
        static_cast<ULONGLONG>(static_cast<long long>(UtcOffsetSeconds(at)) * static_cast<long long>(ticksPerSecond)));
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc)
{
    if (!local || !utc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ULONGLONG v = win32::FileTimeToU64(*local);
    time_t at = static_cast<time_t>(static_cast<long long>(v / ticksPerSecond) -
                                    static_cast<long long>(win32::FileTimeEpochOffset / ticksPerSecond));
    // The offset at the local instant read as UTC is right except within an
    // hour of a daylight-saving change, as on Windows.
    *utc = win32::U64ToFileTime(
        v -
        static_cast<ULONGLONG>(static_cast<long long>(UtcOffsetSeconds(at)) * static_cast<long long>(ticksPerSecond)));
    return TRUE;
}

namespace win32 {

SYSTEMTIME SystemTimeFromTm(const std::tm& tm)
{
    // The milliseconds stay 0 because a tm has none; FromTm fills them in.
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
    return st;
}

std::tm TmFromSystemTime(const SYSTEMTIME& st)
{
    std::tm tm{};
    tm.tm_year = st.wYear - 1900;
    tm.tm_mon = st.wMonth - 1;
    tm.tm_mday = st.wDay;
    tm.tm_hour = st.wHour;
    tm.tm_min = st.wMinute;
    tm.tm_sec = st.wSecond;
    tm.tm_wday = st.wDayOfWeek;
    static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = (st.wYear % 4 == 0 && st.wYear % 100 != 0) || st.wYear % 400 == 0;
    // Days since 1 January, counted from 0. For 2024-03-01 that is 59 + 1 - 1 + 1 = 60. The modulo
    // keeps the index within the table even for month 0.
    tm.tm_yday = before[(st.wMonth + 11) % 12] + st.wDay - 1 + (leap && st.wMonth > 2 ? 1 : 0);
    // Leaves it to mktime to work out whether daylight saving applies.
    tm.tm_isdst = -1;
    return tm;
}

} // namespace win32
