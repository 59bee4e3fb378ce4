#include <gtest/gtest.h>
#include <win32/time.h>

namespace {

// A SYSTEMTIME becomes a tm with the day of the year %j needs, across leap
// and common years, and the tm gives the same SYSTEMTIME back.
TEST(SystemTimeAndTm, ConvertBothWays)
{
    struct Case {
        SYSTEMTIME st;
        int yday;
    };
    const Case cases[] = {
        {{2026, 1, 4, 1, 0, 0, 0, 0}, 0},     {{2024, 3, 5, 1, 12, 30, 45, 0}, 60},
        {{2023, 3, 3, 1, 12, 30, 45, 0}, 59}, {{2000, 12, 0, 31, 23, 59, 59, 0}, 365},
        {{1900, 12, 1, 31, 0, 0, 0, 0}, 364},
    };
    for (const Case& c : cases) {
        const std::tm tm = win32::TmFromSystemTime(c.st);
        EXPECT_EQ(tm.tm_year, c.st.wYear - 1900) << c.st.wYear;
        EXPECT_EQ(tm.tm_mon, c.st.wMonth - 1) << c.st.wYear;
        EXPECT_EQ(tm.tm_yday, c.yday) << c.st.wYear;
        EXPECT_EQ(tm.tm_isdst, -1) << c.st.wYear;
        const SYSTEMTIME back = win32::SystemTimeFromTm(tm);
        EXPECT_EQ(back.wYear, c.st.wYear);
        EXPECT_EQ(back.wMonth, c.st.wMonth);
        EXPECT_EQ(back.wDayOfWeek, c.st.wDayOfWeek);
        EXPECT_EQ(back.wDay, c.st.wDay);
        EXPECT_EQ(back.wHour, c.st.wHour);
        EXPECT_EQ(back.wMinute, c.st.wMinute);
        EXPECT_EQ(back.wSecond, c.st.wSecond);
        EXPECT_EQ(back.wMilliseconds, 0);
    }
}

} // namespace
