// Protocol dates, times and numbers to SYSTEMTIME and back, and their
// display texts in the English and Hungarian formats.
#include <vogmsg/vogconvert.h>

#include <win32/codepage.h>
#include <win32/registry.h>

#include <gtest/gtest.h>
#include <vogtesting/temp_roots.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {

using Vog::VogConvert;
using Vog::VogFormat;

// Fields not passed stay zero. The day of the week is among them and is not worked out from the
// date.
SYSTEMTIME At(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0, WORD ms = 0)
{
    SYSTEMTIME st{};
    st.wYear = y;
    st.wMonth = mo;
    st.wDay = d;
    st.wHour = h;
    st.wMinute = mi;
    st.wSecond = s;
    st.wMilliseconds = ms;
    return st;
}

// A date is packed as year * 10000 + month * 100 + day, and a time as hour * 10000 + minute * 100
// + second. Midnight plus seven seconds is therefore just 7, with no leading zeros. Date drops the
// time of day.
TEST(RuntimeConvert, DatesAndTimesBecomeTheirNumbers)
{
    EXPECT_EQ(static_cast<int>(VogConvert::Date(At(2024, 3, 1, 10, 11, 12))), 20240301);
    const Vog::VogDateTime dt = VogConvert::DateTime(At(2023, 12, 31, 23, 59, 58));
    EXPECT_EQ(static_cast<int>(dt.date), 20231231);
    EXPECT_EQ(static_cast<int>(dt.time), 235958);
    const Vog::VogDateTimeMS ms = VogConvert::DateTimeMS(At(2023, 12, 31, 0, 0, 7, 999));
    EXPECT_EQ(static_cast<int>(ms.time), 7);
    EXPECT_EQ(static_cast<int>(ms.millisec), 999);
}

TEST(RuntimeConvert, NumbersBecomeSystemTimes)
{
    const SYSTEMTIME d = VogConvert::Date(Vog::VogDate(20240301));
    EXPECT_EQ(d.wYear, 2024);
    EXPECT_EQ(d.wMonth, 3);
    EXPECT_EQ(d.wDay, 1);
    // The fields are unsigned, so a zero sum means that each one is zero. 1 March 2024 was a
    // Friday, so the weekday is left unset and not computed.
    EXPECT_EQ(d.wHour + d.wMinute + d.wSecond + d.wMilliseconds + d.wDayOfWeek, 0);

    Vog::VogDateTime dt;
    dt.date = 20231231;
    dt.time = 235958;
    const SYSTEMTIME t = VogConvert::DateTime(dt);
    EXPECT_EQ(t.wHour, 23);
    EXPECT_EQ(t.wMinute, 59);
    EXPECT_EQ(t.wSecond, 58);
    EXPECT_EQ(t.wMilliseconds, 0);

    Vog::VogDateTimeMS dtms;
    dtms.date = 20240301;
    dtms.time = 140509;
    dtms.millisec = 1234;
    // Only the remainder below a second is kept: 1234 % 1000 = 234.
    EXPECT_EQ(VogConvert::DateTime(dtms).wMilliseconds, 234);
}

// Truncation turns -7.5 into -7, not -8. Values beyond 64 bits stop at the nearest limit and NaN
// gives 0; a plain cast of either would be undefined behaviour in C++.
TEST(RuntimeConvert, LongIntsTruncateTowardZeroWithinRange)
{
    const struct {
        double value;
        int64_t expected;
    } cases[] = {
        {12345.99, 12345},
        {-7.5, -7},
        {1e15, 1000000000000000},
        {1e300, std::numeric_limits<int64_t>::max()},
        {-1e300, std::numeric_limits<int64_t>::min()},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        Vog::VogLongInt v;
        v.value = c.value;
        EXPECT_EQ(VogConvert::Int64(v), c.expected) << c.value;
    }
}

// The user's locale comes from a registry and an environment of the test's
// own.
class RuntimeFormat : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The roots come first, so that the changes below reach the test's own environment.
        roots_.emplace("vog-format");
        // LC_ALL and LC_MESSAGES take precedence over LANG, so a value inherited from the machine
        // would override what UseLocale sets.
        roots_->Environment().Unset("LC_ALL");
        roots_->Environment().Unset("LC_MESSAGES");
        // The Hungarian texts are compared octet by octet, so the code page has to be fixed.
        win32::SetActiveCodePage(1250);
        UseLocale("C");
    }
    void TearDown() override { roots_.reset(); }
    void UseLocale(const char* lang)
    {
        roots_->Environment().Set("LANG", lang);
        // The number settings have to be read again after LANG changes; setting the variable comes
        // first.
        VogFormat::GetNumberLocaleInfo();
    }

    std::optional<vogtesting::TempRoots> roots_;
};

