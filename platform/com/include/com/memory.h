// Task memory: what one side of an interface allocates and the other frees
// (out strings, out arrays). Every block is freed with CoTaskMemFree.
#pragma once

#include <com/com_export.h>
#include <cstddef>

extern "C" {

// Null for a zero size as for an exhausted heap is not promised: a zero
// size gives a valid, freeable block.
COM_API void* CoTaskMemAlloc(size_t bytes);
// Null block: as CoTaskMemAlloc. Zero size with a block: frees it, returns null.
COM_API void* CoTaskMemRealloc(void* block, size_t bytes);
COM_API void CoTaskMemFree(void* block);

} // extern "C"
