// Participant records as the provider and the windows use them: merging a
// reply row into the stored row, member access by name, and the permission
// rule's object choice.
#include "market_cases.h"

#include <vogmsg/VOGCASHPOOL.h>
#include <vogmsg/VOGFIRM.h>
#include <vogmsg/VOGMESSAGE.h>
#include <vogmsg/VOGPERMISSION.h>
#include <vogmsg/VOGTRDACCGRP.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Vog;
using trading_test::At;
using trading_test::EncodeHex;
using trading_test::GetText;
using trading_test::Printed;
using trading_test::SetInt;
using trading_test::SetText;

// Builds records by hand, then merges, assigns, encodes or looks up members by name, and compares
// the result with exact values or octets. The tests rest on one distinction: a member held through
// a pointer can be absent, while one held by value is there from the start. The merge operator |=
// leaves the stored member alone where the update has none, whereas plain assignment carries the
// absence over. Looking up a name with true as second argument makes an absent member, and with
// false only reports it. The two helpers, Stats and Rule, return fresh values, so no test depends
// on another.
VogSurvStats* Stats(double single)
{
    auto* s = new VogSurvStats;
    s->singleValue = new VogLargePrice;
    s->singleValue->value = single;
    s->totalValue = new VogLargePrice;
    // The total is ten times the single value, so Stats(5) holds 5 and 50 and the two members
    // cannot be mistaken for each other.
    s->totalValue->value = single * 10;
    return s;
}

TEST(FirmRows, DynamicsOnlyUpdateKeepsKeyAndStatics)
{
    VogFirmRep stored;
    stored.seqContext = new VogSequenceContext;
    stored.firmId = new VogFirmId("F1");
    // The test never assigns statics itself; the dotted path goes through it down to firmName.
    SetText(stored, "statics.firmName", "Firm one");
    stored.dynamics = new VogFirmRepDynamic;
    stored.dynamics->firmStatus = VogSuspensionStatus::active;
    stored.dynamics->closeOutStatus = VogCloseOutStatus::none;
    stored.dynamics->usersLoggedIn = new VogInteger(3);
    stored.dynamics->buyOrderStats = Stats(1);
    stored.dynamics->sellOrderStats = Stats(2);

    VogFirmRep update;
    update.seqContext = new VogSequenceContext;
    // This update has no firmId, no statics, no usersLoggedIn and no sellOrderStats. Each of these
    // is set in the stored row, so a merge that copied absence would show in the checks below.
    update.dynamics = new VogFirmRepDynamic;
    update.dynamics->firmStatus = VogSuspensionStatus::suspended;
    update.dynamics->closeOutStatus = VogCloseOutStatus::closeOut;
    update.dynamics->buyOrderStats = Stats(5);

    // The merge has to descend into dynamics member by member. Replacing dynamics as a whole would
    // lose the count of 3 users and the sell statistics of 2, which the update does not carry.
    stored |= update;
    ASSERT_NE(stored.firmId, nullptr);
    EXPECT_EQ(GetText(stored, "firmId"), "F1");
    EXPECT_EQ(GetText(stored, "statics.firmName"), "Firm one");
    // Both statuses started from other values, active and none, so reading 1 shows that the
    // update's value arrived.
    EXPECT_EQ(static_cast<int>(stored.dynamics->firmStatus), 1);
    EXPECT_EQ(static_cast<int>(stored.dynamics->closeOutStatus), 1);
    ASSERT_NE(stored.dynamics->usersLoggedIn, nullptr);
    EXPECT_EQ(static_cast<int>(*stored.dynamics->usersLoggedIn), 3);
    // The buy side goes from 1 to 5 because the update has it, while the sell side stays at 2.
    EXPECT_EQ(static_cast<double>(stored.dynamics->buyOrderStats->singleValue->value), 5);
    EXPECT_EQ(static_cast<double>(stored.dynamics->sellOrderStats->singleValue->value), 2);

    // Assignment makes the row equal to the update, so the key and statics that survived the merge
    // are now gone.
    stored = update;
    EXPECT_EQ(stored.firmId, nullptr);
    EXPECT_EQ(stored.statics, nullptr);
}

