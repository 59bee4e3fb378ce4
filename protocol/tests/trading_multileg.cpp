// Multi-leg orders and market-maker order blocks: the leg and pair lists on the
// wire and by position, the leg tags that differ between new and amended
// orders, and merges that replace lists instead of merging them.
#include "trading_support.h"

#include <vogmsg/VOGORDERMARKETMAKERBLOCK.h>
#include <vogmsg/VOGORDERMULTILEG.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace trading_test;

const std::string kOrderId = T("30", "04 02 4F 31");
// A sequence with a REAL of no content bytes, which BER reads as zero. A yield that was created
// but never filled encodes to this.
const std::string kZero = T("30", "09 00");

// --- multi-leg orders

void Leg(Vog::VogOrderMultiLegSetOfSeq* leg, const char* secCode, int ratio)
{
    // Callers pass the results of Append and of a cast unchecked, so null is caught here. The
    // assertion leaves only this helper, and the calling test carries on.
    ASSERT_NE(leg, nullptr);
    SetText(*leg, "secBoardId.secCode", secCode);
    SetInt(*leg, "buySell", 0);
    SetInt(*leg, "ratio", ratio);
}

Vog::VogOrderMultiLeg NewMultiLeg()
{
    Vog::VogOrderMultiLeg order;
    SetText(order, "multiLegSecBoardId.secCode", "ML");
    SetInt(order, "duration", 3);
    SetInt(order, "quantity", 10);
    return order;
}

TEST(VogOrderMultiLeg, LegListOnTheWire)
{
    const std::string head = Cat(T("30", "04 02 4D 4C"), "0A 01 03", "02 01 0A");
    Vog::VogOrderMultiLeg order = NewMultiLeg();
    EXPECT_EQ(EncodeHex(order), T("30", Cat(head, "31 00")));

    Leg(order.legList.Append(), "A", 1);
    Leg(order.legList.Append(), "B", 2);
    // Each leg has 11 bytes of content, 5 for the board id and 3 each for buySell and ratio, so
    // the list holds 26. The legs keep the order in which they were appended.
    const std::string wire =
        T("30",
          Cat(head,
              T("31", Cat(T("30", "30 03 04 01 41 0A 01 00 02 01 01"), T("30", "30 03 04 01 42 0A 01 00 02 01 02")))));
    EXPECT_EQ(EncodeHex(order), wire);

    Vog::VogOrderMultiLeg back;
    const Decoded d = DecodeHex(back, wire);
    ASSERT_TRUE(d.ok) << d.log;
    ASSERT_EQ(back.legList.Count(), 2u);
    EXPECT_EQ(GetText(*back.legList.First(), "secBoardId.secCode"), "A");
    EXPECT_EQ(GetText(*back.legList.Last(), "secBoardId.secCode"), "B");
    // Decoding leaves the list's cursor on the last leg read, so code that walks with the cursor
    // has to move it back to the start first.
    EXPECT_EQ(back.legList.Curr(), back.legList.Last());

    Vog::VogOrderMultiLeg empty;
    ASSERT_TRUE(DecodeHex(empty, T("30", Cat(head, "31 00"))).ok);
    EXPECT_EQ(empty.legList.Count(), 0u);
}

TEST(VogOrderMultiLeg, LegsTagTheirOptionalsDifferently)
{
    Vog::VogOrderMultiLegSetOfSeq leg;
    Leg(&leg, "A", 1);
    At(leg, "yield", true);
    EXPECT_EQ(EncodeHex(leg), T("30", Cat("30 03 04 01 41", "0A 01 00", "02 01 01", "A5 02 09 00")));

    Vog::VogOrderMultiLegAmendSetOfSeq amend;
    At(amend, "orderId", true);
    SetText(amend, "orderId.orderNo", "O1");
    SetInt(amend, "buySell", 0);
    SetInt(amend, "ratio", 1);
    At(amend, "yield", true);
    // An amended leg starts with an order id where a new leg has a board id, and its yield is tag
    // [6] instead of [5]. A5 therefore means yield in a new leg and price in an amended one.
    EXPECT_EQ(EncodeHex(amend), T("30", Cat(kOrderId, "0A 01 00", "02 01 01", "A6 02 09 00")));

    // Yield before price in a definite leg ends in the leg's length check.
    Vog::VogOrderMultiLegAmendSetOfSeq late;
    EXPECT_EQ(DecodeHex(late, T("30", Cat(kOrderId, "0A 01 00", "02 01 01", "A6 02 09 00", "A5 02 09 00"))).code, -103);
    Vog::VogOrderMultiLegSetOfSeq lateNew;
    // Members are read in a fixed order: once yield is taken, a price tag is no longer expected
    // and its bytes are left over. Price is A4 in this leg and A5 in the amended one, and the
    // error code depends on the record as well, -108 here and -103 there.
    EXPECT_EQ(
        DecodeHex(lateNew, T("30", Cat("30 03 04 01 41", "0A 01 00", "02 01 01", "A5 02 09 00", "A4 02 09 00"))).code,
        -108);
}

