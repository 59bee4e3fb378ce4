// COMMONTYPES on the wire, as byte tables: encodings, decodings with their
// failure codes, merge against assignment, reaching members, printing.
#include "roundtrip.h"

#include <vogmsg/COMMONTYPES.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

using namespace Vog;

namespace {

// Builds a context in which a negative number leaves that member absent, so Context(-1, 7) has
// only recNum.
AsnSequenceContext Context(int seqNum, int recNum)
{
    AsnSequenceContext c;
    if (seqNum >= 0)
        c.seqNum = new AsnSequenceNumber(seqNum);
    if (recNum >= 0)
        c.recNum = new AsnSequenceNumber(recNum);
    return c;
}

// The date and time shared by several tests: 1 January 2025 at 09:30:00, whose leading zero is
// lost in the number 93000.
AsnDateTime NewYearMorning()
{
    AsnDateTime dt;
    dt.date = 20250101;
    dt.time = 93000;
    return dt;
}

// Each value is encoded, decoded into a fresh object and encoded again. The second encoding shows
// up a member that was lost or altered on the way in, which a return code of 0 would not.
TEST(CommonTypesBytes, Encodings)
{
    AsnFixedReal zero;
    // Differs from the value above only in its optional decimals, which add the three octets 02 01
    // 02 to the encoding.
    AsnFixedReal zeroTwo;
    zeroTwo.decimals = new AsnInt(2);
    AsnFixedInt fixed;
    fixed.value = 123;
    fixed.decimals = 2;
    AsnDateTimeMS ms;
    ms.date = 20250101;
    ms.time = 93000;
    ms.millisec = 5;
    struct Case {
        std::unique_ptr<AsnType> value;
        const char* bytes;
    };
    // A Case owns its value through a unique_ptr and cannot be copied, so the table is filled by
    // push_back instead of an initializer list.
    std::vector<Case> cases;
    cases.push_back({std::make_unique<AsnSequenceContext>(Context(-1, -1)), "30 00"});
    // Each member is an INTEGER inside a wrapper of its own: A1 03 holds 02 01 05, and A2 03 holds
    // 02 01 07. Two members of 5 octets make the length 0A.
    cases.push_back({std::make_unique<AsnSequenceContext>(Context(5, 7)), "30 0A A1 03 02 01 05 A2 03 02 01 07"});
    cases.push_back({std::make_unique<AsnSequenceContext>(Context(-1, 7)), "30 05 A2 03 02 01 07"});
    // 01 34 FD F5 is 20250101 and 01 6B 48 is 93000, both in the fewest octets that hold them.
    // With their headers they take 6 and 5 octets, hence the length 0B.
    cases.push_back({std::make_unique<AsnDateTime>(NewYearMorning()), "30 0B 02 04 01 34 FD F5 02 03 01 6B 48"});
    cases.push_back({std::make_unique<AsnDateTimeMS>(ms), "30 0E 02 04 01 34 FD F5 02 03 01 6B 48 02 01 05"});
    cases.push_back({std::make_unique<AsnFixedReal>(zero), "30 02 09 00"});
    cases.push_back({std::make_unique<AsnFixedReal>(zeroTwo), "30 05 09 00 02 01 02"});
    cases.push_back({std::make_unique<AsnFixedInt>(fixed), "30 06 02 01 7B 02 01 02"});
    cases.push_back({std::make_unique<AsnRepCommand>(2), "0A 01 02"});
    cases.push_back({std::make_unique<AsnTextStr>("ABC"), "04 03 41 42 43"});
    for (const auto& c : cases) {
        AsnType* value = c.value.get();
        EXPECT_EQ(ToHex(EncodeToString(*value)), c.bytes);
        // The descriptor makes the empty object, so the loop needs no knowledge of the concrete
        // type.
        std::unique_ptr<AsnType> back(value->_getdesc()->create());
        AsnLen consumed = 0;
        EXPECT_EQ(DecodeCode(Hex(c.bytes), *back, &consumed), 0) << c.bytes;
        // The decoder must also report exactly the octets it was given, since a caller relies on
        // that count to find what follows.
        EXPECT_EQ(consumed, Hex(c.bytes).size()) << c.bytes;
        EXPECT_EQ(ToHex(EncodeToString(*back)), c.bytes);
    }
}

TEST(CommonTypesBytes, SequenceContextDecoding)
{
    // In the longest indefinite row the first 00 00 closes A1 80 and the second closes the
    // sequence, which makes 11 octets. A marker ending in 01 still decodes and counts 4 octets,
    // with a warning. The four failing rows cover a wrong type inside seqNum, one inside recNum, a
    // leftover element and a wrong outer tag, each with its own code.
    const struct {
        const char* bytes;
        int code;
        int seqNum; // -1: absent
        int recNum;
        AsnLen consumed;
        const char* warning;
    } cases[] = {
        {"30 00", 0, -1, -1, 2, ""},
        {"30 80 00 00", 0, -1, -1, 4, ""},
        {"30 80 00 01", 0, -1, -1, 4, "Warning - second octet of EOC not zero\n"},
        {"30 05 A1 03 02 01 05", 0, 5, -1, 7, ""},
        {"30 05 A2 03 02 01 07", 0, -1, 7, 7, ""},
        {"30 80 A1 80 02 01 05 00 00 00 00", 0, 5, -1, 11, ""},
        {"30 05 A1 03 04 01 05", -119, 0, 0, 0, "Unexpected Tag\n"},
        {"30 05 A2 03 04 01 05", -120, 0, 0, 0, "Unexpected Tag\n"},
        {"30 07 A1 03 02 01 05 04 00", -121, 0, 0, 0, "ERROR - Length discrepancy on sequence.\n"},
        {"31 07 A1 03 02 01 05 04 00", -122, 0, 0, 0, "AsnSequenceContext::BDec: ERROR - wrong tag\n"},
    };
    for (const auto& c : cases) {
        AsnSequenceContext v = Context(1, 2); // decoding replaces what it held
        AsnLen consumed = 0;
        // The capture must begin before the decode, which writes the warnings, and be collected
        // before the next round starts another.
        testing::internal::CaptureStderr();
        EXPECT_EQ(DecodeCode(Hex(c.bytes), v, &consumed), c.code) << c.bytes;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning) << c.bytes;
        // For a failed decode the member and count columns are mere fillers, so nothing after the
        // code and the message is compared.
        if (c.code)
            continue;
        EXPECT_EQ(consumed, c.consumed) << c.bytes;
        // An absent member is turned into -1 to match the table.
        EXPECT_EQ(v.seqNum ? static_cast<int>(*v.seqNum) : -1, c.seqNum) << c.bytes;
        EXPECT_EQ(v.recNum ? static_cast<int>(*v.recNum) : -1, c.recNum) << c.bytes;
    }
}

