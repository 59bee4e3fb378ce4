// The one reader of number texts behind every conversion of the library.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace utilities {

struct Notation {
    std::string_view decimal;
    // Empty for none.
    std::string_view thousands;
};

// A number split into its parts, grouping and blanks left out.
struct NumberParts {
    bool negative = false;
    std::string integer;
    bool hasDecimal = false;
    std::string fraction;
    // "e", its sign as written and its digits; empty for none.
    std::string exponent;

    std::string Write(std::string_view decimal) const;
};

std::optional<NumberParts> ReadNumber(std::string_view text, const Notation& notation);

// The value of the parts; nothing beyond the range of a double.
std::optional<double> ValueOf(const NumberParts& parts);

// The value written with the decimals and separator, no grouping; with
// negative decimals the shortest text that reads back as the same double.
std::string WriteFixed(double value, int decimals, std::string_view decimal);

} // namespace utilities
