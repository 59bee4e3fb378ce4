// The system-message module as its descriptors tell it: the decode codes site
// by site (code, type being decoded, text of its error line), the types in
// descriptor order and the named values of its enumerations.
#include <vogmsg/VOGMISC.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

namespace {

// These texts are compared character by character, so the abbreviation and the final full stop are
// part of the expectation. The wrong-tag text has no constant because it starts with the type's
// own name and is written out in its row.
const char kMissing[] = "ERROR - SEQUENCE is missing non-optional elmt.";
// Follows the member rows of a sequence and comes just before its wrong-tag row. A type with no
// mandatory member starts with it, as VogTESuspend does at -197.
const char kLength[] = "ERROR - Length discrepancy on sequence.";
// Takes the place of both the member rows and the length row, so a type using it has two codes:
// VogTEOpen has -193 for content that should not be there and -194 for the wrong tag.
const char kEmpty[] = "Expected an empty sequence";
// Used by the SET OF type alone, at -146, where it comes after the wrong-tag row; in the sequences
// the wrong-tag row is last.
const char kUnexpected[] = "Unexpected Tag";
// The one CHOICE has this single row, -208, and no wrong-tag row of its own.
const char kChoice[] = "ERROR - unexpected tag in CHOICE";

// Codes run from -100 to -239 without a gap, 140 rows in all. A sequence takes one code per
// mandatory member, then its length code, then its wrong-tag code: VogStatsReq has -171 for
// seqContext, -172 and -173. A new mandatory member therefore shifts the codes of all the rows
// below it. The groups follow the order of the module's types, with the enumerations and aliases
// left out because they have no rows. The member names at the row ends are plain comments and no
// test compares them.
const AsnDecodeCodeDesc kCodes[] = {
    {-100, "VogSysPerfAddSetOfSeq", kMissing}, // fromTime
    {-101, "VogSysPerfAddSetOfSeq", kMissing}, // fromTimeMilliSec
    {-102, "VogSysPerfAddSetOfSeq", kMissing}, // toTime
    {-103, "VogSysPerfAddSetOfSeq", kMissing}, // toTimeMilliSec
    {-104, "VogSysPerfAddSetOfSeq", kMissing}, // sysNodeName
    {-105, "VogSysPerfAddSetOfSeq", kMissing}, // numTransReqReceived
    {-106, "VogSysPerfAddSetOfSeq", kMissing}, // numTransReqRejected
    {-107, "VogSysPerfAddSetOfSeq", kMissing}, // numTransRepSent
    {-108, "VogSysPerfAddSetOfSeq", kMissing}, // transRepAvgDuration
    {-109, "VogSysPerfAddSetOfSeq", kMissing}, // numQueryReqReceived
    {-110, "VogSysPerfAddSetOfSeq", kMissing}, // numQueryReqRejected
    {-111, "VogSysPerfAddSetOfSeq", kMissing}, // numQueryRepSent
    {-112, "VogSysPerfAddSetOfSeq", kMissing}, // queryReplyCount
    {-113, "VogSysPerfAddSetOfSeq", kMissing}, // queryRepAvgDuration
    {-114, "VogSysPerfAddSetOfSeq", kLength},
    {-115, "VogSysPerfAddSetOfSeq", "VogSysPerfAddSetOfSeq::BDec: ERROR - wrong tag"},
    {-116, "VogStatsRepStatic", kMissing}, // statsVersion
    {-117, "VogStatsRepStatic", kMissing}, // numBoard
    {-118, "VogStatsRepStatic", kMissing}, // numCurrency
    {-119, "VogStatsRepStatic", kMissing}, // numDepAcc
    {-120, "VogStatsRepStatic", kMissing}, // numIndex
    {-121, "VogStatsRepStatic", kMissing}, // numInstrument
    {-122, "VogStatsRepStatic", kMissing}, // numFirm
    {-123, "VogStatsRepStatic", kMissing}, // numLanguage
    {-124, "VogStatsRepStatic", kMissing}, // numMarket
    {-125, "VogStatsRepStatic", kMissing}, // numSecurity
    {-126, "VogStatsRepStatic", kMissing}, // numSector
    {-127, "VogStatsRepStatic", kMissing}, // numSecBoard
    {-128, "VogStatsRepStatic", kMissing}, // numUser
    {-129, "VogStatsRepStatic", kMissing}, // numTrdAcc
    {-130, "VogStatsRepStatic", kMissing}, // numXRate
    {-131, "VogStatsRepStatic", kMissing}, // maxCashPool
    {-132, "VogStatsRepStatic", kMissing}, // maxMessage
    {-133, "VogStatsRepStatic", kMissing}, // maxNegDeal
    {-134, "VogStatsRepStatic", kMissing}, // maxOrder
    {-135, "VogStatsRepStatic", kMissing}, // maxPermission
    {-136, "VogStatsRepStatic", kMissing}, // maxSession
    {-137, "VogStatsRepStatic", kMissing}, // maxTimerEvent
    {-138, "VogStatsRepStatic", kMissing}, // maxTrade
    {-139, "VogStatsRepStatic", kMissing}, // maxTrdEvent
    {-140, "VogStatsRepStatic", kMissing}, // maxLegsPerMulti
    {-141, "VogStatsRepStatic", kMissing}, // firmId
    {-142, "VogStatsRepStatic", kMissing}, // userRole
    {-143, "VogStatsRepStatic", kLength},
    {-144, "VogStatsRepStatic", "VogStatsRepStatic::BDec: ERROR - wrong tag"},
    {-145, "VogSysPerfAddSetOf", "VogSysPerfAddSetOf::BDec: ERROR - wrong tag"},
    {-146, "VogSysPerfAddSetOf", kUnexpected},
    {-147, "VogStatsRepDynamic", kMissing}, // sessionName
    {-148, "VogStatsRepDynamic", kMissing}, // teStatus
    {-149, "VogStatsRepDynamic", kMissing}, // accessVersion
    {-150, "VogStatsRepDynamic", kMissing}, // teTradingStatus
    {-151, "VogStatsRepDynamic", kMissing}, // logTime
    {-152, "VogStatsRepDynamic", kMissing}, // successTxns
    {-153, "VogStatsRepDynamic", kMissing}, // rejectTxns
    {-154, "VogStatsRepDynamic", kLength},
    {-155, "VogStatsRepDynamic", "VogStatsRepDynamic::BDec: ERROR - wrong tag"},
    {-156, "VogControlEventReq", kMissing}, // seqContext
    {-157, "VogControlEventReq", kLength},
    {-158, "VogControlEventReq", "VogControlEventReq::BDec: ERROR - wrong tag"},
    {-159, "VogControlEventRep", kMissing}, // seqContext
    {-160, "VogControlEventRep", kMissing}, // eventId
    {-161, "VogControlEventRep", kMissing}, // eventTime
    {-162, "VogControlEventRep", kMissing}, // eventType
    {-163, "VogControlEventRep", kMissing}, // userId
    {-164, "VogControlEventRep", kMissing}, // msgId
    {-165, "VogControlEventRep", kMissing}, // status
    {-166, "VogControlEventRep", kLength},
    {-167, "VogControlEventRep", "VogControlEventRep::BDec: ERROR - wrong tag"},
    {-168, "VogControlEventRemove", kMissing}, // controlEventId
    {-169, "VogControlEventRemove", kLength},
    {-170, "VogControlEventRemove", "VogControlEventRemove::BDec: ERROR - wrong tag"},
    {-171, "VogStatsReq", kMissing}, // seqContext
    {-172, "VogStatsReq", kLength},
    {-173, "VogStatsReq", "VogStatsReq::BDec: ERROR - wrong tag"},
    {-174, "VogStatsRep", kMissing}, // seqContext
    {-175, "VogStatsRep", kMissing}, // dummyKey
    {-176, "VogStatsRep", kLength},
    {-177, "VogStatsRep", "VogStatsRep::BDec: ERROR - wrong tag"},
    {-178, "VogLanguageReq", kMissing}, // seqContext
    {-179, "VogLanguageReq", kLength},
    {-180, "VogLanguageReq", "VogLanguageReq::BDec: ERROR - wrong tag"},
    {-181, "VogLanguageRep", kMissing}, // seqContext
    {-182, "VogLanguageRep", kMissing}, // languageId
    {-183, "VogLanguageRep", kMissing}, // languageName
    {-184, "VogLanguageRep", kLength},
    {-185, "VogLanguageRep", "VogLanguageRep::BDec: ERROR - wrong tag"},
    {-186, "VogSysTimeReq", kEmpty},
    {-187, "VogSysTimeReq", "VogSysTimeReq::BDec: ERROR - wrong tag"},
    {-188, "VogSysTimeRep", kMissing}, // currentTime
    {-189, "VogSysTimeRep", kMissing}, // currentTimeT
    {-190, "VogSysTimeRep", kMissing}, // systemTime
    {-191, "VogSysTimeRep", kLength},
    {-192, "VogSysTimeRep", "VogSysTimeRep::BDec: ERROR - wrong tag"},
    {-193, "VogTEOpen", kEmpty},
    {-194, "VogTEOpen", "VogTEOpen::BDec: ERROR - wrong tag"},
    {-195, "VogTEClose", kEmpty},
    {-196, "VogTEClose", "VogTEClose::BDec: ERROR - wrong tag"},
    {-197, "VogTESuspend", kLength},
    {-198, "VogTESuspend", "VogTESuspend::BDec: ERROR - wrong tag"},
    {-199, "VogTEUnsuspend", kLength},
    {-200, "VogTEUnsuspend", "VogTEUnsuspend::BDec: ERROR - wrong tag"},
    {-201, "VogTimerEventExecute", kMissing}, // timerEventIdx
    {-202, "VogTimerEventExecute", kMissing}, // seqNum
    {-203, "VogTimerEventExecute", kLength},
    {-204, "VogTimerEventExecute", "VogTimerEventExecute::BDec: ERROR - wrong tag"},
    {-205, "VogTableFullAECreate", kMissing}, // tableName
    {-206, "VogTableFullAECreate", kLength},
    {-207, "VogTableFullAECreate", "VogTableFullAECreate::BDec: ERROR - wrong tag"},
    {-208, "VogTransLogStepThrough", kChoice},
    {-209, "VogExternalMsgAdd", kMissing}, // originator
    {-210, "VogExternalMsgAdd", kMissing}, // externalMsg
    {-211, "VogExternalMsgAdd", kLength},
    {-212, "VogExternalMsgAdd", "VogExternalMsgAdd::BDec: ERROR - wrong tag"},
    {-213, "VogExternalMsgDelete", kEmpty},
    {-214, "VogExternalMsgDelete", "VogExternalMsgDelete::BDec: ERROR - wrong tag"},
    {-215, "VogExternalMsgReq", kMissing}, // seqNum
    {-216, "VogExternalMsgReq", kLength},
    {-217, "VogExternalMsgReq", "VogExternalMsgReq::BDec: ERROR - wrong tag"},
    {-218, "VogExternalMsgRep", kMissing}, // seqNum
    {-219, "VogExternalMsgRep", kMissing}, // time
    {-220, "VogExternalMsgRep", kMissing}, // originator
    {-221, "VogExternalMsgRep", kMissing}, // externalMsg
    {-222, "VogExternalMsgRep", kLength},
    {-223, "VogExternalMsgRep", "VogExternalMsgRep::BDec: ERROR - wrong tag"},
    {-224, "VogTransReply", kMissing}, // transRep
    {-225, "VogTransReply", kMissing}, // successful
    {-226, "VogTransReply", kMissing}, // replyText
    {-227, "VogTransReply", kLength},
    {-228, "VogTransReply", "VogTransReply::BDec: ERROR - wrong tag"},
    {-229, "VogReplyBad", kMissing}, // infoMessage
    {-230, "VogReplyBad", kLength},
    {-231, "VogReplyBad", "VogReplyBad::BDec: ERROR - wrong tag"},
    {-232, "VogReplyOK", kMissing}, // infoMessage
    {-233, "VogReplyOK", kLength},
    {-234, "VogReplyOK", "VogReplyOK::BDec: ERROR - wrong tag"},
    {-235, "VogNull", kEmpty},
    {-236, "VogNull", "VogNull::BDec: ERROR - wrong tag"},
    {-237, "VogSysPerfAdd", kMissing}, // list
    {-238, "VogSysPerfAdd", kLength},
    {-239, "VogSysPerfAdd", "VogSysPerfAdd::BDec: ERROR - wrong tag"},
};

// Walks the generated table and the expected one in step, so a row that is added, dropped or moved
// shows up as a difference in position and not just in content.
TEST(VogmiscCodes, TableMatchesEverySite)
{
    // The generated table is a bare pointer without a length; its end is known only by the closing
    // entry tested after the loop.
    const AsnDecodeCodeDesc* got = Vog::VOGMISC_decodeCodes;
    for (const AsnDecodeCodeDesc& want : kCodes) {
        // This has to be an ASSERT: a null type marks the end of the table, and going on would
        // move the pointer past it. The message names the first code that was not reached.
        ASSERT_NE(got->type, nullptr) << "the table ends before " << want.code;
        // A mismatch here does not stop the walk, so one row too many near the top is reported
        // again for the rows after it. The first failure is the one to look at.
        EXPECT_EQ(got->code, want.code);
        EXPECT_STREQ(got->type, want.type) << want.code;
        EXPECT_STREQ(got->text, want.text) << want.code;
        // After the last expected row this leaves the pointer on the entry that must close the
        // table.
        ++got;
    }
    // The closing entry is zero and two null pointers. If the table grew to a 141st row, say code
    // -240, the loop would still pass and these three checks would fail.
    EXPECT_EQ(got->code, 0);
    EXPECT_EQ(got->type, nullptr);
    EXPECT_EQ(got->text, nullptr);
}

// An expected name and value. No closing entry is needed, unlike in the descriptor's list, because
// the array is passed as a span that knows its length.
struct Named {
    const char* name;
    int32_t value;
};

struct TypeEntry {
    const char* name;
    // Compared with the descriptor's own type field, so an alias is expected as ALIAS and not as
    // the kind it stands for.
    AsnTypeDesc::Type kind;
};

// Checks position, name, kind and the pdu flag together. The order matters beyond this test, since
// the decode codes above are numbered along the same sequence of types.
TEST(VogmiscModule, ListsItsTypesInDescriptorOrder)
{
    using K = AsnTypeDesc;
    // There are 38 entries: five enumerations and four aliases, which have no decode codes, and 29
    // types which do. An element type is listed before the type that holds it:
    // VogSysPerfAddSetOfSeq is sixth and VogSysPerfAddSetOf twelfth.
    const TypeEntry order[] = {
        {"VogReplyHintType", K::ENUMERATED},
        {"VogControlEventStatus", K::ENUMERATED},
        {"VogControlEventType", K::ENUMERATED},
        {"VogTETradingStatus", K::ENUMERATED},
        {"VogTEStatus", K::ENUMERATED},
        {"VogSysPerfAddSetOfSeq", K::SEQUENCE},
        {"VogExternalMsg", K::ALIAS},
        {"VogLanguageName", K::ALIAS},
        {"VogOriginator", K::ALIAS},
        {"VogReplyMessage", K::ALIAS},
        {"VogStatsRepStatic", K::SEQUENCE},
        {"VogSysPerfAddSetOf", K::SET_OF},
        {"VogStatsRepDynamic", K::SEQUENCE},
        {"VogControlEventReq", K::SEQUENCE},
        {"VogControlEventRep", K::SEQUENCE},
        {"VogControlEventRemove", K::SEQUENCE},
        {"VogStatsReq", K::SEQUENCE},
        {"VogStatsRep", K::SEQUENCE},
        {"VogLanguageReq", K::SEQUENCE},
        {"VogLanguageRep", K::SEQUENCE},
        {"VogSysTimeReq", K::SEQUENCE},
        {"VogSysTimeRep", K::SEQUENCE},
        {"VogTEOpen", K::SEQUENCE},
        {"VogTEClose", K::SEQUENCE},
        {"VogTESuspend", K::SEQUENCE},
        {"VogTEUnsuspend", K::SEQUENCE},
        {"VogTimerEventExecute", K::SEQUENCE},
        {"VogTableFullAECreate", K::SEQUENCE},
        {"VogTransLogStepThrough", K::CHOICE},
        {"VogExternalMsgAdd", K::SEQUENCE},
        {"VogExternalMsgDelete", K::SEQUENCE},
        {"VogExternalMsgReq", K::SEQUENCE},
        {"VogExternalMsgRep", K::SEQUENCE},
        {"VogTransReply", K::SEQUENCE},
        {"VogReplyBad", K::SEQUENCE},
        {"VogReplyOK", K::SEQUENCE},
        {"VogNull", K::SEQUENCE},
        {"VogSysPerfAdd", K::SEQUENCE},
    };
    EXPECT_STREQ(Vog::VOGMISC_moduleDesc.name, "VOGMISC");
    // An array of descriptor pointers closed by a null pointer, hence the two stars and the lack
    // of a count.
    const AsnTypeDesc* const* type = Vog::VOGMISC_moduleDesc.types;
    for (const TypeEntry& want : order) {
        // Stops the test before the null pointer that ends the list is dereferenced by the checks
        // below.
        ASSERT_NE(*type, nullptr) << "the module ends before " << want.name;
        EXPECT_STREQ((*type)->name, want.name);
        EXPECT_EQ((*type)->type, want.kind) << want.name;
        // None of the module's types is flagged as a pdu, so the expected value is fixed here and
        // has no column in the table.
        EXPECT_FALSE((*type)->pdu) << want.name;
        ++type;
    }
    // Catches a type appended to the module, which the loop alone would not notice.
    EXPECT_EQ(*type, nullptr);
}

// Compares an enumeration's names with the expected ones in order and in full. A failed ASSERT
// returns from this helper only, so the calling test goes on to its next enumeration.
void ExpectNames(const AsnTypeDesc& desc, std::span<const Named> expected)
{
    const AsnNameDesc* names = desc.getnames();
    // The loop reads through this pointer, so a descriptor without names has to stop here.
    ASSERT_NE(names, nullptr) << desc.name;
    for (const Named& n : expected) {
        // A null name closes the descriptor's list; reaching it early means that a value has gone,
        // and reading further would leave the array.
        ASSERT_NE(names->name, nullptr) << desc.name << " ends before " << n.name;
        EXPECT_STREQ(names->name, n.name);
        EXPECT_EQ(names->value, n.value) << n.name;
        ++names;
    }
    // Without this check a value added at the end would pass: a fifth name after "failed" would be
    // found only here.
    EXPECT_EQ(names->name, nullptr) << desc.name;
}

// The four enumerations checked here count from 1 without gaps, so 0 is not a named value in them.
TEST(VogmiscModule, EngineAndControlEventEnumerations)
{
    // Passed as a plain array; the span parameter takes its length, here 4, from the array type.
    const Named status[] = {{"sent", 1}, {"pending", 2}, {"removed", 3}, {"failed", 4}};
    ExpectNames(Vog::VogControlEventStatus::_desc, status);
    // Values are compared as well as names, so putting a new event in the middle and renumbering
    // the rest fails here.
    const Named type[] = {{"secchangestate", 1},
                          {"tesuspend", 2},
                          {"teunsuspend", 3},
                          {"issuersuspend", 4},
                          {"issuerunsuspend", 5},
                          {"secboardsetrefprice", 6},
                          {"secboardsetrefpricemove", 7},
                          {"secboardsetsettlementprice", 8}};
    ExpectNames(Vog::VogControlEventType::_desc, type);
    const Named trading[] = {{"startup", 1}, {"loaded", 2}, {"trading", 3}, {"closed", 4}};
    ExpectNames(Vog::VogTETradingStatus::_desc, trading);
    // Kept apart from the trading status above: both start at 1, so the same number has a
    // different name in each, 2 being "loaded" there and "suspended" here.
    const Named engine[] = {{"active", 1}, {"suspended", 2}, {"requestshutdown", 3}};
    ExpectNames(Vog::VogTEStatus::_desc, engine);
}

} // namespace
