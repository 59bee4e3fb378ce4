// Criteria texts from any bytes: parsing never fails hard, and a text that
// parses is written out as a text that parses to the same structure.
#include "criteria.h"

#include <win32/codepage.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string text =
        win32::MultiByteToWide(std::string_view(reinterpret_cast<const char*>(data), size), CP_UTF8);
    ado::ParseError error;
    if (auto criteria = ado::ParseFilter(text, error)) {
        const std::string described = ado::Describe(*criteria);
        const std::u16string again = win32::MultiByteToWide(described, CP_ACP);
        auto reparsed = ado::ParseFilter(again, error);
        if (!reparsed || ado::Describe(*reparsed) != described)
            std::abort();
    } else if (error.message.empty()) {
        std::abort();
    }
    ado::ParseFindTerm(text, error);
    ado::ParseSort(text, error);
    return 0;
}
