/*
 * Checks value rules of the Win32 layer: GUIDs compare by content, the HRESULT macros split
 * success from failure, and FormatMessageA finds system texts for plain error codes and HRESULTs
 * alike.
 */
#include <gtest/gtest.h>
#include <win32/error.h>
#include <win32/types.h>

#include <cstring>

TEST(Win32Types, GuidCompareByValue)
{
    GUID a{0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};
    GUID b = a;
    EXPECT_TRUE(a == b);
    // Only the last octet differs, so a comparison that stopped short of it would fail here.
    b.Data4[7] = 9;
    EXPECT_TRUE(a != b);
}

TEST(Win32Types, HresultClasses)
{
    EXPECT_TRUE(SUCCEEDED(S_OK));
    // S_FALSE is 1, yet a success: the macros go by the sign, not by equality with S_OK.
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_TRUE(FAILED(E_FAIL));
    EXPECT_TRUE(FAILED(E_OUTOFMEMORY));
}

TEST(Win32Types, SystemTextsForErrorAndResultCodes)
{
    struct Case {
        DWORD code;
        const char* text;
    };
    const Case cases[] = {
        {ERROR_ACCESS_DENIED, "Access is denied."},
        {static_cast<DWORD>(E_ACCESSDENIED), "Access is denied."},
        {static_cast<DWORD>(E_FAIL), "The operation failed for an unspecified reason."},
        {static_cast<DWORD>(E_NOINTERFACE), "The object does not offer the interface asked for."},
        {0x80040154u, "The class is not registered."},
        {0x8004DEADu, ""},
        {0x80079999u, ""},
    };
    for (const Case& c : cases) {
        char text[128] = "untouched";
        DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, c.code, 0x0800, text, sizeof text, nullptr);
        // An empty text marks a code without a message, for which the call returns 0.
        if (*c.text) {
            EXPECT_EQ(n, std::strlen(c.text)) << std::hex << c.code;
            EXPECT_STREQ(text, c.text) << std::hex << c.code;
        } else {
            EXPECT_EQ(n, 0u) << std::hex << c.code << " has no text";
        }
    }
    // Eight octets cannot hold the 47 characters of this text: the call fails rather than cutting
    // it.
    char small[8];
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(E_FAIL), 0, small, sizeof small,
                             nullptr),
              0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}
