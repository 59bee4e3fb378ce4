// What the envelope choices do with their values: reaching alternatives by
// name, assignment, merge, copies of new choices, hand-set ids that name no
// alternative, and printing.
#include "envelope_support.h"

#include <vogmsg/VOG.h>
#include <vogmsg/VOGMISC.h>
#include <vogmsg/VOGORDER.h>

#include <gtest/gtest.h>

namespace {

using namespace envelope_test;

// All three start on id 0, the null alternative, with no record behind it. Printing has to show
// the alternative's name and a marker for the absent value rather than follow the missing pointer.
TEST(EnvelopeChoice, NewChoicePrintsNullWithoutAValue)
{
    Vog::VogTransReqChoice trans;
    EXPECT_EQ(Printed(trans), "null -- void3 --\n");
    Vog::VogQueryReqChoice query;
    EXPECT_EQ(Printed(query), "null -- void3 --\n");
    Vog::VogTransRep rep;
    EXPECT_EQ(Printed(rep), "null -- void3 --\n");
}

// A null result from _getref has several causes: the name is unknown, another alternative is
// current and creation was not asked for, or the choice already stands on the alternative without
// a record. Callers that pass true still have to check the result.
TEST(EnvelopeChoice, ReachingAlternativesByName)
{
    Vog::VogTransReqChoice choice;
    EXPECT_EQ(choice._getref("null", true), nullptr) << "a new choice stands on null already";
    // With false the lookup neither switches nor creates, so asking for an alternative that is not
    // current gives null and leaves the id at 0.
    EXPECT_EQ(choice._getref("order", false), nullptr);
    EXPECT_EQ(choice.choiceId, 0);
    // "orders" is no alternative, so even a request to create must leave the id untouched.
    EXPECT_EQ(choice._getref("orders", true), nullptr);
    EXPECT_EQ(choice.choiceId, 0);

    AsnType* order = choice._getref("order", true);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->_getdesc(), &Vog::VogOrder::_desc);
    EXPECT_EQ(choice.choiceId, 426);
    // A second lookup returns the record made by the first one; reaching an alternative that is
    // already held does not start it afresh.
    EXPECT_EQ(choice._getref("order", false), order);
    EXPECT_EQ(choice._getref("Order", true), nullptr) << "names compare with case";
}

TEST(EnvelopeChoice, ReachingQueryAlternativesReplacesTheHeldValue)
{
    Vog::VogQueryReqChoice choice;
    AsnType* stats = choice._getref("statsReq", true);
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(choice._getref("statsReq", false), stats);
    // Neither a lookup without creation nor an unknown name may disturb the held record, so the id
    // stays 278 through both.
    EXPECT_EQ(choice._getref("orderReq", false), nullptr);
    EXPECT_EQ(choice.choiceId, 278);
    EXPECT_EQ(choice._getref("no such query", true), nullptr);
    EXPECT_EQ(choice.choiceId, 278);

    // This switches from 278 to 285 and puts a new record in place of the old one, so the pointer
    // in stats must not be used after this call.
    AsnType* order = choice._getref("orderReq", true);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->_getdesc(), &Vog::VogOrderReq::_desc);
    EXPECT_EQ(choice.choiceId, 285);
}

TEST(EnvelopeChoice, AssignmentReplacesTheAlternativeWithACopy)
{
    Vog::VogTransReqChoice suspend;
    auto* record = static_cast<Vog::VogTESuspend*>(suspend._getref("teSuspend", true));
    ASSERT_NE(record, nullptr);
    record->messageText = new Vog::VogBCMsgText("abc");
    Vog::VogTransReqChoice target;
    // The target first holds a different alternative, so the assignment has to drop an existing
    // record and change the id, not just fill an empty choice.
    ASSERT_NE(target._getref("quoteAdd", true), nullptr);

    target = suspend;
    EXPECT_EQ(target.choiceId, 413);
    AsnType* copy = target._getref("teSuspend", false);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, record) << "a copy, not the same record";
    // BF opens a high tag number and 83 1D gives 3 * 128 + 29 = 413. The length 05 then covers the
    // text element 04 03 61 62 63, which is "abc".
    EXPECT_EQ(ToHex(Encode(target)), "BF 83 1D 05 04 03 61 62 63");
}

