// The order book: price points and their lists (navigation, access by
// position, the list on the wire), the by-price record whose merge replaces the
// lists, and the by-order rows that clear the book, drop a row or store one.
#include "trading_support.h"

#include <vogmsg/VOGORDERBOOK.h>
#include <vogmsg/orderbookrows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace trading_test;
using Vog::VogPricePoint;
using Vog::VogPricePointList;

const std::string kSecBoard = T("30", "04 01 41 04 01 42");
// This price has no decimals and takes 4 octets. With 3 for the depth and 3 for the boolean, a
// point built by Point has 10 octets of content, so it starts with 30 0A.
const std::string kPrice = T("30", "09 00");
// A price point with userDepth d and no optional member.
std::string Point(const char* depthHex) { return T("30", Cat(kPrice, std::string("02 01 ") + depthHex, "01 01 00")); }

// Price points are told apart by their userDepth; each gets the mandatory price
// it needs to be encoded.
void Mark(VogPricePoint* p, int depth)
{
    // A failed ASSERT leaves just this function, not the test that called it. The caller goes on,
    // and the missing mark shows up in its own comparisons.
    ASSERT_NE(p, nullptr);
    At(*p, "price", true);
    SetInt(*p, "userDepth", depth);
}
// Null becomes -1, which no test uses as a depth, so one number can say both whether there is an
// element and which one it is.
int MarkOf(const VogPricePoint* p) { return p ? static_cast<int>(p->userDepth) : -1; }

// The marks from first to last, and back from last to first, which must agree.
std::vector<int> Marks(const VogPricePointList& l)
{
    std::vector<int> forward;
    // The links are followed directly and not through GoNext, because moving the current element
    // would disturb what the tests check afterwards.
    for (auto* r = l.first; r; r = r->next)
        forward.push_back(MarkOf(r->elmt));
    std::vector<int> backward;
    for (auto* r = l.last; r; r = r->prev)
        backward.insert(backward.begin(), MarkOf(r->elmt));
    // An insertion or removal that repairs just one direction of the links leaves a list that
    // still looks right from one end. Walking both ways exposes it, and the count must agree as
    // well.
    EXPECT_EQ(forward, backward) << "links disagree";
    EXPECT_EQ(forward.size(), l.Count());
    return forward;
}

VogPricePointList ListOf(std::initializer_list<int> marks)
{
    VogPricePointList l;
    for (int m : marks)
        Mark(l.Append(), m);
    // The list may be copied on its way out, and a copied list has no current element. Tests that
    // depend on one set it themselves after calling this.
    return l;
}

// Each case starts from the marks 1 and 2 with the last element current. A lookup that fails must
// leave both as they were, which shows as {1, 2} and 2.
struct GetrefCase {
    const char* name;
    bool create;
    int result; // mark of the element returned, -1 for null, 0 for a new element
    std::vector<int> after; // marks afterwards (a new element shows as 0)
    int current; // mark of the current element afterwards, -1 for none
};

// The quotes make a trailing blank visible, which is the whole difference between the names 1 and
// 1 followed by a space.
void PrintTo(const GetrefCase& c, std::ostream* os) { *os << '"' << c.name << '"' << (c.create ? " create" : ""); }

class PricePointListGetref : public ::testing::TestWithParam<GetrefCase> {};

TEST_P(PricePointListGetref, ReadsPositionsAndInsertsLikeTheScanFormats)
{
    const GetrefCase& c = GetParam();
    VogPricePointList l = ListOf({1, 2});
    // Starting at the last element makes a move visible: reading position 0 must change the
    // current mark from 2 to 1, while a rejected name leaves it at 2.
    l.SetCurrToLast();
    AsnType* got = l._getref(c.name, c.create);
    if (c.result < 0) {
        EXPECT_EQ(got, nullptr);
    } else {
        ASSERT_NE(got, nullptr);
        // A successful lookup is not a pure read, since the element it returns also becomes the
        // current one, whether it was found or inserted.
        EXPECT_EQ(got, l.Curr());
        EXPECT_EQ(MarkOf(dynamic_cast<VogPricePoint*>(got)), c.result);
    }
    EXPECT_EQ(Marks(l), c.after);
    EXPECT_EQ(MarkOf(l.Curr()), c.current);
}

