// OCTET STRING and BIT STRING: the terminated block, both forms on the wire,
// bit numbering and comparison, and the segment stack.
#include "runtime_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using runtime_test::DecodeInto;
using runtime_test::EncodeHex;

// Checks how AsnOcts and AsnBits hold, copy, compare, encode and decode their content, and how
// StrStk grows and joins segments. The AsnOcts tests hold on to one rule throughout: a value built
// from octets or decoded has a 0 after its last octet, while a default one gives a null pointer.
// Decoding is tried in the primitive form and in the constructed form, whose segments are joined
// into one value. The tables of refusals give each kind of broken content its own code.
TEST(RuntimeOcts, KeepsATerminatedBlock)
{
    AsnOcts empty;
    EXPECT_EQ(empty.Len(), 0u);
    EXPECT_EQ(static_cast<const char*>(empty), nullptr);

    AsnOcts text("AB");
    EXPECT_EQ(text.Len(), 2u);
    EXPECT_STREQ(text, "AB");
    // The length has to be passed, since the 0 in the middle would end the text after one octet.
    // The value's own final 0 then sits at index 3.
    AsnOcts binary("A\0B", 3);
    EXPECT_EQ(binary.Len(), 3u);
    EXPECT_EQ(static_cast<const char*>(binary)[3], '\0');
    EXPECT_NE(text, binary);
    EXPECT_EQ(AsnOcts("AB"), text);

    AsnOcts copy(text);
    copy = "longer text";
    EXPECT_STREQ(copy, "longer text");
    EXPECT_STREQ(text, "AB");
    // Taking a part of its own block keeps the source alive until copied.
    copy.Set(static_cast<const char*>(copy) + 7, 4);
    // Offset 7 skips "longer " and leaves the four octets of "text".
    EXPECT_STREQ(copy, "text");
    copy.ReSet(copy);
    EXPECT_STREQ(copy, "text");
    copy = copy;
    EXPECT_STREQ(copy, "text");
    copy.ReSet(empty);
    EXPECT_EQ(copy.Len(), 0u);
}

// Strings of up to shortRoom octets are held inside the value, longer ones
// in a block: every way from one form to the other keeps the octets and
// their final 0.
TEST(RuntimeOcts, KeepsItsOctetsAcrossTheShortAndTheLongForm)
{
    // The values room and room + 1 lie on the two sides of the change of form, and the nested
    // loops take every pair, so each form replaces the other and itself.
    const AsnLen room = AsnOcts::shortRoom;
    const AsnLen lengths[] = {0, 1, room - 1, room, room + 1, 40};
    const auto text = [](AsnLen len, char first) {
        std::string s;
        // The letters change with the position, so octets that are shifted or out of order do not
        // compare equal.
        for (AsnLen i = 0; i < len; ++i)
            s += static_cast<char>(first + i % 26);
        return s;
    };
    const auto holds = [](const AsnOcts& v, const std::string& s) {
        const char* octets = v;
        // A null pointer fails here, so even a value built with length 0 must point at a final 0.
        return octets && v.Len() == s.size() && std::memcmp(octets, s.data(), s.size()) == 0 &&
            octets[s.size()] == '\0';
    };
    for (AsnLen a : lengths) {
        for (AsnLen b : lengths) {
            SCOPED_TRACE(testing::Message() << a << " then " << b);
            const std::string first = text(a, 'a');
            const std::string second = text(b, 'A');
            AsnOcts v(first.c_str(), a);
            AsnOcts w(second.c_str(), b);
            EXPECT_TRUE(holds(v, first));
            AsnOcts copy(v);
            EXPECT_TRUE(holds(copy, first));
            copy = w;
            EXPECT_TRUE(holds(copy, second));
            EXPECT_TRUE(holds(w, second));
            // Swap has to work between unlike forms too: v now holds the second string, which w
            // still has, so the two compare equal.
            copy.Swap(v);
            EXPECT_TRUE(holds(copy, first));
            EXPECT_TRUE(holds(v, second));
            EXPECT_EQ(v, w);
            // A part of the value's own octets, in either form.
            const AsnLen part = b / 2;
            // The source lies inside the value being written. With b = 40 the last 20 octets move
            // to the front, and with b = 1 the part is empty and starts at the final 0.
            v.Set(static_cast<const char*>(v) + (b - part), part);
            EXPECT_TRUE(holds(v, second.substr(b - part)));
            v.ReSet(static_cast<const char*>(v), v.Len());
            EXPECT_TRUE(holds(v, second.substr(b - part)));
            // Decoding into a value of the other form.
            AsnOcts decoded(first.c_str(), a);
            // The length goes into one octet, which is the short form and works only for lengths
            // below 128.
            const std::string element = std::string{"\x04"} + static_cast<char>(b) + second;
            EXPECT_EQ(DecodeInto(decoded, runtime_test::Hex(element.data(), element.size())).code, 0);
            EXPECT_TRUE(holds(decoded, second));
            AsnType* clone = decoded.Clone();
            EXPECT_TRUE(holds(static_cast<AsnOcts&>(*clone), second));
            delete clone;
        }
    }
    AsnOcts cleared("short");
    cleared.ReSet(AsnOcts());
    // Taking over a default value brings back the null pointer, not an empty string with a final
    // 0.
    EXPECT_EQ(static_cast<const char*>(cleared), nullptr);
    EXPECT_EQ(cleared.Len(), 0u);
}

