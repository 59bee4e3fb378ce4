// Feeds arbitrary bytes to the packet reader, as a client may send them.
#include <cstddef>
#include <cstdint>

#include <testhost/packet_reader.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const auto result = testhost::ReadPacket(bytes, 30000);
    if (result.ok()) {
        std::size_t sum = 0;
        for (const auto& m : result.packet.messages) {
            // Every view must lie inside the input.
            if (m.data.data() < data || m.data.data() + m.data.size() > data + size)
                __builtin_trap();
            sum += 20 + m.data.size();
        }
        if (16 + sum != result.packet.header.totalLength)
            __builtin_trap();
    }
    return 0;
}
