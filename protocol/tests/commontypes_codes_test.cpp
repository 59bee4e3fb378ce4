// COMMONTYPES as a whole: its descriptors, its table of decode codes, and a
// round trip of every type.
#include "roundtrip.h"

#include <vogmsg/COMMONTYPES.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vog;

namespace {

const char* const kMissing = "ERROR - SEQUENCE is missing non-optional elmt.";
const char* const kLength = "ERROR - Length discrepancy on sequence.";

// Each row holds a code, the type it belongs to and its text. The codes fall by one from -100 to
// -122, grouped by type in the module's order: AsnDateTime, for example, takes -100 to -103, the
// last for a wrong tag. The first six types of the module have no row.
const std::vector<ExpectedCode> kCommonTypesCodes = {
    {-100, "AsnDateTime", kMissing},
    {-101, "AsnDateTime", kMissing},
    {-102, "AsnDateTime", kLength},
    {-103, "AsnDateTime", "AsnDateTime::BDec: ERROR - wrong tag"},
    {-104, "AsnDateTimeMS", kMissing},
    {-105, "AsnDateTimeMS", kMissing},
    {-106, "AsnDateTimeMS", kMissing},
    {-107, "AsnDateTimeMS", kLength},
    {-108, "AsnDateTimeMS", "AsnDateTimeMS::BDec: ERROR - wrong tag"},
    {-109, "AsnFixedReal", kMissing},
    {-110, "AsnFixedReal", kLength},
    {-111, "AsnFixedReal", "AsnFixedReal::BDec: ERROR - wrong tag"},
    {-112, "AsnFixedInt", kMissing},
    {-113, "AsnFixedInt", kMissing},
    {-114, "AsnFixedInt", kLength},
    {-115, "AsnFixedInt", "AsnFixedInt::BDec: ERROR - wrong tag"},
    {-116, "AsnLongInt", kMissing},
    {-117, "AsnLongInt", kLength},
    {-118, "AsnLongInt", "AsnLongInt::BDec: ERROR - wrong tag"},
    {-119, "AsnSequenceContext", "Unexpected Tag"},
    {-120, "AsnSequenceContext", "Unexpected Tag"},
    {-121, "AsnSequenceContext", kLength},
    {-122, "AsnSequenceContext", "AsnSequenceContext::BDec: ERROR - wrong tag"},
};

TEST(CommonTypes, DecodeCodesAreTheListedOnes) { ExpectDecodeCodes(COMMONTYPES_decodeCodes, kCommonTypesCodes); }

TEST(CommonTypes, ModuleDescriptorListsTheTypesInOrder)
{
    // Order counts as much as spelling, since the two vectors are compared element by element at
    // the end.
    const std::vector<std::string> names = {
        "AsnTextStr",  "AsnDate",       "AsnTime",      "AsnRepCommand", "AsnSequenceNumber", "AsnLongTextStr",
        "AsnDateTime", "AsnDateTimeMS", "AsnFixedReal", "AsnFixedInt",   "AsnLongInt",        "AsnSequenceContext",
    };
    EXPECT_STREQ(COMMONTYPES_moduleDesc.name, "COMMONTYPES");
    std::vector<std::string> got;
    // The walk has no count to go by and stops at the null entry that closes the array.
    for (const AsnTypeDesc* const* t = COMMONTYPES_moduleDesc.types; *t; ++t) {
        // The back pointer must hold the address of this very descriptor; another one with the
        // same name would not do.
        EXPECT_EQ((*t)->module, &COMMONTYPES_moduleDesc);
        EXPECT_FALSE((*t)->pdu);
        got.push_back((*t)->name);
    }
    // Comparing once after the walk makes a missing, an extra or a moved type fail alike, with
    // both lists printed.
    EXPECT_EQ(got, names);
}

TEST(CommonTypes, EveryTypeRoundTrips) { ExpectRoundTripAll(COMMONTYPES_moduleDesc); }

} // namespace
