/*
 * Turns numbers into display text by a numeric format kind and reads typed text back into numbers,
 * both with the user's separators. ReadNumber and PrintNumber sit under both directions and swap
 * the decimal separator for a point around the locale-free charconv calls. Inside the formatting
 * helpers a value that cannot be shown throws CannotFormat, which the public methods catch,
 * falling back to plainer text. The parser instead answers FALSE and leaves its outputs alone. A
 * separate function shortens a number to a given count of characters.
 */
#include <matrel/numberformat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mfc/exceptions.h>
#include <mfc/timevalues.h>
#include <string>
#include <system_error>
#include <utilities/localeformats.h>

namespace {

// Thrown where a value has no text under its kind; the value text stands.
struct CannotFormat {};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads a number at the start of the text as the C library's conversion
// does (blanks first, a sign, digits, the decimal point, an exponent),
// with the user's decimal separator as the point. Answers how many
// characters it read, 0 when there is no number.
size_t ReadNumber(const char* text, double& value)
{
    const char decimal = GetDecimalSeparator();
    std::string english;
    size_t skipped = 0;
    while (text[skipped] != '\0' && std::isspace(static_cast<unsigned char>(text[skipped])))
        ++skipped;
    // Where the decimal separator is a comma, a real point must not pass for one: it becomes a
    // character the conversion stops at, so "1.5" reads as 1 with one character used.
    for (const char* p = text + skipped; *p != '\0'; ++p)
        english += *p == decimal ? '.' : *p == '.' ? '\x01' : *p;
    // from_chars takes a minus but not a plus.
    size_t sign = english.size() > 1 && english[0] == '+' && english[1] != '+' && english[1] != '-' ? 1 : 0;
    const char* first = english.data() + sign;
    const char* last = english.data() + english.size();
    double parsed = 0;
    auto [stop, error] = std::from_chars(first, last, parsed, std::chars_format::general);
    // A number out of double's range also counts as no number.
    if (error != std::errc() || stop == first)
        return 0;
    value = parsed;
    // Counted from the start of the text with blanks and plus sign included: "  +12x" gives 2 + 3
    // = 5.
    return skipped + static_cast<size_t>(stop - english.data());
}

// The C library's "%.*e", "%.*f" and "%.*g" of the value, with the user's
// decimal separator.
CString PrintNumber(double value, std::chars_format format, int places)
{
    // Holds the 309 digits of the largest double in fixed notation with sign, point and some 80
    // places; more than fits ends in CannotFormat.
    char buffer[400];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, format, places);
    if (error != std::errc())
        throw CannotFormat{};
    const char decimal = GetDecimalSeparator();
    for (char* p = buffer; p != end; ++p)
        if (*p == '.')
            *p = decimal;
    return CString(buffer, static_cast<int>(end - buffer));
}

// The number the text begins with. An empty value (a null field) or a
// text without a number has none to show, rather than showing as 0.
double NumberOf(const CString& text)
{
    double value = 0;
    if (ReadNumber(text.GetString(), value) == 0)
        throw CannotFormat{};
    return value;
}

COleDateTime DateOf(double value)
{
    COleDateTime date(value);
    SYSTEMTIME st;
    // The conversion is done for its check: a number outside the calendar's range throws here
    // instead of giving a broken date text.
    if (!std::isfinite(value) || !date.GetAsSystemTime(st))
        throw CannotFormat{};
    return date;
}

