// The password digest that the host compares at log-on and on password
// changes: SHA-256 of the prefix "QPRV7", the user identifier cut or
// blank-padded to 12 bytes and the password blank-padded to at least 64
// bytes, written as 64 upper-case hexadecimal digits. The client computes
// it, the host keeps only digests; both use this one implementation.
#pragma once

#include <vogmsg/vogmsg_export.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Vog {

VOGMSG_API std::array<std::uint8_t, 32> Sha256(std::string_view bytes);
VOGMSG_API std::string MakePasswordDigest(std::string_view password, std::string_view userId);

} // namespace Vog
