// A fuzz target with a planted fault: it aborts on an input that starts
// with "plant", as a decoder would on the input that broke it.
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 5 && std::memcmp(data, "plant", 5) == 0)
        std::abort();
    return 0;
}
