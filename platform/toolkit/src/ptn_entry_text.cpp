/*
 * Turns registry values into tagged text and such text back into node entries. ValueText writes
 * the tag "dword:", "sz:" or "hex:" by the value's type, and SetEntryFromText picks the entry type
 * by the same tag. The hexadecimal helpers carry raw bytes here and in the file form of a tree as
 * well.
 */
#include "ptn_entry_text.h"

#include <toolkit/ptn_strategy.h>

#include <charconv>
#include <cstdint>
#include <cstring>

namespace toolkit {

std::string ToHex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // Taken as unsigned char, so that a byte such as 0xe9 shifts to 14 and gives "e9" instead of a
    // negative index.
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

} // namespace

// Takes digits of either case. On an odd length bytes is untouched; on a bad digit it holds the
// pairs decoded so far, so callers must drop it.
bool FromHex(std::string_view hex, std::string& bytes)
{
    if (hex.size() % 2)
        return false;
    bytes.clear();
    bytes.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        const char* first = hex.data() + i;
        auto [end, ec] = std::from_chars(first, first + 2, value, 16);
        // The end check catches a pair that is half good: "1g" parses as 1 but stops after one
        // character.
        if (ec != std::errc() || end != first + 2)
            return false;
        bytes += static_cast<char>(value);
    }
    return true;
}

bool SetEntryFromText(SECPersistentTreeNode& node, LPCSTR name, const CString& text)
{
    std::string_view view = text.str();
    if (StartsWith(view, "dword:")) {
        std::string_view digits = view.substr(6);
        int32_t value = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The whole rest must be one decimal number in the 32-bit signed range, so "dword:12x" and
        // "dword:3000000000" are both refused before the node is touched.
        if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty())
            return false;
        node.SetIntValue(name, value);
        return true;
    }
    if (StartsWith(view, "sz:")) {
        node.SetStringValue(name, CString(view.substr(3)));
        return true;
    }
    if (StartsWith(view, "hex:")) {
        std::string bytes;
        if (!FromHex(view.substr(4), bytes))
            return false;
        node.SetRawValue(name, bytes.data(), static_cast<DWORD>(bytes.size()));
        return true;
    }
    return false;
}

} // namespace toolkit

BOOL SECPTNStrategyRegistry::ValueText(DWORD type, const BYTE* data, DWORD size, CString& text)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    switch (type) {
    case REG_DWORD: {
        if (size != 4 || !data)
            return FALSE;
        uint32_t raw = 0;
        std::memcpy(&raw, data, 4);
        // Written as signed, to match the parse in SetEntryFromText: a stored 0xFFFFFFFF becomes
        // "dword:-1" and comes back as -1.
        text = CString("dword:" + std::to_string(static_cast<int32_t>(raw)));
        return TRUE;
    }
    case REG_SZ: {
        // The text ends at its terminator; a value written without one is whole.
        std::string_view value(bytes ? bytes : "", bytes ? size : 0);
        // Without a terminator find gives npos and substr keeps everything; the bytes a, b, NUL, c
        // give "sz:ab".
        value = value.substr(0, value.find('\0'));
        text = CString("sz:" + std::string(value));
        return TRUE;
    }
    case REG_BINARY:
        text = CString("hex:" + toolkit::ToHex(std::string_view(bytes ? bytes : "", bytes ? size : 0)));
        return TRUE;
    // Other types have no text form, and ReadOpenKey leaves such values out of its lists.
    default: return FALSE;
    }
}
