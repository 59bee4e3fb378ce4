// Arbitrary octets through Decode into one runtime class (FUZZ_VALUE_TYPE).
// Whatever decodes must encode, and its encoding must decode to the same
// encoding again.
#include <vogmsg/vogmsg.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#ifndef FUZZ_VALUE_TYPE
#error "FUZZ_VALUE_TYPE names the class to decode into"
#endif

namespace {

std::vector<char> EncodingOf(FUZZ_VALUE_TYPE& value)
{
    static std::vector<char> block(1 << 20);
    unsigned length = 0;
    const char* p = Vog::AsnBuffer::Encode(block.data(), static_cast<unsigned>(block.size()), value,
                                           length);
    if (!p)
        std::abort();
    return std::vector<char>(p, p + length);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Every refused input writes its line; the lines are not what is tested.
    std::cerr.rdbuf(nullptr);
    return 0;
}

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
