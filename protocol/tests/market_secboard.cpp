// The security-board table, the workstation's main live table: the two halves
// of a row with their fixtures, the row merge by which the provider applies
// updates, access by member name, and the snapshot, conversions and price
// transactions.
#include "market_cases.h"

#include <vogmsg/VOGSECBOARD.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Vog;
using topics_test::DecodeCase;
using topics_test::kDecodes;
using topics_test::kPrice;
using topics_test::kRoundTrips;
using topics_test::kSecBoard;
using trading_test::Cat;
using trading_test::EncodeHex;
using trading_test::T;

// The static half with no optional member: six by-value texts "X", equity,
// lot size 100, two price decimals, either initiator, zero volume and value.
const std::string kStaticContent =
    "04 01 58 04 01 58 04 01 58 04 01 58 04 01 58 0A 01 05 04 01 58 02 01 64 02 01 02 0A 01 02 30 02 09 00 30 02 09 00";

// Sets the value and leaves decimals alone, so the merge test can tell a price that carries
// decimals from one that does not. The template argument lets VogYield be filled the same way.
// Callers hand the pointer straight to a record's member and do not delete it themselves.
template <class Fixed = VogPrice> Fixed* NewPrice(double value)
{
    auto* p = new Fixed;
    p->value = value;
    return p;
}

// Mirrors kStaticContent value for value, so a change to one needs the same change to the other.
// The two totals are held by pointer but still have a place in that text, so both are allocated
// even for zero; a REAL of zero has no content octets, hence 09 00.
VogSecBoardRepStatic PlainStatics()
{
    VogSecBoardRepStatic s;
    s.secName = "X";
    s.secShortName = "X";
    s.issuerId = "X";
    s.currencyId = "X";
    s.marketId = "X";
    s.instrId = "X";
    s.secClassId = VogSecClassId::equity;
    s.lotSize = 100;
    s.priceDecimals = 2;
    s.negDealInitiator = VogNegDealInitiator::either;
    s.totVolume = new VogLargeQty;
    s.totVolume->value = 0;
    s.totValue = new VogLargePrice;
    s.totValue->value = 0;
    return s;
}

TEST(SecBoardRecords, StaticHalfHasItsThirtyEightOctets)
{
    VogSecBoardRepStatic s = PlainStatics();
    // 26 is hexadecimal for 38: ten elements of three octets (six texts, two enumerations, two
    // integers) make 30, and the two totals of four octets add 8.
    EXPECT_EQ(EncodeHex(s), "30 26 " + kStaticContent);
    EXPECT_EQ(trading_test::Bytes(kStaticContent).size(), 38u);
}

TEST(SecBoardRecords, HalvesOnTheWire)
{
    // The cuts below count characters, three to an octet: 45 is the identifier of secClassId, 18
    // skips secName and secShortName, and the last 12 characters are totValue with the space
    // before it. Reordering the fixture breaks these offsets.
    const std::string s = kStaticContent;
    // Tagged members must come in ascending order: 9A is [26] and 97 is [23], so that pair stops
    // with the same -100 as an identifier no member has. Inside a row, A1 and A2 stand in place of
    // each half's own 30, so A1 26 carries the same 38 octets, while the primitive 81 is refused.
    // Segmented texts and indefinite lengths are expected to decode but not to come back octet for
    // octet, since the encoder writes primitive texts and definite lengths.
    topics_test::ExpectDecodeCases({
        {&VogSecBoardRepStatic::_desc, "the fixture", "30 26 " + s, kRoundTrips},
        {&VogSecBoardRepStatic::_desc, "secClassId as INTEGER", "30 26 " + s.substr(0, 45) + "02" + s.substr(47), -107},
        {&VogSecBoardRepStatic::_desc, "a text where totValue belongs",
         T("30", s.substr(0, s.size() - 12) + " 04 02 09 00"), -113},
        {&VogSecBoardRepStatic::_desc, "listingTypeId before issuerId",
         T("30", Cat("04 01 58 04 01 58 83 01 4C", s.substr(18))), -104},
        {&VogSecBoardRepStatic::_desc, "secName in segments", T("30", Cat("24 03 04 01 58", s.substr(9))), kDecodes},
        {&VogSecBoardRepDynamic::_desc, "empty", "30 00", kRoundTrips},
        {&VogSecBoardRepDynamic::_desc, "empty, indefinite", "30 80 00 00", kDecodes},
        {&VogSecBoardRepDynamic::_desc, "two high-tag members", "30 09 9F 1F 01 05 9F 42 02 01 2C", kRoundTrips},
        {&VogSecBoardRepDynamic::_desc, "numBids before bidDepth", "30 06 9A 01 03 97 01 05", -100},
        {&VogSecBoardRepDynamic::_desc, "an identifier of no member", "30 04 9F 66 01 00", -100},
        {&VogSecBoardRepDynamic::_desc, "indefinite, ends after hasNews", "30 80 86 01 FF 00 00", kDecodes},
        {&VogSecBoardRepDynamic::_desc, "second EOC octet not zero", "30 80 86 01 FF 00 01", kDecodes, true},
        {&VogSecBoardRep::_desc, "key only", T("30", Cat("30 00", kSecBoard)), kRoundTrips},
        {&VogSecBoardRep::_desc, "both halves", T("30", Cat("30 00", kSecBoard, "A1 26 " + s, "A2 03 86 01 00")),
         kRoundTrips},
        {&VogSecBoardRep::_desc, "statics primitive", T("30", Cat("30 00", kSecBoard, "81 26 " + s)), -121},
        {&VogSecBoardReq::_desc, "empty seqContext", "30 02 30 00", kRoundTrips},
        {&VogSecBoardReq::_desc, "boardId only", "30 06 30 00 82 02 42 31", kRoundTrips},
        {&VogSecBoardReq::_desc, "constructed boardId", "30 08 30 00 A2 04 04 02 42 31", kDecodes},
    });
}

