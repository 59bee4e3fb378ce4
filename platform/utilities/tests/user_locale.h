// The user's regional settings as a test sets them: the locale and single
// overrides in the registry, then the library's formats read again.
#pragma once

#include <utilities/localeformats.h>
#include <win32/codepage.h>
#include <win32/registry.h>

#include <cstring>
#include <gtest/gtest.h>

namespace utilities_test {

inline void SetInternational(const char* name, const char* value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Control Panel\\International", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &key, nullptr),
              ERROR_SUCCESS);
    if (value)
        ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                static_cast<DWORD>(std::strlen(value) + 1)),
                  ERROR_SUCCESS);
    else
        RegDeleteValue(key, name);
    RegCloseKey(key);
}

// English or Hungarian with no overrides, in the default code page.
inline void UseLocale(LCID lcid)
{
    win32::SetActiveCodePage(1250);
    for (const char* name : {"sDecimal", "sThousand", "sShortDate", "sTimeFormat", "iMeasure", "sGrouping", "iDigits",
                             "iLZero", "iNegNumber"})
        SetInternational(name, nullptr);
    SetInternational("Locale", lcid == LOCALE_HUNGARIAN ? "0000040E" : "00000409");
    InitLocaleFormats();
}

// Each test starts in English and leaves no settings behind.
class LocaleTest : public ::testing::Test {
protected:
    void SetUp() override { UseLocale(LOCALE_ENGLISH_US); }
    void TearDown() override { UseLocale(LOCALE_ENGLISH_US); }
};

} // namespace utilities_test
