// Every decode failure site of the trading modules, as the host protocol
// numbers them: the generated tables must list exactly these codes, in this
// order, each at the type that raises it. A slip in a transcribed member
// (a lost OPTIONAL, a member out of place) shows here as a shifted code.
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

// site: the mandatory member whose absence raises the code, "length" for the
// length check, "tag" for the wrong outer tag, "element" for a list element
// that is no SEQUENCE, "alternative" for a tag of no CHOICE alternative.
struct ExpectedCode {
    // Numbering starts again at -100 in each table and falls by one per row, so the row at index n
    // holds -100 - n. A code is therefore unique only within its module: -100 stands for a
    // different site in each table.
    int code;
    // The type whose decoder raises the code, which for nested data need not be the outermost
    // message. It is compared by content with the generated entry.
    const char* type;
    // Selects the expected text through ExpectedText. Rows for missing members of one type share
    // the same text, so the member name itself is used only in the failure message, where it tells
    // the reader which member the row stands for.
    const char* site;
};

// Each SEQUENCE contributes its mandatory members in order, then "length", then "tag"; one without
// mandatory members, such as VogOrderRepStaticDetails, has just the last two. As an example of a
// slip, if duration lost its row in VogOrderEntry, the generated entry at index 4 would still be
// -104 but carry the length text, index 6 would already belong to VogOrderRepStaticDetails, and
// the table would end after 89 entries instead of 90. Type and text expose such a shift, while the
// codes themselves still agree.
const ExpectedCode vogorder[] = {
    {-100, "VogOrderEntry", "secBoardId"},
    {-101, "VogOrderEntry", "type"},
    {-102, "VogOrderEntry", "buySell"},
    {-103, "VogOrderEntry", "quantity"},
    {-104, "VogOrderEntry", "duration"},
    {-105, "VogOrderEntry", "length"},
    {-106, "VogOrderEntry", "tag"},
    {-107, "VogOrderRepStaticDetails", "length"},
    {-108, "VogOrderRepStaticDetails", "tag"},
    {-109, "VogOrderRepDynamic", "orderStatus"},
    {-110, "VogOrderRepDynamic", "balance"},
    {-111, "VogOrderRepDynamic", "length"},
    {-112, "VogOrderRepDynamic", "tag"},
    {-113, "VogOrderRepStatic", "secBoardId"},
    {-114, "VogOrderRepStatic", "instrId"},
    {-115, "VogOrderRepStatic", "userId"},
    {-116, "VogOrderRepStatic", "firmId"},
    {-117, "VogOrderRepStatic", "type"},
    {-118, "VogOrderRepStatic", "buySell"},
    {-119, "VogOrderRepStatic", "quantity"},
    {-120, "VogOrderRepStatic", "fillType"},
    {-121, "VogOrderRepStatic", "duration"},
    {-122, "VogOrderRepStatic", "entryTime"},
    {-123, "VogOrderRepStatic", "length"},
    {-124, "VogOrderRepStatic", "tag"},
    {-125, "VogOrderRep", "seqContext"},
    {-126, "VogOrderRep", "length"},
    {-127, "VogOrderRep", "tag"},
    {-128, "VogOrderReq", "seqContext"},
    {-129, "VogOrderReq", "length"},
    {-130, "VogOrderReq", "tag"},
    {-131, "VogOrderSingleReq", "orderId"},
    {-132, "VogOrderSingleReq", "length"},
    {-133, "VogOrderSingleReq", "tag"},
    {-134, "VogOrderTransferReq", "seqContext"},
    {-135, "VogOrderTransferReq", "length"},
    {-136, "VogOrderTransferReq", "tag"},
    {-137, "VogOrderTransferRep", "seqContext"},
    {-138, "VogOrderTransferRep", "transferId"},
    {-139, "VogOrderTransferRep", "toUserId"},
    {-140, "VogOrderTransferRep", "fromUserId"},
    {-141, "VogOrderTransferRep", "time"},
    {-142, "VogOrderTransferRep", "operatorId"},
    {-143, "VogOrderTransferRep", "status"},
    {-144, "VogOrderTransferRep", "length"},
    {-145, "VogOrderTransferRep", "tag"},
    {-146, "VogOrder", "order"},
    {-147, "VogOrder", "length"},
    {-148, "VogOrder", "tag"},
    {-149, "VogOrderAmend", "orderId"},
    {-150, "VogOrderAmend", "quantity"},
    {-151, "VogOrderAmend", "duration"},
    {-152, "VogOrderAmend", "length"},
    {-153, "VogOrderAmend", "tag"},
    {-154, "VogOrderApprove", "length"},
    {-155, "VogOrderApprove", "tag"},
    {-156, "VogOrderWithdraw", "operation"},
    {-157, "VogOrderWithdraw", "length"},
    {-158, "VogOrderWithdraw", "tag"},
    {-159, "VogOrderTransfer", "toUserId"},
    {-160, "VogOrderTransfer", "length"},
    {-161, "VogOrderTransfer", "tag"},
    {-162, "VogOrderTransferAccept", "transferId"},
    {-163, "VogOrderTransferAccept", "length"},
    {-164, "VogOrderTransferAccept", "tag"},
    {-165, "VogOrderTransferReject", "transferId"},
    {-166, "VogOrderTransferReject", "length"},
    {-167, "VogOrderTransferReject", "tag"},
    {-168, "VogOrderTransferWithdraw", "transferId"},
    {-169, "VogOrderTransferWithdraw", "length"},
    {-170, "VogOrderTransferWithdraw", "tag"},
    {-171, "VogOrderTickUpDown", "secBoardId"},
    {-172, "VogOrderTickUpDown", "noPriceTick"},
    {-173, "VogOrderTickUpDown", "length"},
    {-174, "VogOrderTickUpDown", "tag"},
    {-175, "VogOrderOnBehalf", "onBehalfUserId"},
    {-176, "VogOrderOnBehalf", "order"},
    {-177, "VogOrderOnBehalf", "length"},
    {-178, "VogOrderOnBehalf", "tag"},
    {-179, "VogOrderMarketMaker", "firstOrder"},
    {-180, "VogOrderMarketMaker", "firstTopup"},
    {-181, "VogOrderMarketMaker", "replaceCurrent"},
    {-182, "VogOrderMarketMaker", "length"},
    {-183, "VogOrderMarketMaker", "tag"},
    {-184, "VogOrderActivate", "orderId"},
    {-185, "VogOrderActivate", "length"},
    {-186, "VogOrderActivate", "tag"},
    {-187, "VogOrderDeactivate", "orderId"},
    {-188, "VogOrderDeactivate", "length"},
    {-189, "VogOrderDeactivate", "tag"},
};

