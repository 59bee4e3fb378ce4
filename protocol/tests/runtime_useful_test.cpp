// The ASN.1 types the protocol does not use: OBJECT IDENTIFIER, NULL, ANY
// with its tables, the useful string and time types, and EXTERNAL.
#include "runtime_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

namespace {

using runtime_test::DecodeInto;
using runtime_test::EncodeHex;
using runtime_test::Hex;

// Checks the general ASN.1 types by encoding, decoding, printing and cloning them through the
// AsnType interface, with Text giving the printed form. An AsnAny needs its key set before it
// decodes: the key finds an id and a prototype in tables that all the tests share, so each test
// installs keys of its own. The EXTERNAL tests reach members by name, where the flag passed to
// _getref decides whether a missing member is created.
std::string Text(const AsnType& v)
{
    std::ostringstream os;
    os << v;
    return os.str();
}

TEST(RuntimeNull, IsAnIdentifierAndAZeroLength)
{
    AsnNull v;
    EXPECT_EQ(EncodeHex(v), "05 00");
    EXPECT_EQ(DecodeInto(v, "05 00").code, 0);
    EXPECT_EQ(DecodeInto(v, "05 01 00").code, -13);
    EXPECT_EQ(DecodeInto(v, "04 00").code, -55);
    EXPECT_EQ(Text(v), "NULL");
}

TEST(RuntimeOid, BuildsSubidentifiersFromArcs)
{
    AsnOid v(1, 2, 840);
    // The first two arcs share a subidentifier, 1 * 40 + 2 = 42 = 2A. 840 is 6 * 128 + 72, so it
    // takes two octets, 86 48, the first with its top bit set.
    EXPECT_EQ(Hex(v.Str(), v.Len()), "2A 86 48");
    EXPECT_EQ(Text(v), "{1 2 840}");
    EXPECT_EQ(v.NumArcs(), 3u);
    EXPECT_EQ(EncodeHex(v), "06 03 2A 86 48");

    // Arcs after the first that is 0 are not taken.
    AsnOid cut(1, 3, 6, 0, 5);
    EXPECT_EQ(Text(cut), "{1 3 6}");
    // Here the first subidentifier is 2 * 40 + 100 = 180. Dividing by 40 would give 4, so from 80
    // upwards the first arc has to be read as 2.
    AsnOid high(2, 100, 3);
    EXPECT_EQ(Text(high), "{2 100 3}");
    EXPECT_EQ(Text(AsnOid()), "{-- void --}");
    EXPECT_EQ(AsnOid(1, 2, 840), v);
    EXPECT_NE(cut, v);

    AsnOid back;
    EXPECT_EQ(DecodeInto(back, "06 03 2A 86 48").code, 0);
    EXPECT_EQ(back, v);
    EXPECT_EQ(DecodeInto(back, "06 05 2A").code, -17);
    EXPECT_EQ(DecodeInto(back, "06 80 2A 00 00").code, -17);
    EXPECT_EQ(DecodeInto(back, "04 00").code, -57);
}

TEST(RuntimeUseful, EachStringTypeTakesItsOwnTagInBothForms)
{
    // The code belongs to the class, not to the tag: TeletexString and T61String share 0x14 but
    // refuse with 47 and 46.
    const struct {
        std::function<AsnType*()> make;
        unsigned tag;
        int wrongTagCode;
    } cases[] = {
        {[] { return new ObjectDescriptor; }, 0x07, 50}, {[] { return new NumericString; }, 0x12, 49},
        {[] { return new PrintableString; }, 0x13, 48},  {[] { return new TeletexString; }, 0x14, 47},
        {[] { return new T61String; }, 0x14, 46},        {[] { return new VideotexString; }, 0x15, 45},
        {[] { return new IA5String; }, 0x16, 44},        {[] { return new GraphicString; }, 0x19, 43},
        {[] { return new VisibleString; }, 0x1A, 42},    {[] { return new ISO646String; }, 0x1A, 41},
        {[] { return new GeneralString; }, 0x1B, 40},    {[] { return new UTCTime; }, 0x17, 39},
        {[] { return new GeneralizedTime; }, 0x18, 38},
    };
    for (const auto& c : cases) {
        std::unique_ptr<AsnType> v(c.make());
        char prim[32], cons[32];
        std::snprintf(prim, sizeof prim, "%02X 02 41 42", c.tag);
        // 0x20 marks the constructed form, so 16 becomes 36. The segments inside carry the OCTET
        // STRING tag 04, not the tag of the type.
        std::snprintf(cons, sizeof cons, "%02X 80 04 02 41 42 00 00", c.tag | 0x20);
        EXPECT_EQ(DecodeInto(*v, prim).code, 0) << prim;
        EXPECT_EQ(EncodeHex(*v), prim);
        EXPECT_EQ(DecodeInto(*v, cons).code, 0) << cons;
        EXPECT_EQ(EncodeHex(*v), prim);
        EXPECT_EQ(DecodeInto(*v, "04 00").code, c.wrongTagCode) << prim;
        // The wrong tag was refused before the value was touched, so it still prints the octets
        // decoded earlier.
        EXPECT_EQ(Text(*v), "'4142'H  -- \"AB\" --");
        std::unique_ptr<AsnType> clone(v->Clone());
        EXPECT_EQ(typeid(*clone), typeid(*v));
    }
}

// Overrides Clone so that a copy made through AsnType is again a Prototype, not a plain AsnInt.
struct Prototype : AsnInt {
    AsnType* Clone() const override { return new Prototype(*this); }
};

TEST(RuntimeAny, DecodesThroughTheInstalledPrototype)
{
    AsnAny unset;
    unset.SetTypeByInt(AsnInt(123456));
    EXPECT_EQ(unset.GetId(), -1);
    // No prototype is installed under 123456, so the id is -1 and decoding fails with -81.
    EXPECT_EQ(DecodeInto(unset, "02 01 05").code, -81);

    // Static because the table outlives the test and nothing here takes the entry out again.
    static Prototype prototype;
    ASSERT_EQ(AsnAny::InstallAnyByInt(AsnInt(7001), 11, &prototype), 1);
    AsnAny any;
    any.SetTypeByInt(AsnInt(7001));
    EXPECT_EQ(any.GetId(), 11);
    EXPECT_EQ(DecodeInto(any, "02 01 05").code, 0);
    ASSERT_NE(any.value, nullptr);
    EXPECT_EQ(Text(any), "5");
    EXPECT_EQ(EncodeHex(any), "02 01 05");

    AsnAny copy(any);
    // Copying an AsnAny makes a second value rather than sharing the first.
    EXPECT_NE(copy.value, any.value);
    EXPECT_EQ(Text(copy), "5");

    static AsnType rootPrototype;
    ASSERT_EQ(AsnAny::InstallAnyByInt(AsnInt(7002), 12, &rootPrototype), 1);
    AsnAny broken;
    broken.SetTypeByInt(AsnInt(7002));
    // The key is found, but Clone of the root class returns null, so there is no object to decode
    // into.
    EXPECT_EQ(DecodeInto(broken, "02 01 05").code, -82);
}

TEST(RuntimeAny, KeysSharingTheirLowOctetMoveOneLevelDown)
{
    // Find two integers whose keys share the low 8 bits, as the table
    // would see them.
    const auto key = [](int32_t v) {
        // This has to match the table's own hash, or the two keys would not meet and the test
        // would pass without trying the collision. Octets go in low first and sign extended: 90001
        // is 0x15F91, so the first one added is FFFFFF91. The arithmetic wraps at 32 bits.
        uint32_t h = 0;
        for (int i = 0; i < 4; ++i)
            h = h * 65587u +
                static_cast<uint32_t>(
                    static_cast<int32_t>(static_cast<signed char>(static_cast<uint32_t>(v) >> (8 * i))));
        return h;
    };
    const int32_t first = 90001;
    int32_t second = first + 1;
    // The search must end: the multiplier is odd, so 256 integers that differ only in their low
    // octet give each key octet once. The match lies in the next such run, at 0x160FF at the
    // latest.
    while ((key(second) & 0xFF) != (key(first) & 0xFF))
        ++second;
    static Prototype a, b;
    ASSERT_EQ(AsnAny::InstallAnyByInt(AsnInt(first), 21, &a), 1);
    ASSERT_EQ(AsnAny::InstallAnyByInt(AsnInt(second), 22, &b), 1);
    AsnAny any;
    any.SetTypeByInt(AsnInt(first));
    EXPECT_EQ(any.GetId(), 21);
    any.SetTypeByInt(AsnInt(second));
    EXPECT_EQ(any.GetId(), 22);
    // Installing a key again keeps the first installation.
    ASSERT_EQ(AsnAny::InstallAnyByInt(AsnInt(first), 99, &a), 1);
    any.SetTypeByInt(AsnInt(first));
    // The second installation returned 1 as well, so the return value does not tell that the id 99
    // was dropped.
    EXPECT_EQ(any.GetId(), 21);

    static Prototype c;
    ASSERT_EQ(AsnAny::InstallAnyByOid(AsnOid(1, 2, 840), 31, &c), 1);
    any.SetTypeByOid(AsnOid(1, 2, 840));
    EXPECT_EQ(any.GetId(), 31);
    any.SetTypeByOid(AsnOid(1, 2, 841));
    // An unknown key clears the id 31 found just before.
    EXPECT_EQ(any.GetId(), -1);
}

TEST(RuntimeExternal, RoundTripsEachEncoding)
{
    const char* const encodings[] = {
        "28 0C 06 03 2A 86 48 02 01 05 A0 02 04 00",
        "28 05 81 03 41 42 43",
        "28 05 82 03 04 80 10",
        "28 08 07 01 44 A0 03 04 01 41",
    };
    for (const char* hex : encodings) {
        EXTERNAL v;
        EXPECT_EQ(DecodeInto(v, hex).code, 0) << hex;
        EXPECT_EQ(EncodeHex(v), hex);
        EXTERNAL copy(v);
        EXPECT_EQ(EncodeHex(copy), hex);
    }
    // The constructed forms of the implicitly tagged strings decode too.
    EXTERNAL v;
    EXPECT_EQ(DecodeInto(v, "28 80 A1 80 04 01 41 00 00 00 00").code, 0);
    // Whatever form was read, the value is written in the primitive form with a definite length.
    EXPECT_EQ(EncodeHex(v), "28 03 81 01 41");
}

TEST(RuntimeExternal, RefusesMalformedValues)
{
    // 34 is a length of 4 around members that fill only 3 octets. The last case has a bad second
    // end-of-contents octet, which is an error here, while AsnOcts only warns of it.
    const struct {
        const char* octets;
        int code;
    } cases[] = {
        {"30 00", 33},
        {"28 04 81 01 41 00", 34},
        {"28 03 04 01 41", 35},
        {"28 05 A0 03 02 01 05", 37},
        {"28 80 A0 03 04 01 41 00 01", -12},
    };
    for (const auto& c : cases) {
        EXTERNAL v;
        EXPECT_EQ(DecodeInto(v, c.octets).code, c.code) << c.octets;
    }
    EXTERNALChoice choice;
    EXPECT_EQ(DecodeInto(choice, "83 01 00").code, 36);
}

TEST(RuntimeExternal, MembersAreReachedByName)
{
    EXTERNAL v;
    // With false the call only looks. With true it creates the member, and later calls return that
    // same object, which v still owns.
    EXPECT_EQ(v._getref("direct-reference", false), nullptr);
    AsnType* ref = v._getref("direct-reference", true);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(v._getref("direct-reference", false), ref);
    EXPECT_EQ(v._getref("no-such-member", true), nullptr);

    EXTERNALChoice* enc = static_cast<EXTERNALChoice*>(v._getref("encoding", true));
    ASSERT_NE(enc, nullptr);
    EXPECT_EQ(Text(*enc), "-- void3 --\n");
    // Asking for an alternative by name also selects it, which sets choiceId.
    AsnType* octets = enc->_getref("octet-aligned", true);
    ASSERT_NE(octets, nullptr);
    *static_cast<AsnOcts*>(octets) = "Z";
    EXPECT_EQ(enc->choiceId, EXTERNALChoice::octet_alignedCid);
    EXPECT_EQ(Text(*enc), "octet-aligned '5a'H  -- \"Z\" --");
    // The direct reference was created but never filled, so it is sent as 06 00.
    EXPECT_EQ(EncodeHex(v), "28 05 06 00 81 01 5A");

    // A merge keeps what the other value does not have.
    EXTERNAL other;
    other._getref("indirect-reference", true);
    v |= other;
    EXPECT_NE(v._getref("direct-reference", false), nullptr);
    EXPECT_NE(v._getref("indirect-reference", false), nullptr);
    // Assignment replaces all members, unlike the merge above, so the direct reference is gone.
    v = other;
    EXPECT_EQ(v._getref("direct-reference", false), nullptr);
}

TEST(RuntimeExternal, AMissingEncodingFailsTheEncode)
{
    EXTERNAL v;
    unsigned length = 0;
    char block[16];
    // Sixteen octets would be room enough. The null comes from the missing encoding, and it is the
    // same answer as for a block that is too small.
    EXPECT_EQ(Vog::AsnBuffer::Encode(block, sizeof block, v, length), nullptr);
}

} // namespace
