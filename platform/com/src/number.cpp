/*
 * Moves values between DECIMAL, double and text by way of a 128-bit integer mantissa with a
 * power-of-ten scale. The parser gathers decimal digits into that form and falls back to a double
 * when 96 bits cannot hold the value even at scale 0. Conversion from double goes through printed
 * text and the same parser, and conversion back to double goes through the decimal text. Reducing
 * a scale relies on one shared half-to-even division.
 */
#include "number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace com {
namespace {

uint128 Pow10(int n)
{
    uint128 v = 1;
    for (int i = 0; i < n; ++i)
        v *= 10;
    return v;
}

// Divides by 10^digits rounding half to even.
uint128 DivideRounded(uint128 value, int digits)
{
    if (digits <= 0)
        return value;
    // 10^39 does not fit in 128 bits, and a 128-bit value (below 3.5 * 10^38) divided by it rounds
    // to 0 anyway.
    if (digits > 38)
        return 0;
    uint128 p = Pow10(digits);
    uint128 q = value / p, r = value % p;
    uint128 half = p / 2;
    // On an exact tie q moves only when odd: 25 over one digit gives q 2, r 5 and stays 2, while
    // 35 becomes 4.
    if (r > half || (r == half && (q & 1)))
        ++q;
    return q;
}

std::string Uint128ToText(uint128 v)
{
    if (v == 0)
        return "0";
    std::string digits;
    while (v) {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    }
    return digits;
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

} // namespace

Decimal DecimalFromVariant(const DECIMAL& dec)
{
    Decimal d;
    d.negative = (dec.sign & DECIMAL_NEG) != 0;
    d.scale = dec.scale;
    d.mantissa = (static_cast<uint128>(dec.Hi32) << 64) | dec.Lo64;
    return d;
}

DECIMAL DecimalToVariant(const Decimal& d)
{
    DECIMAL dec{};
    dec.scale = static_cast<BYTE>(d.scale);
    // Zero is stored without a sign. The mantissa must already be within 96 bits, because the cast
    // to Hi32 drops anything higher.
    dec.sign = d.negative && d.mantissa ? DECIMAL_NEG : 0;
    dec.Hi32 = static_cast<ULONG>(d.mantissa >> 64);
    dec.Lo64 = static_cast<ULONGLONG>(d.mantissa);
    return dec;
}

bool DecimalRescale(const Decimal& d, int scale, Decimal& out)
{
    out = d;
    out.scale = scale;
    if (scale < d.scale) {
        out.mantissa = DivideRounded(d.mantissa, d.scale - scale);
    } else if (scale > d.scale) {
        for (int i = d.scale; i < scale; ++i) {
            // Tested before multiplying, so the product stays within 96 bits; on failure out
            // already holds a partly scaled value and must not be used.
            if (out.mantissa > kDecimalMax / 10)
                return false;
            out.mantissa *= 10;
        }
    }
    return out.mantissa <= kDecimalMax;
}

void DecimalRoundToInteger(const Decimal& d, bool& negative, uint128& magnitude)
{
    negative = d.negative;
    magnitude = DivideRounded(d.mantissa, d.scale);
    if (magnitude == 0)
        negative = false;
}

double DecimalToDouble(const Decimal& d)
{
    // Through the text form, so that strtod rounds once, correctly.
    return std::strtod(DecimalToText(d).c_str(), nullptr);
}

bool DecimalFromDouble(double value, Decimal& out)
{
    if (!std::isfinite(value))
        return false;
    Number n;
    char text[64];
    // Fifteen significant digits hide binary noise: 0.1 prints as 1.00000000000000e-01, parses to
    // 10^14 at scale 15, and the loop below strips it to 1 at scale 1.
    std::snprintf(text, sizeof text, "%.14e", value);
    if (!ParseNumber(text, n) || n.kind != Number::Exact)
        return false;
    out = n.d;
    while (out.scale > 0 && out.mantissa % 10 == 0) {
        out.mantissa /= 10;
        --out.scale;
    }
    return true;
}

std::string DecimalToText(const Decimal& d)
{
    std::string digits = Uint128ToText(d.mantissa);
    if (d.scale > 0) {
        // Pads so that a digit stands before the point: 5 at scale 3 becomes 0005, then 0.005.
        if (digits.size() <= static_cast<size_t>(d.scale))
            digits.insert(0, static_cast<size_t>(d.scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<size_t>(d.scale), ".");
        while (digits.back() == '0')
            digits.pop_back();
        if (digits.back() == '.')
            digits.pop_back();
    }
    if (d.negative && d.mantissa)
        digits.insert(0, "-");
    return digits;
}

bool ParseNumber(std::string_view text, Number& out)
{
    size_t i = 0, n = text.size();
    while (i < n && IsSpace(text[i]))
        ++i;
    while (n > i && IsSpace(text[n - 1]))
        --n;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Up to 30 significant digits are kept; the rest only move the point
    // (integer digits) or are dropped (fraction digits, rounded by the first).
    uint128 mantissa = 0;
    int kept = 0, exponent = 0, digitsSeen = 0;
    int firstDropped = -1;
    bool inFraction = false, lastWasDigit = false;
    std::string plain = negative ? "-" : "";
    for (; i < n; ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            ++digitsSeen;
            lastWasDigit = true;
            plain += c;
            // Leading zeros use up none of the 30 digits but still shift the point in a fraction:
            // 0.05 ends as mantissa 5, exponent -2.
            if (kept == 0 && c == '0') {
                if (inFraction)
                    --exponent;
                continue;
            }
            if (kept < 30) {
                mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
                ++kept;
                if (inFraction)
                    --exponent;
            } else {
                if (firstDropped < 0)
                    firstDropped = c - '0';
                if (!inFraction)
                    ++exponent;
            }
        } else if (c == ',' && !inFraction && lastWasDigit && i + 1 < n && text[i + 1] >= '0' && text[i + 1] <= '9') {
            // A comma counts only between two digits of the integer part; group length is not
            // checked, so 1,23 reads as 123.
            lastWasDigit = false;
        } else if (c == '.' && !inFraction) {
            inFraction = true;
            plain += '.';
        } else {
            break;
        }
    }
    if (digitsSeen == 0)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool expNegative = false;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            expNegative = text[j++] == '-';
        if (j >= n)
            return false;
        long e = 0;
        // The cap keeps a long run of exponent digits from overflowing e or the int exponent.
        for (; j < n && text[j] >= '0' && text[j] <= '9'; ++j)
            e = std::min(e * 10 + (text[j] - '0'), 100000L);
        plain += 'e';
        plain += expNegative ? "-" : "";
        plain += std::to_string(e);
        exponent += static_cast<int>(expNegative ? -e : e);
        i = j;
    }
    if (i != n)
        return false;
    if (firstDropped >= 5)
        ++mantissa;

