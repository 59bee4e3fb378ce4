// Lengths, identifiers and end-of-contents markers, and how a decoding
// failure travels to the entry point.
#include <vogmsg/asnbuf.h>

#include "asnfail.h"

#include <iostream>

// Reads and writes the BER framing around values. Encoding runs backwards, so BEncLen is called
// after the content is written, while the decoders read forwards and add what they consume to
// bytesDecoded. A decoding failure is thrown as AsnDecodeError, which unwinds to the entry point.
const char* AsnDecodeError::what() const noexcept { return "BER decoding failed"; }

void AsnDecodeFail(const char* text, int code)
{
    if (text)
        std::cerr << text << std::endl;
    throw AsnDecodeError(code);
}

void AsnDecodeWarning(const char* text) { std::cerr << text << std::endl; }

AsnLen BEncLen(AsnBuf& b, AsnLen len)
{
    if (len < 128) {
        b.PutByteRvs(static_cast<unsigned char>(len));
        return 1;
    }
    // Lengths from 0xFFFFA6 up take the four-octet form: peers read the
    // octet counts as they always were, so the boundary stays where it is.
    AsnLen octets;
    if (len < 256)
        octets = 1;
    else if (len < 65536)
        octets = 2;
    else if (len < 0xFFFFA6)
        octets = 3;
    else
        octets = 4;
    // The low octet goes in first and the count last: 300 is written as 2C, 01, 82, reads as 82 01
    // 2C and returns 3.
    for (AsnLen i = 0; i < octets; ++i)
        b.PutByteRvs(static_cast<unsigned char>(len >> (8 * i)));
    b.PutByteRvs(static_cast<unsigned char>(0x80 | octets));
    return octets + 1;
}

AsnLen BDecLenAnyForm(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE)
{
    const unsigned char first = b.GetByte();
    if (b.ReadError())
        AsnRuntimeFail(-9);
    bytesDecoded += 1;
    if (first < 0x80)
        return first;
    if (first == 0x80)
        return INDEFINITE_LEN;
    const unsigned n = first & 0x7F;
    // More than four length octets would not fit the 32-bit result.
    if (n > 4)
        AsnRuntimeFail(-10);
    bytesDecoded += n;
    AsnLen len = 0;
    for (unsigned i = 0; i < n; ++i)
        len = (len << 8) | b.GetByte();
    if (b.ReadError())
        AsnRuntimeFail(-11);
    return len;
}

AsnTag BDecTagAnyForm(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE)
{
    const unsigned char first = b.GetByte();
    bytesDecoded += 1;
    // Identifier octets fill the tag from the top, so BF 8A 3D becomes 0xBF8A3D00. At most three
    // are taken.
    AsnTag tag = static_cast<AsnTag>(first) << 24;
    if ((first & 0x1F) == 0x1F) {
        const unsigned char second = b.GetByte();
        bytesDecoded += 1;
        tag |= static_cast<AsnTag>(second) << 16;
        if (second & 0x80) {
            const unsigned char third = b.GetByte();
            bytesDecoded += 1;
            tag |= static_cast<AsnTag>(third) << 8;
            // When input has run out, the check below reports -22 instead of an overflow.
            if ((third & 0x80) && !b.ReadError())
                AsnRuntimeFail(-21);
        }
    }
    if (b.ReadError())
        AsnRuntimeFail(-22);
    return tag;
}

void BDecEoc(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE)
{
    if (b.GetByte() != 0 || b.ReadError())
        AsnRuntimeFail(-12);
    if (b.GetByte() != 0 || b.ReadError())
        AsnRuntimeFail(-12);
    bytesDecoded += 2;
}
