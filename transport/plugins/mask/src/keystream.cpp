/*
 * Builds a string of seeded decimal digits and XORs bodies with it, switching between runs of key
 * characters and the decimal text of the body's length.
 */
#include "keystream.h"

namespace wrelmask {

std::string BuildKeyStream(const KeyStreamSettings& settings)
{
    std::string key;
    key.reserve(static_cast<size_t>(settings.length));
    uint32_t state = settings.seed;
    for (int i = 0; i < settings.length; ++i) {
        state = state * 1103515245u + 12345u;
        key.push_back(static_cast<char>('0' + (state >> 16) % 10));
    }
    return key;
}

void Mask(const std::string& key, int period, const uint8_t* body, int n, uint8_t* output)
{
    const std::string lengthText = std::to_string(n);
    size_t k = 0; // position in the key stream
    size_t advanced = 0; // key characters used since the body began
    size_t i = 0; // position in the length text
    bool keyMode = true;
    for (int j = 0; j < n; ++j) {
        const auto mask = static_cast<uint8_t>(keyMode ? key[k] : lengthText[i]);
        output[j] = static_cast<uint8_t>(body[j] ^ mask);
        if (keyMode) {
            ++k;
            ++advanced;
            // The switch leaves k alone, so the next run resumes where this one stopped: with
            // period 3, keys 1 2 3, then the length, then 4 5 6.
            if (advanced % static_cast<size_t>(period) == 0)
                keyMode = false;
            else if (k >= key.size())
                k = 0;
        } else if (++i >= lengthText.size()) {
            i = 0;
            keyMode = true;
        }
        // Catches a key that ran out just as its period ended, where the wrap above was passed
        // over.
        if (keyMode && k >= key.size())
            k = 0;
    }
}

} // namespace wrelmask