    Decimal d;
    d.negative = negative;
    bool fits = true;
    if (mantissa == 0) {
        d.mantissa = 0;
    } else if (exponent >= 0) {
        for (int k = 0; k < exponent && fits; ++k) {
            if (mantissa > kDecimalMax / 10)
                fits = false;
            else
                mantissa *= 10;
        }
        d.mantissa = mantissa;
        fits = fits && mantissa <= kDecimalMax;
    } else {
        int scale = -exponent;
        // Sheds fraction digits until both the scale and the 96-bit limit are met; a mantissa
        // still too large at scale 0 makes the number a Real.
        while ((scale > DECIMAL_MAX_SCALE || mantissa > kDecimalMax) && scale > 0) {
            mantissa = DivideRounded(mantissa, 1);
            --scale;
        }
        d.mantissa = mantissa;
        d.scale = scale;
        fits = mantissa <= kDecimalMax;
    }
    if (fits) {
        out.kind = Number::Exact;
        out.d = d;
        return true;
    }
    out.kind = Number::Real;
    // plain holds the input without spaces, leading plus or commas, so strtod also sees the digits
    // that the mantissa dropped.
    out.r = std::strtod(plain.c_str(), nullptr);
    return true;
}

std::string RealToText(double value, int digits)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    char text[64];
    std::snprintf(text, sizeof text, "%.*G", digits, value);
    std::string s = text;
    if (s == "-0")
        s = "0";
    return s;
}

} // namespace com
