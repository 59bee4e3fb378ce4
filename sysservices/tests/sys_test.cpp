/*
 * Checks the error texts, sleep, version numbers and time helpers with fixed inputs where
 * possible. Tests that depend on the clock only set a lower limit or allow a small tolerance.
 */
#include <gtest/gtest.h>
#include <halmek/sys.h>
#include <halmek/systime.h>

#include <win32/error.h>
#include <win32/time.h>

#include <cstring>
#include <thread>

TEST(HalmekSys, ErrorTextsLeaveTheLastErrorAlone)
{
    SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(SysError(), static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
    const char* text = SysErrorString();
    EXPECT_STRNE(text, "");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Unknown codes show the code asked for, not the thread's last error.
    EXPECT_STREQ(SysGetErrorString(987654), "Error 987654");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Each thread has its own buffer.
    const char* mine = SysGetErrorString(ERROR_ACCESS_DENIED);
    std::string before = mine;
    // The other thread formats a different code and is joined first, so a shared buffer would show
    // up as a changed text.
    std::thread([] { SysGetErrorString(12345); }).join();
    EXPECT_EQ(std::string(mine), before);
}

TEST(HalmekSys, SleepsAtLeastTenMilliseconds)
{
    ULONGLONG start = GetTickCount64();
    SysSleep(0);
    EXPECT_GE(GetTickCount64() - start, 10u);
}

TEST(HalmekSys, Versions)
{
    EXPECT_EQ(SysVersionMajor(), 2);
    EXPECT_EQ(SysVersionMinor(), 3);
    EXPECT_EQ(SysVersionBuild(), 17);
    EXPECT_STREQ(SysVersionString(), "HALMEK Version 2.3 Build 17");
    EXPECT_EQ(SysDaemonise(), 1);
}

TEST(HalmekTime, DeltasAndFormats)
{
    // The tick counter wraps at 32 bits: from 0xFFFFFFFB it takes 5 ticks to reach 0 and 5 more to
    // reach 5.
    EXPECT_EQ(TimeTickDelta(5, 0xFFFFFFFBu), 10u);
    EXPECT_EQ(TimeTicksPerSec(), 1000u);
    char buffer[32];
    // 3723004 ms is 3600000 + 120000 + 3000 + 4.
    EXPECT_STREQ(TimeFormatDelta(buffer, 3723004), "01:02:03.004\n");
    TimeValue a{100, 5}, b{98, 990};
    // 100.005 s less 98.990 s is 1015 ms, whichever value comes first.
    EXPECT_EQ(TimeGetDelta(&a, &b), 1015u);
    EXPECT_EQ(TimeGetDelta(&b, &a), 1015u);
    // Milliseconds beyond 999 are cut to their last three digits, so 1012 prints as .012.
    TimeValue t{0, 1012};
    TimeFormat(buffer, &t);
    ASSERT_EQ(std::strlen(buffer), 9u);
    EXPECT_STREQ(buffer + 5, ".012");
    EXPECT_EQ(buffer[2], ':');
}

TEST(HalmekTime, CurrentTimeIsLocalWallClock)
{
    TimeValue now{};
    EXPECT_EQ(TimeGetCurrent(&now), &now);
    EXPECT_GE(now.milliseconds, 0);
    EXPECT_LT(now.milliseconds, 1000);
    SYSTEMTIME st;
    GetLocalTime(&st);
    // Read back with the same rule (no daylight saving), the minute matches.
    std::tm check = win32::TmFromSystemTime(st);
    check.tm_isdst = 0;
    // The two clock readings are taken one after the other, hence the tolerance of 2 seconds.
    EXPECT_LE(std::labs(static_cast<long>(std::mktime(&check) - now.seconds)), 2L);
}