TEST(VogOrderMultiLegApprove, MayBeEmpty)
{
    Vog::VogOrderMultiLegApprove approve;
    EXPECT_EQ(EncodeHex(approve), "30 00");
    Vog::VogOrderMultiLegApprove back;
    ASSERT_TRUE(DecodeHex(back, "30 00").ok);
    EXPECT_FALSE(Has(back, "multiLegId"));
    EXPECT_FALSE(Has(back, "approveTraderId"));
    Vog::VogOrderMultiLegApprove trader;
    ASSERT_TRUE(DecodeHex(trader, T("30", Cat(kOrderId, "04 01 55"))).ok);
    EXPECT_EQ(GetText(trader, "multiLegId.orderNo"), "O1");
    EXPECT_EQ(GetText(trader, "approveTraderId"), "U");
}

TEST(VogOrderMultiLegRep, RowKeyByPosition)
{
    const std::string statics = T("A1",
                                  Cat("30 06 04 01 41 04 01 42", "04 01 4D", "04 01 55", "04 01 46", "02 01 0A",
                                      "02 01 02", T("30", "02 01 01 02 01 02 02 01 03"), "0A 01 03"));
    Vog::VogOrderMultiLegRep row;
    const Decoded d = DecodeHex(row, T("30", Cat("30 00", statics)));
    ASSERT_TRUE(d.ok) << d.log;
    // The leading 30 00 is a member of its own. It must not be taken for multiLegId, although both
    // carry tag 30.
    EXPECT_FALSE(Has(row, "multiLegId"));
    EXPECT_FALSE(Has(row, "dynamics"));
    EXPECT_EQ(GetInt(row, "statics.numLegs"), 2);
    EXPECT_EQ(GetInt(row, "statics.quantity"), 10);

    Vog::VogOrderMultiLegRep late;
    // The order id now comes after the statics, when its place has passed, so the decoder refuses
    // the row.
    EXPECT_EQ(DecodeHex(late, T("30", Cat("30 00", statics, kOrderId))).code, -132);
}

TEST(VogOrderMultiLeg, MergeReplacesLegsAndKeepsAbsentMembers)
{
    Vog::VogOrderMultiLeg target = NewMultiLeg();
    SetText(target, "trdAccId", "ACC");
    SetBool(target, "purgeOnLogoff", true);
    Leg(target.legList.Append(), "A", 1);
    Leg(target.legList.Append(), "B", 1);

    Vog::VogOrderMultiLeg update;
    SetInt(update, "duration", 1);
    SetInt(update, "quantity", 20);
    // The leg list is part of every order, so the update's empty list replaces both legs. The
    // account, the purge flag and the board code were not set in the update and stay. Whoever
    // amends by merging must therefore put the full leg list into the update.
    target |= update;
    EXPECT_EQ(target.legList.Count(), 0u);
    EXPECT_EQ(GetText(target, "trdAccId"), "ACC");
    EXPECT_TRUE(Has(target, "purgeOnLogoff"));
    EXPECT_EQ(GetText(target, "multiLegSecBoardId.secCode"), "ML");
    EXPECT_EQ(GetInt(target, "duration"), 1);
    EXPECT_EQ(GetInt(target, "quantity"), 20);
}

TEST(VogOrderMultiLeg, MemberAccessByName)
{
    Vog::VogOrderMultiLeg order;
    EXPECT_EQ(order._getref("legList", false), &order.legList);
    EXPECT_EQ(order._getref("purgeOnLogoff", false), nullptr);
    EXPECT_EQ(order._getref("PurgeOnLogoff", true), nullptr);
    EXPECT_EQ(order._getref("legList.0", true), nullptr);
}

