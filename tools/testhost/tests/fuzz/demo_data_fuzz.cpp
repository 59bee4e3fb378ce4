// Feeds arbitrary text to the demo's data file reader: every line either
// fills a table or is refused with an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include <testhost/demo.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    testhost::HostProtocol protocol;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        testhost::LoadExchangeText(protocol, in, "fuzz");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
