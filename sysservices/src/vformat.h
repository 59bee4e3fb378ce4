// printf-style formatting into a string of any length.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace halmek {

inline std::string VFormat(const char* format, va_list args)
{
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    if (n <= 0)
        return {};
    std::string text(static_cast<size_t>(n), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

} // namespace halmek
