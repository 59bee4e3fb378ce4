// SEQUENCE classes: members held in place or by pointer, reaching them by
// name, assignment against merge, a merge by sharing members, tagged
// primitive members, an untagged CHOICE member, and encoding a value whose
// mandatory member is missing.
#include "roundtrip.h"

#include <vogmsg/GENTEST.h>

#include <gtest/gtest.h>

using namespace Vog;

namespace {

// Exercises generated SEQUENCE classes by creating members through _getref, then copying, merging,
// sharing, encoding or decoding whole values. Results are mostly compared as encoded octets, which
// covers nested members without listing them. Much of what is checked concerns members held by
// pointer: when they are absent, when they are created, and which object releases them. A
// mandatory pointer member has to be created before its record can be encoded, which is why many
// tests begin by creating id.
TEST(GeneratorSequence, GetrefReachesMembersAndCreatesAbsentOnes)
{
    GenRecord r;
    EXPECT_EQ(r._getref("id", false), nullptr) << "a mandatory record member is held by pointer";
    AsnType* id = r._getref("id", true);
    ASSERT_NE(id, nullptr);
    // Asking again returns the member already there, so a repeated request does not discard what
    // was filled in.
    EXPECT_EQ(r._getref("id", true), id);
    // The list is held in place, so its address is available without asking for creation.
    EXPECT_EQ(r._getref("items", false), &r.items);
    EXPECT_EQ(r._getref("ratio", false), nullptr);
    // Names are matched with their case, so "Ratio" finds nothing although "ratio" is a member.
    EXPECT_EQ(r._getref("Ratio", true), nullptr);
    EXPECT_EQ(r._getref("delete_", true), nullptr) << "the schema name is the name";
}

TEST(GeneratorSequence, MergeKeepsWhatTheSourceLacksAndReplacesTheList)
{
    GenRecord stored;
    PopulateFully(stored);
    ASSERT_NE(stored.price, nullptr);
    ASSERT_EQ(stored.items.Count(), 2u);

    GenRecord update;
    // The mandatory id must exist here, as update is itself encoded further down. Its speedIndex
    // stays unset so that the merge has something to keep from the stored value.
    update._getref("id", true);
    update.id->orderNo = "new";
    update.items.Append()->n = 42;
    *static_cast<AsnReal*>(update._getref("ratio", true)) = 2.5;

    GenRecord merged(stored);
    merged |= update;
    EXPECT_STREQ(static_cast<const char*>(merged.id->orderNo), "new");
    ASSERT_NE(merged.id->speedIndex, nullptr) << "merged into, not replaced";
    ASSERT_NE(merged.price, nullptr);
    EXPECT_EQ(EncodeToString(*merged.price), EncodeToString(*stored.price));
    EXPECT_EQ(static_cast<double>(*merged.ratio), 2.5);
    ASSERT_EQ(merged.items.Count(), 1u) << "a list is assigned, not merged";
    EXPECT_EQ(static_cast<int>(merged.items.First()->n), 42);

    // Assignment makes the target equal to the source, so members absent from update disappear,
    // including the nested speedIndex that the merge above kept.
    GenRecord assigned(stored);
    assigned = update;
    EXPECT_EQ(assigned.price, nullptr);
    EXPECT_EQ(assigned.delete_, nullptr);
    EXPECT_EQ(assigned.id->speedIndex, nullptr);
    EXPECT_EQ(EncodeToString(assigned), EncodeToString(update));

    // Source and target are the same object here. Releasing the target's members before reading
    // the source would destroy the very data to be copied.
    merged |= merged;
    assigned = assigned;
    EXPECT_EQ(EncodeToString(assigned), EncodeToString(update));
}

// An update that takes the stored value's members it lacks, shared, reads
// as the stored value merged with it, while the stored value still reads as
// it was; whichever of the two then lets go of what they share, both can be
// destroyed (a member freed twice fails under the sanitizers).
TEST(GeneratorSequence, UnderlaySharesWhatAMergeKeepsAndUnshareLetsGo)
{
    // Each row builds an update lacking different parts of the stored value, from a whole record
    // down to one member of a nested price. Lambdas without captures convert to the plain function
    // pointer held in the table.
    const struct {
        const char* what;
        void (*make)(GenEnvelope& update);
    } cases[] = {
        {"another alternative", [](GenEnvelope& u) { static_cast<AsnOcts&>(*u._getref("text", true)) = "t"; }},
        {"no member", [](GenEnvelope& u) { u._getref("record", true); }},
        {"a nested member in part",
         [](GenEnvelope& u) { static_cast<GenRecord&>(*u._getref("record", true))._getref("id", true); }},
        {"a price without its decimals",
         [](GenEnvelope& u) {
             auto& r = static_cast<GenRecord&>(*u._getref("record", true));
             *static_cast<AsnReal*>(r._getref("price", true)->_getref("value", true)) = 7.5;
         }},
        {"primitive members and the list",
         [](GenEnvelope& u) {
             auto& r = static_cast<GenRecord&>(*u._getref("record", true));
             *static_cast<AsnInt*>(r._getref("delete", true)) = 9;
             static_cast<AsnOcts&>(*r._getref("note", true)) = "n";
             r.items.Append()->n = 3;
         }},
        {"everything", [](GenEnvelope& u) { PopulateFully(*u._getref("record", true), 1); }},
    };
    GenEnvelope stored;
    PopulateFully(*stored._getref("record", true));
    const std::string before = EncodeToString(stored);
    for (const auto& c : cases) {
        for (const bool keepUpdate : {true, false}) {
            GenEnvelope update;
            c.make(update);
            // An ordinary copy and merge, which share nothing with the stored value, supply the
            // octets that the sharing path must reproduce.
            GenEnvelope merged(stored);
            merged |= update;
            const std::string expected = EncodeToString(merged);

            // Raw pointers are used because the order of destruction is what is being tested: both
            // orders run for each row.
            auto* held = new GenEnvelope(stored);
            auto* shared = new GenEnvelope(update);
            shared->Underlay(*held);
            EXPECT_EQ(EncodeToString(*shared), expected) << c.what;
            EXPECT_EQ(EncodeToString(*held), before) << c.what;
            if (keepUpdate) {
                // The object about to be deleted must let go of the shared members first, while
                // the other still exists. Otherwise its destructor would free members the survivor
                // goes on using.
                held->Unshare(*shared);
                delete held;
                EXPECT_EQ(EncodeToString(*shared), expected) << c.what;
                delete shared;
            } else {
                shared->Unshare(*held);
                delete shared;
                EXPECT_EQ(EncodeToString(*held), before) << c.what;
                delete held;
            }
        }
    }
}

TEST(GeneratorSequence, TaggedPrimitiveMembers)
{
    GenRecord r;
    r._getref("id", true);
    r.id->orderNo = "A";
    *static_cast<AsnInt*>(r._getref("delete", true)) = 5;
    // Bit 0 is the top bit of the first octet and bit 11 is 0x10 in the second, giving 80 10.
    // Twelve bits leave 4 unused, so the content is 04 80 10.
    static_cast<AsnBits*>(r._getref("flags", true))->ReSet(12);
    r.flags->SetBit(0);
    r.flags->SetBit(11);
    *static_cast<AsnBool*>(r._getref("ok", true)) = true;
    *static_cast<AsnReal*>(r._getref("ratio", true)) = 1.5;
    *static_cast<AsnOcts*>(r._getref("note", true)) = "n";
    // The real 1.5 is written in binary as 80 F9 C0: exponent -7 and mantissa 192, and 192 / 128 =
    // 1.5. The contents add up to 5 + 3 + 5 + 3 + 5 + 3 + 2 = 26 octets, hence 1A.
    EXPECT_EQ(ToHex(EncodeToString(r)),
              "30 1A 30 03 04 01 41 82 01 05 83 03 04 80 10 84 01 FF 85 03 80 F9 C0 86 01 6E 31 00");

    GenRecord back;
    // The text member also arrives in the constructed form.
    EXPECT_EQ(
        DecodeCode(Hex("30 1C 30 03 04 01 41 82 01 05 83 03 04 80 10 84 01 FF 85 03 80 F9 C0 A6 03 04 01 6E 31 00"),
                   back),
        0);
    // The constructed text took two octets more on input, but the encoder writes the primitive
    // form again, so the octets match those of r.
    EXPECT_EQ(EncodeToString(back), EncodeToString(r));
}

TEST(GeneratorSequence, UntaggedChoiceMemberTakesAnyAlternativeIdentifier)
{
    GenHolder h;
    h.userId = "abc";
    // A newly created choice already encodes as its alternative [0] with no contents, A0 00,
    // before an alternative is picked.
    h._getref("msg", true);
    EXPECT_EQ(ToHex(EncodeToString(h)), "30 07 04 03 61 62 63 A0 00");
    h.msg->_getref("stepThrough", true);
    h.msg->stepThrough->_getref("forTimePeriod", true);
    *h.msg->stepThrough->forTimePeriod = 5;
    // The identifier BF 83 21 carries the number 3 * 128 + 33 = 417. The choice adds no tag of its
    // own, so the alternative's identifier follows userId directly.
    EXPECT_EQ(ToHex(EncodeToString(h)), "30 0C 04 03 61 62 63 BF 83 21 03 82 01 05");

    // The failure codes follow the order of the members: -113 for userId, -114 for msg, -115 for
    // octets left over inside the definite length and -116 for the outer identifier, although that
    // one is read first.
    const struct {
        const char* bytes;
        int code;
    } cases[] = {
        {"30 0C 04 03 61 62 63 BF 83 21 03 82 01 05", 0},
        {"30 80 04 03 61 62 63 BF 83 21 80 82 01 05 00 00 00 00", 0},
        {"30 09 24 80 04 01 61 00 00 A0 00", 0},
        {"30 07 04 03 61 62 63 BF 83 11 00", -114}, // no alternative's identifier
        {"30 05 02 01 05 A0 00", -113},
        {"30 08 04 03 61 62 63 A0 00 00", -115},
        {"31 07 04 03 61 62 63 A0 00", -116},
    };
    for (const auto& c : cases) {
        GenHolder back;
        testing::internal::CaptureStderr();
        EXPECT_EQ(DecodeCode(Hex(c.bytes), back), c.code) << c.bytes;
        testing::internal::GetCapturedStderr();
    }
}

TEST(GeneratorSequence, MissingMandatoryPointerMemberFailsTheEncode)
{
    GenHolder h;
    h.userId = "abc";
    char block[64];
    unsigned length = 0;
    EXPECT_EQ(Vog::AsnBuffer::Encode(block, sizeof block, h, length), nullptr);
    // BEncPdu reports the same failure by returning 0. It needs the buffer set over the block and
    // switched to writing beforehand.
    AsnBuf b;
    b.Init(block, sizeof block);
    b.ResetInWriteRvsMode();
    AsnLen bytes = 0;
    EXPECT_EQ(h.BEncPdu(b, bytes), 0);

    // The same for a record nested in a list nested in a choice.
    GenEnvelope e;
    static_cast<GenItemList*>(e._getref("value", true))->Append();
    e.value_->First()->n = 1;
    EXPECT_NE(Vog::AsnBuffer::Encode(block, sizeof block, e, length), nullptr);
    // The new record has no id, so the failure must pass up through the choice. Creating id alone
    // is enough to make the encode succeed.
    auto* record = static_cast<GenRecord*>(e._getref("record", true));
    EXPECT_EQ(Vog::AsnBuffer::Encode(block, sizeof block, e, length), nullptr);
    record->_getref("id", true);
    EXPECT_NE(Vog::AsnBuffer::Encode(block, sizeof block, e, length), nullptr);
}

TEST(GeneratorSequence, DecodingOverAFullValueReleasesWhatItReplaces)
{
    GenRecord r;
    PopulateFully(r);
    const std::string full = EncodeToString(r);
    GenRecord target;
    PopulateFully(target, 1);
    // Decoding appends to a list that already holds elements, so the list is emptied first.
    // Otherwise the old elements would be encoded along with the decoded ones.
    target.items = GenItemList();
    EXPECT_EQ(DecodeCode(full, target), 0);
    EXPECT_EQ(EncodeToString(target), full);

    // Only id is present and the list is empty. Decoding this shows that pointer members are
    // replaced or dropped, while the two list elements from the previous decode remain.
    GenRecord small;
    small._getref("id", true);
    EXPECT_EQ(DecodeCode(EncodeToString(small), target), 0);
    EXPECT_EQ(target.price, nullptr) << "members the octets do not carry are gone";
    EXPECT_EQ(target.delete_, nullptr);
    ASSERT_NE(target.id, nullptr);
    EXPECT_EQ(target.id->speedIndex, nullptr);
    EXPECT_EQ(target.items.Count(), 2u) << "a list keeps what it holds";
}

TEST(GeneratorSequence, EmptyRecord)
{
    // The consumed count is compared only for successful rows. The indefinite form takes 4 octets
    // because its end-of-contents pair counts too.
    const struct {
        const char* bytes;
        int code;
        AsnLen consumed;
    } cases[] = {
        {"30 00", 0, 2},
        {"30 80 00 00", 0, 4},
        {"30 01 00", -101, 0},
        {"31 00", -102, 0},
    };
    for (const auto& c : cases) {
        GenNull n;
        AsnLen consumed = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(DecodeCode(Hex(c.bytes), n, &consumed), c.code) << c.bytes;
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.code == 0) {
            EXPECT_EQ(consumed, c.consumed) << c.bytes;
        }
        if (c.code == -101) {
            EXPECT_EQ(err, "Expected an empty sequence\n");
        }
    }
}

} // namespace
