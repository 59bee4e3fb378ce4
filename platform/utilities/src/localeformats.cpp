#include "formats.h"

#include <utilities/localeformats.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

std::string LocaleString(LCTYPE type)
{
    char buffer[128] = {};
    int written = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, static_cast<int>(sizeof buffer));
    return written > 0 ? std::string(buffer) : std::string();
}

// A setting the user's registry may hold damaged: a value past what the
// number formatter takes is the fallback, so the handed-out format is one
// GetNumberFormat accepts.
unsigned LocaleNumber(LCTYPE type, unsigned fallback, unsigned largest)
{
    std::string text = LocaleString(type);
    if (text.empty() || text.size() > 2)
        return fallback;
    unsigned value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9')
            return fallback;
        value = value * 10 + static_cast<unsigned>(ch - '0');
    }
    return value <= largest ? value : fallback;
}

// "3;0" is 3, "3;2;0" is 32, "3" (a last group that repeats not) is 30:
// the NUMBERFMT form of a grouping text.
unsigned GroupingOf(const std::string& text)
{
    unsigned grouping = 0;
    bool repeats = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "0") {
            repeats = true;
            break;
        }
        if (part.size() != 1 || part[0] < '1' || part[0] > '9')
            return 3;
        grouping = grouping * 10 + static_cast<unsigned>(part[0] - '0');
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    grouping = repeats || grouping == 0 ? grouping : grouping * 10;
    // NUMBERFMT holds two group sizes at most.
    return grouping <= 99 ? grouping : 3;
}

utilities::LocaleFormats ReadFormats()
{
    utilities::LocaleFormats f;
    f.decimal = LocaleString(LOCALE_SDECIMAL);
    if (f.decimal.empty())
        f.decimal = ".";
    f.thousands = LocaleString(LOCALE_STHOUSAND);
    if (f.thousands == f.decimal)
        f.thousands.clear();
    f.dateFormat = LocaleString(LOCALE_SSHORTDATE);
    f.timeFormat = LocaleString(LOCALE_STIMEFORMAT);
    // More places than the formatter writes are as many as it writes.
    f.digits = std::min(LocaleNumber(LOCALE_IDIGITS, 2, 99), 9u);
    f.leadingZero = LocaleNumber(LOCALE_ILZERO, 1, 1);
    f.grouping = GroupingOf(LocaleString(LOCALE_SGROUPING));
    f.negativeOrder = LocaleNumber(LOCALE_INEGNUMBER, 1, 4);
    f.inch = LocaleNumber(LOCALE_IMEASURE, 0, 99) == 1;
    return f;
}

// Separator texts of the handed-out NUMBERFMT: fixed buffers, so a record a
// caller holds keeps pointing at live text after a re-read.
struct State {
    std::mutex lock;
    bool read = false;
    utilities::LocaleFormats formats;
    char decimal[8] = {};
    char thousands[8] = {};
    NUMBERFMT number{};
};

State& TheState()
{
    static State state;
    return state;
}

void Copy(char (&to)[8], const std::string& from)
{
    std::memset(to, 0, sizeof to);
    std::memcpy(to, from.data(), std::min(from.size(), sizeof to - 1));
}

void Store(State& s, utilities::LocaleFormats formats)
{
    s.formats = std::move(formats);
    Copy(s.decimal, s.formats.decimal);
    Copy(s.thousands, s.formats.thousands);
    s.number = NUMBERFMT{s.formats.digits, s.formats.leadingZero, s.formats.grouping,
                         s.decimal,        s.thousands,           s.formats.negativeOrder};
    s.read = true;
}

State& ReadState()
{
    State& s = TheState();
    if (!s.read)
        Store(s, ReadFormats());
    return s;
}

} // namespace

namespace utilities {

LocaleFormats CurrentFormats()
{
    State& s = TheState();
    std::lock_guard guard(s.lock);
    return ReadState().formats;
}

} // namespace utilities

void InitLocaleFormats()
{
    utilities::LocaleFormats formats = ReadFormats();
    State& s = TheState();
    std::lock_guard guard(s.lock);
    Store(s, std::move(formats));
}

CString GetDateFormatString() { return CString(utilities::CurrentFormats().dateFormat); }

CString GetTimeFormatString() { return CString(utilities::CurrentFormats().timeFormat); }

CString GetDateTimeFormatString()
{
    utilities::LocaleFormats f = utilities::CurrentFormats();
    return CString(f.dateFormat + " " + f.timeFormat);
}

const NUMBERFMT& GetLocaleNumberFormat()
{
    State& s = TheState();
    std::lock_guard guard(s.lock);
    return ReadState().number;
}

char GetDecimalSeparator() { return utilities::CurrentFormats().decimal[0]; }

char GetThousandsSeparator()
{
    std::string thousands = utilities::CurrentFormats().thousands;
    return thousands.empty() ? '\0' : thousands[0];
}

BOOL UseInch() { return utilities::CurrentFormats().inch ? TRUE : FALSE; }
