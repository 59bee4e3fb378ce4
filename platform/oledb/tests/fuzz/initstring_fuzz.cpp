// Initialisation strings from any bytes: parsing never fails hard, and what
// parses writes back to a string that parses to the same entries.
#include <oledb/initstring.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<oledb::InitEntries> entries = oledb::ParseInitString(text);
    if (!entries)
        return 0;
    oledb::InitEntries written;
    for (auto& [key, value] : *entries) {
        // Keys are written as they are, so only keys that survive that can round-trip.
        if (key.find_first_of(";=\"'") != std::string::npos || key != key.substr(0, key.find_last_not_of(" \t") + 1))
            return 0;
        written.emplace_back(key, value);
    }
    if (oledb::ParseInitString(oledb::FormatInitString(written)) != written)
        std::abort();
    return 0;
}
