// NULL: an identifier and a zero length, nothing else.
#include <vogmsg/asnuseful.h>

#include "asnfail.h"
#include "asnprim.h"

#include <ostream>

// Encodes and decodes a value that carries no data, so that its presence is the whole message.
// Decoding goes through the shared element reader and then only checks the length.
const AsnTypeDesc AsnNull::_desc(nullptr, nullptr, false, AsnTypeDesc::NULL_TYPE, nullptr);

AsnType* AsnNull::Clone() const { return CloneOf(*this); }

void AsnNull::BDecContent(AsnBuf&, AsnTag, AsnLen elmtLen, AsnLen&, ENV_TYPE)
{
    if (elmtLen != 0)
        AsnRuntimeFail(-13);
}

AsnLen AsnNull::BEnc(AsnBuf& b)
{
    // The buffer is written backwards: the zero length goes in before the identifier that precedes
    // it on the wire.
    AsnLen l = BEncLen(b, 0);
    l += BEncTag(b, NULLTYPE_TAG_CODE);
    return l;
}

void AsnNull::BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env)
{
    BDecElement(*this, b, bytesDecoded, env, NULLTYPE_TAG_CODE, NULLTYPE_TAG_CODE, -55);
}

int AsnNull::BEncPdu(AsnBuf& b, AsnLen& bytesEncoded) { return AsnEncodePdu(*this, b, bytesEncoded); }

int AsnNull::BDecPdu(AsnBuf& b, AsnLen& bytesDecoded) { return AsnDecodePdu(*this, b, bytesDecoded); }

void AsnNull::Print(std::ostream& os) const { os << "NULL"; }

const AsnTypeDesc* AsnNull::_getdesc() const { return &_desc; }
