// VOGTYPES as a whole: its descriptors, its table of decode codes, and a
// round trip of every type.
#include "roundtrip.h"

#include <vogmsg/VOGTYPES.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vog;

namespace {

struct Record {
    const char* type;
    int members; // mandatory members, each with a missing-member code
};

// The key records in module order with their mandatory members; each record
// then has a length code and a wrong-tag code.
const Record kRecords[] = {
    {"VogOrderId", 1},         {"VogTradeId", 1},
    {"VogCashPosAccId", 3},    {"VogCashPosFirmId", 2},
    {"VogCashPosUserId", 2},   {"VogEventSubject", 1},
    {"VogInstrBoardId", 2},    {"VogSecBoardId", 2},
    {"VogSecOptBoardId", 1},   {"VogSurvStats", 2},
    {"VogTradeAllocation", 3}, {"VogTrdAccFirmId", 2},
    {"VogTrdAccGrpFirmId", 2}, {"VogTrdAccGrpFirmUserId", 3},
    {"VogTrdAccPosition", 2},
};

TEST(VogTypes, DecodeCodesAreTheListedOnes)
{
    std::vector<ExpectedCode> expected;
    int code = -100;
    for (const Record& r : kRecords) {
        for (int i = 0; i < r.members; ++i)
            expected.push_back({code--, r.type, "ERROR - SEQUENCE is missing non-optional elmt."});
        expected.push_back({code--, r.type, "ERROR - Length discrepancy on sequence."});
        expected.push_back({code--, r.type, std::string(r.type) + "::BDec: ERROR - wrong tag"});
    }
    ASSERT_EQ(expected.back().code, -158);

    ExpectDecodeCodes(VOGTYPES_decodeCodes, expected);
}

TEST(VogTypes, EveryTypeRoundTrips) { ExpectRoundTripAll(VOGTYPES_moduleDesc); }

} // namespace
