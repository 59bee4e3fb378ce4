// The codec entry points: where the encoding lands in the block, what a
// block that is too small gives, and what Decode reports.
#include "runtime_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using runtime_test::Bytes;
using runtime_test::Hex;

// Encoding runs backwards from the end of the block, so the result begins at the returned pointer
// and not at the block's start. Tag, length and one content octet make 3 octets, which puts the
// start at 8 - 3 = 5.
TEST(RuntimeEncode, EndsTheEncodingAtTheEndOfTheBlock)
{
    AsnInt five(5);
    char block[8];
    // The fill makes an octet the encoder left untouched recognisable afterwards.
    std::memset(block, 0xEE, sizeof block);
    unsigned length = 0;
    char* p = Vog::AsnBuffer::Encode(block, 8, five, length);
    ASSERT_EQ(p, block + 5);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(Hex(p, length), "02 01 05");
    EXPECT_EQ(static_cast<unsigned char>(block[0]), 0xEE);

    // An exact fit is enough: 3 octets in a block of 3 start at the block itself.
    EXPECT_EQ(Vog::AsnBuffer::Encode(block, 3, five, length), block);
    EXPECT_EQ(length, 3u);
}

TEST(RuntimeEncode, TooSmallABlockGivesNullAndTheCountNeeded)
{
    AsnInt five(5);
    char block[2];
    unsigned length = 0;
    // A null result still sets length to the size needed, so a caller can retry with a larger
    // block.
    EXPECT_EQ(Vog::AsnBuffer::Encode(block, 2, five, length), nullptr);
    EXPECT_EQ(length, 3u);
    // The block is written even on failure. The last two octets went in from the end, and the tag
    // 02 found no room.
    EXPECT_EQ(Hex(block, 2), "01 05");

    AsnOcts text("a long enough text");
    EXPECT_EQ(Vog::AsnBuffer::Encode(block, 0, text, length), nullptr);
    // 18 characters plus one tag and one length octet.
    EXPECT_EQ(length, 20u);
}

TEST(RuntimeEncode, TheShortFormEndsAtTheEndOfData)
{
    AsnOcts text("hello");
    unsigned length = 0;
    char* p = Vog::AsnBuffer::Encode(text, length);
    ASSERT_NE(p, nullptr);
    // Without a block argument the encoding goes into the shared AsnBuffer::data, ending at its
    // last octet.
    EXPECT_EQ(p + length, Vog::AsnBuffer::data + Vog::AsnBuffer::BUFSIZE);
    EXPECT_EQ(Hex(p, length), "04 05 68 65 6C 6C 6F");

    // The text alone fills BUFSIZE, which leaves no room for its tag and length.
    std::string big(Vog::AsnBuffer::BUFSIZE, 'x');
    AsnOcts tooBig(big.c_str());
    EXPECT_EQ(Vog::AsnBuffer::Encode(tooBig, length), nullptr);
}

// The value is compared only when result is nonzero; errors is the complete expected error output,
// not a part of it.
struct DecodeCase {
    const char* octets;
    int result;
    int value;
    const char* errors;
};

// Octets after a complete value are ignored, as the trailing FF shows. "02 02 05" announces two
// content octets but holds one. The plain AsnInt descriptor has no name, hence "(null)" in the
// messages.
TEST(RuntimeDecode, ReportsFailuresOnTheErrorStream)
{
    const DecodeCase cases[] = {
        {"02 01 05", 1, 5, ""},
        {"02 01 05 FF", 1, 5, ""},
        {"02 02 05", 0, 0,
         "AsnInt::BDecContent: ERROR - decoded past end of data.\n"
         "Decode for (null) failed with code:(-8)\n\n"},
        {"04 01 41", 0, 0,
         "AsnInt::BDec: ERROR tag on INTEGER is wrong.\n"
         "Decode for (null) failed with code:(-53)\n\n"},
        {"", 0, 0,
         "BDecTag: ERROR - decoded past the end of data\n"
         "Decode for (null) failed with code:(-22)\n\n"},
    };
    for (const auto& c : cases) {
        const std::vector<char> octets = Bytes(c.octets);
        AsnInt v;
        testing::internal::CaptureStderr();
        const int result = Vog::AsnBuffer::Decode(octets.data(), static_cast<unsigned>(octets.size()), v);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors) << c.octets;
        EXPECT_EQ(result, c.result) << c.octets;
        if (result) {
            EXPECT_EQ(static_cast<int>(v), c.value);
        }
    }
}

TEST(RuntimeDecode, NamesTheTypeOfItsDescriptor)
{
    struct Named : AsnInt {
        const AsnTypeDesc* _getdesc() const override { return &desc; }
        AsnNamesTypeDesc desc{nullptr, "VogSample", false, AsnTypeDesc::INTEGER, nullptr, nullptr};
    } v;
    testing::internal::CaptureStderr();
    // The length is passed explicitly because the input contains a zero octet.
    EXPECT_EQ(Vog::AsnBuffer::Decode("\x04\x00", 2, v), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Decode for VogSample failed with code:(-53)\n"), std::string::npos) << err;
}

TEST(RuntimeDecode, AFailureLeavesTheShortEncodingAlone)
{
    // A request encoded into the shared block must survive the failed decode
    // of a reply that arrives before it is sent.
    AsnOcts request("pending request");
    unsigned length = 0;
    char* p = Vog::AsnBuffer::Encode(request, length);
    ASSERT_NE(p, nullptr);
    // A copy is needed because p points into the shared block itself.
    const std::string before(p, length);
    AsnInt reply;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Vog::AsnBuffer::Decode("\x02\x09\x01", 3, reply), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string(p, length), before);
}

TEST(RuntimeDecode, ANullRangeIsAnEmptyInput)
{
    AsnInt v;
    testing::internal::CaptureStderr();
    // The null pointer decides, and the stated length of 10 is not used to read anything.
    EXPECT_EQ(Vog::AsnBuffer::Decode(nullptr, 10, v), 0);
    testing::internal::GetCapturedStderr();
}

TEST(RuntimeDecode, ErrorWritesALine)
{
    testing::internal::CaptureStderr();
    Vog::AsnBuffer::Error("text");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "text\n");
}

} // namespace
