/*
 * Converts DBTIMESTAMP to and from the DATE double and text, and writes DBDATE and DBTIME as text.
 * Calendar work goes through day counts from 1970-01-01, which kDateEpoch shifts to day zero of
 * DATE. Parsing moves a position through the text with small helpers that check shape and digit
 * counts; IsValidTimestamp then judges the ranges. The functions keep no state between calls.
 */
#include "datetime.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace oledb::detail {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date, and back.
long long DaysFromCivil(int y, unsigned m, unsigned d)
{
    using namespace std::chrono;
    return sys_days(year_month_day(year(y), month(m), day(d))).time_since_epoch().count();
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d)
{
    using namespace std::chrono;
    year_month_day date{sys_days(days(z))};
    y = static_cast<int>(date.year());
    m = static_cast<unsigned>(date.month());
    d = static_cast<unsigned>(date.day());
}

// Subtracting it moves a count to the DATE epoch: 1970-01-01 is 0 here and 25569 as a DATE.
constexpr long long kDateEpoch = -25569; // 1899-12-30 in days from 1970-01-01
constexpr long long kMillisPerDay = 86400000;

// Reads at most maxDigits and succeeds with at least minDigits. pos moves past the digits even on
// failure, so a caller that wants another try must restore it. Callers ask for nine digits at
// most, which fits 32 bits.
bool Digits(std::string_view text, size_t& pos, size_t minDigits, size_t maxDigits, unsigned long& value,
            size_t* count = nullptr)
{
    size_t start = pos;
    value = 0;
    while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9')
        value = value * 10 + static_cast<unsigned long>(text[pos++] - '0');
    if (count)
        *count = pos - start;
    return pos - start >= minDigits;
}

bool Expect(std::string_view text, size_t& pos, char c)
{
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// Checks the shape but not the ranges. The fraction is scaled to nanoseconds: ".25" reads 25 with
// two digits, and seven multiplications by ten give 250000000. A tenth digit stays unread, and the
// caller's end-of-text test then refuses the text.
bool ParseTime(std::string_view text, size_t& pos, DBTIMESTAMP& out)
{
    unsigned long h = 0, mi = 0, s = 0;
    if (!Digits(text, pos, 1, 2, h) || !Expect(text, pos, ':') || !Digits(text, pos, 2, 2, mi) ||
        !Expect(text, pos, ':') || !Digits(text, pos, 2, 2, s))
        return false;
    out.hour = static_cast<USHORT>(h);
    out.minute = static_cast<USHORT>(mi);
    out.second = static_cast<USHORT>(s);
    out.fraction = 0;
    if (Expect(text, pos, '.')) {
        unsigned long f = 0;
        size_t count = 0;
        if (!Digits(text, pos, 1, 9, f, &count))
            return false;
        for (; count < 9; ++count)
            f *= 10;
        out.fraction = static_cast<ULONG>(f);
    }
    return true;
}

} // namespace

bool IsValidTimestamp(const DBTIMESTAMP& t)
{
    using namespace std::chrono;
    return year_month_day(year(t.year), month(t.month), day(t.day)).ok() && t.hour < 24 && t.minute < 60 &&
        t.second < 60 && t.fraction < 1000000000u;
}

bool TimestampToDate(const DBTIMESTAMP& t, DATE& out)
{
    if (!IsValidTimestamp(t) || t.year < 100 || t.year > 9999)
        return false;
    // With the time below, 1899-12-29 06:00 gives day -1 and time 0.25, so the result is -1.25.
    long long day = DaysFromCivil(t.year, t.month, t.day) - kDateEpoch;
    double time = (t.hour * 3600.0 + t.minute * 60.0 + t.second + t.fraction / 1e9) / 86400.0;
    // Before the epoch the time still counts forwards from midnight: the
    // fraction's magnitude is the time of day.
    out = day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
    return true;
}

bool DateToTimestamp(DATE date, DBTIMESTAMP& out)
{
    if (!std::isfinite(date) || date < -657434.0 || date >= 2958466.0)
        return false;
    double whole = std::trunc(date);
    // The absolute value undoes that sign rule: -1.25 leaves 0.25, or 21600000 ms, which is 06:00.
    long long millis = std::llround(std::fabs(date - whole) * kMillisPerDay);
    long long day = static_cast<long long>(whole);
    if (millis >= kMillisPerDay) {
        millis -= kMillisPerDay;
        day += date >= 0 ? 1 : -1;
    }
    long long y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(day + kDateEpoch, y, m, d);
    // Checked again after rounding, since the last instant of 9999-12-31 can round up into year
    // 10000.
    if (y < 100 || y > 9999)
        return false;
    out.year = static_cast<SHORT>(y);
    out.month = static_cast<USHORT>(m);
    out.day = static_cast<USHORT>(d);
    out.hour = static_cast<USHORT>(millis / 3600000);
    out.minute = static_cast<USHORT>(millis / 60000 % 60);
    out.second = static_cast<USHORT>(millis / 1000 % 60);
    // Whole milliseconds only, so finer digits of a timestamp do not survive a trip through DATE.
    out.fraction = static_cast<ULONG>(millis % 1000) * 1000000u;
    return true;
}

std::string TimestampText(const DBTIMESTAMP& t)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    std::string result = text;
    if (t.fraction) {
        char fraction[16];
        std::snprintf(fraction, sizeof fraction, ".%09u", static_cast<unsigned>(t.fraction));
        std::string f = fraction;
        // Turns ".250000000" into ".25". It stops in time because a fraction other than zero has a
        // digit other than zero.
        while (f.back() == '0')
            f.pop_back();
        result += f;
    }
    return result;
}

std::string DateText(const DBDATE& d)
{
    char text[24];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", d.year, d.month, d.day);
    return text;
}

std::string TimeText(const DBTIME& t)
{
    char text[24];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", t.hour, t.minute, t.second);
    return text;
}

// Tries a date first, then a time alone. When the result is None, out may hold partly filled
// fields.
TimestampParts ParseTimestamp(std::string_view text, DBTIMESTAMP& out)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    out = DBTIMESTAMP{};
    size_t pos = 0;
    unsigned long y = 0, m = 0, d = 0;
    size_t yearDigits = 0;
    size_t save = pos;
    if (Digits(text, pos, 4, 4, y, &yearDigits) && Expect(text, pos, '-') && Digits(text, pos, 1, 2, m) &&
        Expect(text, pos, '-') && Digits(text, pos, 1, 2, d)) {
        out.year = static_cast<SHORT>(y);
        out.month = static_cast<USHORT>(m);
        out.day = static_cast<USHORT>(d);
        if (pos == text.size())
            return IsValidTimestamp(out) ? TimestampParts::Date : TimestampParts::None;
        if (!Expect(text, pos, ' ') && !Expect(text, pos, 'T'))
            return TimestampParts::None;
        if (!ParseTime(text, pos, out) || pos != text.size() || !IsValidTimestamp(out))
            return TimestampParts::None;
        return TimestampParts::Both;
    }
    // The date attempt may have eaten digits, such as the "12" of "12:30:00", so the time starts
    // over.
    pos = save;
    if (ParseTime(text, pos, out) && pos == text.size()) {
        // Day zero of DATE, so TimestampToDate turns "06:00:00" into 0.25.
        out.year = 1899;
        out.month = 12;
        out.day = 30;
        return IsValidTimestamp(out) ? TimestampParts::Time : TimestampParts::None;
    }
    return TimestampParts::None;
}

} // namespace oledb::detail
