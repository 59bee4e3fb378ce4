// The request channel's helpers: finding a record's alternative, wrapping a
// caller's record without taking it over, and reading what arrives.
#include "envelope_support.h"

#include <vogmsg/envelope.h>
#include <vogmsg/VOGNEGDEAL.h>
#include <vogmsg/VOGORDER.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace envelope_test;

TEST(EnvelopeChannel, RecordTypeNamesItsAlternative)
{
    // The lookup goes from a record's type to the number of its alternative. A result of 0 is a
    // real answer, the null alternative; -1 is the one that says the type has no place in the
    // choice.
    EXPECT_EQ(Vog::ChoiceIdOf(Vog::VogTransReqChoice::_desc, &Vog::VogTEOpen::_desc), 411);
    EXPECT_EQ(Vog::ChoiceIdOf(Vog::VogTransReqChoice::_desc, &Vog::VogOrder::_desc), 426);
    EXPECT_EQ(Vog::ChoiceIdOf(Vog::VogTransReqChoice::_desc, &Vog::VogTransLogStepThrough::_desc), 417);
    EXPECT_EQ(Vog::ChoiceIdOf(Vog::VogTransReqChoice::_desc, &Vog::VogNull::_desc), 0);
    EXPECT_EQ(Vog::ChoiceIdOf(Vog::VogQueryReqChoice::_desc, &Vog::VogStatsReq::_desc), 278);
    EXPECT_EQ(Vog::ChoiceIdOf(Vog::VogQueryRep::_desc, &Vog::VogStatsRep::_desc), 278);
    EXPECT_EQ(Vog::ChoiceIdOf(Vog::VogQueryRep::_desc, &Vog::VogNegDealSingleRep::_desc), 281);
    EXPECT_EQ(Vog::ChoiceIdOf(Vog::VogTransRep::_desc, &Vog::VogReplyOK::_desc), 18);
    // a request type is no transaction, and a record of the wrong side none
    EXPECT_EQ(Vog::ChoiceIdOf(Vog::VogTransReqChoice::_desc, &Vog::VogStatsReq::_desc), -1);
    EXPECT_EQ(Vog::ChoiceIdOf(Vog::VogQueryReqChoice::_desc, &Vog::VogStatsRep::_desc), -1);
    EXPECT_EQ(Vog::ChoiceIdOf(Vog::VogTransReqChoice::_desc, &Vog::VogReplyBad::_desc), -1);
    // The closing entry of a member list has a null type and number 0. A search that compared
    // types without stopping before that entry would answer 0, null's number, for a null pointer.
    EXPECT_EQ(Vog::ChoiceIdOf(Vog::VogTransReqChoice::_desc, nullptr), -1);
}

// Every alternative's record finds its own alternative: each type stands in
// one alternative only.
TEST(EnvelopeChannel, EveryAlternativeIsFoundByItsType)
{
    for (const AsnChoiceTypeDesc* choice :
         {&Vog::VogTransReqChoice::_desc, &Vog::VogQueryReqChoice::_desc, &Vog::VogQueryRep::_desc}) {
        // The walk includes null, so its type must give 0 and not -1. It ends at the null name,
        // before the closing entry.
        for (const AsnChoiceMemberDesc* m = choice->members; m->name != nullptr; ++m)
            EXPECT_EQ(Vog::ChoiceIdOf(*choice, m->desc), m->choiceId) << choice->name << "." << m->name;
    }
}

TEST(EnvelopeChannel, BorrowedTransactionEncodesTheCallersRecordAndLeavesIt)
{
    Vog::VogTESuspend record;
    record.messageText = new Vog::VogBCMsgText("abc");
    {
        // The inner block ends the wrapper's life before the record is looked at again, so a
        // wrapper that deleted what it borrowed would show up in the checks after it.
        Vog::BorrowedTransReq req("abc", record);
        ASSERT_TRUE(req.Valid());
        EXPECT_EQ(req.MessageType(), 413);
        // The envelope points at the caller's own record and holds no copy, so the record has to
        // outlive the wrapper.
        EXPECT_EQ(req.Envelope().upTransMsg->value, &record);
        unsigned length = 0;
        char* octets = req.Encode(length);
        ASSERT_NE(octets, nullptr);
        // The octets are laid against the end of the shared AsnBuffer block and are not memory of
        // the caller's own. They have to be used before something else is encoded into that block.
        EXPECT_EQ(octets + length, Vog::AsnBuffer::data + Vog::AsnBuffer::BUFSIZE);
        // The sequence holds 14 octets, 0E: five for the first "abc", four for the identifier BF
        // 83 1D (413) and its length, five for the message text. The record's own tag 30 is
        // replaced by the alternative's identifier, as the encoding of the bare record below
        // shows.
        EXPECT_EQ(ToHex(Octets(octets, octets + length)), "30 0E 04 03 61 62 63 BF 83 1D 05 04 03 61 62 63");
    }
    ASSERT_NE(record.messageText, nullptr) << "the record is the caller's still";
    EXPECT_STREQ(static_cast<const char*>(*record.messageText), "abc");
    EXPECT_EQ(ToHex(Encode(record)), "30 05 04 03 61 62 63");
}

