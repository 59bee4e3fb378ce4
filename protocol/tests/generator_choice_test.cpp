// CHOICE classes: identifiers, the EXPLICIT alternative, reaching and
// switching alternatives by name, assignment and merge.
#include "roundtrip.h"

#include <vogmsg/GENTEST.h>

#include <gtest/gtest.h>

#include <sstream>

using namespace Vog;

namespace {

// A new choice stands on alternative 0 with no value, and asking for numTransactions there makes
// none. The test therefore moves to untilTime first, so that asking for numTransactions is a real
// switch, and it is the switch that creates the value set to 5.
TEST(GeneratorChoice, StepThroughEncodesAndDecodesItsPrimitiveAlternative)
{
    GenStepThrough c;
    ASSERT_NE(c._getref("untilTime", true), nullptr); // stands on 1 now
    c._getref("numTransactions", true);
    ASSERT_EQ(c.choiceId, GenStepThrough::numTransactionsCid);
    *c.numTransactions = 5;
    // 80 is context tag 0 in primitive form, 01 the length and 05 the integer, so the choice adds
    // no octets of its own around the chosen element.
    EXPECT_EQ(ToHex(EncodeToString(c)), "80 01 05");

    GenStepThrough back;
    EXPECT_EQ(DecodeCode(Hex("80 01 05"), back), 0);
    EXPECT_EQ(back.choiceId, 0);
    ASSERT_NE(back.numTransactions, nullptr);
    EXPECT_EQ(static_cast<int>(*back.numTransactions), 5);

    testing::internal::CaptureStderr();
    // 83 is context tag 3, which no alternative of GenStepThrough bears. The code -100 is this
    // class's own failure site, as numbered in GENTEST_decodeCodes.
    EXPECT_EQ(DecodeCode(Hex("83 01 05"), back), -100);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR - unexpected tag in CHOICE\n");
}

TEST(GeneratorChoice, GetrefSwitchesOnlyWhenAskedToCreate)
{
    GenStepThrough c;
    EXPECT_EQ(c._getref("numTransactions", true), nullptr) << "a new choice already stands on 0 without a value";
    // Without the create flag a request for another alternative yields null and leaves choiceId at
    // 0, so looking does not disturb the value.
    EXPECT_EQ(c._getref("untilTime", false), nullptr);
    EXPECT_EQ(c.choiceId, 0);
    AsnType* t = c._getref("untilTime", true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(c.choiceId, 1);
    EXPECT_EQ(t->_getdesc(), &VogDateTime::_desc);
    EXPECT_EQ(c._getref("untilTime", false), t);
    // Names are matched by case. A name that is not found yields null even with create set, and
    // the choice stays on 1.
    EXPECT_EQ(c._getref("UntilTime", true), nullptr);
    EXPECT_EQ(c.choiceId, 1);
}

// The first alternative is a record without members, so a choice that holds no value for it can
// still be encoded: A0 is constructed context tag 0, 00 its empty content. GenPair, whose first
// alternative is an integer, fails to encode in the same state.
TEST(GeneratorChoice, EmptyRecordAlternativeEncodesWithoutAValue)
{
    GenEnvelope c;
    EXPECT_EQ(ToHex(EncodeToString(c)), "A0 00");
    EXPECT_EQ(PrintToString(c), "null -- void3 --\n");
    GenEnvelope copy(c);
    ASSERT_NE(copy.null, nullptr) << "a copy of a new choice holds a new empty record";
    EXPECT_EQ(ToHex(EncodeToString(copy)), "A0 00");
}

TEST(GeneratorChoice, ExplicitChoiceAlternativeWrapsTheInnerElement)
{
    GenEnvelope c;
    // The inner choice needs the same detour as above: forTimePeriod is made first only so that
    // the step back to numTransactions creates a value.
    auto* inner = static_cast<GenStepThrough*>(c._getref("stepThrough", true));
    ASSERT_NE(inner, nullptr);
    *static_cast<AsnInt*>(inner->_getref("forTimePeriod", true)) = 5;
    inner->_getref("numTransactions", true);
    *inner->numTransactions = 5;
    // BF opens a constructed context tag of more than one octet, and 83 21 gives its number: 3 *
    // 128 + 33 = 417. The inner choice keeps its own element, 80 01 05, whole inside it, hence the
    // length 03.
    EXPECT_EQ(ToHex(EncodeToString(c)), "BF 83 21 03 80 01 05");

    // The second form has the indefinite length 80 and ends with 00 00. The consumed count must
    // include those two octets: 9 against 7 for the first form.
    for (const char* bytes : {"BF 83 21 03 80 01 05", "BF 83 21 80 80 01 05 00 00"}) {
        GenEnvelope back;
        AsnLen consumed = 0;
        EXPECT_EQ(DecodeCode(Hex(bytes), back, &consumed), 0) << bytes;
        EXPECT_EQ(consumed, Hex(bytes).size());
        ASSERT_EQ(back.choiceId, GenEnvelope::stepThroughCid);
        ASSERT_NE(back.stepThrough, nullptr);
        EXPECT_EQ(back.stepThrough->choiceId, 0);
        EXPECT_EQ(static_cast<int>(*back.stepThrough->numTransactions), 5);
    }
}

// Long tags are read in groups of seven bits: 83 02 is 386, 83 01 is 385 and 83 11 is 401. The
// choiceId column counts only where the code is 0; the refused rows leave it unchecked.
TEST(GeneratorChoice, IdentifiersOfHighAndTextAlternatives)
{
    const struct {
        const char* bytes;
        int choiceId;
        int code;
    } cases[] = {
        {"A0 00", 0, 0},
        {"85 02 41 42", 5, 0}, // text: primitive form
        {"A5 04 04 02 41 42", 5, 0}, // text: constructed form
        {"BF 83 02 00", 386, 0}, // [386] SET OF
        {"9F 83 01 00", 0, -112}, // primitive form of a constructed alternative
        {"BF 83 11 00", 0, -112}, // [401] names no alternative
    };
    for (const auto& c : cases) {
        GenEnvelope back;
        testing::internal::CaptureStderr();
        EXPECT_EQ(DecodeCode(Hex(c.bytes), back), c.code) << c.bytes;
        testing::internal::GetCapturedStderr();
        if (c.code == 0) {
            EXPECT_EQ(back.choiceId, c.choiceId) << c.bytes;
            // Decoding makes a value even for the empty record of A0 00, unlike a new choice,
            // which stands on the same alternative with none.
            EXPECT_NE(back.value, nullptr) << c.bytes;
        }
    }
    GenEnvelope text;
    EXPECT_EQ(DecodeCode(Hex("A5 04 04 02 41 42"), text), 0);
    // The constructed form wraps an inner string element, 04 02 41 42. Only its content may reach
    // the text, not the inner tag and length.
    EXPECT_STREQ(static_cast<const char*>(*text.text), "AB");
}

TEST(GeneratorChoice, NewValueStandsOnTheFirstAlternative)
{
    GenPair pair;
    EXPECT_EQ(pair.choiceId, GenPair::leftCid);
    EXPECT_EQ(pair.value, nullptr);
    EXPECT_EQ(pair._getref("left", true), nullptr);
    EXPECT_EQ(PrintToString(pair), "left -- void3 --\n");
    char block[16];
    unsigned length = 0;
    // An integer alternative without a value has nothing to encode, so Encode returns null.
    // Switching to right creates the value, and the same object then encodes.
    EXPECT_EQ(Vog::AsnBuffer::Encode(block, sizeof block, pair, length), nullptr);
    ASSERT_NE(pair._getref("right", true), nullptr);
    *pair.right = 4;
    EXPECT_EQ(ToHex(EncodeToString(pair)), "82 01 04");
}

// A lazy choice differs from the others in two ways: asking with create makes the value even for
// the alternative it already stands on, and a copy of one without a value holds none either.
TEST(GeneratorChoice, LazyChoiceMakesItsValueOnlyWhenAskedFor)
{
    GenLazy fresh;
    EXPECT_EQ(fresh._getref("item", false), nullptr);
    GenLazy copy(fresh);
    EXPECT_EQ(copy.choiceId, GenLazy::itemCid);
    EXPECT_EQ(copy.value, nullptr) << "a copy of a choice without a value holds none";
    AsnType* item = fresh._getref("item", true);
    ASSERT_NE(item, nullptr) << "asking with create makes the value of the alternative it stands on";
    EXPECT_EQ(fresh._getref("item", true), item);

    GenLazy bare;
    bare.choiceId = GenLazy::countCid;
    // Assignment from a choice without a value must take over its choiceId and drop the item held
    // before, leaving value null.
    fresh = bare;
    EXPECT_EQ(fresh.choiceId, GenLazy::countCid);
    EXPECT_EQ(fresh.value, nullptr);
    *static_cast<AsnInt*>(fresh._getref("count", true)) = 3;
    GenLazy other(fresh);
    ASSERT_NE(other.count, nullptr);
    EXPECT_EQ(static_cast<int>(*other.count), 3);

    // The generated rule for comparison: a copy holds a new default value.
    GenPair pair;
    // Setting choiceId by hand makes no value. The copy gets a default one, while _getref on the
    // source still yields null, since no switch takes place.
    pair.choiceId = GenPair::rightCid;
    GenPair pairCopy(pair);
    EXPECT_NE(pairCopy.right, nullptr);
    EXPECT_EQ(pair._getref("right", true), nullptr);
}

TEST(GeneratorChoice, IdThatNamesNoAlternativeEncodesAndPrintsNothing)
{
    GenEnvelope c;
    c.choiceId = 401;
    EXPECT_EQ(EncodeToString(c), "");
    // The 99 shows that Encode itself writes the 0. An unknown choiceId is a success of no octets,
    // so callers must tell failure by the null pointer and not by the length.
    unsigned length = 99;
    char block[8];
    EXPECT_NE(Vog::AsnBuffer::Encode(block, sizeof block, c, length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(PrintToString(c), "");
    GenEnvelope copy(c);
    EXPECT_EQ(copy.choiceId, 401);
    EXPECT_EQ(copy.value, nullptr);
}

// A known alternative with its value missing is a failure, where an unknown one encodes to
// nothing.
TEST(GeneratorChoice, AlternativeWithoutItsValueFailsTheEncode)
{
    GenEnvelope c;
    c.choiceId = GenEnvelope::recordCid;
    unsigned length = 0;
    char block[64];
    EXPECT_EQ(Vog::AsnBuffer::Encode(block, sizeof block, c, length), nullptr);
}

TEST(GeneratorChoice, AssignmentReplacesAndMergeMergesOnTheSameAlternative)
{
    GenEnvelope text;
    *static_cast<AsnOcts*>(text._getref("text", true)) = "abc";
    GenEnvelope record;
    auto* r = static_cast<GenRecord*>(record._getref("record", true));
    r->_getref("id", true);
    r->id->orderNo = "O1";
    *static_cast<AsnInt*>(r->_getref("delete", true)) = 3;

    GenEnvelope target(text);
    target = record; // frees the text, holds a copy of the record
    ASSERT_EQ(target.choiceId, GenEnvelope::recordCid);
    // The copy must be deep: the later merge changes the order number in target and must not reach
    // into record.
    EXPECT_NE(target.record, record.record);
    EXPECT_EQ(EncodeToString(target), EncodeToString(record));

    // Merge on the same alternative: members absent in the source stay.
    GenEnvelope update;
    auto* u = static_cast<GenRecord*>(update._getref("record", true));
    u->_getref("id", true);
    u->id->orderNo = "O2";
    // Both stand on record, so the merge goes member by member: orderNo turns from O1 to O2, while
    // delete, absent in update, keeps its 3.
    target |= update;
    EXPECT_STREQ(static_cast<const char*>(target.record->id->orderNo), "O2");
    ASSERT_NE(target.record->delete_, nullptr);
    EXPECT_EQ(static_cast<int>(*target.record->delete_), 3);

    // Merge with another alternative is assignment.
    target |= text;
    ASSERT_EQ(target.choiceId, GenEnvelope::textCid);
    EXPECT_STREQ(static_cast<const char*>(*target.text), "abc");

    // A source standing on the same alternative without a value changes nothing.
    GenEnvelope bare;
    bare.choiceId = GenEnvelope::textCid;
    target |= bare;
    EXPECT_STREQ(static_cast<const char*>(*target.text), "abc");
}

TEST(GeneratorChoice, DecodingOverAHeldValueReplacesIt)
{
    GenEnvelope c;
    *static_cast<AsnOcts*>(c._getref("text", true)) = "old";
    EXPECT_EQ(DecodeCode(Hex("BF 83 02 00"), c), 0);
    EXPECT_EQ(c.choiceId, GenEnvelope::value_Cid);
    // An empty SET OF still makes its list object, with a count of 0. The member is value_, since
    // value is the choice's pointer to whichever alternative it holds.
    ASSERT_NE(c.value_, nullptr);
    EXPECT_EQ(c.value_->Count(), 0u);
}

} // namespace
