// The transaction envelope on the wire: requests with a record, with the null
// alternative and with the nested replay choice, their indefinite-length
// forms, and the failures of a request's two members.
#include "envelope_support.h"

#include <vogmsg/VOG.h>
#include <vogmsg/VOGMISC.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace envelope_test;

// Gives a request whose choice is attached but still stands on null without a record, so a test
// only has to reach the alternative it wants. The request is left to own the choice.
std::unique_ptr<Vog::VogTransReq> Request(const char* user)
{
    auto req = std::make_unique<Vog::VogTransReq>();
    req->userId = user;
    req->upTransMsg = new Vog::VogTransReqChoice;
    return req;
}

TEST(TransReq, TradingEngineOpenOfUserAbc)
{
    auto req = Request("abc");
    ASSERT_NE(req->upTransMsg->_getref("teOpen", true), nullptr);
    // 83 1B gives 3 * 128 + 27 = 411. The teOpen record is empty, so its element is 4 octets long,
    // and with 5 for the user the outer length is 09.
    EXPECT_EQ(ToHex(Encode(*req)), "30 09 04 03 61 62 63 BF 83 1B 00");

    Vog::VogTransReq back;
    ASSERT_EQ(Decode(Hex("30 09 04 03 61 62 63 BF 83 1B 00"), back).result, 1);
    EXPECT_STREQ(static_cast<const char*>(back.userId), "abc");
    ASSERT_NE(back.upTransMsg, nullptr);
    EXPECT_EQ(back.upTransMsg->choiceId, 411);
    // Passing false matters here: with true a missing record might be created by the lookup and
    // hide a decode that attached nothing.
    AsnType* record = back.upTransMsg->_getref("teOpen", false);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->_getdesc(), &Vog::VogTEOpen::_desc);
}

TEST(TransReq, NullAlternativeIsWrittenWithoutAValue)
{
    auto req = Request("abc");
    // The null alternative takes the 2 octets A0 00, so the outer length is 5 + 2 = 07.
    EXPECT_EQ(ToHex(Encode(*req)), "30 07 04 03 61 62 63 A0 00");

    Vog::VogTransReq back;
    ASSERT_EQ(Decode(Hex("30 07 04 03 61 62 63 A0 00"), back).result, 1);
    ASSERT_NE(back.upTransMsg, nullptr);
    EXPECT_EQ(back.upTransMsg->choiceId, 0);
    AsnType* null = back.upTransMsg->_getref("null", false);
    ASSERT_NE(null, nullptr) << "decoding attaches a new VogNull";
    EXPECT_EQ(null->_getdesc(), &Vog::VogNull::_desc);
}

// [417] holds a CHOICE, so its element wraps the inner element whole.
TEST(TransReq, ReplayChoiceTravelsInsideAnExplicitElement)
{
    auto req = Request("abc");
    // This alternative is itself a choice, so it has a _getref of its own. The cast is unchecked
    // and relies on the name passed matching the type.
    auto* step = static_cast<Vog::VogTransLogStepThrough*>(req->upTransMsg->_getref("transLogStepThrough", true));
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->_getref("numTransactions", true), nullptr) << "a new replay choice stands on id 0 already";
    // Moving to forTimePeriod and back is what makes the count: on a new replay choice
    // numTransactions is already current, so asking for it creates nothing.
    ASSERT_NE(step->_getref("forTimePeriod", true), nullptr);
    auto* count = static_cast<Vog::VogInteger*>(step->_getref("numTransactions", true));
    ASSERT_NE(count, nullptr);
    *count = 5;
    // 83 21 gives 3 * 128 + 33 = 417, and its length 03 covers the whole inner element 80 01 05,
    // alternative 0 with the value 5. The outer length is 5 + 7 = 12, or 0C.
    EXPECT_EQ(ToHex(Encode(*req)), "30 0C 04 03 61 62 63 BF 83 21 03 80 01 05");

    Vog::VogTransReq back;
    ASSERT_EQ(Decode(Hex("30 0C 04 03 61 62 63 BF 83 21 03 80 01 05"), back).result, 1);
    ASSERT_NE(back.upTransMsg, nullptr);
    EXPECT_EQ(back.upTransMsg->choiceId, 417);
    auto* got = static_cast<Vog::VogTransLogStepThrough*>(back.upTransMsg->_getref("transLogStepThrough", false));
    ASSERT_NE(got, nullptr);
    // The inner id 0 means numTransactions here, while id 0 of the outer choice means null; each
    // choice numbers its own alternatives.
    EXPECT_EQ(got->choiceId, 0);
    auto* n = static_cast<Vog::VogInteger*>(got->_getref("numTransactions", false));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(static_cast<int>(*n), 5);
}

