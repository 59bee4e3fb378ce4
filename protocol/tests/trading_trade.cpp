// Trades and trade allocations: two row kinds with the same member names but
// different tags, identifiers assigned strictly by position, and the
// allocation transaction the host expects octet for octet.
#include "trading_support.h"

#include <vogmsg/VOGTRADE.h>
#include <vogmsg/VOGTRADEALLOCATION.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace trading_test;

const std::string kSecBoard = T("30", "04 01 41 04 01 42");
const std::string kTradeId = T("30", "04 02 54 31");
// A sequence around a REAL zero, which BER writes with no content octets.
const std::string kZero = T("30", "09 00");
const std::string kDateTime = T("30", "02 01 01 02 01 02");
// This form has a third integer after the date and time. The row types differ in which form they
// carry.
const std::string kDateTimeMS = T("30", "02 01 01 02 01 02 02 01 03");

TEST(VogTradeRep, KeyAndGroupsByPosition)
{
    Vog::VogTradeRep row;
    // The key is a plain sequence here, while the dynamics group is recognised by its context tag
    // A2. That lets the decoder pass over the absent statics.
    Decoded d = DecodeHex(row, T("30", Cat("30 00", kTradeId, T("A2", "0A 01 01"))));
    ASSERT_TRUE(d.ok) << d.log;
    EXPECT_EQ(GetText(row, "tradeId.tradeNo"), "T1");
    EXPECT_EQ(GetInt(row, "dynamics.status"), 1);
    EXPECT_FALSE(Has(row, "statics"));
    EXPECT_FALSE(Has(row, "dynamics.amendTime"));

    Vog::VogTradeRep bare;
    // Only the empty leading sequence is present. The key and both groups are optional, so this
    // decodes without a message in the log.
    d = DecodeHex(bare, "30 02 30 00");
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.log, "");
    EXPECT_FALSE(Has(bare, "tradeId"));
    EXPECT_FALSE(Has(bare, "statics"));
    EXPECT_FALSE(Has(bare, "dynamics"));

    // The last-trades row tags its key [1]: a universal key there is foreign.
    Vog::VogTradeLastNRep lastN;
    // The optional key does not match tag 30 and is passed over, as are the groups after it. The
    // six octets remain unread, and that is what gets refused.
    d = DecodeHex(lastN, T("30", Cat("30 00", kTradeId)));
    EXPECT_EQ(d.code, -135);
    EXPECT_NE(d.log.find("ERROR - Length discrepancy on sequence."), std::string::npos);
    Vog::VogTradeLastNRep tagged;
    // A1 replaces the key's 30 instead of wrapping it, so the text 04 02 54 31 follows directly.
    // Dynamics is A3 in this row, against A2 in VogTradeRep.
    ASSERT_TRUE(DecodeHex(tagged, T("30", Cat("30 00", T("A1", "04 02 54 31"), T("A3", "0A 01 02")))).ok);
    EXPECT_EQ(GetText(tagged, "tradeId.tradeNo"), "T1");
    EXPECT_EQ(GetInt(tagged, "dynamics.status"), 2);

    Vog::VogTradeSingleRep single;
    // 31 is the SET tag where a SEQUENCE is required. The message names VogTradeRep::BDec because
    // that decoder does the work for VogTradeSingleRep.
    d = DecodeHex(single, "31 02 30 00");
    EXPECT_EQ(d.code, -130);
    EXPECT_NE(d.log.find("VogTradeRep::BDec: ERROR - wrong tag"), std::string::npos) << d.log;
}

TEST(VogTradeRepStatic, TradersAndFirmsByPosition)
{
    // The texts after the time share tag 04, so only their order separates traders from firms.
    // Swapping two of them would still decode, but into the wrong members.
    const std::string head = Cat(kDateTimeMS, "04 01 41", "04 01 42", "04 01 43");
    const std::string rest = Cat(kSecBoard, "04 01 49", kZero, "02 01 0A", kZero);
    Vog::VogTradeRepStatic statics;
    // A9 00 is a details group with no members. The group must count as present even though
    // nothing inside it is.
    const Decoded d = DecodeHex(statics, T("30", Cat(head, "04 01 44", rest, T("A9", ""))));
    ASSERT_TRUE(d.ok) << d.log;
    EXPECT_EQ(GetText(statics, "buyTraderId"), "A");
    EXPECT_EQ(GetText(statics, "sellFirmId"), "D");
    ASSERT_TRUE(Has(statics, "details"));
    EXPECT_FALSE(Has(statics, "details.yield"));

    Vog::VogTradeRepStatic short3;
    // With only three texts, the fourth position meets the tag 30 of kSecBoard, so decoding stops
    // there with -120 instead of shifting later values forward.
    EXPECT_EQ(DecodeHex(short3, T("30", Cat(head, rest))).code, -120);
}

