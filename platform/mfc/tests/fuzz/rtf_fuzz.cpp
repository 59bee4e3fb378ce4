// Any bytes read as RTF: the reader stops by itself, and what it read goes
// through the writer and back to the same model.
#include <mfc/richtext.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    richtext::ReadResult read = richtext::ReadRtf(bytes);
    richtext::ReadResult again = richtext::ReadRtf(richtext::WriteRtf(read.document));
    if (again.truncated || !(again.document == read.document))
        std::abort();
    return 0;
}
