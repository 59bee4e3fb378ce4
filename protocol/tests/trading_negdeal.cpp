// Negotiated deals: the untagged counterparty CHOICE at the end of a new deal,
// whose alternatives' tags [1] and [2] are also price and yield nearer the
// front; the CHOICE's states under access by name, merge and printing; and the
// reply rows told apart by position.
#include "trading_support.h"

#include <vogmsg/VOGNEGDEAL.h>
#include <vogmsg/negdealdetails.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace trading_test;
using Vog::VogNegDealCPDetails;

// The constants are initialised in the order written, and kDealHead is built from this one, so it
// has to stay above it.
const std::string kSecBoard = T("30", "04 01 41 04 01 42");
const std::string kOrderId = T("30", "04 02 4F 31");
const std::string kDealHead = Cat("0A 01 00", kSecBoard);
const std::string kDealTail = Cat("02 01 0A", "04 01 53"); // quantity 10, trade source "S"

TEST(VogNegDeal, TwoSidedDetailsEndTheDeal)
{
    Vog::VogNegDeal deal;
    // This deal has neither price nor yield, so the decoder has to pass both places before it
    // reaches A2. The checks at the end make sure that it did not take the tag for yield.
    const Decoded d = DecodeHex(deal, T("30", Cat(kDealHead, kDealTail, T("A2", "04 01 55"))));
    ASSERT_TRUE(d.ok) << d.log;
    ASSERT_NE(deal.negDealCPDetails, nullptr);
    EXPECT_EQ(deal.negDealCPDetails->choiceId, VogNegDealCPDetails::negDealTwoSidedDetailsCid);
    ASSERT_NE(deal.negDealCPDetails->negDealTwoSidedDetails, nullptr);
    EXPECT_EQ(GetText(deal, "negDealCPDetails.negDealTwoSidedDetails.counterPartyId"), "U");
    EXPECT_FALSE(Has(deal, "price"));
    EXPECT_FALSE(Has(deal, "yield"));
}

TEST(VogNegDeal, TagsOneAndTwoByPlace)
{
    Vog::VogNegDeal deal;
    // A1 stands here twice. Between head and tail it is the price, a REAL zero with 2 decimals;
    // after the trade source it is the cross details. Their length of 0 still creates a record, in
    // which nothing is set.
    const Decoded d = DecodeHex(deal, T("30", Cat(kDealHead, T("A1", "09 00 02 01 02"), kDealTail, "A1 00")));
    ASSERT_TRUE(d.ok) << d.log;
    EXPECT_EQ(GetInt(deal, "price.decimals"), 2);
    ASSERT_NE(deal.negDealCPDetails, nullptr);
    EXPECT_EQ(deal.negDealCPDetails->choiceId, VogNegDealCPDetails::negDealCrossDetailsCid);
    ASSERT_NE(deal.negDealCPDetails->negDealCrossDetails, nullptr);
    EXPECT_FALSE(Has(deal, "negDealCPDetails.negDealCrossDetails.buyTrdAccId"));
}

TEST(VogNegDeal, WhatMayNotStandWhereTheDetailsBelong)
{
    const char* const missing = "ERROR - SEQUENCE is missing non-optional elmt.";
    Vog::VogNegDeal primitive;
    // 82 is tag [2] in primitive form, while the two-sided record needs the constructed A2. It
    // matches no alternative, so the deal is reported as lacking its details.
    Decoded d = DecodeHex(primitive, T("30", Cat(kDealHead, kDealTail, "82 01 55")));
    EXPECT_EQ(d.code, -136);
    EXPECT_NE(d.log.find(missing), std::string::npos) << d.log;

    Vog::VogNegDeal extra;
    // The details are complete here, but nothing may follow them, which has an error code of its
    // own.
    d = DecodeHex(extra, T("30", Cat(kDealHead, kDealTail, "A1 00", "04 01 41")));
    EXPECT_EQ(d.code, -137);

    VogNegDealCPDetails lone;
    d = DecodeHex(lone, "A3 00");
    EXPECT_EQ(d.code, -125);
    EXPECT_NE(d.log.find("ERROR - unexpected tag in CHOICE"), std::string::npos) << d.log;
}

