/*
 * Converts between automation dates, calendar fields, English text and SYSTEMTIME. A date is a
 * double that counts days from 30 December 1899, with the time of day in the fraction. Split takes
 * such a number apart and Join builds one, and both lean on the day-count functions, which work
 * from 1970. Text input goes through Scanner and ParseTime into Join, which makes the range
 * checks, while text output starts from Split.
 */
#include "number.h"

#include <com/variant.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace com {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date, and back.
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // Years are counted from March, so January and February belong to the year before. That puts
    // the leap day at the very end of a year, where it shifts no other month.
    y -= m <= 2;
    // Rounds towards minus infinity, since plain division would put negative years in the wrong
    // 400-year era.
    long long era = (y >= 0 ? y : y - 399) / 400;
    auto yoe = static_cast<unsigned>(y - era * 400);
    // The month term gives the days before a month counted from March: 0 for March, 31 for April,
    // 61 for May.
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, unsigned& m, unsigned& d)
{
    // 719468 is the number of days from 1 March of year 0 to 1 January 1970, so the count now
    // starts on an era boundary.
    z += 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days passed so far, so that dividing by 365 gives the year within the
    // era.
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long yy = static_cast<long long>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted with the previous year, so the year is raised again for
    // them.
    y = static_cast<int>(yy + (m <= 2));
}

// Comes to -25569, the day number of the automation epoch counted from 1970.
const long long kEpochOffset = DaysFromCivil(1899, 12, 30);

bool DaysInMonthOk(int y, unsigned m, unsigned d)
{
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1)
        return false;
    // 1900 is not a leap year but 2000 is, so 29 February is refused for the first and accepted
    // for the second.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1u : 0u);
}

struct Parts {
    int year;
    unsigned month, day, hour, minute, second, dayOfWeek;
};

// The date's parts to the nearest second.
bool Split(double date, Parts& p)
{
    // Written as a negated range test so that a NaN, which fails both comparisons, is refused too.
    // The upper end has half a second of slack for rounding.
    if (!(date >= kMinDate && date <= kMaxDate + 0.5 / 86400))
        return false;
    double whole = std::trunc(date);
    auto days = static_cast<long long>(whole);
    // The fraction is a time of day without a sign, even before the epoch: -1.25 is 29 December
    // 1899 at 06:00.
    auto seconds = static_cast<long long>(std::llround(std::fabs(date - whole) * 86400.0));
    if (seconds >= 86400) {
        seconds -= 86400;
        days += date < 0 ? -1 : 1;
    }
    long long civil = days + kEpochOffset;
    CivilFromDays(civil, p.year, p.month, p.day);
    p.hour = static_cast<unsigned>(seconds / 3600);
    p.minute = static_cast<unsigned>(seconds / 60 % 60);
    p.second = static_cast<unsigned>(seconds % 60);
    // The remainder may be negative, from -6 to 6. Adding 11 makes it positive and also shifts day
    // 0 to 4, with Sunday as 0.
    p.dayOfWeek = static_cast<unsigned>(((civil % 7) + 11) % 7); // 1970-01-01 was a Thursday
    return p.year >= 100 && p.year <= 9999;
}

bool Join(int y, unsigned m, unsigned d, unsigned h, unsigned mi, unsigned s, double& out)
{
    if (y < 100 || y > 9999 || !DaysInMonthOk(y, m, d) || h > 23 || mi > 59 || s > 59)
        return false;
    double days = static_cast<double>(DaysFromCivil(y, m, d) - kEpochOffset);
    double time = (h * 3600.0 + mi * 60.0 + s) / 86400.0;
    // For days before the epoch the time is subtracted, to match Split. 29 December 1899 at 06:00
    // gives -1 - 0.25 = -1.25; adding would give -0.75, which reads back as 18:00 on the 30th.
    out = days >= 0 ? days + time : days - time;
    return true;
}

