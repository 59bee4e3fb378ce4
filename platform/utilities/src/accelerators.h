// The process's number-entry letters.
#pragma once

#include <optional>

namespace utilities {

// The power of ten the typed character multiplies a number by, if it is one
// of the letters.
std::optional<int> AcceleratorPower(char typed);

} // namespace utilities
