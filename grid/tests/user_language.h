// The user's language as the tests choose it: the locale of the user's
// regional settings, which picks the resources' language.
#pragma once

#include <cstdio>
#include <cstring>
#include <mfc/resource.h>
#include <utilities/localeformats.h>
#include <gtest/gtest.h>
#include <win32/locale.h>
#include <win32/registry.h>

namespace matrel_test {

inline void UseLanguage(LANGID language)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Control Panel\\International", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &key, nullptr),
              ERROR_SUCCESS);
    char value[16];
    std::snprintf(value, sizeof value, "%08X", static_cast<unsigned>(language));
    EXPECT_EQ(RegSetValueEx(key, "Locale", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                            static_cast<DWORD>(std::strlen(value) + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(GetUserDefaultLangID(), language);
}

// The user's own separators of numbers, as the regional settings override
// them; the formats are read again.
inline void UseNumberSeparators(const char* decimal, const char* thousands)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Control Panel\\International", &key), ERROR_SUCCESS);
    RegSetValueEx(key, "sDecimal", 0, REG_SZ, reinterpret_cast<const BYTE*>(decimal),
                  static_cast<DWORD>(std::strlen(decimal) + 1));
    RegSetValueEx(key, "sThousand", 0, REG_SZ, reinterpret_cast<const BYTE*>(thousands),
                  static_cast<DWORD>(std::strlen(thousands) + 1));
    RegCloseKey(key);
    InitLocaleFormats();
}

} // namespace matrel_test