// A copy is not an exact image of a new choice: the source has no record behind null, while the
// copy has a VogNull. Both still encode as A0 00, so the difference shows through _getref and not
// on the wire.
TEST(EnvelopeChoice, CopyOfANewChoiceHoldsAnEmptyRecord)
{
    Vog::VogTransReqChoice fresh;
    Vog::VogTransReqChoice copy(fresh);
    EXPECT_EQ(copy.choiceId, 0);
    AsnType* null = copy._getref("null", false);
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(null->_getdesc(), &Vog::VogNull::_desc);
    EXPECT_EQ(ToHex(Encode(copy)), "A0 00");

    Vog::VogQueryRep rep;
    // Clone goes through the base type and gives a separate object that the caller has to delete.
    AsnType* clone = rep.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->_getref("null", false), nullptr);
    delete clone;
}

// A row of the statistics table that brings only the changing figures keeps
// the stored fixed figures; a row of another table replaces the stored one.
TEST(EnvelopeChoice, MergeKeepsWhatTheNewRowLacks)
{
    // Builds one statistics row. The records made with new are handed to the reply's members and
    // are not deleted here.
    auto row = [](int successTxns, bool withStatics) {
        Vog::VogQueryRep rep;
        auto* stats = static_cast<Vog::VogStatsRep*>(rep._getref("statsRep", true));
        stats->seqContext = new Vog::VogSequenceContext;
        stats->dummyKey = "K";
        // Leaving statics null is how a row says that it brings no fixed figures. A present
        // statics record with default values would be something the merge could copy over the
        // stored ones.
        if (withStatics) {
            stats->statics = new Vog::VogStatsRepStatic;
            stats->statics->statsVersion = 7;
            stats->statics->firmId = "F";
            stats->statics->userRole = "R";
        }
        stats->dynamics = new Vog::VogStatsRepDynamic;
        stats->dynamics->sessionName = "S";
        stats->dynamics->teStatus = 1;
        stats->dynamics->teTradingStatus = 3;
        stats->dynamics->logTime = new Vog::VogDateTime;
        stats->dynamics->successTxns = successTxns;
        return rep;
    };
    Vog::VogQueryRep target = row(10, true);
    Vog::VogQueryRep update = row(11, false);
    // Both sides stand on statsRep, so the merge goes into the record member by member:
    // successTxns changes from 10 to 11, while the null statics of the update leaves statsVersion
    // at 7.
    target |= update;
    auto* merged = static_cast<Vog::VogStatsRep*>(target._getref("statsRep", false));
    ASSERT_NE(merged, nullptr);
    ASSERT_NE(merged->statics, nullptr) << "the stored fixed figures stay";
    EXPECT_EQ(static_cast<int>(merged->statics->statsVersion), 7);
    ASSERT_NE(merged->dynamics, nullptr);
    EXPECT_EQ(static_cast<int>(merged->dynamics->successTxns), 11);

    Vog::VogQueryRep language;
    auto* lang = static_cast<Vog::VogLanguageRep*>(language._getref("languageRep", true));
    lang->seqContext = new Vog::VogSequenceContext;
    lang->languageId = "hu";
    lang->languageName = "Magyar";
    // The alternatives differ now, so the merge acts like an assignment. Equal encodings show that
    // nothing of the statistics row is left, and merged must not be used after this.
    target |= language;
    EXPECT_EQ(target.choiceId, 279);
    EXPECT_EQ(ToHex(Encode(target)), ToHex(Encode(language)));
}