// Maps a format kind to its text. Kinds that need a number throw when the text has none, while the
// first group hands the text back as it came.
CString FormatKind(WORD kind, int places, const CString& text)
{
    switch (kind) {
    case 0:
    case 15:
    case 19:
    case 20:
    case 21:
    case 22: return text;
    case 1: return PrintNumber(NumberOf(text), std::chars_format::scientific, places);
    case 2: return PrintNumber(NumberOf(text), std::chars_format::fixed, places);
    case 3: return PrintNumber(NumberOf(text), std::chars_format::general, places);
    case 6: {
        // Sign and fraction are dropped before the hexadecimal print: -255.9 shows as 0xFF.
        double whole = std::trunc(std::fabs(NumberOf(text)));
        // Written as a negation so that a NaN, which fails every comparison, is refused too.
        if (!(whole <= std::numeric_limits<unsigned>::max()))
            throw CannotFormat{};
        CString shown;
        shown.Format("0x%X", static_cast<unsigned>(whole));
        return shown;
    }
    case 7: {
        double number = NumberOf(text);
        double whole = std::trunc(number);
        // From 0 up to but not including 1 shows "0", from 1 up to 2 shows "1", and the rest, -0.5
        // among them, shows "?".
        if (number >= 0 && number < 2 && whole == 0)
            return "0";
        return whole == 1 ? "1" : "?";
    }
    case 8: return DateOf(NumberOf(text)).Format("%d-%b-%y");
    case 9: return DateOf(NumberOf(text)).Format("%d-%b");
    case 10: return DateOf(NumberOf(text)).Format("%b-%y");
    case 11: return DateOf(std::trunc(NumberOf(text))).Format(VAR_DATEVALUEONLY);
    case 12: return CString();
    // The remainder by 1 is the part of the day: 45000.75 leaves 0.75, which is 18:00. Kind 11
    // does the reverse and keeps the whole days.
    case 13: return DateOf(std::fmod(NumberOf(text), 1.0)).Format(VAR_TIMEVALUEONLY);
    case 16: return DateOf(NumberOf(text)).Format("%d.%m.%Y");
    case 17: return DateOf(NumberOf(text)).Format("%Y-%m-%d");
    case 18: {
        // This kind reads the text itself as a date, not as a day number, and shows nothing when
        // it is none.
        COleDateTime date;
        if (!date.ParseDateTime(text))
            return CString();
        return date.Format();
    }
    case 25: return DateOf(NumberOf(text)).Format("%I:%M %p");
    case 26: return DateOf(NumberOf(text)).Format("%I:%M:%S %p");
    case 27: return DateOf(NumberOf(text)).Format("%H:%M");
    default: return " Format? ";
    }
}

} // namespace

// Formats the given value or, when it is null, the style's own. Whatever fails on the way, the
// caller gets the unformatted text.
CString CNumberFormatting::FormatValue(const CGXStyle& style, LPCSTR value)
{
    CString text = value ? CString(value) : style.GetValue();
    if (!style.GetIncludeFormat())
        return text;
    try {
        return FormatKind(style.GetFormat(), std::min<int>(style.GetPlaces(), CGXStyle::GX_MAXPLACES), text);
    } catch (CException* e) {
        // MFC exceptions are thrown as pointers and must be deleted by whoever ends them; the
        // other handler takes CannotFormat.
        e->Delete();
    } catch (...) {
    }
    return text;
}

