// The mask sequence both ends of a connection build identically: a string
// of decimal digits from a fixed generator, and the masking rule that
// interleaves it with the decimal text of each body's length.
#pragma once

#include <cstdint>
#include <string>

namespace wrelmask {

struct KeyStreamSettings {
    uint32_t seed = 20261216;
    int length = 9973; // digits; shorter than 30 000
    int period = 7; // key characters between two copies of the length text
};

// Digits of a 32-bit linear congruential generator (the multiplier and
// increment of the classic C library example), each the generator's upper
// bits taken modulo 10.
std::string BuildKeyStream(const KeyStreamSettings& settings);

// Masks (and, being its own inverse, unmasks) n bytes of body into output.
void Mask(const std::string& key, int period, const uint8_t* body, int n, uint8_t* output);

} // namespace wrelmask
