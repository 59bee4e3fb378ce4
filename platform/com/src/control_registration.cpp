/*
 * Writes and removes the registry entries under HKEY_CLASSES_ROOT that describe controls, type
 * libraries and interface names. The functions that write here build key paths from GUID texts and
 * pass them to a local ClassesRoot object, which holds the open root key and the first error.
 * Callers therefore issue their writes in a row without checking each one, and read a single
 * result from Close at the end. Control registration first writes the plain class entry through
 * RegisterClassEntry, then adds the control's own keys.
 */
#include <com/control_registration.h>

#include <com/connection.h>
#include <com/errorinfo.h>
#include <com/running.h>
#include <com/stream.h>
#include <win32/codepage.h>
#include <win32/registry.h>

#include "guid_text.h"

#include <utility>

namespace com {
namespace {

// The automation proxy, which marshals any dual or dispatch interface.
constexpr GUID CLSID_AutomationProxy = MakeGuid("00020424-0000-0000-C000-000000000046");

std::string Narrow(const char16_t* text) { return text ? win32::WideToMultiByte(std::u16string_view(text)) : ""; }

// Major and minor in decimal, so version 1 and 0 gives "1.0". The same text names the key at
// registration and at removal, so both must build it here.
std::string VersionText(const TypeLibDesc& library)
{
    return std::to_string(library.majorVersion) + "." + std::to_string(library.minorVersion);
}

// An open HKEY_CLASSES_ROOT for a burst of writes (one registry rewrite),
// remembering the first failure.
class ClassesRoot {
public:
    ClassesRoot()
    {
        // A failed open is recorded as a failure at once. SetDefault, SetNamed and Create test
        // failure_ before they touch root_, so a null handle never reaches a write.
        if (RegOpenKeyEx(HKEY_CLASSES_ROOT, nullptr, 0, KEY_ALL_ACCESS, &root_) != ERROR_SUCCESS) {
            root_ = nullptr;
            failure_ = ERROR_ACCESS_DENIED;
        }
    }
    ~ClassesRoot()
    {
        if (root_)
            RegCloseKey(root_);
    }
    ClassesRoot(const ClassesRoot&) = delete;
    ClassesRoot& operator=(const ClassesRoot&) = delete;

