/*
 * Keeps four process-wide letters and turns a typed one into its power of ten. Setters and lookup
 * both lower the case, so 'K' matches 'k'.
 */
#include "accelerators.h"

#include <utilities/numedit.h>

#include <array>
#include <atomic>

namespace {

// Hundred, thousand, kilo and million, looked up in that order.
constexpr std::array<int, 4> powers{2, 3, 3, 6};
std::array<std::atomic<char>, 4> keys{};

char Lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

} // namespace

namespace utilities {

std::optional<int> AcceleratorPower(char typed)
{
    // An unset letter is stored as 0, which a typed 0 would otherwise match.
    if (typed == '\0')
        return std::nullopt;
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].load() == Lower(typed))
            return powers[i];
    return std::nullopt;
}

} // namespace utilities

void SetHundredAccelerator(char key) { keys[0] = Lower(key); }
void SetThousandAccelerator(char key) { keys[1] = Lower(key); }
void SetKiloAccelerator(char key) { keys[2] = Lower(key); }
void SetMillionAccelerator(char key) { keys[3] = Lower(key); }
