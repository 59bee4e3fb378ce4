// Input from the wire cannot make the decoders read or write outside their
// buffer, allocate for octets that are not there, or nest without bound.
#include "runtime_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

namespace {

using runtime_test::DecodeInto;

// The length octet 80 means that the contents run up to an end marker, which works only for a
// constructed encoding. A primitive string has no nested values among which to look for the
// marker, so each decoder fails with its own code.
TEST(RuntimeHostile, PrimitiveStringsRefuseTheIndefiniteLength)
{
    AsnOcts octs;
    EXPECT_EQ(DecodeInto(octs, "04 80 41 42 00 00").code, -14);
    AsnBits bits;
    EXPECT_EQ(DecodeInto(bits, "03 80 00 41 00 00").code, -1);
    AsnOid oid;
    EXPECT_EQ(DecodeInto(oid, "06 80 2A 00 00").code, -17);
    // Inside a constructed string as well.
    EXPECT_EQ(DecodeInto(octs, "24 80 04 80 41 00 00 00 00").code, -15);
    EXPECT_EQ(DecodeInto(bits, "23 80 03 80 00 41 00 00 00 00").code, -3);
}

// 84 says that four length octets follow. FF FF FF FE announces 4294967294 octets where at most
// one is present, and adding 2 to it would wrap to zero in 32 bits. 7F FF FF FF does the same at
// the signed limit.
TEST(RuntimeHostile, LengthsBeyondTheDataFailBeforeAnyBlockIsMade)
{
    const struct {
        std::function<AsnType*()> make;
        const char* octets;
        int code;
    } cases[] = {
        {[] { return new AsnOcts; }, "04 84 FF FF FF FE 41", -14},
        {[] { return new AsnOcts; }, "04 84 7F FF FF FF", -14},
        {[] { return new AsnOcts; }, "24 84 7F FF FF FF 04 01 41", -15},
        {[] { return new AsnBits; }, "03 84 FF FF FF FE 00", -1},
        {[] { return new AsnBits; }, "23 84 7F FF FF FF 03 01 00", -3},
        {[] { return new AsnOid; }, "06 84 FF FF FF FE 2A", -17},
        {[] { return new VisibleString; }, "1A 84 7F FF FF FF 41", -14},
    };
    for (const auto& c : cases) {
        std::unique_ptr<AsnType> v(c.make());
        EXPECT_EQ(DecodeInto(*v, c.octets).code, c.code) << c.octets;
    }
}

TEST(RuntimeHostile, NestingOfConstructedStringsIsBounded)
{
    // Tag 24 is a constructed OCTET STRING and 23 a constructed BIT STRING. Each pair 24 80 or 23
    // 80 opens one more level without closing it, and 100000 of them would take the decoder that
    // deep without a limit.
    for (const auto& [outer, code] : {std::pair{0x24, -15}, std::pair{0x23, -3}}) {
        std::vector<char> deep;
        for (int i = 0; i < 100000; ++i) {
            deep.push_back(static_cast<char>(outer));
            deep.push_back(static_cast<char>(0x80));
        }
        // The cast gives both branches of the conditional a common pointer type.
        std::unique_ptr<AsnType> v(outer == 0x24 ? static_cast<AsnType*>(new AsnOcts) : new AsnBits);
        EXPECT_EQ(DecodeInto(*v, deep).code, code);
    }
    // Nesting within the bound still decodes, also right after failures that
    // unwound from the bound.
    std::vector<char> nested;
    // One level below the limit, with the primitive string as the innermost value.
    const int depth = AsnNestingLimit - 1;
    for (int i = 0; i < depth; ++i) {
        nested.push_back(0x24);
        nested.push_back(static_cast<char>(0x80));
    }
    for (char c : {'\x04', '\x01', 'A'})
        nested.push_back(c);
    // Each level opened with 80 needs its own 00 00 to close it.
    for (int i = 0; i < depth; ++i) {
        nested.push_back(0);
        nested.push_back(0);
    }
    AsnOcts ok;
    EXPECT_EQ(DecodeInto(ok, nested).code, 0);
    EXPECT_STREQ(ok, "A");
}

// 5000 segments of one character each make the value grow piece by piece inside a single
// constructed string.
TEST(RuntimeHostile, ManySmallSegmentsStayWithinTheData)
{
    std::vector<char> segs = {0x24, static_cast<char>(0x80)};
    for (int i = 0; i < 5000; ++i)
        for (char c : {'\x04', '\x01', static_cast<char>('a' + i % 26)})
            segs.push_back(c);
    segs.push_back(0);
    segs.push_back(0);
    AsnOcts v;
    EXPECT_EQ(DecodeInto(v, segs).code, 0);
    EXPECT_EQ(v.Len(), 5000u);
    // The joined text is followed by a terminating zero that Len does not count, which lets it be
    // used as a C string.
    EXPECT_EQ(static_cast<const char*>(v)[5000], '\0');
}

// Random octets, and random damage to valid encodings, through every
// primitive decoder: each either decodes or fails with a code, and the
// sanitizer build watches every octet it touches.
TEST(RuntimeHostile, ArbitraryInputNeverLeavesTheBuffer)
{
    const std::vector<std::function<AsnType*()>> makers = {
        [] { return new AsnInt; },        [] { return new AsnEnum; }, [] { return new AsnBool; },
        [] { return new AsnReal; },       [] { return new AsnOcts; }, [] { return new AsnBits; },
        [] { return new AsnOid; },        [] { return new AsnNull; }, [] { return new EXTERNAL; },
        [] { return new VisibleString; },
    };
    const std::vector<std::vector<char>> seeds = {
        runtime_test::Bytes("24 80 04 02 41 42 24 80 04 01 43 00 00 00 00"),
        runtime_test::Bytes("23 80 03 02 00 41 03 02 04 F0 00 00"),
        runtime_test::Bytes("09 0A 81 FF 65 01 02 03 04 05 06 07"),
        runtime_test::Bytes("28 0C 06 03 2A 86 48 02 01 05 A0 02 04 00"),
        runtime_test::Bytes("02 04 7F FF FF FF"),
    };
    // The seed is fixed, so a failing round comes up again on the next run.
    std::mt19937 rng(20240301);
    for (int round = 0; round < 20000; ++round) {
        std::vector<char> input;
        // Odd rounds use 0 to 23 random octets; even rounds damage a seed.
        if (round % 2) {
            input.resize(rng() % 24);
            for (char& c : input)
                c = static_cast<char>(rng());
        } else {
            input = seeds[rng() % seeds.size()];
            // One to three octets are overwritten. This has to precede the cut below, which can
            // leave the input empty and make the modulus zero.
            for (int flips = 1 + rng() % 3; flips > 0; --flips)
                input[rng() % input.size()] = static_cast<char>(rng());
            input.resize(rng() % (input.size() + 1));
        }
        // Every third round starts with one of twelve known tags, because random octets would
        // mostly fail at the tag and not get to the contents. The decoder is picked separately, so
        // tag and type may still disagree.
        if (!input.empty() && round % 3 == 0)
            input[0] = "\x02\x0A\x01\x09\x04\x24\x03\x23\x06\x05\x28\x1A"[rng() % 12];
        std::unique_ptr<AsnType> v(makers[rng() % makers.size()]());
        const auto out = DecodeInto(*v, input);
        // A decode that succeeds without a read error cannot have counted more octets than there
        // were.
        if (out.code == 0 && !out.readErr) {
            EXPECT_LE(out.bytes, input.size());
        }
    }
}

} // namespace
