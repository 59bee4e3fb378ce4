/*
 * Turns calendar times into local fields, OLE day numbers and text, and reads them back from text.
 * CTime keeps a time_t and breaks it down anew for each field asked. COleDateTime keeps a day
 * number with a status, and SetDateTime checks the fields and sets the two together; parsing ends
 * there too. The getters and both Format methods go through GetAsSystemTime, which refuses a value
 * that is not valid. Where the user's day and month names are wanted, WithUsersNames writes them
 * into the format before FormatTm hands the rest to strftime.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mfc/timevalues.h>
#include <vector>
#include <win32/time.h>

namespace {

// strftime into a CString; formats that make nothing give "".
CString FormatTm(const struct tm& tm, LPCSTR format)
{
    // strftime returns 0 both for an empty result and for a buffer too small, so an empty format
    // is answered before the loop.
    if (format == nullptr || *format == '\0')
        return CString();
    std::vector<char> buffer(256);
    // Six sizes are tried, from 256 to 262144 bytes. The limit ends the loop for a format whose
    // result is truly empty, which looks the same as one that did not fit.
    for (int tries = 0; tries < 6; ++tries) {
        size_t n = std::strftime(buffer.data(), buffer.size(), format, &tm);
        if (n > 0)
            return CString(buffer.data(), static_cast<int>(n));
        buffer.resize(buffer.size() * 4);
    }
    return CString();
}

// Takes the fields as ints, before any narrowing, so that a wrapped value cannot pass. Second 60
// is refused.
bool ValidDate(int year, int month, int day, int hour, int minute, int second)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    // 1900 divides by 100 but not by 400, so its February ends on 28; 2000 divides by 400 and has
    // 29.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int last = days[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

// The caller must look at ok before it uses the fields.
SYSTEMTIME Split(DATE date, bool& ok)
{
    SYSTEMTIME st{};
    ok = VariantTimeToSystemTime(date, &st) != 0;
    return st;
}

// GetLocaleInfoA returns 0 on failure, also when the value does not fit the buffer; the caller
// then gets an empty string.
CString LocaleInfo(LCID locale, LCTYPE type)
{
    char buffer[128] = {};
    int n = GetLocaleInfoA(locale, type, buffer, sizeof buffer);
    return n > 0 ? CString(buffer) : CString();
}

// The directives that name a day, a month or the half of the day, written
// out in the user's language from the locale service (the C library would
// take the process locale's); the numeric ones stay for strftime.
CString WithUsersNames(LPCSTR format, const SYSTEMTIME& st)
{
    if (format == nullptr)
        return CString();
    // The locale's days run from Monday, SYSTEMTIME's from Sunday.
    const LCTYPE day = static_cast<LCTYPE>((st.wDayOfWeek + 6) % 7);
    // Both numbers are offsets from the first of a run of locale constants: Sunday's 0 becomes 6,
    // Monday's 1 becomes 0, and month 12 becomes 11. A month out of range falls back to the first,
    // so the constant stays within the run.
    const LCTYPE month = static_cast<LCTYPE>(st.wMonth >= 1 && st.wMonth <= 12 ? st.wMonth - 1 : 0);
    CString expanded;
    for (const char* p = format; *p != '\0'; ++p) {
        // A lone % at the end has no directive letter and is copied as it stands.
        if (*p != '%' || p[1] == '\0') {
            expanded += *p;
            continue;
        }
        CString name;
        bool named = true;
        switch (p[1]) {
        case 'a': name = LocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SABBREVDAYNAME1 + day); break;
        case 'A': name = LocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1 + day); break;
        case 'b':
        case 'h': name = LocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SABBREVMONTHNAME1 + month); break;
        case 'B': name = LocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME1 + month); break;
        case 'p': name = LocaleInfo(LOCALE_USER_DEFAULT, st.wHour < 12 ? LOCALE_S1159 : LOCALE_S2359); break;
        default: named = false; break;
        }
        // Both characters are copied together, so the second % of "%%" never starts a directive:
        // "%%a" reaches strftime unchanged and prints "%a".
        if (!named) {
            expanded += p[0];
            expanded += p[1];
        } else {
            // The result is a strftime format still, so a % within a name must be doubled to print
            // as one.
            name.Replace("%", "%%");
            expanded += name;
        }
        // Steps over the directive's letter; the loop's own step takes the next character.
        ++p;
    }
    return expanded;
}

} // namespace

// --- CTime -------------------------------------------------------------------

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst)
{
    // The fields are local time. mktime carries those out of range over, so month 13 of 2023 gives
    // January 2024, and a negative dst leaves it to the library whether summer time holds. A time
    // it cannot represent gives -1.
    struct tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = dst;
    m_time = std::mktime(&tm);
}

// The weekday and the milliseconds are dropped.
CTime::CTime(const SYSTEMTIME& st, int dst) : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, dst)
{
}

CTime CTime::GetCurrentTime() { return CTime(std::time(nullptr)); }

// localtime_r fills the caller's own struct, not the library's shared one, so threads do not
// overwrite each other's fields.
struct tm CTime::Local() const
{
    struct tm tm {};
    localtime_r(&m_time, &tm);
    return tm;
}

// struct tm counts years from 1900 and months from 0: 2024 is held as 124, January as 0.
int CTime::GetYear() const { return Local().tm_year + 1900; }
int CTime::GetMonth() const { return Local().tm_mon + 1; }
int CTime::GetDay() const { return Local().tm_mday; }
int CTime::GetHour() const { return Local().tm_hour; }
int CTime::GetMinute() const { return Local().tm_min; }
int CTime::GetSecond() const { return Local().tm_sec; }
// From 1 for Sunday to 7 for Saturday.
int CTime::GetDayOfWeek() const { return Local().tm_wday + 1; }

// Day and month names come from the C library's locale here, unlike in COleDateTime::Format.
CString CTime::Format(LPCSTR format) const { return FormatTm(Local(), format); }

CString CTime::FormatGmt(LPCSTR format) const
{
    struct tm tm {};
    gmtime_r(&m_time, &tm);
    return FormatTm(tm, format);
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    st = win32::SystemTimeFromTm(Local());
    return TRUE;
}

// --- COleDateTime ------------------------------------------------------------

COleDateTime::COleDateTime(const SYSTEMTIME& st)
{
    // Fields out of range leave the object invalid, so a caller has to look at the status.
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

COleDateTime::COleDateTime(time_t time)
{
    struct tm tm {};
    if (localtime_r(&time, &tm) == nullptr) {
        m_status = invalid;
        return;
    }
    SetDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime COleDateTime::GetCurrentTime() { return COleDateTime(std::time(nullptr)); }

// Returns 0 when the date was set and 1 when it was refused, the reverse of a BOOL.
int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // The 0 in third place is the day of the week, the last one the milliseconds.
    SYSTEMTIME st{
        static_cast<WORD>(year),   static_cast<WORD>(month),  0, static_cast<WORD>(day), static_cast<WORD>(hour),
        static_cast<WORD>(minute), static_cast<WORD>(second), 0};
    DATE date = 0;
    // ValidDate must come first: the casts above could turn month 65537 into 1, and only the ints
    // show it.
    if (!ValidDate(year, month, day, hour, minute, second) || !SystemTimeToVariantTime(&st, &date)) {
        // The former day number is dropped, so that no old date stays beside the invalid status.
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    m_dt = date;
    m_status = valid;
    return 0;
}

BOOL COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    // Null and invalid are both refused here, and st is left as it was.
    if (m_status != valid)
        return FALSE;
    bool ok = false;
    st = Split(m_dt, ok);
    return ok;
}

// Each getter splits the whole day number again and gives the bad value when the date is null or
// invalid.
#define AFX_DATE_PART(name, field, bad)                                                                                \
    int COleDateTime::name() const                                                                                     \
    {                                                                                                                  \
        SYSTEMTIME st;                                                                                                 \
        return GetAsSystemTime(st) ? static_cast<int>(st.field) : (bad);                                               \
    }
AFX_DATE_PART(GetYear, wYear, -1)
AFX_DATE_PART(GetMonth, wMonth, -1)
AFX_DATE_PART(GetDay, wDay, -1)
AFX_DATE_PART(GetHour, wHour, -1)
AFX_DATE_PART(GetMinute, wMinute, -1)
AFX_DATE_PART(GetSecond, wSecond, -1)
#undef AFX_DATE_PART

int COleDateTime::GetDayOfWeek() const
{
    // SYSTEMTIME has Sunday as 0; the result runs from 1 for Sunday to 7, or is -1 without a valid
    // date.
    SYSTEMTIME st;
    return GetAsSystemTime(st) ? st.wDayOfWeek + 1 : -1;
}

CString COleDateTime::Format(LPCSTR format) const
{
    if (m_status == null)
        return CString();
    SYSTEMTIME st;
    if (!GetAsSystemTime(st))
        return CString("Invalid DateTime");
    // The names go in before strftime sees the format. The temporary string lives until the whole
    // expression ends, so its pointer holds during the call.
    return FormatTm(win32::TmFromSystemTime(st), WithUsersNames(format, st).GetString());
}

CString COleDateTime::Format(DWORD flags, LCID locale) const
{
    if (m_status == null)
        return CString();
    SYSTEMTIME st;
    if (!GetAsSystemTime(st))
        return CString("Invalid DateTime");
    bool wholeDay = st.wHour == 0 && st.wMinute == 0 && st.wSecond == 0;
    bool zeroDate = std::floor(m_dt) == 0;
    // Without flags, day number 45000.5 gives date and time, 45000.0 the date alone, 0.5 the time
    // alone, and 0.0 the date. With VAR_TIMEVALUEONLY midnight is written out as well.
    bool date = !(flags & VAR_TIMEVALUEONLY) && ((flags & VAR_DATEVALUEONLY) || !zeroDate || wholeDay);
    bool time = !(flags & VAR_DATEVALUEONLY) && ((flags & VAR_TIMEVALUEONLY) || !wholeDay);
    char buffer[128];
    CString text;
    if (date && GetDateFormatA(locale, DATE_SHORTDATE, &st, nullptr, buffer, sizeof buffer) > 0)
        text = buffer;
    if (time && GetTimeFormatA(locale, 0, &st, nullptr, buffer, sizeof buffer) > 0) {
        if (!text.IsEmpty())
            text += ' ';
        text += buffer;
    }
    return text;
}

BOOL COleDateTime::ParseDateTime(LPCSTR text, DWORD flags, LCID locale)
{
    // Set first, so that each early return below leaves the object invalid and not with its former
    // date.
    m_status = invalid;
    m_dt = 0;
    if (text == nullptr)
        return FALSE;
    CString input(text);
    input.Trim();
    if (input.IsEmpty())
        return FALSE;
    // The order of year, month and day in the locale's short date picture.
    CString picture = LocaleInfo(locale, LOCALE_SSHORTDATE);
    // Each letter counts once, where it first appears: "dd.MM.yyyy" gives "dmy". A picture without
    // all three falls back to "mdy".
    std::string order;
    for (int i = 0; i < picture.GetLength(); ++i) {
        char c = static_cast<char>(AfxToLower(picture[i]));
        if ((c == 'y' || c == 'm' || c == 'd') && order.find(c) == std::string::npos)
            order += c;
    }
    if (order.size() != 3)
        order = "mdy";
    // Numbers in the text, with where the time part starts (the first ':').
    std::vector<int> numbers;
    // An index into numbers, not into the text: "5/6/2024 10:30" gives 3, the place of the 10.
    size_t timeStart = std::string::npos;
    bool pm = false, am = false;
    const std::string& s = input.str();
    for (size_t i = 0; i < s.size();) {
        if (s[i] >= '0' && s[i] <= '9') {
            size_t j = i;
            long value = 0;
            // The bound keeps value from overflowing; a longer run of digits goes on as a further
            // number.
            while (j < s.size() && s[j] >= '0' && s[j] <= '9' && value < 100000)
                value = value * 10 + (s[j++] - '0');
            // The number before the ':' is not yet in the list, so the list's size is the index it
            // will get.
            if (j < s.size() && s[j] == ':' && timeStart == std::string::npos)
                timeStart = numbers.size();
            numbers.push_back(static_cast<int>(value));
            i = j;
            continue;
        }
        CString rest = CString(s.substr(i)).Left(2);
        if (rest.CompareNoCase("PM") == 0 || rest.CompareNoCase("DU") == 0)
            pm = true;
        if (rest.CompareNoCase("AM") == 0 || rest.CompareNoCase("DE") == 0)
            am = true;
        ++i;
    }
    // Without a ':' all numbers belong to the date, unless the flag asks for a time alone.
    size_t dateCount = timeStart == std::string::npos ? numbers.size() : timeStart;
    if (flags & VAR_TIMEVALUEONLY)
        dateCount = 0;
    // 30 December 1899 is day 0 of a DATE, so a time alone becomes a bare fraction: "18:00" gives
    // 0.75.
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
    if (dateCount != 0 && dateCount != 3)
        return FALSE;
    if (dateCount == 3) {
        for (size_t k = 0; k < 3; ++k) {
            int v = numbers[k];
            // Two-digit years turn at 30: 29 is 2029 and 30 is 1930. From 100 on the year is taken
            // as written.
            if (order[k] == 'y')
                year = v < 100 ? (v < 30 ? 2000 + v : 1900 + v) : v;
            else if (order[k] == 'm')
                month = v;
            else
                day = v;
        }
    }
    size_t timeCount = numbers.size() - dateCount;
    if (timeCount > 3 || (flags & VAR_DATEVALUEONLY && timeCount))
        return FALSE;
    if (timeCount >= 1)
        hour = numbers[dateCount];
    if (timeCount >= 2)
        minute = numbers[dateCount + 1];
    if (timeCount == 3)
        second = numbers[dateCount + 2];
    // 1 PM becomes 13 while 12 PM stays 12; below, 12 AM becomes 0.
    if (pm && hour < 12)
        hour += 12;
    if (am && hour == 12)
        hour = 0;
    // Without this a text with no numbers would pass as the valid day 0.
    if (timeCount == 0 && dateCount == 0)
        return FALSE;
    // Ranges are left to SetDateTime, so month 13 fails there and leaves the object invalid.
    return SetDateTime(year, month, day, hour, minute, second) == 0;
}

// The span counts in days, so 1.5 moves the date by 36 hours. The status is copied so that a null
// or invalid date does not turn valid by arithmetic.
COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    COleDateTime result(m_dt + span.m_span);
    result.m_status = m_status;
    return result;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const
{
    COleDateTime result(m_dt - span.m_span);
    result.m_status = m_status;
    return result;
}
