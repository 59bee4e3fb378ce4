/*
 * Backs the COM task allocator with malloc; asking for zero bytes allocates one, but resizing to
 * zero frees the block.
 */
#include <com/memory.h>

#include <cstdlib>

void* CoTaskMemAlloc(size_t bytes) { return std::malloc(bytes ? bytes : 1); }

void* CoTaskMemRealloc(void* block, size_t bytes)
{
    if (!block)
        return CoTaskMemAlloc(bytes);
    if (!bytes) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, bytes);
}

void CoTaskMemFree(void* block) { std::free(block); }
