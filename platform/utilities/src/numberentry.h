// What a numeric edit may hold while the user types: a sign where negative
// numbers are allowed, digits, the user's decimal separator with no more
// digits after it than the edit shows, and never a value beyond its maximum
// or beyond the range of a double.
#pragma once

#include "numbertext.h"

#include <optional>
#include <string_view>

namespace utilities {

struct EntryRules {
    double max;
    // Negative for as many as the user types.
    int decimals;
    bool negative;
};

struct EntryText {
    // Whether the edit may hold the text, as typed so far.
    bool acceptable = false;
    // The number, when the text holds one.
    std::optional<double> value;
};

EntryText ReadEntry(std::string_view text, const EntryRules& rules, std::string_view decimal);

// Whether the value may be shown at all.
bool Fits(double value, const EntryRules& rules);

// The number in the text times ten to the power, moved digit by digit so
// that no rounding creeps in; nothing when the text holds no number or the
// product does not fit.
std::optional<std::string> ScaleEntry(std::string_view text, int power, const EntryRules& rules,
                                      std::string_view decimal);

} // namespace utilities
