// Single orders on the wire: the order record and its untagged yield, the
// reply rows keyed by position, the management transactions, and the merge
// and member access rules the order windows rely on.
#include "trading_support.h"

#include <vogmsg/VOGORDER.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace trading_test;

// Elements used by several cases.
const std::string kSecOpt = T("30", "04 03 41 42 43"); // secCode "ABC", no board
const std::string kSecBoard = T("30", "04 01 41 04 01 42"); // "A" on board "B"
const std::string kOrderId = T("30", "04 02 4F 31"); // orderNo "O1"
// The head stops at the quantity, so whatever a case adds next reaches the decoder where it
// expects a price, a trigger price, the yield or the duration.
const std::string kEntryHead = Cat(kSecOpt, "0A 01 00", "0A 01 00", "02 01 64"); // limit buy 100
const std::string kDay = "0A 01 03";
const std::string kPrice2 = T("A2", "09 00 02 01 02"); // price 0 with 2 decimals
// The yield carries the plain SEQUENCE tag 30 while the price beside it is tagged A2, so an entry
// decoder can tell the two apart by tag alone. It holds a REAL of zero length, which is the value
// 0, and no decimals.
const std::string kYield = T("30", "09 00");
const std::string kDateTimeMS = T("30", "02 01 01 02 01 02 02 01 03");

// The static group of an order row, given what follows entryTime.
std::string Statics(const std::string& tag, const std::string& firm, bool withEntryTime, const std::string& tail)
{
    // firm is passed as a complete element and not as text, so that a case can hand in a
    // constructed string. Without the entry time, tail follows straight after the duration, which
    // is how a case shows that the decoder misses it.
    return T(tag,
             Cat(kSecBoard, "04 01 49", "04 01 55", firm, "0A 01 00", "0A 01 01", "02 01 0A", "0A 01 00", kDay,
                 withEntryTime ? kDateTimeMS : "", tail));
}

// One row of the tables below: octets to decode into a fresh object of the given type, and what
// must come out. A case that fails to decode names both the error code and a piece of the log, so
// the two are pinned together.
struct DecodeCase {
    const char* name;
    const AsnTypeDesc* type;
    std::string hex;
    int code; // 0: decodes
    const char* log; // a line the decoders must write, or nullptr for none
    // Called after a failed decode as well, so a case that expects an error passes nullptr unless
    // it means to look at a half-filled object. The lambdas capture nothing, which lets them
    // convert to this plain function pointer.
    void (*check)(AsnType&);
};

// GoogleTest picks this overload up by argument lookup and prints the case name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class OrderDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(OrderDecode, DecodesAsTheHostSendsIt)
{
    const DecodeCase& c = GetParam();
    // The object is made through the descriptor and not by its class, so each case also exercises
    // the create function its type registers.
    std::unique_ptr<AsnType> value(c.type->create());
    ASSERT_NE(value, nullptr);
    const Decoded d = DecodeHex(*value, c.hex);
    if (c.code) {
        EXPECT_FALSE(d.ok);
        EXPECT_EQ(d.code, c.code) << d.log;
    } else {
        EXPECT_TRUE(d.ok) << d.log;
        EXPECT_EQ(d.code, 0) << d.log;
        // A decoder that stopped early could still report success; comparing the count with the
        // full input shows that no octet was left over.
        EXPECT_EQ(d.consumed, Bytes(c.hex).size());
    }
    // A case without an expected line demands an empty log, so a decoder that starts to warn about
    // good input fails here even though the values are right.
    if (c.log)
        EXPECT_NE(d.log.find(c.log), std::string::npos) << d.log;
    else
        EXPECT_EQ(d.log, "");
    if (c.check)
        c.check(*value);
}

// These are searched for as substrings of the log, so text around them may vary but their wording
// must match the decoders exactly, including the shortened last word.
const char* const kMissing = "ERROR - SEQUENCE is missing non-optional elmt.";
const char* const kLength = "ERROR - Length discrepancy on sequence.";
const char* const kEocWarning = "Warning - second octet of EOC not zero";

