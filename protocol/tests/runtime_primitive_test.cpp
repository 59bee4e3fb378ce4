// INTEGER, ENUMERATED and BOOLEAN: the fewest content octets, sign
// extension, and the refusals of content that is too long or cut short.
#include "runtime_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

namespace {

using runtime_test::DecodeInto;
using runtime_test::EncodeHex;

// Checks the exact octets written for INTEGER, ENUMERATED and BOOLEAN values, the values read back
// and the codes given for refused content, then printing, cloning and whole-value calls. Most
// cases go through EncodeHex, which returns the encoding as hex text, and DecodeInto, which reads
// a heap copy and turns a thrown decode error into a code, 0 meaning none. Where one buffer serves
// both directions, the test sets reverse write mode before the encode and read mode before the
// decode.
TEST(RuntimeInt, EncodesInTheFewestOctets)
{
    // The top bit of the first content octet is the sign, so 128 needs a leading 00 because 80
    // alone reads as -128, and -129 takes FF 7F.
    const struct {
        int32_t value;
        const char* octets;
    } cases[] = {
        {0, "02 01 00"},
        {127, "02 01 7F"},
        {128, "02 02 00 80"},
        {-1, "02 01 FF"},
        {-128, "02 01 80"},
        {-129, "02 02 FF 7F"},
        {32767, "02 02 7F FF"},
        {32768, "02 03 00 80 00"},
        {-8388608, "02 03 80 00 00"},
        {-8388609, "02 04 FF 7F FF FF"},
        {INT32_MAX, "02 04 7F FF FF FF"},
        {INT32_MIN, "02 04 80 00 00 00"},
    };
    for (const auto& c : cases) {
        AsnInt v(c.value);
        EXPECT_EQ(EncodeHex(v), c.octets) << c.value;
        AsnInt back;
        const auto out = DecodeInto(back, c.octets);
        EXPECT_EQ(out.code, 0) << c.octets;
        EXPECT_EQ(static_cast<int>(back), c.value);
        // Each octet is two digits and a blank, less the last blank: the 11 characters of 02 02 00
        // 80 give (11 + 1) / 3 = 4 octets.
        EXPECT_EQ(out.bytes, (std::string(c.octets).size() + 1) / 3);
    }
}

TEST(RuntimeInt, DecodesSignExtendedContent)
{
    // The decoder does not insist on the shortest form: 00 00 00 01 still reads as 1, and the
    // long-form length 81 01 is taken.
    const struct {
        const char* octets;
        int32_t value;
    } cases[] = {
        {"02 01 FF", -1}, {"02 02 00 FF", 255}, {"02 02 FF FF", -1}, {"02 04 00 00 00 01", 1}, {"02 81 01 05", 5},
    };
    for (const auto& c : cases) {
        AsnInt v;
        EXPECT_EQ(DecodeInto(v, c.octets).code, 0) << c.octets;
        EXPECT_EQ(static_cast<int>(v), c.value) << c.octets;
    }
}

TEST(RuntimeInt, RefusesContentItCannotHold)
{
    // The limit is on the content length, not the value: five octets get -7 although they hold 1.
    // An indefinite length gets -7 too, and content that is empty or cut short gets -8.
    const struct {
        const char* octets;
        int code;
    } cases[] = {
        {"02 05 00 00 00 00 01", -7}, {"02 80 01 00 00", -7}, {"02 02 05", -8}, {"02 00", -8}, {"04 01 41", -53},
    };
    for (const auto& c : cases) {
        AsnInt v;
        EXPECT_EQ(DecodeInto(v, c.octets).code, c.code) << c.octets;
    }
}

TEST(RuntimeEnum, HasItsOwnIdentifier)
{
    AsnEnum v(2);
    EXPECT_EQ(EncodeHex(v), "0A 01 02");
    AsnEnum back;
    EXPECT_EQ(DecodeInto(back, "0A 01 02").code, 0);
    EXPECT_EQ(static_cast<int>(back), 2);
    EXPECT_EQ(DecodeInto(back, "02 01 02").code, -52);
}

TEST(RuntimeBool, AnyNonZeroOctetIsTrue)
{
    AsnBool t(true), f(false);
    EXPECT_EQ(EncodeHex(t), "01 01 FF");
    EXPECT_EQ(EncodeHex(f), "01 01 00");
    AsnBool v;
    EXPECT_EQ(DecodeInto(v, "01 01 02").code, 0);
    EXPECT_TRUE(static_cast<bool>(v));
    // The octet 02 is not kept, only its truth, so encoding the value again gives FF.
    EXPECT_EQ(EncodeHex(v), "01 01 FF");
    EXPECT_EQ(DecodeInto(v, "01 02 FF FF").code, -5);
    EXPECT_EQ(DecodeInto(v, "01 00").code, -5);
    EXPECT_EQ(DecodeInto(v, "01 01").code, -6);
    EXPECT_EQ(DecodeInto(v, "02 01 01").code, -51);
}

TEST(RuntimePrint, WritesEachPrimitiveInItsFormat)
{
    const auto text = [](const AsnType& v) {
        std::ostringstream os;
        os << v;
        return os.str();
    };
    EXPECT_EQ(text(AsnInt(-42)), "-42");
    EXPECT_EQ(text(AsnEnum(3)), "3");
    EXPECT_EQ(text(AsnBool(true)), "TRUE");
    EXPECT_EQ(text(AsnBool(false)), "FALSE");
    EXPECT_EQ(text(AsnReal(1.5)), "1.5");
    EXPECT_EQ(text(AsnOcts("A")), "'41'H  -- \"A\" --");
    // In the quoted part the tab shows as a blank and 01 as a dot, while the hex keeps both
    // octets.
    EXPECT_EQ(text(AsnOcts("a\tb\x01", 4)), "'61096201'H  -- \"a b.\" --");
    const char bits[] = {static_cast<char>(0x80), 0x10};
    EXPECT_EQ(text(AsnBits(bits, 12)), "'8010'H  -- BIT STRING bitlen = 12 --");

    std::ostringstream os;
    // The argument counts blanks, not steps of indentStep.
    PrintIndent(os, 3);
    PrintIndent(os, 0);
    EXPECT_EQ(os.str(), "   ");
    EXPECT_EQ(indentStep, 4);
}

TEST(RuntimeRoot, ReportsMisuseOfTheRootClass)
{
    AsnType root;
    EXPECT_EQ(root.Clone(), nullptr);
    EXPECT_EQ(root._getref("x", true), nullptr);
    EXPECT_STREQ(root._typename(), "(void)");
    EXPECT_EQ(DecodeInto(root, "02 01 00").code, -80);

    std::ostringstream os;
    root.Print(os);
    EXPECT_EQ(os.str(), "ERROR - Attempt to print an improperly formed ANY type (programming error).\n");

    char block[4];
    AsnBuf b;
    b.Init(block, sizeof block);
    b.ResetInWriteRvsMode();
    testing::internal::CaptureStderr();
    EXPECT_EQ(root.BEnc(b), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR - Attempt to encode an improperly formed ANY type (programming error).\n");
}

TEST(RuntimeClone, GivesACopyOfTheSameClass)
{
    AsnEnum e(7);
    std::unique_ptr<AsnType> c(e.Clone());
    ASSERT_NE(dynamic_cast<AsnEnum*>(c.get()), nullptr);
    EXPECT_EQ(static_cast<int>(*static_cast<AsnEnum*>(c.get())), 7);
    EXPECT_EQ(c->_getdesc(), &AsnEnum::_desc);

    AsnOcts o("xyz");
    std::unique_ptr<AsnType> oc(o.Clone());
    EXPECT_EQ(*static_cast<AsnOcts*>(oc.get()), o);
}

TEST(RuntimePdu, EncodesAndDecodesWholeValues)
{
    char block[8];
    AsnBuf b;
    b.Init(block, sizeof block);
    b.ResetInWriteRvsMode();
    AsnInt v(300);
    AsnLen written = 0;
    // 300 is 01 2C, so the element is 02 02 01 2C, four octets.
    EXPECT_EQ(v.BEncPdu(b, written), 1);
    EXPECT_EQ(written, 4u);
    b.ResetInReadMode();
    AsnInt back;
    // Starts at 99 so that the 4 below shows the count is set, not added to.
    AsnLen read = 99;
    EXPECT_EQ(back.BDecPdu(b, read), 1);
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(static_cast<int>(back), 300);

    runtime_test::Input bad("02 02 05");
    testing::internal::CaptureStderr();
    // BDecPdu answers cut content by returning 0, where BDec throws.
    EXPECT_EQ(back.BDecPdu(bad.buf, read), 0);
    testing::internal::GetCapturedStderr();

    char tiny[2];
    AsnBuf small;
    small.Init(tiny, sizeof tiny);
    small.ResetInWriteRvsMode();
    // Four octets do not fit in two. The count still reads 4 afterwards, so a caller has to go by
    // the return value.
    EXPECT_EQ(v.BEncPdu(small, written), 0);
    EXPECT_EQ(written, 4u);
}

} // namespace
