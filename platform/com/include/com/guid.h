// GUIDs: the text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", compile-time
// GUID constants from that text, and the COM conversions.
#pragma once

#include <com/com_export.h>
#include <com/hresult.h>
#include <string>
#include <string_view>
#include <win32/types.h>

using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

namespace com {

namespace detail {
constexpr int HexValue(char c)
{
    return c >= '0' && c <= '9' ? c - '0'
        : c >= 'a' && c <= 'f'  ? c - 'a' + 10
        : c >= 'A' && c <= 'F'  ? c - 'A' + 10
                                : -1;
}
constexpr uint64_t HexField(std::string_view text, size_t pos, size_t digits, bool& ok)
{
    uint64_t v = 0;
    for (size_t i = 0; i < digits; ++i) {
        int h = pos + i < text.size() ? HexValue(text[pos + i]) : -1;
        if (h < 0)
            ok = false;
        v = v * 16 + static_cast<uint64_t>(h < 0 ? 0 : h);
    }
    return v;
}
} // namespace detail

// Parses "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", with or without braces; ok
// tells whether the text was a GUID.
constexpr GUID ParseGuid(std::string_view text, bool& ok)
{
    ok = true;
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
        ok = false;
        return GUID{};
    }
    GUID g{};
    g.Data1 = static_cast<uint32_t>(detail::HexField(text, 0, 8, ok));
    g.Data2 = static_cast<uint16_t>(detail::HexField(text, 9, 4, ok));
    g.Data3 = static_cast<uint16_t>(detail::HexField(text, 14, 4, ok));
    g.Data4[0] = static_cast<uint8_t>(detail::HexField(text, 19, 2, ok));
    g.Data4[1] = static_cast<uint8_t>(detail::HexField(text, 21, 2, ok));
    for (size_t i = 0; i < 6; ++i)
        g.Data4[2 + i] = static_cast<uint8_t>(detail::HexField(text, 24 + 2 * i, 2, ok));
    return g;
}

// A GUID constant from its text; a malformed text does not compile when
// used in a constant expression.
consteval GUID MakeGuid(std::string_view text)
{
    bool ok = false;
    GUID g = ParseGuid(text, ok);
    if (!ok)
        throw "malformed GUID text";
    return g;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
COM_API std::string GuidToString(const GUID& guid);

} // namespace com

inline constexpr GUID GUID_NULL{};
inline constexpr IID IID_NULL{};
inline constexpr CLSID CLSID_NULL{};

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

extern "C" {

// Writes the braced text with its terminator; returns the characters written
// (39), or 0 when max is too small.
COM_API int StringFromGUID2(REFGUID guid, LPOLESTR text, int max);
// The braced text in task memory (CoTaskMemFree).
COM_API HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);
COM_API HRESULT StringFromIID(REFIID iid, LPOLESTR* text);
// The braced text, or else a registered ProgID; CO_E_CLASSSTRING otherwise.
COM_API HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
// The braced text only; CO_E_IIDSTRING otherwise.
COM_API HRESULT IIDFromString(LPCOLESTR text, IID* iid);

} // extern "C"
