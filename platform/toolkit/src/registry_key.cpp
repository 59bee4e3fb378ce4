/*
 * Wraps one open registry key below one of three predefined roots and reads, writes, lists and
 * deletes what lies in it. Connect picks the root and must succeed before Create or Open, which
 * close the previous key and pass the new handle through Opened; the value and subkey calls then
 * work on m_key. Registry functions return their error code rather than setting it, so results
 * pass through one helper that turns the code into TRUE or FALSE and keeps it for GetLastError.
 */
#include <toolkit/registry_key.h>

#include <win32/error.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Last error is written only on failure, so after a TRUE it may still hold an older code.
BOOL Result(LONG rc)
{
    if (rc == ERROR_SUCCESS)
        return TRUE;
    SetLastError(static_cast<DWORD>(rc));
    return FALSE;
}

} // namespace

SECRegistry::SECRegistry() = default;

SECRegistry::~SECRegistry()
{
    if (m_key)
        RegCloseKey(m_key);
}

BOOL SECRegistry::Connect(HKEY root)
{
    if (root != HKEY_CURRENT_USER && root != HKEY_LOCAL_MACHINE && root != HKEY_CLASSES_ROOT)
        return Result(ERROR_INVALID_HANDLE);
    // The open key belongs to the old root, so it is closed before the root changes. The new root
    // is kept even if closing fails; the return value then reports that failure.
    BOOL closed = Close();
    m_root = root;
    return closed;
}

// Takes ownership of key on success, for the destructor or Close to release. On failure the
// members stay as Close left them, with no key open.
BOOL SECRegistry::Opened(LONG rc, HKEY key, LPCSTR name, BOOL readOnly)
{
    if (rc != ERROR_SUCCESS)
        return Result(rc);
    m_key = key;
    m_readOnly = readOnly;
    m_name = name;
    return TRUE;
}

BOOL SECRegistry::Create(LPCSTR name)
{
    if (!m_root)
        return Result(ERROR_INVALID_HANDLE);
    if (!Close())
        return FALSE;
    HKEY key = nullptr;
    LONG rc = RegCreateKeyEx(m_root, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    return Opened(rc, key, name, FALSE);
}

BOOL SECRegistry::Open(LPCSTR name, BOOL allowReadOnly)
{
    if (!m_root)
        return Result(ERROR_INVALID_HANDLE);
    if (!Close())
        return FALSE;
    HKEY key = nullptr;
    LONG rc = RegOpenKeyEx(m_root, name, 0, KEY_ALL_ACCESS, &key);
    // Full access is tried first. Only a refusal, not a missing key, leads to the second attempt
    // with KEY_READ, and m_readOnly then records which access was granted.
    if (rc == ERROR_ACCESS_DENIED && allowReadOnly)
        return Opened(RegOpenKeyEx(m_root, name, 0, KEY_READ, &key), key, name, TRUE);
    return Opened(rc, key, name, FALSE);
}

BOOL SECRegistry::Close()
{
    if (!m_key)
        return TRUE;
    LONG rc = RegCloseKey(m_key);
    // The members are cleared even if RegCloseKey failed, so the same handle is not closed twice.
    m_key = nullptr;
    m_readOnly = FALSE;
    m_name.Empty();
    return Result(rc);
}

BOOL SECRegistry::GetStringValue(LPCSTR name, CString& value) const
{
    DWORD type = 0, size = 0;
    LONG rc = RegQueryValueEx(m_key, name, nullptr, &type, nullptr, &size);
    if (rc != ERROR_SUCCESS)
        return Result(rc);
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return Result(ERROR_INVALID_DATATYPE);
    // The first query gave the size in bytes. The spare byte keeps the buffer non-empty for a
    // value of size 0; if the value grows between the two queries, the second one fails with
    // ERROR_MORE_DATA.
    std::vector<BYTE> data(size + 1);
    rc = RegQueryValueEx(m_key, name, nullptr, &type, data.data(), &size);
    if (rc != ERROR_SUCCESS)
        return Result(rc);
    // Stored strings may or may not carry a terminator, so the text ends at the first NUL or at
    // size: four bytes "abc\0" and three bytes "abc" both give "abc".
    std::string text(reinterpret_cast<const char*>(data.data()), size);
    value = CString(text.substr(0, text.find('\0')));
    return TRUE;
}

BOOL SECRegistry::GetDWORDValue(LPCSTR name, DWORD& value) const
{
    DWORD type = 0, size = 4;
    BYTE data[4] = {};
    LONG rc = RegQueryValueEx(m_key, name, nullptr, &type, data, &size);
    // ERROR_MORE_DATA means the value is longer than four bytes and so no DWORD; it is reported as
    // a wrong type, like a short value or one of another type.
    if (rc == ERROR_MORE_DATA || (rc == ERROR_SUCCESS && (type != REG_DWORD || size != 4)))
        return Result(ERROR_INVALID_DATATYPE);
    if (rc != ERROR_SUCCESS)
        return Result(rc);
    value = static_cast<DWORD>(data[0]) | static_cast<DWORD>(data[1]) << 8 | static_cast<DWORD>(data[2]) << 16 |
        static_cast<DWORD>(data[3]) << 24;
    return TRUE;
}

BOOL SECRegistry::SetStringValue(LPCSTR name, LPCSTR value)
{
    std::string text = value ? value : "";
    // The stored size includes the terminating NUL, so a null or empty value is written as one
    // byte.
    return Result(RegSetValueEx(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>(text.size() + 1)));
}

BOOL SECRegistry::SetDWORDValue(LPCSTR name, DWORD value)
{
    BYTE data[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                    static_cast<BYTE>(value >> 24)};
    return Result(RegSetValueEx(m_key, name, 0, REG_DWORD, data, 4));
}

BOOL SECRegistry::EnumerateValues(DWORD index, CString& name, DWORD& type) const
{
    DWORD maxName = 0;
    LONG rc = RegQueryInfoKey(m_key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxName, nullptr,
                              nullptr, nullptr);
    if (rc != ERROR_SUCCESS)
        return Result(rc);
    // The longest name is reported without its terminator, hence the extra char.
    std::vector<char> buffer(maxName + 1);
    DWORD chars = static_cast<DWORD>(buffer.size());
    rc = RegEnumValue(m_key, index, buffer.data(), &chars, nullptr, &type, nullptr, nullptr);
    if (rc != ERROR_SUCCESS)
        return Result(rc);
    name = CString(buffer.data(), static_cast<int>(chars));
    return TRUE;
}

BOOL SECRegistry::EnumerateKeys(DWORD index, CString& name) const
{
    char buffer[256];
    // On entry chars counts the room including the terminator, on return the name's length without
    // it.
    DWORD chars = sizeof buffer;
    LONG rc = RegEnumKeyEx(m_key, index, buffer, &chars, nullptr, nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS)
        return Result(rc);
    name = CString(buffer, static_cast<int>(chars));
    return TRUE;
}

BOOL SECRegistry::DeleteValue(LPCSTR name) { return Result(RegDeleteValue(m_key, name)); }

BOOL SECRegistry::DeleteKey(LPCSTR name)
{
    // An empty name would empty the open key itself.
    if (!name || !*name)
        return Result(ERROR_INVALID_PARAMETER);
    // Removes the named subkey together with its values and everything below it.
    return Result(RegDeleteTree(m_key, name));
}
