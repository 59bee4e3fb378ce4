// Every participant, account and administration transaction and query travels as one alternative
// of the envelope's choices, whose number is also the transport message type.
#include "market_bindings.h"

#include <vogmsg/VOGAUDITEVENT.h>
#include <vogmsg/VOGCASHPOOL.h>
#include <vogmsg/VOGDEPACC.h>
#include <vogmsg/VOGFIRM.h>
#include <vogmsg/VOGHOLDING.h>
#include <vogmsg/VOGMESSAGE.h>
#include <vogmsg/VOGNEWS.h>
#include <vogmsg/VOGPERMISSION.h>
#include <vogmsg/VOGTRDACC.h>
#include <vogmsg/VOGTRDACCGRP.h>
#include <vogmsg/VOGTRDACCPOSITION.h>
#include <vogmsg/VOGTRDEVENT.h>
#include <vogmsg/VOGUSER.h>

#include <gtest/gtest.h>

#include <iterator>

namespace {

using topics_test::Binding;
using topics_test::QueryBinding;

// Two constant tables tie envelope numbers and alternative names to the descriptors of generated
// message types, and two tests pass the tables to shared checkers in topics_test. A transaction
// row holds one number, one name and one descriptor, while a query row holds one number with a
// request pair and a reply pair. The tests keep no state between them and can run in any order.
// The rows carry all the expectations, so a change of number, name or type in the protocol has to
// be matched by an edit here. These 50 rows are only part of the envelope's transactions, which
// protocol_complete_test.cpp counts at 108.
const Binding kTransactions[] = {
    {385, "permissionSet", &Vog::VogPermissionSet::_desc},
    {386, "permissionSetMsgGroupAccess", &Vog::VogPermissionSetMsgGroupAccess::_desc},
    {387, "messageAdd", &Vog::VogMessageAdd::_desc},
    {388, "messageEdit", &Vog::VogMessageEdit::_desc},
    {389, "messageRemove", &Vog::VogMessageRemove::_desc},
    {392, "cashPosChangeLimitForAcc", &Vog::VogCashPosChangeLimitForAcc::_desc},
    {393, "cashPosChangeLimitForFirm", &Vog::VogCashPosChangeLimitForFirm::_desc},
    {394, "cashPosChangeLimitForUser", &Vog::VogCashPosChangeLimitForUser::_desc},
    {395, "cashPosLoad", &Vog::VogCashPosLoad::_desc},
    {396, "depAccValidate", &Vog::VogDepAccValidate::_desc},
    {397, "depAccSuspend", &Vog::VogDepAccSuspend::_desc},
    {398, "depAccUnsuspend", &Vog::VogDepAccUnsuspend::_desc},
    {402, "firmSuspend", &Vog::VogFirmSuspend::_desc},
    {403, "firmUnsuspend", &Vog::VogFirmUnsuspend::_desc},
    {423, "newsAdd", &Vog::VogNewsAdd::_desc},
    {424, "newsEdit", &Vog::VogNewsEdit::_desc},
    {425, "newsRemove", &Vog::VogNewsRemove::_desc},
    {447, "trdAccValidate", &Vog::VogTrdAccValidate::_desc},
    {448, "trdAccSuspend", &Vog::VogTrdAccSuspend::_desc},
    {449, "trdAccUnsuspend", &Vog::VogTrdAccUnsuspend::_desc},
    {453, "trdEventAdd", &Vog::VogTrdEventAdd::_desc},
    {454, "trdEventRemove", &Vog::VogTrdEventRemove::_desc},
    {455, "userLogon", &Vog::VogUserLogon::_desc},
    {456, "userLogoff", &Vog::VogUserLogoff::_desc},
    {457, "userSetDefaultRole", &Vog::VogUserSetDefaultRole::_desc},
    {458, "userForceLogoff", &Vog::VogUserForceLogoff::_desc},
    {461, "userSetOrderApprovalFlag", &Vog::VogUserSetOrderApprovalFlag::_desc},
    {462, "userSetPassword", &Vog::VogUserSetPassword::_desc},
    {463, "userSetLanguage", &Vog::VogUserSetLanguage::_desc},
    {464, "userChangePassword", &Vog::VogUserChangePassword::_desc},
    {465, "userSetIPAddrRange", &Vog::VogUserSetIPAddrRange::_desc},
    {466, "userUpdateActivityStatus", &Vog::VogUserUpdateActivityStatus::_desc},
    {467, "userCheckVersion", &Vog::VogUserCheckVersion::_desc},
    {468, "userSuspend", &Vog::VogUserSuspend::_desc},
    {469, "userUnsuspend", &Vog::VogUserUnsuspend::_desc},
    {472, "holdingFreeze", &Vog::VogHoldingFreeze::_desc},
    {473, "holdingPledge", &Vog::VogHoldingPledge::_desc},
    {474, "holdingTransfer", &Vog::VogHoldingTransfer::_desc},
    {475, "holdingUpdateQty", &Vog::VogHoldingUpdateQty::_desc},
    {487, "userOrderRuleAdd", &Vog::VogUserOrderRuleAdd::_desc},
    {488, "userOrderRuleDelete", &Vog::VogUserOrderRuleDelete::_desc},
    {489, "userOrderRuleUnDelete", &Vog::VogUserOrderRuleUnDelete::_desc},
    {490, "userOrderRuleUpdate", &Vog::VogUserOrderRuleUpdate::_desc},
    {494, "trdAccFirmCloseOutStatusUpdate", &Vog::VogTrdAccFirmCloseOutStatusUpdate::_desc},
    {495, "trdAccGrpSet", &Vog::VogTrdAccGrpSet::_desc},
    {496, "trdAccGrpAdd", &Vog::VogTrdAccGrpAdd::_desc},
    {497, "trdAccGrpRemove", &Vog::VogTrdAccGrpRemove::_desc},
    {498, "trdAccGrpUserAdd", &Vog::VogTrdAccGrpUserAdd::_desc},
    {499, "trdAccGrpUserRemove", &Vog::VogTrdAccGrpUserRemove::_desc},
    {501, "permissionDelete", &Vog::VogPermissionDelete::_desc},
};

// A query's request and reply share one number, which is why a row has a single number but two
// names and two descriptors: 256 stands for permissionReq on the way in and for permissionRep on
// the way back. The numbers here run from 256 to 330 and those of the transactions from 385 to
// 501, so no number occurs in both tables. Names follow the type name without its Vog prefix and
// with a small first letter, capitals included: userIpAddrReq here, but userSetIPAddrRange among
// the transactions. Copy the spelling from the type when adding a row.
const QueryBinding kQueries[] = {
    {256, "permissionReq", &Vog::VogPermissionReq::_desc, "permissionRep", &Vog::VogPermissionRep::_desc},
    {257, "auditEventGroupReq", &Vog::VogAuditEventGroupReq::_desc, "auditEventGroupRep",
     &Vog::VogAuditEventGroupRep::_desc},
    {258, "auditEventTypeReq", &Vog::VogAuditEventTypeReq::_desc, "auditEventTypeRep",
     &Vog::VogAuditEventTypeRep::_desc},
    {259, "auditEventReq", &Vog::VogAuditEventReq::_desc, "auditEventRep", &Vog::VogAuditEventRep::_desc},
    {260, "messageTemplateReq", &Vog::VogMessageTemplateReq::_desc, "messageTemplateRep",
     &Vog::VogMessageTemplateRep::_desc},
    {262, "cashPosChangeByAccReq", &Vog::VogCashPosChangeByAccReq::_desc, "cashPosChangeByAccRep",
     &Vog::VogCashPosChangeByAccRep::_desc},
    {263, "cashPosChangeByFirmReq", &Vog::VogCashPosChangeByFirmReq::_desc, "cashPosChangeByFirmRep",
     &Vog::VogCashPosChangeByFirmRep::_desc},
    {264, "cashPosChangeByUserReq", &Vog::VogCashPosChangeByUserReq::_desc, "cashPosChangeByUserRep",
     &Vog::VogCashPosChangeByUserRep::_desc},
    {265, "depAccReq", &Vog::VogDepAccReq::_desc, "depAccRep", &Vog::VogDepAccRep::_desc},
    {266, "firmReq", &Vog::VogFirmReq::_desc, "firmRep", &Vog::VogFirmRep::_desc},
    {268, "holdingChangeReq", &Vog::VogHoldingChangeReq::_desc, "holdingChangeRep", &Vog::VogHoldingChangeRep::_desc},
    {273, "messageReq", &Vog::VogMessageReq::_desc, "messageRep", &Vog::VogMessageRep::_desc},
    {274, "newsHeaderReq", &Vog::VogNewsHeaderReq::_desc, "newsHeaderRep", &Vog::VogNewsHeaderRep::_desc},
    {283, "newsTypeReq", &Vog::VogNewsTypeReq::_desc, "newsTypeRep", &Vog::VogNewsTypeRep::_desc},
    {284, "newsReq", &Vog::VogNewsReq::_desc, "newsRep", &Vog::VogNewsRep::_desc},
    {305, "trdAccDetailsReq", &Vog::VogTrdAccDetailsReq::_desc, "trdAccDetailsRep", &Vog::VogTrdAccDetailsRep::_desc},
    {306, "trdAccReq", &Vog::VogTrdAccReq::_desc, "trdAccRep", &Vog::VogTrdAccRep::_desc},
    {309, "trdAccGrpReq", &Vog::VogTrdAccGrpReq::_desc, "trdAccGrpRep", &Vog::VogTrdAccGrpRep::_desc},
    {310, "trdAccGrpUserReq", &Vog::VogTrdAccGrpUserReq::_desc, "trdAccGrpUserRep", &Vog::VogTrdAccGrpUserRep::_desc},
    {312, "trdEventReq", &Vog::VogTrdEventReq::_desc, "trdEventRep", &Vog::VogTrdEventRep::_desc},
    {313, "trdEventTransitionReq", &Vog::VogTrdEventTransitionReq::_desc, "trdEventTransitionRep",
     &Vog::VogTrdEventTransitionRep::_desc},
    {317, "trdAccPositionChangeReq", &Vog::VogTrdAccPositionChangeReq::_desc, "trdAccPositionChangeRep",
     &Vog::VogTrdAccPositionChangeRep::_desc},
    {318, "userReq", &Vog::VogUserReq::_desc, "userRep", &Vog::VogUserRep::_desc},
    {320, "userIpAddrReq", &Vog::VogUserIpAddrReq::_desc, "userIpAddrRep", &Vog::VogUserIpAddrRep::_desc},
    {327, "userOrderRuleReq", &Vog::VogUserOrderRuleReq::_desc, "userOrderRuleRep", &Vog::VogUserOrderRuleRep::_desc},
    {330, "roleReq", &Vog::VogRoleReq::_desc, "roleRep", &Vog::VogRoleRep::_desc},
};

// The descriptor in a row is compared by way of its address, so the row must name the static _desc
// of the generated class itself. One row, userLogoff, stands for a record without members, as
// kMemberless in protocol_complete_test.cpp lists it, so a check on these rows cannot count on a
// record having content.
TEST(ParticipantsEnvelope, EveryTransactionHasItsAlternativeAndTravelsInIt)
{
    // The array's length is deduced from its rows and the range is taken from the array, so a new
    // row is tested without a count to update. A row left out is not noticed here, because the
    // range holds only what the table lists.
    topics_test::ExpectTransactions(std::begin(kTransactions), std::end(kTransactions));
}

// Request and reply are checked from the same row, so a query cannot be listed with only one of
// its two directions. The 26 rows cover part of the 70 requests and 70 replies that
// protocol_complete_test.cpp counts.
TEST(ParticipantsEnvelope, EveryQueryHasItsRequestAndReplyAlternativeAndTravelsInThem)
{
    // Rows are passed as a pair of pointers into the constant array, which has static storage and
    // so outlives the call.
    topics_test::ExpectQueries(std::begin(kQueries), std::end(kQueries));
}

} // namespace
