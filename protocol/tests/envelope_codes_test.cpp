// The envelope module's decode codes, site by site.
#include <vogmsg/VOG.h>

#include <gtest/gtest.h>

namespace {

// These texts are compared character by character with the module's table, so their spelling,
// "elmt." included, has to stay exactly as it is.
const char kMissing[] = "ERROR - SEQUENCE is missing non-optional elmt.";
const char kLength[] = "ERROR - Length discrepancy on sequence.";
const char kChoice[] = "ERROR - unexpected tag in CHOICE";

// Rows stand in the module's order, from -100 down to -111 without a gap, because the test
// compares by position. A new code needs its row at the matching place.
const AsnDecodeCodeDesc kCodes[] = {
    {-100, "VogTransReqChoice", kChoice}, {-101, "VogQueryReqChoice", kChoice},
    {-102, "VogQueryReq", kMissing}, // userId
    {-103, "VogQueryReq", kMissing}, // upQueryMsg
    {-104, "VogQueryReq", kLength},       {-105, "VogQueryReq", "VogQueryReq::BDec: ERROR - wrong tag"},
    {-106, "VogQueryRep", kChoice},       {-107, "VogTransReq", kMissing}, // userId
    {-108, "VogTransReq", kMissing}, // upTransMsg
    {-109, "VogTransReq", kLength},       {-110, "VogTransReq", "VogTransReq::BDec: ERROR - wrong tag"},
    {-111, "VogTransRep", kChoice},
};

TEST(EnvelopeCodes, TableMatchesEverySite)
{
    const AsnDecodeCodeDesc* got = Vog::VOG_decodeCodes;
    for (const AsnDecodeCodeDesc& want : kCodes) {
        // The check for the end has to come first and stop the test: the closing row has a null
        // type, and stepping past it would read beyond the module's table.
        ASSERT_NE(got->type, nullptr) << "the table ends before " << want.code;
        EXPECT_EQ(got->code, want.code);
        EXPECT_STREQ(got->type, want.type) << want.code;
        EXPECT_STREQ(got->text, want.text) << want.code;
        ++got;
    }
    // After the last expected row the table must close with code 0 and a null type, so an extra
    // row in the module fails here.
    EXPECT_EQ(got->code, 0);
    EXPECT_EQ(got->type, nullptr);
}

TEST(EnvelopeCodes, ModuleListsItsTypesInOrder)
{
    const char* const order[] = {"VogTransReqChoice", "VogQueryReqChoice", "VogQueryReq",
                                 "VogQueryRep",       "VogTransReq",       "VogTransRep"};
    EXPECT_STREQ(Vog::VOG_moduleDesc.name, "VOG");
    // The type list is ended by a null pointer. It is walked in step with the names, so a missing,
    // extra or reordered type is noticed.
    const AsnTypeDesc* const* type = Vog::VOG_moduleDesc.types;
    for (const char* name : order) {
        ASSERT_NE(*type, nullptr);
        EXPECT_STREQ((*type)->name, name);
        EXPECT_FALSE((*type)->pdu) << name;
        EXPECT_EQ((*type)->module, &Vog::VOG_moduleDesc) << name;
        ++type;
    }
    EXPECT_EQ(*type, nullptr);
}

} // namespace