TEST(EnvelopeChoice, MergingIntoNullReplacesIt)
{
    Vog::VogTransReqChoice target;
    Vog::VogTransReqChoice source;
    auto* remove = static_cast<Vog::VogControlEventRemove*>(source._getref("controlEventRemove", true));
    remove->controlEventId = 7;
    // The target stands on 0 and the source on 410, so there is nothing to combine and the
    // source's alternative is taken over whole.
    target |= source;
    EXPECT_EQ(target.choiceId, 410);
    // 83 1A gives 3 * 128 + 26 = 410, and the three content octets 02 01 07 are the integer 7.
    EXPECT_EQ(ToHex(Encode(target)), "BF 83 1A 03 02 01 07");

    Vog::VogTransReqChoice same;
    static_cast<Vog::VogControlEventRemove*>(same._getref("controlEventRemove", true))->controlEventId = 8;
    // Here both sides hold 410, so the merge works inside the record and the incoming 8 overwrites
    // the 7.
    target |= same;
    EXPECT_EQ(ToHex(Encode(target)), "BF 83 1A 03 02 01 08");
}

// Only a caller that sets the id by hand gets an id without an alternative.
TEST(EnvelopeChoice, IdWithoutAnAlternativeEncodesAndPrintsNothing)
{
    Vog::VogTransReqChoice odd;
    // Setting the id directly bypasses _getref, so no record is made to go with it.
    odd.choiceId = 401;
    Vog::VogTransReqChoice copy;
    // The copy holds a real record first, so the assignment must also manage the step from a
    // record to an id that has none.
    ASSERT_NE(copy._getref("teOpen", true), nullptr);
    copy = odd;
    EXPECT_EQ(copy.choiceId, 401);
    // The flag starts as true so that the false expected below can come only from the encode. No
    // octets and no write error together mean that nothing was written, which is different from a
    // failure.
    bool writeErr = true;
    EXPECT_TRUE(EncodeRaw(copy, writeErr).empty());
    EXPECT_FALSE(writeErr);
    EXPECT_EQ(Printed(copy), "");
}

// A request without a choice, or a choice standing on a record alternative
// without its record, is never written short: the whole encode fails. Copying
// or merging such a choice never follows the missing record.
TEST(EnvelopeChoice, MissingValuesFailTheEncodeAndAreNotFollowed)
{
    Vog::VogTransReq noChoice;
    // The user is filled in so that the absent choice is what makes the encode fail.
    noChoice.userId = "abc";
    unsigned length = 0;
    EXPECT_EQ(Vog::AsnBuffer::Encode(noChoice, length), nullptr);

    Vog::VogTransReqChoice hollow;
    // 413 does name a record alternative, but setting the id by hand leaves its pointer null.
    // Unlike 401 above, this has to raise the write error.
    hollow.choiceId = Vog::VogTransReqChoice::teSuspendCid;
    bool writeErr = false;
    EncodeRaw(hollow, writeErr);
    EXPECT_TRUE(writeErr);

    Vog::VogTransReqChoice copy;
    // Assignment fills the gap with a default record, so the copy encodes, with length 00,
    // although its source does not.
    copy = hollow;
    EXPECT_EQ(copy.choiceId, 413);
    ASSERT_NE(copy._getref("teSuspend", false), nullptr) << "a new default record";
    EXPECT_EQ(ToHex(Encode(copy)), "BF 83 1D 00");

    Vog::VogTransReqChoice kept;
    static_cast<Vog::VogTESuspend*>(kept._getref("teSuspend", true))->messageText = new Vog::VogBCMsgText("abc");
    // Both sides stand on 413 but the source has no record, so the merge has nothing to take and
    // the stored "abc" stays.
    kept |= hollow;
    EXPECT_EQ(ToHex(Encode(kept)), "BF 83 1D 05 04 03 61 62 63");
}

TEST(EnvelopeChoice, ValuePrintsBehindItsAlternativeName)
{
    Vog::VogTransReqChoice choice;
    ASSERT_NE(choice._getref("teOpen", true), nullptr);
    // rfind with start position 0 can match only at the beginning, so this checks a prefix and
    // leaves the rest of the print open.
    EXPECT_EQ(Printed(choice).rfind("teOpen { -- SEQUENCE --\n", 0), 0u) << Printed(choice);
}

} // namespace