// Positions count from 0, so name 1 reads the element marked 2. An insertion may go up to the
// count: insert 2 appends to two elements, insert 3 is refused. The create flag has no say in
// either form; it neither enables an insertion nor adds an element for a position past the end.
// Anything behind the number, even a blank, makes the name invalid.
INSTANTIATE_TEST_SUITE_P(
    OnTwoElements, PricePointListGetref,
    ::testing::Values(GetrefCase{"insert 0", false, 0, {0, 1, 2}, 0}, GetrefCase{"insert 0", true, 0, {0, 1, 2}, 0},
                      GetrefCase{"insert 1", false, 0, {1, 0, 2}, 0}, GetrefCase{"insert 2", false, 0, {1, 2, 0}, 0},
                      GetrefCase{"insert 3", true, -1, {1, 2}, 2}, GetrefCase{"2", true, -1, {1, 2}, 2},
                      GetrefCase{"1", false, 2, {1, 2}, 2}, GetrefCase{"0", true, 1, {1, 2}, 1},
                      GetrefCase{"1x", true, -1, {1, 2}, 2}, GetrefCase{"1 ", false, -1, {1, 2}, 2},
                      GetrefCase{"insert 1x", true, -1, {1, 2}, 2}, GetrefCase{"-1", true, -1, {1, 2}, 2},
                      GetrefCase{"price", true, -1, {1, 2}, 2}));

TEST(VogPricePointList, EmptyListGetref)
{
    VogPricePointList l;
    // With no elements there is no position 0 to read, and the create flag does not make one.
    // Position 0 is also the one place where an insertion is possible.
    EXPECT_EQ(l._getref("0", true), nullptr);
    EXPECT_EQ(l._getref("insert 1", true), nullptr);
    AsnType* first = l._getref("insert 0", false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, l.First());
    EXPECT_EQ(l.Count(), 1u);
}

TEST(VogPricePointList, NavigationAndPositions)
{
    VogPricePointList l = ListOf({1, 2, 3});
    // A position past the end is cut back to the last element, so 10 selects index 2 of three.
    l.SetCurrElmt(10);
    EXPECT_EQ(MarkOf(l.Curr()), 3);
    EXPECT_EQ(l.GetCurrElmtIndex(), 2u);
    EXPECT_EQ(l.GoNext(), nullptr);
    // Stepping off the end leaves the list without a current element, not on the last one. The
    // index then equals the count, here 3, so it must be checked before it is used as a position.
    EXPECT_EQ(l.Curr(), nullptr);
    EXPECT_EQ(l.GetCurrElmtIndex(), 3u);
    EXPECT_EQ(l.Next(), nullptr);
    l.SetCurrToFirst();
    // Next and Prev look at a neighbour without moving, as the following check of the current
    // element shows; GoNext and GoPrev move.
    EXPECT_EQ(MarkOf(l.Next()), 2);
    EXPECT_EQ(MarkOf(l.Curr()), 1);
    EXPECT_EQ(l.Prev(), nullptr);
    EXPECT_EQ(MarkOf(l.GoNext()), 2);
    EXPECT_EQ(MarkOf(l.GoPrev()), 1);
    EXPECT_EQ(l.GoPrev(), nullptr);

    VogPricePointList empty;
    empty.SetCurrElmt(0);
    EXPECT_EQ(empty.Curr(), nullptr);
    EXPECT_EQ(empty.First(), nullptr);
    // In an empty list the index is 0 as well, equal to the count, although there is no element at
    // 0.
    EXPECT_EQ(empty.GetCurrElmtIndex(), 0u);
}