// VogPricePointList is a list, so its rows differ from those of a SEQUENCE: "tag" comes first,
// then "element", and there is no "length". Its two codes, -113 and -114, cover the list itself,
// while a bad price point inside it raises one of VogPricePoint's own codes, -100 to -104.
// VogOrderbookByPriceRep has bidList and offerList as mandatory members, so leaving one out is
// reported by the reply as -121 or -122 and not by a list type.
const ExpectedCode vogorderbook[] = {
    {-100, "VogPricePoint", "price"},
    {-101, "VogPricePoint", "userDepth"},
    {-102, "VogPricePoint", "userHasBest"},
    {-103, "VogPricePoint", "length"},
    {-104, "VogPricePoint", "tag"},
    {-105, "VogOrderbookOrder", "buySell"},
    {-106, "VogOrderbookOrder", "price"},
    {-107, "VogOrderbookOrder", "quantity"},
    {-108, "VogOrderbookOrder", "implied"},
    {-109, "VogOrderbookOrder", "hidden"},
    {-110, "VogOrderbookOrder", "marketmaker"},
    {-111, "VogOrderbookOrder", "length"},
    {-112, "VogOrderbookOrder", "tag"},
    {-113, "VogPricePointList", "tag"},
    {-114, "VogPricePointList", "element"},
    {-115, "VogOrderbookByPriceReq", "seqNum"},
    {-116, "VogOrderbookByPriceReq", "secBoardId"},
    {-117, "VogOrderbookByPriceReq", "length"},
    {-118, "VogOrderbookByPriceReq", "tag"},
    {-119, "VogOrderbookByPriceRep", "seqNum"},
    {-120, "VogOrderbookByPriceRep", "secBoardId"},
    {-121, "VogOrderbookByPriceRep", "bidList"},
    {-122, "VogOrderbookByPriceRep", "offerList"},
    {-123, "VogOrderbookByPriceRep", "numOtherOpenOrders"},
    {-124, "VogOrderbookByPriceRep", "length"},
    {-125, "VogOrderbookByPriceRep", "tag"},
    {-126, "VogOrderbookByOrderReq", "seqContext"},
    {-127, "VogOrderbookByOrderReq", "secBoardId"},
    {-128, "VogOrderbookByOrderReq", "length"},
    {-129, "VogOrderbookByOrderReq", "tag"},
    {-130, "VogOrderbookByOrderRep", "seqContext"},
    {-131, "VogOrderbookByOrderRep", "length"},
    {-132, "VogOrderbookByOrderRep", "tag"},
    {-133, "VogPrimaryAuctionAllocInitReq", "secBoardId"},
    {-134, "VogPrimaryAuctionAllocInitReq", "length"},
    {-135, "VogPrimaryAuctionAllocInitReq", "tag"},
    {-136, "VogPrimaryAuctionAllocInitRep", "secBoardId"},
    {-137, "VogPrimaryAuctionAllocInitRep", "obSeqNum"},
    {-138, "VogPrimaryAuctionAllocInitRep", "numOpenOrders"},
    {-139, "VogPrimaryAuctionAllocInitRep", "totalBidDepth"},
    {-140, "VogPrimaryAuctionAllocInitRep", "marketBidDepth"},
    {-141, "VogPrimaryAuctionAllocInitRep", "length"},
    {-142, "VogPrimaryAuctionAllocInitRep", "tag"},
    {-143, "VogPrimaryAuctionAllocReq", "secBoardId"},
    {-144, "VogPrimaryAuctionAllocReq", "startQty"},
    {-145, "VogPrimaryAuctionAllocReq", "endQty"},
    {-146, "VogPrimaryAuctionAllocReq", "lastQty"},
    {-147, "VogPrimaryAuctionAllocReq", "increment"},
    {-148, "VogPrimaryAuctionAllocReq", "value"},
    {-149, "VogPrimaryAuctionAllocReq", "valueType"},
    {-150, "VogPrimaryAuctionAllocReq", "obSeqNum"},
    {-151, "VogPrimaryAuctionAllocReq", "length"},
    {-152, "VogPrimaryAuctionAllocReq", "tag"},
    {-153, "VogPrimaryAuctionAllocRep", "secBoardId"},
    {-154, "VogPrimaryAuctionAllocRep", "dataExists"},
    {-155, "VogPrimaryAuctionAllocRep", "lastQty"},
    {-156, "VogPrimaryAuctionAllocRep", "avgPrice"},
    {-157, "VogPrimaryAuctionAllocRep", "avgYield"},
    {-158, "VogPrimaryAuctionAllocRep", "minPrice"},
    {-159, "VogPrimaryAuctionAllocRep", "maxYield"},
    {-160, "VogPrimaryAuctionAllocRep", "marketQty"},
    {-161, "VogPrimaryAuctionAllocRep", "limitQty"},
    {-162, "VogPrimaryAuctionAllocRep", "length"},
    {-163, "VogPrimaryAuctionAllocRep", "tag"},
};

