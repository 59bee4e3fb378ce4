/*
 * Checks the conversions between code-page bytes and UTF-16, and the setting that picks the active
 * code page. Two tables drive one parameterised test for each direction, a row giving the page,
 * the input and the result to expect. Plain tests then cover terminators, short buffers, refused
 * arguments and a round trip of all 256 byte values. The last test changes the active page and
 * puts the earlier one back at its end, because calls that name no page depend on it.
 */
#include <gtest/gtest.h>
#include <win32/codepage.h>
#include <win32/error.h>

#include <string>

namespace {

struct ToWideCase {
    UINT page;
    DWORD flags;
    // A counted string, so that a row can hold a zero byte. Built from a plain literal it would
    // end at the first zero, which is why the "a\0b" row passes the length 3.
    std::string bytes;
    std::u16string expected; // empty: the conversion fails with ERROR_NO_UNICODE_TRANSLATION
};

class CodePageToWide : public ::testing::TestWithParam<ToWideCase> {};

TEST_P(CodePageToWide, Converts)
{
    const ToWideCase& c = GetParam();
    // With no buffer and size 0 the call reports the UTF-16 units needed. The length is explicit,
    // so no terminator is counted: the four bytes F0 9F 98 80 need 2 units, a surrogate pair.
    int needed = MultiByteToWideChar(c.page, c.flags, c.bytes.data(), static_cast<int>(c.bytes.size()), nullptr, 0);
    if (c.expected.empty()) {
        EXPECT_EQ(needed, 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
        return;
    }
    // Stops the test on a wrong count, since the count sizes the buffer below and a negative one
    // would turn into a huge size.
    ASSERT_EQ(needed, static_cast<int>(c.expected.size()));
    std::u16string out(static_cast<size_t>(needed), u'\0');
    ASSERT_EQ(
        MultiByteToWideChar(c.page, c.flags, c.bytes.data(), static_cast<int>(c.bytes.size()), out.data(), needed),
        needed);
    EXPECT_EQ(out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CodePageToWide,
    ::testing::Values(ToWideCase{1250, 0, "\xE1rv\xEDzt\xFBr\xF5", u"\u00E1rv\u00EDzt\u0171r\u0151"},
                      ToWideCase{1250, 0, "\x80\x8A", u"\u20AC\u0160"},
                      ToWideCase{1252, 0, "\x80\xE9\xFF", u"\u20AC\u00E9\u00FF"},
                      // Bytes a page leaves undefined come back as the control character of that value.
                      ToWideCase{1252, 0, "\x81\x8D", u"\u0081\u008D"},
                      ToWideCase{1250, 0, std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                      ToWideCase{CP_UTF8, 0, "\xC5\x91\xE2\x82\xAC", u"\u0151\u20AC"},
                      ToWideCase{CP_UTF8, 0, "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
                      ToWideCase{CP_UTF8, 0, "a\xC3", u"a\uFFFD"}, ToWideCase{CP_UTF8, 0, "\xC0\xAFx", u"\uFFFDx"},
                      ToWideCase{CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC3", u""},
                      ToWideCase{CP_UTF8, MB_ERR_INVALID_CHARS, "\xC0\xAF", u""},
                      ToWideCase{CP_UTF8, MB_ERR_INVALID_CHARS, "\xED\xA0\x80", u""},
                      ToWideCase{CP_UTF8, MB_ERR_INVALID_CHARS, "\xF4\x90\x80\x80", u""}));

struct ToBytesCase {
    UINT page;
    std::u16string text;
    std::string expected;
    // True when a character has no byte in the page and came out as '?'. Not compared in UTF-8
    // rows.
    bool usedDefault;
};

class CodePageToBytes : public ::testing::TestWithParam<ToBytesCase> {};

TEST_P(CodePageToBytes, Converts)
{
    const ToBytesCase& c = GetParam();
    char out[64] = {};
    // Neither TRUE nor FALSE, so the comparison below fails unless the call really writes the
    // flag.
    BOOL usedDefault = -5;
    // UTF-8 refuses a pointer here with ERROR_INVALID_PARAMETER, as a later test checks, so those
    // rows pass null.
    BOOL* usedPtr = c.page == CP_UTF8 ? nullptr : &usedDefault;
    int n = WideCharToMultiByte(c.page, 0, c.text.data(), static_cast<int>(c.text.size()), out, sizeof out, nullptr,
                                usedPtr);
    ASSERT_EQ(n, static_cast<int>(c.expected.size()));
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.expected);
    if (usedPtr) {
        EXPECT_EQ(usedDefault, c.usedDefault ? TRUE : FALSE);
    }
}

// A surrogate pair counts as one character and yields one '?', while a lone surrogate in UTF-8
// becomes EF BF BD, the encoding of U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Table, CodePageToBytes,
    ::testing::Values(ToBytesCase{1250, u"\u0151\u0171\u20AC", "\xF5\xFB\x80", false},
                      ToBytesCase{1250, u"a\u00F1b", "a?b", true}, ToBytesCase{1252, u"\u00F1\u0151", "\xF1?", true},
                      ToBytesCase{1252, u"\u0081", "\x81", false}, ToBytesCase{1252, u"\xD83D\xDE00!", "?!", true},
                      ToBytesCase{CP_UTF8, u"\u0151\xD83D\xDE00", "\xC5\x91\xF0\x9F\x98\x80", false},
                      ToBytesCase{CP_UTF8, u"a\xD800", "a\xEF\xBF\xBD", false}));

TEST(CodePage, SizesTerminatorsAndBadArguments)
{
    // -1 converts and counts the terminator.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, nullptr, 0), 4);
    // Too small on purpose: "abc" with its terminator needs 4 units.
    char16_t wide[2];
    EXPECT_EQ(MultiByteToWideChar(1250, 0, "abc", -1, wide, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    char narrow[8];
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"xy", -1, narrow, sizeof narrow, nullptr, nullptr), 3);
    EXPECT_STREQ(narrow, "xy");
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"xyz", 3, narrow, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // The caller's default character takes the place of '?'.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u0151", 1, narrow, sizeof narrow, "#", nullptr), 1);
    EXPECT_EQ(narrow[0], '#');

    EXPECT_EQ(MultiByteToWideChar(1250, 0, nullptr, 3, wide, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MultiByteToWideChar(1250, 0, "a", 0, wide, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MultiByteToWideChar(4242, 0, "a", 1, wide, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // For UTF-8 this flag is refused as a bad flag, not as a bad parameter.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", 1, wide, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    BOOL used = FALSE;
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 8, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xDC00", 1, narrow, 8, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(CodePage, EverySingleByteSurvivesARoundTrip)
{
    for (UINT page : {1250u, 1252u}) {
        std::string all;
        // The counter is an int because it has to reach 256, which a byte cannot hold.
        for (int b = 0; b < 256; ++b)
            all += static_cast<char>(b);
        std::u16string wide = win32::MultiByteToWide(all, page);
        // One unit for each byte, the zero byte included. Bytes the page leaves undefined must
        // keep distinct values too, or the way back would lose them.
        ASSERT_EQ(wide.size(), 256u);
        EXPECT_EQ(win32::WideToMultiByte(wide, page), all) << page;
    }
}

TEST(CodePage, ActiveCodePageIsASetting)
{
    EXPECT_FALSE(IsValidCodePage(4242));
    EXPECT_TRUE(IsValidCodePage(1250));
    EXPECT_TRUE(IsValidCodePage(CP_UTF8));
    UINT before = GetACP();
    // 1250 is the default only while the environment does not choose a page.
    if (!std::getenv("VOG_CODEPAGE")) {
        EXPECT_EQ(before, 1250u);
    }
    EXPECT_FALSE(win32::SetActiveCodePage(4242));
    EXPECT_EQ(GetACP(), before);
    ASSERT_TRUE(win32::SetActiveCodePage(1252));
    // With no page given the helper uses the active one, so the same byte F5 reads as U+00F5 under
    // 1252 and as U+0151 under 1250.
    EXPECT_EQ(win32::MultiByteToWide("\xF5"), u"\u00F5");
    ASSERT_TRUE(win32::SetActiveCodePage(1250));
    EXPECT_EQ(win32::MultiByteToWide("\xF5"), u"\u0151");
    EXPECT_EQ(GetOEMCP(), 852u);
    win32::SetActiveCodePage(before);
}

} // namespace