    // RegSetValue creates missing keys along the path, so nested names such as "MiscStatus\1" need
    // no Create first. Its size leaves out the terminator, while RegSetValueEx in SetNamed counts
    // it.
    void SetDefault(const std::string& subKey, const std::string& text)
    {
        if (failure_ == ERROR_SUCCESS)
            Note(RegSetValue(root_, subKey.c_str(), REG_SZ, text.c_str(), static_cast<DWORD>(text.size())));
    }
    void SetNamed(const std::string& subKey, const char* name, const std::string& text)
    {
        if (failure_ != ERROR_SUCCESS)
            return;
        HKEY key = nullptr;
        LONG rc = RegCreateKey(root_, subKey.c_str(), &key);
        if (rc == ERROR_SUCCESS) {
            rc = RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                               static_cast<DWORD>(text.size() + 1));
            RegCloseKey(key);
        }
        Note(rc);
    }
    // A key that only has to exist.
    void Create(const std::string& subKey)
    {
        if (failure_ != ERROR_SUCCESS)
            return;
        HKEY key = nullptr;
        LONG rc = RegCreateKey(root_, subKey.c_str(), &key);
        if (rc == ERROR_SUCCESS)
            RegCloseKey(key);
        Note(rc);
    }
    // Unlike the writes, a removal still runs after an earlier failure, so one bad key does not
    // stop the rest of the clean-up. Only a root that never opened, or is already closed, prevents
    // it.
    void Remove(const std::string& subKey)
    {
        if (!root_)
            return;
        LONG rc = RegDeleteTree(root_, subKey.c_str());
        // A key that is already gone counts as removed, which lets unregistering run twice without
        // an error.
        if (rc != ERROR_FILE_NOT_FOUND)
            Note(rc);
    }
    // Returns false when the key cannot be read or its text does not fit the buffer; text is then
    // left as it was.
    bool Default(const std::string& subKey, std::string& text) const
    {
        if (!root_)
            return false;
        char buffer[1024];
        LONG size = sizeof buffer;
        if (RegQueryValue(root_, subKey.c_str(), buffer, &size) != ERROR_SUCCESS)
            return false;
        // The returned size counts the terminator: a braced GUID of 38 characters reports 39, and
        // 38 are kept.
        text.assign(buffer, size > 0 ? static_cast<size_t>(size) - 1 : 0);
        return true;
    }
    // Asking for the subkey at index 0 is enough to tell whether there are any. A key that cannot
    // be opened reports none.
    bool HasSubKeys(const std::string& subKey) const
    {
        HKEY key = nullptr;
        if (!root_ || RegOpenKeyEx(root_, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        char name[256];
        bool any = RegEnumKey(key, 0, name, sizeof name) == ERROR_SUCCESS;
        RegCloseKey(key);
        return any;
    }
    // Turns whichever Win32 error came first into the caller's single HRESULT. Clearing root_
    // keeps the destructor from closing the handle a second time, and later calls to Remove or
    // Default then do nothing.
    HRESULT Close(HRESULT failed)
    {
        if (root_) {
            Note(RegCloseKey(root_));
            root_ = nullptr;
        }
        return failure_ == ERROR_SUCCESS ? S_OK : failed;
    }

private:
    // Later errors are dropped, because the first one is usually the cause of those that follow.
    void Note(LONG rc)
    {
        if (rc != ERROR_SUCCESS && failure_ == ERROR_SUCCESS)
            failure_ = rc;
    }

    HKEY root_ = nullptr;
    LONG failure_ = ERROR_SUCCESS;
};

// Splits at '/', so "/lib/a.so" gives "/lib". A file directly under the root, "/a.so", keeps the
// slash and gives "/", and a bare name gives an empty string.
std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

} // namespace

HRESULT RegisterControlEntry(REFCLSID clsid, const ControlRegistration& registration, const std::string& modulePath)
{
    // The class entry comes first, and a failure there returns its own HRESULT before any control
    // key is written.
    HRESULT hr = RegisterClassEntry(clsid, registration.classEntry, modulePath);
    if (FAILED(hr))
        return hr;
    ClassesRoot root;
    std::string key = "CLSID\\" + GuidToString(clsid);
    root.Create(key + "\\Programmable");
    root.Create(key + "\\Control");
    root.Create(key + "\\Insertable");
    // The bitmap is named by module path and resource number, for example "/lib/a.so, 101" for
    // number 101.
    root.SetDefault(key + "\\ToolboxBitmap32", modulePath + ", " + std::to_string(registration.toolboxBitmap));
    root.SetDefault(key + "\\MiscStatus", "0");
    // The subkey "1" holds the status bits for the content aspect, while the default on MiscStatus
    // itself covers the other aspects. A null miscStatus is written as "0".
    root.SetDefault(key + "\\MiscStatus\\1", registration.miscStatus ? registration.miscStatus : "0");
    if (registration.typeLibrary) {
        root.SetDefault(key + "\\TypeLib", GuidToString(*registration.typeLibrary->libid));
        root.SetDefault(key + "\\Version", VersionText(*registration.typeLibrary));
    }
    return root.Close(SELFREG_E_CLASS);
}

HRESULT UnregisterControlEntry(REFCLSID clsid, const ControlRegistration& registration)
{
    return UnregisterClassEntry(clsid, registration.classEntry);
}

HRESULT RegisterTypeLibrary(const TypeLibDesc& library, const std::string& modulePath)
{
    ClassesRoot root;
    std::string libid = GuidToString(*library.libid);
    std::string key = "TypeLib\\" + libid + "\\" + VersionText(library);
    root.SetDefault(key, Narrow(library.helpString));
    root.SetDefault(key + "\\FLAGS", "0");
    root.SetDefault(key + "\\HELPDIR", FolderOf(modulePath));
    // The "0" is the language-neutral locale, and the module itself is named as the place where
    // the library is found.
    root.SetDefault(key + "\\0\\win32", modulePath);
    for (const InterfaceDesc* type : library.interfaces) {
        std::string entry = "Interface\\" + GuidToString(*type->iid);
        root.SetDefault(entry, Narrow(type->name));
        root.SetDefault(entry + "\\ProxyStubClsid32", GuidToString(CLSID_AutomationProxy));
        root.SetDefault(entry + "\\TypeLib", libid);
        // The version is a named value on the interface's TypeLib key, next to the default value
        // that holds the libid.
        root.SetNamed(entry + "\\TypeLib", "Version", VersionText(library));
    }
    return root.Close(SELFREG_E_TYPELIB);
}

HRESULT UnregisterTypeLibrary(const TypeLibDesc& library)
{
    ClassesRoot root;
    std::string libid = GuidToString(*library.libid);
    for (const InterfaceDesc* type : library.interfaces) {
        std::string entry = "Interface\\" + GuidToString(*type->iid);
        std::string named;
        // An interface entry is removed only while it still names this library. If another library
        // has since registered the same interface, its entry stays. The comparison is exact, which
        // works because GuidToString produced both texts.
        if (root.Default(entry + "\\TypeLib", named) && named == libid)
            root.Remove(entry);
    }
    root.Remove("TypeLib\\" + libid + "\\" + VersionText(library));
    // The libid key is shared by the versions of the library, so it goes only once no version is
    // left below it. This check has to follow the removal of this version's key.
    if (!root.HasSubKeys("TypeLib\\" + libid))
        root.Remove("TypeLib\\" + libid);
    return root.Close(SELFREG_E_TYPELIB);
}

HRESULT RegisterInterfaceName(REFIID iid, const char* name)
{
    ClassesRoot root;
    root.SetDefault("Interface\\" + GuidToString(iid), name ? name : "");
    return root.Close(SELFREG_E_CLASS);
}

HRESULT RegisterPlatformInterfaceNames()
{
    // The table holds pointers to the IID constants, so the loop dereferences them to build each
    // key.
    static const std::pair<const IID*, const char*> names[] = {
        {&IID_IUnknown, "IUnknown"},
        {&IID_IClassFactory, "IClassFactory"},
        {&IID_IDispatch, "IDispatch"},
        {&IID_ITypeInfo, "ITypeInfo"},
        {&IID_IErrorInfo, "IErrorInfo"},
        {&IID_ICreateErrorInfo, "ICreateErrorInfo"},
        {&IID_ISupportErrorInfo, "ISupportErrorInfo"},
        {&IID_IEnumUnknown, "IEnumUnknown"},
        {&IID_IEnumString, "IEnumString"},
        {&IID_IEnumVARIANT, "IEnumVARIANT"},
        {&IID_IPersist, "IPersist"},
        {&IID_ISequentialStream, "ISequentialStream"},
        {&IID_IStream, "IStream"},
        {&IID_IPersistStream, "IPersistStream"},
        {&IID_IPersistStreamInit, "IPersistStreamInit"},
        {&IID_IConnectionPoint, "IConnectionPoint"},
        {&IID_IConnectionPointContainer, "IConnectionPointContainer"},
        {&IID_IEnumConnections, "IEnumConnections"},
        {&IID_IEnumConnectionPoints, "IEnumConnectionPoints"},
        {&IID_IPropertyNotifySink, "IPropertyNotifySink"},
    };
    ClassesRoot root;
    for (const auto& [iid, name] : names)
        root.SetDefault("Interface\\" + GuidToString(*iid), name);
    return root.Close(SELFREG_E_CLASS);
}

} // namespace com