// The two leg lists, for amending and for entering, each have a separate element type. The
// elements come first, at -100 and -105, and the lists follow at -124 and -126. A leg without its
// ratio is thus reported by the element type, as -102 or -107, whereas a leg that is no SEQUENCE
// at all is reported by the list, as -125 or -127. When a mandatory member is added to either
// element type, every later code in this table moves down by one.
const ExpectedCode vogordermultileg[] = {
    {-100, "VogOrderMultiLegAmendSetOfSeq", "orderId"},
    {-101, "VogOrderMultiLegAmendSetOfSeq", "buySell"},
    {-102, "VogOrderMultiLegAmendSetOfSeq", "ratio"},
    {-103, "VogOrderMultiLegAmendSetOfSeq", "length"},
    {-104, "VogOrderMultiLegAmendSetOfSeq", "tag"},
    {-105, "VogOrderMultiLegSetOfSeq", "secBoardId"},
    {-106, "VogOrderMultiLegSetOfSeq", "buySell"},
    {-107, "VogOrderMultiLegSetOfSeq", "ratio"},
    {-108, "VogOrderMultiLegSetOfSeq", "length"},
    {-109, "VogOrderMultiLegSetOfSeq", "tag"},
    {-110, "VogOrderMultiLegRepStatic", "multiLegSecBoardId"},
    {-111, "VogOrderMultiLegRepStatic", "multiLegSecCode"},
    {-112, "VogOrderMultiLegRepStatic", "userId"},
    {-113, "VogOrderMultiLegRepStatic", "firmId"},
    {-114, "VogOrderMultiLegRepStatic", "quantity"},
    {-115, "VogOrderMultiLegRepStatic", "numLegs"},
    {-116, "VogOrderMultiLegRepStatic", "entryTime"},
    {-117, "VogOrderMultiLegRepStatic", "duration"},
    {-118, "VogOrderMultiLegRepStatic", "length"},
    {-119, "VogOrderMultiLegRepStatic", "tag"},
    {-120, "VogOrderMultiLegRepDynamic", "orderStatus"},
    {-121, "VogOrderMultiLegRepDynamic", "balance"},
    {-122, "VogOrderMultiLegRepDynamic", "length"},
    {-123, "VogOrderMultiLegRepDynamic", "tag"},
    {-124, "VogOrderMultiLegAmendSetOf", "tag"},
    {-125, "VogOrderMultiLegAmendSetOf", "element"},
    {-126, "VogOrderMultiLegSetOf", "tag"},
    {-127, "VogOrderMultiLegSetOf", "element"},
    {-128, "VogOrderMultiLegReq", "seqContext"},
    {-129, "VogOrderMultiLegReq", "length"},
    {-130, "VogOrderMultiLegReq", "tag"},
    {-131, "VogOrderMultiLegRep", "seqContext"},
    {-132, "VogOrderMultiLegRep", "length"},
    {-133, "VogOrderMultiLegRep", "tag"},
    {-134, "VogOrderMultiLeg", "multiLegSecBoardId"},
    {-135, "VogOrderMultiLeg", "duration"},
    {-136, "VogOrderMultiLeg", "quantity"},
    {-137, "VogOrderMultiLeg", "legList"},
    {-138, "VogOrderMultiLeg", "length"},
    {-139, "VogOrderMultiLeg", "tag"},
    {-140, "VogOrderMultiLegAmend", "type"},
    {-141, "VogOrderMultiLegAmend", "duration"},
    {-142, "VogOrderMultiLegAmend", "quantity"},
    {-143, "VogOrderMultiLegAmend", "legList"},
    {-144, "VogOrderMultiLegAmend", "length"},
    {-145, "VogOrderMultiLegAmend", "tag"},
    {-146, "VogOrderMultiLegApprove", "length"},
    {-147, "VogOrderMultiLegApprove", "tag"},
};

