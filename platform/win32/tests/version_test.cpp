/*
 * Runs GetVersionEx and GetVersion under different values of VOG_WINDOWS_VERSION and compares what
 * they report. A setting that is absent or not accepted gives 10.0.19045. The size field, which
 * the caller must fill in before the call, decides whether GetVersionEx answers at all.
 */
#include <gtest/gtest.h>
#include <vogtesting/environment.h>
#include <win32/error.h>
#include <win32/version.h>

namespace {

TEST(Version, ReportsTheSettingOrTen)
{
    struct Case {
        const char* setting;
        DWORD major;
        DWORD minor;
        DWORD build;
    };
    // "5.1" may leave out its build, which then reads 0, while a lone "10", a trailing letter and
    // the build 99999, too large for 16 bits, give the default.
    const Case cases[] = {
        {nullptr, 10, 0, 19045},     {"6.1.7601", 6, 1, 7601}, {"5.1", 5, 1, 0},
        {"abc", 10, 0, 19045},       {"10", 10, 0, 19045},     {"10.0.99999", 10, 0, 19045},
        {"6.1.7601x", 10, 0, 19045},
    };
    for (const Case& c : cases) {
        vogtesting::ScopedEnvironment environment;
        if (c.setting)
            environment.Set("VOG_WINDOWS_VERSION", c.setting);
        else
            environment.Unset("VOG_WINDOWS_VERSION");
        OSVERSIONINFO info{};
        info.dwOSVersionInfoSize = sizeof info;
        ASSERT_TRUE(GetVersionEx(&info)) << (c.setting ? c.setting : "unset");
        EXPECT_EQ(info.dwMajorVersion, c.major) << (c.setting ? c.setting : "unset");
        EXPECT_EQ(info.dwMinorVersion, c.minor) << (c.setting ? c.setting : "unset");
        EXPECT_EQ(info.dwBuildNumber, c.build) << (c.setting ? c.setting : "unset");
        EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
        // Major in the low octet, minor in the next, build in the high word: 6.1.7601 packs to
        // 0x1DB10106.
        EXPECT_EQ(GetVersion(), c.major | (c.minor << 8) | (c.build << 16));
    }
    OSVERSIONINFOEX extended{};
    extended.dwOSVersionInfoSize = sizeof extended;
    EXPECT_TRUE(GetVersionEx(&extended));
    EXPECT_EQ(extended.wProductType, VER_NT_WORKSTATION);
    OSVERSIONINFO wrong{};
    // Twelve octets match neither structure.
    wrong.dwOSVersionInfoSize = 12;
    EXPECT_FALSE(GetVersionEx(&wrong));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

} // namespace
