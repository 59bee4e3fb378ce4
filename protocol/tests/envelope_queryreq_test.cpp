// The query envelope on the wire: a single query, the null alternative, the
// constructed user identifier, the request's failures and reply rows of
// numbers that name no alternative.
#include "envelope_support.h"

#include <vogmsg/VOG.h>
#include <vogmsg/VOGMISC.h>

#include <gtest/gtest.h>

namespace {

using namespace envelope_test;

TEST(QueryReq, HostTimeQueryOfUserAbc)
{
    Vog::VogQueryReq req;
    req.userId = "abc";
    // The choice is a separate object that has to be attached before an alternative can be reached
    // through it. The request takes the pointer, and the test does not delete it.
    req.upQueryMsg = new Vog::VogQueryReqChoice;
    ASSERT_NE(req.upQueryMsg->_getref("sysTimeReq", true), nullptr);
    EXPECT_EQ(req.upQueryMsg->choiceId, 280);
    // 82 18 gives 2 * 128 + 24 = 280. The user takes 5 octets and the empty query record 4, which
    // makes the outer length 09.
    EXPECT_EQ(ToHex(Encode(req)), "30 09 04 03 61 62 63 BF 82 18 00");
}

struct Wire {
    const char* octets;
    int choiceId;
    const AsnTypeDesc* record;
};

TEST(QueryReq, RequestsDecodeBackToUserAndAlternative)
{
    // The second form wraps the user's text in a constructed string, 24 05. The last one uses the
    // open length 80 twice; the first 00 00 closes element 280 and the second closes the request.
    const Wire forms[] = {
        {"30 09 04 03 61 62 63 BF 82 18 00", 280, &Vog::VogSysTimeReq::_desc},
        {"30 0B 24 05 04 03 61 62 63 BF 82 18 00", 280, &Vog::VogSysTimeReq::_desc},
        {"30 07 04 03 61 62 63 A0 00", 0, &Vog::VogNull::_desc},
        {"30 0B 04 03 61 62 63 BF 82 16 02 30 00", 278, &Vog::VogStatsReq::_desc},
        {"30 80 04 03 61 62 63 BF 82 18 80 00 00 00 00", 280, &Vog::VogSysTimeReq::_desc},
    };
    for (const Wire& form : forms) {
        Vog::VogQueryReq back;
        Decoded d = Decode(Hex(form.octets), back);
        EXPECT_EQ(d.result, 1) << form.octets << "\n" << d.error;
        EXPECT_STREQ(static_cast<const char*>(back.userId), "abc") << form.octets;
        ASSERT_NE(back.upQueryMsg, nullptr) << form.octets;
        EXPECT_EQ(back.upQueryMsg->choiceId, form.choiceId) << form.octets;
        // The name is looked up from the decoded id, and _getref is then called without creation,
        // so the record found is one that decoding attached.
        const char* name = Vog::VogQueryReqChoice::_desc.choicebyvalue(form.choiceId);
        ASSERT_NE(name, nullptr);
        AsnType* record = back.upQueryMsg->_getref(name, false);
        ASSERT_NE(record, nullptr) << form.octets;
        EXPECT_EQ(record->_getdesc(), form.record) << form.octets;
    }
}

// The code is what tells the failing member apart, since a bad userId and a bad upQueryMsg share
// the same text.
struct Refused {
    const char* octets;
    int code;
    const char* text;
};

TEST(QueryReq, MalformedRequestsFailWithTheModulesCodes)
{
    // In the last row the outer length 0B promises 11 octets, but the user and the query take 5 +
    // 4 = 9. The two left over, 02 00, are reported as a length discrepancy and not skipped.
    const Refused cases[] = {
        {"31 09 04 03 61 62 63 BF 82 18 00", -105, "VogQueryReq::BDec: ERROR - wrong tag"},
        {"30 07 02 01 00 BF 82 18 00", -102, "ERROR - SEQUENCE is missing non-optional elmt."},
        {"30 07 04 03 61 62 63 A1 00", -103, "ERROR - SEQUENCE is missing non-optional elmt."},
        // a transaction alternative is no query alternative
        {"30 09 04 03 61 62 63 BF 83 1B 00", -103, "ERROR - SEQUENCE is missing non-optional elmt."},
        {"30 0B 04 03 61 62 63 BF 82 18 00 02 00", -104, "ERROR - Length discrepancy on sequence."},
    };
    for (const Refused& c : cases) {
        Vog::VogQueryReq req;
        Decoded d = Decode(Hex(c.octets), req);
        EXPECT_EQ(d.result, 0) << c.octets;
        EXPECT_EQ(d.code, c.code) << c.octets << "\n" << d.error;
        // Adding the newline makes the search demand that the text ends its line, so a longer
        // message that merely begins with it does not pass.
        EXPECT_NE(d.error.find(std::string(c.text) + "\n"), std::string::npos) << d.error;
    }
}

TEST(QueryRep, RowsOfNumbersWithoutAnAlternativeAreRefused)
{
    // 82 10 and 82 50 are the numbers 272 and 336, which have no alternative. 80 and 9F 82 16
    // carry the numbers 0 and 278, which do exist, but in the primitive form, so the whole
    // identifier has to match and not just its number.
    for (const char* octets : {"BF 82 10 00", "BF 82 50 00", "80 00", "9F 82 16 00"}) {
        Vog::VogQueryRep rep;
        Decoded d = Decode(Hex(octets), rep);
        EXPECT_EQ(d.result, 0) << octets;
        EXPECT_EQ(d.code, -106) << octets;
        EXPECT_NE(d.error.find("ERROR - unexpected tag in CHOICE\n"), std::string::npos) << d.error;
    }
}

TEST(QueryChoices, NewChoicesWriteTheNullAlternative)
{
    // Neither choice has a record yet, and that is no error for the null alternative: it is
    // written as an empty element.
    Vog::VogQueryReqChoice request;
    Vog::VogQueryRep reply;
    EXPECT_EQ(ToHex(Encode(request)), "A0 00");
    EXPECT_EQ(ToHex(Encode(reply)), "A0 00");
}

TEST(QueryChoices, NullAlternativeDecodesToAnEmptyRecordAndRefusesContent)
{
    Vog::VogQueryRep reply;
    ASSERT_EQ(Decode(Hex("A0 00"), reply).result, 1);
    EXPECT_EQ(reply.choiceId, 0);
    // Decoding attaches a VogNull, so a decoded null can be told from a new choice, where the same
    // lookup finds nothing.
    AsnType* null = reply._getref("null", false);
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(null->_getdesc(), &Vog::VogNull::_desc);

    Vog::VogQueryReqChoice request;
    // Length 01 gives the null record one octet of content. The code -235 lies outside this
    // module's -100 to -111 because the failure arises in the record's own decoder.
    Decoded d = Decode(Hex("A0 01 00"), request);
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.code, -235) << d.error;
}

TEST(QueryChoices, StatisticsQueryWithAnEmptySequenceContext)
{
    Vog::VogQueryReqChoice request;
    auto* stats = static_cast<Vog::VogStatsReq*>(request._getref("statsReq", true));
    ASSERT_NE(stats, nullptr);
    // An empty context still has to be present, and it is written as 30 00.
    stats->seqContext = new Vog::VogSequenceContext;
    EXPECT_EQ(ToHex(Encode(*stats)), "30 02 30 00");
    // Inside the choice the alternative's tag takes the place of the record's own 30: the content
    // 30 00 stays the same and only the identifier changes, with 82 16 giving 2 * 128 + 22 = 278.
    EXPECT_EQ(ToHex(Encode(request)), "BF 82 16 02 30 00");
}

} // namespace