// An element that no remaining member takes ends in one of two ways. While a mandatory member is
// still due it is reported as missing, as for a yield behind the trigger price (A3). After the
// duration it is a length discrepancy, as for tag 8E followed by 8D, since members are taken in
// one fixed order. The end marker is also read in two ways: 00 01 right after the duration passes
// with a warning, but after the last member it fails with -12.
INSTANTIATE_TEST_SUITE_P(
    Entry, OrderDecode,
    ::testing::Values(DecodeCase{"PriceThenYield", &Vog::VogOrderEntry::_desc,
                                 T("30", Cat(kEntryHead, kPrice2, kYield, kDay)), 0, nullptr,
                                 [](AsnType& v) {
                                     EXPECT_TRUE(Has(v, "yield"));
                                     EXPECT_EQ(GetInt(v, "price.decimals"), 2);
                                     EXPECT_FALSE(Has(v, "triggerPrice"));
                                 }},
                      DecodeCase{"YieldAloneRightAfterQuantity", &Vog::VogOrderEntry::_desc,
                                 T("30", Cat(kEntryHead, kYield, kDay)), 0, nullptr,
                                 [](AsnType& v) {
                                     EXPECT_TRUE(Has(v, "yield"));
                                     EXPECT_FALSE(Has(v, "price"));
                                     // kYield has a REAL and nothing behind it, so decimals stays
                                     // absent. The price in the case above does carry decimals,
                                     // which shows the optional member working in both directions.
                                     EXPECT_FALSE(Has(v, "yield.decimals"));
                                 }},
                      DecodeCase{"YieldAfterTriggerPriceIsNotTaken", &Vog::VogOrderEntry::_desc,
                                 T("30", Cat(kEntryHead, T("A3", "09 00"), kYield, kDay)), -104, kMissing, nullptr},
                      DecodeCase{"EndsRightAfterDuration", &Vog::VogOrderEntry::_desc, T("30", Cat(kEntryHead, kDay)),
                                 0, nullptr,
                                 [](AsnType& v) {
                                     // The length of the sequence runs out with the duration. That
                                     // is a regular end, because the members after it are
                                     // optional, and they must remain absent and not turn up with
                                     // default values.
                                     EXPECT_EQ(GetInt(v, "duration"), 3);
                                     EXPECT_FALSE(Has(v, "expiryTime"));
                                     EXPECT_FALSE(Has(v, "execUserId"));
                                 }},
                      DecodeCase{"ForeignTagInTheTail", &Vog::VogOrderEntry::_desc,
                                 T("30", Cat(kEntryHead, kDay, "04 01 41")), -105, kLength, nullptr},
                      DecodeCase{"TailOutOfOrder", &Vog::VogOrderEntry::_desc,
                                 T("30", Cat(kEntryHead, kDay, "8E 01 45", "8D 01 FF")), -105, kLength, nullptr},
                      DecodeCase{"IndefiniteClosedAfterDuration", &Vog::VogOrderEntry::_desc,
                                 Cat("30 80", kEntryHead, kDay, "00 00"), 0, nullptr,
                                 [](AsnType& v) { EXPECT_EQ(GetInt(v, "quantity"), 100); }},
                      DecodeCase{"IndefiniteWithLooseEocAfterDuration", &Vog::VogOrderEntry::_desc,
                                 Cat("30 80", kEntryHead, kDay, "00 01"), 0, kEocWarning, nullptr},
                      DecodeCase{"StrictEocAfterTheLastMember", &Vog::VogOrderEntry::_desc,
                                 Cat("30 80", kEntryHead, kDay, "8E 01 45", "00 01"), -12, "BDecEoc", nullptr},
                      DecodeCase{"ConstructedTradingAccount", &Vog::VogOrderEntry::_desc,
                                 T("30", Cat(kEntryHead, kDay, T("A6", "04 02 41 43 04 01 43"))), 0, nullptr,
                                 [](AsnType& v) {
                                     // The account arrives in two segments, 41 43 (AC) and 43 (C),
                                     // inside the constructed tag A6, and the decoder joins them
                                     // in wire order.
                                     EXPECT_EQ(GetText(v, "trdAccId"), "ACC");
                                     // Joined segments still read as a terminated text.
                                     EXPECT_STREQ(static_cast<const char*>(MemberAs<AsnOcts>(v, "trdAccId")), "ACC");
                                 }},
                      DecodeCase{"FirstElementNotASequence", &Vog::VogOrderEntry::_desc, T("30", "0A 01 00"), -100,
                                 kMissing, nullptr},
                      DecodeCase{"OrderUnderAWrongTag", &Vog::VogOrder::_desc, T("31", T("30", Cat(kEntryHead, kDay))),
                                 -148, "VogOrder::BDec: ERROR - wrong tag", nullptr},
                      DecodeCase{"AmendWithoutQuantity", &Vog::VogOrderAmend::_desc, T("30", Cat(kOrderId, kDay)), -150,
                                 kMissing, nullptr},
                      DecodeCase{"AmendYieldIsTaggedTwo", &Vog::VogOrderAmend::_desc,
                                 T("30", Cat(kOrderId, T("A2", "09 00"), "02 01 05", kDay)), 0, nullptr,
                                 [](AsnType& v) {
                                     // In an amendment tag A2 is the yield, whereas in a new order
                                     // A2 is the price. The same octets therefore mean different
                                     // things in the two records, and code for one must not be
                                     // reused for the other.
                                     EXPECT_TRUE(Has(v, "yield"));
                                     EXPECT_FALSE(Has(v, "price"));
                                 }}));

