// REAL: the binary form with base 2 on the way out; bases 2, 8 and 16, the
// special values and every exponent format on the way in.
#include "runtime_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using runtime_test::DecodeInto;
using runtime_test::EncodeHex;

TEST(RuntimeReal, EncodesKnownValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* octets;
    } cases[] = {
        {0.0, "09 00"},          {-0.0, "09 00"},           {std::nan(""), "09 00"},  {inf, "09 01 40"},
        {-inf, "09 01 41"},      {1.5, "09 03 80 F9 C0"},   {-2.0, "09 03 C0 FA 80"}, {0.75, "09 03 80 F8 C0"},
        {1.0, "09 03 80 F9 80"}, {256.0, "09 03 80 01 80"},
    };
    for (const auto& c : cases) {
        AsnReal v(c.value);
        EXPECT_EQ(EncodeHex(v), c.octets) << c.value;
    }
    EXPECT_TRUE(std::isinf(static_cast<double>(RealPlusInfinity)));
    EXPECT_GT(static_cast<double>(RealPlusInfinity), 0);
    EXPECT_LT(static_cast<double>(RealMinusInfinity), 0);
}

TEST(RuntimeReal, RoundTripsAcrossTheDoubleRange)
{
    const double values[] = {1.0e-30,
                             -1.0e-30,
                             3.141592653589793,
                             123456789.123456789,
                             -0.1,
                             1.0e300,
                             -1.0e-300,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(),
                             12345.99};
    for (double value : values) {
        AsnReal v(value);
        const std::string hex = EncodeHex(v);
        AsnReal back;
        EXPECT_EQ(DecodeInto(back, hex).code, 0) << hex;
        EXPECT_EQ(static_cast<double>(back), value) << hex;
    }
}

// Every binary exponent from below the smallest subnormal to beyond the
// largest double, with mantissas of one bit, of a few bits and of more bits
// than a double holds: the value is the mantissa scaled exactly as ldexp
// scales it, rounding where the result is subnormal and overflowing to
// infinity past the top.
TEST(RuntimeReal, ScalesByEveryExponentAsLdexpDoes)
{
    const uint64_t mantissas[] = {1, 3, 0xB5, 0xFFFFFFFFFFFFFFFFu, 0x1FFFFFFFFFFFFFu};
    for (const uint64_t mantissa : mantissas)
        for (int exponent = -1140; exponent <= 1040; ++exponent) {
            std::vector<char> octets = {0x09, 0, static_cast<char>(0x81), static_cast<char>(exponent >> 8),
                                        static_cast<char>(exponent & 0xFF)};
            for (int shift = 56; shift >= 0; shift -= 8)
                if (mantissa >> shift)
                    octets.push_back(static_cast<char>((mantissa >> shift) & 0xFF));
            octets[1] = static_cast<char>(octets.size() - 2);
            AsnReal v;
            ASSERT_EQ(DecodeInto(v, octets).code, 0) << exponent;
            EXPECT_EQ(static_cast<double>(v), std::ldexp(static_cast<double>(mantissa), exponent))
                << mantissa << " " << exponent;
        }
}

