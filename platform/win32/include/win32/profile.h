// Private-profile (INI) files with the Windows rules that callers rely on:
// sections and keys match without regard to case; names and values are
// trimmed and one pair of matching quotes around a value is removed; lines
// that begin with ';' are comments; the first of duplicate sections or keys
// wins; a bare file name (no directory) lives in the Windows directory
// (win32::WindowsDirectory()). Writes rewrite the file atomically.
#pragma once

#include <string>
#include <string_view>
#include <win32/types.h>
#include <win32/win32_export.h>

// With app and key: the value, else def (null counts as "", trailing blanks
// removed). A value that does not fit is cut to size - 1 characters and the
// answer is size - 1. With a null key: the section's key names; with a null
// app: the section names; each name ends with a NUL and the list with a
// second one; a list that does not fit is cut and ended by two NULs, and the
// answer is size - 2. The answer never counts the closing NUL.
WIN32_API DWORD GetPrivateProfileStringA(LPCSTR app, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size, LPCSTR file);
// The value's leading decimal number (or hexadecimal after "0x"), 0 when it
// starts with none; def when the key is absent.
WIN32_API UINT GetPrivateProfileIntA(LPCSTR app, LPCSTR key, INT def, LPCSTR file);
// The section's "key=value" lines as a double-NUL list, cut like the lists above.
WIN32_API DWORD GetPrivateProfileSectionA(LPCSTR app, LPSTR buffer, DWORD size, LPCSTR file);
WIN32_API DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR file);
// Sets key to value in app; a null value removes the key, a null key the
// whole section; all three null only flushes (nothing is cached). Names that
// hold a line end, a key that holds '=' or a section that holds ']' are
// refused with ERROR_INVALID_PARAMETER, so that no caller's text can add
// entries of its own.
WIN32_API BOOL WritePrivateProfileStringA(LPCSTR app, LPCSTR key, LPCSTR value, LPCSTR file);

namespace win32 {

// Where a profile file name points: bare names in the Windows directory,
// backslashes read as directory separators.
WIN32_API std::string ProfilePath(const std::string& file);

// GetPrivateProfileStringA over a file's text already in memory.
WIN32_API DWORD GetProfileStringFromText(std::string_view text, LPCSTR app, LPCSTR key, LPCSTR def, LPSTR buffer,
                                         DWORD size);

} // namespace win32
