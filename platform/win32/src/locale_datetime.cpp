// GetDateFormat and GetTimeFormat: format pictures of day, month, year,
// era, hour, minute, second and time-marker elements, with quoted text.
#include "locale_internal.h"

#include <win32/error.h>
#include <win32/time.h>

#include <cstdio>
#include <string>

namespace {

// Turns a date or time into text by following a format picture. GetDateFormatA and GetTimeFormatA
// check the buffer, flags, locale and time fields, take the caller's picture or the locale's, and
// pass the text built by FormatDate or FormatTime to HandOut. Both formatters give Walk a callback
// that writes the picture letters it knows and returns false for others, which Walk copies as
// literals. Callback and Walk append to the same string, so the output keeps the order of the
// picture.
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the array unchecked.
int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// 0 for Monday .. 6 for Sunday, the order of the locale's day names.
int MondayBasedWeekday(int year, int month, int day)
{
    // Days since 1970-01-01 (a Thursday), by the civil-from-days inverse.
    const int y = year - (month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted first to round down to their
    // 400-year era.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Counts months from March as 0, which puts February last and a leap day at the end of the
    // year.
    const int mp = (month + 9) % 12;
    // The fraction gives the days before the month: for April, mp is 1 and (153 + 2) / 5 is 31,
    // the length of March.
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    const long days = static_cast<long>(era) * 146097 + doe - 719468;
    // 1970-01-01 is day 0 and gives 3, Thursday. Adding 7 keeps the remainder of earlier dates
    // from being negative.
    return static_cast<int>(((days % 7) + 7 + 3) % 7);
}

std::string Number(int value, int width)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

// Runs of one picture letter are elements; text in single quotes (with ''
// for a quote) and every other character are copied.
template <class Element> void Walk(const std::string& picture, Element element, std::string& literal)
{
    // There is no step in the loop head: the quote branch and the run branch each advance i
    // themselves.
    for (size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        if (c == '\'') {
            ++i;
            while (i < picture.size()) {
                if (picture[i] == '\'') {
                    // Inside quotes a doubled quote is text and does not close them: 'o''clock'
                    // gives o'clock. An unclosed quote takes the rest of the picture.
                    if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                        literal += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += picture[i++];
            }
            continue;
        }
        size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c)
            ++run;
        if (!element(c, run))
            literal.append(run, c);
        i += run;
    }
}

std::string FormatDate(LCID resolved, const SYSTEMTIME& d, const std::string& picture)
{
    using win32::nls::LocaleValue;
    std::string out;
    const auto element = [&](char c, size_t run) {
        switch (c) {
        case 'd':
            // For Tuesday, 5 March 2024, d gives "5", dd "05", ddd "Tue" and longer runs "Tuesday"
            // in English. The weekday is computed from the date, so the caller's wDayOfWeek is not
            // used.
            if (run == 1)
                out += std::to_string(d.wDay);
            else if (run == 2)
                out += Number(d.wDay, 2);
            else
                out += LocaleValue(resolved,
                                   (run == 3 ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1) +
                                       MondayBasedWeekday(d.wYear, d.wMonth, d.wDay),
                                   false);
            return true;
        case 'M':
            if (run == 1)
                out += std::to_string(d.wMonth);
            else if (run == 2)
                out += Number(d.wMonth, 2);
            else
                out += LocaleValue(resolved, (run == 3 ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1) + d.wMonth - 1,
                                   false);
            return true;
        case 'y':
            // For 2005, y gives "5", yy "05" and longer runs "2005".
            if (run == 1)
                out += std::to_string(d.wYear % 100);
            else if (run == 2)
                out += Number(d.wYear % 100, 2);
            else
                out += std::to_string(d.wYear);
            return true;
        case 'g': out += resolved == LOCALE_HUNGARIAN ? "i. sz." : "A.D."; return true;
        default: return false;
        }
    };
    Walk(picture, element, out);
    return out;
}

std::string FormatTime(LCID resolved, bool useOverride, DWORD flags, const SYSTEMTIME& t, const std::string& picture)
{
    using win32::nls::LocaleValue;
    std::string out;
    // A suppressed element takes the separator before it along; one that
    // comes before any element written takes the separator after it.
    size_t lastElementEnd = 0;
    bool anyWritten = false;
    bool dropLeading = false;
    // Cuts the output back to the end of the last written element. With TIME_NOSECONDS, "h:mm:ss
    // tt" at 15:04 has reached "3:04:" when ss comes; it shrinks to "3:04", and the marker then
    // makes it "3:04 PM".
    const auto suppress = [&] {
        out.resize(lastElementEnd);
        if (!anyWritten)
            dropLeading = true;
    };
    const auto element = [&](char c, size_t run) {
        // Must agree with the flag tests in the switch below, because a leading separator has to
        // go before the element is appended.
        const bool writes = (c == 'h' || c == 'H') || (c == 'm' && !(flags & TIME_NOMINUTESORSECONDS)) ||
            (c == 's' && !(flags & (TIME_NOMINUTESORSECONDS | TIME_NOSECONDS))) ||
            (c == 't' && !(flags & (TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT)));
        if (writes && dropLeading) {
            // Nothing has been written yet, so lastElementEnd is still 0 and all literal text so
            // far goes. With TIME_NOTIMEMARKER, "tt h" loses the space and starts with the hour.
            out.resize(lastElementEnd);
            dropLeading = false;
        }
        switch (c) {
        case 'h':
        case 'H': {
            int hour = t.wHour;
            if (c == 'h' && !(flags & TIME_FORCE24HOURFORMAT)) {
                // On the 12-hour clock 0 and 12 both show as 12, and 13 as 1.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += run >= 2 ? Number(hour, 2) : std::to_string(hour);
            break;
        }
        case 'm':
            if (flags & TIME_NOMINUTESORSECONDS) {
                suppress();
                return true;
            }
            out += run >= 2 ? Number(t.wMinute, 2) : std::to_string(t.wMinute);
            break;
        case 's':
            if (flags & (TIME_NOMINUTESORSECONDS | TIME_NOSECONDS)) {
                suppress();
                return true;
            }
            out += run >= 2 ? Number(t.wSecond, 2) : std::to_string(t.wSecond);
            break;
        case 't': {
            if (flags & (TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT)) {
                suppress();
                return true;
            }
            // Unlike the day names, the markers may come from the user's settings. Noon counts as
            // the second half of the day.
            const std::string marker = LocaleValue(resolved, t.wHour < 12 ? LOCALE_S1159 : LOCALE_S2359, useOverride);
            out += run >= 2 ? marker : marker.substr(0, 1);
            break;
        }
        default: return false;
        }
        // Suppressed elements have returned before this point, so a later suppression also removes
        // the separators between them.
        lastElementEnd = out.size();
        anyWritten = true;
        return true;
    };
    Walk(picture, element, out);
    return out;
}

bool BadBuffer(LPSTR text, int size)
{
    if (size < 0 || (size > 0 && !text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return true;
    }
    return false;
}

} // namespace

int GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR text, int size)
{
    using namespace win32::nls;
    if (BadBuffer(text, size))
        return 0;
    const DWORD known = DATE_SHORTDATE | DATE_LONGDATE | LOCALE_NOUSEROVERRIDE;
    // A caller's picture excludes all these flags, since they only choose among the locale's
    // pictures.
    if ((flags & ~known) || (flags & DATE_SHORTDATE && flags & DATE_LONGDATE) || (format && (flags & known))) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const LCID resolved = ResolveLocale(locale);
    if (!resolved)
        return 0;
    SYSTEMTIME d{};
    if (date)
        d = *date;
    else
        GetLocalTime(&d);
    // The month is tested before DaysInMonth uses it as an index. 29 February passes for 2024 but
    // not for 2023.
    if (d.wYear < 1 || d.wYear > 9999 || d.wMonth < 1 || d.wMonth > 12 || d.wDay < 1 ||
        d.wDay > DaysInMonth(d.wYear, d.wMonth)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const bool useOverride = !(flags & LOCALE_NOUSEROVERRIDE);
    const std::string picture = format
        ? std::string(format)
        : LocaleValue(resolved, flags & DATE_LONGDATE ? LOCALE_SLONGDATE : LOCALE_SSHORTDATE, useOverride);
    return HandOut(FormatDate(resolved, d, picture), text, size);
}

int GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR text, int size)
{
    using namespace win32::nls;
    if (BadBuffer(text, size))
        return 0;
    const DWORD known =
        TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT | LOCALE_NOUSEROVERRIDE;
    // The TIME_ flags may accompany a caller's picture, because they act on its elements; only the
    // override flag is refused.
    if ((flags & ~known) || (format && (flags & LOCALE_NOUSEROVERRIDE))) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const LCID resolved = ResolveLocale(locale);
    if (!resolved)
        return 0;
    SYSTEMTIME t{};
    if (time)
        t = *time;
    else
        GetLocalTime(&t);
    // The date fields are not looked at, so a caller may leave them zero.
    if (t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 || t.wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const bool useOverride = !(flags & LOCALE_NOUSEROVERRIDE);
    const std::string picture = format ? std::string(format) : LocaleValue(resolved, LOCALE_STIMEFORMAT, useOverride);
    return HandOut(FormatTime(resolved, useOverride, flags, t, picture), text, size);
}