// VogOrderEntryBlock repeats the mandatory members of VogOrderEntry in the same order, so -100 to
// -106 mean the same sites in this module and in vogorder, under different type names. The two
// tables are still checked separately, and a change to one type does not carry over to the other.
// Nesting runs from the entry block through the element and the list to VogOrderMarketMakerBlock,
// whose only mandatory member is mmorderList, code -114.
const ExpectedCode vogordermarketmakerblock[] = {
    {-100, "VogOrderEntryBlock", "secBoardId"},
    {-101, "VogOrderEntryBlock", "type"},
    {-102, "VogOrderEntryBlock", "buySell"},
    {-103, "VogOrderEntryBlock", "quantity"},
    {-104, "VogOrderEntryBlock", "duration"},
    {-105, "VogOrderEntryBlock", "length"},
    {-106, "VogOrderEntryBlock", "tag"},
    {-107, "VogOrderMarketMakerBlockSetOfSeq", "firstOrder"},
    {-108, "VogOrderMarketMakerBlockSetOfSeq", "firstTopup"},
    {-109, "VogOrderMarketMakerBlockSetOfSeq", "replaceCurrent"},
    {-110, "VogOrderMarketMakerBlockSetOfSeq", "length"},
    {-111, "VogOrderMarketMakerBlockSetOfSeq", "tag"},
    {-112, "VogOrderMarketMakerBlockSetOf", "tag"},
    {-113, "VogOrderMarketMakerBlockSetOf", "element"},
    {-114, "VogOrderMarketMakerBlock", "mmorderList"},
    {-115, "VogOrderMarketMakerBlock", "length"},
    {-116, "VogOrderMarketMakerBlock", "tag"},
};