struct Wire {
    const char* octets;
    int choiceId;
};

// Indefinite lengths on the request and on the [417] element decode to the
// same values, and a user identifier in the constructed form is taken too.
TEST(TransReq, OtherFormsOfTheSameRequestsDecode)
{
    // In the third form the first 00 00 closes element 417 and the second closes the request. In
    // the last one the user comes in the pieces 04 01 61 and 04 02 62 63, is closed by its own 00
    // 00 and must be joined to "abc". In the first form the 00 right after 83 1B is a length and
    // not part of the closing pair.
    const Wire forms[] = {
        {"30 80 04 03 61 62 63 BF 83 1B 00 00 00", 411},
        {"30 80 04 03 61 62 63 A0 00 00 00", 0},
        {"30 80 04 03 61 62 63 BF 83 21 80 80 01 05 00 00 00 00", 417},
        {"30 0B 24 05 04 03 61 62 63 BF 83 1B 00", 411},
        {"30 80 24 80 04 01 61 04 02 62 63 00 00 BF 83 1B 80 00 00 00 00", 411},
    };
    for (const Wire& form : forms) {
        Vog::VogTransReq back;
        Decoded d = Decode(Hex(form.octets), back);
        EXPECT_EQ(d.result, 1) << form.octets << "\n" << d.error;
        EXPECT_STREQ(static_cast<const char*>(back.userId), "abc") << form.octets;
        ASSERT_NE(back.upTransMsg, nullptr) << form.octets;
        EXPECT_EQ(back.upTransMsg->choiceId, form.choiceId) << form.octets;
    }
}

struct Refused {
    const char* octets;
    int code;
    const char* text;
};

TEST(TransReq, MalformedRequestsFailWithTheModulesCodes)
{
    // Codes -107 and -108 share one text, so the code is what separates a bad user from a bad
    // choice. In the last row the length 0A counts one octet more than the 5 + 4 that the members
    // take, and the spare 00 gives -109.
    const Refused cases[] = {
        // BF 83 11 is [401], a number without an alternative: the request
        // refuses it as its missing second member before any choice decodes.
        {"30 09 04 03 61 62 63 BF 83 11 00", -108, "ERROR - SEQUENCE is missing non-optional elmt."},
        // the primitive form of teOpen is no alternative's identifier
        {"30 09 04 03 61 62 63 9F 83 1B 00", -108, "ERROR - SEQUENCE is missing non-optional elmt."},
        // a two-octet high tag ([127]) names nothing either
        {"30 08 04 03 61 62 63 BF 7F 00", -108, "ERROR - SEQUENCE is missing non-optional elmt."},
        {"30 07 02 01 00 BF 83 1B 00", -107, "ERROR - SEQUENCE is missing non-optional elmt."},
        {"31 09 04 03 61 62 63 BF 83 1B 00", -110, "VogTransReq::BDec: ERROR - wrong tag"},
        {"30 0A 04 03 61 62 63 BF 83 1B 00 00", -109, "ERROR - Length discrepancy on sequence."},
    };
    for (const Refused& c : cases) {
        // A new request for each row keeps members attached by an earlier failed decode from
        // influencing the next one.
        Vog::VogTransReq req;
        Decoded d = Decode(Hex(c.octets), req);
        EXPECT_EQ(d.result, 0) << c.octets;
        EXPECT_EQ(d.code, c.code) << c.octets << "\n" << d.error;
        EXPECT_NE(d.error.find(std::string(c.text) + "\n"), std::string::npos) << d.error;
        EXPECT_NE(d.error.find("Decode for VogTransReq failed"), std::string::npos) << d.error;
    }
}