TEST(VogNegDeal, EncodesTheChoiceWithoutATagOfItsOwn)
{
    Vog::VogNegDeal deal;
    SetInt(deal, "buySell", 0);
    SetText(deal, "secBoardId.secCode", "A");
    SetText(deal, "secBoardId.boardId", "B");
    SetInt(deal, "quantity", 10);
    SetText(deal, "tradeSourceId", "S");
    Vog::UseCrossDetails(deal);
    EXPECT_EQ(EncodeHex(deal), T("30", Cat(kDealHead, kDealTail, "A1 00")));

    // Choosing the other alternative on the same deal replaces the first, so only A2 appears on
    // the wire. Inside it 81 is the timeout with 1E = 30, a third meaning of tag number 1 within a
    // deal.
    Vog::VogNegDealTwoSidedDetails& twoSided = Vog::UseTwoSidedDetails(deal);
    twoSided.counterPartyId = "U";
    SetInt(twoSided, "timeout", 30);
    const std::string wire = EncodeHex(deal);
    EXPECT_EQ(wire, T("30", Cat(kDealHead, kDealTail, T("A2", "04 01 55 81 01 1E"))));
    Vog::VogNegDeal back;
    ASSERT_TRUE(DecodeHex(back, wire).ok);
    EXPECT_EQ(back.negDealCPDetails->choiceId, VogNegDealCPDetails::negDealTwoSidedDetailsCid);
    EXPECT_EQ(GetInt(back, "negDealCPDetails.negDealTwoSidedDetails.timeout"), 30);
    EXPECT_EQ(EncodeHex(back), wire);
}

TEST(VogNegDeal, RefusesToEncodeWithoutItsDetails)
{
    Vog::VogNegDeal deal;
    SetText(deal, "secBoardId.secCode", "A");
    EXPECT_EQ(EncodeHex(deal), "");
}

TEST(VogNegDeal, RefusesToEncodeDetailsWithoutTheirRecord)
{
    Vog::VogNegDeal deal;
    SetText(deal, "secBoardId.secCode", "A");
    // Built by hand, since UseCrossDetails would create the record too. The choiceId names an
    // alternative with nothing behind it, and the encoder must refuse that instead of writing an
    // empty A1 00.
    deal.negDealCPDetails = new VogNegDealCPDetails;
    deal.negDealCPDetails->choiceId = VogNegDealCPDetails::negDealCrossDetailsCid;
    EXPECT_EQ(EncodeHex(deal), "");
}

TEST(VogNegDealCPDetails, NewValueStandsOnCrossDetailsWithoutRecord)
{
    VogNegDealCPDetails fresh;
    // A new choice already names an alternative though it holds no record, so choiceId alone does
    // not tell whether there are details; value has to be checked as well.
    EXPECT_EQ(fresh.choiceId, VogNegDealCPDetails::negDealCrossDetailsCid);
    EXPECT_EQ(fresh.value, nullptr);
    // The current alternative is never created by name.
    EXPECT_EQ(fresh._getref("negDealCrossDetails", true), nullptr);
    EXPECT_EQ(fresh.choiceId, VogNegDealCPDetails::negDealCrossDetailsCid);
    EXPECT_EQ(fresh.value, nullptr);
    EXPECT_EQ(Printed(VogNegDealCPDetails()), "negDealCrossDetails -- void3 --\n");

    VogNegDealCPDetails assigned;
    Vog::UseTwoSidedDetails(assigned);
    assigned = VogNegDealCPDetails();
    EXPECT_EQ(assigned.choiceId, VogNegDealCPDetails::negDealCrossDetailsCid);
    Vog::UseTwoSidedDetails(assigned).counterPartyId = "U";
    EXPECT_EQ(GetText(assigned, "negDealTwoSidedDetails.counterPartyId"), "U");
}

TEST(VogNegDealCPDetails, AccessByName)
{
    VogNegDealCPDetails fresh;
    // Only the full name of an alternative is accepted: counterPartyId lies one level further
    // down, and the next name lacks its last letter.
    EXPECT_EQ(fresh._getref("counterPartyId", true), nullptr);
    EXPECT_EQ(fresh._getref("negDealCrossDetail", true), nullptr);

    AsnType* twoSided = fresh._getref("negDealTwoSidedDetails", true);
    ASSERT_NE(twoSided, nullptr);
    EXPECT_EQ(fresh.choiceId, VogNegDealCPDetails::negDealTwoSidedDetailsCid);
    EXPECT_EQ(twoSided, fresh.negDealTwoSidedDetails);
    EXPECT_EQ(fresh._getref("negDealTwoSidedDetails", false), twoSided);
    // Without creation, asking for the other alternative gives null and must not switch the
    // choice.
    EXPECT_EQ(fresh._getref("negDealCrossDetails", false), nullptr);
    EXPECT_EQ(fresh.choiceId, VogNegDealCPDetails::negDealTwoSidedDetailsCid);
    EXPECT_EQ(Printed(*twoSided).rfind("{ -- SEQUENCE --", 0), 0u);
    EXPECT_EQ(Printed(fresh).rfind("negDealTwoSidedDetails { -- SEQUENCE --", 0), 0u);
}