// The usual form of a price, an exponent of one octet, either sign and a
// mantissa of one to seven octets: the value is the mantissa scaled as ldexp
// scales it, whichever way the decoder reads it.
TEST(RuntimeReal, ReadsAOneOctetExponentAsLdexpScales)
{
    const uint64_t mantissas[] = {0, 1, 0xB5, 0xFFFF, 0x123456, 0xFFFFFFFFFFFFu, 0xFFFFFFFFFFFFFFu};
    for (const uint64_t mantissa : mantissas)
        for (const unsigned char first : {0x80, 0xC0})
            for (int exponent = -128; exponent <= 127; ++exponent) {
                std::vector<char> octets = {0x09, 0, static_cast<char>(first), static_cast<char>(exponent)};
                for (int shift = 56; shift >= 0; shift -= 8)
                    if (mantissa >> shift || (mantissa == 0 && shift == 0))
                        octets.push_back(static_cast<char>((mantissa >> shift) & 0xFF));
                octets[1] = static_cast<char>(octets.size() - 2);
                AsnReal v;
                const auto out = DecodeInto(v, octets);
                ASSERT_EQ(out.code, 0) << exponent;
                const double magnitude = std::ldexp(static_cast<double>(mantissa), exponent);
                EXPECT_EQ(std::bit_cast<uint64_t>(static_cast<double>(v)),
                          std::bit_cast<uint64_t>(first == 0xC0 ? -magnitude : magnitude))
                    << mantissa << " " << exponent;
                EXPECT_EQ(out.bytes, octets.size()) << mantissa << " " << exponent;
            }
}

TEST(RuntimeReal, WritesTheExponentInTwosComplement)
{
    // 1.0e-30 is 0.63... x 2^-99 and needs six mantissa octets, so the
    // exponent sent is -99 - 48 = -147, two octets FF 6D.
    AsnReal v(1.0e-30);
    const std::string hex = EncodeHex(v);
    EXPECT_EQ(hex.substr(0, 14), "09 09 81 FF 6D");
}

TEST(RuntimeReal, DecodesEveryBaseAndExponentFormat)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* octets;
        double value;
    } cases[] = {
        {"09 00", 0.0},
        {"09 01 40", inf},
        {"09 01 41", -inf},
        {"09 03 90 00 01", 1.0},
        {"09 03 A0 01 01", 16.0},
        {"09 03 90 01 01", 8.0},
        {"09 03 80 F9 C0", 1.5},
        {"09 03 C0 FA 80", -2.0},
        {"09 03 84 00 01", 2.0},
        {"09 03 8C 00 01", 8.0},
        {"09 04 81 00 01 03", 6.0},
        {"09 05 82 00 00 01 01", 2.0},
        {"09 04 83 01 02 01", 4.0},
        {"09 07 83 04 00 00 00 03 01", 8.0},
        {"09 03 80 00 00", 0.0},
        {"09 0B 80 00 01 00 00 00 00 00 00 00 00", 18446744073709551616.0},
        {"09 04 81 7F FF 01", inf},
        {"09 04 81 80 00 01", 0.0},
    };
    for (const auto& c : cases) {
        AsnReal v;
        const auto out = DecodeInto(v, c.octets);
        EXPECT_EQ(out.code, 0) << c.octets;
        EXPECT_EQ(static_cast<double>(v), c.value) << c.octets;
        EXPECT_EQ(out.bytes, (std::string(c.octets).size() + 1) / 3) << c.octets;
    }
}

TEST(RuntimeReal, RefusesFormsItDoesNotRead)
{
    const struct {
        const char* octets;
        int code;
    } cases[] = {
        {"09 01 42", -18},    {"09 02 01 00", -20},       {"09 02 41 00", -20}, {"09 03 B0 00 01", -19},
        {"09 02 83 00", -19}, {"09 04 83 05 00 00", -19}, {"09 02 82 00", -19}, {"02 01 00", -58},
    };
    for (const auto& c : cases) {
        AsnReal v;
        EXPECT_EQ(DecodeInto(v, c.octets).code, c.code) << c.octets;
    }
}

TEST(RuntimeReal, ContentCutShortFailsThroughTheReadError)
{
    for (const char* cut : {"09 03 80 F9", "09 84 7F FF FF FF 80", "09 80 80 00 01"}) {
        AsnReal v;
        const auto out = DecodeInto(v, cut);
        EXPECT_EQ(out.code, 0) << cut;
        EXPECT_TRUE(out.readErr) << cut;
    }
    EXPECT_EQ(Vog::AsnBuffer::Decode("\x09\x03\x80\xF9", 4, *std::make_unique<AsnReal>()), 0);
}

} // namespace