// An order row begins with two members that share tag 30, so position decides: the first is the
// context, the second the key. The groups behind them are told apart by A1 and A2. The last case
// reads a single row under tag 31, and the log names VogOrderRep because that class does the
// decoding for it.
INSTANTIATE_TEST_SUITE_P(
    Replies, OrderDecode,
    ::testing::Values(
        DecodeCase{"SecondSequenceIsTheKey", &Vog::VogOrderRep::_desc, T("30", Cat("30 00", kOrderId)), 0, nullptr,
                   [](AsnType& v) {
                       EXPECT_EQ(GetText(v, "orderId.orderNo"), "O1");
                       EXPECT_FALSE(Has(v, "statics"));
                   }},
        DecodeCase{"GroupsWithoutKey", &Vog::VogOrderRep::_desc,
                   T("30", Cat("30 00", Statics("A1", "04 01 46", true, ""), T("A2", "0A 01 01 02 01 05"))), 0, nullptr,
                   [](AsnType& v) {
                       // The context is followed directly by A1, which is not the plain SEQUENCE
                       // tag, so the key counts as absent and decoding goes on with the statics.
                       EXPECT_FALSE(Has(v, "orderId"));
                       EXPECT_EQ(GetText(v, "statics.firmId"), "F");
                       EXPECT_EQ(GetInt(v, "dynamics.balance"), 5);
                   }},
        DecodeCase{"EmptyDetails", &Vog::VogOrderRepStatic::_desc, Statics("30", "04 01 46", true, "A7 00"), 0, nullptr,
                   [](AsnType& v) {
                       // A7 00 is a group of length zero. It must be created, since it was sent,
                       // while each of its members stays absent; a reader has to test the member
                       // and not just the group.
                       ASSERT_TRUE(Has(v, "details"));
                       EXPECT_FALSE(Has(v, "details.visibleQuantity"));
                       EXPECT_FALSE(Has(v, "details.isMarketMaker"));
                   }},
        DecodeCase{"ConstructedFirm", &Vog::VogOrderRepStatic::_desc,
                   Statics("30", T("24", "04 02 46 49 04 01 52"), true, ""), 0, nullptr,
                   [](AsnType& v) { EXPECT_EQ(GetText(v, "firmId"), "FIR"); }},
        DecodeCase{"StaticsWithoutEntryTime", &Vog::VogOrderRepStatic::_desc,
                   Statics("30", "04 01 46", false, "84 01 00"), -122, kMissing, nullptr},
        DecodeCase{"TransferOptionalsOutOfOrder", &Vog::VogOrderTransferRep::_desc,
                   T("30",
                     Cat("30 00", "02 01 07", T("A6", "04 02 4D 31"), T("A5", "04 02 4F 31"), "04 01 54", "04 01 46",
                         T("30", "02 01 01 02 01 02"), "04 01 4F", "0A 01 01")),
                   -139, kMissing, nullptr},
        DecodeCase{"SingleRepDecodesAsOrderRep", &Vog::VogOrderSingleRep::_desc, "31 02 30 00", -127,
                   "VogOrderRep::BDec: ERROR - wrong tag", nullptr}));