TEST(FirmRows, MembersByNameOneStepAtATime)
{
    VogFirmRep row;
    // A lookup takes one member name, not a path: the dotted name matches no member and gives null
    // even when asked to create.
    EXPECT_EQ(row._getref("statics.firmName", true), nullptr);
    AsnType* statics = row._getref("statics", true);
    ASSERT_NE(statics, nullptr);
    EXPECT_EQ(statics, row.statics);
    // firmName is held by value inside statics, so its address is available without asking for
    // creation.
    EXPECT_EQ(statics->_getref("firmName", false), &row.statics->firmName);
}

TEST(CashPositionRows, KeyInPlaceChangesMadeOnRequest)
{
    VogCashPosChangeByUserRep row;
    // firmId is part of the row itself and is found without creation, while changes is a pointer
    // that stays null until it is requested.
    EXPECT_EQ(row._getref("firmId", false), &row.firmId);
    EXPECT_EQ(row._getref("changes", false), nullptr);
    AsnType* changes = row._getref("changes", true);
    ASSERT_NE(changes, nullptr);
    EXPECT_EQ(changes, row.changes);
    // Creation goes one level deep: currId exists but is empty, and the two optional amounts are
    // still null.
    EXPECT_EQ(row.changes->currId.Len(), 0u);
    EXPECT_EQ(row.changes->openBalance, nullptr);
    EXPECT_EQ(row.changes->hardLimit, nullptr);
}

TEST(MessageRecords, AddWithoutOptionalMembersAndEditByName)
{
    VogMessageAdd add;
    add.toDatafeed = false;
    add.messageText = "abc";
    // The content is 3 octets for the BOOLEAN and 5 for the text, which gives the length 08. A
    // false flag is still written, as 01 01 00.
    EXPECT_EQ(EncodeHex(add), "30 08 01 01 00 04 03 61 62 63");

    VogMessageEdit edit;
    edit.msgId = 9;
    EXPECT_EQ(EncodeHex(edit), "30 03 02 01 09");
    // Asking by name creates the optional flag, and the cast confirms that the generic pointer
    // leads to a BOOLEAN before a value is stored through it.
    auto* datafeed = dynamic_cast<AsnBool*>(edit._getref("toDatafeed", true));
    ASSERT_NE(datafeed, nullptr);
    *datafeed = true;
    // The flag now adds 85 01 FF, so the length grows from 3 to 6. Here it carries a context tag,
    // unlike the plain BOOLEAN tag 01 in the add record.
    EXPECT_EQ(EncodeHex(edit), "30 06 02 01 09 85 01 FF");
    // Names are case-sensitive, so MsgId does not find msgId.
    EXPECT_EQ(edit._getref("MsgId", true), nullptr);
    EXPECT_EQ(edit._getref("nosuchmember", true), nullptr);
}

TEST(TradingAccountGroups, MergeLeavesAnAbsentKeyAlone)
{
    VogTrdAccGrpAdd stored;
    SetText(stored, "trdAccGrpFirmId.firmId", "F");
    SetText(stored, "trdAccGrpFirmId.trdAccGrpId", "G");
    VogTrdAccGrpAdd update;
    update.trdAccGrpName = "N";
    stored |= update;
    EXPECT_EQ(GetText(stored, "trdAccGrpFirmId.firmId"), "F");
    EXPECT_EQ(GetText(stored, "trdAccGrpName"), "N");

    // The other direction: merging into a record without a key has to bring the key in.
    VogTrdAccGrpAdd empty;
    empty |= stored;
    EXPECT_EQ(GetText(empty, "trdAccGrpFirmId.trdAccGrpId"), "G");
}

// A rule on one object; a security or instrument on a board gets its first
// member set.
VogPermissionSet Rule(const char* alternative, const char* id)
{
    VogPermissionSet rule;
    rule.firmId = "F";
    const std::string path = std::string("permissionChoice.") + alternative;
    // secBoardId is a record of its own, so the text has to go one step deeper, into secCode. The
    // comparison goes through std::string because comparing two char pointers would compare
    // addresses.
    if (std::string(alternative) == "secBoardId")
        SetText(rule, path + ".secCode", id);
    else
        SetText(rule, path, id);
    rule.notFlag = false;
    rule.roleId = "R";
    rule.priority = 1;
    return rule;
}

