// A property stream of any bytes loads entry by entry until the first
// failure, never past its end; every entry read writes back to the bytes it
// was read from.
#include <com/atl/base.h>
#include <com/property_stream.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CComPtr<IStream> stream;
    if (FAILED(com::CreateMemoryStream(data, size, &stream)))
        std::abort();
    DWORD version = 0;
    if (FAILED(com::ReadPropertyStreamVersion(stream, &version)))
        return 0;
    size_t offset = 4;
    for (;;) {
        CComVariant value;
        // No object class is declared, so nothing is ever created.
        if (FAILED(com::ReadPropertyValue(stream, nullptr, &value)))
            return 0;
        LARGE_INTEGER zero{};
        ULARGE_INTEGER position{};
        if (FAILED(stream->Seek(zero, STREAM_SEEK_CUR, &position)) || position.QuadPart > size)
            std::abort();
        CComPtr<IStream> written;
        std::string bytes;
        if (FAILED(com::CreateMemoryStream(nullptr, 0, &written)) || FAILED(com::WritePropertyValue(written, value)) ||
            FAILED(com::StreamContents(written, bytes)))
            std::abort();
        // R4 and R8 NaN payloads and BOOL values other than 0 and -1 keep their bits too.
        if (bytes.size() != position.QuadPart - offset || std::memcmp(bytes.data(), data + offset, bytes.size()) != 0)
            std::abort();
        offset = position.QuadPart;
    }
}