TEST(VogOrderMultiLegSetOf, PositionsByName)
{
    Vog::VogOrderMultiLegSetOf legs;
    // A bare number only looks up and adds nothing, even with true, while the insert form adds an
    // element even with false.
    EXPECT_EQ(legs._getref("0", true), nullptr);
    ASSERT_NE(legs._getref("insert 0", false), nullptr);
    Leg(legs.First(), "A", 1);
    Leg(legs.Append(), "C", 3);
    AsnType* middle = legs._getref("insert 1", false);
    ASSERT_NE(middle, nullptr);
    Leg(dynamic_cast<Vog::VogOrderMultiLegSetOfSeq*>(middle), "B", 2);
    EXPECT_EQ(legs._getref("1", false), middle);
    EXPECT_EQ(legs.GetCurrElmtIndex(), 1u);
    EXPECT_EQ(legs._getref("insert 4", false), nullptr);
    EXPECT_EQ(legs._getref("3", false), nullptr);
    // An index beyond the end lands on the last leg, here 2. Stepping on from there takes the
    // cursor off the list: GoNext gives null and the index reads 3, the same as the count.
    legs.SetCurrElmt(10);
    EXPECT_EQ(GetText(*legs.Curr(), "secBoardId.secCode"), "C");
    EXPECT_EQ(legs.GetCurrElmtIndex(), 2u);
    EXPECT_EQ(legs.GoNext(), nullptr);
    EXPECT_EQ(legs.GetCurrElmtIndex(), 3u);
}

// --- market-maker order blocks

// A pair told apart from the others by its first order's quantity.
void Pair(Vog::VogOrderMarketMakerBlockSetOfSeq* pair, int quantity)
{
    // The two flags set below differ on purpose for the wire check: firstTopup gives 00 and
    // replaceCurrent FF, so a swap would show.
    ASSERT_NE(pair, nullptr);
    SetText(*pair, "firstOrder.secBoardId.secCode", "A");
    SetInt(*pair, "firstOrder.type", 0);
    SetInt(*pair, "firstOrder.buySell", 0);
    SetInt(*pair, "firstOrder.quantity", quantity);
    SetInt(*pair, "firstOrder.duration", 3);
    SetBool(*pair, "firstTopup", false);
    SetBool(*pair, "replaceCurrent", true);
}

// Walks the list once through next and once through prev. The backward walk inserts at the front,
// so both vectors end up in list order and differ only if one chain of links is wrong. Each pair
// must have a firstOrder, because it is dereferenced without a check.
std::vector<int> Quantities(const Vog::VogOrderMarketMakerBlockSetOf& l)
{
    std::vector<int> forward, backward;
    for (auto* r = l.first; r; r = r->next)
        forward.push_back(static_cast<int>(r->elmt->firstOrder->quantity));
    for (auto* r = l.last; r; r = r->prev)
        backward.insert(backward.begin(), static_cast<int>(r->elmt->firstOrder->quantity));
    EXPECT_EQ(forward, backward) << "links disagree";
    return forward;
}

TEST(VogOrderMarketMakerBlock, EmptyBlocksOnTheWire)
{
    Vog::VogOrderMarketMakerBlock block;
    EXPECT_EQ(EncodeHex(block), "30 02 31 00");
    SetInt(block, "orderNum", 3);
    EXPECT_EQ(EncodeHex(block), "30 05 81 01 03 31 00");
    for (const char* hex : {"30 02 31 00", "30 05 81 01 03 31 00"}) {
        Vog::VogOrderMarketMakerBlock back;
        const Decoded d = DecodeHex(back, hex);
        EXPECT_TRUE(d.ok) << hex << d.log;
        EXPECT_EQ(back.mmorderList.Count(), 0u);
    }
}

TEST(VogOrderMarketMakerBlock, PairsKeepTheirOrder)
{
    Vog::VogOrderMarketMakerBlock block;
    Pair(block.mmorderList.Append(), 1);
    Pair(block.mmorderList.Append(), 2);
    // A pair has 25 bytes of content: 19 for the first order with its header and 3 for each flag.
    const std::string pair1 =
        T("30", Cat(T("30", "30 03 04 01 41 0A 01 00 0A 01 00 02 01 01 0A 01 03"), "01 01 00", "01 01 FF"));
    const std::string wire = T("30",
                               T("31",
                                 Cat(pair1,
                                     T("30",
                                       Cat(T("30",
                                             "30 03 04 01 41 0A 01 00 0A 01 00 02 01 02 "
                                             "0A 01 03"),
                                           "01 01 00", "01 01 FF")))));
    EXPECT_EQ(EncodeHex(block), wire);
    Vog::VogOrderMarketMakerBlock back;
    const Decoded d = DecodeHex(back, wire);
    ASSERT_TRUE(d.ok) << d.log;
    EXPECT_EQ(Quantities(back.mmorderList), (std::vector<int>{1, 2}));
    EXPECT_EQ(back.mmorderList.Curr(), back.mmorderList.Last());

    Vog::VogOrderMarketMakerBlock copy(block);
    std::unique_ptr<AsnType> listClone(block.mmorderList.Clone());
    EXPECT_EQ(Quantities(copy.mmorderList), (std::vector<int>{1, 2}));
    EXPECT_NE(copy.mmorderList.First(), block.mmorderList.First());
    EXPECT_EQ(EncodeHex(*listClone), EncodeHex(block.mmorderList));
    EXPECT_EQ(Quantities(block.mmorderList), (std::vector<int>{1, 2}));

    Vog::VogOrderMarketMakerBlock emptied = block;
    SetInt(emptied, "orderNum", 3);
    // Merging an empty block empties the list, since a list is replaced as a whole, but orderNum
    // is absent from the source and survives as 3.
    emptied |= Vog::VogOrderMarketMakerBlock();
    EXPECT_EQ(emptied.mmorderList.Count(), 0u);
    EXPECT_EQ(GetInt(emptied, "orderNum"), 3);
}

