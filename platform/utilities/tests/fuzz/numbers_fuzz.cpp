// Any text read as a number in the Hungarian user's notation, as the grids
// and imported files hand them over: what nfatof reads is a finite double
// (0 when it reads nothing), and the number goes to English notation and
// back without changing its value.
#include <utilities/localeformats.h>
#include <utilities/numbers.h>

#include <vogtesting/temp_roots.h>
#include <win32/registry.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The settings go into a tree of the run's own, removed when it ends.
    static const vogtesting::TempRoots roots("utilities-fuzz");
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, "Control Panel\\International", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                       nullptr) != ERROR_SUCCESS)
        std::abort();
    const char hungarian[] = "0000040E";
    RegSetValueEx(key, "Locale", 0, REG_SZ, reinterpret_cast<const BYTE*>(hungarian), sizeof hungarian);
    RegCloseKey(key);
    InitLocaleFormats();
    if (GetDecimalSeparator() != ',')
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    double value = 0;
    int read = nfatof(text.c_str(), value);
    CString english = ConvStrIntl2Engl(text.c_str());
    CString back = ConvStrEngl2Intl(english);
    if (!read) {
        if (value != 0)
            std::abort();
        return 0;
    }
    double again = 1;
    if (!std::isfinite(value) || !nfatof(back, again) || again != value)
        std::abort();
    return 0;
}
