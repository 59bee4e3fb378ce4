// The participant modules' wire forms as octet tables: which element each
// member takes, tell-apart by position, the constructed and indefinite forms,
// and the code at which each malformed value stops.
#include "market_cases.h"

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

#include <string>

namespace {

using namespace Vog;
using topics_test::kCtx;
using topics_test::kDateTime;
using topics_test::kDecodes;
using topics_test::kLong;
using topics_test::kPrice;
using topics_test::kRoundTrips;
using trading_test::Cat;
using trading_test::T;

// Each table entry names a type, the octets and the outcome expected: a round trip, a plain
// decode, or the negative code at which decoding stops. The codes belong to the type being
// decoded, so the same kind of mistake gives a different number in another type.
TEST(ParticipantsDecode, AuditEventsCashPoolsAndDepositoryAccounts)
{
    // An event type is a SEQUENCE of two INTEGERs, 1 and 2. It is shared by the event and by the
    // event type row, so both are tested with the same nested record.
    const std::string type = "30 06 02 01 01 02 01 02";
    // The leading members of an audit event, up to its time. The final text is left out because
    // the optional members go between the two, and each entry adds that text itself.
    const std::string event = Cat("02 01 01", type, kDateTime);
    // Order decides where tags alone would not help. In an audit event the tagged members run [1]
    // to [5], so [5] before [4] stops at -107. In a cash position the two balances are both
    // untagged and are told apart by position: [2] after the first one stops at -102, since the
    // second is still due. The requests by firm, account and user share one shape, a text under
    // [1]. Where depAccId is the sole member, one more element is an error, whereas the suspend
    // message accepts an ENUMERATED there as displayMode.
    topics_test::ExpectDecodeCases({
        {&VogAuditEventRep::_desc, "seqContext only", "30 02 30 00", kRoundTrips},
        {&VogAuditEventRep::_desc, "indefinite, ends after seqContext", "30 80 30 00 00 00", kDecodes},
        {&VogAuditEventRep::_desc, "second EOC octet not zero after eventNum", "30 80 30 00 02 01 05 00 01", kDecodes,
         true},
        {&VogAuditEventRep::_desc, "primitive auditEvent", T("30", Cat(kCtx, "02 01 05", "81 01 00")), -131},
        {&VogAuditEvent::_desc, "no optional member", T("30", Cat(event, "04 01 54")), kRoundTrips},
        {&VogAuditEvent::_desc, "every member",
         T("30",
           Cat(event, "0A 01 02", "81 01 55", "82 01 46", "83 01 56", "A4 03 0A 01 01", "A5 06 0A 01 06 04 01 55",
               "04 01 54")),
         kRoundTrips},
        {&VogAuditEvent::_desc, "toWhom before toWhat",
         T("30", Cat(event, "A5 03 0A 01 06", "A4 03 0A 01 01", "04 01 54")), -107},
        {&VogAuditEvent::_desc, "texts in constructed form", T("30", Cat(event, "A1 03 04 01 55", "24 03 04 01 54")),
         kDecodes},
        {&VogAuditEventTypeRep::_desc, "without displayMode", T("30", Cat(kCtx, "02 01 01", type, "04 01 44")),
         kRoundTrips},
        {&VogAuditEventTypeRep::_desc, "with displayMode", T("30", Cat(kCtx, "02 01 01", type, "04 01 44", "0A 01 01")),
         kRoundTrips},
        {&VogAuditEventGroupRep::_desc, "an element more", T("30", Cat(kCtx, "02 01 01", "04 01 44", "04 00")), -116},

        {&VogCashPosChangeLimit::_desc, "nothing set", "30 00", kRoundTrips},
        {&VogCashPosChangeLimit::_desc, "allowHardBreach only", "30 03 86 01 FF", kRoundTrips},
        {&VogCashPosChangeLimit::_desc, "every member",
         T("30", Cat("A1 02 09 00", "83 01 00", "A4 02 09 00", "86 01 FF")), kRoundTrips},
        {&VogCashPosChangeLimitForAcc::_desc, "an empty limit",
         T("30", Cat("30 09 04 01 46 04 01 41 04 01 43", "30 00")), kRoundTrips},
        {&VogCashPosChange::_desc, "balances by position", T("30", Cat("04 01 43", kLong, kLong)), kRoundTrips},
        {&VogCashPosChange::_desc, "every member",
         T("30", Cat("04 01 43", "A1 02 09 00", kLong, kLong, "A2 02 09 00", "A3 02 09 00")), kRoundTrips},
        {&VogCashPosChange::_desc, "hardLimit where plannedBalance belongs",
         T("30", Cat("04 01 43", kLong, "A2 02 09 00")), -102},
        {&VogCashPosChangeByFirmReq::_desc, "seqContext only", "30 02 30 00", kRoundTrips},
        {&VogCashPosChangeByFirmReq::_desc, "firmId under [1]", "30 05 30 00 81 01 46", kRoundTrips},
        {&VogCashPosChangeByAccReq::_desc, "trdAccId under [1]", "30 05 30 00 81 01 41", kRoundTrips},
        {&VogCashPosChangeByUserReq::_desc, "userId under [1]", "30 05 30 00 81 01 55", kRoundTrips},
        {&VogCashPosLoad::_desc, "eight members by position",
         T("30", Cat("04 01 46", "01 01 00", "04 01 54", kPrice, kPrice, "01 01 FF", kPrice, "01 01 00")), kRoundTrips},
        {&VogCashPosLoad::_desc, "no BOOLEAN second",
         T("30", Cat("04 01 46", "02 01 00", "04 01 54", kPrice, kPrice, "01 01 FF", kPrice, "01 01 00")), -120},

        {&VogDepAccReq::_desc, "a text for seqNum", "30 03 04 01 00", -100},
        {&VogDepAccRep::_desc, "status before the account", T("30", Cat("02 01 01", "0A 01 00", "04 01 44")), -104},
        {&VogDepAccSuspend::_desc, "depAccId only", "30 03 04 01 44", kRoundTrips},
        {&VogDepAccSuspend::_desc, "displayMode statusline", "30 06 04 01 44 0A 01 01", kRoundTrips},
        {&VogDepAccSuspend::_desc, "indefinite, ends after depAccId", "30 80 04 01 44 00 00", kDecodes},
        {&VogDepAccSuspend::_desc, "second EOC octet 07", "30 80 04 01 44 00 07", kDecodes, true},
        {&VogDepAccUnsuspend::_desc, "an INTEGER more", "30 06 04 01 44 02 01 00", -115},
        {&VogDepAccValidate::_desc, "a text more", "30 06 04 01 44 04 01 45", -109},
    });
}

// Mixes records with a fixed order of members and records with many optional ones, and checks that
// a mistake in a nested record is reported with the nested record's own code.
TEST(ParticipantsDecode, FirmsHoldingsMessagesAndNews)
{
    // The mandatory members of a firm's static half. Optional members [1] to [3] go between the
    // ENUMERATED and the last text, so that text is clearingCode whether or not they are present.
    const std::string statics = Cat("04 01 4E", "04 01 54", "0A 01 00", "04 01 43");
    // The head of a holding change: sequence number 5, firm "F" and security "S". The quantities
    // and the two long values follow it in the entries below.
    const std::string holding = Cat("02 01 05", "04 01 46", "04 01 53");
    // Five elements of three octets, so 15 in all, the 0F written before it below. Adding a member
    // here means changing each hand-written length that precedes it.
    const std::string item = "04 01 74 04 01 6C 04 01 78 01 01 FF 04 01 66";
    // A missing text shows one place late. Without languageId the text "x" is taken for it, and
    // decoding stops at the BOOLEAN, where a third text is due; the same -102 comes back through
    // VogNewsAdd. In VogMessageRep, [1] after [2] and the unknown [10] give the same -124, because
    // either is an element left over once the members have been matched. The constructed form
    // depends on the type: texts accept it, as 24 or A7 with segments inside, while an ENUMERATED
    // such as displayMode and the INTEGER qtyPending refuse it.
    topics_test::ExpectDecodeCases({
        {&VogFirmRep::_desc, "seqContext only", "30 02 30 00", kRoundTrips},
        {&VogFirmRep::_desc, "statics without firmId", T("30", Cat(kCtx, T("A1", statics))), kRoundTrips},
        {&VogFirmRepStatic::_desc, "third text is clearingCode", T("30", statics), kRoundTrips},
        {&VogFirmRepStatic::_desc, "every member",
         T("30", Cat("04 01 4E", "04 01 54", "0A 01 00", "81 01 31", "82 01 32", "83 01 33", "04 01 43")), kRoundTrips},
        {&VogFirmRepDynamic::_desc, "the two statuses", "30 06 0A 01 00 0A 01 01", kRoundTrips},
        {&VogFirmRepDynamic::_desc, "no firmStatus first", "30 06 02 01 00 0A 01 01", -100},
        {&VogFirmRep::_desc, "dynamics before statics",
         T("30", Cat(kCtx, "04 01 46", "A2 06 0A 01 00 0A 01 01", T("A1", statics))), -114},
        {&VogFirmSuspend::_desc, "indefinite, ends after messageText", "30 80 04 01 46 04 01 4D 00 00", kDecodes},
        {&VogFirmSuspend::_desc, "second EOC octet not zero", "30 80 04 01 46 04 01 4D 00 01", kDecodes, true},

        {&VogHoldingChangeReq::_desc, "seqNum only", "30 03 02 01 05", kRoundTrips},
        {&VogHoldingChangeReq::_desc, "secCode without firmId", "30 06 02 01 05 82 01 53", kRoundTrips},
        {&VogHoldingChangeReq::_desc, "indefinite, ends after seqNum", "30 80 02 01 05 00 00", kDecodes},
        {&VogHoldingChangeReq::_desc, "second EOC octet not zero", "30 80 02 01 05 00 01", kDecodes, true},
        {&VogHoldingUpdateQty::_desc, "constructed qtyPending",
         T("30", Cat("04 01 44 04 01 46 04 01 53", "02 01 05", "A1 03 02 01 01")), -120},
        {&VogHoldingChangeRep::_desc, "without settledQty",
         T("30", Cat(holding, "02 01 01 02 01 02 02 01 03", kLong, kLong, "02 01 04 02 01 05 02 01 06")), kRoundTrips},
        {&VogHoldingChangeRep::_desc, "a text for wapDivisor",
         T("30", Cat(holding, "02 01 01 02 01 02 02 01 03", kLong, kLong, "02 01 04 02 01 05 04 01 06")), -113},
        {&VogHoldingPledge::_desc, "without holdingType",
         T("30", Cat("04 01 44 04 01 46 04 01 53", "04 01 47", "02 01 05")), kRoundTrips},
        {&VogHoldingPledge::_desc, "with holdingType",
         T("30", Cat("04 01 44 04 01 46 04 01 53", "0A 01 01", "04 01 47", "02 01 05")), kRoundTrips},
        {&VogHoldingTransfer::_desc, "frozen",
         T("30", Cat("04 01 44 04 01 46 04 01 53", "0A 01 01", "04 01 45 04 01 47", "02 01 05")), kRoundTrips},

        {&VogMessageAdd::_desc, "toDatafeed and text only", "30 08 01 01 00 04 03 61 62 63", kRoundTrips},
        {&VogMessageAdd::_desc, "constructed displayMode", "30 0B A3 03 0A 01 01 01 01 00 04 01 41", -108},
        {&VogMessageAdd::_desc, "text in segments", "30 0B 01 01 00 24 06 04 01 61 04 01 62", kDecodes},
        {&VogMessageRemove::_desc, "message 5", "30 03 02 01 05", kRoundTrips},
        {&VogMessageReq::_desc, "empty seqContext", "30 02 30 00", kRoundTrips},
        {&VogMessageRep::_desc, "mandatory members only", "30 08 30 00 02 01 07 0A 01 02", kRoundTrips},
        {&VogMessageRep::_desc, "indefinite", "30 80 30 00 02 01 07 0A 01 02 00 00", kDecodes},
        {&VogMessageRep::_desc, "optional members out of order", "30 0E 30 00 02 01 07 0A 01 02 82 01 55 81 01 46",
         -124},
        {&VogMessageRep::_desc, "an identifier of no member", "30 0B 30 00 02 01 07 0A 01 02 8A 01 00", -124},
        {&VogMessageEdit::_desc, "msgId only", "30 03 02 01 09", kRoundTrips},
        {&VogMessageEdit::_desc, "toDatafeed under [5]", "30 06 02 01 09 85 01 FF", kRoundTrips},

        {&VogNewsReq::_desc, "item 12", "30 03 02 01 0C", kRoundTrips},
        {&VogNewsRep::_desc, "text abc", "30 08 02 01 0C 04 03 61 62 63", kRoundTrips},
        {&VogNewsItem::_desc, "mandatory members only", "30 0F " + item, kRoundTrips},
        {&VogNewsAdd::_desc, "one item", "30 11 30 0F " + item, kRoundTrips},
        {&VogNewsItem::_desc, "no languageId", "30 0C 04 01 74 04 01 78 01 01 FF 04 01 66", -102},
        {&VogNewsAdd::_desc, "an item without languageId", "30 0E 30 0C 04 01 74 04 01 78 01 01 FF 04 01 66", -102},
        {&VogNewsItem::_desc, "text in segments", T("30", Cat(item, "A7 06 04 01 61 04 01 62")), kDecodes},
        {&VogNewsItem::_desc, "constructed displayMode", T("30", Cat(item, "A6 03 0A 01 01")), -105},
        {&VogNewsItem::_desc, "indefinite, ends after reFirmId", "30 80 " + item + " 00 00", kDecodes},
        {&VogNewsHeaderRep::_desc, "newsItem before newsStatus",
         T("30", Cat(kCtx, "02 01 01", "04 01 55", "30 0F " + item, "0A 01 01")), -138},
        {&VogNewsHeaderRep::_desc, "whole", T("30", Cat(kCtx, "02 01 01", "04 01 55", "0A 01 01", "30 0F " + item)),
         kRoundTrips},
        {&VogNewsTypeReq::_desc, "empty seqContext", "30 02 30 00", kRoundTrips},
        {&VogNewsHeaderReq::_desc, "empty seqContext", "30 02 30 00", kRoundTrips},
    });
}

// A permission names its target through a choice of tagged alternatives, and the entries cover a
// board, a security on a board and an instrument on a board, along with identifiers that fit no
// alternative.
TEST(ParticipantsDecode, PermissionsAndRoles)
{
    // The members that follow the target: a BOOLEAN, the text "R" and the INTEGER 1. Setting and
    // deleting share them, so entries for the two types differ in little but the expected codes.
    const std::string tail = "01 01 00 04 01 52 02 01 01";
    // userId is an optional untagged text ahead of the choice, and it can be left out because the
    // alternatives carry context tags. [0] holds a text directly, so it may be primitive (80) or
    // constructed (A0 around 04); [4] and [5] hold a pair of texts and must be constructed. A
    // primitive [4] therefore fails just as the unknown [6] does, with -117. The same octets with
    // [6] give -110 for a deletion, since each type has its own codes. In the permission row, 02
    // 02 01 85 is 256 + 133 = 389.
    topics_test::ExpectDecodeCases({
        {&VogPermissionSet::_desc, "without userId", T("30", Cat("04 01 46", "80 01 42", tail)), kRoundTrips},
        {&VogPermissionDelete::_desc, "userId and a security on a board",
         T("30", Cat("04 01 46", "04 01 55", "A4 06 04 01 53 04 01 42", tail)), kRoundTrips},
        {&VogPermissionSet::_desc, "instrument on a board", T("30", Cat("04 01 46", "A5 06 04 01 49 04 01 42", tail)),
         kRoundTrips},
        {&VogPermissionSet::_desc, "constructed boardId", T("30", Cat("04 01 46", "A0 03 04 01 42", tail)), kDecodes},
        {&VogPermissionSet::_desc, "primitive [4]", T("30", Cat("04 01 46", "84 01 42", tail)), -117},
        {&VogPermissionSet::_desc, "no alternative [6]", T("30", Cat("04 01 46", "86 01 42", tail)), -117},
        {&VogPermissionDelete::_desc, "no alternative [6]", T("30", Cat("04 01 46", "86 01 42", tail)), -110},
        {&VogPermissionRep::_desc, "accessLevel as INTEGER", T("30", Cat(kCtx, "02 02 01 85", "02 01 08")), -106},
        {&VogPermissionRep::_desc, "an element more", T("30", Cat(kCtx, "02 02 01 85", "0A 01 08", "02 01 00")), -107},
        {&VogPermissionRep::_desc, "whole", T("30", Cat(kCtx, "02 02 01 85", "0A 01 08")), kRoundTrips},
        {&VogRoleReq::_desc, "empty seqContext", "30 02 30 00", kRoundTrips},
    });
}

// Separates two ways a row can be cut short: a wrong element gives a code of the type being
// decoded, while running out of data gives -22 whatever the type.
TEST(ParticipantsDecode, TradingAccountsGroupsPositionsAndEvents)
{
    // An account row after its context and optional command. It starts with a text, so an
    // ENUMERATED in front of it can be nothing but the command; the two ENUMERATEDs inside it are
    // told apart by their order.
    const std::string accRow = Cat("04 01 41", "04 01 46", "0A 01 00", "0A 01 02", "04 01 47", "04 01 54");
    // One holding: a security and four quantities, 15 octets of content. The numbers 1 to 4 differ
    // so that swapped members would show.
    const std::string entry = T("30", "04 01 53 02 01 01 02 01 02 02 01 03 02 01 04");
    // What precedes the list of holdings. The list comes last and may be empty, but its 31 00 is
    // still written.
    const std::string details = Cat("02 01 01", "04 01 41", "04 01 46", "04 01 44");
    // Firm "F" and group "G", nested as one record. A bare text in its place is an error, in the
    // row and in the removal.
    const std::string grpKey = "30 06 04 01 46 04 01 47";
    // The group key with a user "U" added inside the same SEQUENCE, so its length is 09 and not
    // 06.
    const std::string userKey = "30 09 04 01 46 04 01 47 04 01 55";
    // Stops right before the two average prices. Used alone it tests the end of the data, and with
    // an INTEGER after it a wrong element in the same place: -22 against -111.
    const std::string position =
        Cat(kCtx, "30 06 04 01 53 04 01 41", "04 01 46", "02 01 01 02 01 02 02 01 03 02 01 04 02 01 05");
    // The event row up to its third INTEGER. The optional [1] and [2] come next, ahead of the text
    // and the status, so entries append them here.
    const std::string eventRow = Cat(kCtx, "02 01 01", kDateTime, "02 01 05");
    // The entry without plannedSell has a complete one after it for a reason: the decoder then
    // meets a SEQUENCE where the fourth INTEGER is due and stops at -104, instead of reaching the
    // end of the data. displayMode is not tagged alike everywhere: it is untagged in the account
    // suspend message but under [2] in the close-out update, where an untagged ENUMERATED is
    // refused. An ENUMERATED is not checked against its names, so status 7 survives a round trip.
    // Tagged members may skip numbers, as [5] alone does, but may not go backwards: [3] after [4]
    // stops at -115.
    topics_test::ExpectDecodeCases({
        {&VogTrdAccRep::_desc, "without command", T("30", Cat(kCtx, accRow)), kRoundTrips},
        {&VogTrdAccRep::_desc, "with command deleteRow", T("30", Cat(kCtx, "0A 01 02", accRow)), kRoundTrips},
        // A row that ends before its last mandatory members runs into the end
        // of the data, even with a deleting command.
        {&VogTrdAccRep::_desc, "deleteRow ending after firmId", T("30", Cat(kCtx, "0A 01 02", "04 01 41", "04 01 46")),
         -22},
        {&VogTrdAccRep::_desc, "a text for trdAccStatus", T("30", Cat(kCtx, "04 01 41", "04 01 46", "04 01 58")), -127},
        {&VogTrdAccDetailsRep::_desc, "empty holdings", T("30", Cat(details, "31 00")), kRoundTrips},
        {&VogTrdAccDetailsRep::_desc, "two holdings", T("30", Cat(details, T("31", Cat(entry, entry)))), kRoundTrips},
        {&VogTrdAccDetailsRep::_desc, "an element that is no SEQUENCE", T("30", Cat(details, "31 03 02 01 00")), -108},
        {&VogTrdAccDetailsRep::_desc, "indefinite list, second EOC octet not zero",
         T("30", Cat(details, "31 80", entry, "00 01")), kDecodes, true},
        {&VogTrdAccDetailsRep::_desc, "an entry without plannedSell",
         T("30", Cat(details, T("31", Cat(T("30", "04 01 53 02 01 01 02 01 02 02 01 03"), entry)))), -104},
        {&VogTrdAccDetailsReq::_desc, "secCode without firmId",
         T("30", Cat("02 01 01", "01 01 FF", "81 01 41", "83 01 53")), kRoundTrips},
        {&VogTrdAccDetailsReq::_desc, "[3] before [2]",
         T("30", Cat("02 01 01", "01 01 FF", "81 01 41", "83 01 53", "82 01 46")), -112},
        {&VogTrdAccSuspend::_desc, "without displayMode", "30 06 04 01 46 04 01 41", kRoundTrips},
        {&VogTrdAccSuspend::_desc, "no ENUMERATED after trdAccId", "30 09 04 01 46 04 01 41 02 01 00", -139},

        {&VogTrdAccGrpRep::_desc, "without command", T("30", Cat(kCtx, grpKey, "04 01 4E")), kRoundTrips},
        {&VogTrdAccGrpRep::_desc, "deleteRow ending after the key", T("30", Cat(kCtx, "0A 01 02", grpKey)), -22},
        {&VogTrdAccGrpRep::_desc, "a text for the key", T("30", Cat(kCtx, "04 01 46", "04 01 4E")), -108},
        {&VogTrdAccGrpRemove::_desc, "a text for the key", "30 03 04 01 46", -116},
        {&VogTrdAccGrpUserAdd::_desc, "an element more", T("30", Cat(userKey, "04 00")), -127},
        {&VogTrdAccGrpUserRep::_desc, "deleteRow with its key", T("30", Cat(kCtx, "0A 01 02", userKey)), kRoundTrips},

        {&VogTrdAccPositionChangeReq::_desc, "seqContext alone", "30 02 30 00", kRoundTrips},
        {&VogTrdAccPositionChangeReq::_desc, "trdAccId only", "30 05 30 00 82 01 41", kRoundTrips},
        {&VogTrdAccPositionChangeReq::_desc, "[2] before [1]", "30 08 30 00 82 01 41 81 01 46", -101},
        {&VogTrdAccFirmCloseOutStatusUpdate::_desc, "firm-wide", "30 06 04 01 46 0A 01 01", kRoundTrips},
        {&VogTrdAccFirmCloseOutStatusUpdate::_desc, "displayMode under [2]", "30 09 04 01 46 0A 01 01 82 01 02",
         kRoundTrips},
        {&VogTrdAccFirmCloseOutStatusUpdate::_desc, "displayMode untagged", "30 09 04 01 46 0A 01 01 0A 01 02", -117},
        {&VogTrdAccFirmCloseOutStatusUpdate::_desc, "displayMode constructed", "30 0B 04 01 46 0A 01 01 A2 03 0A 01 02",
         -117},
        {&VogTrdAccFirmCloseOutStatusUpdate::_desc, "no closeOutStatus", "30 06 04 01 46 82 01 02", -116},
        {&VogTrdAccPositionChangeRep::_desc, "whole", T("30", Cat(position, kPrice, kPrice)), kRoundTrips},
        {&VogTrdAccPositionChangeRep::_desc, "ending after changeNet", T("30", position), -22},
        {&VogTrdAccPositionChangeRep::_desc, "an INTEGER for wAvgBuyPrice", T("30", Cat(position, "02 01 00", kPrice)),
         -111},

        {&VogTrdEventRemove::_desc, "nothing", "30 00", kRoundTrips},
        {&VogTrdEventRemove::_desc, "nothing, indefinite", "30 80 00 00", kDecodes},
        {&VogTrdEventRemove::_desc, "boardId alone", "30 03 84 01 42", kRoundTrips},
        {&VogTrdEventRemove::_desc, "[3] after [4]", "30 06 84 01 42 83 01 54", -115},
        {&VogTrdEventAdd::_desc, "priority first", "30 06 02 01 01 04 01 54", kRoundTrips},
        {&VogTrdEventAdd::_desc, "no priority", "30 03 04 01 54", -111},
        {&VogTrdEventRep::_desc, "market-wide", T("30", Cat(eventRow, "04 01 54", "0A 01 00")), kRoundTrips},
        {&VogTrdEventRep::_desc, "secCode alone after status",
         T("30", Cat(eventRow, "04 01 54", "0A 01 00", "85 01 53")), kRoundTrips},
        {&VogTrdEventRep::_desc, "every member",
         T("30",
           Cat(eventRow, "81 01 0A", "A2 06 02 01 01 02 01 02", "04 01 54", "0A 01 01", "83 01 42", "84 01 49",
               "85 01 53")),
         kRoundTrips},
        {&VogTrdEventRep::_desc, "primitive actualEventTime",
         T("30", Cat(eventRow, "82 01 00", "04 01 54", "0A 01 00")), -107},
        {&VogTrdEventRep::_desc, "status of no name", T("30", Cat(eventRow, "04 01 54", "0A 01 07")), kRoundTrips},
        {&VogTrdEventTransitionRep::_desc, "an INTEGER for transitionId", T("30", Cat(kCtx, "02 01 00")), -121},
    });
}

// Covers records with nothing mandatory in them, a message with no members at all, a list whose
// order must survive, and a long row where each member is identified by its place.
TEST(ParticipantsDecode, UsersLogOnAndOrderRules)
{
    // The leading members of an order rule row: orderRuleId 1, three texts, then the INTEGERs 10
    // and 11. The texts "F", "U" and "I" differ, so an exchange of two would show.
    const std::string rule = Cat(kCtx, "02 01 01", "04 01 46", "04 01 55", "04 01 49", "02 01 0A", "02 01 0B");
    // Two groups of two prices and a BOOLEAN. The flags differ, 00 and FF, which keeps the groups
    // distinguishable. Dropping the second price puts a BOOLEAN where a price is due, the case
    // that stops at -175.
    const std::string prices = Cat(kPrice, kPrice, "01 01 00", kPrice, kPrice, "01 01 FF");
    // lastDownPercent is [11] in an update but [10] in an add, so the two messages cannot share
    // octets for it. The statics with userName alone stop at -107 because the next identifier met
    // is A2, where firmId is due. The address range needs four texts: after three, an INTEGER
    // gives -158 and the end of the data gives -22. The list of activity statuses has a definite
    // length in these entries, so 00 00 inside it is no terminator but an element of the wrong
    // kind, and stops at the same -105 as an INTEGER.
    topics_test::ExpectDecodeCases({
        {&VogUserRepDynamic::_desc, "nothing", "30 00", kRoundTrips},
        {&VogUserRepDynamic::_desc, "nothing, indefinite", "30 80 00 00", kDecodes},
        {&VogUserRepDynamic::_desc, "constructed status", "30 05 A2 03 0A 01 01", -110},
        {&VogUserRep::_desc, "seqContext only", "30 02 30 00", kRoundTrips},
        {&VogUserRepStatic::_desc, "[1] after firmId", "30 09 04 01 4E 04 01 46 81 01 43", -108},
        {&VogUserRepStatic::_desc, "every member", "30 0C 04 01 4E 04 01 46 83 01 43 84 01 46", kRoundTrips},
        {&VogUserRepStatic::_desc, "contactDetail in constructed form", "30 0B 04 01 4E 04 01 46 A3 03 04 01 43",
         kDecodes},
        {&VogUserRep::_desc, "statics with userName only",
         T("30", Cat(kCtx, "04 01 55", T("A1", "04 01 4E"), T("A2", "86 01 FF"))), -107},
        {&VogUserIpAddrRep::_desc, "no second address", T("30", Cat(kCtx, "04 01 31", "02 01 00")), -124},
        {&VogUserIpAddrRep::_desc, "no first address", T("30", Cat(kCtx, "02 01 00")), -123},
        {&VogUserIpAddrReq::_desc, "an empty userId", "30 04 30 00 04 00", kRoundTrips},

        {&VogUserLogoff::_desc, "empty", "30 00", kRoundTrips},
        {&VogUserLogoff::_desc, "content where none belongs", "30 01 00", -130},
        {&VogUserSetOrderApprovalFlag::_desc, "without userId", "30 03 01 01 FF", kRoundTrips},
        {&VogUserSetOrderApprovalFlag::_desc, "no BOOLEAN after userId", "30 06 04 01 55 02 01 00", -139},
        {&VogUserUpdateActivityStatus::_desc, "empty list", "30 02 31 00", kRoundTrips},
        {&VogUserUpdateActivityStatus::_desc, "two elements in order",
         T("30", T("31", "30 06 02 01 01 02 01 02 30 06 02 01 03 02 01 04")), kRoundTrips},
        {&VogUserUpdateActivityStatus::_desc, "an INTEGER element", "30 05 31 03 02 01 00", -105},
        {&VogUserUpdateActivityStatus::_desc, "end-of-contents in a definite list", "30 04 31 02 00 00", -105},
        {&VogUserSetIPAddrRange::_desc, "six members, empty addresses",
         T("30", Cat("04 01 55", "0A 01 01", "04 00 04 00 04 00 04 00")), kRoundTrips},
        {&VogUserSetIPAddrRange::_desc, "three addresses",
         T("30", Cat("04 01 55", "0A 01 01", "04 00 04 00 04 00 02 01 00")), -158},
        {&VogUserSetIPAddrRange::_desc, "three addresses at the end of the data",
         T("30", Cat("04 01 55", "0A 01 01", "04 00 04 00 04 00")), -22},
        {&VogUserForceLogoff::_desc, "userId alone", "30 03 04 01 55", kRoundTrips},
        {&VogUserSuspend::_desc, "userId alone", "30 03 04 01 55", kRoundTrips},
        {&VogUserUnsuspend::_desc, "displayMode popup", "30 06 04 01 55 0A 01 02", kRoundTrips},
        {&VogUserLogon::_desc, "without reconnectionFlag", "30 03 04 01 50", kRoundTrips},
        {&VogUserLogon::_desc, "no BOOLEAN after the password", "30 06 04 01 50 02 01 00", -128},

        {&VogUserOrderRuleUpdate::_desc, "nothing", "30 00", kRoundTrips},
        {&VogUserOrderRuleUpdate::_desc, "lastDownPercent under [11]", "30 03 8B 01 FF", kRoundTrips},
        {&VogUserOrderRuleAdd::_desc, "lastDownPercent under [10]", "30 06 04 01 46 8A 01 FF", kRoundTrips},
        {&VogUserOrderRuleAdd::_desc, "firmId only", "30 03 04 01 46", kRoundTrips},
        {&VogUserOrderRuleRep::_desc, "whole", T("30", Cat(rule, prices, "0A 01 01")), kRoundTrips},
        {&VogUserOrderRuleRep::_desc, "status as INTEGER", T("30", Cat(rule, prices, "02 01 01")), -180},
        {&VogUserOrderRuleRep::_desc, "a text for orderRuleId", T("30", Cat(kCtx, "04 01 01", "04 01 46")), -168},
        {&VogUserOrderRuleRep::_desc, "no lastUp",
         T("30", Cat(rule, kPrice, "01 01 00", kPrice, kPrice, "01 01 FF", "0A 01 01")), -175},
    });
}

} // namespace