// These records differ in what they demand. An approval may be empty, a withdrawal needs its
// operation, a tick change needs its tick count and a market maker order needs two booleans.
// Leaving out a needed one gives a code of its own for each type, such as -156 or -172.
INSTANTIATE_TEST_SUITE_P(
    Management, OrderDecode,
    ::testing::Values(DecodeCase{"ApproveEmpty", &Vog::VogOrderApprove::_desc, "30 00", 0, nullptr,
                                 [](AsnType& v) {
                                     EXPECT_FALSE(Has(v, "orderId"));
                                     EXPECT_FALSE(Has(v, "approveTraderId"));
                                 }},
                      DecodeCase{"ApproveTraderAlone", &Vog::VogOrderApprove::_desc, T("30", "04 01 55"), 0, nullptr,
                                 [](AsnType& v) {
                                     // An octet string in first place cannot be the order key,
                                     // which is a sequence, so it is taken as the trader.
                                     EXPECT_FALSE(Has(v, "orderId"));
                                     EXPECT_EQ(GetText(v, "approveTraderId"), "U");
                                 }},
                      DecodeCase{"WithdrawByOperationOnly", &Vog::VogOrderWithdraw::_desc, T("30", "0A 01 00"), 0,
                                 nullptr,
                                 [](AsnType& v) {
                                     EXPECT_EQ(GetInt(v, "operation"), 0);
                                     EXPECT_FALSE(Has(v, "orderId"));
                                     EXPECT_FALSE(Has(v, "marketMaker"));
                                 }},
                      DecodeCase{"WithdrawWithoutOperation", &Vog::VogOrderWithdraw::_desc, T("30", "02 01 00"), -156,
                                 kMissing, nullptr},
                      DecodeCase{"TransferConstructedFromUser", &Vog::VogOrderTransfer::_desc,
                                 T("30", Cat(T("A1", "04 01 46"), "04 01 54")), 0, nullptr,
                                 [](AsnType& v) {
                                     // The sender is tagged A1 and here comes as a constructed
                                     // string of one segment. The receiver is untagged, so the tag
                                     // alone separates two texts that would otherwise look the
                                     // same.
                                     EXPECT_EQ(GetText(v, "fromUserId"), "F");
                                     EXPECT_EQ(GetText(v, "toUserId"), "T");
                                 }},
                      DecodeCase{"TickDownBySideIsNegative", &Vog::VogOrderTickUpDown::_desc,
                                 T("30", Cat(kSecBoard, "84 01 01", "02 01 FE")), 0, nullptr,
                                 [](AsnType& v) {
                                     // INTEGER contents are two's complement, so the single octet
                                     // FE is -2 and not 254.
                                     EXPECT_EQ(GetInt(v, "noPriceTick"), -2);
                                     EXPECT_EQ(GetInt(v, "buySell"), 1);
                                 }},
                      DecodeCase{"TickWithoutTicks", &Vog::VogOrderTickUpDown::_desc,
                                 T("30", Cat(kSecBoard, "84 01 01", "85 01 45")), -172, kMissing, nullptr},
                      DecodeCase{"MarketMakerSecondBooleanReplaces", &Vog::VogOrderMarketMaker::_desc,
                                 T("30", Cat(T("30", Cat(kEntryHead, kDay)), "01 01 00", "01 01 FF")), 0, nullptr,
                                 [](AsnType& v) {
                                     // With no second order on the wire, the boolean that follows
                                     // firstTopup is not secondTopup but replaceCurrent. Of 01 01
                                     // 00 and 01 01 FF the first gives firstTopup false and the
                                     // second replaceCurrent true. Reading them by count alone
                                     // would mix these up.
                                     EXPECT_FALSE(Has(v, "secondOrder"));
                                     EXPECT_FALSE(Has(v, "secondTopup"));
                                     EXPECT_FALSE(MemberAs<AsnBool>(v, "firstTopup"));
                                     EXPECT_TRUE(MemberAs<AsnBool>(v, "replaceCurrent"));
                                 }},
                      DecodeCase{"MarketMakerWithOneBoolean", &Vog::VogOrderMarketMaker::_desc,
                                 T("30", Cat(T("30", Cat(kEntryHead, kDay)), "01 01 FF", "04 01 41")), -181, kMissing,
                                 nullptr}));