TEST(CommonTypesBytes, RecordDecodingFailures)
{
    // Code -22 stands for content that ends before a required member and is shared by several
    // records, while the other codes name the record and the place. For AsnDateTime a lone 02 01
    // 05 gives -22, a second member tagged 04 gives -101, a first one gives -100 and a wrong outer
    // tag gives -103. In the AsnDateTimeMS row of length 09, the last 00 lies outside the sequence
    // and does not disturb the decode.
    const struct {
        const char* bytes;
        const AsnTypeDesc* type;
        int code;
    } cases[] = {
        {"30 0B 02 04 01 34 FD F5 02 03 01 6B 48", &AsnDateTime::_desc, 0},
        {"30 80 02 04 01 34 FD F5 02 03 01 6B 48 00 00", &AsnDateTime::_desc, 0},
        {"30 03 02 01 05", &AsnDateTime::_desc, -22},
        {"30 05 02 01 05 04 00", &AsnDateTime::_desc, -101},
        {"30 03 04 01 05", &AsnDateTime::_desc, -100},
        {"30 03 02 01 05", &AsnDateTimeMS::_desc, -22},
        {"31 00", &AsnDateTime::_desc, -103},
        {"30 02 09 00", &AsnFixedReal::_desc, 0},
        {"30 03 09 00 04", &AsnFixedReal::_desc, 0},
        {"30 05 09 00 04 01 41", &AsnFixedReal::_desc, -110},
        {"30 03 02 01 05", &AsnFixedReal::_desc, -109},
        {"31 02 09 00", &AsnFixedReal::_desc, -111},
        {"30 06 02 01 7B 04 01 41", &AsnFixedInt::_desc, -113},
        {"30 07 02 01 7B 02 01 02 05", &AsnFixedInt::_desc, -114},
        {"30 08 02 01 05 02 01 06 04 00", &AsnFixedInt::_desc, -114},
        {"31 06 02 01 7B 02 01 02", &AsnFixedInt::_desc, -115},
        {"30 03 02 01 05", &AsnFixedInt::_desc, -22},
        {"30 02 02 00", &AsnLongInt::_desc, -116},
        {"30 03 09 00 09", &AsnLongInt::_desc, -117},
        {"31 02 09 00", &AsnLongInt::_desc, -118},
        {"30 03 02 01 05", &AsnDateTimeMS::_desc, -22},
        {"30 06 02 01 05 02 01 06", &AsnDateTimeMS::_desc, -22},
        {"30 08 02 01 05 02 01 06 04 00", &AsnDateTimeMS::_desc, -106},
        {"30 09 02 01 05 02 01 06 02 01 07 00", &AsnDateTimeMS::_desc, 0},
        {"31 00", &AsnDateTimeMS::_desc, -108},
        {"30 03 04 01 05", &AsnDateTimeMS::_desc, -104},
        {"30 06 02 01 05 04 01 06", &AsnDateTimeMS::_desc, -105},
        {"30 0C 02 01 05 02 01 06 02 01 07 04 00 00", &AsnDateTimeMS::_desc, -107},
    };
    for (const auto& c : cases) {
        std::unique_ptr<AsnType> v(c.type->create());
        testing::internal::CaptureStderr();
        EXPECT_EQ(DecodeCode(Hex(c.bytes), *v), c.code) << c.type->name << ": " << c.bytes;
        // The text is dropped, as only codes matter here, but the capture still has to be ended
        // before the next case can begin one.
        testing::internal::GetCapturedStderr();
    }
}

