/*
 * Judges the text of a numeric edit while it is still being typed, and moves its decimal point by
 * a power of ten. SplitEntry checks only the shape and cuts the text into NumberParts; ReadEntry
 * then has ValueOf turn them into a double and Fits hold it to the limits. ScaleEntry starts from
 * the same split, works on the digits as text and puts its result through ReadEntry again.
 */
#include "numberentry.h"

#include <cmath>

namespace utilities {
namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

std::string DigitsFrom(std::string_view text, size_t& pos)
{
    size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    return std::string(text.substr(start, pos - start));
}

// The text's parts when it follows the rules' shape, its value unchecked.
std::optional<NumberParts> SplitEntry(std::string_view text, const EntryRules& rules, std::string_view decimal)
{
    NumberParts parts;
    size_t pos = 0;
    if (pos < text.size() && text[pos] == '-') {
        if (!rules.negative)
            return std::nullopt;
        parts.negative = true;
        ++pos;
    }
    parts.integer = DigitsFrom(text, pos);
    // An empty separator would match at any position, so it is ruled out first. A separator with
    // nothing after it passes, as in "12,", since more digits may follow.
    if (!decimal.empty() && text.substr(pos, decimal.size()) == decimal) {
        if (rules.decimals == 0)
            return std::nullopt;
        pos += decimal.size();
        parts.hasDecimal = true;
        parts.fraction = DigitsFrom(text, pos);
        if (rules.decimals > 0 && parts.fraction.size() > static_cast<size_t>(rules.decimals))
            return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;
    return parts;
}

} // namespace

bool Fits(double value, const EntryRules& rules)
{
    if (!std::isfinite(value) || (value < 0 && !rules.negative))
        return false;
    // The maximum bounds the magnitude: with 100, both 100.5 and -100.5 are refused.
    return std::fabs(value) <= rules.max;
}

EntryText ReadEntry(std::string_view text, const EntryRules& rules, std::string_view decimal)
{
    std::optional<NumberParts> parts = SplitEntry(text, rules, decimal);
    if (!parts)
        return EntryText{};
    // An empty text, a lone sign or a lone separator is a number in the making: acceptable, but
    // without a value.
    if (parts->integer.empty() && parts->fraction.empty())
        return EntryText{true, std::nullopt};
    std::optional<double> value = ValueOf(*parts);
    if (!value || !Fits(*value, rules))
        return EntryText{};
    return EntryText{true, value};
}

std::optional<std::string> ScaleEntry(std::string_view text, int power, const EntryRules& rules,
                                      std::string_view decimal)
{
    std::optional<NumberParts> parts = SplitEntry(text, rules, decimal);
    if (!parts || (parts->integer.empty() && parts->fraction.empty()) || power < 0)
        return std::nullopt;
    std::string digits = parts->integer + parts->fraction;
    // With power 3, "1,25" gives the digits "125" and a point after 1 + 3 = 4 of them, so one zero
    // is added: "1250".
    size_t point = parts->integer.size() + static_cast<size_t>(power);
    if (digits.size() < point)
        digits.append(point - digits.size(), '0');
    NumberParts scaled;
    scaled.negative = parts->negative;
    scaled.integer = digits.substr(0, point);
    // Leading zeros go, but the last digit stays: "0,05" times ten has "00" before the point and
    // becomes "0,5".
    scaled.integer.erase(0, std::min(scaled.integer.find_first_not_of('0'), scaled.integer.size() - 1));
    scaled.fraction = digits.substr(point);
    scaled.hasDecimal = !scaled.fraction.empty();
    std::string result = scaled.Write(decimal);
    if (!ReadEntry(result, rules, decimal).value)
        return std::nullopt;
    return result;
}

} // namespace utilities