TEST(VogNegDealCPDetails, ChoosingDetailsAlwaysGivesTheRecord)
{
    VogNegDealCPDetails details;
    Vog::VogNegDealCrossDetails& cross = Vog::UseCrossDetails(details);
    EXPECT_EQ(&cross, details.negDealCrossDetails);
    // A second call returns the existing record instead of building a new one, so values already
    // set are kept.
    EXPECT_EQ(&Vog::UseCrossDetails(details), &cross);
    Vog::VogNegDealTwoSidedDetails& twoSided = Vog::UseTwoSidedDetails(details);
    EXPECT_EQ(details.choiceId, VogNegDealCPDetails::negDealTwoSidedDetailsCid);
    EXPECT_EQ(&twoSided, details.negDealTwoSidedDetails);
    Vog::UseCrossDetails(details);
    EXPECT_EQ(details.choiceId, VogNegDealCPDetails::negDealCrossDetailsCid);
    EXPECT_FALSE(Has(details, "negDealCrossDetails.buyTrdAccId"));
}

TEST(VogNegDealCPDetails, MergeAndAssign)
{
    VogNegDealCPDetails cross;
    SetText(Vog::UseCrossDetails(cross), "buyTrdAccId", "B");
    SetText(*cross.negDealCrossDetails, "sellTrdAccId", "S");

    VogNegDealCPDetails crossUpdate;
    SetText(Vog::UseCrossDetails(crossUpdate), "sellTrdAccId", "T");
    // Both sides hold cross details, so they merge member by member: the buy account "B" is absent
    // from the update and stays, while the sell account changes from "S" to "T".
    cross |= crossUpdate;
    EXPECT_EQ(GetText(cross, "negDealCrossDetails.buyTrdAccId"), "B");
    EXPECT_EQ(GetText(cross, "negDealCrossDetails.sellTrdAccId"), "T");

    VogNegDealCPDetails twoSided;
    Vog::UseTwoSidedDetails(twoSided).counterPartyId = "U";
    // The alternatives differ, so there are no common members to merge. The target switches to the
    // source's alternative and takes a copy of its record, which is why the pointers must differ.
    cross |= twoSided;
    EXPECT_EQ(cross.choiceId, VogNegDealCPDetails::negDealTwoSidedDetailsCid);
    ASSERT_NE(cross.negDealTwoSidedDetails, nullptr);
    EXPECT_NE(cross.negDealTwoSidedDetails, twoSided.negDealTwoSidedDetails);
    EXPECT_EQ(GetText(cross, "negDealTwoSidedDetails.counterPartyId"), "U");

    VogNegDealCPDetails empty;
    // A source that names an alternative but has no record must leave the target's record alone.
    empty.choiceId = VogNegDealCPDetails::negDealTwoSidedDetailsCid;
    cross |= empty;
    EXPECT_EQ(GetText(cross, "negDealTwoSidedDetails.counterPartyId"), "U");

    VogNegDealCPDetails copy(cross);
    EXPECT_EQ(copy.choiceId, VogNegDealCPDetails::negDealTwoSidedDetailsCid);
    EXPECT_NE(copy.negDealTwoSidedDetails, cross.negDealTwoSidedDetails);
    EXPECT_EQ(GetText(copy, "negDealTwoSidedDetails.counterPartyId"), "U");
}

TEST(VogNegDeal, MergeCreatesTheDetails)
{
    Vog::VogNegDeal target;
    Vog::VogNegDeal source;
    SetText(Vog::UseCrossDetails(source), "buyBrokerRef", "R");
    // The target has no details yet, so the merge has to create the choice first and then fill it
    // with a copy of the source's record.
    target |= source;
    ASSERT_NE(target.negDealCPDetails, nullptr);
    EXPECT_EQ(target.negDealCPDetails->choiceId, VogNegDealCPDetails::negDealCrossDetailsCid);
    EXPECT_EQ(GetText(target, "negDealCPDetails.negDealCrossDetails.buyBrokerRef"), "R");
    EXPECT_NE(target.negDealCPDetails->negDealCrossDetails, source.negDealCPDetails->negDealCrossDetails);
}

