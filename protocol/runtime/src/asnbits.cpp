// BIT STRING: an owned block of (bit length + 7) / 8 octets, bit 0 the most
// significant bit of the first octet. Decoding takes the primitive and the
// constructed form.
#include <vogmsg/asntype.h>

#include "asnfail.h"
#include "asnprim.h"
#include "asnstrings.h"

#include <cstring>
#include <ostream>

// Holds a BIT STRING and converts it to and from BER content. The Set overloads and decoding keep
// bits and bitLen in step: bits is a block of OctetsFor(bitLen) octets, or null when there are
// none. BDecContent reads the primitive form directly and gathers the constructed form through the
// shared segment stack strSegStk. Encoding writes backwards, so the last octets go in first.
const AsnNamesTypeDesc AsnBits::_desc(nullptr, nullptr, false, AsnTypeDesc::BIT_STRING, nullptr, nullptr);

namespace {

// Bit lengths are 32-bit: content beyond this many octets has no bit length.
constexpr AsnLen MAX_BIT_OCTETS = 0x1FFFFFFF;

// The sum is widened to 64 bits so that adding 7 cannot wrap: 0xFFFFFFFF bits give 0x20000000
// octets.
AsnLen OctetsFor(AsnLen numBits) { return static_cast<AsnLen>((static_cast<uint64_t>(numBits) + 7) / 8); }

char* ZeroedBlock(AsnLen octets)
{
    if (octets == 0)
        return nullptr;
    char* block = new char[octets];
    std::memset(block, 0, octets);
    return block;
}

} // namespace

// bits must be null before Set runs, since Set deletes the old block.
AsnBits::AsnBits(AsnLen numBits) : bitLen(0), bits(nullptr) { Set(numBits); }

AsnBits::AsnBits(const char* bitOcts, AsnLen numBits) : bitLen(0), bits(nullptr) { Set(bitOcts, numBits); }

AsnBits::AsnBits(const AsnBits& o) : AsnType(), bitLen(0), bits(nullptr) { Set(o.bits, o.bitLen); }

AsnBits::~AsnBits() { delete[] bits; }

void AsnBits::Clear()
{
    delete[] bits;
    bits = nullptr;
    bitLen = 0;
}

void AsnBits::Set(AsnLen numBits)
{
    char* block = ZeroedBlock(OctetsFor(numBits));
    delete[] bits;
    bits = block;
    bitLen = numBits;
}

void AsnBits::Set(const char* bitOcts, AsnLen numBits)
{
    if (!bitOcts)
        numBits = 0;
    const AsnLen octets = OctetsFor(numBits);
    // The new block is filled before the old one goes, so bitOcts may point into bits, and a
    // failed allocation leaves the value unchanged.
    char* block = ZeroedBlock(octets);
    if (octets)
        std::memcpy(block, bitOcts, octets);
    delete[] bits;
    bits = block;
    bitLen = numBits;
}

void AsnBits::Set(const AsnBits& o)
{
    if (&o != this)
        Set(o.bits, o.bitLen);
}

void AsnBits::ReSet(AsnLen numBits) { Set(numBits); }

void AsnBits::ReSet(const char* bitOcts, AsnLen numBits)
{
    if (bitOcts && bitOcts == bits && numBits == bitLen)
        return;
    Set(bitOcts, numBits);
}

void AsnBits::ReSet(const AsnBits& o) { Set(o); }

bool AsnBits::BitsEquiv(const AsnBits& o) const
{
    if (bitLen == 0 && o.bitLen == 0)
        return true;
    if (bitLen != o.bitLen)
        return false;
    // The empty case has already returned, so bitLen - 1 cannot wrap. With 12 bits, full is 1,
    // used is 4 and mask is 0xF0: one whole octet is compared, then the top four bits of the next.
    // Padding bits are ignored.
    const AsnLen full = (bitLen - 1) / 8;
    if (full && std::memcmp(bits, o.bits, full) != 0)
        return false;
    const unsigned used = ((bitLen - 1) % 8) + 1;
    const unsigned char mask = static_cast<unsigned char>(0xFF00u >> used);
    return ((bits[full] ^ o.bits[full]) & mask) == 0;
}

AsnType* AsnBits::Clone() const { return CloneOf(*this); }

AsnLen AsnBits::BEncContent(AsnBuf& b)
{
    const AsnLen octets = OctetsFor(bitLen);
    b.PutSegRvs(bits, octets);
    // Written after the data so that it stands in front of it. Twelve bits leave a remainder of 4,
    // so the octet says 4 unused bits and the content is 3 octets long.
    const unsigned remainder = bitLen % 8;
    b.PutByteRvs(static_cast<unsigned char>(remainder ? 8 - remainder : 0));
    return octets + 1;
}

void AsnBits::BDecContent(AsnBuf& b, AsnTag tag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE env)
{
    Clear();
    if (tag & CONSTRUCTED_TAG_BIT) {
        // The segment stack and the tail count outlive a single decode, so both are reset before
        // segments are collected.
        strSegStk.Reset();
        tailSegUnusedBits = 0;
        FillStringStk(b, elmtLen, bytesDecoded, env, bitStringSegments);
        const AsnLen total = strSegStk.totalByteLen;
        if (total > MAX_BIT_OCTETS)
            AsnRuntimeFail(-3);
        bits = ZeroedBlock(total);
        strSegStk.CopyOut(bits);
        bitLen = 8 * total - tailSegUnusedBits;
        return;
    }
    // The content must be there in full before a block is made for it, and
    // must hold its unused-bits octet, a count of at most 7.
    if (elmtLen == 0 || elmtLen == INDEFINITE_LEN || elmtLen > b.Remaining() || elmtLen - 1 > MAX_BIT_OCTETS) {
        b.Skip(b.Remaining());
        AsnRuntimeFail(-1);
    }
    bytesDecoded += elmtLen;
    const unsigned char unused = b.GetByte();
    // Unused bits without a data octet would make bitLen wrap below zero.
    if (unused > 7 || (unused != 0 && elmtLen == 1))
        AsnRuntimeFail(-1);
    const AsnLen octets = elmtLen - 1;
    bits = ZeroedBlock(octets);
    b.CopyOut(bits, octets);
    // Content 04 AB C0 has two data octets and 4 unused bits, giving 12 bits.
    bitLen = 8 * octets - unused;
}

AsnLen AsnBits::BEnc(AsnBuf& b) { return BEncElement(*this, b, BITSTRING_TAG_CODE); }

void AsnBits::BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env)
{
    BDecElement(*this, b, bytesDecoded, env, BITSTRING_TAG_CODE, BITSTRING_CONS_TAG_CODE, -50);
}

int AsnBits::BEncPdu(AsnBuf& b, AsnLen& bytesEncoded) { return AsnEncodePdu(*this, b, bytesEncoded); }

int AsnBits::BDecPdu(AsnBuf& b, AsnLen& bytesDecoded) { return AsnDecodePdu(*this, b, bytesDecoded); }

void AsnBits::Print(std::ostream& os) const
{
    os << '\'';
    PrintHexOctets(os, bits, OctetsFor(bitLen));
    os << "'H  -- BIT STRING bitlen = " << bitLen << " --";
}

const AsnTypeDesc* AsnBits::_getdesc() const { return &_desc; }
