// REAL in the binary form with base 2: sign, exponent and an integer mantissa.
#include <vogmsg/asntype.h>

#include "asnfail.h"
#include "asnprim.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

const AsnTypeDesc AsnReal::_desc(nullptr, nullptr, false, AsnTypeDesc::REAL, nullptr);

const AsnReal RealPlusInfinity(std::numeric_limits<double>::infinity());
const AsnReal RealMinusInfinity(-std::numeric_limits<double>::infinity());

namespace {

constexpr unsigned char PLUS_INFINITY_OCTET = 0x40;
constexpr unsigned char MINUS_INFINITY_OCTET = 0x41;

// Scaling by a power of two far outside the double range gives 0 or
// infinity; clamping keeps the exponent arithmetic in range.
double Scale(double mantissa, int64_t binaryExponent)
{
    // A power of two that is a normal double scales by one multiplication,
    // rounded once as ldexp rounds, without the library call every price
    // of every row would make.
    if (binaryExponent >= -1022 && binaryExponent <= 1023)
        return mantissa * std::bit_cast<double>(static_cast<uint64_t>(binaryExponent + 1023) << 52);
    constexpr int64_t limit = 1 << 20;
    if (binaryExponent > limit)
        binaryExponent = limit;
    if (binaryExponent < -limit)
        binaryExponent = -limit;
    return std::ldexp(mantissa, static_cast<int>(binaryExponent));
}

} // namespace

AsnType* AsnReal::Clone() const { return CloneOf(*this); }

AsnLen AsnReal::BEncContent(AsnBuf& b)
{
    // Zero of either sign and not-a-number are sent as empty content, which
    // reads back as 0.0: peers expect exactly this.
    if (value == 0.0 || std::isnan(value))
        return 0;
    if (value == RealMinusInfinity.value) {
        b.PutByteRvs(MINUS_INFINITY_OCTET);
        return 1;
    }
    if (value == RealPlusInfinity.value) {
        b.PutByteRvs(PLUS_INFINITY_OCTET);
        return 1;
    }

    int e = 0;
    double m = std::frexp(std::fabs(value), &e);
    unsigned char mantissa[8];
    AsnLen n = 0;
    for (AsnLen i = 0; i < 8; ++i) {
        m *= 256.0;
        const double whole = std::floor(m);
        mantissa[i] = static_cast<unsigned char>(whole);
        m -= whole;
        if (mantissa[i] != 0)
            n = i + 1;
    }
    const int32_t exponent = e - static_cast<int32_t>(8 * n);

    for (AsnLen i = n; i > 0; --i)
        b.PutByteRvs(mantissa[i - 1]);
    const AsnLen expOctets = BEncSigned(b, exponent);
    AsnLen l = n + expOctets;
    unsigned char first = value < 0 ? 0xC0 : 0x80;
    if (expOctets == 4) {
        b.PutByteRvs(4);
        ++l;
        first |= 0x03;
    } else {
        first |= static_cast<unsigned char>(expOctets - 1);
    }
    b.PutByteRvs(first);
    return l + 1;
}

void AsnReal::BDecOtherContent(AsnBuf& b, AsnTag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE)
{
    if (elmtLen == 0) {
        value = 0.0;
        return;
    }
    // Content that runs past the data is read only as far as the data goes,
    // however large its length claims to be; the entry point then reports the
    // decode as failed through the read-error flag.
    const AsnLen avail = b.Remaining();
    if (elmtLen > avail) {
        b.Skip(elmtLen);
        bytesDecoded += elmtLen;
        value = 0.0;
        return;
    }
    bytesDecoded += elmtLen;
    // Every octet read below lies within the content, which lies within the
    // data: none needs a check of its own, and the buffer moves past the
    // content at once.
    const auto* p = reinterpret_cast<const unsigned char*>(b.readPos);
    b.readPos += elmtLen;

    const unsigned char first = *p++;
    if (elmtLen == 1) {
        if (first == PLUS_INFINITY_OCTET)
            value = RealPlusInfinity.value;
        else if (first == MINUS_INFINITY_OCTET)
            value = RealMinusInfinity.value;
        else
            AsnRuntimeFail(-18);
        return;
    }
    if (!(first & 0x80))
        AsnRuntimeFail(-20);

    AsnLen left = elmtLen - 1;
    AsnLen expOctets = (first & 0x03) + 1;
    if (expOctets == 4) {
        expOctets = *p++;
        --left;
    }
    // An exponent of no octets, of more than a 32-bit number holds, or
    // longer than the content is no binary REAL this decoder can read.
    if (expOctets == 0 || expOctets > 4 || expOctets > left)
        AsnRuntimeFail(-19);
    uint32_t e = *p++;
    if (e & 0x80)
        e |= 0xFFFFFF00u;
    for (AsnLen i = 1; i < expOctets; ++i)
        e = (e << 8) | *p++;
    left -= expOctets;
    const int32_t exponent = static_cast<int32_t>(e);

    // A price's mantissa is a few octets: up to six of them it is exact both
    // as a whole number and as a double built octet by octet, so one
    // conversion gives the same double. Longer ones are built as ever.
    double mantissa = 0.0;
    if (left <= 6) {
        uint64_t whole = 0;
        for (AsnLen i = 0; i < left; ++i)
            whole = (whole << 8) | p[i];
        mantissa = static_cast<double>(whole);
    } else {
        for (AsnLen i = 0; i < left; ++i)
            mantissa = mantissa * 256.0 + p[i];
    }

    int64_t bitsPerDigit;
    switch ((first >> 4) & 0x03) {
    case 0: bitsPerDigit = 1; break;
    case 1: bitsPerDigit = 3; break;
    case 2: bitsPerDigit = 4; break;
    default: AsnRuntimeFail(-19);
    }
    const int64_t scale = (first >> 2) & 0x03;
    const double magnitude = Scale(mantissa, scale + bitsPerDigit * exponent);
    value = (first & 0x40) ? -magnitude : magnitude;
}

AsnLen AsnReal::BEnc(AsnBuf& b) { return BEncElement(*this, b, REAL_TAG_CODE); }

void AsnReal::BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env)
{
    BDecElement(*this, b, bytesDecoded, env, REAL_TAG_CODE, REAL_TAG_CODE, -58);
}

int AsnReal::BEncPdu(AsnBuf& b, AsnLen& bytesEncoded) { return AsnEncodePdu(*this, b, bytesEncoded); }

int AsnReal::BDecPdu(AsnBuf& b, AsnLen& bytesDecoded) { return AsnDecodePdu(*this, b, bytesDecoded); }

void AsnReal::Print(std::ostream& os) const { os << value; }

const AsnTypeDesc* AsnReal::_getdesc() const { return &_desc; }