TEST(TransReq, BareChoiceRefusesAnUnknownAlternativeWithItsOwnCode)
{
    Vog::VogTransReqChoice choice;
    // The same element inside a request gives -108, because the request checks the identifier
    // before it hands over to the choice. Decoded alone, the choice does the refusing and reports
    // -100.
    Decoded d = Decode(Hex("BF 83 11 00"), choice);
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.code, -100);
    EXPECT_NE(d.error.find("ERROR - unexpected tag in CHOICE\n"), std::string::npos) << d.error;
}

// An identifier longer than the decoders read fails cleanly.
TEST(TransReq, OverlongIdentifierFailsWithoutReadingOn)
{
    Vog::VogTransReq req;
    // 83 83 01 spreads the number over three octets, so the identifier is four octets long. The
    // outer length 0A is right for 5 + 5, which leaves the identifier as the cause; the test asks
    // for some code but does not fix which.
    Decoded d = Decode(Hex("30 0A 04 03 61 62 63 BF 83 83 01 00"), req);
    EXPECT_EQ(d.result, 0);
    EXPECT_NE(d.code, 0) << d.error;
}

// A failure inside the record is the record's module's: VogNull with content.
TEST(TransReq, FailureInsideTheRecordCarriesTheRecordsCode)
{
    Vog::VogTransReq req;
    // A0 01 gives the null record one octet of content, and the outer length 08 agrees with it, so
    // the envelope's own checks pass and the failure comes from inside.
    Decoded d = Decode(Hex("30 08 04 03 61 62 63 A0 01 00"), req);
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.code, -235);
    EXPECT_NE(d.error.find("Expected an empty sequence\n"), std::string::npos) << d.error;
    // A failed decode can leave the request partly filled, so a caller has to go by the result and
    // not by whether a member is set.
    ASSERT_NE(req.upTransMsg, nullptr) << "what was attached before the failure stays";
    EXPECT_EQ(req.upTransMsg->choiceId, 0);
}

// The whole-value decode of the classes themselves, offered beside the codec
// entry point: 1 for a value decoded whole, 0 after a failure or when the
// octets ran out.
TEST(TransReq, WholeValueDecodeOfTheClasses)
{
    // The second row is refused for its number 401. The third stops in the middle of the
    // identifier: its length promises 9 octets and only 7 follow.
    const struct {
        const char* octets;
        int result;
    } cases[] = {
        {"30 09 04 03 61 62 63 BF 83 1B 00", 1},
        {"30 09 04 03 61 62 63 BF 83 11 00", 0},
        {"30 09 04 03 61 62 63 BF 83", 0},
    };
    for (const auto& c : cases) {
        Octets octets = Hex(c.octets);
        AsnBuf b;
        // InstallData wants a writable pointer, so the octets are kept in a named local that also
        // outlives the decode.
        b.InstallData(reinterpret_cast<char*>(octets.data()), static_cast<unsigned>(octets.size()));
        Vog::VogTransReq req;
        // The count is not checked in this loop; only the return value is. The success below
        // checks both.
        AsnLen bytes = 99;
        testing::internal::CaptureStderr();
        EXPECT_EQ(req.BDecPdu(b, bytes), c.result) << c.octets;
        testing::internal::GetCapturedStderr();
    }

    Octets reply = Hex("B2 05 04 03 61 62 63");
    AsnBuf b;
    b.InstallData(reinterpret_cast<char*>(reply.data()), static_cast<unsigned>(reply.size()));
    Vog::VogTransRep rep;
    AsnLen bytes = 0;
    EXPECT_EQ(rep.BDecPdu(b, bytes), 1);
    // The count takes in the identifier and the length as well as the content: 1 + 1 + 5 = 7.
    EXPECT_EQ(bytes, 7u);
    EXPECT_EQ(rep.choiceId, 18);
}

TEST(TransReq, ControlEventRemovalInsideTheEnvelope)
{
    Vog::VogTransReqChoice choice;
    auto* remove = static_cast<Vog::VogControlEventRemove*>(choice._getref("controlEventRemove", true));
    ASSERT_NE(remove, nullptr);
    remove->controlEventId = 7;
    // The choice adds no wrapper of its own: the element of alternative 410 is the whole encoding.
    EXPECT_EQ(ToHex(Encode(choice)), "BF 83 1A 03 02 01 07");
}