TEST(RuntimeOcts, EncodesThePrimitiveForm)
{
    AsnOcts v("ABC");
    EXPECT_EQ(EncodeHex(v), "04 03 41 42 43");
    std::string big(200, 'x');
    AsnOcts longer(big.c_str());
    // 200 is above 127, so the length takes the long form 81 C8. Eight characters of hex text are
    // three octets.
    EXPECT_EQ(EncodeHex(longer).substr(0, 8), "04 81 C8");
}

TEST(RuntimeOcts, DecodesBothFormsIntoTerminatedBlocks)
{
    // The last column counts the whole element, with its identifier, length and end-of-contents
    // octets: in the first indefinite case 2 + 4 + 3 + 2 = 11. Constructed segments may be nested,
    // and the empty cases still give a non-null pointer.
    const struct {
        const char* octets;
        const char* value;
        AsnLen len;
        AsnLen counted;
    } cases[] = {
        {"04 00", "", 0, 2},
        {"04 03 41 42 43", "ABC", 3, 5},
        {"24 80 04 02 41 42 04 01 43 00 00", "ABC", 3, 11},
        {"24 07 04 02 41 42 04 01 43", "ABC", 3, 9},
        {"24 80 24 80 04 01 41 00 00 04 01 42 00 00", "AB", 2, 14},
        {"24 80 00 00", "", 0, 4},
        {"24 00", "", 0, 2},
        {"24 80 04 00 00 00", "", 0, 6},
    };
    for (const auto& c : cases) {
        AsnOcts v;
        const auto out = DecodeInto(v, c.octets);
        EXPECT_EQ(out.code, 0) << c.octets;
        EXPECT_EQ(out.bytes, c.counted) << c.octets;
        EXPECT_EQ(v.Len(), c.len) << c.octets;
        ASSERT_NE(static_cast<const char*>(v), nullptr) << c.octets;
        // One octet more than the length is compared, so the final 0 is checked as well.
        EXPECT_EQ(std::memcmp(static_cast<const char*>(v), c.value, c.len + 1), 0) << c.octets;
    }
}

