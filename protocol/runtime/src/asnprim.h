// Helpers shared by the primitive coders.
#pragma once

#include <vogmsg/asnbuf.h>

#include "asnfail.h"

#include <iosfwd>

#include <new>

// Octets of the shortest two's-complement form of v (1 to 4).
inline AsnLen SignedOctets(int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    AsnLen n = 4;
    // Drop a top octet while the nine top bits of what remains agree.
    while (n > 1) {
        const uint32_t top9 = (u >> (8 * n - 9)) & 0x1FF;
        if (top9 != 0 && top9 != 0x1FF)
            break;
        --n;
    }
    return n;
}

// Writes the shortest two's-complement form of v, least significant octet
// first (so most significant first on the wire); returns its octet count.
inline AsnLen BEncSigned(AsnBuf& b, int32_t v)
{
    const AsnLen n = SignedOctets(v);
    const uint32_t u = static_cast<uint32_t>(v);
    for (AsnLen i = 0; i < n; ++i)
        b.PutByteRvs(static_cast<unsigned char>(u >> (8 * i)));
    return n;
}

// A heap copy for Clone: null when memory is short.
template <class T> T* CloneOf(const T& v) { return new (std::nothrow) T(v); }

// The whole element of a primitive class: content, length, identifier.
template <class T> AsnLen BEncElement(T& v, AsnBuf& b, AsnTag tag)
{
    AsnLen l = v.BEncContent(b);
    l += BEncLen(b, l);
    l += BEncTag(b, tag);
    return l;
}

// Reads the identifier, which must be tag or altTag (the constructed form of
// a string, or tag again), fails with wrongTagCode otherwise, then the length
// and the content.
template <class T>
void BDecElement(T& v, AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env, AsnTag tag, AsnTag altTag, int wrongTagCode)
{
    const AsnTag got = BDecTag(b, bytesDecoded, env);
    if (got != tag && got != altTag)
        AsnRuntimeFail(wrongTagCode);
    const AsnLen len = BDecLen(b, bytesDecoded, env);
    v.BDecContent(b, got, len, bytesDecoded, env);
}

// Two lower-case hexadecimal digits per octet.
void PrintHexOctets(std::ostream& os, const char* octets, AsnLen len);
