// Global blocks in tests: one made from bytes, and the bytes of one.
#pragma once

#include <cstring>
#include <string>
#include <win32/globalmem.h>

namespace mfc_test {

inline HGLOBAL Block(const void* bytes, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

inline HGLOBAL Block(const std::string& bytes) { return Block(bytes.data(), bytes.size()); }

// "<dead>" for a handle that names no block.
inline std::string Bytes(HANDLE block)
{
    const char* at = static_cast<const char*>(GlobalLock(block));
    if (at == nullptr)
        return "<dead>";
    std::string bytes(at, GlobalSize(block));
    GlobalUnlock(block);
    return bytes;
}

} // namespace mfc_test
