// Any regional settings a user's registry may hold, one "name=value" a line
// (the value as the registry keeps it, unchecked): every locale look-up and
// format stays within its buffer and answers the size it said it needs, and
// the number format the library hands out is one the formatter takes.
#include <utilities/localeformats.h>
#include <utilities/numbers.h>

#include <vogtesting/temp_roots.h>
#include <win32/registry.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kInternational = "Control Panel\\International";

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "locale_overrides_fuzz: %s\n", what);
        std::abort();
    }
}

// A text call asked first for its size and then into a buffer of that size,
// with a guard byte after it that must stay.
template <class Call> void Sized(Call call, const char* what)
{
    const int needed = call(nullptr, 0);
    if (needed <= 0)
        return;
    Check(needed < (1 << 20), what);
    std::vector<char> buffer(static_cast<size_t>(needed) + 1, '\x7f');
    Check(call(buffer.data(), needed) == needed, what);
    Check(buffer[static_cast<size_t>(needed) - 1] == '\0' && std::strlen(buffer.data()) + 1 == size_t(needed), what);
    Check(buffer[static_cast<size_t>(needed)] == '\x7f', what);
    if (needed > 1) {
        char small[1] = {'\x7f'};
        Check(call(small, 1) == 0, what);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The settings go into a tree of the run's own, removed when it ends.
    static const vogtesting::TempRoots roots("locale-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HKEY key = nullptr;
    RegDeleteKey(HKEY_CURRENT_USER, kInternational);
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kInternational, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return 0;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string name(line.substr(0, equals));
        const std::string_view value = line.substr(equals + 1);
        RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.data()),
                      static_cast<DWORD>(value.size()));
    }
    RegCloseKey(key);

    for (LCTYPE type = 0x1; type <= 0x1100; ++type) {
        if (type == 0x80)
            type = 0x1000;
        Sized([type](char* out, int n) { return GetLocaleInfoA(LOCALE_USER_DEFAULT, type, out, n); }, "locale info");
        DWORD number = 0;
        GetLocaleInfoA(LOCALE_USER_DEFAULT, type | LOCALE_RETURN_NUMBER, reinterpret_cast<char*>(&number),
                       sizeof number);
    }
    for (const char* value : {"-1234567.891", "0.5", "99999999999999999999.999999999"})
        Sized([value](char* out, int n) { return GetNumberFormatA(LOCALE_USER_DEFAULT, 0, value, nullptr, out, n); },
              "number");
    const SYSTEMTIME when{2026, 12, 4, 17, 18, 37, 5, 0};
    for (DWORD flags : {DATE_SHORTDATE, DATE_LONGDATE})
        Sized([&](char* out, int n) { return GetDateFormatA(LOCALE_USER_DEFAULT, flags, &when, nullptr, out, n); },
              "date");
    Sized([&](char* out, int n) { return GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &when, nullptr, out, n); }, "time");

    InitLocaleFormats();
    (void)GetDateTimeFormatString();
    NUMBERFMT format = GetLocaleNumberFormat();
    char formatted[128];
    Check(GetNumberFormatA(0, 0, "-1234567.5", &format, formatted, sizeof formatted) > 0,
          "the user's number format is refused by the formatter");
    double value = 0;
    nfatof(formatted, value);
    return 0;
}