// Short strings are copied by moves of fixed sizes that overlap; every
// length on either side of their bounds keeps exactly its octets.
TEST(RuntimeOcts, DecodesEveryShortLengthOctetForOctet)
{
    for (AsnLen len = 0; len <= 40; ++len) {
        std::vector<char> octets = {0x04, static_cast<char>(len)};
        // From index 26 on, 0x20 is added, so the second run starts at 0x81 instead of repeating
        // 'a'. A copy that is off by 26 octets would otherwise look right.
        for (AsnLen i = 0; i < len; ++i)
            octets.push_back(static_cast<char>('a' + i % 26 + (i / 26) * 0x20));
        AsnOcts v;
        const auto out = DecodeInto(v, octets);
        ASSERT_EQ(out.code, 0) << len;
        ASSERT_EQ(v.Len(), len);
        EXPECT_EQ(std::string(static_cast<const char*>(v), len), std::string(octets.begin() + 2, octets.end())) << len;
        EXPECT_EQ(static_cast<const char*>(v)[len], '\0') << len;
    }
}

TEST(RuntimeOcts, WarnsOfABadSecondEndOfContentsOctet)
{
    AsnOcts v;
    runtime_test::Input in("24 80 04 01 41 00 01");
    AsnLen counted = 0;
    testing::internal::CaptureStderr();
    // Calls BDec directly because DecodeInto throws away what it captures from stderr. The bad
    // octet is only warned of, and it is still counted.
    v.BDec(in.buf, counted, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning - second octet of EOC not zero\n");
    EXPECT_STREQ(v, "A");
    EXPECT_EQ(counted, 7u);
}

TEST(RuntimeOcts, RefusesBrokenSegments)
{
    // -14 is a primitive string longer than the data, -15 a segment longer than the data, -16 a
    // segment that is no OCTET STRING, and -56 a wrong identifier on the value itself.
    const struct {
        const char* octets;
        int code;
    } cases[] = {
        {"04 05 41", -14}, {"24 80 04 05 41 00 00", -15}, {"24 80 02 01 00 00 00", -16}, {"24 03 03 01 00", -16},
        {"02 01 00", -56},
    };
    for (const auto& c : cases) {
        AsnOcts v;
        EXPECT_EQ(DecodeInto(v, c.octets).code, c.code) << c.octets;
    }
}

TEST(RuntimeOcts, DecodingAgainReplacesTheOldBlock)
{
    AsnOcts v("old value");
    EXPECT_EQ(DecodeInto(v, "04 01 41").code, 0);
    EXPECT_STREQ(v, "A");
    EXPECT_EQ(DecodeInto(v, "24 80 04 01 42 00 00").code, 0);
    EXPECT_STREQ(v, "B");
    // A value that holds a block lets it go for a short string too.
    AsnOcts held("an old value of more octets than the value holds inside");
    EXPECT_EQ(DecodeInto(held, "04 01 43").code, 0);
    EXPECT_STREQ(held, "C");
    EXPECT_EQ(held.Len(), 1u);
}

TEST(RuntimeBits, NumbersBitsFromTheTopOfTheFirstOctet)
{
    AsnBits v(12);
    v.SetBit(0);
    v.SetBit(11);
    // Bits 0 to 11 exist, so setting bit 12 changes nothing. Bit 11 is bit 3 of the second octet,
    // 0x80 >> 3 = 0x10, and the 04 in the encoding counts the four unused bits.
    v.SetBit(12);
    EXPECT_TRUE(v.GetBit(0));
    EXPECT_TRUE(v.GetBit(11));
    EXPECT_FALSE(v.GetBit(12));
    EXPECT_FALSE(v.GetBit(1));
    EXPECT_EQ(EncodeHex(v), "03 03 04 80 10");
    v.ClrBit(0);
    EXPECT_FALSE(v.GetBit(0));

    AsnBits none;
    // With no bits at all, the octet that counts the unused ones is still sent.
    EXPECT_EQ(EncodeHex(none), "03 01 00");
    AsnBits bytes(16);
    EXPECT_EQ(EncodeHex(bytes), "03 03 00 00 00");
}

TEST(RuntimeBits, ComparesOnlyTheUsedBits)
{
    // A0 and AF agree in their first four bits, 1010, and differ from the fifth on, so the length
    // decides whether they are equal.
    const char a[] = {static_cast<char>(0xA0)};
    const char b[] = {static_cast<char>(0xAF)};
    EXPECT_EQ(AsnBits(a, 4), AsnBits(b, 4));
    EXPECT_NE(AsnBits(a, 5), AsnBits(b, 5));
    EXPECT_NE(AsnBits(a, 4), AsnBits(a, 3));
    EXPECT_EQ(AsnBits(a, 0), AsnBits());
    const char c[] = {0x12, 0x34};
    const char d[] = {0x13, 0x34};
    EXPECT_NE(AsnBits(c, 16), AsnBits(d, 16));
    EXPECT_EQ(AsnBits(c, 9), AsnBits(c, 9));
}

TEST(RuntimeBits, DecodesBothForms)
{
    // Each segment starts with its own count of unused bits, which is not data: 00 41 gives 8 bits
    // and 04 F0 gives 4, together 12. An empty segment adds nothing.
    const struct {
        const char* octets;
        AsnLen bitLen;
        const char* bits;
    } cases[] = {
        {"03 03 04 80 10", 12, "\x80\x10"},
        {"03 01 00", 0, ""},
        {"23 80 03 02 00 41 03 02 04 F0 00 00", 12, "\x41\xF0"},
        {"23 09 03 02 00 41 23 03 03 01 00", 8, "\x41"},
    };
    for (const auto& c : cases) {
        AsnBits v;
        const auto out = DecodeInto(v, c.octets);
        EXPECT_EQ(out.code, 0) << c.octets;
        EXPECT_EQ(v.BitLen(), c.bitLen) << c.octets;
        EXPECT_EQ(v, AsnBits(c.bits, c.bitLen)) << c.octets;
    }
}

TEST(RuntimeBits, RefusesBrokenContent)
{
    // -1 covers the primitive form: no count octet, a count above 7, unused bits without data, an
    // indefinite length. Among segments, -2 means that one with unused bits is followed by
    // another, -3 that a segment's length or count is bad, and -4 that its identifier is wrong.
    const struct {
        const char* octets;
        int code;
    } cases[] = {
        {"03 00", -1},
        {"03 02 00", -1},
        {"03 02 08 FF", -1},
        {"03 01 03", -1},
        {"03 80 00 41 00 00", -1},
        {"23 80 03 02 04 F0 03 02 00 0F 00 00", -2},
        {"23 80 03 05 00 41 00 00", -3},
        {"23 80 03 00 00 00", -3},
        {"23 80 03 02 09 41 00 00", -3},
        {"23 80 04 01 00 00 00", -4},
        {"04 01 00", -50},
    };
    for (const auto& c : cases) {
        AsnBits v;
        EXPECT_EQ(DecodeInto(v, c.octets).code, c.code) << c.octets;
    }
}

TEST(RuntimeStrStk, GrowsByItsStep)
{
    StrStk stk(128, 64);
    char octet = 'x';
    for (int i = 0; i < 128; ++i)
        stk.Push(&octet, 1);
    EXPECT_EQ(stk.size, 128);
    // The 128 elements fit the first size exactly. The 129th makes the stack grow by the step, 128
    // + 64 = 192.
    stk.Push(&octet, 1);
    EXPECT_EQ(stk.size, 192);
    EXPECT_EQ(stk.nextFreeElmt, 129);
    EXPECT_EQ(stk.totalByteLen, 129u);
    stk.Reset();
    EXPECT_EQ(stk.nextFreeElmt, 0);
    // Reset empties the stack but keeps the room it has grown to.
    EXPECT_EQ(stk.size, 192);

    char a[] = "AB", b[] = "C";
    stk.Push(a, 2);
    stk.Push(b, 1);
    char out[4] = {};
    // The segments come out in the order they were pushed. The array starts as zeros, so the text
    // ends properly whether or not CopyOut writes a 0.
    stk.CopyOut(out);
    EXPECT_STREQ(out, "ABC");
}

} // namespace
