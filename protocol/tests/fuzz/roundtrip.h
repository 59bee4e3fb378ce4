// What the decoder fuzz targets share: the encoding of a decoded value,
// which must exist (a failure to encode what decoded is a fault).
#pragma once

#include <vogmsg/vogmsg.h>

#include <cstdlib>
#include <vector>

inline std::vector<char> EncodingOf(AsnType& value)
{
    static std::vector<char> block(1 << 20);
    unsigned length = 0;
    const char* p = Vog::AsnBuffer::Encode(block.data(), static_cast<unsigned>(block.size()), value, length);
    if (!p)
        std::abort();
    return std::vector<char>(p, p + length);
}