TEST(SecBoardRecords, DynamicMembersTakeTheirHighTags)
{
    VogSecBoardRepDynamic d;
    d.impliedOfferDepth = new VogQuantity(5);
    d.lastQuantity = new VogQuantity(300);
    // Tag numbers from 31 up do not fit the first octet, so 9F announces a second one: 1F is 31
    // and 42 is 66. The quantity 300 is 256 + 44, hence 01 2C. The members take 4 and 5 octets,
    // which gives the length 09.
    EXPECT_EQ(EncodeHex(d), "30 09 9F 1F 01 05 9F 42 02 01 2C");
}

TEST(SecBoardRecords, MergingAnUpdateKeepsWhatItDoesNotCarry)
{
    VogSecBoardRep stored;
    stored.seqContext = new VogSequenceContext;
    stored.secBoardId = new VogSecBoardId;
    stored.secBoardId->secCode = "S";
    stored.secBoardId->boardId = "B";
    stored.statics = new VogSecBoardRepStatic(PlainStatics());
    stored.dynamics = new VogSecBoardRepDynamic;
    stored.dynamics->bidPrice = NewPrice(10);
    stored.dynamics->lastPrice = NewPrice(11);
    // Set on the stored price and not on the update's, which shows whether the merge goes down
    // into the price or just swaps the pointer.
    stored.dynamics->lastPrice->decimals = new AsnInt(2);

    VogSecBoardRep update;
    update.seqContext = new VogSequenceContext;
    update.seqContext->recNum = new AsnSequenceNumber(7);
    update.secBoardId = new VogSecBoardId(*stored.secBoardId);
    update.dynamics = new VogSecBoardRepDynamic;
    update.dynamics->lastPrice = NewPrice(12.5);

    // The merge works by presence, at each level: absent statics and bidPrice leave the stored
    // ones, lastPrice goes from 11 to 12.5 but keeps its decimals of 2, and recNum 7 is added to a
    // context that had none.
    stored |= update;
    ASSERT_NE(stored.statics, nullptr);
    EXPECT_EQ(EncodeHex(*stored.statics), "30 26 " + kStaticContent);
    ASSERT_NE(stored.dynamics->bidPrice, nullptr);
    EXPECT_EQ(static_cast<double>(stored.dynamics->bidPrice->value), 10);
    ASSERT_NE(stored.dynamics->lastPrice, nullptr);
    EXPECT_EQ(static_cast<double>(stored.dynamics->lastPrice->value), 12.5);
    ASSERT_NE(stored.dynamics->lastPrice->decimals, nullptr) << "the stored decimals are lost";
    EXPECT_EQ(static_cast<int>(*stored.dynamics->lastPrice->decimals), 2);
    ASSERT_NE(stored.seqContext->recNum, nullptr);
    EXPECT_EQ(static_cast<int>(*stored.seqContext->recNum), 7);

    // Assignment replaces the row whole.
    stored = update;
    EXPECT_EQ(stored.statics, nullptr);
    EXPECT_EQ(stored.dynamics->bidPrice, nullptr);
}

// A by-value member cannot be absent, so an update of the static half has to be complete in these:
// lotSize goes from 100 to 10. Members held by pointer still merge by presence, so sectorId stays
// and faceValue is added.
TEST(SecBoardRecords, MergingAStaticHalfOverwritesItsByValueMembers)
{
    VogSecBoardRepStatic stored = PlainStatics();
    stored.sectorId = new VogSectorId("SEC");
    VogSecBoardRepStatic update = PlainStatics();
    update.secName = "Y";
    update.lotSize = 10;
    update.faceValue = NewPrice(100);
    stored |= update;
    EXPECT_EQ(std::string(static_cast<const char*>(stored.secName), stored.secName.Len()), "Y");
    EXPECT_EQ(static_cast<int>(stored.lotSize), 10);
    ASSERT_NE(stored.sectorId, nullptr);
    ASSERT_NE(stored.faceValue, nullptr);
}

