#include <com/bstr.h>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace com {

size_t OleStrLen(LPCOLESTR text)
{
    size_t n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

namespace {

constexpr size_t kPrefix = sizeof(uint32_t);

uint32_t& ByteCount(BSTR text) { return *reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(text) - kPrefix); }

// A zeroed block with room for bytes, the terminator and an odd byte's
// padding, so that the 16-bit terminator always sits after the data.
BSTR AllocBytes(const void* data, size_t bytes)
{
    if (bytes > std::numeric_limits<uint32_t>::max() - 8)
        return nullptr;
    char* block = static_cast<char*>(std::calloc(1, kPrefix + bytes + 3));
    if (!block)
        return nullptr;
    *reinterpret_cast<uint32_t*>(block) = static_cast<uint32_t>(bytes);
    if (data)
        std::memcpy(block + kPrefix, data, bytes);
    return reinterpret_cast<BSTR>(block + kPrefix);
}

} // namespace
} // namespace com

BSTR SysAllocString(LPCOLESTR text)
{
    if (!text)
        return nullptr;
    return com::AllocBytes(text, com::OleStrLen(text) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    return com::AllocBytes(text, static_cast<size_t>(length) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(LPCSTR bytes, UINT length) { return com::AllocBytes(bytes, length); }

INT SysReAllocString(BSTR* target, LPCOLESTR text)
{
    return SysReAllocStringLen(target, text, static_cast<UINT>(com::OleStrLen(text)));
}

INT SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length)
{
    if (!target)
        return FALSE;
    // The source may lie inside the string being replaced: copy before freeing.
    BSTR fresh = SysAllocStringLen(text, length);
    if (!fresh)
        return FALSE;
    SysFreeString(*target);
    *target = fresh;
    return TRUE;
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(reinterpret_cast<char*>(text) - com::kPrefix);
}

UINT SysStringLen(BSTR text) { return text ? com::ByteCount(text) / sizeof(OLECHAR) : 0; }

UINT SysStringByteLen(BSTR text) { return text ? com::ByteCount(text) : 0; }
