/*
 * Drives one in-memory stream through reading, growing, seeking, cloning and truncating, where
 * each step depends on the position and bytes left by the one before.
 */
#include <gtest/gtest.h>
#include <com/atl/base.h>
#include <com/stream.h>

#include <string>

namespace {

LARGE_INTEGER Offset(LONGLONG value)
{
    LARGE_INTEGER offset{};
    offset.QuadPart = value;
    return offset;
}

TEST(MemoryStream, ReadsWritesSeeksAndClones)
{
    CComPtr<IStream> stream;
    ASSERT_EQ(com::CreateMemoryStream("abc", 3, &stream), S_OK);
    char buffer[8] = {};
    ULONG done = 0;
    ASSERT_EQ(stream->Read(buffer, 2, &done), S_OK);
    EXPECT_EQ(done, 2u);
    // Only c is left, so asking for 8 bytes gives S_FALSE and a count of 1.
    EXPECT_EQ(stream->Read(buffer, 8, &done), S_FALSE);
    EXPECT_EQ(done, 1u);

    // Writing past the end grows the stream; seeking past it is allowed.
    ULARGE_INTEGER at{};
    // Two past the end of three bytes is 5; writing there makes the length 7 and fills the gap
    // with zeros.
    ASSERT_EQ(stream->Seek(Offset(2), STREAM_SEEK_END, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 5u);
    ASSERT_EQ(stream->Write("xy", 2, &done), S_OK);
    std::string all;
    ASSERT_EQ(com::StreamContents(stream, all), S_OK);
    EXPECT_EQ(all, std::string("abc\0\0xy", 7));
    ASSERT_EQ(stream->Seek(Offset(0), STREAM_SEEK_CUR, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 7u) << "reading the contents keeps the position";
    // From position 7 this would land at -1.
    EXPECT_EQ(stream->Seek(Offset(-8), STREAM_SEEK_CUR, &at), STG_E_INVALIDFUNCTION);

    CComPtr<IStream> clone;
    ASSERT_EQ(stream->Seek(Offset(1), STREAM_SEEK_SET, nullptr), S_OK);
    // The clone starts at position 1 but then moves by itself, so the stream still reads the B at
    // index 1.
    ASSERT_EQ(stream->Clone(&clone), S_OK);
    ASSERT_EQ(clone->Write("B", 1, nullptr), S_OK);
    ASSERT_EQ(stream->Read(buffer, 1, &done), S_OK);
    EXPECT_EQ(buffer[0], 'B') << "clones share the bytes";

    ULARGE_INTEGER size{};
    size.QuadPart = 2;
    ASSERT_EQ(stream->SetSize(size), S_OK);
    STATSTG stat{};
    ASSERT_EQ(clone->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 2u);
    CComQIPtr<ISequentialStream> sequential(stream);
    EXPECT_TRUE(sequential);
}

} // namespace