TEST(VogNegDeal, AllOptionalRecordsMayBeEmpty)
{
    Vog::VogNegDealCrossDetails cross;
    Decoded d = DecodeHex(cross, "30 00");
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.log, "");
    EXPECT_FALSE(Has(cross, "sellTradeReference"));
    Vog::VogNegDealWithdraw withdraw;
    d = DecodeHex(withdraw, "30 00");
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.log, "");
    EXPECT_FALSE(Has(withdraw, "orderId"));
    Vog::VogNegDealWithdraw byOrder;
    // In a withdrawal the order id has the implicit tag [1], so A1 replaces the 30 that kOrderId
    // starts with.
    ASSERT_TRUE(DecodeHex(byOrder, T("30", T("A1", "04 02 4F 31"))).ok);
    EXPECT_EQ(GetText(byOrder, "orderId.orderNo"), "O1");
}

std::string RepStatic(const std::string& afterQuantity)
{
    // Strings and integers in this record share the tags 04 and 02 and are known only by their
    // place. 03 01 00 is a bit string without bits, as its single byte counts the unused ones.
    // What follows the quantity is passed in, so that a test can vary the tail.
    return T("30",
             Cat(kSecBoard, "04 01 49", "0A 01 00", "03 01 00", "04 01 55", "04 01 46", kOrderId, "04 01 56",
                 "04 01 47", T("30", "02 01 01 02 01 02"), "02 01 0A", afterQuantity));
}

TEST(VogNegDealRepStatic, PositionsOfTheSharedTags)
{
    Vog::VogNegDealRepStatic statics;
    // 01 34 FD F5 is the integer 20250101: the date is written as year, month and day in decimal
    // digits.
    const Decoded d = DecodeHex(statics, RepStatic(Cat("02 04 01 34 FD F5", "0A 01 01")));
    ASSERT_TRUE(d.ok) << d.log;
    EXPECT_EQ(GetInt(statics, "quantity"), 10);
    EXPECT_EQ(GetInt(statics, "settlementDate"), 20250101);
    EXPECT_EQ(GetText(statics, "userId"), "U");
    EXPECT_EQ(GetText(statics, "cpUserId"), "V");
    EXPECT_EQ(GetText(statics, "cpFirmId"), "G");
    EXPECT_FALSE(Has(statics, "price"));
    EXPECT_EQ(statics.orderMethods.BitLen(), 0u);

    Vog::VogNegDealRepStatic noStatus;
    // The enumerated value after the date is left out and 88, the primitive tag [8], stands in its
    // place. The decoder does not pass over the gap but fails.
    EXPECT_EQ(DecodeHex(noStatus, RepStatic(Cat("02 04 01 34 FD F5", "88 01 00"))).code, -111);
}

TEST(VogNegDealRep, RowsByPosition)
{
    Vog::VogNegDealRep row;
    // The first sequence is empty and the second is the order id, both under tag 30, so only their
    // place tells them apart.
    const Decoded d = DecodeHex(row, T("30", Cat("30 00", kOrderId, T("A2", "0A 01 01"))));
    ASSERT_TRUE(d.ok) << d.log;
    EXPECT_EQ(GetText(row, "orderId.orderNo"), "O1");
    EXPECT_EQ(GetInt(row, "dynamics.status"), 1);
    EXPECT_FALSE(Has(row, "statics"));

    Vog::VogNegDealSingleRep single;
    // 31 opens a SET where a SEQUENCE is needed. The log names VogNegDealRep, so the single reply
    // is decoded by the row's own code.
    const Decoded w = DecodeHex(single, "31 02 30 00");
    EXPECT_EQ(w.code, -124);
    EXPECT_NE(w.log.find("VogNegDealRep::BDec: ERROR - wrong tag"), std::string::npos) << w.log;
}

TEST(VogNegDealTwoSidedDetails, TimeoutIsPrimitiveOnly)
{
    Vog::VogNegDealTwoSidedDetails details;
    // A1 is tag [1] in constructed form with an integer inside, while the timeout is the primitive
    // 81. It is not taken for the timeout, so its five bytes are left over and the length check at
    // the end of the sequence reports them.
    const Decoded d = DecodeHex(details, T("30", Cat("04 01 55", T("A1", "02 01 05"))));
    EXPECT_EQ(d.code, -120);
    EXPECT_NE(d.log.find("ERROR - Length discrepancy on sequence."), std::string::npos);
}

} // namespace
