// OCTET STRING: its octets and a final 0, inside the value when they are few,
// else in an owned block one octet longer than the value.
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

inline void CopyOctets(char* dst, const char* src, AsnLen len)
{
    if (len <= 16)
        AsnCopyFew(dst, src, len);
    else
        std::memcpy(dst, src, len);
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

AsnOcts::AsnOcts(const char* str)
{
    MakeEmpty();
    Set(str);
}

AsnOcts::AsnOcts(const char* str, AsnLen len)
{
    MakeEmpty();
    Set(str, len);
}

AsnOcts::AsnOcts(const AsnOcts& o) : AsnType()
{
    MakeEmpty();
    if (const char* octets = o)
        Store(octets, o.Len());
}

AsnOcts::~AsnOcts() { ReleaseBlock(); }

void AsnOcts::ReleaseBlock()
{
    if (IsShort())
        return;
    if (char* block = Octets())
        DeleteOctets(block, static_cast<size_t>(LongLen()) + 1);
}

void AsnOcts::Clear()
{
    ReleaseBlock();
    MakeEmpty();
}

void AsnOcts::Store(const char* str, AsnLen len)
{
    if (!str)
        len = 0;
    // The new form is made before the old octets go, so a source inside the
    // value's own octets stays readable.
    unsigned char form[sizeof form_];
    if (len <= shortRoom) {
        AsnCopyFew(reinterpret_cast<char*>(form), str, len);
        form[len] = 0;
        form[shortRoom] = static_cast<unsigned char>(shortRoom - len);
    } else {
        char* block = TerminatedCopy(str, len);
        std::memcpy(form, &block, sizeof block);
        std::memcpy(form + sizeof block, &len, sizeof len);
        form[shortRoom] = longForm;
    }
    ReleaseBlock();
    std::memcpy(form_, form, sizeof form_);
}

void AsnOcts::Set(const char* str) { Store(str, str ? static_cast<AsnLen>(std::strlen(str)) : 0); }

void AsnOcts::Set(const char* str, AsnLen len) { Store(str, len); }

void AsnOcts::Set(const AsnOcts& o)
{
    if (&o == this)
        return;
    if (const char* octets = o)
        Store(octets, o.Len());
    else
        Clear();
}

void AsnOcts::ReSet(const char* str)
{
    if (str && str == Octets())
        return;
    Set(str);
}

void AsnOcts::ReSet(const char* str, AsnLen len)
{
    if (str && str == Octets() && len == Len())
        return;
    Set(str, len);
}

void AsnOcts::ReSet(const AsnOcts& o) { Set(o); }

bool AsnOcts::OctsEquiv(const AsnOcts& o) const
{
    const AsnLen len = Len();
    if (len != o.Len())
        return false;
    return len == 0 || std::memcmp(static_cast<const char*>(*this), static_cast<const char*>(o), len) == 0;
}

AsnType* AsnOcts::Clone() const { return CloneOf(*this); }

AsnLen AsnOcts::BEncContent(AsnBuf& b)
{
    const AsnLen len = Len();
    b.PutSegRvs(Octets(), len);
    return len;
}

// Any string but a few octets in the primitive form decoded into a fresh
// value, which BDecContent reads in place.
void AsnOcts::BDecOtherContent(AsnBuf& b, AsnTag tag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE env)
{
    if (Octets())
        Clear();
    if (tag & CONSTRUCTED_TAG_BIT) {
        strSegStk.Reset();
        FillStringStk(b, elmtLen, bytesDecoded, env, octetStringSegments);
        const AsnLen len = strSegStk.totalByteLen;
        if (len <= shortRoom) {
            strSegStk.CopyOut(reinterpret_cast<char*>(form_));
            form_[len] = 0;
            form_[shortRoom] = static_cast<unsigned char>(shortRoom - len);
        } else {
            char* block = NewOctets(static_cast<size_t>(len) + 1);
            strSegStk.CopyOut(block);
            block[len] = '\0';
            MakeLong(block, len);
        }
        return;
    }
    // A primitive string has a definite length, and no octets are stored
    // that are not there.
    if (elmtLen == INDEFINITE_LEN || elmtLen > b.Remaining()) {
        b.Skip(b.Remaining());
        AsnRuntimeFail(-14);
    }
    if (elmtLen <= shortRoom) {
        AsnCopyFew(reinterpret_cast<char*>(form_), b.readPos, elmtLen);
        form_[elmtLen] = 0;
        form_[shortRoom] = static_cast<unsigned char>(shortRoom - elmtLen);
    } else {
        MakeLong(TerminatedCopy(b.readPos, elmtLen), elmtLen);
    }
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
    const char* octets = *this;
    const AsnLen len = Len();
    os << '\'';
    PrintHexOctets(os, octets, len);
    os << "'H  -- \"";
    for (AsnLen i = 0; i < len; ++i) {
        const unsigned char c = static_cast<unsigned char>(octets[i]);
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
