// The gathering of constructed strings, shared by the string classes.
#pragma once

#include <vogmsg/asnbuf.h>

#include <cstdint>

// What tells one kind of constructed string from another.
struct StringSegmentForm {
    AsnTag primitiveTag;
    AsnTag constructedTag;
    // Raised for a segment that is cut short, malformed or nested too deep.
    int shortCode;
    // Raised for a segment of another type.
    int foreignTagCode;
    // BIT STRING segments start with their unused-bits octet.
    bool bitString;
};

extern const StringSegmentForm octetStringSegments;
extern const StringSegmentForm bitStringSegments;

// The unused bits of the last primitive segment of a constructed BIT STRING.
extern thread_local uint16_t tailSegUnusedBits;

// Pushes every primitive segment of a constructed string's content onto
// strSegStk as it stands in the buffer, descending into nested constructed
// segments, and adds the octets it read to bytesDecoded.
void FillStringStk(AsnBuf& b, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE env, const StringSegmentForm& form);

// Reads the second octet of an end-of-contents marker whose first octet was
// already read as a zero identifier. A bad or missing octet is only warned
// about. Returns whether an octet was there to count.
bool BDecEocSecondOctet(AsnBuf& b);
