// The user's formats as one snapshot, shared by the format getters and the
// number conversions so that one text is read with one consistent pair of
// separators even while a settings change re-reads them.
#pragma once

#include <string>

namespace utilities {

struct LocaleFormats {
    std::string decimal;
    // Empty when the user groups with no separator, or with the decimal one.
    std::string thousands;
    std::string dateFormat;
    std::string timeFormat;
    unsigned digits = 2;
    unsigned leadingZero = 1;
    unsigned grouping = 3;
    unsigned negativeOrder = 1;
    bool inch = false;
};

LocaleFormats CurrentFormats();

} // namespace utilities