// The value starts with decimals set to 4 and the bytes carry none. Decoding must clear the
// member, or a reused object would show decimals from its earlier content.
TEST(CommonTypesBytes, DecodedFixedRealWithoutDecimals)
{
    AsnFixedReal v;
    v.decimals = new AsnInt(4);
    ASSERT_EQ(DecodeCode(Hex("30 02 09 00"), v), 0);
    EXPECT_EQ(static_cast<double>(v.value), 0.0);
    EXPECT_EQ(v.decimals, nullptr);
}

// Merging takes over what the right side has and keeps the rest, while assignment makes the left
// side equal to the right, absences included.
TEST(CommonTypesBytes, MergeAgainstAssignment)
{
    AsnSequenceContext seq = Context(5, -1);
    // The left side has only seqNum and the right only recNum, so the merge must encode like a
    // context built with both.
    seq |= Context(-1, 7);
    AsnSequenceContext both = Context(5, 7);
    EXPECT_EQ(ToHex(EncodeToString(seq)), ToHex(EncodeToString(both)));
    AsnSequenceContext assigned = Context(5, -1);
    assigned = Context(-1, 7);
    EXPECT_EQ(assigned.seqNum, nullptr);
    ASSERT_NE(assigned.recNum, nullptr);
    EXPECT_EQ(static_cast<int>(*assigned.recNum), 7);

    AsnFixedReal stored;
    stored.value = 1.5;
    stored.decimals = new AsnInt(2);
    AsnFixedReal update;
    update.value = 2.5;
    AsnFixedReal merged(stored);
    // The value is present on both sides, so 2.5 replaces 1.5. The update has no decimals, so the
    // stored 2 survives.
    merged |= update;
    EXPECT_EQ(static_cast<double>(merged.value), 2.5);
    ASSERT_NE(merged.decimals, nullptr);
    EXPECT_EQ(static_cast<int>(*merged.decimals), 2);
    AsnFixedReal replaced(stored);
    // The same update by assignment drops the decimals.
    replaced = update;
    EXPECT_EQ(static_cast<double>(replaced.value), 2.5);
    EXPECT_EQ(replaced.decimals, nullptr);
}

// With false, _getref only looks a member up. With true it also creates an absent optional member
// and puts it in place, so that later calls return the same object.
TEST(CommonTypesBytes, GetrefOfOptionalMembers)
{
    AsnFixedReal v;
    EXPECT_EQ(v._getref("decimals", false), nullptr);
    AsnType* d = v._getref("decimals", true);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d, v.decimals);
    EXPECT_EQ(v._getref("decimals", true), d);
    // Names are matched with their case, and an unknown name gives null even when creation is
    // asked for.
    EXPECT_EQ(v._getref("Decimals", true), nullptr);
    // A required member is always there, so its own address comes back without anything being
    // created.
    EXPECT_EQ(v._getref("value", false), &v.value);

    AsnSequenceContext c;
    EXPECT_NE(c._getref("seqNum", true), nullptr);
    EXPECT_NE(c._getref("recNum", true), nullptr);
    AsnDateTime dt;
    EXPECT_EQ(dt._getref("time", false), &dt.time);
    EXPECT_EQ(dt._getref("millisec", true), nullptr);
}

