// The runtime's own use of the values' pools: the octet blocks of strings,
// as many as the values and mostly as small.
#pragma once

#include <cstddef>

// A block of size octets (at least 1); throws std::bad_alloc when there is
// no memory.
char* AllocateOctets(std::size_t size);
// Gives back a block of AllocateOctets made with the same size; nothing for
// nullptr.
void FreeOctets(char* block, std::size_t size) noexcept;
