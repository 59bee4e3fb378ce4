/*
 * Splits number texts into parts, turns the parts into doubles and writes doubles back as text. A
 * Reader goes through the text once from left to right, moving m_pos past what it took, and
 * accepts only when it stops at the very end. ValueOf and WriteFixed convert with a point as the
 * separator, whatever the user's notation; another separator comes in only as text, through Write
 * or the last step of WriteFixed.
 */
#include "numbertext.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace utilities {
namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// A no-break space in Windows-1250 or in UTF-8, or a plain blank.
bool SpaceLike(std::string_view separator)
{
    return separator == " " || separator == "\xA0" || separator == "\xC2\xA0";
}

// Good for one Read, as the position never goes back. It holds the text as a view and the notation
// by reference, so both must outlive it.
class Reader {
public:
    Reader(std::string_view text, const Notation& notation) : m_text(text), m_notation(notation) {}

    std::optional<NumberParts> Read()
    {
        NumberParts parts;
        SkipBlanks();
        // Parentheses stand for a minus: "(5)" is -5. No sign is read inside them, so "(-5)" is
        // refused.
        bool parenthesised = Take('(');
        if (!parenthesised && (Peek() == '+' || Peek() == '-'))
            parts.negative = m_text[m_pos++] == '-';
        if (!ReadInteger(parts.integer))
            return std::nullopt;
        if (Take(m_notation.decimal)) {
            parts.hasDecimal = true;
            parts.fraction = Digits();
        }
        if (parts.integer.empty() && parts.fraction.empty())
            return std::nullopt;
        // An "e" must bring digits with it: "1e" is refused, while "1E+5" keeps "e+5".
        if (Peek() == 'e' || Peek() == 'E') {
            ++m_pos;
            parts.exponent = "e";
            if (Peek() == '+' || Peek() == '-')
                parts.exponent += m_text[m_pos++];
            std::string digits = Digits();
            if (digits.empty())
                return std::nullopt;
            parts.exponent += digits;
        }
        if (parenthesised) {
            if (!Take(')'))
                return std::nullopt;
            parts.negative = true;
        }
        SkipBlanks();
        // Anything left over refuses the whole text, such as the comma of "1,23" in English
        // notation, where ReadInteger stops before it.
        if (m_pos != m_text.size())
            return std::nullopt;
        return parts;
    }

private:
    // The '\0' at the end equals none of the characters asked for, so callers need no bounds check
    // of their own.
    char Peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }

    bool Take(char ch)
    {
        if (Peek() != ch)
            return false;
        ++m_pos;
        return true;
    }

    bool Take(std::string_view token)
    {
        // An empty token would match everywhere and set hasDecimal for a number without a
        // separator.
        if (token.empty() || m_text.substr(m_pos, token.size()) != token)
            return false;
        m_pos += token.size();
        return true;
    }

    void SkipBlanks()
    {
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
            ++m_pos;
    }

    std::string Digits()
    {
        size_t start = m_pos;
        while (m_pos < m_text.size() && IsDigit(m_text[m_pos]))
            ++m_pos;
        return std::string(m_text.substr(start, m_pos - start));
    }

    // The length of a group separator at the position, 0 for none. Users
    // type a plain blank where the separator is a no-break space.
    size_t SeparatorAt(size_t pos) const
    {
        std::string_view rest = m_text.substr(pos);
        std::string_view thousands = m_notation.thousands;
        if (thousands.empty())
            return 0;
        if (rest.substr(0, thousands.size()) == thousands)
            return thousands.size();
        if (SpaceLike(thousands) && !rest.empty() && rest[0] == ' ')
            return 1;
        return 0;
    }

    // Digits, set apart in groups of three or not at all. A separator not
    // followed by exactly three digits ends the integer part and is left to
    // whatever reads on.
    bool ReadInteger(std::string& integer)
    {
        integer = Digits();
        bool grouped = false;
        for (;;) {
            size_t length = SeparatorAt(m_pos);
            if (length == 0)
                return true;
            size_t next = m_pos + length;
            size_t digits = 0;
            while (next + digits < m_text.size() && IsDigit(m_text[next + digits]))
                ++digits;
            if (digits != 3)
                return true;
            // The first group needs one to three digits before it, so "1234,567" and ",567" are
            // refused in English notation. Later rounds skip this, as integer has outgrown three
            // digits by then.
            if (!grouped && (integer.empty() || integer.size() > 3))
                return false;
            grouped = true;
            integer.append(m_text.substr(next, 3));
            m_pos = next + 3;
        }
    }

    std::string_view m_text;
    const Notation& m_notation;
    size_t m_pos = 0;
};

} // namespace

std::string NumberParts::Write(std::string_view decimal) const
{
    std::string out = negative ? "-" : "";
    out += integer;
    if (hasDecimal) {
        out += decimal;
        out += fraction;
    }
    out += exponent;
    return out;
}

std::optional<NumberParts> ReadNumber(std::string_view text, const Notation& notation)
{
    return Reader(text, notation).Read();
}

std::optional<double> ValueOf(const NumberParts& parts)
{
    NumberParts plain = parts;
    plain.negative = false;
    if (plain.integer.empty())
        plain.integer = "0";
    // from_chars reads a point as the separator in any locale. The sign is left out here and put
    // on the result at the end.
    std::string text = plain.Write(".");
    const char* end = text.data() + text.size();
    double value = 0;
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error == std::errc::result_out_of_range) {
        // Too small a number is zero, as arithmetic would make it; too
        // large a one has no value.
        long double wide = 0;
        // from_chars reports too large and too small alike, so a second reading tells them apart.
        // Where long double is the wider type, 1e400 comes out above DBL_MAX and has no value,
        // while 1e-400 comes out tiny and counts as 0.
        auto [wideStop, wideError] = std::from_chars(text.data(), end, wide);
        if (wideError != std::errc() || wideStop != end || std::fabs(wide) >= DBL_MAX)
            return std::nullopt;
        value = 0;
    } else if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return parts.negative ? -value : value;
}

std::string WriteFixed(double value, int decimals, std::string_view decimal)
{
    // The largest double has 309 digits before the point, which leaves room for a sign, the point
    // and dozens of decimals. If the decimals asked for do not fit, the result is an empty string.
    std::array<char, 400> buffer{};
    char* first = buffer.data();
    char* last = first + buffer.size();
    auto [end, error] = decimals < 0 ? std::to_chars(first, last, value, std::chars_format::fixed)
                                     : std::to_chars(first, last, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return std::string();
    std::string text(buffer.data(), end);
    // -0.001 with two decimals is written "-0.00" and loses its sign here. The test knows only the
    // point, so the user's separator has to go in afterwards.
    if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-')
        text.erase(0, 1);
    size_t point = text.find('.');
    if (point != std::string::npos)
        text.replace(point, 1, decimal);
    return text;
}

} // namespace utilities
