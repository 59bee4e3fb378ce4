// BOOLEAN: one content octet, any non-zero octet is true.
#include <vogmsg/asntype.h>

#include "asnfail.h"
#include "asnprim.h"

#include <ostream>

// Encodes a BOOLEAN as the single octet 0xFF or 0x00 and decodes one octet back, with tag and
// length left to the shared element helpers.
const AsnTypeDesc AsnBool::_desc(nullptr, nullptr, false, AsnTypeDesc::BOOLEAN, nullptr);

AsnType* AsnBool::Clone() const { return CloneOf(*this); }

AsnLen AsnBool::BEncContent(AsnBuf& b)
{
    b.PutByteRvs(value ? 0xFF : 0x00);
    return 1;
}

void AsnBool::BDecContent(AsnBuf& b, AsnTag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE)
{
    if (elmtLen != 1)
        AsnRuntimeFail(-5);
    // Shortcut that reads straight from the current data when an octet is there and no read error
    // is set. Otherwise GetByte fetches it, and ReadError is checked before value is assigned, so
    // a failed read leaves the old value.
    if (b.readPos < b.dataEnd && !b.readErr) {
        value = *b.readPos++ != 0;
        bytesDecoded += 1;
        return;
    }
    const unsigned char octet = b.GetByte();
    bytesDecoded += 1;
    if (b.ReadError())
        AsnRuntimeFail(-6);
    value = octet != 0;
}

AsnLen AsnBool::BEnc(AsnBuf& b) { return BEncElement(*this, b, BOOLEAN_TAG_CODE); }

void AsnBool::BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env)
{
    BDecElement(*this, b, bytesDecoded, env, BOOLEAN_TAG_CODE, BOOLEAN_TAG_CODE, -51);
}

int AsnBool::BEncPdu(AsnBuf& b, AsnLen& bytesEncoded) { return AsnEncodePdu(*this, b, bytesEncoded); }

int AsnBool::BDecPdu(AsnBuf& b, AsnLen& bytesDecoded) { return AsnDecodePdu(*this, b, bytesDecoded); }

void AsnBool::Print(std::ostream& os) const { os << (value ? "TRUE" : "FALSE"); }

const AsnTypeDesc* AsnBool::_getdesc() const { return &_desc; }