TEST(VogPricePointList, CopiesHaveNoCurrentElementAndInsertAtTheEnds)
{
    VogPricePointList source = ListOf({1, 2});
    VogPricePointList assigned;
    Mark(assigned.Append(), 9);
    // Assignment discards the element marked 9 and copies the source, but not its current
    // position.
    assigned = source;
    EXPECT_EQ(Marks(assigned), (std::vector<int>{1, 2}));
    EXPECT_EQ(assigned.Curr(), nullptr);
    // Without a current element InsertBefore works at the front and InsertAfter at the back.
    // Stepping off the end two lines below creates that state again for the second half.
    Mark(assigned.InsertBefore(), 0);
    assigned.SetCurrToLast();
    EXPECT_EQ(assigned.GoNext(), nullptr);
    Mark(assigned.InsertAfter(), 3);
    EXPECT_EQ(Marks(assigned), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Marks(source), (std::vector<int>{1, 2}));

    VogPricePointList copied(source);
    EXPECT_EQ(copied.Curr(), nullptr);
    // The copy owns elements of its own, so adding to either list does not show in the other.
    EXPECT_NE(copied.First(), source.First());
    Mark(copied.InsertAfter(), 3);
    EXPECT_EQ(Marks(copied), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(EncodeHex(copied), T("31", Cat(Point("01"), Point("02"), Point("03"))));
}

TEST(VogPricePointList, CopyingInsertionsLeaveTheCurrentElement)
{
    VogPricePointList l = ListOf({2});
    VogPricePoint one, three;
    Mark(&one, 1);
    Mark(&three, 3);
    l.SetCurrToFirst();
    // The calls run from left to right around the current element 2, giving 1 2, then 1 2 3, then
    // 1 1 2 3 and finally 1 1 2 3 3. If InsertBeforeAndCopy made its new element current, the last
    // insertion would land in front of the 2.
    l.PrependCopy(one).AppendCopy(three).InsertBeforeAndCopy(one).InsertAfterAndCopy(three);
    EXPECT_EQ(Marks(l), (std::vector<int>{1, 1, 2, 3, 3}));
    EXPECT_EQ(MarkOf(l.Curr()), 2);
    EXPECT_EQ(MarkOf(l.First()), 1);
    EXPECT_NE(l.First(), &one);
}

TEST(VogPricePointList, RemovingTheCurrentElement)
{
    VogPricePointList l = ListOf({1, 2, 3, 4, 5});
    l.SetCurrToFirst();
    // Removing the first element makes its successor current, and removing the last one its
    // predecessor, so that repeated removal can go on without setting the position again.
    l.RemoveCurrFromList();
    EXPECT_EQ(Marks(l), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(MarkOf(l.Curr()), 2);
    l.SetCurrToLast();
    l.RemoveCurrFromList();
    EXPECT_EQ(Marks(l), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(MarkOf(l.Curr()), 4);
    l.SetCurrToFirst();
    l.GoNext();
    l.RemoveCurrFromList();
    EXPECT_EQ(Marks(l), (std::vector<int>{2, 4}));
    // For an element in the middle the test asks just that the removed one is no longer current.
    // It leaves open which neighbour takes over, so callers should set the position before relying
    // on it.
    EXPECT_NE(MarkOf(l.Curr()), 3);
    l.SetCurrToFirst();
    l.RemoveCurrFromList();
    EXPECT_EQ(MarkOf(l.Curr()), 4);
    // Taking out the sole element must clear the first, last and current pointers together, as any
    // of them would otherwise point at a removed node.
    l.RemoveCurrFromList();
    EXPECT_EQ(l.Count(), 0u);
    EXPECT_EQ(l.Curr(), nullptr);
    EXPECT_EQ(l.First(), nullptr);
    EXPECT_EQ(l.Last(), nullptr);
    // Without a current element the call does nothing, so a loop that removes once too often does
    // no harm to the list.
    l.RemoveCurrFromList();
    EXPECT_EQ(l.Count(), 0u);
}

TEST(VogPricePointList, OnTheWire)
{
    VogPricePointList empty;
    EXPECT_EQ(EncodeHex(empty), "31 00");
    // The same empty list in both length forms: a length of zero, and an indefinite length closed
    // at once by the end marker.
    for (const char* hex : {"31 00", "31 80 00 00"}) {
        VogPricePointList back;
        const Decoded d = DecodeHex(back, hex);
        EXPECT_TRUE(d.ok) << hex << d.log;
        EXPECT_EQ(back.Count(), 0u);
    }

    VogPricePointList two = ListOf({1, 2});
    const std::string wire = T("31", Cat(Point("01"), Point("02")));
    EXPECT_EQ(EncodeHex(two), wire);

    VogPricePointList back;
    const Decoded d = DecodeHex(back, wire);
    ASSERT_TRUE(d.ok) << d.log;
    EXPECT_EQ(Marks(back), (std::vector<int>{1, 2}));
    // Decoding leaves the last element it read as the current one. A loop over a decoded list has
    // to go back to the first element before it starts.
    EXPECT_EQ(MarkOf(back.Curr()), 2);

    VogPricePointList loose;
    // As with the order record, an end marker whose second octet is not zero is accepted with a
    // warning, and the element before it is kept.
    const Decoded w = DecodeHex(loose, Cat("31 80", Point("05"), "00 01"));
    EXPECT_TRUE(w.ok);
    EXPECT_NE(w.log.find("Warning - second octet of EOC not zero"), std::string::npos);
    EXPECT_EQ(Marks(loose), (std::vector<int>{5}));
}

TEST(VogPricePointList, DecodingAppendsToWhatTheListHolds)
{
    VogPricePointList held = ListOf({7});
    // The decoder does not empty the list first, so 7 stays in front of the new 1 and 2. Whoever
    // decodes repeatedly into one object must clear it or take a fresh one.
    const Decoded d = DecodeHex(held, T("31", Cat(Point("01"), Point("02"))));
    ASSERT_TRUE(d.ok) << d.log;
    EXPECT_EQ(Marks(held), (std::vector<int>{7, 1, 2}));
    EXPECT_EQ(MarkOf(held.Curr()), 2);
}

TEST(VogPricePointList, ElementsThatAreNoSequence)
{
    // Each element must be a plain sequence, wherever it stands. The pair 00 00 is an end marker
    // for an indefinite length, but in this list of known length it is just another wrong tag.
    for (const std::string& hex :
         {T("31", Cat(Point("01"), "02 01 05")), T("31", Cat(Point("01"), "00 00")), T("31", T("A1", "09 00"))}) {
        VogPricePointList l;
        const Decoded d = DecodeHex(l, hex);
        EXPECT_EQ(d.code, -114) << hex;
        EXPECT_NE(d.log.find("Unexpected Tag"), std::string::npos) << d.log;
    }
    VogPricePointList l;
    // A wrong tag on the list itself has its own code, -113, and names the list in the log, so it
    // can be told from a bad element inside.
    const Decoded d = DecodeHex(l, "30 00");
    EXPECT_EQ(d.code, -113);
    EXPECT_NE(d.log.find("VogPricePointList::BDec: ERROR - wrong tag"), std::string::npos);
}

TEST(VogPricePoint, YieldIsTheSecondSequence)
{
    VogPricePoint p;
    At(p, "price", true);
    SetInt(p, "userDepth", 1);
    SetBool(p, "userHasBest", false);
    const std::string plain = Point("01");
    EXPECT_EQ(EncodeHex(p), plain);
    VogPricePoint back;
    ASSERT_TRUE(DecodeHex(back, plain).ok);
    EXPECT_FALSE(Has(back, "yield"));
    EXPECT_FALSE(Has(back, "depth"));
    EXPECT_FALSE(Has(back, "hasHiddenDepth"));

    VogPricePoint withYield;
    // Price and yield both have tag 30 here, so the order alone tells them apart. Decimals are
    // given in the second one, and the two checks below would fail if the records were swapped.
    const Decoded d = DecodeHex(withYield, T("30", Cat(kPrice, T("30", "09 00 02 01 03"), "02 01 01 01 01 FF")));
    ASSERT_TRUE(d.ok) << d.log;
    EXPECT_FALSE(Has(withYield, "price.decimals"));
    EXPECT_EQ(GetInt(withYield, "yield.decimals"), 3);
    EXPECT_TRUE(MemberAs<AsnBool>(withYield, "userHasBest"));
}

TEST(VogOrderbookOrder, OrderIdIsOptionalInFront)
{
    // The part from the price on, ending in three booleans of which the last, marketmaker, is
    // true. The second order below spells it out again because firmId has to stand between the
    // quantity and the booleans.
    const std::string tail = Cat(kPrice, "02 01 0A", "01 01 00", "01 01 00", "01 01 FF");
    Vog::VogOrderbookOrder noId;
    Decoded d = DecodeHex(noId, T("30", Cat("0A 01 01", tail)));
    ASSERT_TRUE(d.ok) << d.log;
    // The side is an ENUMERATED and the key a sequence, so the first tag is enough to see that the
    // key was left out.
    EXPECT_FALSE(Has(noId, "orderId"));
    EXPECT_EQ(GetInt(noId, "buySell"), 1);

    Vog::VogOrderbookOrder withId;
    d = DecodeHex(withId,
                  T("30",
                    Cat(T("30", "04 02 4F 31"), "0A 01 00", kPrice, "02 01 0A", T("A1", "04 01 46"), "01 01 00",
                        "01 01 00", "01 01 FF")));
    ASSERT_TRUE(d.ok) << d.log;
    EXPECT_EQ(GetText(withId, "orderId.orderNo"), "O1");
    EXPECT_EQ(GetText(withId, "firmId"), "F");
    EXPECT_FALSE(Has(withId, "userId"));
    EXPECT_TRUE(MemberAs<AsnBool>(withId, "marketmaker"));
}

TEST(VogOrderbookByPriceRep, MergeReplacesTheListsWholesale)
{
    Vog::VogOrderbookByPriceRep stored;
    SetInt(stored, "seqNum", 1);
    SetInt(stored, "numOtherOpenOrders", 4);
    SetText(stored, "secBoardId.secCode", "A");
    stored.bidList = ListOf({1, 2});
    stored.offerList = ListOf({3});

    Vog::VogOrderbookByPriceRep update;
    SetInt(update, "seqNum", 2);
    SetInt(update, "numOtherOpenOrders", 0);
    // The update holds both lists, though empty, so the merge empties the stored ones. A list that
    // did not change must therefore be sent or copied again, or it is lost.
    stored |= update;
    EXPECT_EQ(stored.bidList.Count(), 0u);
    EXPECT_EQ(stored.offerList.Count(), 0u);
    EXPECT_EQ(GetInt(stored, "seqNum"), 2);
    EXPECT_EQ(GetInt(stored, "numOtherOpenOrders"), 0);
    // The update was given no security, and the stored one survives: scalar values and the
    // optional record follow the usual merge, and the lists do not.
    EXPECT_EQ(GetText(stored, "secBoardId.secCode"), "A");

    update.offerList = ListOf({5, 6});
    stored |= update;
    EXPECT_EQ(Marks(stored.offerList), (std::vector<int>{5, 6}));
    // The list is a direct member and not created on demand, so a lookup gives its address even
    // while it is empty.
    EXPECT_EQ(stored._getref("bidList", false), &stored.bidList);
}

TEST(VogOrderbookByOrderRep, RowsThatCarryOnlyTheirCommand)
{
    Vog::VogOrderbookByOrderRep clear;
    At(clear, "seqContext", true);
    // The value on the wire is 1. The row consists of the empty context and the command, 2 and 3
    // octets, hence the length 5.
    SetInt(clear, "command", Vog::AsnRepCommand::deleteTable);
    const std::string wire = "30 05 30 00 0A 01 01";
    EXPECT_EQ(EncodeHex(clear), wire);
    Vog::VogOrderbookByOrderRep back;
    ASSERT_TRUE(DecodeHex(back, wire).ok);
    EXPECT_EQ(GetInt(back, "command"), 1);
    EXPECT_FALSE(Has(back, "orderBookId"));
    EXPECT_FALSE(Has(back, "sortKey"));
    EXPECT_FALSE(Has(back, "order"));

    Vog::VogOrderbookByOrderRep bare;
    const Decoded d = DecodeHex(bare, "30 02 30 00");
    EXPECT_TRUE(d.ok);
    // The command is optional too. A row without one is not an error; the book takes it as a row
    // to store, provided it has a key.
    EXPECT_FALSE(Has(bare, "command"));

    // Out of order: the key before the command is not taken.
    Vog::VogOrderbookByOrderRep swapped;
    EXPECT_EQ(DecodeHex(swapped, "30 08 30 00 02 01 07 0A 01 02").code, -131);
}

// A reply row for the book: command < 0 for none, key < 0 for none.
Vog::VogOrderbookByOrderRep Row(int command, int key, int quantity = 0)
{
    Vog::VogOrderbookByOrderRep row;
    At(row, "seqContext", true);
    if (command >= 0)
        SetInt(row, "command", command);
    if (key >= 0)
        SetInt(row, "orderBookId", key);
    // Setting the quantity also creates the order around it, so a quantity of 0 gives a row with
    // no order at all.
    if (quantity)
        SetInt(row, "order.quantity", quantity);
    return row;
}

TEST(OrderBookByOrder, RowCommandsBuildTheBook)
{
    using Vog::OrderbookRowAction;
    Vog::OrderBookByOrder book;
    EXPECT_EQ(book.Apply(Row(-1, 5, 100)), OrderbookRowAction::InsertOrReplace);
    EXPECT_EQ(book.Apply(Row(-1, 3, 30)), OrderbookRowAction::InsertOrReplace);
    // The same key again replaces the row and does not add to it, so the count stays at 2 and the
    // quantity goes from 100 to 50.
    EXPECT_EQ(book.Apply(Row(-1, 5, 50)), OrderbookRowAction::InsertOrReplace);
    ASSERT_EQ(book.Count(), 2u);
    ASSERT_NE(book.Find(5), nullptr);
    EXPECT_EQ(static_cast<int>(book.Find(5)->order->quantity), 50);
    // Iteration follows the key and not the arrival: 3 came second but is first.
    EXPECT_EQ(book.Rows().begin()->first, 3);

    // Deleting a key the book does not hold still reports DeleteRow. The result tells which
    // command was recognised, not whether a row went away; the count shows that.
    EXPECT_EQ(book.Apply(Row(Vog::AsnRepCommand::deleteRow, 9)), OrderbookRowAction::DeleteRow);
    EXPECT_EQ(book.Count(), 2u);
    EXPECT_EQ(book.Apply(Row(Vog::AsnRepCommand::deleteRow, 3)), OrderbookRowAction::DeleteRow);
    EXPECT_EQ(book.Find(3), nullptr);
    EXPECT_EQ(book.Count(), 1u);

    // Rows that cannot be applied leave the book as it is.
    EXPECT_EQ(book.Apply(Row(Vog::AsnRepCommand::deleteRow, -1)), OrderbookRowAction::Ignored);
    EXPECT_EQ(book.Apply(Row(-1, -1, 10)), OrderbookRowAction::Ignored);
    // An unknown command is ignored even though its key 5 is in the book, so it is not mistaken
    // for a replacement.
    EXPECT_EQ(book.Apply(Row(7, 5)), OrderbookRowAction::Ignored);
    EXPECT_EQ(book.Count(), 1u);
    EXPECT_NE(book.Find(5), nullptr);

    // Clearing concerns the whole table, so it works without a key, unlike deleting or storing a
    // row.
    EXPECT_EQ(book.Apply(Row(Vog::AsnRepCommand::deleteTable, -1)), OrderbookRowAction::ClearTable);
    EXPECT_EQ(book.Count(), 0u);
    EXPECT_EQ(book.Find(5), nullptr);
}

TEST(OrderBookByOrder, StoredRowsAreCopies)
{
    Vog::OrderBookByOrder book;
    Vog::VogOrderbookByOrderRep row = Row(-1, 1, 10);
    book.Apply(row);
    // The order is a nested record, so this also catches a copy that is too shallow: if the book
    // shared it with the row, the stored quantity would turn from 10 to 99.
    SetInt(row, "order.quantity", 99);
    EXPECT_EQ(static_cast<int>(book.Find(1)->order->quantity), 10);
}

} // namespace
