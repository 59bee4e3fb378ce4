// The generator's numbering of decoding failure sites and its descriptors, on
// the test module, which has every kind the protocol uses.
#include "roundtrip.h"

#include <vogmsg/GENTEST.h>
#include <vogmsg/vogmodules.h>

#include <gtest/gtest.h>

using namespace Vog;

namespace {

// Codes run down from -100 without a gap, type after type. Within a SEQUENCE with members the
// missing member sites come first, then the length, then the wrong tag. GenRecord and GenHolder
// have two missing member sites each with the same text, so only the code tells them apart. Other
// tests rely on these numbers, such as -100 and -112 for the unexpected tags of two choices.
TEST(GeneratorCodes, SitesAreNumberedByTheRules)
{
    const char* const missing = "ERROR - SEQUENCE is missing non-optional elmt.";
    const char* const length = "ERROR - Length discrepancy on sequence.";
    ExpectDecodeCodes(GENTEST_decodeCodes,
                      {
                          {-100, "GenStepThrough", "ERROR - unexpected tag in CHOICE"},
                          {-101, "GenNull", "Expected an empty sequence"},
                          {-102, "GenNull", "GenNull::BDec: ERROR - wrong tag"},
                          {-103, "GenItem", missing},
                          {-104, "GenItem", length},
                          {-105, "GenItem", "GenItem::BDec: ERROR - wrong tag"},
                          {-106, "GenItemList", "GenItemList::BDec: ERROR - wrong tag"},
                          {-107, "GenItemList", "Unexpected Tag"},
                          {-108, "GenRecord", missing},
                          {-109, "GenRecord", missing},
                          {-110, "GenRecord", length},
                          {-111, "GenRecord", "GenRecord::BDec: ERROR - wrong tag"},
                          {-112, "GenEnvelope", "ERROR - unexpected tag in CHOICE"},
                          {-113, "GenHolder", missing},
                          {-114, "GenHolder", missing},
                          {-115, "GenHolder", length},
                          {-116, "GenHolder", "GenHolder::BDec: ERROR - wrong tag"},
                          {-117, "GenPair", "ERROR - unexpected tag in CHOICE"},
                          {-118, "GenLazy", "ERROR - unexpected tag in CHOICE"},
                      });
}

TEST(GeneratorCodes, DescriptorsCarryKindsMembersAndAliases)
{
    EXPECT_EQ(GenEnvelope::_desc.type, AsnTypeDesc::CHOICE);
    EXPECT_EQ(GenItemList::_desc.type, AsnTypeDesc::SET_OF);
    EXPECT_EQ(GenItemList::_desc.base, &GenItem::_desc);
    // The alias keeps a descriptor of its own kind; gettype() looks through it to the type it
    // stands for.
    EXPECT_EQ(GenItemListCopy::_desc.type, AsnTypeDesc::ALIAS);
    EXPECT_EQ(GenItemListCopy::_desc.alias, &GenItemList::_desc);
    EXPECT_EQ(GenItemListCopy::_desc.gettype(), AsnTypeDesc::SET_OF);
    // The lookups work with tag numbers, not positions: stepThrough is 417 though GenEnvelope has
    // five alternatives. An unknown name gives -1, an unknown number null.
    EXPECT_EQ(GenEnvelope::_desc.choicebyname("stepThrough"), 417);
    EXPECT_EQ(GenEnvelope::_desc.choicebyname("Null"), -1);
    EXPECT_STREQ(GenEnvelope::_desc.choicebyvalue(386), "value");
    EXPECT_EQ(GenEnvelope::_desc.choicebyvalue(401), nullptr);
    // The escaped C++ names leave the schema names untouched.
    EXPECT_STREQ(GenRecord::_mdescs[2].name, "delete");
    EXPECT_EQ(GenRecord::_mdescs[2].desc, &AsnInt::_desc);
    EXPECT_TRUE(GenRecord::_mdescs[2].optional);
    EXPECT_FALSE(GenRecord::_mdescs[7].optional);
    // A null name ends each member table, so GenRecord has eight members, at 0 to 7, and
    // GenEnvelope has five.
    EXPECT_EQ(GenRecord::_mdescs[8].name, nullptr);
    EXPECT_EQ(GenEnvelope::_mdescs[5].name, nullptr);
    GenRecord r;
    EXPECT_EQ(r._getref("delete", true), r.delete_);
    EXPECT_NE(r.delete_, nullptr);
    GenLazy lazy;
    // A new GenLazy stands on item, so this request also switches the choice to id.
    EXPECT_EQ(lazy._getref("id", true), lazy.id_);
    EXPECT_EQ(lazy.choiceId, GenLazy::id_Cid);
}

TEST(GeneratorCodes, EveryTestTypeRoundTrips) { ExpectRoundTripAll(GENTEST_moduleDesc); }

TEST(GeneratorCodes, EveryModuleOfTheLibraryRoundTrips)
{
    // The count guards against an empty table, over which the loop would pass without testing
    // anything. The table ends with a null pointer.
    int modules = 0;
    for (const AsnModuleDesc* const* m = allModuleDescs; *m; ++m, ++modules) {
        EXPECT_NE((*m)->name, nullptr);
        ExpectRoundTripAll(**m);
    }
    EXPECT_GE(modules, 2);
    EXPECT_STREQ(allModuleDescs[0]->name, "COMMONTYPES");
}

} // namespace
