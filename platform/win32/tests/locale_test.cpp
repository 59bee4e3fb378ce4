// Locale information and number, date and time formatting in the English
// and Hungarian locales, the defaults the calls resolve and the user's
// overrides from the registry.
#include <win32/codepage.h>
#include <win32/error.h>
#include <win32/locale.h>
#include <win32/registry.h>

#include <gtest/gtest.h>
#include <vogtesting/temp_roots.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test starts with fresh roots, LANG set to C and code page 1250. The expected texts
// therefore hold Hungarian letters as 1250 bytes, such as F5 for U+0151.
class Locale : public ::testing::Test {
protected:
    void SetUp() override
    {
        roots_.emplace("vog-locale");
        // LC_ALL and LC_MESSAGES rank above LANG in the POSIX order, so they are removed to let
        // LANG decide.
        roots_->Environment().Unset("LC_ALL");
        roots_->Environment().Unset("LC_MESSAGES");
        roots_->Environment().Set("LANG", "C");
        win32::SetActiveCodePage(1250);
    }
    void TearDown() override { roots_.reset(); }

    // Writes one of the user's regional settings to the registry. A failed ASSERT leaves only this
    // helper, not the test that called it.
    static void SetUserValue(const char* name, const char* value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Control Panel\\International", 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size of a REG_SZ value includes its terminator, hence the 1 added.
        ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                static_cast<DWORD>(std::strlen(value) + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    std::optional<vogtesting::TempRoots> roots_;
};

// The call returns a count that includes the terminator, or 0 on failure. Dropping the terminator
// gives the text, and "(failed)" keeps a failure apart from an empty text. The three helpers below
// work the same way.
std::string Info(LCID lcid, LCTYPE type)
{
    char buf[100];
    const int n = GetLocaleInfoA(lcid, type, buf, sizeof buf);
    return n ? std::string(buf, static_cast<size_t>(n - 1)) : "(failed)";
}

// A null format takes the locale's own, with the user's overrides where they apply.
std::string Number(LCID lcid, const char* value, const NUMBERFMTA* fmt = nullptr, DWORD flags = 0)
{
    char buf[100];
    const int n = GetNumberFormatA(lcid, flags, value, fmt, buf, sizeof buf);
    return n ? std::string(buf, static_cast<size_t>(n - 1)) : "(failed)";
}

// Leaves wDayOfWeek at 0, which means Sunday. A weekday in the output must therefore come from the
// date itself: 1 March 2024 has to print as Friday.
SYSTEMTIME At(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0)
{
    SYSTEMTIME st{};
    st.wYear = y;
    st.wMonth = mo;
    st.wDay = d;
    st.wHour = h;
    st.wMinute = mi;
    st.wSecond = s;
    return st;
}

// A null picture uses the locale's date format, which the flags can choose. A picture of the
// caller's own cannot be combined with DATE_LONGDATE.
std::string Date(LCID lcid, const SYSTEMTIME& st, const char* picture = nullptr, DWORD flags = 0)
{
    char buf[100];
    const int n = GetDateFormatA(lcid, flags, &st, picture, buf, sizeof buf);
    return n ? std::string(buf, static_cast<size_t>(n - 1)) : "(failed)";
}

std::string Time(LCID lcid, const SYSTEMTIME& st, const char* picture = nullptr, DWORD flags = 0)
{
    char buf[100];
    const int n = GetTimeFormatA(lcid, flags, &st, picture, buf, sizeof buf);
    return n ? std::string(buf, static_cast<size_t>(n - 1)) : "(failed)";
}

TEST_F(Locale, GivesEachLocalesNumberItems)
{
    // The grouping "3;0" means groups of three, repeated. A0 is the no-break space in page 1250,
    // and the month names are numbered in a row, so adding 2 to the first gives March.
    const struct {
        LCID lcid;
        LCTYPE type;
        const char* value;
    } cases[] = {
        {LOCALE_ENGLISH_US, LOCALE_SDECIMAL, "."},
        {LOCALE_ENGLISH_US, LOCALE_STHOUSAND, ","},
        {LOCALE_ENGLISH_US, LOCALE_SGROUPING, "3;0"},
        {LOCALE_ENGLISH_US, LOCALE_IDIGITS, "2"},
        {LOCALE_ENGLISH_US, LOCALE_ILZERO, "1"},
        {LOCALE_ENGLISH_US, LOCALE_INEGNUMBER, "1"},
        {LOCALE_ENGLISH_US, LOCALE_SSHORTDATE, "M/d/yyyy"},
        {LOCALE_ENGLISH_US, LOCALE_STIMEFORMAT, "h:mm:ss tt"},
        {LOCALE_HUNGARIAN, LOCALE_SDECIMAL, ","},
        {LOCALE_HUNGARIAN, LOCALE_STHOUSAND, "\xA0"},
        {LOCALE_HUNGARIAN, LOCALE_SGROUPING, "3;0"},
        {LOCALE_HUNGARIAN, LOCALE_SSHORTDATE, "yyyy. MM. dd."},
        {LOCALE_HUNGARIAN, LOCALE_STIMEFORMAT, "H:mm:ss"},
        {LOCALE_HUNGARIAN, LOCALE_SDAYNAME1, "h\xE9tf\xF5"},
        {LOCALE_HUNGARIAN, LOCALE_SMONTHNAME1 + 2, "m\xE1rcius"},
        {LOCALE_HUNGARIAN, LOCALE_IDEFAULTANSICODEPAGE, "1250"},
        {LOCALE_INVARIANT, LOCALE_SSHORTDATE, "MM/dd/yyyy"},
        {LOCALE_INVARIANT, LOCALE_SDECIMAL, "."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Info(c.lcid, c.type), c.value) << std::hex << c.lcid << " " << c.type;
}

TEST_F(Locale, FollowsTheWin32BufferRules)
{
    // "M/d/yyyy" has 8 characters, and the terminator makes 9. The 4 bytes below are too few for
    // it.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_ENGLISH_US, LOCALE_SSHORTDATE, nullptr, 0), 9);
    char small[4];
    SetLastError(0);
    EXPECT_EQ(GetLocaleInfoA(LOCALE_ENGLISH_US, LOCALE_SSHORTDATE, small, sizeof small), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // An unsupported locale and an unknown item fail with different errors. The buffer would hold
    // a short answer, so its size is not the cause.
    EXPECT_EQ(GetLocaleInfoA(0x0407, LOCALE_SDECIMAL, small, sizeof small), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetLocaleInfoA(LOCALE_ENGLISH_US, 0x7777, small, sizeof small), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));

    DWORD digits = 0;
    // With LOCALE_RETURN_NUMBER the buffer receives a binary DWORD instead of text, and the result
    // is its 4 bytes with no terminator.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_HUNGARIAN, LOCALE_IDIGITS | LOCALE_RETURN_NUMBER, reinterpret_cast<LPSTR>(&digits),
                             sizeof digits),
              4);
    EXPECT_EQ(digits, 2u);
    DWORD language = 0;
    // The language item is hexadecimal text, so it has to be read in base 16 to equal the locale's
    // number.
    GetLocaleInfoA(LOCALE_HUNGARIAN, LOCALE_ILANGUAGE | LOCALE_RETURN_NUMBER, reinterpret_cast<LPSTR>(&language),
                   sizeof language);
    EXPECT_EQ(language, LOCALE_HUNGARIAN);
}

TEST_F(Locale, DefaultsFollowTheEnvironmentAndTheRegistry)
{
    EXPECT_EQ(GetSystemDefaultLCID(), LOCALE_ENGLISH_US);
    EXPECT_EQ(GetUserDefaultLCID(), LOCALE_ENGLISH_US);
    // The new LANG must show in the next call, so a default found earlier may not be kept.
    roots_->Environment().Set("LANG", "hu_HU.UTF-8");
    EXPECT_EQ(GetSystemDefaultLCID(), LOCALE_HUNGARIAN);
    EXPECT_EQ(GetUserDefaultLangID(), MAKELANGID(LANG_HUNGARIAN, SUBLANG_DEFAULT));
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), ",");
    // Locale 0 also stands for the user's default.
    EXPECT_EQ(Info(0, LOCALE_SDECIMAL), ",");

    // The value is a locale number in hexadecimal text. It moves the user's default alone, while
    // the system's still follows LANG.
    SetUserValue("Locale", "00000409");
    EXPECT_EQ(GetUserDefaultLCID(), LOCALE_ENGLISH_US);
    EXPECT_EQ(GetSystemDefaultLCID(), LOCALE_HUNGARIAN);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), ".");
    EXPECT_EQ(Info(LOCALE_SYSTEM_DEFAULT, LOCALE_SDECIMAL), ",");
    EXPECT_EQ(PRIMARYLANGID(GetUserDefaultLangID()), LANG_ENGLISH);
    EXPECT_EQ(MAKELCID(MAKELANGID(LANG_HUNGARIAN, SUBLANG_DEFAULT), SORT_DEFAULT), LOCALE_HUNGARIAN);
}

