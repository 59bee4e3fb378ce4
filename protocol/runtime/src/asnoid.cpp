// OBJECT IDENTIFIER: the encoded subidentifiers in an owned block.
#include <vogmsg/asnuseful.h>

#include "asnfail.h"
#include "asnprim.h"

#include <cstring>
#include <ostream>
#include <string>

// Holds an object identifier in its encoded form, so that encoding, copying and comparing work on
// plain octets. Arcs given as numbers are packed into subidentifiers first and then stored by the
// same Set that takes encoded octets; only printing unpacks them again. The block belongs to the
// value, and it is null exactly when the length is 0.
const AsnTypeDesc AsnOid::_desc(nullptr, nullptr, false, AsnTypeDesc::OBJECT_IDENTIFIER, nullptr);

namespace {

// Splits the number into groups of seven bits, lowest first, and appends them in reverse with the
// top bit set on all but the last. 840 is 6 * 128 + 72 and gives 86 48; 0 still gives one octet.
// Ten groups hold 64 bits.
void AppendSubId(std::string& out, uint64_t subId)
{
    char groups[10];
    int n = 0;
    do {
        groups[n++] = static_cast<char>(subId & 0x7F);
        subId >>= 7;
    } while (subId);
    while (n > 1)
        out.push_back(static_cast<char>(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

// Reads the subidentifier at pos; a value cut off at the end of the octets
// ends there.
uint64_t NextSubId(const char* octs, AsnLen len, AsnLen& pos)
{
    uint64_t v = 0;
    while (pos < len) {
        const unsigned char c = static_cast<unsigned char>(octs[pos++]);
        v = (v << 7) | (c & 0x7F);
        if (!(c & 0x80))
            break;
    }
    return v;
}

} // namespace

AsnOid::AsnOid(const char* encOid, AsnLen len) : octetLen(0), oid(nullptr) { Set(encOid, len); }

AsnOid::AsnOid(uint32_t a1, uint32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7, int32_t a8,
               int32_t a9, int32_t a10, int32_t a11)
    : octetLen(0), oid(nullptr)
{
    Set(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11);
}

AsnOid::AsnOid(const AsnOid& o) : AsnType(), octetLen(0), oid(nullptr) { Set(o.oid, o.octetLen); }

AsnOid::~AsnOid() { delete[] oid; }

void AsnOid::Clear()
{
    delete[] oid;
    oid = nullptr;
    octetLen = 0;
}

void AsnOid::Set(const char* encOid, AsnLen len)
{
    if (!encOid)
        len = 0;
    // The copy is made before the old block goes, so a failed allocation leaves the value
    // unchanged and a source inside the old block stays readable.
    char* block = len ? new char[len] : nullptr;
    if (len)
        std::memcpy(block, encOid, len);
    delete[] oid;
    oid = block;
    octetLen = len;
}

void AsnOid::Set(const AsnOid& o)
{
    if (&o != this)
        Set(o.oid, o.octetLen);
}

void AsnOid::Set(uint32_t a1, uint32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7, int32_t a8,
                 int32_t a9, int32_t a10, int32_t a11)
{
    const int32_t more[9] = {a3, a4, a5, a6, a7, a8, a9, a10, a11};
    SetArcs(a1, a2, more, 9);
}

void AsnOid::SetArcs(uint32_t a1, uint32_t a2, const int32_t* more, int nmore)
{
    std::string enc;
    // The first two arcs share one subidentifier: 1 and 2 give 42. The 64-bit factor keeps a large
    // arc from wrapping.
    AppendSubId(enc, 40ull * a1 + a2);
    // The first arc that is zero or negative ends the list.
    for (int i = 0; i < nmore && more[i] > 0; ++i)
        AppendSubId(enc, static_cast<uint64_t>(more[i]));
    Set(enc.data(), static_cast<AsnLen>(enc.size()));
}

void AsnOid::ReSet(const char* encOid, AsnLen len)
{
    if (encOid && encOid == oid && len == octetLen)
        return;
    Set(encOid, len);
}

void AsnOid::ReSet(const AsnOid& o) { Set(o); }

void AsnOid::ReSet(uint32_t a1, uint32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7, int32_t a8,
                   int32_t a9, int32_t a10, int32_t a11)
{
    Set(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11);
}

unsigned AsnOid::NumArcs() const
{
    // Each subidentifier ends in an octet with its top bit clear, and the first one holds two
    // arcs: 2A 86 48 has two such octets, hence three arcs.
    unsigned n = 0;
    for (AsnLen i = 0; i < octetLen; ++i)
        if (!(oid[i] & 0x80))
            ++n;
    return n + 1;
}

bool AsnOid::OidEquiv(const AsnOid& o) const
{
    return octetLen == o.octetLen && (octetLen == 0 || std::memcmp(oid, o.oid, octetLen) == 0);
}

AsnType* AsnOid::Clone() const { return CloneOf(*this); }

AsnLen AsnOid::BEncContent(AsnBuf& b)
{
    b.PutSegRvs(oid, octetLen);
    return octetLen;
}

void AsnOid::BDecContent(AsnBuf& b, AsnTag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE)
{
    Clear();
    // Checked before Set, which allocates and copies the full length straight from the read
    // position.
    if (elmtLen == INDEFINITE_LEN || elmtLen > b.Remaining()) {
        b.Skip(b.Remaining());
        AsnRuntimeFail(-17);
    }
    Set(b.readPos, elmtLen);
    b.Skip(elmtLen);
    bytesDecoded += elmtLen;
}

AsnLen AsnOid::BEnc(AsnBuf& b) { return BEncElement(*this, b, OID_TAG_CODE); }

void AsnOid::BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env)
{
    BDecElement(*this, b, bytesDecoded, env, OID_TAG_CODE, OID_TAG_CODE, -57);
}

int AsnOid::BEncPdu(AsnBuf& b, AsnLen& bytesEncoded) { return AsnEncodePdu(*this, b, bytesEncoded); }

int AsnOid::BDecPdu(AsnBuf& b, AsnLen& bytesDecoded) { return AsnDecodePdu(*this, b, bytesDecoded); }

void AsnOid::Print(std::ostream& os) const
{
    os << '{';
    if (octetLen == 0) {
        os << "-- void --}";
        return;
    }
    AsnLen pos = 0;
    const uint64_t first = NextSubId(oid, octetLen, pos);
    // The first arc is at most 2, and only under 2 may the second exceed 39: 1079 prints as 2 999,
    // not as 26 39.
    const uint64_t arc1 = first / 40 > 2 ? 2 : first / 40;
    os << arc1 << ' ' << first - 40 * arc1;
    while (pos < octetLen)
        os << ' ' << NextSubId(oid, octetLen, pos);
    os << '}';
}

const AsnTypeDesc* AsnOid::_getdesc() const { return &_desc; }
