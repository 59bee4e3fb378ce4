// The library's bitmaps, compiled into it from image files; the library
// registers each as its bitmap resource when it loads.
#pragma once

#include <cstddef>
#include <mfc/resource.h>

namespace matrel::detail {

using LibraryBitmap = AFX_EMBEDDED_BITMAP;

extern const LibraryBitmap* const kBitmaps;
extern const std::size_t kBitmapCount;

} // namespace matrel::detail
