// Wall-clock time values and millisecond ticks.
#pragma once

#include <cstdint>
#include <halmek/halmek_export.h>

struct TimeValue {
    int32_t seconds; // calendar seconds of the local time read as if no daylight saving were in force
    int32_t milliseconds; // 0..999
};

extern "C" {

HALMEK_API TimeValue* TimeGetCurrent(TimeValue* out);
// |a - b| in milliseconds.
HALMEK_API uint32_t TimeGetDelta(const TimeValue* a, const TimeValue* b);
// "MM:SS.mmm" of t's local time; the buffer holds 32 characters.
HALMEK_API char* TimeFormat(char* buffer, const TimeValue* t);
// "HH:MM:SS.mmm" and a newline; the buffer holds 32 characters.
HALMEK_API char* TimeFormatDelta(char* buffer, uint32_t milliseconds);
// Milliseconds of a monotonic clock, wrapping at 32 bits.
HALMEK_API uint32_t TimeTickCount();
HALMEK_API uint32_t TimeTicksPerSec();
// a - b across a wrap of the counter.
HALMEK_API uint32_t TimeTickDelta(uint32_t a, uint32_t b);

} // extern "C"