TEST(TransReq, MembersByName)
{
    Vog::VogTransReq req;
    // userId is a member held by value, so the lookup gives its address without creating anything.
    EXPECT_EQ(req._getref("userId", false), &req.userId);
    // upTransMsg is a pointer and starts out null. Without creation the lookup leaves it so; with
    // creation it attaches a new choice standing on null, and asking again returns that same
    // choice.
    EXPECT_EQ(req._getref("upTransMsg", false), nullptr);
    EXPECT_EQ(req.upTransMsg, nullptr);
    AsnType* choice = req._getref("upTransMsg", true);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice, req.upTransMsg);
    EXPECT_EQ(req.upTransMsg->choiceId, 0);
    EXPECT_EQ(req._getref("upTransMsg", true), choice);
    // Names compare with case, and the query envelope's member name is unknown here. Neither
    // lookup creates anything, although creation was asked for.
    EXPECT_EQ(req._getref("UserId", true), nullptr);
    EXPECT_EQ(req._getref("upQueryMsg", true), nullptr);
}

// Assignment takes the other's choice or lets go of its own; merge keeps its
// own when the other has none.
TEST(TransReq, AssignmentAndMergeOfRequests)
{
    auto source = Request("abc");
    static_cast<Vog::VogControlEventRemove*>(source->upTransMsg->_getref("controlEventRemove", true))->controlEventId =
        7;
    Vog::VogQueryReq withoutChoice;
    withoutChoice.userId = "xyz";

    Vog::VogTransReq target;
    target = *source;
    EXPECT_STREQ(static_cast<const char*>(target.userId), "abc");
    ASSERT_NE(target.upTransMsg, nullptr);
    // Different pointers with equal octets show that the choice was copied and not shared, so
    // either request can be changed or destroyed alone.
    EXPECT_NE(target.upTransMsg, source->upTransMsg);
    EXPECT_EQ(ToHex(Encode(target)), ToHex(Encode(*source)));

    Vog::VogTransReq bare;
    bare.userId = "xyz";
    // The merge works on a copy so that target still has its choice when the assignment below has
    // to drop it.
    Vog::VogTransReq merged = target;
    // The user of bare is taken over, while its null upTransMsg leaves the choice 410 in place.
    merged |= bare;
    EXPECT_STREQ(static_cast<const char*>(merged.userId), "xyz");
    ASSERT_NE(merged.upTransMsg, nullptr) << "a merge keeps the choice the other lacks";
    EXPECT_EQ(merged.upTransMsg->choiceId, 410);
    target = bare;
    EXPECT_EQ(target.upTransMsg, nullptr) << "an assignment lets go of it";

    Vog::VogQueryReq query;
    query.upQueryMsg = new Vog::VogQueryReqChoice;
    ASSERT_NE(query.upQueryMsg->_getref("sysTimeReq", true), nullptr);
    Vog::VogQueryReq kept = query;
    // The query envelope follows the same rule: the user becomes "xyz" and the choice 280 stays,
    // until the plain assignment below clears it.
    kept |= withoutChoice;
    ASSERT_NE(kept.upQueryMsg, nullptr);
    EXPECT_EQ(kept.upQueryMsg->choiceId, 280);
    EXPECT_STREQ(static_cast<const char*>(kept.userId), "xyz");
    kept = withoutChoice;
    EXPECT_EQ(kept.upQueryMsg, nullptr);
}

TEST(TransReq, PrintsUserAndChoice)
{
    auto req = Request("abc");
    Vog::VogTransReq empty;
    // A request without a choice prints "-- void --", whereas a choice that stands on null without
    // a record prints "null -- void3 --". The two markers tell which pointer is missing.
    EXPECT_NE(Printed(empty).find("    upTransMsg -- void --\n}"), std::string::npos) << Printed(empty);
    std::string text = Printed(*req);
    // The checks take the start, two member lines and the last character, so the way userId prints
    // its value is left open.
    EXPECT_EQ(text.rfind("{ -- SEQUENCE --\n", 0), 0u) << text;
    EXPECT_NE(text.find("    userId "), std::string::npos) << text;
    EXPECT_NE(text.find("    upTransMsg null -- void3 --\n"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '}');
}

} // namespace
