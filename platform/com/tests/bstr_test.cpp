/*
 * Tests the BSTR functions, the CComBSTR wrapper and the task memory allocator. The string tests
 * check the byte-length prefix, the terminator, embedded NULs and odd byte counts, first on raw
 * strings and then through the owning class. A table of allocation cases runs through one
 * parameterised test. Raw strings and blocks are released explicitly, while CComBSTR objects free
 * what they hold when they go out of scope.
 */
#include <gtest/gtest.h>
#include <com/atl/base.h>
#include <com/bstr.h>
#include <com/memory.h>

#include <cstring>
#include <string>

namespace {

TEST(Bstr, LengthPrefixAndTerminator)
{
    BSTR text = SysAllocString(u"abc");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(SysStringByteLen(text), 6u);
    uint32_t prefix = 0;
    // The prefix sits in the four bytes before the first character and counts bytes without the
    // terminator: three characters give 6.
    std::memcpy(&prefix, reinterpret_cast<char*>(text) - 4, 4);
    EXPECT_EQ(prefix, 6u);
    EXPECT_EQ(text[3], u'\0');
    SysFreeString(text);
}

struct AllocCase {
    const char* what;
    // A function pointer, so the string is allocated when the test runs and not while the table is
    // built.
    BSTR (*make)();
    UINT chars;
    UINT bytes;
    std::u16string content; // the first `chars` characters
};

class BstrAlloc : public ::testing::TestWithParam<AllocCase> {};

TEST_P(BstrAlloc, HasTheRightLengthAndContent)
{
    const AllocCase& c = GetParam();
    BSTR text = c.make();
    ASSERT_NE(text, nullptr) << c.what;
    EXPECT_EQ(SysStringLen(text), c.chars) << c.what;
    EXPECT_EQ(SysStringByteLen(text), c.bytes) << c.what;
    EXPECT_EQ(std::u16string(text, c.chars), c.content) << c.what;
    // Index of the first whole character after the data. For 3 bytes it is 3 / 2 + 1 = 2, skipping
    // the unit that the odd byte half fills; for 6 bytes it is 3.
    EXPECT_EQ(text[c.bytes / 2 + (c.bytes & 1)], u'\0') << c.what;
    SysFreeString(text);
}

// In the odd case, bytes 0x61 and 0x62 form the single character 0x6261 in little-endian order,
// and the third byte counts only towards the byte length. Texts with an embedded NUL need an
// explicit length, or they would end at it.
INSTANTIATE_TEST_SUITE_P(
    Table, BstrAlloc,
    ::testing::Values(AllocCase{"empty", [] { return SysAllocString(u""); }, 0, 0, u""},
                      AllocCase{"embedded NUL", [] { return SysAllocStringLen(u"a\0b", 3); }, 3, 6,
                                std::u16string(u"a\0b", 3)},
                      AllocCase{"zeroed", [] { return SysAllocStringLen(nullptr, 4); }, 4, 8, std::u16string(4, u'\0')},
                      AllocCase{"prefix of longer", [] { return SysAllocStringLen(u"abcdef", 2); }, 2, 4, u"ab"},
                      AllocCase{"odd bytes", [] { return SysAllocStringByteLen("abc", 3); }, 1, 3, u"\u6261"},
                      AllocCase{"zero bytes", [] { return SysAllocStringByteLen(nullptr, 0); }, 0, 0, u""}));

TEST(Bstr, NullIsEmptyEverywhere)
{
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);
}

TEST(Bstr, ReAllocFromItsOwnCharacters)
{
    BSTR text = SysAllocString(u"hello world");
    // The source lies inside the string being replaced, so the new text must be copied before the
    // old one is released.
    ASSERT_TRUE(SysReAllocString(&text, text + 6));
    EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"world");
    ASSERT_TRUE(SysReAllocStringLen(&text, text, 3));
    EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"wor");
    EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
    SysFreeString(text);
}

TEST(Bstr, CComBstrOwnsAndConverts)
{
    CComBSTR a(u"abc");
    CComBSTR b = a;
    EXPECT_NE(a.m_str, b.m_str);
    EXPECT_TRUE(a == b);
    b.Append(u"def");
    EXPECT_EQ(b.View(), u"abcdef");
    EXPECT_EQ(b.Length(), 6u);
    CComBSTR empty;
    // A null string and an allocated empty one compare equal.
    EXPECT_TRUE(empty == CComBSTR(u""));
    EXPECT_EQ(empty.Length(), 0u);
    empty += u"x";
    EXPECT_EQ(empty.View(), u"x");

    // Texts in the active code page (Windows-1250 by default).
    CComBSTR hungarian("\xF5r");
    EXPECT_EQ(hungarian.View(), u"\u0151r");
    EXPECT_EQ(hungarian.ToAnsi(), "\xF5r");

    BSTR out = nullptr;
    ASSERT_EQ(a.CopyTo(&out), S_OK);
    CComBSTR owner;
    // Attach takes over the string without copying, and Detach gives it up again, so the test must
    // free it itself.
    owner.Attach(out);
    EXPECT_TRUE(owner == a);
    BSTR detached = owner.Detach();
    EXPECT_EQ(owner.m_str, nullptr);
    SysFreeString(detached);

    // Taking the address for an out parameter frees what was held.
    CComBSTR filled(u"old");
    BSTR* slot = &filled;
    *slot = SysAllocString(u"new");
    EXPECT_EQ(filled.View(), u"new");
}

} // namespace

namespace {

TEST(TaskMemory, AllocReallocFree)
{
    // A zero-byte request still returns a pointer that has to be freed.
    void* zero = CoTaskMemAlloc(0);
    EXPECT_NE(zero, nullptr);
    CoTaskMemFree(zero);
    auto* block = static_cast<char*>(CoTaskMemRealloc(nullptr, 4));
    ASSERT_NE(block, nullptr);
    // Four bytes include the terminator, which the string comparison after the move relies on.
    std::memcpy(block, "abc", 4);
    block = static_cast<char*>(CoTaskMemRealloc(block, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "abc");
    // Resizing to zero frees the block and returns null, so block must not be freed again.
    EXPECT_EQ(CoTaskMemRealloc(block, 0), nullptr);
    CoTaskMemFree(nullptr);
}

} // namespace