TEST(VogOrderMarketMakerBlockSetOf, ListOperations)
{
    Vog::VogOrderMarketMakerBlockSetOf l;
    ASSERT_NE(l._getref("insert 0", false), nullptr);
    EXPECT_EQ(l.Count(), 1u);
    Pair(l.First(), 1);
    Pair(l.Append(), 3);
    AsnType* middle = l._getref("insert 1", false);
    ASSERT_NE(middle, nullptr);
    Pair(dynamic_cast<Vog::VogOrderMarketMakerBlockSetOfSeq*>(middle), 2);
    EXPECT_EQ(Quantities(l), (std::vector<int>{1, 2, 3}));
    // A position past the end is refused, and so is anything after the number, even a single
    // blank. None of these may add an element although creation is on, which the count of 3
    // confirms.
    for (const char* refused : {"insert 4", "3", "1x", "1 ", "insert 1x"})
        EXPECT_EQ(l._getref(refused, true), nullptr) << refused;
    EXPECT_EQ(l.Count(), 3u);

    Vog::VogOrderMarketMakerBlockSetOf copy;
    copy = l;
    // Assignment copies the pairs but leaves the cursor off the list. InsertBefore then puts its
    // element at the front, and once the cursor has stepped past the last pair, InsertAfter puts
    // its element at the end. That gives 0 to 4 in order, while the source keeps 1, 2, 3.
    EXPECT_EQ(copy.Curr(), nullptr);
    Pair(copy.InsertBefore(), 0);
    copy.SetCurrToLast();
    copy.GoNext();
    Pair(copy.InsertAfter(), 4);
    EXPECT_EQ(Quantities(copy), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Quantities(l), (std::vector<int>{1, 2, 3}));
}

TEST(VogOrderMarketMakerBlockSetOf, ElementsThatAreNoSequence)
{
    // Two zero bytes mark the end of contents only under an indefinite length. Inside this
    // definite SET they count as an element with the wrong tag, just like the boolean.
    for (const std::string& hex : {T("31", "01 01 FF"), T("31", "00 00")}) {
        Vog::VogOrderMarketMakerBlockSetOf l;
        const Decoded d = DecodeHex(l, hex);
        EXPECT_EQ(d.code, -113) << hex;
        EXPECT_NE(d.log.find("Unexpected Tag"), std::string::npos);
    }
}

TEST(VogOrderEntryBlock, YieldWithoutPriceFollowsTheQuantity)
{
    Vog::VogOrderEntryBlock entry;
    SetText(entry, "secBoardId.secCode", "A");
    SetInt(entry, "type", 0);
    SetInt(entry, "buySell", 0);
    SetInt(entry, "quantity", 10);
    SetInt(entry, "duration", 3);
    // Yield is set last but written before the duration, since the encoder follows the record's
    // order and not that of the setters. Here it carries the plain tag 30, unlike in the legs
    // above.
    At(entry, "yield", true);
    const std::string head = Cat("30 03 04 01 41", "0A 01 00", "0A 01 00", "02 01 0A");
    EXPECT_EQ(EncodeHex(entry), T("30", Cat(head, kZero, "0A 01 03")));

    SetInt(entry, "visibleQuantity", 5);
    const std::string wire = T("30", Cat(head, "82 01 05", kZero, "0A 01 03"));
    EXPECT_EQ(EncodeHex(entry), wire);
    Vog::VogOrderEntryBlock back;
    ASSERT_TRUE(DecodeHex(back, wire).ok);
    EXPECT_TRUE(Has(back, "yield"));
    EXPECT_FALSE(Has(back, "price"));
    EXPECT_EQ(GetInt(back, "visibleQuantity"), 5);
    EXPECT_EQ(EncodeHex(back), wire);
}

} // namespace
