// Every trading transaction and query travels as one alternative of the
// envelope's choices, whose number is also the transport message type: the
// sender finds it by the record's descriptor, the receiver by the number.
#include "trading_support.h"

#include <vogmsg/VOG.h>
#include <vogmsg/VOGNEGDEAL.h>
#include <vogmsg/VOGORDER.h>
#include <vogmsg/VOGORDERBOOK.h>
#include <vogmsg/VOGORDERMARKETMAKERBLOCK.h>
#include <vogmsg/VOGORDERMULTILEG.h>
#include <vogmsg/VOGQUOTE.h>
#include <vogmsg/VOGTRADE.h>
#include <vogmsg/VOGTRADEALLOCATION.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace trading_test;

// Descriptors are compared by address, so type has to point at the static _desc of the record
// class and not at a copy of it.
struct Binding {
    int choiceId;
    const char* alternative;
    const AsnTypeDesc* type;
};

// The loop over this table goes from its rows to the choice, so an alternative is checked only if
// it has a row here. The numbers have gaps, such as 429 and 485, so each row spells its number out
// instead of relying on its position.
const Binding kTransactions[] = {
    {399, "quoteAdd", &Vog::VogQuoteAdd::_desc},
    {400, "quoteRemove", &Vog::VogQuoteRemove::_desc},
    {418, "negDeal", &Vog::VogNegDeal::_desc},
    {419, "negDealAmend", &Vog::VogNegDealAmend::_desc},
    {420, "negDealApprove", &Vog::VogNegDealApprove::_desc},
    {421, "negDealConfirm", &Vog::VogNegDealConfirm::_desc},
    {422, "negDealWithdraw", &Vog::VogNegDealWithdraw::_desc},
    {426, "order", &Vog::VogOrder::_desc},
    {427, "orderAmend", &Vog::VogOrderAmend::_desc},
    {428, "orderApprove", &Vog::VogOrderApprove::_desc},
    {430, "orderWithdraw", &Vog::VogOrderWithdraw::_desc},
    {431, "orderTickUpDown", &Vog::VogOrderTickUpDown::_desc},
    {432, "orderMarketMaker", &Vog::VogOrderMarketMaker::_desc},
    {441, "tradeCancel", &Vog::VogTradeCancel::_desc},
    {442, "tradeCancelApprove", &Vog::VogTradeCancelApprove::_desc},
    {443, "tradeCancelConfirm", &Vog::VogTradeCancelConfirm::_desc},
    {444, "tradeCancelReject", &Vog::VogTradeCancelReject::_desc},
    {445, "tradeCancelRequest", &Vog::VogTradeCancelRequest::_desc},
    {478, "orderOnBehalf", &Vog::VogOrderOnBehalf::_desc},
    {479, "orderActivate", &Vog::VogOrderActivate::_desc},
    {480, "orderDeactivate", &Vog::VogOrderDeactivate::_desc},
    {481, "orderTransfer", &Vog::VogOrderTransfer::_desc},
    {482, "orderTransferAccept", &Vog::VogOrderTransferAccept::_desc},
    {483, "orderTransferReject", &Vog::VogOrderTransferReject::_desc},
    {484, "orderTransferWithdraw", &Vog::VogOrderTransferWithdraw::_desc},
    {486, "orderMultiLegApprove", &Vog::VogOrderMultiLegApprove::_desc},
    {491, "orderMultiLeg", &Vog::VogOrderMultiLeg::_desc},
    {492, "orderMultiLegAmend", &Vog::VogOrderMultiLegAmend::_desc},
    {493, "tradeAllocationAdd", &Vog::VogTradeAllocationAdd::_desc},
    {500, "orderMarketMakerBlock", &Vog::VogOrderMarketMakerBlock::_desc},
};

// A request and its reply share one number but live in two separate choices, so one choiceId
// serves both halves of a row: 333 is tradeAllocationReq in one and tradeAllocationRep in the
// other.
struct QueryBinding {
    int choiceId;
    const char* request;
    const AsnTypeDesc* requestType;
    const char* reply;
    const AsnTypeDesc* replyType;
};

