// Protocol dates and times as SYSTEMTIME and back, and 64-bit counts.
#include <vogmsg/vogconvert.h>

#include <cmath>
#include <limits>

namespace Vog {

namespace {

// Packs the date as decimal digits, year first: 1 March 2025 becomes 20250301.
int32_t DateNumber(const SYSTEMTIME& st) { return st.wYear * 10000 + st.wMonth * 100 + st.wDay; }

// Packs the time the same way. Half past nine becomes 93000, as a leading zero hour digit has no
// place in a number.
int32_t TimeNumber(const SYSTEMTIME& st) { return st.wHour * 10000 + st.wMinute * 100 + st.wSecond; }

// Takes the digits apart again without checking that the date exists. The day of the week is not
// set, and 0 yields year, month and day 0.
void SetDate(SYSTEMTIME& st, int32_t v)
{
    st.wYear = static_cast<WORD>((v / 10000) % 10000);
    st.wMonth = static_cast<WORD>((v / 100) % 100);
    st.wDay = static_cast<WORD>(v % 100);
}

// 93000 splits into 9, 30 and 0. The values are not checked against the clock, so 256199 would
// give hour 25, minute 61 and second 99.
void SetTime(SYSTEMTIME& st, int32_t t)
{
    st.wHour = static_cast<WORD>((t / 10000) % 100);
    st.wMinute = static_cast<WORD>((t / 100) % 100);
    st.wSecond = static_cast<WORD>(t % 100);
}

} // namespace

VogDate VogConvert::Date(const SYSTEMTIME& st) { return VogDate(DateNumber(st)); }

VogDateTime VogConvert::DateTime(const SYSTEMTIME& st)
{
    VogDateTime v;
    v.date = DateNumber(st);
    v.time = TimeNumber(st);
    return v;
}

VogDateTimeMS VogConvert::DateTimeMS(const SYSTEMTIME& st)
{
    VogDateTimeMS v;
    v.date = DateNumber(st);
    v.time = TimeNumber(st);
    v.millisec = st.wMilliseconds;
    return v;
}

SYSTEMTIME VogConvert::Date(const VogDate& date)
{
    SYSTEMTIME st{};
    SetDate(st, date);
    return st;
}

SYSTEMTIME VogConvert::DateTime(const VogDateTime& dateTime)
{
    SYSTEMTIME st{};
    SetDate(st, dateTime.date);
    SetTime(st, dateTime.time);
    return st;
}

SYSTEMTIME VogConvert::DateTime(const VogDateTimeMS& dateTime)
{
    SYSTEMTIME st{};
    SetDate(st, dateTime.date);
    SetTime(st, dateTime.time);
    // The remainder keeps the field below a full second, so 1005 is stored as 5.
    st.wMilliseconds = static_cast<WORD>(static_cast<int32_t>(dateTime.millisec) % 1000);
    return st;
}

int64_t VogConvert::Int64(const VogLongInt& value)
{
    // Converting a double outside the 64-bit range is undefined, so the ends
    // of the range stand in for what lies beyond them.
    const double v = value.value;
    if (std::isnan(v))
        return 0;
    // This bound is 2 to the power 63, which a double holds exactly. The largest int64_t is one
    // less and has no exact double, so the test must include equality.
    if (v >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    if (v <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    // The cast drops the fraction towards zero: 2.7 gives 2 and -2.7 gives -2.
    return static_cast<int64_t>(v);
}

} // namespace Vog