TEST(VogTradeRepStaticDetails, EmptyAndMalformedContent)
{
    Vog::VogTradeRepStaticDetails empty;
    Decoded d = DecodeHex(empty, "30 00");
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.log, "");
    EXPECT_FALSE(Has(empty, "negDealDsmStatus"));
    Vog::VogTradeRepStaticDetails constructedStatus;
    // A8 is context tag 8 in constructed form with a whole ENUMERATED inside. The group refuses it
    // with -111, although every member of the group may be absent.
    d = DecodeHex(constructedStatus, T("30", T("A8", "0A 01 01")));
    EXPECT_EQ(d.code, -111);
}

TEST(VogTradeLastNRepStatic, ConstructedInstrument)
{
    Vog::VogTradeLastNRepStatic statics;
    const Decoded d = DecodeHex(
        statics, T("30", Cat(kSecBoard, T("24", "04 01 49 04 01 44"), kZero, "02 01 0A", kZero, kDateTimeMS)));
    ASSERT_TRUE(d.ok) << d.log;
    EXPECT_EQ(GetText(statics, "instrId"), "ID");
    EXPECT_EQ(GetText(statics, "secBoard.boardId"), "B");
}

TEST(VogTradeSourceRep, WithoutCrossingFlag)
{
    Vog::VogTradeSourceRep row;
    // After the two booleans comes a text where the crossing flag is due. The flag is mandatory,
    // so the row fails with -162.
    const Decoded d = DecodeHex(row, T("30", Cat("30 00", "04 01 53", "01 01 FF", "01 01 00", "04 01 4E")));
    EXPECT_EQ(d.code, -162);
}

TEST(VogTradeRepDynamic, MergeTakesStatusAndPresentAmendTime)
{
    Vog::VogTradeRepDynamic stored;
    SetInt(stored, "status", 1);
    SetInt(stored, "amendTime.date", 20250101);
    Vog::VogTradeRepDynamic update;
    SetInt(update, "status", 2);
    // The update has no amendTime yet, so the merge replaces status but keeps the stored time.
    // Once the update carries one, the second merge overwrites it.
    stored |= update;
    EXPECT_EQ(GetInt(stored, "status"), 2);
    EXPECT_EQ(GetInt(stored, "amendTime.date"), 20250101);
    SetInt(update, "amendTime.date", 20250102);
    stored |= update;
    EXPECT_EQ(GetInt(stored, "amendTime.date"), 20250102);
}

// --- allocations

const std::string kAllocationId = T("30", Cat(kTradeId, "0A 01 01", "02 01 02")); // T1, sell, allocation 2

TEST(VogTradeAllocationAdd, TheHostsTwentyFiveOctets)
{
    Vog::VogTradeAllocationAdd add;
    SetText(add, "fromTradeAllocationId.tradeId.tradeNo", "T1");
    SetInt(add, "fromTradeAllocationId.buySell", 1);
    SetInt(add, "fromTradeAllocationId.allocationNo", 2);
    SetInt(add, "allocationQty", 100);
    SetText(add, "trdAccId", "A");
    SetInt(add, "positionType", 1);
    // 17 hex is 23 octets of content: 14 for the allocation identifier, then three each for the
    // quantity 100 (64), the account "A" and the position type. With the two header octets that
    // makes 25.
    const std::string golden = "30 17 30 0C 30 04 04 02 54 31 0A 01 01 02 01 02 02 01 64 04 01 41 0A 01 01";
    EXPECT_EQ(EncodeHex(add), golden);
    Vog::VogTradeAllocationAdd back;
    ASSERT_TRUE(DecodeHex(back, golden).ok);
    EXPECT_EQ(GetText(back, "fromTradeAllocationId.tradeId.tradeNo"), "T1");
    EXPECT_EQ(GetInt(back, "allocationQty"), 100);
    EXPECT_FALSE(Has(back, "tradeReference"));
    EXPECT_EQ(EncodeHex(back), golden);
}