TEST_F(Locale, TheUsersOverridesApplyToTheUsersLocaleOnly)
{
    // Makes Hungarian the user's locale although LANG is C, so the overrides below belong to
    // Hungarian.
    SetUserValue("Locale", "0000040E");
    SetUserValue("sDecimal", ".");
    SetUserValue("sShortDate", "yyyy.MM.dd");
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), ".");
    // Naming the locale directly still gives the override, because it is the one the user has.
    // LOCALE_NOUSEROVERRIDE brings back the locale's own comma.
    EXPECT_EQ(Info(LOCALE_HUNGARIAN, LOCALE_SDECIMAL), ".");
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE), ",");
    EXPECT_EQ(Info(LOCALE_ENGLISH_US, LOCALE_SDECIMAL), ".");
    EXPECT_EQ(Date(0, At(2024, 3, 1)), "2024.03.01");
    EXPECT_EQ(Date(0, At(2024, 3, 1), nullptr, LOCALE_NOUSEROVERRIDE), "2024. 03. 01.");
    // Only the decimal sign was overridden, so the thousands still part with the Hungarian A0. The
    // literal is split after it because a hex escape takes in every hex digit that follows.
    EXPECT_EQ(Number(0, "1234.5"),
              "1\xA0"
              "234.50");
}

