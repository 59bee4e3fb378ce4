// Code-page conversion between the system's 8-bit texts and 16-bit OLECHAR
// texts. The active code page (CP_ACP) is a setting: VOG_CODEPAGE names it by
// number (1250 when unset or not a supported page), and SetActiveCodePage
// changes it for the process. Single-byte pages are read from iconv once into
// a table; CP_UTF8 is converted here, strictly (invalid input becomes U+FFFD,
// or fails with MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS).
#pragma once

#include <string>
#include <string_view>
#include <win32/types.h>
#include <win32/win32_export.h>

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_MACCP = 2;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF7 = 65000;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_PRECOMPOSED = 0x01;
constexpr DWORD MB_COMPOSITE = 0x02;
constexpr DWORD MB_USEGLYPHCHARS = 0x04;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x08;

constexpr DWORD WC_DISCARDNS = 0x10;
constexpr DWORD WC_SEPCHARS = 0x20;
constexpr DWORD WC_DEFAULTCHAR = 0x40;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;
constexpr DWORD WC_COMPOSITECHECK = 0x200;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

extern "C" {

// Windows semantics: a source length of -1 means NUL-terminated (the
// terminator is converted and counted); a destination size of 0 asks for the
// size needed. 0 is returned on failure with the last error set
// (ERROR_INVALID_PARAMETER, ERROR_INVALID_FLAGS, ERROR_INSUFFICIENT_BUFFER,
// ERROR_NO_UNICODE_TRANSLATION).
WIN32_API int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstChars);
// Characters the page cannot hold become defaultChar (default "?") and set
// *usedDefaultChar; both must be null for CP_UTF8.
WIN32_API int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcChars, LPSTR dst, int dstBytes,
                                  LPCSTR defaultChar, BOOL* usedDefaultChar);

WIN32_API UINT GetACP();
WIN32_API UINT GetOEMCP();
WIN32_API BOOL IsValidCodePage(UINT codePage);

} // extern "C"

namespace win32 {

// False (and nothing changes) when the page is not supported.
WIN32_API bool SetActiveCodePage(UINT codePage);

// Whole-text conversions for C++ callers; unconvertible characters become
// U+FFFD or '?' rather than failing.
WIN32_API std::u16string MultiByteToWide(std::string_view text, UINT codePage = CP_ACP);
WIN32_API std::string WideToMultiByte(std::u16string_view text, UINT codePage = CP_ACP);

} // namespace win32
