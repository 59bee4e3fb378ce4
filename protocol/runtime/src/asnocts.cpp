// OCTET STRING: an owned block one octet longer than the value, ending in 0.
// Decoding takes the primitive form and the constructed form, whose segments
// are gathered on the segment stack and copied once at the end.
#include <vogmsg/asntype.h>

#include "asnfail.h"
#include "asnpool.h"
#include "asnprim.h"
#include "asnstrings.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <ostream>

const AsnTypeDesc AsnOcts::_desc(nullptr, nullptr, false, AsnTypeDesc::OCTET_STRING, nullptr);

namespace {

// Copies len octets. The strings of a row are codes and names of a few
// octets: two overlapping moves of a fixed size copy them without a call.
inline void CopyOctets(char* dst, const char* src, AsnLen len)
{
    if (len >= 8 && len <= 16) {
        uint64_t head, tail;
        std::memcpy(&head, src, 8);
        std::memcpy(&tail, src + len - 8, 8);
        std::memcpy(dst, &head, 8);
        std::memcpy(dst + len - 8, &tail, 8);
    } else if (len >= 4 && len < 8) {
        uint32_t head, tail;
        std::memcpy(&head, src, 4);
        std::memcpy(&tail, src + len - 4, 4);
        std::memcpy(dst, &head, 4);
        std::memcpy(dst + len - 4, &tail, 4);
    } else if (len < 4) {
        for (AsnLen i = 0; i < len; ++i)
            dst[i] = src[i];
    } else {
        std::memcpy(dst, src, len);
    }
}

// A fresh block of len + 1 octets holding the octets and a final 0.
char* TerminatedCopy(const char* str, AsnLen len)
{
    char* block = NewOctets(static_cast<size_t>(len) + 1);
    CopyOctets(block, str, len);
    block[len] = '\0';
    return block;
}

} // namespace

AsnOcts::AsnOcts(const char* str) : octetLen(0), octs(nullptr) { Set(str); }

AsnOcts::AsnOcts(const char* str, AsnLen len) : octetLen(0), octs(nullptr) { Set(str, len); }

AsnOcts::AsnOcts(const AsnOcts& o) : AsnType(), octetLen(0), octs(nullptr)
{
    if (o.octs)
        Set(o.octs, o.octetLen);
}

AsnOcts::~AsnOcts() { DeleteOctets(octs, static_cast<size_t>(octetLen) + 1); }

void AsnOcts::Clear()
{
    DeleteOctets(octs, static_cast<size_t>(octetLen) + 1);
    octs = nullptr;
    octetLen = 0;
}

void AsnOcts::Set(const char* str) { Set(str, str ? static_cast<AsnLen>(std::strlen(str)) : 0); }

void AsnOcts::Set(const char* str, AsnLen len)
{
    // The copy is made before the old block goes, so a source inside the
    // value's own block stays readable.
    char* block = TerminatedCopy(str, str ? len : 0);
    DeleteOctets(octs, static_cast<size_t>(octetLen) + 1);
    octs = block;
    octetLen = str ? len : 0;
}

void AsnOcts::Set(const AsnOcts& o)
{
    if (&o == this)
        return;
    if (o.octs)
        Set(o.octs, o.octetLen);
    else
        Clear();
}

void AsnOcts::ReSet(const char* str)
{
    if (str && str == octs)
        return;
    Set(str);
}

void AsnOcts::ReSet(const char* str, AsnLen len)
{
    if (str && str == octs && len == octetLen)
        return;
    Set(str, len);
}

void AsnOcts::ReSet(const AsnOcts& o) { Set(o); }

bool AsnOcts::OctsEquiv(const AsnOcts& o) const
{
    if (octetLen != o.octetLen)
        return false;
    return octetLen == 0 || std::memcmp(octs, o.octs, octetLen) == 0;
}

AsnType* AsnOcts::Clone() const { return CloneOf(*this); }

AsnLen AsnOcts::BEncContent(AsnBuf& b)
{
    b.PutSegRvs(octs, octetLen);
    return octetLen;
}

void AsnOcts::BDecContent(AsnBuf& b, AsnTag tag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE env)
{
    // Most strings decode into a fresh value that has no block to release.
    if (octs)
        Clear();
    if (tag & CONSTRUCTED_TAG_BIT) {
        strSegStk.Reset();
        FillStringStk(b, elmtLen, bytesDecoded, env, octetStringSegments);
        octs = NewOctets(static_cast<size_t>(strSegStk.totalByteLen) + 1);
        strSegStk.CopyOut(octs);
        octs[strSegStk.totalByteLen] = '\0';
        octetLen = strSegStk.totalByteLen;
        return;
    }
    // A primitive string has a definite length, and no block is made for
    // octets that are not there.
    if (elmtLen == INDEFINITE_LEN || elmtLen > b.Remaining()) {
        b.Skip(b.Remaining());
        AsnRuntimeFail(-14);
    }
    octs = TerminatedCopy(b.readPos, elmtLen);
    octetLen = elmtLen;
    b.readPos += elmtLen;
    bytesDecoded += elmtLen;
}

AsnLen AsnOcts::BEnc(AsnBuf& b) { return BEncElement(*this, b, OCTETSTRING_TAG_CODE); }

void AsnOcts::BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env)
{
    BDecElement(*this, b, bytesDecoded, env, OCTETSTRING_TAG_CODE, OCTETSTRING_CONS_TAG_CODE, -56);
}

int AsnOcts::BEncPdu(AsnBuf& b, AsnLen& bytesEncoded) { return AsnEncodePdu(*this, b, bytesEncoded); }

int AsnOcts::BDecPdu(AsnBuf& b, AsnLen& bytesDecoded) { return AsnDecodePdu(*this, b, bytesDecoded); }

void AsnOcts::Print(std::ostream& os) const
{
    os << '\'';
    PrintHexOctets(os, octs, octetLen);
    os << "'H  -- \"";
    for (AsnLen i = 0; i < octetLen; ++i) {
        const unsigned char c = static_cast<unsigned char>(octs[i]);
        if (std::isspace(c))
            os << ' ';
        else if (std::isprint(c))
            os << static_cast<char>(c);
        else
            os << '.';
    }
    os << "\" --";
}

const AsnTypeDesc* AsnOcts::_getdesc() const { return &_desc; }