// A little scanner over the date text.
struct Scanner {
    std::string_view t;
    size_t i = 0;
    void Spaces()
    {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t'))
            ++i;
    }
    bool Number(unsigned& v, int& digits)
    {
        v = 0;
        digits = 0;
        // Stopping after five digits keeps the value at 99999 or less, so it cannot overflow. The
        // digit count lets ParseDate tell "24" from "0024".
        while (i < t.size() && t[i] >= '0' && t[i] <= '9' && digits < 5) {
            v = v * 10 + static_cast<unsigned>(t[i++] - '0');
            ++digits;
        }
        return digits > 0;
    }
    bool Take(char c)
    {
        if (i < t.size() && t[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    bool Done() const { return i == t.size(); }
};

// Needs hours and minutes; seconds are optional. Without an AM or PM mark the hour is not
// range-checked here but in Join.
bool ParseTime(Scanner& s, unsigned& h, unsigned& mi, unsigned& sec)
{
    int digits = 0;
    sec = 0;
    if (!s.Number(h, digits) || !s.Take(':') || !s.Number(mi, digits))
        return false;
    if (s.Take(':')) {
        if (!s.Number(sec, digits))
            return false;
        if (s.Take('.')) {
            unsigned fraction = 0;
            // A fraction of a second is read past and dropped, not rounded, so "1:02:03.9" gives 3
            // seconds.
            s.Number(fraction, digits);
        }
    }
    size_t before = s.i;
    s.Spaces();
    // Clearing bit 0x20 turns a lower-case ASCII letter into upper case. Positions past the end
    // give a null character, so looking ahead needs no further check.
    auto upper = [&](size_t k) { return k < s.t.size() ? static_cast<char>(s.t[k] & ~0x20) : '\0'; };
    char c = upper(s.i);
    if ((c == 'A' || c == 'P') && (upper(s.i + 1) == 'M' || s.i + 1 == s.t.size() || s.t[s.i + 1] == ' ')) {
        if (h < 1 || h > 12)
            return false;
        // 12 wraps to 0 before the PM half is added, so 12 AM gives 0, 12 PM gives 12 and 1 PM
        // gives 13.
        h = (h % 12) + (c == 'P' ? 12 : 0);
        s.i += upper(s.i + 1) == 'M' ? 2 : 1;
    } else {
        s.i = before;
    }
    return true;
}

} // namespace

std::string DateToText(double date, unsigned long flags)
{
    Parts p{};
    if (!Split(date, p))
        return std::string();
    char text[64];
    std::string out;
    bool hasDay = std::trunc(date) != 0;
    bool hasTime = p.hour || p.minute || p.second;
    bool showDate = !(flags & VAR_TIMEVALUEONLY) && (hasDay || (flags & VAR_DATEVALUEONLY));
    // The time is also shown when no date is, so 0.0 prints "12:00:00 AM" rather than nothing. 2.0
    // prints only "1/1/1900".
    bool showTime = !(flags & VAR_DATEVALUEONLY) && (hasTime || !showDate);
    if (showDate) {
        std::snprintf(text, sizeof text, "%u/%u/%04d", p.month, p.day, p.year);
        out = text;
    }
    if (showTime) {
        unsigned h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
        std::snprintf(text, sizeof text, "%s%u:%02u:%02u %s", showDate ? " " : "", h12, p.minute, p.second,
                      p.hour < 12 ? "AM" : "PM");
        out += text;
    }
    return out;
}

// English forms: "M/D/YYYY", "M/D/YY" (years 00-29 are 2000s), "YYYY-MM-DD",
// each optionally followed by a time "h:mm[:ss] [AM|PM]" (after a space or
// 'T'), or a time alone (on 30 December 1899).
bool ParseDate(std::string_view text, double& out)
{
    Scanner s{text};
    s.Spaces();
    unsigned a = 0, b = 0, c = 0, h = 0, mi = 0, sec = 0;
    int da = 0, db = 0, dc = 0;
    size_t start = s.i;
    bool haveDate = false;
    int year = 1899;
    unsigned month = 12, day = 30;
    if (s.Number(a, da)) {
        char sep = s.i < s.t.size() ? s.t[s.i] : '\0';
        if ((sep == '/' || sep == '-' || sep == '.') && s.Take(sep) && s.Number(b, db) && s.Take(sep) &&
            s.Number(c, dc)) {
            haveDate = true;
            // Four digits in front mean year first; otherwise the order is month, day, year. The
            // separator has to be the same in both places.
            if (da == 4) {
                year = static_cast<int>(a);
                month = b;
                day = c;
            } else {
                month = a;
                day = b;
                year = static_cast<int>(c);
                if (dc <= 2)
                    year += year < 30 ? 2000 : 1900;
                else if (dc > 4)
                    return false;
            }
        } else {
            // The number was not the start of a date, so scanning goes back and "10:30" is read
            // again as a time.
            s.i = start;
        }
    }
    if (haveDate) {
        bool needTime = s.Take('T') || s.Take('t');
        if (!needTime)
            s.Spaces();
        // After a 'T' a time must follow, while after spaces it may be missing and the date stands
        // for midnight.
        if ((needTime || !s.Done()) && !ParseTime(s, h, mi, sec))
            return false;
    } else if (!ParseTime(s, h, mi, sec)) {
        return false;
    }
    s.Spaces();
    if (!s.Done())
        return false;
    return Join(year, month, day, h, mi, sec, out);
}

} // namespace com

INT VariantTimeToSystemTime(DATE time, SYSTEMTIME* out)
{
    com::Parts p{};
    if (!out || !com::Split(time, p))
        return FALSE;
    *out = SYSTEMTIME{static_cast<WORD>(p.year),      static_cast<WORD>(p.month),
                      static_cast<WORD>(p.dayOfWeek), static_cast<WORD>(p.day),
                      static_cast<WORD>(p.hour),      static_cast<WORD>(p.minute),
                      static_cast<WORD>(p.second),    0};
    return TRUE;
}

// Milliseconds and the day of the week are ignored. If a field is out of range, *out is left
// unchanged.
INT SystemTimeToVariantTime(const SYSTEMTIME* in, DATE* out)
{
    if (!in || !out)
        return FALSE;
    return com::Join(in->wYear, in->wMonth, in->wDay, in->wHour, in->wMinute, in->wSecond, *out) ? TRUE : FALSE;
}