// Read the rows across, three entries to a line, since order matters here as in the other tables.
// The seven lines give 21 entries, -100 to -120. VogQuoteRemove and VogQuoteRep both require a
// quoteId: its absence is their own failure, -107 or -114, while a quoteId that is present but
// lacks its quoteNo fails in VogQuoteId with -100.
const ExpectedCode vogquote[] = {
    {-100, "VogQuoteId", "quoteNo"},     {-101, "VogQuoteId", "length"},      {-102, "VogQuoteId", "tag"},
    {-103, "VogQuoteAdd", "secBoardId"}, {-104, "VogQuoteAdd", "quoteType"},  {-105, "VogQuoteAdd", "length"},
    {-106, "VogQuoteAdd", "tag"},        {-107, "VogQuoteRemove", "quoteId"}, {-108, "VogQuoteRemove", "length"},
    {-109, "VogQuoteRemove", "tag"},     {-110, "VogQuoteReq", "seqContext"}, {-111, "VogQuoteReq", "length"},
    {-112, "VogQuoteReq", "tag"},        {-113, "VogQuoteRep", "seqContext"}, {-114, "VogQuoteRep", "quoteId"},
    {-115, "VogQuoteRep", "secBoardId"}, {-116, "VogQuoteRep", "quoteType"},  {-117, "VogQuoteRep", "status"},
    {-118, "VogQuoteRep", "time"},       {-119, "VogQuoteRep", "length"},     {-120, "VogQuoteRep", "tag"},
};

// VogNegDealCPDetails is the one CHOICE in these tables and has a single row, -125: a CHOICE lists
// neither a missing member nor a length or outer tag, only a tag that matches none of its
// alternatives. VogNegDeal requires it, so leaving it out altogether gives -136 instead.
// VogNegDealWithdraw has no mandatory member and therefore no orderId row, unlike
// VogNegDealApprove and VogNegDealConfirm next to it; a withdrawal without an orderId does not
// raise a missing-member code.
const ExpectedCode vognegdeal[] = {
    {-100, "VogNegDealRepStatic", "secBoardId"},
    {-101, "VogNegDealRepStatic", "instrId"},
    {-102, "VogNegDealRepStatic", "buySell"},
    {-103, "VogNegDealRepStatic", "orderMethods"},
    {-104, "VogNegDealRepStatic", "userId"},
    {-105, "VogNegDealRepStatic", "firmId"},
    {-106, "VogNegDealRepStatic", "cpOrderId"},
    {-107, "VogNegDealRepStatic", "cpUserId"},
    {-108, "VogNegDealRepStatic", "cpFirmId"},
    {-109, "VogNegDealRepStatic", "entryTime"},
    {-110, "VogNegDealRepStatic", "quantity"},
    {-111, "VogNegDealRepStatic", "disseminateStatus"},
    {-112, "VogNegDealRepStatic", "length"},
    {-113, "VogNegDealRepStatic", "tag"},
    {-114, "VogNegDealRepDynamic", "status"},
    {-115, "VogNegDealRepDynamic", "length"},
    {-116, "VogNegDealRepDynamic", "tag"},
    {-117, "VogNegDealCrossDetails", "length"},
    {-118, "VogNegDealCrossDetails", "tag"},
    {-119, "VogNegDealTwoSidedDetails", "counterPartyId"},
    {-120, "VogNegDealTwoSidedDetails", "length"},
    {-121, "VogNegDealTwoSidedDetails", "tag"},
    {-122, "VogNegDealRep", "seqContext"},
    {-123, "VogNegDealRep", "length"},
    {-124, "VogNegDealRep", "tag"},
    {-125, "VogNegDealCPDetails", "alternative"},
    {-126, "VogNegDealReq", "seqContext"},
    {-127, "VogNegDealReq", "length"},
    {-128, "VogNegDealReq", "tag"},
    {-129, "VogNegDealSingleReq", "orderId"},
    {-130, "VogNegDealSingleReq", "length"},
    {-131, "VogNegDealSingleReq", "tag"},
    {-132, "VogNegDeal", "buySell"},
    {-133, "VogNegDeal", "secBoardId"},
    {-134, "VogNegDeal", "quantity"},
    {-135, "VogNegDeal", "tradeSourceId"},
    {-136, "VogNegDeal", "negDealCPDetails"},
    {-137, "VogNegDeal", "length"},
    {-138, "VogNegDeal", "tag"},
    {-139, "VogNegDealAmend", "orderId"},
    {-140, "VogNegDealAmend", "counterPartyId"},
    {-141, "VogNegDealAmend", "quantity"},
    {-142, "VogNegDealAmend", "tradeSourceId"},
    {-143, "VogNegDealAmend", "length"},
    {-144, "VogNegDealAmend", "tag"},
    {-145, "VogNegDealApprove", "orderId"},
    {-146, "VogNegDealApprove", "length"},
    {-147, "VogNegDealApprove", "tag"},
    {-148, "VogNegDealConfirm", "orderId"},
    {-149, "VogNegDealConfirm", "length"},
    {-150, "VogNegDealConfirm", "tag"},
    {-151, "VogNegDealWithdraw", "length"},
    {-152, "VogNegDealWithdraw", "tag"},
};

