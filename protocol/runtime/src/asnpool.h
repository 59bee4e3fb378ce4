// The runtime's own use of the values' pools: the octet blocks of strings,
// as many as the values and mostly as small.
#pragma once

#include <vogmsg/asntype.h>

#include <cstddef>

// A block of size octets (at least 1); throws std::bad_alloc when there is
// no memory.
char* AllocateOctets(std::size_t size);
// Gives back a block of AllocateOctets made with the same size; nothing for
// nullptr.
void FreeOctets(char* block, std::size_t size) noexcept;

// The same, taking and giving back where the string is made or released
// when the thread's list for the size can.
inline char* NewOctets(std::size_t size)
{
#if VOGMSG_ASN_POOL
    if (size - 1 < AsnPoolLists::largest)
        if (void* block = AsnPoolLists::Take(size))
            return static_cast<char*>(block);
#endif
    return AllocateOctets(size);
}

inline void DeleteOctets(char* block, std::size_t size) noexcept
{
#if VOGMSG_ASN_POOL
    if (block && size - 1 < AsnPoolLists::largest && AsnPoolLists::Give(block, size))
        return;
#endif
    FreeOctets(block, size);
}