TEST(CommonTypesBytes, Printing)
{
    // The indentation level is shared by all printing on the thread, so it is reset here, and the
    // check below makes sure that printing a record puts it back.
    indentLevel = 0;
    EXPECT_EQ(PrintToString(NewYearMorning()), "{ -- SEQUENCE --\n    date 20250101,\n    time 93000\n}");
    EXPECT_EQ(indentLevel, 0);
    AsnFixedReal f;
    f.value = 1.5;
    // Absent optional members are still listed, as void, and keep their comma, so each record
    // prints the same number of lines whatever it holds.
    EXPECT_EQ(PrintToString(f), "{ -- SEQUENCE --\n    value 1.5,\n    decimals -- void --\n}");
    EXPECT_EQ(PrintToString(Context(-1, 7)), "{ -- SEQUENCE --\n    seqNum -- void --,\n    recNum 7\n}");
    EXPECT_EQ(PrintToString(AsnRepCommand(1)), "1");
}

TEST(CommonTypesBytes, ClonesOfAliasesAndEnumerations)
{
    AsnRepCommand command(2);
    std::unique_ptr<AsnType> c(command.Clone());
    // The clone of an AsnRepCommand describes itself as a plain AsnEnum, unlike the aliases below,
    // whose clones keep their own descriptors. The number survives in both cases.
    EXPECT_EQ(c->_getdesc(), &AsnEnum::_desc);
    EXPECT_EQ(static_cast<int>(static_cast<AsnEnum&>(*c)), 2);
    AsnDate date(20250301);
    std::unique_ptr<AsnType> d(date.Clone());
    EXPECT_EQ(d->_getdesc(), &AsnDate::_desc);
    EXPECT_EQ(static_cast<int>(static_cast<AsnDate&>(*d)), 20250301);
    AsnLongTextStr text("long");
    std::unique_ptr<AsnType> t(text.Clone());
    EXPECT_EQ(t->_getdesc(), &AsnLongTextStr::_desc);
}

TEST(CommonTypesBytes, DescriptorsOfTheModule)
{
    EXPECT_EQ(AsnTextStr::_desc.alias, &AsnOcts::_desc);
    EXPECT_EQ(AsnDate::_desc.alias, &AsnInt::_desc);
    EXPECT_EQ(AsnSequenceNumber::_desc.alias, &AsnInt::_desc);
    // This alias points to another alias, AsnTextStr, and not straight to AsnOcts. gettype must
    // nevertheless report the OCTET STRING at the end of the chain.
    EXPECT_EQ(AsnLongTextStr::_desc.alias, &AsnTextStr::_desc);
    EXPECT_EQ(AsnLongTextStr::_desc.gettype(), AsnTypeDesc::OCTET_STRING);
    EXPECT_EQ(AsnRepCommand::_desc.type, AsnTypeDesc::ENUMERATED);
    ASSERT_NE(AsnRepCommand::_desc.names, nullptr);
    EXPECT_STREQ(AsnRepCommand::_nmdescs[0].name, "deleteTable");
    // An entry's position is not its value: index 1 holds the value 2.
    EXPECT_EQ(AsnRepCommand::_nmdescs[1].value, 2);
    // The table closes with an entry whose name is null, which is what a loop over the names can
    // stop at.
    EXPECT_EQ(AsnRepCommand::_nmdescs[2].name, nullptr);
    EXPECT_EQ(AsnRepCommand::_nmdescs[2].value, -1);
    EXPECT_EQ(AsnDateTimeMS::_mdescs[2].desc, &AsnInt::_desc);
    EXPECT_EQ(AsnFixedReal::_mdescs[0].desc, &AsnReal::_desc);
    EXPECT_TRUE(AsnFixedReal::_mdescs[1].optional);
    EXPECT_EQ(AsnSequenceContext::_mdescs[0].desc, &AsnSequenceNumber::_desc);
    EXPECT_EQ(AsnSequenceContext::_desc.type, AsnTypeDesc::SEQUENCE);
}

} // namespace
