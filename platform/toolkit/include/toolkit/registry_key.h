// The toolkit's registry-key object: one open key under a root, with the
// string and DWORD values, enumerations and deletions that the pages and
// dialogs built on it use. Failures return FALSE and set the thread's last
// error to the registry's code.
#pragma once

#include <mfc/cstring.h>
#include <toolkit/toolkit_export.h>
#include <win32/registry.h>

class TOOLKIT_API SECRegistry {
public:
    SECRegistry();
    ~SECRegistry();
    SECRegistry(const SECRegistry&) = delete;
    SECRegistry& operator=(const SECRegistry&) = delete;

    // Chooses the root (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE) that the keys
    // are opened under; an open key is closed first.
    BOOL Connect(HKEY root);
    // Creates the key (an existing key is opened) with full access and keeps it open.
    BOOL Create(LPCSTR name);
    // Opens an existing key with full access, or, when that is refused and
    // allowReadOnly is set, for reading only. Never creates it.
    BOOL Open(LPCSTR name, BOOL allowReadOnly = FALSE);
    // Closes the key (its writes are written out); FALSE when that failed.
    BOOL Close();

    BOOL IsOpen() const { return m_key != nullptr; }
    BOOL IsReadOnly() const { return m_readOnly; }
    HKEY GetKey() const { return m_key; }
    const CString& GetKeyName() const { return m_name; }

    // FALSE when absent or of another type (a DWORD is never read as text).
    BOOL GetStringValue(LPCSTR name, CString& value) const;
    BOOL GetDWORDValue(LPCSTR name, DWORD& value) const;
    BOOL SetStringValue(LPCSTR name, LPCSTR value);
    BOOL SetDWORDValue(LPCSTR name, DWORD value);

    // The index'th value's name and type, or subkey's name; FALSE past the last.
    BOOL EnumerateValues(DWORD index, CString& name, DWORD& type) const;
    BOOL EnumerateKeys(DWORD index, CString& name) const;

    BOOL DeleteValue(LPCSTR name);
    // Deletes the subkey with everything below it.
    BOOL DeleteKey(LPCSTR name);

private:
    BOOL Opened(LONG rc, HKEY key, LPCSTR name, BOOL readOnly);

    HKEY m_root = nullptr;
    HKEY m_key = nullptr;
    BOOL m_readOnly = FALSE;
    CString m_name;
};
