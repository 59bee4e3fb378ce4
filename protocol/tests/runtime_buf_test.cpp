// The octet layer: lengths at every boundary of their forms, identifiers in
// the high-tag-number form, end-of-contents markers, and the buffer's
// all-or-nothing writes and clipped reads.
#include "runtime_support.h"

#include <gtest/gtest.h>

namespace {

using runtime_test::Hex;
using runtime_test::Input;

// Drives the octet-level readers and writers with small hand-written buffers and compares values,
// octet counts, flags and failure codes. Writing runs backwards, from the end of the block towards
// its start, so the octet that comes first in the data is written last. Reading runs forwards,
// adds to a running count of octets and reports failure by throwing AsnDecodeError with a code. A
// buffer needs Init and then a reset into one mode before use, and its read and write error flags
// are separate. The helpers turn these outcomes into plain values that the tables of cases can be
// checked against.
std::string EncodedLen(AsnLen len, unsigned room, AsnLen* returned = nullptr, bool* writeErr = nullptr)
{
    std::vector<char> block(room);
    AsnBuf b;
    b.Init(block.data(), room);
    b.ResetInWriteRvsMode();
    const AsnLen n = BEncLen(b, len);
    if (returned)
        *returned = n;
    if (writeErr)
        *writeErr = b.WriteError();
    return Hex(b.DataPtr(), b.DataLen());
}

TEST(RuntimeLength, EncodesEachFormAtItsBoundaries)
{
    // Each neighbouring pair sits on the two sides of a change of form: 127 fits in one octet,
    // while 128 needs 81 in front. The step from three to four length octets comes at 0xFFFFA6,
    // not at 0x1000000. The table stops at 0xFFFFFFFE because the next value reads back as
    // INDEFINITE_LEN.
    const struct {
        AsnLen len;
        const char* octets;
    } cases[] = {
        {0, "00"},
        {127, "7F"},
        {128, "81 80"},
        {255, "81 FF"},
        {256, "82 01 00"},
        {65535, "82 FF FF"},
        {65536, "83 01 00 00"},
        {0xFFFFA5, "83 FF FF A5"},
        {0xFFFFA6, "84 00 FF FF A6"},
        {0xFFFFFF, "84 00 FF FF FF"},
        {0x1000000, "84 01 00 00 00"},
        {0xFFFFFFFE, "84 FF FF FF FE"},
    };
    for (const auto& c : cases) {
        AsnLen returned = 0;
        EXPECT_EQ(EncodedLen(c.len, 8, &returned), c.octets) << c.len;
        // Each octet is two digits and all but the last are followed by a space, so "82 01 00" has
        // 8 characters and (8 + 1) / 3 = 3 octets.
        EXPECT_EQ(returned, (std::string(c.octets).size() + 1) / 3) << c.len;
    }
}

TEST(RuntimeLength, CountsWhatItMeantToWriteWhenItDoesNotFit)
{
    AsnLen returned = 0;
    bool writeErr = false;
    // 200 is 81 C8 in full. With room for one octet, C8 goes in first because writing runs
    // backwards, and the 81 no longer fits. The returned count is still 2, so it cannot serve as a
    // sign of success; the write error flag does.
    EXPECT_EQ(EncodedLen(200, 1, &returned, &writeErr), "C8");
    EXPECT_EQ(returned, 2u);
    EXPECT_TRUE(writeErr);
}

TEST(RuntimeLength, DecodesDefiniteAndIndefiniteForms)
{
    // The reader takes longer forms than needed: 81 05 is 5, and 84 00 00 01 00 is 256. The count
    // includes the first octet. Two inputs give INDEFINITE_LEN: the single octet 80 and four
    // length octets of FF.
    const struct {
        const char* octets;
        AsnLen len;
        AsnLen counted;
    } cases[] = {
        {"00", 0, 1},
        {"7F", 127, 1},
        {"80", INDEFINITE_LEN, 1},
        {"81 05", 5, 2},
        {"81 80", 128, 2},
        {"82 01 00", 256, 3},
        {"83 FF FF A5", 0xFFFFA5, 4},
        {"84 00 00 01 00", 256, 5},
        {"84 00 FF FF A6", 0xFFFFA6, 5},
        {"84 FF FF FF FF", INDEFINITE_LEN, 5},
    };
    for (const auto& c : cases) {
        Input in(c.octets);
        AsnLen counted = 0;
        EXPECT_EQ(BDecLen(in.buf, counted, nullptr), c.len) << c.octets;
        EXPECT_EQ(counted, c.counted) << c.octets;
    }
}

// The code that reading octets with one of the octet-layer decoders fails
// with, 0 when it does not fail.
template <class Reader> int FailureOf(Reader read, const char* octets)
{
    Input in(octets);
    AsnLen counted = 0;
    int code = 0;
    // Anything written to stderr while reading is captured and dropped. Google Test allows one
    // capture at a time, so it has to be ended after the catch before another can start.
    testing::internal::CaptureStderr();
    try {
        read(in.buf, counted, nullptr);
    } catch (const AsnDecodeError& e) {
        code = e.code();
    }
    testing::internal::GetCapturedStderr();
    return code;
}

int LenFailure(const char* octets) { return FailureOf(BDecLen, octets); }

int TagFailure(const char* octets) { return FailureOf(BDecTag, octets); }

TEST(RuntimeLength, RefusesWhatItCannotRead)
{
    // Three codes tell the failures apart: -9 when there is no first octet, -10 when the first
    // octet announces more than four length octets, and -11 when the announced octets are not all
    // there.
    EXPECT_EQ(LenFailure(""), -9);
    EXPECT_EQ(LenFailure("85 00 00 00 00 01"), -10);
    EXPECT_EQ(LenFailure("FF"), -10);
    EXPECT_EQ(LenFailure("82 01"), -11);
    EXPECT_EQ(LenFailure("84"), -11);
}

TEST(RuntimeTag, ReadsOneToThreeIdentifierOctets)
{
    // The tag word is filled from its top octet, so 30 becomes 0x30000000 and BF 83 01 becomes
    // 0xBF830100. Unused low octets stay zero.
    const struct {
        const char* octets;
        AsnTag tag;
        AsnLen counted;
    } cases[] = {
        {"30", 0x30000000, 1},       {"02", INTEGER_TAG_CODE, 1}, {"A1", 0xA1000000, 1},
        {"1F 05", 0x1F050000, 2},    {"9F 1F", 0x9F1F0000, 2},    {"BF 7F", 0xBF7F0000, 2},
        {"BF 83 01", 0xBF830100, 3}, {"BF FF 7F", 0xBFFF7F00, 3}, {"00", 0, 1},
    };
    for (const auto& c : cases) {
        Input in(c.octets);
        AsnLen counted = 0;
        EXPECT_EQ(BDecTag(in.buf, counted, nullptr), c.tag) << c.octets;
        EXPECT_EQ(counted, c.counted) << c.octets;
    }
}

TEST(RuntimeTag, RefusesTruncatedAndOverlongIdentifiers)
{
    EXPECT_EQ(TagFailure(""), -22);
    EXPECT_EQ(TagFailure("1F"), -22);
    EXPECT_EQ(TagFailure("BF 83"), -22);
    // A tag number above 16383 would need a fourth octet.
    EXPECT_EQ(TagFailure("BF 81 80 01"), -21);
}

// What an identifier read left: the tag, its length where it was read too,
// the octets counted and moved over, the flag, and the failure's code.
struct TagRead {
    AsnTag tag = 0;
    AsnLen len = 0;
    bool withLen = false;
    AsnLen counted = 0;
    long moved = 0;
    bool readErr = false;
    int code = 0;
    // The defaulted comparison covers every field, so a field added here is compared at once.
    bool operator==(const TagRead&) const = default;
};

template <class Read> TagRead ReadTagOf(const char* octets, bool failedBefore, Read read)
{
    Input in(octets);
    // Sets the flag by hand to imitate an earlier failed read, with all the octets still in place.
    in.buf.readErr = failedBefore;
    TagRead r;
    testing::internal::CaptureStderr();
    try {
        // The result is filled through a reference, so what was counted before an exception is
        // kept and compared as well.
        read(in.buf, r);
    } catch (const AsnDecodeError& e) {
        r.code = e.code();
    }
    testing::internal::GetCapturedStderr();
    r.moved = in.buf.readPos - in.buf.dataBegin;
    r.readErr = in.buf.readErr;
    return r;
}

// A decode that expects a member reads its identifier and length together;
// whatever the octets, it ends as reading the identifier alone (and the
// length after the expected identifier) would.
TEST(RuntimeTag, AnExpectedIdentifierReadsAsTheIdentifierAndLengthApart)
{
    // The cases cover a match with a short length, a match with a long or indefinite length, a
    // match with nothing after it, other identifiers, and identifiers cut short.
    const struct {
        const char* octets;
        unsigned id;
    } cases[] = {
        {"81 03 41 42 43", 0x81},
        {"81 00", 0x81},
        {"81 7F", 0x81},
        {"81 81 05", 0x81},
        {"81 80", 0x81},
        {"81", 0x81},
        {"", 0x81},
        {"82 01 00", 0x81},
        {"A1 02", 0x81},
        {"00 00", 0x81},
        {"9F 1F 01", 0x81},
        {"BF 83 01 00", 0x81},
        {"1F", 0x81},
        {"30 05", 0x30},
        {"30 80", 0x30},
    };
    for (const auto& c : cases) {
        for (const bool failedBefore : {false, true}) {
            const TagRead apart = ReadTagOf(c.octets, failedBefore, [&](AsnBuf& b, TagRead& r) {
                r.tag = BDecTag(b, r.counted, nullptr);
                // The length is read only if the identifier matches, an octet is left and that
                // octet is a short form, below 80. For 81 81 05 the length therefore stays unread
                // and withLen is false. The cast and the shift bind before the comparison, so the
                // expected octet is moved to the top of the word first.
                if (r.tag == static_cast<AsnTag>(c.id) << 24 && b.readPos < b.dataEnd &&
                    static_cast<unsigned char>(*b.readPos) < 0x80) {
                    r.len = BDecLen(b, r.counted, nullptr);
                    r.withLen = true;
                }
            });
            const TagRead together = ReadTagOf(c.octets, failedBefore, [&](AsnBuf& b, TagRead& r) {
                r.tag = BDecTagExpecting(b, c.id, r.len, r.withLen, r.counted, nullptr);
            });
            EXPECT_EQ(together, apart) << c.octets << (failedBefore ? " after a failed read" : "");
        }
    }
}

// The short forms are read in place, without a look at the flag first; a
// buffer that has already read past its data still refuses them, octets
// left or not.
TEST(RuntimeBuf, NoReadSucceedsOnceReadingHasFailed)
{
    // The codes for identifier and length, -22 and -9, are the same ones that empty input gives.
    const struct {
        const char* what;
        void (*read)(AsnBuf&, AsnLen&);
        int code;
    } cases[] = {
        {"identifier", [](AsnBuf& b, AsnLen& n) { BDecTag(b, n, nullptr); }, -22},
        {"length", [](AsnBuf& b, AsnLen& n) { BDecLen(b, n, nullptr); }, -9},
        {"INTEGER", [](AsnBuf& b, AsnLen& n) { AsnInt().BDecContent(b, INTEGER_TAG_CODE, 1, n, nullptr); }, -8},
        {"BOOLEAN", [](AsnBuf& b, AsnLen& n) { AsnBool().BDecContent(b, BOOLEAN_TAG_CODE, 1, n, nullptr); }, -6},
    };
    for (const auto& c : cases) {
        // These octets would satisfy each of the four readers, so a failure can only come from the
        // flag.
        Input in("01 01 01");
        in.buf.readErr = true;
        AsnLen counted = 0;
        int code = 0;
        testing::internal::CaptureStderr();
        try {
            c.read(in.buf, counted);
        } catch (const AsnDecodeError& e) {
            code = e.code();
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code) << c.what;
    }
}

TEST(RuntimeTag, WritesTheHighTagNumberFormLastOctetFirst)
{
    // 30 is the last number that fits in the first octet; from 31 on it follows in groups of seven
    // bits. 385 is 3 * 128 + 1, which gives 83 01, and 16383 is 127 * 128 + 127, which gives FF
    // 7F. For 128 the last octet is 00 and must still be written: the high bit of 81 says that
    // another octet follows, so the zero is not padding.
    const struct {
        AsnTag tag;
        const char* octets;
    } cases[] = {
        {0x30000000, "30"},
        {ContextTag(1, true), "A1"},
        {ContextTag(30, false), "9E"},
        {ContextTag(31, false), "9F 1F"},
        {ContextTag(127, true), "BF 7F"},
        {ContextTag(128, true), "BF 81 00"},
        {ContextTag(385, true), "BF 83 01"},
        {ContextTag(16383, false), "9F FF 7F"},
    };
    EXPECT_EQ(ContextTag(385, true), 0xBF830100u);
    for (const auto& c : cases) {
        char block[4];
        AsnBuf b;
        b.Init(block, sizeof block);
        b.ResetInWriteRvsMode();
        const AsnLen n = BEncTag(b, c.tag);
        EXPECT_EQ(Hex(b.DataPtr(), b.DataLen()), c.octets) << std::hex << c.tag;
        EXPECT_EQ(n, b.DataLen());
        // What is written reads back as the same tag word.
        b.ResetInReadMode();
        AsnLen counted = 0;
        EXPECT_EQ(BDecTag(b, counted, nullptr), c.tag);
    }
}

TEST(RuntimeEoc, WantsTwoZeroOctets)
{
    {
        Input in("00 00");
        AsnLen counted = 0;
        BDecEoc(in.buf, counted, nullptr);
        EXPECT_EQ(counted, 2u);
    }
    // Either octet being wrong, the second one missing, or both missing gives the same code.
    for (const char* bad : {"00 01", "01 00", "00", ""})
        EXPECT_EQ(FailureOf(BDecEoc, bad), -12) << bad;
}

TEST(RuntimeBuf, WritesSegmentsWholeOrNotAtAll)
{
    char block[4];
    AsnBuf b;
    b.Init(block, sizeof block);
    b.ResetInWriteRvsMode();
    b.PutSegRvs("ABC", 3);
    EXPECT_FALSE(b.WriteError());
    // One octet of the four is still free, but a segment of two is refused whole: the flag is set
    // and the data stays ABC.
    b.PutSegRvs("XY", 2);
    EXPECT_TRUE(b.WriteError());
    EXPECT_EQ(std::string(b.DataPtr(), b.DataLen()), "ABC");
    // The error flag does not block later writes, so a single octet still takes the last place.
    // Callers have to check the flag, since the data alone does not show the gap.
    b.PutByteRvs('Z');
    EXPECT_EQ(std::string(b.DataPtr(), b.DataLen()), "ZABC");
    // The block is full now, so this octet is dropped and the length stays at 4.
    b.PutByteRvs('W');
    EXPECT_EQ(b.DataLen(), 4u);
}

TEST(RuntimeBuf, ClipsReadsAtTheEndOfTheData)
{
    Input in("41 42 43");
    // The count goes in as the wish and comes out as what was there: 5 becomes 3. This clipping is
    // not a read error, unlike the GetByte after it, which finds no octet, returns 0 and sets the
    // flag.
    unsigned n = 5;
    const char* seg = in.buf.GetSeg(&n);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(std::string(seg, n), "ABC");
    EXPECT_FALSE(in.buf.ReadError());
    EXPECT_TRUE(in.buf.Eod());
    EXPECT_EQ(in.buf.GetByte(), 0);
    EXPECT_TRUE(in.buf.ReadError());

    Input copy("41 42");
    // Zeroed so that the two octets copied are followed by a terminator and can be compared as a
    // string.
    char dst[4] = {};
    // Unlike GetSeg, CopyOut sets the error flag when it comes up short, though it still delivers
    // the 2 octets it has.
    EXPECT_EQ(copy.buf.CopyOut(dst, 4), 2u);
    EXPECT_TRUE(copy.buf.ReadError());
    EXPECT_EQ(std::string(dst), "AB");

    Input skip("41 42");
    // Skipping past the end stops at the end of the data and sets the flag.
    skip.buf.Skip(3);
    EXPECT_TRUE(skip.buf.ReadError());
    EXPECT_TRUE(skip.buf.Eod());
}

TEST(RuntimeBuf, ModesSetTheFlagsTheyPromise)
{
    char block[8];
    AsnBuf b;
    b.Init(block, sizeof block);
    // After Init both flags are set, so the buffer counts as failed for reading and writing until
    // a mode is chosen. Each reset then clears only the flag of its own direction.
    EXPECT_TRUE(b.WriteError());
    EXPECT_TRUE(b.ReadError());
    b.ResetInWriteRvsMode();
    EXPECT_FALSE(b.WriteError());
    EXPECT_TRUE(b.ReadError());
    b.PutByteRvs(7);
    b.ResetInReadMode();
    EXPECT_TRUE(b.WriteError());
    EXPECT_FALSE(b.ReadError());
    // Peeking does not move the position, so the GetByte that follows returns the same 7 and only
    // then is the end reached.
    EXPECT_EQ(b.PeekByte(), 7);
    EXPECT_EQ(b.GetByte(), 7);
    EXPECT_TRUE(b.Eod());
}

} // namespace
