// Any hive file text parses without harm, and what it gives survives a
// write and a read unchanged.
#include "registry_store.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    win32::reg::Node first;
    int bad = 0;
    win32::reg::Parse(text, first, bad);
    std::string written = win32::reg::Serialize(first);
    win32::reg::Node second;
    win32::reg::Parse(written, second, bad);
    if (bad != 0 || win32::reg::Serialize(second) != written)
        std::abort();
    return 0;
}
