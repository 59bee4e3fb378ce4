// The library's bitmaps, compiled into it from image files; the library
// registers each as its bitmap resource when it loads.
#pragma once

#include <cstddef>
#include <win32/types.h>

namespace matrel::detail {

struct LibraryBitmap {
    UINT id;
    const unsigned char* bytes;
    std::size_t size;
};

extern const LibraryBitmap* const kBitmaps;
extern const std::size_t kBitmapCount;

} // namespace matrel::detail