// Accepts a text only if the whole of it is one number, with optional parentheses for a negative,
// a dollar sign, thousands separators, an exponent and trailing blanks. The outputs are written on
// success alone; kind and places may be null.
BOOL CNumberFormatting::ParseNumber(LPCSTR text, double& value, unsigned* kind, unsigned* places)
{
    if (!text)
        return FALSE;
    const char decimal = GetDecimalSeparator();
    const char thousands = GetThousandsSeparator();
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    const bool parenthesised = *p == '(';
    if (parenthesised)
        ++p;
    // The dollar sign is looked for after the parenthesis, so "($5)" is read and "$(5)" is not.
    const bool currency = *p == '$';
    if (currency)
        ++p;

    constexpr int kMaxSeparators = 19;
    int separators[kMaxSeparators];
    int separatorCount = 0;
    int decimalAt = -1, exponentAt = -1, closeAt = -1;
    unsigned mantissaDigits = 0, decimals = 0;
    std::string copy;
    int at = 0;
    for (; p[at] != '\0'; ++at) {
        const char c = p[at];
        if (thousands != '\0' && c == thousands) {
            if (separatorCount == kMaxSeparators)
                return FALSE;
            separators[separatorCount++] = at;
        } else if (c == decimal) {
            if (decimalAt >= 0)
                return FALSE;
            decimalAt = at;
            copy += c;
        } else if (c == 'e' || c == 'E') {
            if (exponentAt >= 0 || parenthesised)
                return FALSE;
            exponentAt = at;
            copy += c;
        } else if (c == '+' || c == '-') {
            if (parenthesised)
                return FALSE;
            copy += c;
        } else if (c >= '0' && c <= '9') {
            copy += c;
            // Digits of the exponent count neither as mantissa digits nor as decimals.
            if (exponentAt < 0) {
                ++mantissaDigits;
                if (decimalAt >= 0)
                    ++decimals;
            }
        } else if (c == ')' && parenthesised) {
            if (p[at + 1] != '\0')
                return FALSE;
            closeAt = at;
            copy += c;
        } else if (IsBlank(c)) {
            // A blank may only be followed by blanks. The loop stops with the index on the first
            // of them, which then serves as the end of the number.
            for (const char* rest = p + at; *rest != '\0'; ++rest)
                if (!IsBlank(*rest))
                    return FALSE;
            break;
        } else {
            return FALSE;
        }
        if (at > 256)
            return FALSE;
    }
    // Each separator is followed by groups of exactly three digits up to
    // the point, the parenthesis, the exponent or the end.
    const int reference = decimalAt >= 0 ? decimalAt : closeAt >= 0 ? closeAt : exponentAt >= 0 ? exponentAt : at;
    // In "1,234,567" the separators stand at 1 and 5 and the end at 9: distances 8 and 4, both
    // multiples of 4.
    for (int i = 0; i < separatorCount; ++i)
        if (std::abs(reference - separators[i]) % 4 != 0)
            return FALSE;
    if (parenthesised && closeAt < 0)
        return FALSE;
    if (copy.empty() || (copy.size() == 1 && !(copy[0] >= '0' && copy[0] <= '9')))
        return FALSE;
    std::string number = parenthesised ? copy.substr(0, copy.size() - 1) : copy;
    double parsed = 0;
    // The whole copy must be used up: of "1-2" only the 1 would be read, so it is refused.
    if (number.empty() || ReadNumber(number.c_str(), parsed) != number.size())
        return FALSE;
    // "(1,234.50)" leaves "1234.50" and gives -1234.5, with kind 5 and 2 places.
    value = parenthesised ? -parsed : parsed;
    if (kind || places) {
        decimals = std::min(decimals, 15u);
        mantissaDigits = std::min(mantissaDigits, 16u);
        unsigned k = 2, n = decimals;
        // An exponent outranks the dollar sign, and that outranks separators. "1.25e3" has three
        // mantissa digits and so kind 1 with 2 places, the digits after the first.
        if (exponentAt >= 0) {
            k = 1;
            n = mantissaDigits > 0 ? mantissaDigits - 1 : 0;
        } else if (currency) {
            k = 4;
        } else if (separatorCount > 0 || parenthesised) {
            k = 5;
        }
        if (kind)
            *kind = k;
        if (places)
            *places = n;
    }
    return TRUE;
}

// Fits a number into budget characters by scaling it to thousands or millions. With a point as
// decimal separator the letter takes its place: 1234567 in 4 characters becomes "1M23". TRUE means
// the text fits.
BOOL DavedavNumberText(double value, int budget, CString& text)
{
    const int fullBudget = budget;
    double magnitude = std::fabs(value);
    // The minus sign uses up one character of the room.
    if (value < 0)
        --budget;
    // Digits before the point: 12345 gives 5. Zero is kept away from the logarithm, which has no
    // finite value for it.
    int digits = magnitude == 0 ? 0 : static_cast<int>(std::log10(magnitude) + 1);
    char letter = '\0';
    int decimals = 0;
    if (budget > 1) {
        int n = 0;
        if (digits >= 6 && digits - budget >= 3) {
            magnitude /= 1000000;
            letter = 'M';
            // What is left for decimals; a scaled value below 1 also pays for its leading zero.
            // 800000 in 3 characters gives 3 - 1 - 6 + 5 = 1 and shows as "0M8".
            n = budget - (magnitude < 1 ? 1 : 0) - digits + 5;
        } else if (digits >= 3 && digits - budget >= 1) {
            magnitude /= 1000;
            letter = 'K';
            n = budget - (magnitude < 1 ? 1 : 0) - digits + 2;
        }
        if (letter && n > 0)
            decimals = n;
    }
    try {
        text = PrintNumber(value < 0 ? -magnitude : magnitude, std::chars_format::fixed, decimals);
    } catch (const CannotFormat&) {
        text.Format("%g", value);
        return FALSE;
    }
    if (letter) {
        int point = text.Find('.');
        if (point >= 0)
            text.SetAt(point, letter);
        else
            text += letter;
    }
    return text.GetLength() <= fullBudget;
}
