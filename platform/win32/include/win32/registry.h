// The registry: HKEY_LOCAL_MACHINE under win32::MachineRootDir(),
// HKEY_CURRENT_USER under win32::UserRootDir(), HKEY_CLASSES_ROOT as
// HKEY_LOCAL_MACHINE\Software\Classes. Each hive is one text file, rewritten
// whole (temporary file and rename) under a file lock, so that processes
// sharing a hive keep each other's writes.
//
// Writes are held in memory and written out together: when the last open key
// of the hive is closed, at RegFlushKey, and when the process ends normally.
// A write made through a predefined key while no key of its hive is open is
// written out at once. Keep one key open across a burst of writes so that the
// burst costs one rewrite, or make the burst inside a RegistryBatch, which
// also makes it reach the file whole or not at all.
//
// Key and value names compare case-insensitively (ASCII letters) and keep the
// case they were created with. Subkeys enumerate in name order, values in the
// order they were first set. Texts are in the active code page.
#pragma once

#include <win32/types.h>
#include <win32/win32_export.h>

using REGSAM = DWORD;
using PHKEY = HKEY*;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u));
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000003u));

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_EXECUTE = 0x20019;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

extern "C" {

// Opening for writing, or creating, is refused (ERROR_ACCESS_DENIED) where the
// process cannot rewrite the hive (a machine root without write permission).
WIN32_API LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
WIN32_API LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result);
WIN32_API LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                              void* security, PHKEY result, LPDWORD disposition);
WIN32_API LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result);
WIN32_API LONG RegCloseKey(HKEY key);
WIN32_API LONG RegFlushKey(HKEY key);

WIN32_API LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                               LPDWORD dataSize);
WIN32_API LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
// The default value of a subkey, as REG_SZ (the subkey is created by the set).
WIN32_API LONG RegQueryValue(HKEY key, LPCSTR subKey, LPSTR data, LONG* dataSize);
WIN32_API LONG RegSetValue(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD dataSize);
WIN32_API LONG RegDeleteValue(HKEY key, LPCSTR valueName);

// Fails with ERROR_ACCESS_DENIED while the key has subkeys, as on Windows NT.
WIN32_API LONG RegDeleteKey(HKEY key, LPCSTR subKey);
// Deletes the subkey with everything under it; a null or empty subKey empties the key itself.
WIN32_API LONG RegDeleteTree(HKEY key, LPCSTR subKey);

WIN32_API LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameChars, LPDWORD reserved, LPSTR keyClass,
                            LPDWORD classChars, FILETIME* lastWriteTime);
WIN32_API LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameChars);
WIN32_API LONG RegEnumValue(HKEY key, DWORD index, LPSTR name, LPDWORD nameChars, LPDWORD reserved, LPDWORD type,
                            LPBYTE data, LPDWORD dataSize);
WIN32_API LONG RegQueryInfoKey(HKEY key, LPSTR keyClass, LPDWORD classChars, LPDWORD reserved, LPDWORD subKeys,
                               LPDWORD maxSubKeyChars, LPDWORD maxClassChars, LPDWORD values, LPDWORD maxValueNameChars,
                               LPDWORD maxValueBytes, LPDWORD securityDescriptorBytes, FILETIME* lastWriteTime);

} // extern "C"

namespace win32 {

// How many times any hive file has been rewritten in this process (for tests
// that check that a burst of writes is written out once).
WIN32_API unsigned long RegistryFileRewrites();

// Writes out every hive's pending changes; ERROR_SUCCESS or the first failure.
// Inside a batch it writes nothing (the batch's end does).
WIN32_API LONG RegistryFlushAll();

// A scope that holds every write-out of the process back until its outermost
// end, where each hive it changed is rewritten once (a temporary file renamed
// into place), so that the burst is on disk whole or not at all. Scopes nest.
// The scope is process-wide: writes of other threads made meanwhile join it,
// since a write-out in between would put half the burst on disk.
class WIN32_API RegistryBatch {
public:
    RegistryBatch();
    // A scope left without Commit (an error or an exception in the middle of
    // the burst) abandons the whole batch: at the outermost end its changes
    // are dropped and the keys show what they held before.
    ~RegistryBatch();
    RegistryBatch(const RegistryBatch&) = delete;
    RegistryBatch& operator=(const RegistryBatch&) = delete;

    // Ends this level. At the outermost end: ERROR_SUCCESS when every changed
    // hive was written; otherwise the first failure (ERROR_CANCELLED when an
    // inner level was abandoned), and the batch's changes are dropped.
    LONG Commit();

private:
    bool open_ = true;
};

} // namespace win32