const QueryBinding kQueries[] = {
    {281, "negDealSingleReq", &Vog::VogNegDealSingleReq::_desc, "negDealSingleRep", &Vog::VogNegDealSingleRep::_desc},
    {282, "negDealReq", &Vog::VogNegDealReq::_desc, "negDealRep", &Vog::VogNegDealRep::_desc},
    {285, "orderReq", &Vog::VogOrderReq::_desc, "orderRep", &Vog::VogOrderRep::_desc},
    {286, "orderSingleReq", &Vog::VogOrderSingleReq::_desc, "orderSingleRep", &Vog::VogOrderSingleRep::_desc},
    {287, "orderbookByOrderReq", &Vog::VogOrderbookByOrderReq::_desc, "orderbookByOrderRep",
     &Vog::VogOrderbookByOrderRep::_desc},
    {288, "orderbookByPriceReq", &Vog::VogOrderbookByPriceReq::_desc, "orderbookByPriceRep",
     &Vog::VogOrderbookByPriceRep::_desc},
    {289, "primaryAuctionAllocInitReq", &Vog::VogPrimaryAuctionAllocInitReq::_desc, "primaryAuctionAllocInitRep",
     &Vog::VogPrimaryAuctionAllocInitRep::_desc},
    {301, "tradeLastNReq", &Vog::VogTradeLastNReq::_desc, "tradeLastNRep", &Vog::VogTradeLastNRep::_desc},
    {302, "tradeSingleReq", &Vog::VogTradeSingleReq::_desc, "tradeSingleRep", &Vog::VogTradeSingleRep::_desc},
    {303, "tradeReq", &Vog::VogTradeReq::_desc, "tradeRep", &Vog::VogTradeRep::_desc},
    {304, "tradeSourceReq", &Vog::VogTradeSourceReq::_desc, "tradeSourceRep", &Vog::VogTradeSourceRep::_desc},
    {321, "primaryAuctionAllocReq", &Vog::VogPrimaryAuctionAllocReq::_desc, "primaryAuctionAllocRep",
     &Vog::VogPrimaryAuctionAllocRep::_desc},
    {325, "quoteReq", &Vog::VogQuoteReq::_desc, "quoteRep", &Vog::VogQuoteRep::_desc},
    {329, "orderTransferReq", &Vog::VogOrderTransferReq::_desc, "orderTransferRep", &Vog::VogOrderTransferRep::_desc},
    {331, "orderMultiLegReq", &Vog::VogOrderMultiLegReq::_desc, "orderMultiLegRep", &Vog::VogOrderMultiLegRep::_desc},
    {333, "tradeAllocationReq", &Vog::VogTradeAllocationReq::_desc, "tradeAllocationRep",
     &Vog::VogTradeAllocationRep::_desc},
};

// The alternative the sender picks: the first whose descriptor is the record's.
const AsnChoiceMemberDesc* ByDescriptor(const AsnChoiceTypeDesc& choice, const AsnTypeDesc* type)
{
    // The member array carries no length. An entry with a null name ends it, so the name has to be
    // tested before the entry is used.
    for (const AsnChoiceMemberDesc* m = choice.members; m->name; ++m)
        if (m->desc == type)
            return m;
    return nullptr;
}

// Checks one binding from descriptor to number and name, as a sender needs it, and then between
// number and name through the choice's own lookups. It returns void because ASSERT_NE leaves with
// a plain return; a failed row ends only its own call, and the caller's loop goes on to the next
// row.
void ExpectBound(const AsnChoiceTypeDesc& choice, int choiceId, const char* alternative, const AsnTypeDesc* type)
{
    SCOPED_TRACE(std::string(choice.name) + " [" + std::to_string(choiceId) + "] " + alternative);
    const AsnChoiceMemberDesc* m = ByDescriptor(choice, type);
    ASSERT_NE(m, nullptr) << type->name << " is in no alternative";
    EXPECT_EQ(m->choiceId, choiceId);
    EXPECT_STREQ(m->name, alternative);
    EXPECT_EQ(choice.choicebyname(alternative), choiceId);
    EXPECT_STREQ(choice.choicebyvalue(choiceId), alternative);
    int times = 0;
    // ByDescriptor stops at the first match, so a second alternative with the same descriptor
    // could never be picked by record. Counting over the whole array catches that; each comparison
    // adds 1 for a match and 0 otherwise.
    for (const AsnChoiceMemberDesc* n = choice.members; n->name; ++n)
        times += n->desc == type;
    EXPECT_EQ(times, 1) << type->name << " stands in more than one alternative";
}

TEST(TradingEnvelope, EveryTransactionHasItsAlternative)
{
    for (const Binding& b : kTransactions)
        ExpectBound(Vog::VogTransReqChoice::_desc, b.choiceId, b.alternative, b.type);
}

TEST(TradingEnvelope, EveryQueryHasItsRequestAndReplyAlternative)
{
    for (const QueryBinding& q : kQueries) {
        ExpectBound(Vog::VogQueryReqChoice::_desc, q.choiceId, q.request, q.requestType);
        ExpectBound(Vog::VogQueryRep::_desc, q.choiceId, q.reply, q.replyType);
    }
}