TEST(PermissionRules, WithoutUserTheChoiceFollowsTheFirm)
{
    VogPermissionSet rule = Rule("boardId", "B");
    // Five members of 3 octets each make the length 0F. Nothing marks the missing userId in the
    // octets: 80 01 42, the board, comes straight after 04 01 46, the firm.
    EXPECT_EQ(EncodeHex(rule), "30 0F 04 01 46 80 01 42 01 01 00 04 01 52 02 01 01");
    const std::string printed = Printed(rule);
    EXPECT_NE(printed.find("userId -- void --"), std::string::npos) << printed;
    EXPECT_NE(printed.find("permissionChoice boardId "), std::string::npos) << printed;
}

TEST(PermissionRules, ChoosingAnAlternativeByName)
{
    VogPermissionSet rule;
    AsnType* choice = rule._getref("permissionChoice", true);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice, rule.permissionChoice);
    AsnType* market = choice->_getref("marketId", true);
    ASSERT_NE(market, nullptr);
    // Creating an alternative by name also selects it.
    EXPECT_EQ(rule.permissionChoice->choiceId, VogPermissionChoice::marketIdCid);
    // Asking for another alternative without creation gives null and does not disturb the
    // selection, as the next check shows.
    EXPECT_EQ(choice->_getref("boardId", false), nullptr);
    EXPECT_EQ(choice->_getref("marketId", false), market);
    EXPECT_EQ(choice->_getref("nosuchalternative", true), nullptr);
}

TEST(PermissionRules, MergeOnAnotherAlternativeReplacesTheChoice)
{
    VogPermissionSet stored = Rule("boardId", "B");
    // The stored rule holds a board and the update an instrument. A choice holds one alternative
    // at a time, so the merge must switch the number together with the value.
    stored |= Rule("instrId", "I");
    EXPECT_EQ(stored.permissionChoice->choiceId, VogPermissionChoice::instrIdCid);
    EXPECT_EQ(GetText(stored, "permissionChoice.instrId"), "I");

    VogPermissionSet same = Rule("boardId", "B");
    same |= Rule("boardId", "C");
    EXPECT_EQ(same.permissionChoice->choiceId, VogPermissionChoice::boardIdCid);
    EXPECT_EQ(GetText(same, "permissionChoice.boardId"), "C");

    VogPermissionSet withUser = Rule("secBoardId", "S");
    withUser.userId = new VogUserId("U");
    SetText(withUser, "permissionChoice.secBoardId.boardId", "B");
    VogPermissionSet merged = Rule("secBoardId", "S");
    merged |= withUser;
    EXPECT_EQ(GetText(merged, "userId"), "U");
    // This second merge brings no userId, so the one taken over from withUser must remain.
    merged |= Rule("secBoardId", "S");
    EXPECT_EQ(GetText(merged, "userId"), "U") << "a merge without userId keeps it";
}

// The permission choice's own rules: its alternative's value is made on
// request even on the alternative it already stands on, and a copy of a choice
// without a value holds none.
TEST(PermissionChoice, SelectedAlternativeIsMadeOnRequest)
{
    VogPermissionChoice choice;
    EXPECT_EQ(choice._getref("boardId", false), nullptr);
    AsnType* board = choice._getref("boardId", true);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board, choice.boardId);
    EXPECT_EQ(choice.choiceId, VogPermissionChoice::boardIdCid);
}

TEST(PermissionChoice, CopyOfAChoiceWithoutValueHoldsNone)
{
    VogPermissionChoice empty;
    // Setting the number directly selects an alternative without making its value.
    empty.choiceId = VogPermissionChoice::secCodeCid;
    VogPermissionChoice target;
    // The target starts with a value, so the assignment has to drop the old one and not just
    // change the number.
    SetText(target, "marketId", "M");
    target = empty;
    EXPECT_EQ(target.choiceId, VogPermissionChoice::secCodeCid);
    EXPECT_EQ(target.value, nullptr);
    const VogPermissionChoice copy(empty);
    EXPECT_EQ(copy.value, nullptr);
}

} // namespace
