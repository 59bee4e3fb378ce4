// The decode codes that the runtime itself raises, in one table so that a
// caller can turn a code from Decode into its text.
#include <vogmsg/asnbuf.h>

#include "asnfail.h"

// Pairs each failure code of the runtime with its source and text, and turns a code into a thrown
// decoding failure. AsnRuntimeFail looks the text up here and hands it to AsnDecodeFail, which
// prints it and throws. AsnNestingGuard uses the same route when values nest too deeply on one
// thread. The entry with a null text ends the table and must stay last, because the lookup has no
// other bound.
const AsnDecodeCodeDesc asnRuntimeCodes[] = {
    {-1, "AsnBits", "BDecBitString: ERROR - decoded past end of data"},
    {-2, "AsnBits",
     "BDecConsBitString: ERROR - a component of a constructed BIT STRING that is not the last "
     "has non-zero unused bits"},
    {-3, "AsnBits", "BDecConsOctetString: ERROR - expecting more data"},
    {-4, "AsnBits", "BDecConsBitString: ERROR - decoded non-BIT STRING tag inside a constructed BIT STRING"},
    {-5, "AsnBool", "AsnBool::BDecContent: ERROR - boolean value too long."},
    {-6, "AsnBool", "AsnBool::BDecContent: ERROR - decoded past end of data "},
    {-7, "AsnInt", "AsnInt::BDecContent: ERROR - integer is too big to decode."},
    {-8, "AsnInt", "AsnInt::BDecContent: ERROR - decoded past end of data."},
    {-9, "BDecLen", "BDecLen: decoded past end of data"},
    {-10, "BDecLen", "BDecLen: ERROR - length overflow"},
    {-11, "BDecLen", "BDecLen: decoded past end of data"},
    {-12, "BDecEoc", "BDecEoc: ERROR - non zero byte in EOC or end of data reached"},
    {-13, "AsnNull", "AsnNull::BDecContent: ERROR - NULL values len is non-zero"},
    {-14, "AsnOcts", "BDecOctetString: ERROR - decoded past end of data"},
    {-15, "AsnOcts", "BDecConsOctetString: ERROR - attempt to decode past end of data"},
    {-16, "AsnOcts", "BDecConsOctetString: ERROR - decoded non-OCTET STRING tag inside a constructed OCTET STRING"},
    {-17, "AsnOid", "BDecOctetString: ERROR - decoded past end of data"},
    {-18, "AsnReal", "AsnReal::BDecContent: ERROR - unrecognized 1 octet length real number"},
    {-19, "AsnReal", "AsnReal::BDecContent: ERROR - unsupported base for a binary real number."},
    {-20, "AsnReal", "AsnReal::BDecContent: ERROR - decimal REAL form is not currently supported"},
    {-21, "BDecTag", "BDecTag: ERROR - tag value overflow"},
    {-22, "BDecTag", "BDecTag: ERROR - decoded past the end of data"},
    {-50, "AsnBits", "AsnBits::BDec: ERROR tag on BIT STRING is wrong."},
    {-51, "AsnBool", "AsnBool::BDec: ERROR tag on BOOLEAN wrong."},
    {-52, "AsnEnum", "AsnEnum::BDec: ERROR tag on ENUMERATED is wrong."},
    {-53, "AsnInt", "AsnInt::BDec: ERROR tag on INTEGER is wrong."},
    {-55, "AsnNull", "AsnNull::BDec: ERROR tag on NULL is wrong."},
    {-56, "AsnOcts", "AsnOcts::BDec: ERROR tag on OCTET STRING is wrong."},
    {-57, "AsnOid", "AsnOid::BDec: ERROR tag on OBJECT IDENTIFIER is wrong."},
    {-58, "AsnReal", "AsnReal::BDec: ERROR tag on REAL is wrong."},
    {-80, "AsnType", "ERROR - Attempt to decode an improperly formed ANY type (programming error)."},
    {-81, "AsnAny", ""},
    {-82, "AsnAny", ""},
    {33, "EXTERNAL", "EXTERNAL::BDec: ERROR - wrong tag"},
    {34, "EXTERNAL", "ERROR - Length discrepancy on sequence."},
    {35, "EXTERNAL", "ERROR - SEQUENCE is missing non-optional elmt."},
    {36, "EXTERNALChoice", "ERROR - unexpected tag in CHOICE"},
    {37, "EXTERNALChoice", "Unexpected Tag"},
    {38, "GeneralizedTime", "GeneralizedTime::BDec: ERROR - wrong tag"},
    {39, "UTCTime", "UTCTime::BDec: ERROR - wrong tag"},
    {40, "GeneralString", "GeneralString::BDec: ERROR - wrong tag"},
    {41, "ISO646String", "ISO646String::BDec: ERROR - wrong tag"},
    {42, "VisibleString", "VisibleString::BDec: ERROR - wrong tag"},
    {43, "GraphicString", "GraphicString::BDec: ERROR - wrong tag"},
    {44, "IA5String", "IA5String::BDec: ERROR - wrong tag"},
    {45, "VideotexString", "VideotexString::BDec: ERROR - wrong tag"},
    {46, "T61String", "T61String::BDec: ERROR - wrong tag"},
    {47, "TeletexString", "TeletexString::BDec: ERROR - wrong tag"},
    {48, "PrintableString", "PrintableString::BDec: ERROR - wrong tag"},
    {49, "NumericString", "NumericString::BDec: ERROR - wrong tag"},
    {50, "ObjectDescriptor", "ObjectDescriptor::BDec: ERROR - wrong tag"},
    {0, nullptr, nullptr},
};

// Scans from the top and returns the table's own string, so the caller must not free it. A code
// without an entry, such as -54, gives null.
const char* AsnRuntimeCodeText(int code)
{
    for (const AsnDecodeCodeDesc* e = asnRuntimeCodes; e->text; ++e)
        if (e->code == code)
            return e->text;
    return nullptr;
}

// Does not return: AsnDecodeFail throws even when there is no text to print. Decoders rely on this
// and carry on after a failed check without a return of their own.
void AsnRuntimeFail(int code)
{
    const char* text = AsnRuntimeCodeText(code);
    // An empty text is passed as null so that no blank line is printed.
    AsnDecodeFail(text && *text ? text : nullptr, code);
}

namespace {
// Counts the guards now alive on this thread, whichever decoder made them. Decoding on one thread
// does not use up another's depth.
thread_local int nestingDepth = 0;
}

AsnNestingGuard::AsnNestingGuard(int failCode)
{
    // The limit is tested before the count goes up. When a constructor throws, its destructor does
    // not run, so a refused guard must leave the count as it was. With a limit of 2, the guards
    // made at depths 0 and 1 pass and the third fails with the caller's code.
    if (nestingDepth >= AsnNestingLimit)
        AsnRuntimeFail(failCode);
    ++nestingDepth;
}

// Runs during unwinding too, so a failure deep inside a value brings the count back down for the
// next decode on this thread.
AsnNestingGuard::~AsnNestingGuard() { --nestingDepth; }
