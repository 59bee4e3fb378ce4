// The envelope choices' alternatives: every name, choice id, record type and
// module, and the identifier octets each alternative is written and read with.
#include "envelope_support.h"
#include "roundtrip.h"

#include <vogmsg/VOG.h>
#include <vogmsg/VOGMISC.h>

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <span>
#include <string>

namespace {

using namespace envelope_test;

// One expected row of a choice descriptor. The tables built from it serve twice:
// ExpectAlternatives compares them with the descriptors, and the encode and decode helpers take
// from them the names to select and the identifiers to expect.
struct Alternative {
    // This is both the number the descriptor gives the alternative and its tag number in the
    // encoding, so 385 is expected on the wire as BF 83 01.
    int choiceId;
    // The encode helper also passes this name to _getref to select the alternative, so a misspelt
    // name fails there as well as in the descriptor check.
    const char* name;
    // The name of the record's type cannot be derived from the alternative's by rule: teOpen goes
    // with VogTEOpen, but priceparamReq with VogPriceParamReq. The comparison respects case, so
    // both are spelled out.
    const char* type;
    const char* module;
};

// Rows stand in the descriptor's order, which is by ascending number with null first. Of the 118
// numbers from 385 to 502, eleven are unused, which leaves 107 and, with null, 108 rows. A new
// alternative needs its row in the right place, the new count in the test below, and its number
// taken out of transGaps if it fills a gap.
const Alternative kTransReqChoice[] = {
    {0, "null", "VogNull", "VOGMISC"},
    {385, "permissionSet", "VogPermissionSet", "VOGPERMISSION"},
    {386, "permissionSetMsgGroupAccess", "VogPermissionSetMsgGroupAccess", "VOGPERMISSION"},
    {387, "messageAdd", "VogMessageAdd", "VOGMESSAGE"},
    {388, "messageEdit", "VogMessageEdit", "VOGMESSAGE"},
    {389, "messageRemove", "VogMessageRemove", "VOGMESSAGE"},
    {390, "boardSuspend", "VogBoardSuspend", "VOGBOARD"},
    {391, "boardUnsuspend", "VogBoardUnsuspend", "VOGBOARD"},
    {392, "cashPosChangeLimitForAcc", "VogCashPosChangeLimitForAcc", "VOGCASHPOOL"},
    {393, "cashPosChangeLimitForFirm", "VogCashPosChangeLimitForFirm", "VOGCASHPOOL"},
    {394, "cashPosChangeLimitForUser", "VogCashPosChangeLimitForUser", "VOGCASHPOOL"},
    {395, "cashPosLoad", "VogCashPosLoad", "VOGCASHPOOL"},
    {396, "depAccValidate", "VogDepAccValidate", "VOGDEPACC"},
    {397, "depAccSuspend", "VogDepAccSuspend", "VOGDEPACC"},
    {398, "depAccUnsuspend", "VogDepAccUnsuspend", "VOGDEPACC"},
    {399, "quoteAdd", "VogQuoteAdd", "VOGQUOTE"},
    {400, "quoteRemove", "VogQuoteRemove", "VOGQUOTE"},
    {402, "firmSuspend", "VogFirmSuspend", "VOGFIRM"},
    {403, "firmUnsuspend", "VogFirmUnsuspend", "VOGFIRM"},
    {404, "indexSetDivisor", "VogIndexSetDivisor", "VOGINDEX"},
    {405, "indexSecBoardSetWeight", "VogIndexSecBoardSetWeight", "VOGINDEX"},
    {406, "instrSuspend", "VogInstrSuspend", "VOGINSTR"},
    {407, "instrUnsuspend", "VogInstrUnsuspend", "VOGINSTR"},
    {408, "marketUnsuspend", "VogMarketUnsuspend", "VOGMARKET"},
    {409, "marketSuspend", "VogMarketSuspend", "VOGMARKET"},
    {410, "controlEventRemove", "VogControlEventRemove", "VOGMISC"},
    {411, "teOpen", "VogTEOpen", "VOGMISC"},
    {412, "teClose", "VogTEClose", "VOGMISC"},
    {413, "teSuspend", "VogTESuspend", "VOGMISC"},
    {414, "teUnsuspend", "VogTEUnsuspend", "VOGMISC"},
    {415, "timerEventExecute", "VogTimerEventExecute", "VOGMISC"},
    {416, "tableFullAECreate", "VogTableFullAECreate", "VOGMISC"},
    {417, "transLogStepThrough", "VogTransLogStepThrough", "VOGMISC"},
    {418, "negDeal", "VogNegDeal", "VOGNEGDEAL"},
    {419, "negDealAmend", "VogNegDealAmend", "VOGNEGDEAL"},
    {420, "negDealApprove", "VogNegDealApprove", "VOGNEGDEAL"},
    {421, "negDealConfirm", "VogNegDealConfirm", "VOGNEGDEAL"},
    {422, "negDealWithdraw", "VogNegDealWithdraw", "VOGNEGDEAL"},
    {423, "newsAdd", "VogNewsAdd", "VOGNEWS"},
    {424, "newsEdit", "VogNewsEdit", "VOGNEWS"},
    {425, "newsRemove", "VogNewsRemove", "VOGNEWS"},
    {426, "order", "VogOrder", "VOGORDER"},
    {427, "orderAmend", "VogOrderAmend", "VOGORDER"},
    {428, "orderApprove", "VogOrderApprove", "VOGORDER"},
    {430, "orderWithdraw", "VogOrderWithdraw", "VOGORDER"},
    {431, "orderTickUpDown", "VogOrderTickUpDown", "VOGORDER"},
    {432, "orderMarketMaker", "VogOrderMarketMaker", "VOGORDER"},
    {433, "secSetForeignLimit", "VogSecSetForeignLimit", "VOGSEC"},
    {434, "secSetHoldingsLimit", "VogSecSetHoldingsLimit", "VOGSEC"},
    {435, "secSetRemarks", "VogSecSetRemarks", "VOGSEC"},
    {438, "secBoardSetLastPriceOrLastYield", "VogSecBoardSetLastPriceOrLastYield", "VOGSECBOARD"},
    {439, "secBoardSetRefPrice", "VogSecBoardSetRefPrice", "VOGSECBOARD"},
    {440, "secSetQuoteBases", "VogSecSetQuoteBases", "VOGSEC"},
    {441, "tradeCancel", "VogTradeCancel", "VOGTRADE"},
    {442, "tradeCancelApprove", "VogTradeCancelApprove", "VOGTRADE"},
    {443, "tradeCancelConfirm", "VogTradeCancelConfirm", "VOGTRADE"},
    {444, "tradeCancelReject", "VogTradeCancelReject", "VOGTRADE"},
    {445, "tradeCancelRequest", "VogTradeCancelRequest", "VOGTRADE"},
    {447, "trdAccValidate", "VogTrdAccValidate", "VOGTRDACC"},
    {448, "trdAccSuspend", "VogTrdAccSuspend", "VOGTRDACC"},
    {449, "trdAccUnsuspend", "VogTrdAccUnsuspend", "VOGTRDACC"},
    {453, "trdEventAdd", "VogTrdEventAdd", "VOGTRDEVENT"},
    {454, "trdEventRemove", "VogTrdEventRemove", "VOGTRDEVENT"},
    {455, "userLogon", "VogUserLogon", "VOGUSER"},
    {456, "userLogoff", "VogUserLogoff", "VOGUSER"},
    {457, "userSetDefaultRole", "VogUserSetDefaultRole", "VOGUSER"},
    {458, "userForceLogoff", "VogUserForceLogoff", "VOGUSER"},
    {461, "userSetOrderApprovalFlag", "VogUserSetOrderApprovalFlag", "VOGUSER"},
    {462, "userSetPassword", "VogUserSetPassword", "VOGUSER"},
    {463, "userSetLanguage", "VogUserSetLanguage", "VOGUSER"},
    {464, "userChangePassword", "VogUserChangePassword", "VOGUSER"},
    {465, "userSetIPAddrRange", "VogUserSetIPAddrRange", "VOGUSER"},
    {466, "userUpdateActivityStatus", "VogUserUpdateActivityStatus", "VOGUSER"},
    {467, "userCheckVersion", "VogUserCheckVersion", "VOGUSER"},
    {468, "userSuspend", "VogUserSuspend", "VOGUSER"},
    {469, "userUnsuspend", "VogUserUnsuspend", "VOGUSER"},
    {470, "externalMsgAdd", "VogExternalMsgAdd", "VOGMISC"},
    {471, "externalMsgDelete", "VogExternalMsgDelete", "VOGMISC"},
    {472, "holdingFreeze", "VogHoldingFreeze", "VOGHOLDING"},
    {473, "holdingPledge", "VogHoldingPledge", "VOGHOLDING"},
    {474, "holdingTransfer", "VogHoldingTransfer", "VOGHOLDING"},
    {475, "holdingUpdateQty", "VogHoldingUpdateQty", "VOGHOLDING"},
    {476, "secChangeState", "VogSecChangeState", "VOGSEC"},
    {478, "orderOnBehalf", "VogOrderOnBehalf", "VOGORDER"},
    {479, "orderActivate", "VogOrderActivate", "VOGORDER"},
    {480, "orderDeactivate", "VogOrderDeactivate", "VOGORDER"},
    {481, "orderTransfer", "VogOrderTransfer", "VOGORDER"},
    {482, "orderTransferAccept", "VogOrderTransferAccept", "VOGORDER"},
    {483, "orderTransferReject", "VogOrderTransferReject", "VOGORDER"},
    {484, "orderTransferWithdraw", "VogOrderTransferWithdraw", "VOGORDER"},
    {485, "secSettlePriceHistSetPrice", "VogSecSettlePriceHistSetPrice", "VOGSETTLEMENTPRICE"},
    {486, "orderMultiLegApprove", "VogOrderMultiLegApprove", "VOGORDERMULTILEG"},
    {487, "userOrderRuleAdd", "VogUserOrderRuleAdd", "VOGUSER"},
    {488, "userOrderRuleDelete", "VogUserOrderRuleDelete", "VOGUSER"},
    {489, "userOrderRuleUnDelete", "VogUserOrderRuleUnDelete", "VOGUSER"},
    {490, "userOrderRuleUpdate", "VogUserOrderRuleUpdate", "VOGUSER"},
    {491, "orderMultiLeg", "VogOrderMultiLeg", "VOGORDERMULTILEG"},
    {492, "orderMultiLegAmend", "VogOrderMultiLegAmend", "VOGORDERMULTILEG"},
    {493, "tradeAllocationAdd", "VogTradeAllocationAdd", "VOGTRADEALLOCATION"},
    {494, "trdAccFirmCloseOutStatusUpdate", "VogTrdAccFirmCloseOutStatusUpdate", "VOGTRDACCPOSITION"},
    {495, "trdAccGrpSet", "VogTrdAccGrpSet", "VOGTRDACCGRP"},
    {496, "trdAccGrpAdd", "VogTrdAccGrpAdd", "VOGTRDACCGRP"},
    {497, "trdAccGrpRemove", "VogTrdAccGrpRemove", "VOGTRDACCGRP"},
    {498, "trdAccGrpUserAdd", "VogTrdAccGrpUserAdd", "VOGTRDACCGRP"},
    {499, "trdAccGrpUserRemove", "VogTrdAccGrpUserRemove", "VOGTRDACCGRP"},
    {500, "orderMarketMakerBlock", "VogOrderMarketMakerBlock", "VOGORDERMARKETMAKERBLOCK"},
    {501, "permissionDelete", "VogPermissionDelete", "VOGPERMISSION"},
    {502, "sysPerfAdd", "VogSysPerfAdd", "VOGMISC"},
};

// The numbers run from 256 to 335, which makes 80, less eleven unused ones and plus null: 70 rows.
// They stay below the transactions' 385, so no number other than null's 0 means one thing here and
// another in kTransReqChoice.
const Alternative kQueryReqChoice[] = {
    {0, "null", "VogNull", "VOGMISC"},
    {256, "permissionReq", "VogPermissionReq", "VOGPERMISSION"},
    {257, "auditEventGroupReq", "VogAuditEventGroupReq", "VOGAUDITEVENT"},
    {258, "auditEventTypeReq", "VogAuditEventTypeReq", "VOGAUDITEVENT"},
    {259, "auditEventReq", "VogAuditEventReq", "VOGAUDITEVENT"},
    {260, "messageTemplateReq", "VogMessageTemplateReq", "VOGMESSAGE"},
    {261, "boardReq", "VogBoardReq", "VOGBOARD"},
    {262, "cashPosChangeByAccReq", "VogCashPosChangeByAccReq", "VOGCASHPOOL"},
    {263, "cashPosChangeByFirmReq", "VogCashPosChangeByFirmReq", "VOGCASHPOOL"},
    {264, "cashPosChangeByUserReq", "VogCashPosChangeByUserReq", "VOGCASHPOOL"},
    {265, "depAccReq", "VogDepAccReq", "VOGDEPACC"},
    {266, "firmReq", "VogFirmReq", "VOGFIRM"},
    {267, "quoteBasisReq", "VogQuoteBasisReq", "VOGSEC"},
    {268, "holdingChangeReq", "VogHoldingChangeReq", "VOGHOLDING"},
    {269, "indexReq", "VogIndexReq", "VOGINDEX"},
    {270, "indexValReq", "VogIndexValReq", "VOGINDEX"},
    {271, "instrReq", "VogInstrReq", "VOGINSTR"},
    {273, "messageReq", "VogMessageReq", "VOGMESSAGE"},
    {274, "newsHeaderReq", "VogNewsHeaderReq", "VOGNEWS"},
    {275, "marketReq", "VogMarketReq", "VOGMARKET"},
    {277, "controlEventReq", "VogControlEventReq", "VOGMISC"},
    {278, "statsReq", "VogStatsReq", "VOGMISC"},
    {279, "languageReq", "VogLanguageReq", "VOGMISC"},
    {280, "sysTimeReq", "VogSysTimeReq", "VOGMISC"},
    {281, "negDealSingleReq", "VogNegDealSingleReq", "VOGNEGDEAL"},
    {282, "negDealReq", "VogNegDealReq", "VOGNEGDEAL"},
    {283, "newsTypeReq", "VogNewsTypeReq", "VOGNEWS"},
    {284, "newsReq", "VogNewsReq", "VOGNEWS"},
    {285, "orderReq", "VogOrderReq", "VOGORDER"},
    {286, "orderSingleReq", "VogOrderSingleReq", "VOGORDER"},
    {287, "orderbookByOrderReq", "VogOrderbookByOrderReq", "VOGORDERBOOK"},
    {288, "orderbookByPriceReq", "VogOrderbookByPriceReq", "VOGORDERBOOK"},
    {289, "primaryAuctionAllocInitReq", "VogPrimaryAuctionAllocInitReq", "VOGORDERBOOK"},
    {291, "secReq", "VogSecReq", "VOGSEC"},
    {292, "secStatesReq", "VogSecStatesReq", "VOGSEC"},
    {293, "secStatesTransitionReq", "VogSecStatesTransitionReq", "VOGSEC"},
    {294, "secBoardReq", "VogSecBoardReq", "VOGSECBOARD"},
    {295, "secBoardSnapshotReq", "VogSecBoardSnapshotReq", "VOGSECBOARD"},
    {296, "sectorReq", "VogSectorReq", "VOGSECTOR"},
    {298, "summaryInstrBoardReq", "VogSummaryInstrBoardReq", "VOGSUMMARY"},
    {299, "summarySectorMarketBoardReq", "VogSummarySectorMarketBoardReq", "VOGSUMMARY"},
    {301, "tradeLastNReq", "VogTradeLastNReq", "VOGTRADE"},
    {302, "tradeSingleReq", "VogTradeSingleReq", "VOGTRADE"},
    {303, "tradeReq", "VogTradeReq", "VOGTRADE"},
    {304, "tradeSourceReq", "VogTradeSourceReq", "VOGTRADE"},
    {305, "trdAccDetailsReq", "VogTrdAccDetailsReq", "VOGTRDACC"},
    {306, "trdAccReq", "VogTrdAccReq", "VOGTRDACC"},
    {309, "trdAccGrpReq", "VogTrdAccGrpReq", "VOGTRDACCGRP"},
    {310, "trdAccGrpUserReq", "VogTrdAccGrpUserReq", "VOGTRDACCGRP"},
    {312, "trdEventReq", "VogTrdEventReq", "VOGTRDEVENT"},
    {313, "trdEventTransitionReq", "VogTrdEventTransitionReq", "VOGTRDEVENT"},
    {314, "mktSummByPriceChangeReq", "VogMktSummByPriceChangeReq", "VOGMKTSUMM"},
    {315, "mktSummByFirmChangeReq", "VogMktSummByFirmChangeReq", "VOGMKTSUMM"},
    {316, "mktSummByUserChangeReq", "VogMktSummByUserChangeReq", "VOGMKTSUMM"},
    {317, "trdAccPositionChangeReq", "VogTrdAccPositionChangeReq", "VOGTRDACCPOSITION"},
    {318, "userReq", "VogUserReq", "VOGUSER"},
    {320, "userIpAddrReq", "VogUserIpAddrReq", "VOGUSER"},
    {321, "primaryAuctionAllocReq", "VogPrimaryAuctionAllocReq", "VOGORDERBOOK"},
    {322, "secBoardConvertPriceYieldReq", "VogSecBoardConvertPriceYieldReq", "VOGSECBOARD"},
    {323, "secBoardConvertYieldPriceReq", "VogSecBoardConvertYieldPriceReq", "VOGSECBOARD"},
    {324, "externalMsgReq", "VogExternalMsgReq", "VOGMISC"},
    {325, "quoteReq", "VogQuoteReq", "VOGQUOTE"},
    {327, "userOrderRuleReq", "VogUserOrderRuleReq", "VOGUSER"},
    {328, "instrBoardReq", "VogInstrBoardReq", "VOGINSTR"},
    {329, "orderTransferReq", "VogOrderTransferReq", "VOGORDER"},
    {330, "roleReq", "VogRoleReq", "VOGPERMISSION"},
    {331, "orderMultiLegReq", "VogOrderMultiLegReq", "VOGORDERMULTILEG"},
    {333, "tradeAllocationReq", "VogTradeAllocationReq", "VOGTRADEALLOCATION"},
    {334, "secSettlePriceHistReq", "VogSecSettlePriceHistReq", "VOGSETTLEMENTPRICE"},
    {335, "priceparamReq", "VogPriceParamReq", "VOGPRICEPARAM"},
};

// Row for row this is kQueryReqChoice with Rep in place of Req, with the same numbers, modules and
// gaps; 278 is statsReq there and statsRep here. A change to one table therefore nearly always
// needs its twin in the other.
const Alternative kQueryRep[] = {
    {0, "null", "VogNull", "VOGMISC"},
    {256, "permissionRep", "VogPermissionRep", "VOGPERMISSION"},
    {257, "auditEventGroupRep", "VogAuditEventGroupRep", "VOGAUDITEVENT"},
    {258, "auditEventTypeRep", "VogAuditEventTypeRep", "VOGAUDITEVENT"},
    {259, "auditEventRep", "VogAuditEventRep", "VOGAUDITEVENT"},
    {260, "messageTemplateRep", "VogMessageTemplateRep", "VOGMESSAGE"},
    {261, "boardRep", "VogBoardRep", "VOGBOARD"},
    {262, "cashPosChangeByAccRep", "VogCashPosChangeByAccRep", "VOGCASHPOOL"},
    {263, "cashPosChangeByFirmRep", "VogCashPosChangeByFirmRep", "VOGCASHPOOL"},
    {264, "cashPosChangeByUserRep", "VogCashPosChangeByUserRep", "VOGCASHPOOL"},
    {265, "depAccRep", "VogDepAccRep", "VOGDEPACC"},
    {266, "firmRep", "VogFirmRep", "VOGFIRM"},
    {267, "quoteBasisRep", "VogQuoteBasisRep", "VOGSEC"},
    {268, "holdingChangeRep", "VogHoldingChangeRep", "VOGHOLDING"},
    {269, "indexRep", "VogIndexRep", "VOGINDEX"},
    {270, "indexValRep", "VogIndexValRep", "VOGINDEX"},
    {271, "instrRep", "VogInstrRep", "VOGINSTR"},
    {273, "messageRep", "VogMessageRep", "VOGMESSAGE"},
    {274, "newsHeaderRep", "VogNewsHeaderRep", "VOGNEWS"},
    {275, "marketRep", "VogMarketRep", "VOGMARKET"},
    {277, "controlEventRep", "VogControlEventRep", "VOGMISC"},
    {278, "statsRep", "VogStatsRep", "VOGMISC"},
    {279, "languageRep", "VogLanguageRep", "VOGMISC"},
    {280, "sysTimeRep", "VogSysTimeRep", "VOGMISC"},
    {281, "negDealSingleRep", "VogNegDealSingleRep", "VOGNEGDEAL"},
    {282, "negDealRep", "VogNegDealRep", "VOGNEGDEAL"},
    {283, "newsTypeRep", "VogNewsTypeRep", "VOGNEWS"},
    {284, "newsRep", "VogNewsRep", "VOGNEWS"},
    {285, "orderRep", "VogOrderRep", "VOGORDER"},
    {286, "orderSingleRep", "VogOrderSingleRep", "VOGORDER"},
    {287, "orderbookByOrderRep", "VogOrderbookByOrderRep", "VOGORDERBOOK"},
    {288, "orderbookByPriceRep", "VogOrderbookByPriceRep", "VOGORDERBOOK"},
    {289, "primaryAuctionAllocInitRep", "VogPrimaryAuctionAllocInitRep", "VOGORDERBOOK"},
    {291, "secRep", "VogSecRep", "VOGSEC"},
    {292, "secStatesRep", "VogSecStatesRep", "VOGSEC"},
    {293, "secStatesTransitionRep", "VogSecStatesTransitionRep", "VOGSEC"},
    {294, "secBoardRep", "VogSecBoardRep", "VOGSECBOARD"},
    {295, "secBoardSnapshotRep", "VogSecBoardSnapshotRep", "VOGSECBOARD"},
    {296, "sectorRep", "VogSectorRep", "VOGSECTOR"},
    {298, "summaryInstrBoardRep", "VogSummaryInstrBoardRep", "VOGSUMMARY"},
    {299, "summarySectorMarketBoardRep", "VogSummarySectorMarketBoardRep", "VOGSUMMARY"},
    {301, "tradeLastNRep", "VogTradeLastNRep", "VOGTRADE"},
    {302, "tradeSingleRep", "VogTradeSingleRep", "VOGTRADE"},
    {303, "tradeRep", "VogTradeRep", "VOGTRADE"},
    {304, "tradeSourceRep", "VogTradeSourceRep", "VOGTRADE"},
    {305, "trdAccDetailsRep", "VogTrdAccDetailsRep", "VOGTRDACC"},
    {306, "trdAccRep", "VogTrdAccRep", "VOGTRDACC"},
    {309, "trdAccGrpRep", "VogTrdAccGrpRep", "VOGTRDACCGRP"},
    {310, "trdAccGrpUserRep", "VogTrdAccGrpUserRep", "VOGTRDACCGRP"},
    {312, "trdEventRep", "VogTrdEventRep", "VOGTRDEVENT"},
    {313, "trdEventTransitionRep", "VogTrdEventTransitionRep", "VOGTRDEVENT"},
    {314, "mktSummByPriceChangeRep", "VogMktSummByPriceChangeRep", "VOGMKTSUMM"},
    {315, "mktSummByFirmChangeRep", "VogMktSummByFirmChangeRep", "VOGMKTSUMM"},
    {316, "mktSummByUserChangeRep", "VogMktSummByUserChangeRep", "VOGMKTSUMM"},
    {317, "trdAccPositionChangeRep", "VogTrdAccPositionChangeRep", "VOGTRDACCPOSITION"},
    {318, "userRep", "VogUserRep", "VOGUSER"},
    {320, "userIpAddrRep", "VogUserIpAddrRep", "VOGUSER"},
    {321, "primaryAuctionAllocRep", "VogPrimaryAuctionAllocRep", "VOGORDERBOOK"},
    {322, "secBoardConvertPriceYieldRep", "VogSecBoardConvertPriceYieldRep", "VOGSECBOARD"},
    {323, "secBoardConvertYieldPriceRep", "VogSecBoardConvertYieldPriceRep", "VOGSECBOARD"},
    {324, "externalMsgRep", "VogExternalMsgRep", "VOGMISC"},
    {325, "quoteRep", "VogQuoteRep", "VOGQUOTE"},
    {327, "userOrderRuleRep", "VogUserOrderRuleRep", "VOGUSER"},
    {328, "instrBoardRep", "VogInstrBoardRep", "VOGINSTR"},
    {329, "orderTransferRep", "VogOrderTransferRep", "VOGORDER"},
    {330, "roleRep", "VogRoleRep", "VOGPERMISSION"},
    {331, "orderMultiLegRep", "VogOrderMultiLegRep", "VOGORDERMULTILEG"},
    {333, "tradeAllocationRep", "VogTradeAllocationRep", "VOGTRADEALLOCATION"},
    {334, "secSettlePriceHistRep", "VogSecSettlePriceHistRep", "VOGSETTLEMENTPRICE"},
    {335, "priceparamRep", "VogPriceParamRep", "VOGPRICEPARAM"},
};

// Walks the descriptor and the table in lockstep, so position is checked along with content. One
// row inserted or dropped in the middle shifts the rest, and the first mismatch reported is the
// one to look at. The fatal checks leave only this helper, so a caller goes on with its next
// table.
void ExpectAlternatives(const AsnChoiceTypeDesc& desc, std::span<const Alternative> expected)
{
    const AsnChoiceMemberDesc* m = desc.members;
    for (const Alternative& alt : expected) {
        // This has to be fatal: a null name marks the closing entry, and going on would compare a
        // null string and then step m beyond the array.
        ASSERT_NE(m->name, nullptr) << desc.name << " ends before " << alt.name;
        EXPECT_STREQ(m->name, alt.name);
        EXPECT_EQ(m->choiceId, alt.choiceId) << alt.name;
        // The type descriptor is dereferenced on the next line, so a null one must end the walk
        // here. The same holds for its module below.
        ASSERT_NE(m->desc, nullptr) << alt.name;
        EXPECT_STREQ(m->desc->name, alt.type) << alt.name;
        ASSERT_NE(m->desc->module, nullptr) << alt.name;
        EXPECT_STREQ(m->desc->module->name, alt.module) << alt.name;
        ++m;
    }
    // The table is used up, so the descriptor must be at its closing entry too; this catches an
    // alternative that was added to the library but not here. The message reads m->name only when
    // the check fails, and then it is not null.
    EXPECT_EQ(m->name, nullptr) << desc.name << " has more alternatives: " << m->name;
    EXPECT_EQ(m->desc, nullptr);
    // The closing entry has number 0, which is also the number of the null alternative. The end of
    // the list must therefore be recognised by the null name and never by the number.
    EXPECT_EQ(m->choiceId, 0);
}

TEST(EnvelopeAlternatives, TransReqChoiceHasTheTransactionAlternatives)
{
    // The count guards the table itself. If a row were removed from both the table and the
    // descriptor, the lockstep walk would still agree, and only this number would fail.
    EXPECT_EQ(std::size(kTransReqChoice), 108u);
    ExpectAlternatives(Vog::VogTransReqChoice::_desc, kTransReqChoice);
}

TEST(EnvelopeAlternatives, QueryChoicesPairRequestsAndRepliesUnderOneNumber)
{
    // Only the request table is counted. The reply table's length is still checked, but against
    // its descriptor alone, by the walk that must end on the closing entry.
    EXPECT_EQ(std::size(kQueryReqChoice), 70u);
    ExpectAlternatives(Vog::VogQueryReqChoice::_desc, kQueryReqChoice);
    ExpectAlternatives(Vog::VogQueryRep::_desc, kQueryRep);
}

// The numbers 17 and 18 are below 31 and fit into a single identifier octet, B1 and B2. HighTag
// cannot build those, which is why this choice is checked against its descriptor here but does not
// go through the identifier helpers below.
TEST(EnvelopeAlternatives, TransRepHasNullRefusalAndSuccess)
{
    const Alternative expected[] = {
        {0, "null", "VogNull", "VOGMISC"},
        {17, "replyBad", "VogReplyBad", "VOGMISC"},
        {18, "replyOK", "VogReplyOK", "VOGMISC"},
    };
    ExpectAlternatives(Vog::VogTransRep::_desc, expected);
}

// The identifier of [n], 256 <= n <= 16383, in the constructed high-tag form.
Octets HighTag(int n) { return {0xBF, static_cast<uint8_t>(0x80 | (n >> 7)), static_cast<uint8_t>(n & 0x7F)}; }

// Decoding "<identifier> 00" puts the choice on the alternative before the
// record's own content is read, whatever that record then says of an empty
// content; a failure of the choice itself would carry its own code.
template <class Choice> void ExpectIdentifiersDecode(std::span<const Alternative> table, int choiceCode)
{
    for (const Alternative& alt : table) {
        // Null is left out because HighTag has no valid form for 0; its identifier is the single
        // octet A0. Number 417 is left out because its record is itself a choice carried whole
        // inside the element, and an empty content has no inner identifier to choose by.
        if (alt.choiceId == 0 || alt.choiceId == 417)
            continue;
        // The number is split into two groups of seven bits, the first with its top bit set to say
        // that another octet follows. For 385 the groups are 3 and 1, giving BF 83 01; for 256
        // they are 2 and 0, giving BF 82 00.
        Octets element = HighTag(alt.choiceId);
        // A length of zero makes the element complete, so the outer choice has a well-formed
        // header to work on without any content having to be made up for each type.
        element.push_back(0x00);
        // A new choice for each row starts on null, number 0. The number checked below can then
        // come only from this decoding and not from the row before.
        Choice choice;
        Decoded d = Decode(element, choice);
        // Success is not demanded. A record with mandatory members may refuse the empty content
        // with its own code, and the test only rules out the code that means the choice found no
        // alternative.
        EXPECT_NE(d.code, choiceCode) << alt.name << ": " << d.error;
        // This is the stronger half of the check: even when the record refused its content, the
        // choice must already have moved to the alternative that the identifier named.
        EXPECT_EQ(choice.choiceId, alt.choiceId) << alt.name;

        Octets primitive = element;
        // The octet 9F differs from BF in one bit, 20 hex, which marks the element as constructed.
        // Class and number stay the same, so a refusal shows that the decoder looks at the form as
        // well as the number.
        primitive[0] = 0x9F;
        Choice refused;
        // Here the choice itself must refuse, with exactly its own code. This also guards the
        // EXPECT_NE above, which would pass for nothing if a caller handed in the wrong
        // choiceCode.
        EXPECT_EQ(Decode(primitive, refused).code, choiceCode) << alt.name;
    }
}

TEST(EnvelopeAlternatives, EveryNumberedAlternativeDecodesFromItsThreeOctetIdentifier)
{
    // The last argument is the code each choice reports for an identifier it does not know: -100
    // for transactions, -101 for query requests and -106 for query replies. The tests of refused
    // numbers below expect the same three.
    ExpectIdentifiersDecode<Vog::VogTransReqChoice>(kTransReqChoice, -100);
    ExpectIdentifiersDecode<Vog::VogQueryReqChoice>(kQueryReqChoice, -101);
    ExpectIdentifiersDecode<Vog::VogQueryRep>(kQueryRep, -106);
}

// Numbers of no alternative, including the gaps, 1..384 and the first number
// past each range, are refused by the bare choice with its own code.
TEST(EnvelopeAlternatives, NumbersOfNoAlternativeAreRefused)
{
    // The list takes 1 and 17 from the single-octet form, 256 from the queries' range, 384 and 503
    // from just outside the transactions' own range, and every unused number between. The last,
    // 16383, is the largest that two groups of seven bits can hold and comes out as BF FF 7F.
    const int transGaps[] = {1, 17, 256, 384, 401, 429, 436, 437, 446, 450, 451, 452, 459, 460, 477, 503, 16383};
    for (int n : transGaps) {
        // Numbers up to 30 go into the low five bits of one octet, so 1 becomes A1 and 17 becomes
        // B1. The value 31 in those bits announces the longer form, hence the limit. B1 is a valid
        // identifier for a transaction reply, yet must mean nothing as a transaction.
        Octets element = n < 31 ? Octets{static_cast<uint8_t>(0xA0 + n)} : HighTag(n);
        element.push_back(0x00);
        Vog::VogTransReqChoice choice;
        EXPECT_EQ(Decode(element, choice).code, -100) << n;
    }
    // The numbers 255 and 336 lie just outside the queries' range, and 385 is the first
    // transaction, which must not pass as a query. The rest up to 332 are the unused numbers, and
    // 383 lies between the two ranges.
    const int queryGaps[] = {255, 272, 276, 290, 297, 300, 307, 308, 311, 319, 326, 332, 336, 383, 385};
    for (int n : queryGaps) {
        // No single-octet case is needed here, because the smallest number, 255, already takes the
        // long form, BF 81 7F.
        Octets element = HighTag(n);
        element.push_back(0x00);
        // Requests and replies share their numbers and so their gaps. The same octets go to both
        // choices, and the differing codes tell which of the two refused.
        Vog::VogQueryReqChoice request;
        EXPECT_EQ(Decode(element, request).code, -101) << n;
        Vog::VogQueryRep reply;
        EXPECT_EQ(Decode(element, reply).code, -106) << n;
    }
}

// A fully populated record of every alternative is written under the
// alternative's own identifier, constructed, with the record's content behind
// it; the nested choice of [417] comes whole inside its element.
template <class Choice> void ExpectIdentifiersEncode(std::span<const Alternative> table)
{
    for (const Alternative& alt : table) {
        Choice choice;
        // Selecting by name makes the choice stand on the alternative and returns the record it
        // holds. Filling that record through the pointer is what puts content behind the
        // identifier when the choice is encoded.
        AsnType* record = choice._getref(alt.name, true);
        // Null has no record to fill and no three-octet identifier, so it is checked apart and the
        // rest of the loop is skipped for it.
        if (alt.choiceId == 0) {
            ASSERT_EQ(record, nullptr) << "a new choice already stands on null";
            // A0 is the constructed identifier for number 0 and 00 its length, so even the
            // alternative without content is written as a complete element.
            EXPECT_EQ(ToHex(Encode(choice)), "A0 00");
            continue;
        }
        // Without this fatal check a name that _getref does not find would lead to a null
        // reference in the next line.
        ASSERT_NE(record, nullptr) << alt.name;
        // Filling has to come before Encode, and it goes through the general AsnType reference, so
        // no row needs code for its own record type.
        PopulateFully(*record);
        Octets octets = Encode(choice);
        // Three identifier octets and at least one for the length make four. The check is fatal
        // because the next line copies the first three and would run past the end of a shorter
        // result.
        ASSERT_GE(octets.size(), 4u) << alt.name;
        // Only the identifier is compared, since length and content differ from type to type.
        // Order, number 426, must begin with BF 83 2A, as 426 is 3 times 128 plus 42. Comparing as
        // hex text makes a failure readable.
        EXPECT_EQ(ToHex(Octets(octets.begin(), octets.begin() + 3)), ToHex(HighTag(alt.choiceId))) << alt.name;
    }
}

TEST(EnvelopeAlternatives, EveryAlternativeEncodesUnderItsIdentifier)
{
    // Unlike the decoding test, this one includes 417, because a fully populated record gives its
    // nested choice something to write.
    ExpectIdentifiersEncode<Vog::VogTransReqChoice>(kTransReqChoice);
    ExpectIdentifiersEncode<Vog::VogQueryReqChoice>(kQueryReqChoice);
    ExpectIdentifiersEncode<Vog::VogQueryRep>(kQueryRep);
}

} // namespace
