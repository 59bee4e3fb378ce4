// The password digest the host compares at log-on and on password changes:
// SHA-256 of the prefix "QPRV7", the user identifier cut or blank-padded to
// 12 bytes and the password blank-padded to at least 64 bytes, written as 64
// upper-case hexadecimal digits. The host keeps only digests, never
// passwords.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <testhost/testhost_export.h>

namespace testhost {

TESTHOST_API std::array<std::uint8_t, 32> Sha256(std::string_view bytes);
TESTHOST_API std::string MakePasswordDigest(std::string_view password, std::string_view userId);

} // namespace testhost