TEST(VogOrder, MandatoryOnlyNewOrderIsTheHostsTwentyThreeOctets)
{
    // The lengths add up from the inside: the security takes 7 octets and the four values 3 each,
    // which makes 19 (13 hex). Two more for that header give 21 (15 hex), and the outer header
    // brings the total to 23.
    const std::string golden = "30 15 30 13 30 05 04 03 41 42 43 0A 01 00 0A 01 00 02 01 64 0A 01 03";
    Vog::VogOrder order;
    SetText(order, "order.secBoardId.secCode", "ABC");
    SetInt(order, "order.type", 0);
    SetInt(order, "order.buySell", 0);
    SetInt(order, "order.quantity", 100);
    SetInt(order, "order.duration", 3);
    EXPECT_EQ(EncodeHex(order), golden);

    Vog::VogOrder back;
    const Decoded d = DecodeHex(back, golden);
    ASSERT_TRUE(d.ok) << d.log;
    EXPECT_EQ(GetText(back, "order.secBoardId.secCode"), "ABC");
    EXPECT_FALSE(Has(back, "order.secBoardId.boardId"));
    EXPECT_EQ(GetInt(back, "order.quantity"), 100);
    // Encoding the decoded order again must give the same octets. An optional member that decoding
    // or the lookups above had created by accident would lengthen the result.
    EXPECT_EQ(EncodeHex(back), golden);
}

TEST(VogOrder, RefusesToEncodeWithoutItsMandatoryRecords)
{
    Vog::VogOrder order;
    EXPECT_EQ(EncodeHex(order), "");
    // Setting the quantity creates the order record on the way, but the security record inside it
    // is still absent, so the encoder goes on refusing.
    SetInt(order, "order.quantity", 100);
    EXPECT_EQ(EncodeHex(order), "");
    SetText(order, "order.secBoardId.secCode", "ABC");
    // The type, side and duration were not set and the order still encodes. A successful encode is
    // therefore no proof that the caller filled in each mandatory value.
    EXPECT_NE(EncodeHex(order), "");
    Vog::VogOrderRep row;
    // A reply row needs its context, even though that context may be empty, as the next test
    // shows.
    EXPECT_EQ(EncodeHex(row), "");
}

TEST(VogOrderRep, EmptyContextRowIsFourOctets)
{
    Vog::VogOrderRep row;
    // Creating the context without filling it is enough: it contributes 30 00, and the row around
    // it has length 2.
    At(row, "seqContext", true);
    EXPECT_EQ(EncodeHex(row), "30 02 30 00");
    Vog::VogOrderRep back;
    ASSERT_TRUE(DecodeHex(back, "30 02 30 00").ok);
    EXPECT_TRUE(Has(back, "seqContext"));
    EXPECT_FALSE(Has(back, "orderId"));
    EXPECT_FALSE(Has(back, "statics"));
    EXPECT_FALSE(Has(back, "dynamics"));
}