// The static part of a last-N reply names its first member secBoard, while VogTradeRepStatic uses
// secBoardId; the spelling follows the type and only affects messages. The four cancel steps,
// approve, confirm, reject and request, have the same shape of tradeId, length and tag, and fill
// -143 to -154 in blocks of three. VogTradeCancel has that shape too but stands last, at -166 to
// -168, after the trade source types. Keep it there, because the position of a row decides which
// generated entry it is compared with.
const ExpectedCode vogtrade[] = {
    {-100, "VogTradeLastNRepStatic", "secBoard"},
    {-101, "VogTradeLastNRepStatic", "instrId"},
    {-102, "VogTradeLastNRepStatic", "price"},
    {-103, "VogTradeLastNRepStatic", "quantity"},
    {-104, "VogTradeLastNRepStatic", "value"},
    {-105, "VogTradeLastNRepStatic", "tradeTime"},
    {-106, "VogTradeLastNRepStatic", "length"},
    {-107, "VogTradeLastNRepStatic", "tag"},
    {-108, "VogTradeLastNRepDynamic", "status"},
    {-109, "VogTradeLastNRepDynamic", "length"},
    {-110, "VogTradeLastNRepDynamic", "tag"},
    {-111, "VogTradeRepStaticDetails", "length"},
    {-112, "VogTradeRepStaticDetails", "tag"},
    {-113, "VogTradeRepDynamic", "status"},
    {-114, "VogTradeRepDynamic", "length"},
    {-115, "VogTradeRepDynamic", "tag"},
    {-116, "VogTradeRepStatic", "time"},
    {-117, "VogTradeRepStatic", "buyTraderId"},
    {-118, "VogTradeRepStatic", "sellTraderId"},
    {-119, "VogTradeRepStatic", "buyFirmId"},
    {-120, "VogTradeRepStatic", "sellFirmId"},
    {-121, "VogTradeRepStatic", "secBoardId"},
    {-122, "VogTradeRepStatic", "instrId"},
    {-123, "VogTradeRepStatic", "price"},
    {-124, "VogTradeRepStatic", "quantity"},
    {-125, "VogTradeRepStatic", "value"},
    {-126, "VogTradeRepStatic", "length"},
    {-127, "VogTradeRepStatic", "tag"},
    {-128, "VogTradeRep", "seqContext"},
    {-129, "VogTradeRep", "length"},
    {-130, "VogTradeRep", "tag"},
    {-131, "VogTradeLastNReq", "seqContext"},
    {-132, "VogTradeLastNReq", "length"},
    {-133, "VogTradeLastNReq", "tag"},
    {-134, "VogTradeLastNRep", "seqContext"},
    {-135, "VogTradeLastNRep", "length"},
    {-136, "VogTradeLastNRep", "tag"},
    {-137, "VogTradeReq", "seqContext"},
    {-138, "VogTradeReq", "length"},
    {-139, "VogTradeReq", "tag"},
    {-140, "VogTradeSingleReq", "tradeId"},
    {-141, "VogTradeSingleReq", "length"},
    {-142, "VogTradeSingleReq", "tag"},
    {-143, "VogTradeCancelApprove", "tradeId"},
    {-144, "VogTradeCancelApprove", "length"},
    {-145, "VogTradeCancelApprove", "tag"},
    {-146, "VogTradeCancelConfirm", "tradeId"},
    {-147, "VogTradeCancelConfirm", "length"},
    {-148, "VogTradeCancelConfirm", "tag"},
    {-149, "VogTradeCancelReject", "tradeId"},
    {-150, "VogTradeCancelReject", "length"},
    {-151, "VogTradeCancelReject", "tag"},
    {-152, "VogTradeCancelRequest", "tradeId"},
    {-153, "VogTradeCancelRequest", "length"},
    {-154, "VogTradeCancelRequest", "tag"},
    {-155, "VogTradeSourceReq", "seqContext"},
    {-156, "VogTradeSourceReq", "length"},
    {-157, "VogTradeSourceReq", "tag"},
    {-158, "VogTradeSourceRep", "seqContext"},
    {-159, "VogTradeSourceRep", "tradeSourceId"},
    {-160, "VogTradeSourceRep", "isOnMarket"},
    {-161, "VogTradeSourceRep", "isManualTrade"},
    {-162, "VogTradeSourceRep", "isCrossing"},
    {-163, "VogTradeSourceRep", "tradeSourceName"},
    {-164, "VogTradeSourceRep", "length"},
    {-165, "VogTradeSourceRep", "tag"},
    {-166, "VogTradeCancel", "tradeId"},
    {-167, "VogTradeCancel", "length"},
    {-168, "VogTradeCancel", "tag"},
};

