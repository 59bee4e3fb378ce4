// The password digest that the host compares at log-on: SHA-256 over the
// fixed prefix, the user id cut or blank-padded to 12 characters and the
// password blank-padded to at least 64 characters, as 64 upper-case
// hexadecimal digits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vogprovider {

std::array<uint8_t, 32> Sha256(std::string_view bytes);
std::string MakePasswordDigest(std::string_view password, std::string_view userId);

} // namespace vogprovider
