// The framework's bitmaps (the toolbars' picture strips), compiled into it
// from the image files under res; registered as its bitmap resources.
#pragma once

#include <cstddef>
#include <mfc/resource.h>

namespace mxe::detail {

using LibraryBitmap = AFX_EMBEDDED_BITMAP;

extern const LibraryBitmap* const kBitmaps;
extern const std::size_t kBitmapCount;

} // namespace mxe::detail