// The reply itself demands only seqContext and tradeAllocationId, -121 and -122. The mandatory
// members of its static and dynamic types are listed under those types, at -100 to -105 and -108
// to -109, so they raise a code when such a part is decoded and found incomplete.
// VogTradeAllocationAdd shares allocationQty, trdAccId and positionType with the static type, yet
// has rows of its own for them, -113 to -115.
const ExpectedCode vogtradeallocation[] = {
    {-100, "VogTradeAllocationRepStatic", "orderId"},
    {-101, "VogTradeAllocationRepStatic", "allocationQty"},
    {-102, "VogTradeAllocationRepStatic", "trdAccId"},
    {-103, "VogTradeAllocationRepStatic", "positionType"},
    {-104, "VogTradeAllocationRepStatic", "dateTime"},
    {-105, "VogTradeAllocationRepStatic", "userId"},
    {-106, "VogTradeAllocationRepStatic", "length"},
    {-107, "VogTradeAllocationRepStatic", "tag"},
    {-108, "VogTradeAllocationRepDynamic", "allocationBalance"},
    {-109, "VogTradeAllocationRepDynamic", "allocationStatus"},
    {-110, "VogTradeAllocationRepDynamic", "length"},
    {-111, "VogTradeAllocationRepDynamic", "tag"},
    {-112, "VogTradeAllocationAdd", "fromTradeAllocationId"},
    {-113, "VogTradeAllocationAdd", "allocationQty"},
    {-114, "VogTradeAllocationAdd", "trdAccId"},
    {-115, "VogTradeAllocationAdd", "positionType"},
    {-116, "VogTradeAllocationAdd", "length"},
    {-117, "VogTradeAllocationAdd", "tag"},
    {-118, "VogTradeAllocationReq", "seqContext"},
    {-119, "VogTradeAllocationReq", "length"},
    {-120, "VogTradeAllocationReq", "tag"},
    {-121, "VogTradeAllocationRep", "seqContext"},
    {-122, "VogTradeAllocationRep", "tradeAllocationId"},
    {-123, "VogTradeAllocationRep", "length"},
    {-124, "VogTradeAllocationRep", "tag"},
};

// The line each kind of site writes to the error stream.
std::string ExpectedText(const ExpectedCode& e)
{
    // As a std::string, site is compared by content with the literals below; comparing the raw
    // pointers would depend on how the literals are stored. The words length, tag, element and
    // alternative are reserved: a mandatory member with one of these names would be taken for the
    // special site.
    const std::string site = e.site;
    if (site == "length")
        return "ERROR - Length discrepancy on sequence.";
    // The only text that contains the type name. Code -106 of vogorder expects
    // "VogOrderEntry::BDec: ERROR - wrong tag". The match is exact, down to blanks and
    // punctuation.
    if (site == "tag")
        return std::string(e.type) + "::BDec: ERROR - wrong tag";
    // Raised by the list and worded without its name, so the type column alone tells two lists of
    // one module apart.
    if (site == "element")
        return "Unexpected Tag";
    if (site == "alternative")
        return "ERROR - unexpected tag in CHOICE";
    // Whatever is not one of the four special words counts as a member name. A misspelt special
    // word in a table would end up here and show as a text mismatch, not as an error of its own.
    return "ERROR - SEQUENCE is missing non-optional elmt.";
}

