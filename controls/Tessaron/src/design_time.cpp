/*
 * Keeps one connection string in the machine's registry, as the default value of a key whose path
 * comes from the module's string table. Reading and writing both get that path split into parts
 * and walk down from HKEY_LOCAL_MACHINE one key at a time; reading only opens keys, while writing
 * creates those that are missing. Text to be stored is parsed, stripped of its secrets and
 * formatted again before the registry is touched. Failed writes are logged, whereas a failed read
 * just returns false.
 */
#include "design_time.h"

#include <mfc/resource.h>
#include <oledb/initstring.h>
#include <win32/codepage.h>
#include <win32/eventlog.h>
#include <win32/registry.h>

#include <cstdio>
#include <vector>

namespace tessaron {

namespace {

constexpr const char* kKeyPath = "Software\\Marrowfield\\Tessaron\\Design-time Connection String";

// The address of a function in this module identifies the module, so LoadString searches its own
// string table and not that of the host program.
HINSTANCE Module() { return AfxModuleOf(reinterpret_cast<const void*>(&RegisterStrings)); }

// The key path, one part per key.
std::vector<std::string> KeyParts()
{
    // The strings must be registered before LoadString, as this may be the first use of the table.
    RegisterStrings();
    char path[256] = {};
    LoadString(Module(), kDesignTimeKey, path, sizeof path);
    std::vector<std::string> parts;
    std::string part;
    for (const char* c = path; *c; ++c) {
        if (*c == '\\') {
            parts.push_back(part);
            part.clear();
        } else {
            part += *c;
        }
    }
    // The path does not end in a backslash, so the last part is still pending when the loop ends.
    // The registered path gives four parts.
    parts.push_back(part);
    return parts;
}

// Writes to stderr first, so the message is not lost when the event source cannot be opened.
// Callers pass a reason, a key part or an error number, never the connection text, which may hold
// a password.
void Log(const std::string& what)
{
    std::string text = "Tessaron: the design-time connection string was not stored: " + what;
    std::fprintf(stderr, "%s\n", text.c_str());
    if (HANDLE log = RegisterEventSourceA(nullptr, "vog")) {
        LPCSTR strings[] = {text.c_str()};
        ReportEventA(log, EVENTLOG_WARNING_TYPE, 0, 0, nullptr, 1, 0, strings, nullptr);
        DeregisterEventSource(log);
    }
}

} // namespace

void RegisterStrings()
{
    // A local static is initialised once even when threads race, so later calls do nothing.
    static const bool registered = [] {
        for (LANGID language : {LANG_ENGLISH_US, LANG_HUNGARIAN_HU})
            AfxRegisterStrings(language,
                               {{kProjectName, "Tessaron"},
                                {kPropPageTitle, "Tessaron"},
                                {kHelpFileName, "Help File Name"},
                                {kHelpString, "Your Help String"},
                                {kDesignTimeKey, kKeyPath}});
        return true;
    }();
    (void)registered;
}

bool ReadDesignTimeConnection(std::u16string& connection)
{
    connection.clear();
    HKEY key = HKEY_LOCAL_MACHINE;
    for (const std::string& part : KeyParts()) {
        HKEY next = nullptr;
        LONG result = RegOpenKeyEx(key, part.c_str(), 0, KEY_READ, &next);
        // Each parent is closed as soon as its child has been tried, whether or not that worked,
        // so one opened key at most is held. The predefined root is not ours to close.
        if (key != HKEY_LOCAL_MACHINE)
            RegCloseKey(key);
        if (result != ERROR_SUCCESS)
            return false;
        key = next;
    }
    char value[1024] = {};
    // The last byte is held back and stays zero, because a registry string may be stored without
    // its terminator. A value of more than 1023 bytes fails the query and counts as not stored.
    DWORD size = sizeof value - 1;
    DWORD type = 0;
    LONG result = RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ || value[0] == '\0')
        return false;
    // With length -1 the count includes the terminator: five single-byte characters give 6. So 0
    // means failure and 1 an empty text, and the final resize cuts the terminator off again.
    int chars = MultiByteToWideChar(CP_ACP, 0, value, -1, nullptr, 0);
    if (chars <= 1)
        return false;
    connection.resize(static_cast<size_t>(chars));
    MultiByteToWideChar(CP_ACP, 0, value, -1, connection.data(), chars);
    connection.resize(static_cast<size_t>(chars - 1));
    return true;
}

bool WriteDesignTimeConnection(const std::string& text)
{
    std::optional<oledb::InitEntries> entries = oledb::ParseInitString(text);
    if (!entries) {
        Log("the text is not an initialisation string");
        return false;
    }
    // What is stored is rebuilt from the parsed entries, not copied from text, so its spelling may
    // differ from the input.
    const std::string stored = oledb::FormatInitString(oledb::WithoutSecrets(*entries));
    HKEY key = HKEY_LOCAL_MACHINE;
    for (const std::string& part : KeyParts()) {
        HKEY next = nullptr;
        // Opens the key when it exists already. Keys created before a later part fails are left in
        // place.
        LONG result = RegCreateKeyEx(key, part.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &next, nullptr);
        if (key != HKEY_LOCAL_MACHINE)
            RegCloseKey(key);
        if (result != ERROR_SUCCESS) {
            Log("the key " + part + " cannot be created (error " + std::to_string(result) + ")");
            return false;
        }
        key = next;
    }
    // The size of a REG_SZ value is in bytes and counts the terminator, hence the + 1.
    LONG result = RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(stored.c_str()),
                                static_cast<DWORD>(stored.size() + 1));
    // Flushed at once: a write the machine's registry cannot keep is refused
    // here rather than lost later.
    if (result == ERROR_SUCCESS)
        result = RegFlushKey(key);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) {
        Log("the value cannot be written (error " + std::to_string(result) + ")");
        return false;
    }
    return true;
}

} // namespace tessaron
