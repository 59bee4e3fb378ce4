// The user's language as the tests choose it: the locale of the user's
// regional settings, which picks the resources' language.
#pragma once

#include <cstdio>
#include <cstring>
#include <mfc/resource.h>
#include <utilities/localeformats.h>
#include <vogtesting/temp_roots.h>
#include <gtest/gtest.h>
#include <win32/locale.h>
#include <win32/registry.h>

namespace matrel_test {

inline void UseLanguage(LANGID language) { ASSERT_TRUE(vogtesting::UseLanguage(language)); }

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