// Builds a statics element with refs placed between the fixed members and the tail. An empty refs
// is skipped by Cat, so it leaves no gap in the hex.
std::string AllocationStatic(const std::string& refs, const std::string& tail)
{
    return T("30", Cat(kTradeId, "02 01 64", "04 01 41", "0A 01 00", refs, tail));
}

TEST(VogTradeAllocationRepStatic, ReferencesInTheMiddle)
{
    Vog::VogTradeAllocationRepStatic none;
    ASSERT_TRUE(DecodeHex(none, AllocationStatic("", Cat(kDateTime, "04 01 55"))).ok);
    EXPECT_FALSE(Has(none, "tradeReference"));
    EXPECT_FALSE(Has(none, "brokerRef"));
    EXPECT_FALSE(Has(none, "fromAllocationNo"));
    EXPECT_EQ(GetText(none, "userId"), "U");

    Vog::VogTradeAllocationRepStatic broker;
    // A2 selects brokerRef by its tag, so the absent tradeReference is not filled by mistake. 83
    // 01 01 after the user is fromAllocationNo with value 1.
    ASSERT_TRUE(DecodeHex(broker, AllocationStatic(T("A2", "04 01 52"), Cat(kDateTime, "04 01 55", "83 01 01"))).ok);
    EXPECT_FALSE(Has(broker, "tradeReference"));
    EXPECT_EQ(GetText(broker, "brokerRef"), "R");
    EXPECT_EQ(GetInt(broker, "fromAllocationNo"), 1);

    Vog::VogTradeAllocationRepStatic noUser;
    // The optional allocation number arrives where the mandatory userId is due. Its tag 83 cannot
    // stand for the text, so the decoder reports a missing member.
    const Decoded d = DecodeHex(noUser, AllocationStatic("", Cat(kDateTime, "83 01 01")));
    EXPECT_EQ(d.code, -105);
    EXPECT_NE(d.log.find("ERROR - SEQUENCE is missing non-optional elmt."), std::string::npos);
}

TEST(VogTradeAllocationRep, RowsWithoutGroups)
{
    // The same row in definite and indefinite length. In the second, 80 gives no length and the
    // closing 00 00 ends the content; both must give the same members.
    for (const std::string& hex :
         {T("30", Cat("30 00", kAllocationId)), Cat("30 80", "30 00", kAllocationId, "00 00")}) {
        Vog::VogTradeAllocationRep row;
        const Decoded d = DecodeHex(row, hex);
        EXPECT_TRUE(d.ok) << hex << d.log;
        EXPECT_EQ(GetInt(row, "tradeAllocationId.allocationNo"), 2);
        EXPECT_FALSE(Has(row, "statics"));
        EXPECT_FALSE(Has(row, "dynamics"));
    }
}

TEST(VogTradeAllocationRep, DynamicsUpdateKeepsTheStatics)
{
    Vog::VogTradeAllocationRep stored;
    Vog::VogTradeAllocationRep full;
    // AllocationStatic returns a plain sequence. Replacing its first two characters, "30", with
    // "A1" makes it the tagged statics group, and the length stays valid because only the tag
    // changes.
    ASSERT_TRUE(DecodeHex(full,
                          T("30",
                            Cat(T("30", "A2 03 02 01 04"), kAllocationId,
                                AllocationStatic("", Cat(kDateTime, "04 01 55")).replace(0, 2, "A1"),
                                T("A2", "02 01 64 0A 01 01"))))
                    .ok);
    stored = full;
    Vog::VogTradeAllocationRep update;
    // The update carries seqNum 9 and the dynamics 40 (28 hex) and 2, but no statics.
    ASSERT_TRUE(
        DecodeHex(update, T("30", Cat(T("30", "A1 03 02 01 09"), kAllocationId, T("A2", "02 01 28 0A 01 02")))).ok);
    stored |= update;
    EXPECT_EQ(GetText(stored, "statics.userId"), "U");
    EXPECT_EQ(GetInt(stored, "dynamics.allocationBalance"), 40);
    EXPECT_EQ(GetInt(stored, "dynamics.allocationStatus"), 2);
    EXPECT_EQ(GetInt(stored, "seqContext.seqNum"), 9);
    // The update has no recNum, so the stored 4 survives beside the new seqNum 9: the merge goes
    // into nested records member by member instead of replacing them whole.
    EXPECT_EQ(GetInt(stored, "seqContext.recNum"), 4);
    EXPECT_EQ(GetText(stored, "tradeAllocationId.tradeId.tradeNo"), "T1");
}

} // namespace
