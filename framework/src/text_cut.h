#pragma once

#include <string>
#include <string_view>

namespace mxe::detail {

// The longest start of the text that fits maxBytes bytes without cutting a
// character of the active code page in two.
std::string CutToBytes(std::string_view text, size_t maxBytes);
// The longest end of the text that fits maxBytes bytes, the same way.
std::string LastBytes(std::string_view text, size_t maxBytes);

} // namespace mxe::detail
