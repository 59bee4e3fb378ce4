// The server module: its object map (the connection is the only creatable
// class), the exported entry points and the registration of the class.
#include <string>

#include <win32/registry.h>

#include "wrel_object.h"

namespace {

// Ties CWrel to its class id in the module's object map, and writes or removes the registry
// entries through which COM finds the class. UpdateRegistry opens the classes root once and passes
// that key to WriteKeys or RemoveKeys, whose helpers take paths relative to it and return registry
// codes. Those codes end there: the caller sees only S_OK or SELFREG_E_CLASS.
CComModule _Module;

BEGIN_OBJECT_MAP(ObjectMap)
OBJECT_ENTRY(CLSID_Wrel, CWrel)
END_OBJECT_MAP()

// The map is installed when the module is loaded.
[[maybe_unused]] const bool initialised = (_Module.Init(ObjectMap), true);

constexpr const char* kProgId = "ComWrel.Wrel.1";
constexpr const char* kVersionIndependentProgId = "ComWrel.Wrel";

std::string ClassKey() { return "CLSID\\" + com::GuidToString(CLSID_Wrel); }

// Sets the unnamed value of a subkey, creating the subkey when it is missing. The size passed
// leaves out the terminator, unlike in SetNamed.
LONG SetDefault(HKEY root, const std::string& subKey, const std::string& value)
{
    return RegSetValue(root, subKey.c_str(), REG_SZ, value.c_str(), static_cast<DWORD>(value.size()));
}

LONG SetNamed(HKEY root, const std::string& subKey, const char* name, const std::string& value)
{
    HKEY key = nullptr;
    LONG rc = RegCreateKey(root, subKey.c_str(), &key);
    if (rc != ERROR_SUCCESS)
        return rc;
    // The stored size of a REG_SZ value counts the terminator, hence the + 1: "Apartment" is
    // written as 10 bytes.
    rc = RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
    LONG closed = RegCloseKey(key);
    // The key is closed even after a failed write, and the write's error takes precedence over the
    // close's.
    return rc != ERROR_SUCCESS ? rc : closed;
}

LONG CreateEmpty(HKEY root, const std::string& subKey)
{
    HKEY key = nullptr;
    LONG rc = RegCreateKey(root, subKey.c_str(), &key);
    return rc != ERROR_SUCCESS ? rc : RegCloseKey(key);
}

LONG WriteKeys(HKEY root)
{
    const std::string clsid = com::GuidToString(CLSID_Wrel);
    const std::string key = ClassKey();
    // The initialisers run in order and all of them run, so a failed step does not stop the later
    // ones; the loop below then returns the first failure.
    const LONG steps[] = {
        SetDefault(root, kProgId, "ComWrel v1.0"),
        SetDefault(root, std::string(kProgId) + "\\CLSID", clsid),
        SetDefault(root, kVersionIndependentProgId, "Wrel"),
        SetDefault(root, std::string(kVersionIndependentProgId) + "\\CurVer", kProgId),
        SetDefault(root, key, "ComWrel"),
        SetDefault(root, key + "\\ProgID", kProgId),
        SetDefault(root, key + "\\VersionIndependentProgID", kVersionIndependentProgId),
        CreateEmpty(root, key + "\\Programmable"),
        SetDefault(root, key + "\\InprocServer32", _Module.ModulePath()),
        SetNamed(root, key + "\\InprocServer32", "ThreadingModel", "Apartment"),
    };
    for (LONG rc : steps)
        if (rc != ERROR_SUCCESS)
            return rc;
    return ERROR_SUCCESS;
}

LONG RemoveKeys(HKEY root)
{
    LONG failure = ERROR_SUCCESS;
    for (const std::string& subKey : {std::string(kProgId), std::string(kVersionIndependentProgId), ClassKey()}) {
        const LONG rc = RegDeleteTree(root, subKey.c_str());
        // A key that is already absent counts as removed, so unregistering twice succeeds. Other
        // failures do not stop the loop, and the first is kept: results 2 (not found), 5, 0 return
        // 5.
        if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND && failure == ERROR_SUCCESS)
            failure = rc;
    }
    return failure;
}

} // namespace

HRESULT CWrel::UpdateRegistry(BOOL doRegister)
{
    // One open key over the whole registration keeps it to one rewrite.
    HKEY root = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, nullptr, 0, KEY_ALL_ACCESS, &root) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    const LONG rc = doRegister ? WriteKeys(root) : RemoveKeys(root);
    const LONG closed = RegCloseKey(root);
    // A failed close fails the call even when each step before it succeeded.
    return rc == ERROR_SUCCESS && closed == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

DECLARE_COM_SERVER_EXPORTS(_Module)
