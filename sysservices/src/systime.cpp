/*
 * Reads the clock and tick counter, takes differences and formats times as text. The two
 * formatters write at most 32 bytes, so callers must pass a buffer of at least that size.
 */
#include <halmek/systime.h>

#include <win32/time.h>

#include <cstdio>
#include <ctime>

namespace {
constexpr size_t formatRoom = 32;
}

TimeValue* TimeGetCurrent(TimeValue* out)
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    std::tm tm = win32::TmFromSystemTime(st);
    tm.tm_isdst = 0;
    out->seconds = static_cast<int32_t>(std::mktime(&tm));
    out->milliseconds = st.wMilliseconds;
    return out;
}

uint32_t TimeGetDelta(const TimeValue* a, const TimeValue* b)
{
    // Worked in 64 bits and made positive, so order does not matter: 10.200 s and 12.100 s give
    // -1900, returned as 1900.
    int64_t d = (static_cast<int64_t>(a->seconds) - b->seconds) * 1000 + a->milliseconds - b->milliseconds;
    return static_cast<uint32_t>(d < 0 ? -d : d);
}

char* TimeFormat(char* buffer, const TimeValue* t)
{
    time_t seconds = t->seconds;
    std::tm tm{};
    localtime_r(&seconds, &tm);
    char minutes[16];
    if (std::strftime(minutes, sizeof minutes, "%M:%S", &tm) == 0)
        minutes[0] = '\0';
    std::snprintf(buffer, formatRoom, "%s.%03u", minutes, static_cast<unsigned>(t->milliseconds) % 1000u);
    return buffer;
}

char* TimeFormatDelta(char* buffer, uint32_t ms)
{
    // For example, 3723004 ms becomes 01:02:03.004 and a newline.
    std::snprintf(buffer, formatRoom, "%02u:%02u:%02u.%03u\n", ms / 3600000u, ms / 60000u % 60u, ms / 1000u % 60u,
                  ms % 1000u);
    return buffer;
}

uint32_t TimeTickCount() { return timeGetTime(); }

uint32_t TimeTicksPerSec() { return 1000; }

// Unsigned subtraction survives the counter's wrap: a = 5 and b = 0xFFFFFFFB give 10.
uint32_t TimeTickDelta(uint32_t a, uint32_t b) { return a - b; }
