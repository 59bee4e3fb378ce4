/*
 * Reads and changes the process environment through Win32-style calls and std::optional wrappers.
 * The calls share one mutex, because getenv returns a pointer that a later setenv or unsetenv may
 * invalidate; values are therefore copied out before the lock is released.
 */
#include <win32/environment.h>

#include <win32/error.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::mutex& EnvLock()
{
    static std::mutex lock;
    return lock;
}

// An '=' cannot be part of a name, since it separates name from value.
bool ValidName(LPCSTR name) { return name && *name && !std::strchr(name, '='); }

} // namespace

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size)
{
    if (!ValidName(name)) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    std::lock_guard<std::mutex> g(EnvLock());
    const char* value = std::getenv(name);
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    size_t len = std::strlen(value);
    // The size reported here counts the zero and the success length does not: "abc" gives 4, then
    // 3.
    if (!buffer || len + 1 > size)
        return static_cast<DWORD>(len + 1);
    std::memcpy(buffer, value, len + 1);
    return static_cast<DWORD>(len);
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value)
{
    if (!ValidName(name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(EnvLock());
    // A null value deletes the variable, while an empty one leaves it set to nothing.
    int rc = value ? setenv(name, value, 1) : unsetenv(name);
    if (rc != 0) {
        win32::SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

namespace win32 {

std::optional<std::string> GetEnv(const std::string& name)
{
    if (!ValidName(name.c_str()))
        return std::nullopt;
    std::lock_guard<std::mutex> g(EnvLock());
    const char* value = std::getenv(name.c_str());
    if (!value)
        return std::nullopt;
    return std::string(value);
}

bool SetEnv(const std::string& name, const std::optional<std::string>& value)
{
    return SetEnvironmentVariableA(name.c_str(), value ? value->c_str() : nullptr) != FALSE;
}

} // namespace win32
