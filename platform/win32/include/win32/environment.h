// The process environment. Reads and writes are serialised so that a thread
// setting a variable cannot tear another thread's read.
#pragma once

#include <optional>
#include <string>
#include <win32/types.h>
#include <win32/win32_export.h>

// Answers the value's length without the NUL when it fits into size
// characters, else the size needed including the NUL (the buffer untouched);
// 0 with ERROR_ENVVAR_NOT_FOUND when the variable is not set.
WIN32_API DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
// A null value removes the variable.
WIN32_API BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);

namespace win32 {

WIN32_API std::optional<std::string> GetEnv(const std::string& name);
WIN32_API bool SetEnv(const std::string& name, const std::optional<std::string>& value);

} // namespace win32
