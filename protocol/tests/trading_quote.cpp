// Quotes: the quote identifier with its optional speed index, the add
// transaction for requests and replies, and the flat reply row whose tags are
// numbered apart from the transaction's.
#include "trading_support.h"

#include <vogmsg/VOGQUOTE.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace trading_test;

// A complete element, 30 06 04 01 41 04 01 42: a sequence holding the texts "A" and "B". Its
// length is already included, so it can be joined with other elements.
const std::string kSecBoard = T("30", "04 01 41 04 01 42");
const std::string kQuoteId = T("30", "04 02 51 31");

TEST(VogQuoteRemove, ElevenOctetsWithSpeedIndexEightWithout)
{
    Vog::VogQuoteRemove remove;
    SetText(remove, "quoteId.quoteNo", "Q1");
    SetInt(remove, "quoteId.speedIndex", 7);
    // The inner length 07 is four octets for "Q1" plus three for the index. The outer 09 adds the
    // inner sequence's own two header octets.
    const std::string withIndex = "30 09 30 07 04 02 51 31 02 01 07";
    EXPECT_EQ(EncodeHex(remove), withIndex);
    Vog::VogQuoteRemove back;
    ASSERT_TRUE(DecodeHex(back, withIndex).ok);
    EXPECT_EQ(GetText(back, "quoteId.quoteNo"), "Q1");
    EXPECT_EQ(GetInt(back, "quoteId.speedIndex"), 7);

    Vog::VogQuoteRemove noIndex;
    SetText(noIndex, "quoteId.quoteNo", "Q1");
    // An absent index writes nothing in its place, so both lengths drop by three.
    EXPECT_EQ(EncodeHex(noIndex), "30 06 30 04 04 02 51 31");
}

TEST(VogQuoteId, Forms)
{
    Vog::VogQuoteId joined;
    // Tag 24 is an octet string in constructed form. Its segments "Q" and "1" must be joined into
    // one value.
    const Decoded d = DecodeHex(joined, T("30", T("24", "04 01 51 04 01 31")));
    ASSERT_TRUE(d.ok) << d.log;
    EXPECT_EQ(GetText(joined, "quoteNo"), "Q1");

    Vog::VogQuoteId constructedIndex;
    // 22 is an INTEGER tag with the constructed bit set, which is not a valid form for an integer.
    // It is not taken as the optional index, so its octets are left over and the length check
    // fails.
    const Decoded c = DecodeHex(constructedIndex, T("30", Cat("04 02 51 31", "22 01 07")));
    EXPECT_EQ(c.code, -101);
    EXPECT_NE(c.log.find("ERROR - Length discrepancy on sequence."), std::string::npos);
}

TEST(VogQuoteAdd, RequestWithItsMandatoryMembersOnly)
{
    Vog::VogQuoteAdd add;
    SetText(add, "secBoardId.secCode", "A");
    SetText(add, "secBoardId.boardId", "B");
    SetInt(add, "quoteType", Vog::VogQuoteType::request);
    const std::string wire = T("30", Cat(kSecBoard, "0A 01 00"));
    EXPECT_EQ(EncodeHex(add), wire);

    Vog::VogQuoteAdd noType;
    // A context tag stands where the mandatory ENUMERATED quoteType is due, so the decoder stops
    // with -104.
    EXPECT_EQ(DecodeHex(noType, T("30", Cat(kSecBoard, "87 01 FF"))).code, -104);
}

TEST(VogQuoteAdd, MemberAccessByName)
{
    Vog::VogQuoteAdd add;
    // Without create, looking up an absent optional member returns null and leaves the record
    // unchanged.
    EXPECT_EQ(add._getref("toQuoteId", false), nullptr);
    EXPECT_EQ(add.toQuoteId, nullptr);
    AsnType* to = add._getref("toQuoteId", true);
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to, add.toQuoteId);
    // A mandatory member is stored in the record itself, so its address comes back even without
    // create.
    EXPECT_EQ(add._getref("quoteType", false), &add.quoteType);
    EXPECT_EQ(add._getref("seqContext", true), nullptr);

    At(add, "secBoardId", true);
    // A8 is toQuoteId, which exists since the creating lookup above. Its content 04 00 is an empty
    // quoteNo: a member that exists is written even if nothing was set in it.
    EXPECT_NE(EncodeHex(add).find("A8 02 04 00"), std::string::npos);
}

TEST(VogQuoteAdd, MergeKeepsTheBuySideAssignmentDropsIt)
{
    Vog::VogQuoteAdd stored;
    SetText(stored, "secBoardId.secCode", "A");
    At(stored, "buyPrice", true);
    SetInt(stored, "buyQuantity", 5);
    SetText(stored, "buyQuoteRef", "R");
    SetInt(stored, "quoteType", Vog::VogQuoteType::request);

    Vog::VogQuoteAdd update;
    SetText(update, "secBoardId.secCode", "A");
    SetInt(update, "quoteType", Vog::VogQuoteType::reply);

    // Merging skips optional members that are absent in the update but takes its mandatory
    // quoteType. Plain assignment below copies the absences too.
    stored |= update;
    EXPECT_TRUE(Has(stored, "buyPrice"));
    EXPECT_EQ(GetInt(stored, "buyQuantity"), 5);
    EXPECT_EQ(GetText(stored, "buyQuoteRef"), "R");
    EXPECT_EQ(GetInt(stored, "quoteType"), Vog::VogQuoteType::reply);

    stored = update;
    EXPECT_FALSE(Has(stored, "buyPrice"));
    EXPECT_FALSE(Has(stored, "buyQuantity"));
    EXPECT_FALSE(Has(stored, "buyQuoteRef"));
}

TEST(VogQuoteRep, FlatRow)
{
    // The two 0A 01 01 elements have the same tag and are told apart only by their place before
    // and after toQuoteId (AB). A5 holds 09 00, a REAL zero, which has no content octets.
    const std::string head = Cat("30 00", kQuoteId, T("82", "55"), kSecBoard, T("A5", "09 00"), "0A 01 01",
                                 T("AB", "04 02 51 30"), "0A 01 01");
    const std::string time = T("30", "02 01 01 02 01 02");
    Vog::VogQuoteRep row;
    const Decoded d = DecodeHex(row, T("30", Cat(head, time)));
    ASSERT_TRUE(d.ok) << d.log;
    EXPECT_EQ(GetText(row, "quoteId.quoteNo"), "Q1");
    EXPECT_EQ(GetText(row, "fromUserId"), "U");
    EXPECT_FALSE(Has(row, "fromFirmId"));
    EXPECT_TRUE(Has(row, "buyPrice"));
    EXPECT_EQ(GetText(row, "toQuoteId.quoteNo"), "Q0");
    EXPECT_EQ(GetInt(row, "status"), 1);

    Vog::VogQuoteRep noTime;
    // An INTEGER stands where the closing time sequence is required. The next case has the time
    // but one element too many, and gets a different code.
    EXPECT_EQ(DecodeHex(noTime, T("30", Cat(head, "02 01 05"))).code, -118);
    Vog::VogQuoteRep extra;
    EXPECT_EQ(DecodeHex(extra, T("30", Cat(head, time, "04 01 41"))).code, -119);
}

} // namespace
