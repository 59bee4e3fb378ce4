// Display texts of protocol numbers, dates and times in the user's formats.
#include <vogmsg/vogconvert.h>

#include <win32/locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Vog {

namespace {

// The number format of the user's locale with its separator texts, read on
// the thread's first formatting call.
struct NumberLocale {
    bool loaded = false;
    NUMBERFMTA format{};
    // The format above points into these two buffers, so they have to live as long as it does.
    char decimalSep[10] = {};
    char thousandSep[10] = {};
};

thread_local NumberLocale numberLocale;
// Every VogFormat text is built here and returned as a pointer to it. The next formatting call on
// the same thread overwrites it, so a caller that needs two texts at once must copy the first.
thread_local char result[VogFormat::RESULT_SIZE];

// The buffer starts out zeroed, so a failed query reads as an empty string and gives 0.
int LocaleInt(LCTYPE type)
{
    char buf[10] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buf, sizeof buf);
    return std::atoi(buf);
}

void LoadNumberLocale()
{
    NumberLocale& n = numberLocale;
    n.format.NumDigits = static_cast<UINT>(LocaleInt(LOCALE_IDIGITS));
    n.format.LeadingZero = static_cast<UINT>(LocaleInt(LOCALE_ILZERO));
    char grouping[10] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SGROUPING, grouping, sizeof grouping);
    // The setting is a list such as "3;0" or "3;2;0", of which only the first digit is kept; both
    // give groups of three. Anything that does not start with a digit turns grouping off.
    n.format.Grouping = grouping[0] >= '0' && grouping[0] <= '9' ? static_cast<UINT>(grouping[0] - '0') : 0;
    if (!GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, n.decimalSep, sizeof n.decimalSep))
        std::strcpy(n.decimalSep, ".");
    if (!GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, n.thousandSep, sizeof n.thousandSep))
        n.thousandSep[0] = '\0';
    n.format.lpDecimalSep = n.decimalSep;
    n.format.lpThousandSep = n.thousandSep;
    n.format.NegativeOrder = static_cast<UINT>(LocaleInt(LOCALE_INEGNUMBER));
    n.loaded = true;
}

// The plain number localised with digits places, into the result.
void Localise(const char* plain, UINT digits)
{
    if (!numberLocale.loaded)
        LoadNumberLocale();
    // Works on a copy so that one call's digit count does not stay in the cached format. The
    // copied separator pointers still refer to the thread's own buffers.
    NUMBERFMTA format = numberLocale.format;
    format.NumDigits = digits;
    GetNumberFormatA(LOCALE_NEUTRAL, 0, plain, &format, result, VogFormat::RESULT_SIZE);
}

void Emit(const char* plain, bool localised, UINT digits)
{
    if (localised)
        Localise(plain, digits);
    else
        std::snprintf(result, sizeof result, "%s", plain);
}

} // namespace

// Reads the settings again even if they are already loaded, which is how a changed locale is
// picked up. It reaches the calling thread only, as the cache is per thread.
void VogFormat::GetNumberLocaleInfo() { LoadNumberLocale(); }

const char* VogFormat::FixedReal(const VogFixedReal& value, bool showZero, bool localised, int)
{
    result[0] = '\0';
    const double v = value.value;
    // With showZero off, NaN and anything closer to zero than 1e-8 give an empty text.
    if (!showZero && (std::isnan(v) || std::fabs(v) < 1e-8))
        return result;
    // Without a count of decimals nine places are shown, which is also the upper limit: 12 becomes
    // 9.
    int digits = value.decimals ? static_cast<int>(*value.decimals) : 9;
    // A negative count of decimals shows none.
    if (digits > 9)
        digits = 9;
    if (digits < 0)
        digits = 0;
    // The largest double has 309 digits before the point, so with sign, point, nine decimals and
    // terminator it still fits.
    char plain[400];
    std::snprintf(plain, sizeof plain, "%.*f", digits, v);
    Emit(plain, localised, static_cast<UINT>(digits));
    return result;
}

const char* VogFormat::Integer(const VogInteger& value, bool showZero, bool localised, int)
{
    result[0] = '\0';
    const int v = value;
    if (!showZero && v == 0)
        return result;
    char plain[16];
    std::snprintf(plain, sizeof plain, "%d", v);
    Emit(plain, localised, 0);
    return result;
}

const char* VogFormat::LongInt(const VogLongInt& value, bool showZero, bool localised, int)
{
    result[0] = '\0';
    const double v = value.value;
    if (!showZero && std::fabs(v) < 1e-8)
        return result;
    // Goes through Int64, so the fraction is cut rather than rounded, 12.9 showing as 12, and huge
    // values stop at the ends of the 64-bit range.
    const std::string plain = std::to_string(VogConvert::Int64(value));
    Emit(plain.c_str(), localised, 0);
    return result;
}

const char* VogFormat::Date(const VogDate& date)
{
    result[0] = '\0';
    const SYSTEMTIME st = VogConvert::Date(date);
    GetDateFormatA(LOCALE_NEUTRAL, 0, &st, nullptr, result, RESULT_SIZE);
    return result;
}

namespace {

// "time date"; a time that does not exist leaves the date alone.
template <class T> const char* FormatDateTime(const T& dateTime)
{
    // The date is copied out first because VogFormat::Date writes to the same result buffer that
    // the time is about to fill.
    const std::string date = VogFormat::Date(VogDate(static_cast<int>(dateTime.date)));
    const SYSTEMTIME st = VogConvert::DateTime(dateTime);
    result[0] = '\0';
    if (GetTimeFormatA(LOCALE_NEUTRAL, 0, &st, nullptr, result, VogFormat::RESULT_SIZE) == 0) {
        std::snprintf(result, sizeof result, "%s", date.c_str());
        return result;
    }
    // The date goes in behind the time, with only the space that is left as its limit, so a long
    // text is cut and not written past the end.
    const size_t used = std::strlen(result);
    std::snprintf(result + used, sizeof result - used, " %s", date.c_str());
    return result;
}

} // namespace

const char* VogFormat::DateTime(const VogDateTime& dateTime) { return FormatDateTime(dateTime); }

const char* VogFormat::DateTime(const VogDateTimeMS& dateTime) { return FormatDateTime(dateTime); }

} // namespace Vog
