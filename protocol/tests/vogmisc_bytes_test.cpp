// The system messages on the wire at their edges: optional members in and out,
// members out of order, empty records, the replay choice's identifiers and the
// performance list.
#include "envelope_support.h"

#include <vogmsg/VOG.h>
#include <vogmsg/VOGMISC.h>

#include <gtest/gtest.h>

namespace {

using namespace envelope_test;

// An encoding that must fail and the code it must fail with. The octets are only pointed to, so
// the string has to outlive the check.
struct Refused {
    const char* octets;
    int code;
};

// Decodes into a fresh T, so nothing left from an earlier case can affect the outcome. The code
// identifies the place of failure, which makes this stricter than checking for failure alone.
template <class T> void ExpectRefused(const Refused& c)
{
    T value;
    Decoded d = Decode(Hex(c.octets), value);
    EXPECT_EQ(d.result, 0) << c.octets;
    EXPECT_EQ(d.code, c.code) << c.octets << "\n" << d.error;
}

TEST(VogmiscReplies, RefusalWithAndWithoutHint)
{
    Vog::VogReplyBad bad;
    bad.infoMessage = "abc";
    EXPECT_EQ(ToHex(Encode(bad)), "30 05 04 03 61 62 63");
    // An optional member is a pointer and is written once it is set. The hint adds three octets,
    // taking the length from 05 to 08, and 90 appears as 5A.
    bad.replyHint = new Vog::VogReplyHintType(90);
    EXPECT_EQ(ToHex(Encode(bad)), "30 08 04 03 61 62 63 0A 01 5A");
    *bad.replyHint = 91;
    EXPECT_EQ(ToHex(Encode(bad)), "30 08 04 03 61 62 63 0A 01 5B");

    Vog::VogReplyBad back;
    ASSERT_EQ(Decode(Hex("30 05 04 03 61 62 63"), back).result, 1);
    EXPECT_EQ(back.replyHint, nullptr);
    Vog::VogReplyBad logoff;
    ASSERT_EQ(Decode(Hex("30 08 04 03 61 62 63 0A 01 5A"), logoff).result, 1);
    ASSERT_NE(logoff.replyHint, nullptr);
    EXPECT_EQ(static_cast<int>(*logoff.replyHint), 90);
}

TEST(VogmiscReplies, SuccessTellsExtraInformationFromTheTextByPosition)
{
    Vog::VogReplyOK all;
    // Both texts have tag 04, so the first is infoMessage and a second one directly after it is
    // extraInfo.
    ASSERT_EQ(Decode(Hex("30 0B 04 03 61 62 63 04 01 78 0A 01 07"), all).result, 1);
    EXPECT_STREQ(static_cast<const char*>(all.infoMessage), "abc");
    ASSERT_NE(all.extraInfo, nullptr);
    EXPECT_STREQ(static_cast<const char*>(*all.extraInfo), "x");
    ASSERT_NE(all.replyHint, nullptr);
    EXPECT_EQ(static_cast<int>(*all.replyHint), 7);

    Vog::VogReplyOK noExtra;
    // The element after the first text is an ENUMERATED, so extraInfo is passed over and the hint
    // still finds its place.
    ASSERT_EQ(Decode(Hex("30 08 04 03 61 62 63 0A 01 07"), noExtra).result, 1);
    EXPECT_EQ(noExtra.extraInfo, nullptr);
    ASSERT_NE(noExtra.replyHint, nullptr);
}

TEST(VogmiscReplies, CombinedReplyRoundTrips)
{
    Vog::VogTransReply reply;
    reply.transRep = 5;
    reply.successful = true;
    reply.replyText = "abc";
    reply.replyHint = new Vog::VogReplyHintType(7);
    Octets octets = Encode(reply);
    // Two header octets, three for the number 5, three for the boolean, five for "abc" and three
    // for the hint make 16.
    ASSERT_EQ(octets.size(), 16u) << ToHex(octets);
    // The comparison stops before the boolean's content octet, because BER lets any nonzero value
    // stand for true. The round trip below checks the value itself.
    EXPECT_EQ(ToHex(Octets(octets.begin(), octets.begin() + 7)), "30 0E 02 01 05 01 01");

    Vog::VogTransReply back;
    ASSERT_EQ(Decode(octets, back).result, 1);
    EXPECT_EQ(static_cast<int>(back.transRep), 5);
    EXPECT_TRUE(static_cast<bool>(back.successful));
    EXPECT_STREQ(static_cast<const char*>(back.replyText), "abc");
    ASSERT_NE(back.replyHint, nullptr);
    EXPECT_EQ(static_cast<int>(*back.replyHint), 7);
}

TEST(VogmiscEmptyRecords, DecodeOnlyWithoutContent)
{
    // An empty record is valid in both length forms: 30 00, and the indefinite 30 80 closed by 00
    // 00.
    for (const char* octets : {"30 00", "30 80 00 00"}) {
        Vog::VogNull null;
        EXPECT_EQ(Decode(Hex(octets), null).result, 1) << octets;
        Vog::VogSysTimeReq time;
        EXPECT_EQ(Decode(Hex(octets), time).result, 1) << octets;
    }
    // A single octet of content is enough to refuse the record, while a SET tag instead of
    // SEQUENCE gives a different code.
    ExpectRefused<Vog::VogNull>({"30 01 00", -235});
    ExpectRefused<Vog::VogNull>({"31 00", -236});
    ExpectRefused<Vog::VogSysTimeReq>({"30 01 05", -186});
    ExpectRefused<Vog::VogTEOpen>({"30 01 05", -193});
    // The content 05 00 is a well-formed NULL element, yet it is refused too: the record accepts
    // no members, not just no malformed ones.
    ExpectRefused<Vog::VogExternalMsgDelete>({"30 02 05 00", -213});

    Vog::VogTEClose close;
    EXPECT_EQ(ToHex(Encode(close)), "30 00");
}

// Gives each integer its own position as value, 1 to 25, so a swapped or skipped member shows up
// in the octets. The optional currency members stay unset.
Vog::VogStatsRepStatic Statics()
{
    Vog::VogStatsRepStatic s;
    // This order must match the order in which the members are encoded, because Counts produces
    // the expected octets simply by counting upwards.
    AsnInt* counts[] = {&s.statsVersion,  &s.numBoard,      &s.numCurrency, &s.numDepAcc,   &s.numIndex,
                        &s.numInstrument, &s.numFirm,       &s.numLanguage, &s.numMarket,   &s.numSecurity,
                        &s.numSector,     &s.numSecBoard,   &s.numUser,     &s.numTrdAcc,   &s.numXRate,
                        &s.maxCashPool,   &s.maxMessage,    &s.maxNegDeal,  &s.maxOrder,    &s.maxPermission,
                        &s.maxSession,    &s.maxTimerEvent, &s.maxTrade,    &s.maxTrdEvent, &s.maxLegsPerMulti};
    int n = 1;
    for (AsnInt* c : counts)
        *c = n++;
    s.firmId = "F";
    s.userRole = "R";
    return s;
}

// Hex for the integers 1 to upTo, with a trailing space so more hex can be appended. The fixed
// length 01 is valid only up to 127; larger values need a second content octet.
std::string Counts(int upTo)
{
    std::string hex;
    char element[16];
    for (int n = 1; n <= upTo; ++n) {
        std::snprintf(element, sizeof element, "02 01 %02X ", n);
        hex += element;
    }
    return hex;
}

TEST(VogmiscStatistics, CurrencyMembersStandBetweenTheLimitsAndTheFirm)
{
    Vog::VogStatsRepStatic without = Statics();
    // 25 integers of three octets are 75, and the two texts add six: 81, or 51 hex. Passing the
    // expected text through Hex and ToHex evens out its spacing.
    EXPECT_EQ(ToHex(Encode(without)), ToHex(Hex("30 51 " + Counts(25) + "04 01 46 04 01 52")));

    Vog::VogStatsRepStatic with = Statics();
    with.currencyId = new Vog::VogCurrencyId("E");
    with.currDecimals = new Vog::VogInteger(2);
    // The currency members carry tags 81 and 82 and add six octets, giving 57 hex. The tags keep
    // "E" from being read as the firm that follows.
    EXPECT_EQ(ToHex(Encode(with)), ToHex(Hex("30 57 " + Counts(25) + "81 01 45 82 01 02 04 01 46 04 01 52")));
}

TEST(VogmiscStatistics, MissingLegLimitIsTheTwentyFifthMember)
{
    // Three texts after 24 integers keep the outer length at 81, so the failure comes from the
    // text in the 25th position and not from a short record. The temporary string lives until the
    // call has returned, so its pointer stays valid.
    ExpectRefused<Vog::VogStatsRepStatic>({("30 51 " + Counts(24) + "04 01 46 04 01 52 04 01 00").c_str(), -140});
}

TEST(VogmiscStatistics, LastOrderNumberWithoutLastTradeNumber)
{
    Vog::VogStatsRepDynamic dyn;
    // Tag 82 selects lastOrderNo. Without its own tag, a lone text here could not be told from the
    // trade number that may precede it.
    ASSERT_EQ(Decode(Hex("30 1D 04 01 53 0A 01 01 02 01 01 82 01 39 0A 01 03 "
                         "30 06 02 01 01 02 01 01 02 01 0A 02 01 00"),
                     dyn)
                  .result,
              1);
    EXPECT_EQ(dyn.lastTradeNo, nullptr);
    ASSERT_NE(dyn.lastOrderNo, nullptr);
    EXPECT_STREQ(static_cast<const char*>(*dyn.lastOrderNo), "9");
    EXPECT_EQ(static_cast<int>(dyn.teStatus), 1);
    EXPECT_EQ(static_cast<int>(dyn.teTradingStatus), 3);
    ASSERT_NE(dyn.logTime, nullptr);
    EXPECT_EQ(static_cast<int>(dyn.successTxns), 10);
}

TEST(VogmiscTime, HostTimeCarriesAWholeDateTimeElement)
{
    Vog::VogSysTimeRep rep;
    rep.currentTime = new Vog::VogDateTime;
    rep.currentTime->date = 20250101;
    rep.currentTime->time = 93000;
    rep.currentTimeT = 1;
    rep.systemTime = 2;
    // The date 20250101 needs four content octets, 01 34 FD F5, and the time 93000 needs three, 01
    // 6B 48. With their headers they fill the 0B octets of the nested sequence.
    EXPECT_EQ(ToHex(Encode(rep)), "30 13 30 0B 02 04 01 34 FD F5 02 03 01 6B 48 02 01 01 02 01 02");
}

TEST(VogmiscLanguages, MissingNameFailsAtItsMember)
{
    // The identifier "hu" is followed directly by an integer where the name is due. The outer
    // length of nine is correct, so the code -183 points to the missing name.
    ExpectRefused<Vog::VogLanguageRep>({"30 09 30 00 04 02 68 75 02 01 00", -183});
}

TEST(VogmiscEngineControl, SuspensionWithSomeMembers)
{
    Vog::VogTESuspend text;
    text.messageText = new Vog::VogBCMsgText("abc");
    // Absent members leave no placeholder. The text is recognised by its tag 04 alone, and the
    // display mode below by 0A.
    EXPECT_EQ(ToHex(Encode(text)), "30 05 04 03 61 62 63");
    Vog::VogTESuspend popup;
    popup.displayMode = new Vog::VogDisplayMode(2);
    EXPECT_EQ(ToHex(Encode(popup)), "30 03 0A 01 02");

    Vog::VogTEUnsuspend back;
    ASSERT_EQ(Decode(Hex("30 05 04 03 61 62 63"), back).result, 1);
    EXPECT_EQ(back.time, nullptr);
    ASSERT_NE(back.messageText, nullptr);
    EXPECT_EQ(back.displayMode, nullptr);

    // members come in member order: a display mode first leaves the text over
    ExpectRefused<Vog::VogTEUnsuspend>({"30 08 0A 01 02 04 03 61 62 63", -199});
}

TEST(VogmiscControlEvents, OptionalSubjectAndPrices)
{
    // The 25 octets common to both cases, without the outer header, so that each case can state
    // its own length: 19 hex here, and 1D once four more are appended.
    const std::string head = "30 00 02 01 07 30 06 02 01 01 02 01 01 0A 01 02 04 01 75 02 01 03 0A 01 02";
    Vog::VogControlEventRep bare;
    ASSERT_EQ(Decode(Hex("30 19 " + head), bare).result, 1);
    EXPECT_EQ(bare.subject, nullptr);
    EXPECT_EQ(bare.value1, nullptr);
    EXPECT_EQ(bare.value2, nullptr);
    EXPECT_EQ(static_cast<int>(bare.eventId), 7);
    EXPECT_EQ(static_cast<int>(bare.status), 2);

    Vog::VogControlEventRep second;
    // A2 marks the second value, and its content 09 00 is a REAL zero. A zero value must still
    // count as present, while value1 stays null.
    ASSERT_EQ(Decode(Hex("30 1D " + head + " A2 02 09 00"), second).result, 1);
    EXPECT_EQ(second.value1, nullptr);
    EXPECT_NE(second.value2, nullptr);
}

TEST(VogmiscReplay, EachAlternativeHasItsOneIdentifier)
{
    Vog::VogTransLogStepThrough fresh;
    // numTransactions has id 0, which a new value already shows although it holds no alternative.
    // Asking for it therefore creates nothing even with create set; asking for untilTime does
    // create it and moves choiceId to 1.
    EXPECT_EQ(fresh._getref("numTransactions", true), nullptr) << "a new value stands on id 0";
    ASSERT_NE(fresh._getref("untilTime", true), nullptr);
    EXPECT_EQ(fresh.choiceId, 1);

    Vog::VogTransLogStepThrough five;
    ASSERT_EQ(Decode(Hex("80 01 05"), five).result, 1);
    EXPECT_EQ(five.choiceId, 0);
    auto* n = static_cast<Vog::VogInteger*>(five._getref("numTransactions", false));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(static_cast<int>(*n), 5);
    EXPECT_EQ(ToHex(Encode(five)), "80 01 05");

    Vog::VogTransLogStepThrough until;
    // The date and time replace the sequence tag with A1, in constructed form. The two integer
    // alternatives keep the primitive forms 80 and 82.
    ASSERT_EQ(Decode(Hex("A1 0B 02 04 01 34 FD F5 02 03 01 6B 48"), until).result, 1);
    EXPECT_EQ(until.choiceId, 1);
    Vog::VogTransLogStepThrough minutes;
    ASSERT_EQ(Decode(Hex("82 01 3C"), minutes).result, 1);
    EXPECT_EQ(minutes.choiceId, 2);

    // 83 names no alternative. The others have a known number but the wrong form: constructed for
    // an integer, or primitive for the date and time. The whole identifier octet has to match.
    for (const char* octets : {"83 01 05", "A0 01 05", "81 0B 02 04 01 34 FD F5 02 03 01 6B 48", "A2 03 02 01 05"}) {
        Vog::VogTransLogStepThrough refused;
        Decoded d = Decode(Hex(octets), refused);
        EXPECT_EQ(d.code, -208) << octets << "\n" << d.error;
        EXPECT_NE(d.error.find("ERROR - unexpected tag in CHOICE\n"), std::string::npos);
    }

    Vog::VogTransLogStepThrough odd;
    odd.choiceId = 5;
    // Starts as true so that the check below proves EncodeRaw cleared it. An id without an
    // alternative yields no octets and no write error, so a caller has to look for the empty
    // result.
    bool writeErr = true;
    EXPECT_TRUE(EncodeRaw(odd, writeErr).empty());
    EXPECT_FALSE(writeErr);
}

TEST(VogmiscReplay, InsideTheTransactionEnvelope)
{
    Vog::VogTransReqChoice next;
    auto* step = static_cast<Vog::VogTransLogStepThrough*>(next._getref("transLogStepThrough", true));
    ASSERT_NE(step, nullptr);
    // Decodes straight into the alternative held by the envelope, so the next encoding includes
    // it.
    ASSERT_EQ(Decode(Hex("80 01 0A"), *step).result, 1);
    // BF 83 21 is a context tag in the multi-octet form: 3 * 128 + 33 = 417. The choice keeps its
    // own 80 inside, as that octet is what tells its alternatives apart.
    EXPECT_EQ(ToHex(Encode(next)), "BF 83 21 03 80 01 0A");

    Vog::VogTransReqChoice until;
    step = static_cast<Vog::VogTransLogStepThrough*>(until._getref("transLogStepThrough", true));
    auto* when = static_cast<Vog::VogDateTime*>(step->_getref("untilTime", true));
    ASSERT_NE(when, nullptr);
    when->date = 20261214;
    when->time = 230509;
    // The inner element is A1 0B plus 11 octets, so the envelope's length is 0D. 01 35 29 5E is
    // 20261214 and 03 84 6D is 230509.
    EXPECT_EQ(ToHex(Encode(until)), "BF 83 21 0D A1 0B 02 04 01 35 29 5E 02 03 03 84 6D");
}

// Builds one record of 44 octets. Its content is 42, or 2A hex: four integers (12), the node name
// (3) and nine more integers (27). from must stay below 128, as one content octet holds no larger
// positive integer.
Octets PerfRecord(uint8_t from, char node)
{
    Octets r = Hex("30 2A 02 01");
    r.push_back(from);
    for (const char* more : {"02 01 00", "02 01 00", "02 01 00"})
        for (uint8_t o : Hex(more))
            r.push_back(o);
    r.push_back(0x04);
    r.push_back(0x01);
    r.push_back(static_cast<uint8_t>(node));
    for (int i = 0; i < 9; ++i)
        for (uint8_t o : Hex("02 01 00"))
            r.push_back(o);
    return r;
}

TEST(VogmiscPerformance, ListKeepsItsOrder)
{
    Vog::VogSysPerfAdd empty;
    // The list is not optional: with no entries it is still written, as an empty 31 00.
    EXPECT_EQ(ToHex(Encode(empty)), "30 02 31 00");

    // Two records of 44 octets make 88, or 58 hex, and the list's own header brings the outer
    // length to 5A.
    Octets two = Hex("30 5A 31 58");
    for (const Octets& r : {PerfRecord(1, 'a'), PerfRecord(2, 'b')})
        two.insert(two.end(), r.begin(), r.end());
    Vog::VogSysPerfAdd perf;
    ASSERT_EQ(Decode(two, perf).result, 1);
    ASSERT_EQ(perf.list.Count(), 2u);
    EXPECT_EQ(static_cast<int>(perf.list.First()->fromTime), 1);
    EXPECT_STREQ(static_cast<const char*>(perf.list.Last()->sysNodeName), "b");
    // Encoding the decoded list must give the same octets, which holds only if the records keep
    // their order.
    EXPECT_EQ(ToHex(Encode(perf)), ToHex(two));

    // An integer inside the list fails at the entry, while 30 in place of the list's 31 fails at
    // the list itself, each with its own code.
    ExpectRefused<Vog::VogSysPerfAdd>({"30 04 31 02 02 00", -146});
    ExpectRefused<Vog::VogSysPerfAdd>({"30 02 30 00", -237});
}

TEST(VogmiscExternalMessages, OptionalNamesAndMemberOrder)
{
    Vog::VogExternalMsgAdd add;
    // firmId is absent and 82 marks userId, so the text "o" before it and the message after it,
    // both with tag 04, keep their places.
    ASSERT_EQ(Decode(Hex("30 0B 04 01 6F 82 01 75 04 03 61 62 63"), add).result, 1);
    EXPECT_EQ(add.firmId, nullptr);
    ASSERT_NE(add.userId, nullptr);
    EXPECT_STREQ(static_cast<const char*>(*add.userId), "u");
    EXPECT_STREQ(static_cast<const char*>(add.externalMsg), "abc");
    // The tagged user comes before the mandatory first text. Members are not reordered, so the
    // record is refused at that text.
    ExpectRefused<Vog::VogExternalMsgAdd>({"30 0B 82 01 75 04 01 6F 04 03 61 62 63", -209});

    Vog::VogExternalMsgReq req;
    req.seqNum = 5;
    EXPECT_EQ(ToHex(Encode(req)), "30 03 02 01 05");
}

} // namespace