// Pairs one module's two tables as a test parameter. It holds plain pointers and owns nothing, so
// copies are cheap; the tables must outlive the tests, which the arrays at namespace scope do.
struct ModuleCodes {
    const char* module;
    // Ends with an entry whose type is null, which is where the test loop stops.
    const AsnDecodeCodeDesc* generated;
    const ExpectedCode* expected;
    // Needed because the expected arrays have no closing entry; it is the only bound on reading
    // them.
    size_t count;
};

// Taking the array by reference lets the compiler deduce N, so the count follows the table when
// rows are added or removed: vogquote yields 21. A plain pointer parameter would lose the length.
template <size_t N>
ModuleCodes Codes(const char* module, const AsnDecodeCodeDesc* generated, const ExpectedCode (&expected)[N])
{
    return {module, generated, expected, N};
}

// Needs no set-up or state; it exists so that the test body below can run once for each
// ModuleCodes value.
class TradingDecodeCodes : public ::testing::TestWithParam<ModuleCodes> {};

// Walks both tables in step and compares them by position, not by searching for a code, so a
// missing or additional row makes the rows after it disagree as well. When a run reports many
// failures, the first one usually points to the cause.
TEST_P(TradingDecodeCodes, GeneratedTableListsTheProtocolsCodesInOrder)
{
    const ModuleCodes& m = GetParam();
    // Declared outside the loop because the count of generated entries is checked after it.
    size_t n = 0;
    for (const AsnDecodeCodeDesc* g = m.generated; g->type; ++g, ++n) {
        // Guards the reads of expected[n] below. It is an ASSERT, so a generated table with too
        // many entries ends the test here, whereas the EXPECT checks let the loop go on and report
        // every differing row.
        ASSERT_LT(n, m.count) << m.module << ": more codes than the protocol has, from " << g->code;
        EXPECT_EQ(g->code, m.expected[n].code) << m.module << " entry " << n;
        // Compares the characters; an EXPECT_EQ on two char pointers would compare addresses,
        // which differ even for equal names in separate tables.
        EXPECT_STREQ(g->type, m.expected[n].type)
            << m.module << " code " << m.expected[n].code << " (" << m.expected[n].site << ")";
        // A std::string must not be built from a null pointer, so an entry without text is treated
        // as empty and then fails, since ExpectedText never returns an empty string.
        EXPECT_EQ(std::string(g->text ? g->text : ""), ExpectedText(m.expected[n])) << m.module << " code " << g->code;
    }
    // Catches a generated table that stops early, which the loop cannot notice. With 19 of the 21
    // quote entries, n is 19 and the message names -119, the first code not reached. The condition
    // keeps the message from reading past the array.
    EXPECT_EQ(n, m.count) << m.module << ": codes missing from " << (n < m.count ? m.expected[n].code : 0);
}

// One test per module, in which the lambda supplies the module name as the suffix of the test name
// in place of an index. GoogleTest requires these suffixes to be unique and made of letters,
// digits or underscores. A further module needs its header, an expected table and a Codes entry
// here; a table without an entry is never checked.
INSTANTIATE_TEST_SUITE_P(
    Trading, TradingDecodeCodes,
    ::testing::Values(Codes("VOGORDER", Vog::VOGORDER_decodeCodes, vogorder),
                      Codes("VOGORDERBOOK", Vog::VOGORDERBOOK_decodeCodes, vogorderbook),
                      Codes("VOGORDERMULTILEG", Vog::VOGORDERMULTILEG_decodeCodes, vogordermultileg),
                      Codes("VOGORDERMARKETMAKERBLOCK", Vog::VOGORDERMARKETMAKERBLOCK_decodeCodes,
                            vogordermarketmakerblock),
                      Codes("VOGQUOTE", Vog::VOGQUOTE_decodeCodes, vogquote),
                      Codes("VOGNEGDEAL", Vog::VOGNEGDEAL_decodeCodes, vognegdeal),
                      Codes("VOGTRADE", Vog::VOGTRADE_decodeCodes, vogtrade),
                      Codes("VOGTRADEALLOCATION", Vog::VOGTRADEALLOCATION_decodeCodes, vogtradeallocation)),
    [](const ::testing::TestParamInfo<ModuleCodes>& info) { return std::string(info.param.module); });

} // namespace