TEST(VogOrderSingleRep, IsAnOrderRowUnderItsOwnDescriptor)
{
    Vog::VogOrderSingleRep row;
    SetText(row, "orderId.orderNo", "O1");
    // The context makes the row encodable. Without it both sides of the comparison at the end of
    // this test would be refused, and their equality would show nothing.
    At(row, "seqContext", true);
    std::unique_ptr<AsnType> clone(row.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->_getdesc(), &Vog::VogOrderSingleRep::_desc);
    EXPECT_STREQ(clone->_getdesc()->getname(), "VogOrderSingleRep");
    // gettype() looks through the alias to the record behind it, while the type field one line
    // further down still says ALIAS. Code that chooses by kind has to call the function.
    EXPECT_EQ(clone->_getdesc()->gettype(), AsnTypeDesc::SEQUENCE);
    EXPECT_EQ(Vog::VogOrderSingleRep::_desc.type, AsnTypeDesc::ALIAS);
    // Both ways of getting a new object, cloning and the descriptor, must give the derived class.
    // If either fell back to the base, the object would report the descriptor of VogOrderRep.
    std::unique_ptr<AsnType> made(Vog::VogOrderSingleRep::_desc.create());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->_getdesc(), &Vog::VogOrderSingleRep::_desc);
    EXPECT_EQ(Vog::VogOrderSingleRep::_desc.alias, &Vog::VogOrderRep::_desc);
    EXPECT_EQ(EncodeHex(*clone), EncodeHex(row));
}

TEST(VogOrderApprove, EmptyApprovalIsAnEmptySequence)
{
    Vog::VogOrderApprove approve;
    // Neither member is mandatory, so an untouched approval encodes, unlike an untouched order or
    // reply row.
    EXPECT_EQ(EncodeHex(approve), "30 00");
}

TEST(VogOrderTickUpDown, NegativeTicksEncodeAsNegativeInteger)
{
    Vog::VogOrderTickUpDown tick;
    SetText(tick, "secBoardId.secCode", "A");
    SetText(tick, "secBoardId.boardId", "B");
    SetInt(tick, "buySell", 1);
    SetInt(tick, "noPriceTick", -2);
    EXPECT_EQ(EncodeHex(tick), T("30", Cat(kSecBoard, "84 01 01", "02 01 FE")));
}

TEST(VogOrderTransfer, MergeCopiesHeldMembersAndKeepsAbsentOnes)
{
    Vog::VogOrderTransfer target;
    SetText(target, "fromUserId", "F");
    SetText(target, "toUserId", "T");
    Vog::VogOrderTransfer update; // toUserId empty, fromUserId absent
    SetText(update, "trdAccId", "ACC");

    target |= update;
    // toUserId is mandatory, so the update holds it even though nobody set it, and the merge
    // overwrites T with the empty text. A caller who merges a partial update must fill in
    // mandatory members first.
    EXPECT_EQ(GetText(target, "toUserId"), "");
    EXPECT_EQ(GetText(target, "fromUserId"), "F");
    EXPECT_EQ(GetText(target, "trdAccId"), "ACC");

    // Assignment makes the target equal to the update and so drops fromUserId, which the merge had
    // kept.
    target = update;
    EXPECT_FALSE(Has(target, "fromUserId"));
    EXPECT_EQ(GetText(target, "trdAccId"), "ACC");
}

TEST(VogOrderWithdraw, MemberAccessByName)
{
    Vog::VogOrderWithdraw w;
    // A mandatory member is part of the object and is found without asking for creation; asking
    // for it changes nothing and gives the same pointer.
    AsnType* op = w._getref("operation", false);
    EXPECT_NE(op, nullptr);
    EXPECT_EQ(w._getref("operation", true), op);
    // An optional member gives null until it is created. Looking for it, here or through Has, must
    // not bring it into being, because its presence decides what is encoded.
    EXPECT_EQ(w._getref("price", false), nullptr);
    EXPECT_FALSE(Has(w, "price"));
    AsnType* price = w._getref("price", true);
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(w._getref("price", false), price);
    // Creation goes one level deep: the new price exists, but its own optional decimals do not.
    EXPECT_FALSE(Has(w, "price.decimals"));
    // Names are compared with case, and the create flag does not help with a name the record does
    // not know.
    EXPECT_EQ(w._getref("Price", true), nullptr);
    EXPECT_EQ(w._getref("popcode", true), nullptr);
}

} // namespace
