// INTEGER and ENUMERATED: 32-bit signed values in the fewest content octets.
#include <vogmsg/asntype.h>

#include "asnfail.h"
#include "asnprim.h"

#include <ostream>

// Encodes and decodes 32-bit signed integers, and gives enumerated values an identifier and a
// wrong-tag code of their own. Encoding fills the buffer from the back, so content goes in first,
// then length, then identifier; decoding reads them in wire order.
const AsnNamesTypeDesc AsnInt::_desc(nullptr, nullptr, false, AsnTypeDesc::INTEGER, nullptr, nullptr);
const AsnEnumTypeDesc AsnEnum::_desc(nullptr, nullptr, false, AsnTypeDesc::ENUMERATED, nullptr, nullptr);

AsnType* AsnInt::Clone() const { return CloneOf(*this); }

AsnLen AsnInt::BEncContent(AsnBuf& b) { return BEncSigned(b, value); }

void AsnInt::BDecOtherContent(AsnBuf& b, AsnTag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE)
{
    // Four octets fill the 32-bit accumulator below; a longer value would lose its top octets.
    if (elmtLen > 4)
        AsnRuntimeFail(-7);
    // No content at all is no integer: it fails like content cut short.
    if (elmtLen == 0)
        AsnRuntimeFail(-8);
    uint32_t v = b.GetByte();
    // Extends the sign from the first octet: FF 7F starts as FFFFFFFF and ends as FFFFFF7F, which
    // is -129.
    if (v & 0x80)
        v |= 0xFFFFFF00u;
    for (AsnLen i = 1; i < elmtLen; ++i)
        v = (v << 8) | b.GetByte();
    bytesDecoded += elmtLen;
    // Checked before the assignment, so content cut short leaves the old value in place.
    if (b.ReadError())
        AsnRuntimeFail(-8);
    value = static_cast<int32_t>(v);
}

AsnLen AsnInt::BEnc(AsnBuf& b) { return BEncElement(*this, b, INTEGER_TAG_CODE); }

void AsnInt::BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env)
{
    BDecElement(*this, b, bytesDecoded, env, INTEGER_TAG_CODE, INTEGER_TAG_CODE, -53);
}

int AsnInt::BEncPdu(AsnBuf& b, AsnLen& bytesEncoded) { return AsnEncodePdu(*this, b, bytesEncoded); }

int AsnInt::BDecPdu(AsnBuf& b, AsnLen& bytesDecoded) { return AsnDecodePdu(*this, b, bytesDecoded); }

void AsnInt::Print(std::ostream& os) const { os << value; }

const AsnTypeDesc* AsnInt::_getdesc() const { return &_desc; }

AsnType* AsnEnum::Clone() const { return CloneOf(*this); }

AsnLen AsnEnum::BEnc(AsnBuf& b) { return BEncElement(*this, b, ENUM_TAG_CODE); }

void AsnEnum::BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env)
{
    BDecElement(*this, b, bytesDecoded, env, ENUM_TAG_CODE, ENUM_TAG_CODE, -52);
}

const AsnTypeDesc* AsnEnum::_getdesc() const { return &_desc; }
