// GetNumberFormat: a plain decimal number in a locale's separators,
// grouping, digit count, leading zero and negative form.
#include "locale_internal.h"

#include <win32/error.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Formats a plain decimal string as a number in a locale's style. GetNumberFormatA fills a Format
// from the caller's NUMBERFMTA or from the locale's values, and Apply does the work: Parse splits
// the text into digit strings, Round fixes the fraction length, Group inserts the separators and
// the sign form comes last. Digits stay text throughout, so the length of the number is not bound
// by an integer or floating-point type.
struct Format {
    unsigned digits;
    bool leadingZero;
    std::vector<unsigned> groups; // from the right; the last repeats unless 0
    std::string decimalSep;
    std::string thousandSep;
    // Apply treats values other than 0, 2, 3 and 4 as a minus sign in front.
    unsigned negativeOrder;
};

// NUMBERFMT's grouping number: its decimal digits are the group sizes.
std::vector<unsigned> GroupsOfNumber(UINT grouping)
{
    // 3 gives {3}, repeating threes; 32 gives {3, 2}, so 1234567 becomes 12,34,567. 0 gives {0},
    // which Group takes as no grouping.
    std::vector<unsigned> groups;
    const std::string digits = std::to_string(grouping);
    for (char c : digits)
        groups.push_back(static_cast<unsigned>(c - '0'));
    return groups;
}

// The locale's grouping text, "3;0" or "3;2;0": sizes separated by ';', a
// final 0 meaning that the last size repeats.
std::vector<unsigned> GroupsOfText(const std::string& text)
{
    std::vector<unsigned> groups;
    for (char c : text)
        if (c >= '0' && c <= '9')
            groups.push_back(static_cast<unsigned>(c - '0'));
    // The text marks repetition with a final 0, whereas in Format a final 0 stops it, so the two
    // are swapped: "3;0" becomes {3} and "3" becomes {3, 0}. A lone "0" stays as it is and means
    // no grouping.
    if (groups.size() > 1 && groups.back() == 0)
        groups.pop_back();
    else if (!groups.empty() && groups.back() != 0)
        groups.push_back(0);
    return groups;
}

std::string Group(const std::string& whole, const Format& f)
{
    if (f.groups.empty() || f.groups[0] == 0)
        return whole;
    std::vector<std::string> parts;
    size_t end = whole.size();
    size_t g = 0;
    unsigned size = f.groups[0];
    while (end > 0) {
        // Size 0 puts all remaining digits into one part. The other test ends the loop without a
        // separator before the first digit.
        if (size == 0 || end <= size) {
            parts.push_back(whole.substr(0, end));
            break;
        }
        parts.push_back(whole.substr(end - size, size));
        end -= size;
        // Once the last size is reached it stays in force, which is what makes it repeat.
        if (g + 1 < f.groups.size())
            size = f.groups[++g];
    }
    std::string out;
    // The parts were collected from the right, so they are joined in reverse.
    for (size_t i = parts.size(); i > 0; --i) {
        out += parts[i - 1];
        if (i > 1)
            out += f.thousandSep;
    }
    return out;
}

// Splits "-123.456" into sign, integer and fraction digits; false when the
// text is no plain decimal number.
bool Parse(const char* value, bool& negative, std::string& whole, std::string& fraction)
{
    // Appends to whole and fraction, which must be empty on entry. ".5" and "5." pass; "-", ".",
    // spaces, a plus sign and exponents do not.
    const char* p = value;
    negative = *p == '-';
    if (negative)
        ++p;
    bool point = false;
    for (; *p; ++p) {
        if (*p >= '0' && *p <= '9')
            (point ? fraction : whole) += *p;
        else if (*p == '.' && !point)
            point = true;
        else
            return false;
    }
    return !whole.empty() || !fraction.empty();
}