// INT32_MIN stands for a value sent without its decimals field, which is different from zero
// decimals.
Vog::VogFixedReal Fixed(double value, int decimals)
{
    Vog::VogFixedReal v;
    v.value = value;
    if (decimals != INT32_MIN)
        v.decimals = new AsnInt(decimals);
    return v;
}

constexpr int absent = INT32_MIN;

// Decimals are held between 0 and 9: 12 gives nine digits and -1 gives none. Without the field up
// to nine are shown. A value of 0.000000001 still counts as zero when showZero is false. -2.25 is
// an exact tie in binary and goes to the even digit, -2.2.
TEST_F(RuntimeFormat, FixedRealsShowTheirDecimals)
{
    const struct {
        double value;
        int decimals;
        bool showZero;
        const char* text;
    } cases[] = {
        {0.000000001, absent, false, ""}, {0.000000001, absent, true, "0.000000001"},
        {3.14159, 2, false, "3.14"},      {3.14159, 12, false, "3.141590000"},
        {3.14159, -1, false, "3"},        {-2.25, 1, false, "-2.2"},
        {std::nan(""), 2, false, ""},     {0.0, 2, true, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(VogFormat::FixedReal(Fixed(c.value, c.decimals), c.showZero, false), c.text)
            << c.value << " " << c.decimals;
}

TEST_F(RuntimeFormat, IntegersAndLongIntsShowTheirDigits)
{
    EXPECT_STREQ(VogFormat::Integer(Vog::VogInteger(0), false, false), "");
    EXPECT_STREQ(VogFormat::Integer(Vog::VogInteger(0), true, false), "0");
    EXPECT_STREQ(VogFormat::Integer(Vog::VogInteger(-42), false, false), "-42");
    Vog::VogLongInt big;
    big.value = 1e15;
    EXPECT_STREQ(VogFormat::LongInt(big, false, false), "1000000000000000");
    // A default VogLongInt holds zero, which is shown as an empty text unless showZero is set.
    Vog::VogLongInt zero;
    EXPECT_STREQ(VogFormat::LongInt(zero, false, false), "");
    EXPECT_STREQ(VogFormat::LongInt(zero, true, false), "0");
}

TEST_F(RuntimeFormat, LocalisedNumbersFollowTheUsersLocale)
{
    Vog::VogLongInt big;
    big.value = 1e15;
    EXPECT_STREQ(VogFormat::FixedReal(Fixed(1234567.891, 2), false, true), "1,234,567.89");
    EXPECT_STREQ(VogFormat::FixedReal(Fixed(-0.5, 3), false, true), "-0.500");
    EXPECT_STREQ(VogFormat::Integer(Vog::VogInteger(-1234), false, true), "-1,234");
    EXPECT_STREQ(VogFormat::LongInt(big, false, true), "1,000,000,000,000,000");

    UseLocale("hu_HU.UTF-8");
    // Code page 1250 has the no-break space at A0. The literal is split because a hex escape takes
    // in all hex digits that follow, so the digits of 234 would become part of it.
    EXPECT_STREQ(VogFormat::FixedReal(Fixed(1234567.891, 2), false, true),
                 "1\xA0"
                 "234\xA0"
                 "567,89");
    EXPECT_STREQ(VogFormat::Integer(Vog::VogInteger(-1234), false, true),
                 "-1\xA0"
                 "234");
}

TEST_F(RuntimeFormat, DatesAndTimesUseTheUsersFormats)
{
    Vog::VogDateTime dt;
    dt.date = 20240301;
    dt.time = 140509;
    Vog::VogDateTimeMS dtms;
    dtms.date = 20240301;
    dtms.time = 140509;
    dtms.millisec = 250;

    EXPECT_STREQ(VogFormat::Date(Vog::VogDate(20240301)), "3/1/2024");
    EXPECT_STREQ(VogFormat::DateTime(dt), "2:05:09 PM 3/1/2024");
    UseLocale("hu_HU");
    EXPECT_STREQ(VogFormat::Date(Vog::VogDate(20240301)), "2024. 03. 01.");
    EXPECT_STREQ(VogFormat::DateTime(dt), "14:05:09 2024. 03. 01.");
    // The 250 milliseconds are not shown; the text equals that of the value without them.
    EXPECT_STREQ(VogFormat::DateTime(dtms), "14:05:09 2024. 03. 01.");

    EXPECT_STREQ(VogFormat::Date(Vog::VogDate(0)), "");
    // 2023 was not a leap year, so 29 February is no date and gives an empty text, just as 0 does.
    EXPECT_STREQ(VogFormat::Date(Vog::VogDate(20230229)), "");
    // Hour 25 is no valid time. The time part is left out and the date still appears.
    dt.time = 250000;
    EXPECT_STREQ(VogFormat::DateTime(dt), "2024. 03. 01.");
}

} // namespace
