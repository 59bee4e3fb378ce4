// Constructed OCTET STRING and BIT STRING contents: the segments are pushed
// onto the segment stack as pointers into the buffer and copied once, by the
// caller, when all are known.
#include <vogmsg/asntype.h>

#include "asnfail.h"
#include "asnprim.h"
#include "asnstrings.h"

#include <ostream>

const StringSegmentForm octetStringSegments = {OCTETSTRING_TAG_CODE, OCTETSTRING_CONS_TAG_CODE, -15, -16, false};
const StringSegmentForm bitStringSegments = {BITSTRING_TAG_CODE, BITSTRING_CONS_TAG_CODE, -3, -4, true};

thread_local uint16_t tailSegUnusedBits = 0;

namespace {

// One primitive segment of segLen octets at the read position.
void PushSegment(AsnBuf& b, AsnLen segLen, const StringSegmentForm& form)
{
    if (segLen == INDEFINITE_LEN || segLen > b.Remaining())
        AsnRuntimeFail(form.shortCode);
    AsnLen octets = segLen;
    if (form.bitString) {
        if (tailSegUnusedBits != 0)
            AsnRuntimeFail(-2);
        // A segment needs its unused-bits octet, a count of at most 7, and
        // an octet for those bits to be unused in.
        if (segLen == 0)
            AsnRuntimeFail(form.shortCode);
        const unsigned char unused = b.GetByte();
        if (unused > 7 || (unused != 0 && segLen == 1))
            AsnRuntimeFail(form.shortCode);
        tailSegUnusedBits = unused;
        --octets;
    }
    strSegStk.Push(b.readPos, octets);
    b.Skip(octets);
}

} // namespace

void FillStringStk(AsnBuf& b, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE env, const StringSegmentForm& form)
{
    AsnNestingGuard depth(form.shortCode);
    if (elmtLen != INDEFINITE_LEN && elmtLen > b.Remaining())
        AsnRuntimeFail(form.shortCode);
    AsnLen own = 0;
    while (elmtLen == INDEFINITE_LEN || own < elmtLen) {
        const AsnTag tag = BDecTag(b, own, env);
        if (elmtLen == INDEFINITE_LEN && tag == 0) {
            if (BDecEocSecondOctet(b))
                ++own;
            break;
        }
        const AsnLen segLen = BDecLen(b, own, env);
        if (tag == form.primitiveTag) {
            PushSegment(b, segLen, form);
            own += segLen;
        } else if (tag == form.constructedTag) {
            FillStringStk(b, segLen, own, env, form);
        } else {
            AsnRuntimeFail(form.foreignTagCode);
        }
    }
    bytesDecoded += own;
}

bool BDecEocSecondOctet(AsnBuf& b)
{
    const unsigned char second = b.GetByte();
    const bool present = !b.ReadError();
    if (second != 0 || !present)
        AsnDecodeWarning("Warning - second octet of EOC not zero");
    return present;
}

void PrintHexOctets(std::ostream& os, const char* octets, AsnLen len)
{
    static const char hex[] = "0123456789abcdef";
    for (AsnLen i = 0; i < len; ++i) {
        const unsigned char c = static_cast<unsigned char>(octets[i]);
        os << hex[c >> 4] << hex[c & 0x0F];
    }
}
