// Feeds arbitrary bytes to what the host reads of a client before its first
// data packet: the 52-byte connect information, then the log-on message's
// type (two octets, big endian) and its data.
#include <cstddef>
#include <cstdint>

#include <testhost/logon.h>
#include <testhost/wire.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < testhost::wire::kConnectInfoSize + 2)
        return 0;
    const auto info = testhost::wire::DecodeConnectInfo(
        std::span<const std::uint8_t, testhost::wire::kConnectInfoSize>(data, testhost::wire::kConnectInfoSize));
    // The host type is read up to its first NUL, never past its field.
    if (info.hostType.size() > 32)
        __builtin_trap();
    const std::size_t at = testhost::wire::kConnectInfoSize;
    const auto type = static_cast<std::uint16_t>((data[at] << 8) | data[at + 1]);
    const auto request =
        testhost::ParseLogonRequest(type, 7, std::span<const std::uint8_t>(data + at + 2, size - at - 2));
    if (request.wellFormed &&
        (request.user.size() > testhost::kLogonUserWidth || request.password.size() > testhost::kLogonPasswordWidth))
        __builtin_trap();
    return 0;
}
