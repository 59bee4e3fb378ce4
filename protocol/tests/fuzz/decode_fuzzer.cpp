// Arbitrary octets through Decode into one runtime class (FUZZ_VALUE_TYPE).
// Whatever decodes must encode, and its encoding must decode to the same
// encoding again.
#include "roundtrip.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#ifndef FUZZ_VALUE_TYPE
#error "FUZZ_VALUE_TYPE names the class to decode into"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that the sanitizer sees a read past the end.
    std::vector<char> input(data, data + size);
    FUZZ_VALUE_TYPE value;
    if (!Vog::AsnBuffer::Decode(input.data(), static_cast<unsigned>(input.size()), value))
        return 0;
    const std::vector<char> once = EncodingOf(value);
    FUZZ_VALUE_TYPE again;
    if (!Vog::AsnBuffer::Decode(once.data(), static_cast<unsigned>(once.size()), again))
        std::abort();
    if (EncodingOf(again) != once)
        std::abort();
    return 0;
}
