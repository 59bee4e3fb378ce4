// The useful string and time types: octet strings under a universal tag of
// their own, each refusing a foreign identifier with its own code.
#include <vogmsg/asnuseful.h>

#include "asnprim.h"

// Defines Clone, BEnc and BDec for one string class. The tag number goes into the top octet of the
// AsnTag, so 22 becomes 0x16000000, and BDec also accepts the same tag with the constructed bit
// set. wrongTagCode is what BDecElement is given for any other identifier.
#define VOGMSG_USEFUL_STRING_CODEC(Name, tagNumber, wrongTagCode)                                                      \
    AsnType* Name::Clone() const { return CloneOf(*this); }                                                            \
    AsnLen Name::BEnc(AsnBuf& b) { return BEncElement(*this, b, static_cast<AsnTag>(tagNumber) << 24); }               \
    void Name::BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env)                                                     \
    {                                                                                                                  \
        const AsnTag tag = static_cast<AsnTag>(tagNumber) << 24;                                                       \
        BDecElement(*this, b, bytesDecoded, env, tag, tag | CONSTRUCTED_TAG_BIT, wrongTagCode);                        \
    }

// TeletexString and T61String share tag 20, and VisibleString and ISO646String share tag 26. On
// the wire these pairs look alike, and only the failure code tells which class was decoding.
VOGMSG_USEFUL_STRING_CODEC(ObjectDescriptor, 7, 50)
VOGMSG_USEFUL_STRING_CODEC(NumericString, 18, 49)
VOGMSG_USEFUL_STRING_CODEC(PrintableString, 19, 48)
VOGMSG_USEFUL_STRING_CODEC(TeletexString, 20, 47)
VOGMSG_USEFUL_STRING_CODEC(T61String, 20, 46)
VOGMSG_USEFUL_STRING_CODEC(VideotexString, 21, 45)
VOGMSG_USEFUL_STRING_CODEC(IA5String, 22, 44)
VOGMSG_USEFUL_STRING_CODEC(GraphicString, 25, 43)
VOGMSG_USEFUL_STRING_CODEC(VisibleString, 26, 42)
VOGMSG_USEFUL_STRING_CODEC(ISO646String, 26, 41)
VOGMSG_USEFUL_STRING_CODEC(GeneralString, 27, 40)
VOGMSG_USEFUL_STRING_CODEC(UTCTime, 23, 39)
VOGMSG_USEFUL_STRING_CODEC(GeneralizedTime, 24, 38)