TEST(TradingEnvelope, AllocationTravelsUnderItsAlternativeTag)
{
    // The record's content without its own SEQUENCE header, 23 bytes in all. 30 0C opens the
    // allocation id with trade number "T1", buySell 1 and allocation number 2; then come quantity
    // 100 (64), account "A" (41) and position type 1.
    const std::string content = "30 0C 30 04 04 02 54 31 0A 01 01 02 01 02 02 01 64 04 01 41 0A 01 01";
    Vog::VogTransReq req;
    req.userId = "U";
    // With true as second argument _getref creates what is absent: first the choice, then the
    // record of the named alternative, which also becomes the current one.
    AsnType* choice = req._getref("upTransMsg", true);
    ASSERT_NE(choice, nullptr);
    AsnType* add = choice->_getref("tradeAllocationAdd", true);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->_getdesc(), &Vog::VogTradeAllocationAdd::_desc);
    SetText(*add, "fromTradeAllocationId.tradeId.tradeNo", "T1");
    SetInt(*add, "fromTradeAllocationId.buySell", 1);
    SetInt(*add, "fromTradeAllocationId.allocationNo", 2);
    SetInt(*add, "allocationQty", 100);
    SetText(*add, "trdAccId", "A");
    SetInt(*add, "positionType", 1);

    // BF 83 6D is the constructed context tag 493 in its long form: BF announces further tag
    // bytes, and 3 * 128 + 109 = 493. It replaces the record's own tag 30, so the length 17 (23
    // bytes) and the content follow at once. 04 01 55 is the user id "U".
    const std::string wire = T("30", Cat("04 01 55", "BF 83 6D 17", content));
    EXPECT_EQ(EncodeHex(req), wire);

    Vog::VogTransReq back;
    const Decoded d = DecodeHex(back, wire);
    ASSERT_TRUE(d.ok) << d.log;
    ASSERT_NE(back.upTransMsg, nullptr);
    EXPECT_EQ(back.upTransMsg->choiceId, 493);
    ASSERT_NE(back.upTransMsg->value, nullptr);
    EXPECT_EQ(back.upTransMsg->value->_getdesc(), &Vog::VogTradeAllocationAdd::_desc);
    EXPECT_EQ(GetInt(*back.upTransMsg->value, "allocationQty"), 100);
}

TEST(TradingEnvelope, AllocationReplyRowDecodesToItsAlternative)
{
    const std::string row = Cat("30 00", T("30", "30 04 04 02 54 31 0A 01 00 02 01 01"));
    Vog::VogQueryRep rep;
    // The reply choice has no SEQUENCE around it, so its tag is the outermost: BF 82 4D gives 2 *
    // 128 + 77 = 333. The row opens with an empty sequence, and the allocation id is the second
    // 30, found by its position.
    const Decoded d = DecodeHex(rep, T("BF 82 4D", row));
    ASSERT_TRUE(d.ok) << d.log;
    EXPECT_EQ(rep.choiceId, 333);
    ASSERT_NE(rep.value, nullptr);
    EXPECT_EQ(rep.value->_getdesc(), &Vog::VogTradeAllocationRep::_desc);
    EXPECT_EQ(GetText(*rep.value, "tradeAllocationId.tradeId.tradeNo"), "T1");
    EXPECT_STREQ(Vog::VogQueryRep::_desc.choicebyvalue(rep.choiceId), "tradeAllocationRep");
}

TEST(TradingEnvelope, OrderTravelsUnderFourTwentySix)
{
    Vog::VogTransReq req;
    req.userId = "U";
    AsnType* order = At(req, "upTransMsg.order", true);
    ASSERT_NE(order, nullptr);
    // The record keeps its fields in an inner member that is also called order, hence the extra 30
    // 13 under the alternative's tag. The type and buySell are not set here and are still written,
    // as the two 0A 01 00 before the quantity.
    SetText(*order, "order.secBoardId.secCode", "ABC");
    SetInt(*order, "order.quantity", 100);
    SetInt(*order, "order.duration", 3);
    const std::string wire = EncodeHex(req);
    // 3 * 128 + 42 = 426 gives BF 83 2A. The length 15 is 21 bytes: two for the inner header and
    // 19 for its content.
    EXPECT_EQ(
        wire,
        T("30", Cat("04 01 55", "BF 83 2A 15", "30 13 30 05 04 03 41 42 43 0A 01 00 0A 01 00 02 01 64 0A 01 03")));
    Vog::VogTransReq back;
    ASSERT_TRUE(DecodeHex(back, wire).ok);
    EXPECT_EQ(back.upTransMsg->choiceId, 426);
    EXPECT_EQ(GetInt(*back.upTransMsg->value, "order.quantity"), 100);
}

} // namespace
