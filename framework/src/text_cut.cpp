#include "text_cut.h"

#include <win32/codepage.h>

namespace mxe::detail {

std::string CutToBytes(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    // The other active code pages have one byte a character; in UTF-8 a cut
    // before a continuation byte would split its character.
    size_t cut = maxBytes;
    if (GetACP() == CP_UTF8)
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
    return std::string(text.substr(0, cut));
}

std::string LastBytes(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    size_t from = text.size() - maxBytes;
    if (GetACP() == CP_UTF8)
        while (from < text.size() && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80)
            ++from;
    return std::string(text.substr(from));
}

} // namespace mxe::detail