TEST_F(Locale, FormatsNumbersInEachLocale)
{
    // Halves round away from zero, so 0.125 gives 0.13. A carry can add a digit and a group, as
    // 999.995 becomes 1,000.00, and a negative value that rounds to zero loses its sign.
    const struct {
        LCID lcid;
        const char* value;
        const char* text;
    } cases[] = {
        {LOCALE_ENGLISH_US, "1234567.891", "1,234,567.89"},
        {LOCALE_ENGLISH_US, "-1234.5", "-1,234.50"},
        {LOCALE_ENGLISH_US, "0.125", "0.13"},
        {LOCALE_ENGLISH_US, ".5", "0.50"},
        {LOCALE_ENGLISH_US, "999.995", "1,000.00"},
        {LOCALE_ENGLISH_US, "-0.001", "0.00"},
        {LOCALE_ENGLISH_US, "12", "12.00"},
        {LOCALE_HUNGARIAN, "1234567.891",
         "1\xA0"
         "234\xA0"
         "567,89"},
        {LOCALE_HUNGARIAN, "-42", "-42,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Number(c.lcid, c.value), c.text) << c.value;
}

TEST_F(Locale, FormatsNumbersWithTheCallersFormat)
{
    // Arrays, since NUMBERFMTA holds pointers to writable text.
    char dec[] = ",", thou[] = ".";
    // Three decimals, no leading zero, groups of three and negative order 0, which uses
    // parentheses. So -0.5 becomes ",500" and then "(,500)".
    NUMBERFMTA fmt{3, 0, 3, dec, thou, 0};
    EXPECT_EQ(Number(0, "-0.5", &fmt), "(,500)");
    fmt.LeadingZero = 1;
    // Order 2 puts a minus and a space in front, 3 a minus behind, and 4 a space and a minus
    // behind.
    fmt.NegativeOrder = 2;
    EXPECT_EQ(Number(0, "-1234567", &fmt), "- 1.234.567,000");
    // Without decimals the separator goes too, and the half rounds up the whole part: 1234567.5
    // gives 1234568.
    fmt.NumDigits = 0;
    fmt.NegativeOrder = 3;
    EXPECT_EQ(Number(0, "-1234567.5", &fmt), "1.234.568-");
    fmt.NegativeOrder = 4;
    // The digits give group sizes from the right and the last one repeats: 32 takes three digits
    // and then pairs, 12.34.567. A closing 0 stops the repeating, so 30 splits off one group of
    // three and leaves 1234 whole. A plain 0 means no groups.
    fmt.Grouping = 32;
    EXPECT_EQ(Number(0, "-1234567", &fmt), "12.34.567 -");
    fmt.Grouping = 30;
    EXPECT_EQ(Number(0, "1234567", &fmt), "1234.567");
    fmt.Grouping = 0;
    EXPECT_EQ(Number(0, "1234567", &fmt), "1234567");

    SetLastError(0);
    // The value may hold digits, one point and a leading minus. A letter, a second point, a minus
    // without digits and a leading space are refused.
    EXPECT_EQ(Number(0, "12a", &fmt), "(failed)");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(Number(0, "1.2.3"), "(failed)");
    EXPECT_EQ(Number(0, "-"), "(failed)");
    EXPECT_EQ(Number(0, " 1"), "(failed)");
    // A format from the caller leaves nothing to override, so combining it with this flag is an
    // error.
    EXPECT_EQ(Number(0, "1", &fmt, LOCALE_NOUSEROVERRIDE), "(failed)");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    // One more than the 9 decimals Win32 allows.
    fmt.NumDigits = 10;
    EXPECT_EQ(Number(0, "1", &fmt), "(failed)");
    // With size 0 the call only measures: "1,234.00" is 8 characters, plus the terminator.
    EXPECT_EQ(GetNumberFormatA(0, 0, "1234", nullptr, nullptr, 0), 9);
}

TEST_F(Locale, FormatsDatesInEachLocale)
{
    const SYSTEMTIME march1 = At(2024, 3, 1);
    EXPECT_EQ(Date(LOCALE_ENGLISH_US, march1), "3/1/2024");
    EXPECT_EQ(Date(LOCALE_HUNGARIAN, march1), "2024. 03. 01.");
    EXPECT_EQ(Date(LOCALE_INVARIANT, march1), "03/01/2024");
    EXPECT_EQ(Date(LOCALE_ENGLISH_US, march1, nullptr, DATE_LONGDATE), "Friday, March 1, 2024");
    EXPECT_EQ(Date(LOCALE_HUNGARIAN, march1, nullptr, DATE_LONGDATE), "2024. m\xE1rcius 1.");
    EXPECT_EQ(Date(LOCALE_HUNGARIAN, march1, "dddd, ddd MMM"), "p\xE9ntek, P m\xE1rc.");
    // Two quotes inside a quoted part stand for one. For 2009 "yy" gives 09 and "y" gives 9.
    EXPECT_EQ(Date(LOCALE_ENGLISH_US, At(2009, 11, 8), "ddd d MMM yy y 'o''clock' gg"), "Sun 8 Nov 09 9 o'clock A.D.");
    // A leap day in a century year, which exists because 2000 divides by 400.
    EXPECT_EQ(Date(LOCALE_ENGLISH_US, At(2000, 2, 29), "yyyy-MM-dd dddd"), "2000-02-29 Tuesday");
}

TEST_F(Locale, RefusesDatesThatDoNotExist)
{
    // All zeros, 29 February in a common year, month 13 and 31 April: the day is checked against
    // the length of its month.
    for (const SYSTEMTIME& bad : {At(0, 0, 0), At(2023, 2, 29), At(2024, 13, 1), At(2024, 4, 31)}) {
        SetLastError(0);
        EXPECT_EQ(Date(LOCALE_ENGLISH_US, bad), "(failed)");
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    SetLastError(0);
    // A picture and a format flag both choose the layout, so giving both is refused. The long and
    // short flags exclude each other for the same reason.
    EXPECT_EQ(Date(LOCALE_ENGLISH_US, At(2024, 1, 1), "d", DATE_LONGDATE), "(failed)");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    EXPECT_EQ(Date(LOCALE_ENGLISH_US, At(2024, 1, 1), nullptr, DATE_LONGDATE | DATE_SHORTDATE), "(failed)");
}

TEST_F(Locale, FormatsTimesInEachLocale)
{
    const SYSTEMTIME t = At(2024, 3, 1, 14, 5, 9);
    EXPECT_EQ(Time(LOCALE_ENGLISH_US, t), "2:05:09 PM");
    EXPECT_EQ(Time(LOCALE_HUNGARIAN, t), "14:05:09");
    EXPECT_EQ(Time(LOCALE_INVARIANT, t), "14:05:09");
    // Hour 0 is 12 on the twelve-hour clock.
    EXPECT_EQ(Time(LOCALE_ENGLISH_US, At(2024, 1, 1, 0, 7, 0)), "12:07:00 AM");
    // Dropping a part also drops the separator before it, so no colon is left hanging.
    EXPECT_EQ(Time(LOCALE_ENGLISH_US, t, nullptr, TIME_NOSECONDS), "2:05 PM");
    EXPECT_EQ(Time(LOCALE_ENGLISH_US, t, nullptr, TIME_NOMINUTESORSECONDS), "2 PM");
    EXPECT_EQ(Time(LOCALE_ENGLISH_US, t, nullptr, TIME_NOTIMEMARKER), "2:05:09");
    // The picture's "h" then prints 14, and the marker disappears with it.
    EXPECT_EQ(Time(LOCALE_ENGLISH_US, t, nullptr, TIME_FORCE24HOURFORMAT), "14:05:09");
    // "hh" stays on the twelve-hour clock even in Hungarian, so 14 gives 02. "t" is the first
    // letter of the marker, and the quoted h is copied as it is.
    EXPECT_EQ(Time(LOCALE_HUNGARIAN, t, "tt hh 'h' t"), "du. 02 h d");
    // Unlike the date format flags, this one is allowed with a picture. The marker goes along with
    // the space after it.
    EXPECT_EQ(Time(LOCALE_ENGLISH_US, t, "tt h:mm", TIME_NOTIMEMARKER), "2:05");
    // Hours end at 23, so 24 is refused rather than carried into the next day.
    EXPECT_EQ(Time(LOCALE_ENGLISH_US, At(2024, 1, 1, 24, 0, 0)), "(failed)");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(Locale, FormatsTheCurrentTimeWhenGivenNone)
{
    char buf[64];
    // A null time means now, so only the length of the text can be known in advance.
    EXPECT_GT(GetTimeFormatA(LOCALE_HUNGARIAN, 0, nullptr, "HH", buf, sizeof buf), 0);
    EXPECT_EQ(std::strlen(buf), 2u);
    EXPECT_GT(GetDateFormatA(LOCALE_HUNGARIAN, 0, nullptr, "yyyy", buf, sizeof buf), 0);
    EXPECT_EQ(std::strlen(buf), 4u);
}

TEST_F(Locale, TextsFollowTheActiveCodePage)
{
    // The name is now UTF-8 bytes. MultiByteToWide without a page reads them with the same active
    // page, so the characters must match whatever the bytes are.
    ASSERT_TRUE(win32::SetActiveCodePage(CP_UTF8));
    const std::string name = Info(LOCALE_HUNGARIAN, LOCALE_SDAYNAME1);
    EXPECT_EQ(win32::MultiByteToWide(name), u"h\u00e9tf\u0151");
    win32::SetActiveCodePage(1250);
}

} // namespace