TEST(EnvelopeChannel, BorrowedRecordSurvivesAnUnwindingScope)
{
    Vog::VogControlEventRemove record;
    record.controlEventId = 7;
    try {
        // The wrapper is destroyed while the exception unwinds the block, before the handler is
        // entered, so letting go of the record must not depend on a normal exit.
        Vog::BorrowedTransReq req("abc", record);
        throw std::runtime_error("send failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ToHex(Encode(record)), "30 03 02 01 07");
}

TEST(EnvelopeChannel, BorrowedQueryIntoTheCallersBlock)
{
    Vog::VogSysTimeReq record;
    Vog::BorrowedQueryReq req("abc", record);
    ASSERT_TRUE(req.Valid());
    EXPECT_EQ(req.MessageType(), 280);
    char block[64];
    unsigned length = 0;
    char* octets = req.Encode(block, sizeof block, length);
    ASSERT_NE(octets, nullptr);
    // Here 280 becomes BF 82 18, and the empty record adds only its length 00. With five octets
    // for "abc" the content is 9, and with the header the whole takes 11.
    EXPECT_EQ(ToHex(Octets(octets, octets + length)), "30 09 04 03 61 62 63 BF 82 18 00");
    // The full encoding takes 11 octets, so a limit of 10 must give null and not a shortened
    // message.
    EXPECT_EQ(req.Encode(block, 10, length), nullptr) << "one octet short";
}

TEST(EnvelopeChannel, RecordOfNoAlternativeIsNeverEncoded)
{
    Vog::VogReplyBad notATransaction;
    Vog::BorrowedTransReq req("abc", notATransaction);
    EXPECT_FALSE(req.Valid());
    EXPECT_EQ(req.MessageType(), -1);
    // The odd starting value shows that a refused Encode sets the length to 0 and does not merely
    // leave it alone.
    unsigned length = 99;
    EXPECT_EQ(req.Encode(length), nullptr);
    EXPECT_EQ(length, 0u);

    // null's number is the end-of-reply message: it never travels as a request
    Vog::VogNull null;
    // VogNull does have an alternative, number 0, so a test for -1 alone would let it through;
    // Valid has to refuse it separately.
    Vog::BorrowedQueryReq nothing("abc", null);
    EXPECT_FALSE(nothing.Valid());
    EXPECT_EQ(nothing.Envelope().upQueryMsg->value, nullptr);
    EXPECT_EQ(nothing.Encode(length), nullptr);
}

TEST(EnvelopeChannel, ArrivingRefusalsAndSuccessesInEitherForm)
{
    // The content is 8 octets: the text takes five and the enumerated hint 0A 01 5A three, where
    // 5A is the value of logoff.
    const Octets bad = Hex("B1 08 04 03 61 62 63 0A 01 5A");
    Vog::ArrivedMessage refusal(17, reinterpret_cast<const char*>(bad.data()), static_cast<unsigned>(bad.size()));
    EXPECT_EQ(refusal.Kind(), Vog::ReplyKind::TransReply);
    EXPECT_TRUE(refusal.Decoded());
    ASSERT_NE(refusal.TransRep(), nullptr);
    std::string text;
    int32_t hint = -1;
    ASSERT_TRUE(refusal.IsRefusal(text, hint));
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(hint, Vog::VogReplyHintType::logoff);
    EXPECT_FALSE(refusal.IsSuccess(text));

    const Octets noHint = Hex("B1 05 04 03 61 62 63");
    Vog::ArrivedMessage plainBad(17, reinterpret_cast<const char*>(noHint.data()),
                                 static_cast<unsigned>(noHint.size()));
    ASSERT_TRUE(plainBad.IsRefusal(text, hint));
    // The hint still holds logoff from the first message, so the 0 proves that a missing hint is
    // written as 0 and not left as it was.
    EXPECT_EQ(hint, 0);

    // Types 2 and 3 carry plain text in place of an encoded reply: the text, a zero octet, then
    // for a refusal the hint as a character. The zero is appended separately because "\07" in one
    // literal would be read as a single octal escape.
    const std::string asText = std::string("Too many") + '\0' + "7";
    Vog::ArrivedMessage textRefusal(2, asText.data(), static_cast<unsigned>(asText.size()));
    ASSERT_TRUE(textRefusal.IsRefusal(text, hint));
    EXPECT_EQ(text, "Too many");
    EXPECT_EQ(hint, Vog::VogReplyHintType::quantity);

    const Octets ok = Hex("B2 05 04 03 61 62 63");
    Vog::ArrivedMessage success(18, reinterpret_cast<const char*>(ok.data()), static_cast<unsigned>(ok.size()));
    ASSERT_TRUE(success.IsSuccess(text));
    EXPECT_EQ(text, "abc");
    EXPECT_FALSE(success.IsRefusal(text, hint));

    // The length 9 covers four letters, the zero octet and four more, so the text must end at the
    // zero and not at the given length.
    Vog::ArrivedMessage textSuccess(3, "Done\0junk", 9);
    ASSERT_TRUE(textSuccess.IsSuccess(text));
    EXPECT_EQ(text, "Done");
}

TEST(EnvelopeChannel, ArrivingQueryRowsAndEnds)
{
    // The identifier BF 82 16 is 256 plus 22, so 278, while the message type passed below is 383,
    // which is no alternative at all.
    const Octets row = Hex("BF 82 16 05 30 00 04 01 4B");
    Vog::ArrivedMessage reply(383, reinterpret_cast<const char*>(row.data()), static_cast<unsigned>(row.size()));
    EXPECT_EQ(reply.Kind(), Vog::ReplyKind::QueryReply);
    ASSERT_NE(reply.QueryRep(), nullptr);
    EXPECT_TRUE(reply.Decoded()) << "the row decodes by its identifier, whatever the type said";
    EXPECT_EQ(reply.QueryRep()->choiceId, 278);

    const Octets gap = Hex("BF 82 10 00");
    // Decoding happens in the constructor and reports its error on stderr, so the capture must
    // start before the message is built.
    testing::internal::CaptureStderr();
    Vog::ArrivedMessage refused(272, reinterpret_cast<const char*>(gap.data()), static_cast<unsigned>(gap.size()));
    std::string error = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(refused.Decoded());
    EXPECT_NE(error.find("code:(-106)"), std::string::npos) << error;

    // The same octets under type 384 are not decoded as a reply: 383 is still taken as a query
    // reply, and 384 is not.
    Vog::ArrivedMessage notAReply(384, reinterpret_cast<const char*>(row.data()), static_cast<unsigned>(row.size()));
    EXPECT_EQ(notAReply.Kind(), Vog::ReplyKind::Other);
    EXPECT_EQ(notAReply.QueryRep(), nullptr);

    Vog::ArrivedMessage end(0, "ignored", 7);
    EXPECT_EQ(end.Kind(), Vog::ReplyKind::EndOfReply);
    std::string text;
    int32_t hint;
    EXPECT_FALSE(end.IsRefusal(text, hint));
    EXPECT_FALSE(end.IsSuccess(text));
}

TEST(EnvelopeChannel, BrokenTransactionReplyIsNoRefusal)
{
    // A plain sequence tag is none of the reply's identifiers, so decoding fails although type 17
    // announces a refusal. The caller must then get no refusal, since there is no text or hint to
    // hand over.
    const Octets broken = Hex("30 00");
    testing::internal::CaptureStderr();
    Vog::ArrivedMessage reply(17, reinterpret_cast<const char*>(broken.data()), static_cast<unsigned>(broken.size()));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(reply.Decoded());
    std::string text;
    int32_t hint;
    EXPECT_FALSE(reply.IsRefusal(text, hint));
}

} // namespace