TEST(SecBoardRecords, MembersByExactName)
{
    // The second argument of _getref asks for an absent optional member to be created. The pointer
    // returned is the member itself, so a later lookup without creation finds the same object.
    VogSecBoardRepDynamic d;
    EXPECT_EQ(d._getref("bidPrice", false), nullptr);
    AsnType* made = d._getref("bidPrice", true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, d.bidPrice);
    EXPECT_EQ(d._getref("bidPrice", false), made);

    VogSecBoardRepStatic s;
    EXPECT_EQ(s._getref("secName", false), &s.secName);
    EXPECT_EQ(s._getref("SecName", true), nullptr);

    VogSecBoardRep row;
    // _getref takes one name and no dotted path, even when asked to create; At walks the path and
    // creates the records on the way.
    EXPECT_EQ(row._getref("statics.secName", true), nullptr);
    EXPECT_NE(trading_test::At(row, "statics.underlyingId.secCode", true), nullptr);
    EXPECT_EQ(trading_test::At(row, "dynamics.orderMethods", false), nullptr);
    EXPECT_NE(trading_test::At(row, "dynamics.orderMethods", true), nullptr);
}

TEST(SecBoardQueries, SnapshotConversionsAndPriceTransactions)
{
    // Eight SEQUENCEs in a row from open to value: a missing depth moves them
    // up one place.
    const std::string depths = "02 01 01 02 01 02 02 01 03 02 01 04";
    const std::string prices = Cat(kPrice, kPrice, kPrice, kPrice, kPrice, kPrice, kPrice);
    const std::string snapshot = Cat(kSecBoard, kPrice, kPrice, depths, prices);
    topics_test::ExpectDecodeCases({
        {&VogSecBoardSnapshotRep::_desc, "whole", T("30", Cat(snapshot, "0A 01 00 0A 01 01")), kRoundTrips},
        {&VogSecBoardSnapshotRep::_desc, "no bidDepth", T("30", Cat(kSecBoard, kPrice, kPrice, prices, "0A 01 00")),
         -129},
        {&VogSecBoardSnapshotRep::_desc, "status as INTEGER", T("30", Cat(snapshot, "02 01 00 0A 01 01")), -140},
        {&VogSecBoardConvertPriceYieldReq::_desc, "without settleDate", T("30", Cat(kSecBoard, kPrice)), kRoundTrips},
        {&VogSecBoardConvertYieldPriceReq::_desc, "with settleDate",
         T("30", Cat(kSecBoard, "02 04 01 34 FD F5", kPrice)), kRoundTrips},
        {&VogSecBoardSetLastPriceOrLastYield::_desc, "neither price nor yield", T("30", kSecBoard), kRoundTrips},
        {&VogSecBoardSetRefPrice::_desc, "indefinite, ends after refPrice",
         Cat("30 80", kSecBoard, "A1 02 09 00", "00 00"), kDecodes},
        {&VogSecBoardSetRefPrice::_desc, "second EOC octet not zero", Cat("30 80", kSecBoard, "A1 02 09 00", "00 01"),
         kDecodes, true},
    });

    VogSecBoardConvertPriceYieldReq toYield;
    toYield.secBoardId = new VogSecBoardId;
    toYield.secBoardId->secCode = "S";
    toYield.secBoardId->boardId = "B";
    toYield.price = NewPrice(99.5);
    VogSecBoardConvertYieldPriceReq toPrice;
    toPrice.secBoardId = new VogSecBoardId(*toYield.secBoardId);
    toPrice.yield = NewPrice<VogYield>(99.5);
    // Both requests have the same layout, so equal numbers give equal octets: the message type
    // alone tells a price from a yield.
    EXPECT_EQ(EncodeHex(toYield), EncodeHex(toPrice));

    VogSecBoardSnapshotRep snap;
    EXPECT_EQ(snap._getref("status", false), &snap.status);
    EXPECT_EQ(snap._getref("bid", false), nullptr);
    EXPECT_NE(snap._getref("bid", true), nullptr);
}

TEST(SecBoardRecords, ARowWithoutItsMandatoryRecordsIsNotEncoded)
{
    VogSecBoardRep row;
    AsnBuf b;
    std::vector<char> block(256);
    b.Init(block.data(), static_cast<unsigned>(block.size()));
    // The encoder fills the buffer from its end towards its start, so the buffer has to be in
    // reverse write mode before BEncPdu.
    b.ResetInWriteRvsMode();
    AsnLen length = 0;
    EXPECT_EQ(row.BEncPdu(b, length), 0);
    row.seqContext = new VogSequenceContext;
    EXPECT_EQ(EncodeHex(row), "") << "secBoardId is still absent";
    row.secBoardId = new VogSecBoardId;
    // Presence is what counts, not content: an empty key encodes as two empty texts, 30 04 04 00
    // 04 00, which with the empty context's two octets makes 08.
    EXPECT_EQ(EncodeHex(row), "30 08 30 00 30 04 04 00 04 00");
}

TEST(SecBoardQueries, ANewSnapshotHoldsZeros)
{
    VogSecBoardSnapshotRep snap;
    EXPECT_EQ(static_cast<int>(snap.bidDepth), 0);
    EXPECT_EQ(static_cast<int>(snap.status), 0);
    EXPECT_EQ(static_cast<int>(snap.inheritedStatus), 0);
}

} // namespace