// Rounds half away from zero to digits fraction digits.
void Round(std::string& whole, std::string& fraction, unsigned digits)
{
    // Must be read before resize cuts the digit off. The first dropped digit is enough, since the
    // sign is kept apart.
    const bool up = fraction.size() > digits && fraction[digits] >= '5';
    fraction.resize(digits, '0');
    if (!up)
        return;
    // The carry runs through both parts as one string: 9.996 to two digits gives "999", then
    // "1000", split again into "10" and "00".
    std::string all = whole + fraction;
    size_t i = all.size();
    while (i > 0) {
        --i;
        if (all[i] == '9') {
            all[i] = '0';
        } else {
            ++all[i];
            break;
        }
        if (i == 0)
            all.insert(all.begin(), '1');
    }
    // Happens for input such as ".7" with no fraction digits, where nothing is left to carry into.
    if (all.empty())
        all = "1";
    whole = all.substr(0, all.size() - digits);
    fraction = all.substr(all.size() - digits);
}

std::string Apply(const char* value, const Format& f, bool& ok)
{
    bool negative = false;
    std::string whole, fraction;
    ok = Parse(value, negative, whole, fraction);
    if (!ok)
        return {};
    // Rounding comes before zero stripping and the sign test, as it can create a new leading digit
    // or leave only zeros.
    Round(whole, fraction, f.digits);
    const size_t first = whole.find_first_not_of('0');
    whole = first == std::string::npos ? "" : whole.substr(first);
    // Without a leading zero 0.5 shows as ".50", but with no fraction digits the zero stays so
    // that the result is not empty.
    if (whole.empty() && (f.leadingZero || f.digits == 0))
        whole = "0";
    std::string number = Group(whole, f);
    if (f.digits)
        number += f.decimalSep + fraction;
    // A value that rounds to zero shows no sign.
    if (negative &&
        (whole.find_first_not_of('0') != std::string::npos || fraction.find_first_not_of('0') != std::string::npos)) {
        switch (f.negativeOrder) {
        case 0: return "(" + number + ")";
        case 2: return "- " + number;
        case 3: return number + "-";
        case 4: return number + " -";
        default: return "-" + number;
        }
    }
    return number;
}

unsigned LocaleNumber(LCID resolved, LCTYPE type, bool useOverride)
{
    return static_cast<unsigned>(
        std::strtoul(win32::nls::LocaleValue(resolved, type, useOverride).c_str(), nullptr, 10));
}

} // namespace

int GetNumberFormatA(LCID locale, DWORD flags, LPCSTR value, const NUMBERFMTA* format, LPSTR number, int size)
{
    using namespace win32::nls;
    if (!value || size < 0 || (size > 0 && !number)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if ((flags & ~LOCALE_NOUSEROVERRIDE) || (format && flags)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const LCID resolved = ResolveLocale(locale);
    if (!resolved)
        return 0;
    Format f;
    if (format) {
        // The caller's values are refused when out of range. The limit of 99 on Grouping allows
        // two group sizes at most.
        if (format->NumDigits > 9 || format->LeadingZero > 1 || format->Grouping > 99 || format->NegativeOrder > 4 ||
            !format->lpDecimalSep || !format->lpThousandSep) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        f = Format{format->NumDigits,    format->LeadingZero != 0, GroupsOfNumber(format->Grouping),
                   format->lpDecimalSep, format->lpThousandSep,    format->NegativeOrder};
    } else {
        const bool useOverride = !(flags & LOCALE_NOUSEROVERRIDE);
        f = Format{LocaleNumber(resolved, LOCALE_IDIGITS, useOverride),
                   LocaleNumber(resolved, LOCALE_ILZERO, useOverride) != 0,
                   GroupsOfText(LocaleValue(resolved, LOCALE_SGROUPING, useOverride)),
                   LocaleValue(resolved, LOCALE_SDECIMAL, useOverride),
                   LocaleValue(resolved, LOCALE_STHOUSAND, useOverride),
                   LocaleNumber(resolved, LOCALE_INEGNUMBER, useOverride)};
        // A digit count from the user's settings is capped rather than refused, so an odd setting
        // does not make the call fail.
        if (f.digits > 9)
            f.digits = 9;
    }
    bool ok = false;
    // The input uses "." in every locale: "1234567.891" with the English table values becomes
    // "1,234,567.89".
    const std::string text = Apply(value, f, ok);
    if (!ok) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return HandOut(text, number, size);
}
