/*
 * Keeps the process's COM state and answers class lookups from it. A thread first enters an
 * apartment; CoGetClassObject then looks among the class objects registered in the process and,
 * failing that, reads the server's path from the registry, loads the module and asks its
 * DllGetClassObject. Registered objects and loaded modules share one table under one lock, while
 * apartment state belongs to its thread. The registration functions write the same CLSID and
 * ProgID keys that the lookups read. Modules stay loaded until CoFreeUnusedLibraries finds them
 * idle, at the latest tried when the last initialised thread leaves.
 */
#include <com/classes.h>

#include <com/errorinfo.h>
#include <com/memory.h>
#include <win32/codepage.h>
#include <win32/registry.h>

#include "guid_text.h"
#include "thread_state.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <vector>

namespace com {
namespace {

// The model counts only while initCount is above zero; a thread that has left completely may come
// back with the other one.
struct Apartment {
    int initCount = 0;
    DWORD model = COINIT_APARTMENTTHREADED;
};
thread_local Apartment t_apartment;
// Threads whose initCount is above zero, not calls: one thread initialising three times adds one.
std::atomic<int> g_initialisedThreads{0};

struct ClassObjectEntry {
    DWORD cookie;
    CLSID clsid;
    // Holds a reference, taken by CoRegisterClassObject and given back by CoRevokeClassObject.
    IUnknown* object;
};

struct LoadedModule {
    void* handle = nullptr;
    // Null when the module exports no DllCanUnloadNow; CoFreeUnusedLibraries then keeps it loaded.
    DllCanUnloadNowFunction canUnloadNow = nullptr;
};

class ClassTable {
public:
    // Recursive because server code runs while it is held (QueryInterface, DllGetClassObject,
    // DllCanUnloadNow) and may ask for another class on the same thread.
    std::recursive_mutex mutex;
    std::vector<ClassObjectEntry> classObjects;
    // Keyed by the path text as registered. A map keeps its entries in place, so a pointer from
    // LoadModule survives a nested load that adds another entry.
    std::map<std::string, LoadedModule> modules;
    DWORD nextCookie = 1;
};

// Never destroyed: an exit handler or a static object's destructor that
// runs after the end of the run (ending COM, unloading servers) still finds
// it. The modules it holds stay loaded to the end as they would anyway.
ClassTable& Table()
{
    static ClassTable* const table = new ClassTable;
    return *table;
}

std::string ClsidKey(REFCLSID clsid) { return "CLSID\\" + GuidToString(clsid); }

// The default value (name null) or a named value of HKCR\subKey as text.
bool QueryText(const std::string& subKey, const char* name, std::string& out)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    // A value longer than the buffer makes the query fail, and so counts as not found.
    char buffer[4096];
    DWORD size = sizeof buffer, type = 0;
    LONG rc = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    out.assign(buffer, size);
    // The size read may include the terminator: "Both" stored with it comes back as 5 bytes and is
    // cut to 4 characters.
    while (!out.empty() && out.back() == '\0')
        out.pop_back();
    return true;
}

// A failure to load is reported with the loader's text as the thread's error info.
void ReportLoadError(const std::string& what)
{
    // Best effort: if the error object cannot be made, the caller still returns its HRESULT, only
    // without a description.
    ICreateErrorInfo* create = nullptr;
    if (FAILED(CreateErrorInfo(&create)))
        return;
    std::u16string description = win32::MultiByteToWide(what, CP_UTF8);
    create->SetDescription(const_cast<LPOLESTR>(description.c_str()));
    IErrorInfo* info = nullptr;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
        SetErrorInfo(0, info);
        info->Release();
    }
    create->Release();
}

// The caller must hold the table's mutex, since the map is searched and changed here without
// locking. The entry returned is owned by the table and lasts until the module is unloaded.
HRESULT LoadModule(const std::string& path, LoadedModule*& out)
{
    ClassTable& table = Table();
    auto it = table.modules.find(path);
    if (it == table.modules.end()) {
        // RTLD_NOW makes an unresolved symbol fail here rather than in a later call; RTLD_LOCAL
        // keeps the equally named exports of different servers apart.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // dlerror clears its text once read, so it is called once and the result kept.
            const char* why = ::dlerror();
            ReportLoadError(why ? why : ("cannot load " + path));
            return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
        }
        LoadedModule module;
        module.handle = handle;
        module.canUnloadNow = reinterpret_cast<DllCanUnloadNowFunction>(::dlsym(handle, "DllCanUnloadNow"));
        it = table.modules.emplace(path, module).first;
    }
    out = &it->second;
    return S_OK;
}

// Loads the module for this one call and leaves the table alone. If the module is already loaded,
// dlopen and dlclose only raise and lower its reference count, so the copy in use stays.
HRESULT CallModuleEntry(const std::string& modulePath, const char* entry)
{
    void* handle = ::dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        ReportLoadError(why ? why : ("cannot load " + modulePath));
        return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
    }
    auto function = reinterpret_cast<DllRegisterServerFunction>(::dlsym(handle, entry));
    // A module without the entry point gives CO_E_ERRORINDLL; otherwise the server's own result is
    // passed on.
    HRESULT hr = function ? function() : CO_E_ERRORINDLL;
    ::dlclose(handle);
    return hr;
}

LONG SetDefault(HKEY root, const std::string& subKey, const std::string& text)
{
    return RegSetValue(root, subKey.c_str(), REG_SZ, text.c_str(), static_cast<DWORD>(text.size()));
}

} // namespace

// Each write runs only if those before it succeeded. Nothing is rolled back, so after a failure
// the keys already written remain.
HRESULT RegisterClassEntry(REFCLSID clsid, const ClassRegistration& registration, const std::string& modulePath)
{
    // One open key over the whole registration keeps it to one rewrite.
    HKEY root = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, nullptr, 0, KEY_ALL_ACCESS, &root) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    std::string clsidText = GuidToString(clsid);
    std::string key = ClsidKey(clsid);
    std::string description = registration.description ? registration.description : "";
    LONG rc = SetDefault(root, key, description);
    if (rc == ERROR_SUCCESS)
        rc = SetDefault(root, key + "\\InprocServer32", modulePath);
    if (rc == ERROR_SUCCESS && registration.threadingModel) {
        HKEY server = nullptr;
        rc = RegCreateKey(root, (key + "\\InprocServer32").c_str(), &server);
        if (rc == ERROR_SUCCESS) {
            std::string model = registration.threadingModel;
            // Here the size counts the terminator, as RegSetValueEx expects for text.
            rc = RegSetValueEx(server, "ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(model.c_str()),
                               static_cast<DWORD>(model.size() + 1));
            RegCloseKey(server);
        }
    }
    // The link is written in both directions: ProgIDFromCLSID reads the ProgID key under the
    // class, CLSIDFromProgID the CLSID key under the ProgID.
    if (rc == ERROR_SUCCESS && registration.progId) {
        rc = SetDefault(root, key + "\\ProgID", registration.progId);
        if (rc == ERROR_SUCCESS)
            rc = SetDefault(root, registration.progId, description);
        if (rc == ERROR_SUCCESS)
            rc = SetDefault(root, std::string(registration.progId) + "\\CLSID", clsidText);
    }
    if (rc == ERROR_SUCCESS && registration.versionIndependentProgId) {
        std::string vip = registration.versionIndependentProgId;
        rc = SetDefault(root, key + "\\VersionIndependentProgID", vip);
        if (rc == ERROR_SUCCESS)
            rc = SetDefault(root, vip, description);
        if (rc == ERROR_SUCCESS)
            rc = SetDefault(root, vip + "\\CLSID", clsidText);
        // CurVer leads from the version-independent name to the versioned one; CLSIDFromProgID
        // follows it when the name has no CLSID of its own.
        if (rc == ERROR_SUCCESS && registration.progId)
            rc = SetDefault(root, vip + "\\CurVer", registration.progId);
    }
    // The close result counts too: a failure there fails the registration even when every write
    // succeeded.
    LONG closeRc = RegCloseKey(root);
    return rc == ERROR_SUCCESS && closeRc == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterClassEntry(REFCLSID clsid, const ClassRegistration& registration)
{
    HKEY root = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, nullptr, 0, KEY_ALL_ACCESS, &root) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    // Keeps the first real failure while the remaining keys are still removed. A key that is
    // already gone is no failure, so unregistering twice succeeds.
    LONG failure = ERROR_SUCCESS;
    auto remove = [&](const std::string& subKey) {
        LONG rc = RegDeleteTree(root, subKey.c_str());
        if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND && failure == ERROR_SUCCESS)
            failure = rc;
    };
    // A ProgID is removed only while its CLSID key still names this class; one since taken over by
    // another class is left alone.
    for (const char* progId : {registration.progId, registration.versionIndependentProgId}) {
        std::string named;
        GUID guid{};
        if (!progId || !QueryText(std::string(progId) + "\\CLSID", nullptr, named))
            continue;
        // Widening character by character is enough, because a valid GUID text is plain ASCII.
        std::u16string wide(named.begin(), named.end());
        if (ParseBracedGuid(wide.c_str(), guid) && guid == clsid)
            remove(progId);
    }
    remove(ClsidKey(clsid));
    LONG closeRc = RegCloseKey(root);
    return failure == ERROR_SUCCESS && closeRc == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

// The address may be that of any function or object inside the module. Gives the resolved absolute
// path, the loader's own name if that cannot be resolved, or an empty string when no module
// contains the address.
std::string ModulePathOf(const void* address)
{
    Dl_info info{};
    if (!::dladdr(address, &info) || !info.dli_fname)
        return std::string();
    char resolved[PATH_MAX];
    return ::realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

HRESULT RegisterServerModule(const std::string& modulePath) { return CallModuleEntry(modulePath, "DllRegisterServer"); }

HRESULT UnregisterServerModule(const std::string& modulePath)
{
    return CallModuleEntry(modulePath, "DllUnregisterServer");
}

// Empty both for a class that is not registered and for one without a ThreadingModel value.
std::string ThreadingModelOf(REFCLSID clsid)
{
    std::string model;
    QueryText(ClsidKey(clsid) + "\\InprocServer32", "ThreadingModel", model);
    return model;
}

size_t LoadedServerModules()
{
    std::lock_guard lock(Table().mutex);
    return Table().modules.size();
}

} // namespace com

using namespace com;

HRESULT CoInitializeEx(void*, DWORD coinit)
{
    // COINIT_MULTITHREADED has no bit of its own, so the absence of the apartment bit selects it.
    // Other flags are ignored.
    DWORD model = (coinit & COINIT_APARTMENTTHREADED) ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED;
    Apartment& apartment = t_apartment;
    // A refused call is not counted, so it must not be paired with a CoUninitialize.
    if (apartment.initCount > 0 && apartment.model != model)
        return RPC_E_CHANGED_MODE;
    apartment.model = model;
    // The first call on a thread gives S_OK and later ones S_FALSE; both count and need their own
    // CoUninitialize.
    if (apartment.initCount++ > 0)
        return S_FALSE;
    ++g_initialisedThreads;
    return S_OK;
}

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

HRESULT OleInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void OleUninitialize() { CoUninitialize(); }

void CoUninitialize()
{
    Apartment& apartment = t_apartment;
    // After two initialisations the first call here lowers the count to 1 and returns; the second
    // reaches 0 and does the cleanup. A surplus call changes nothing.
    if (apartment.initCount == 0 || --apartment.initCount > 0)
        return;
    ClearThreadErrorInfo();
    // The process's last apartment closing frees what it can, as on Windows.
    if (--g_initialisedThreads == 0)
        CoFreeUnusedLibraries();
}

HRESULT CoGetClassObject(REFCLSID clsid, CLSCTX context, void*, REFIID iid, void** object)
{
    if (!object)
        return E_INVALIDARG;
    *object = nullptr;
    if (t_apartment.initCount == 0)
        return CO_E_NOTINITIALIZED;
    ClassTable& table = Table();
    std::lock_guard lock(table.mutex);
    // Objects registered in the process come before the registry and are matched whatever the
    // context says. With two entries for one class, the earlier registration answers.
    for (const ClassObjectEntry& entry : table.classObjects)
        if (entry.clsid == clsid)
            return entry.object->QueryInterface(iid, object);
    if (!(context & CLSCTX_INPROC))
        return REGDB_E_CLASSNOTREG;
    // The lock is still held from here on, which LoadModule relies on and which keeps another
    // thread from unloading the module before its entry point has run.
    std::string path;
    if (!QueryText(ClsidKey(clsid) + "\\InprocServer32", nullptr, path) || path.empty())
        return REGDB_E_CLASSNOTREG;
    LoadedModule* module = nullptr;
    HRESULT hr = LoadModule(path, module);
    if (FAILED(hr))
        return hr;
    auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(::dlsym(module->handle, "DllGetClassObject"));
    if (!getClassObject)
        return CO_E_ERRORINDLL;
    return getClassObject(clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, CLSCTX context, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(outer, iid, object);
    // The factory was needed only for this one creation; its reference goes whether or not the
    // creation succeeded.
    factory->Release();
    return hr;
}

void CoFreeUnusedLibraries()
{
    ClassTable& table = Table();
    std::lock_guard lock(table.mutex);
    for (auto it = table.modules.begin(); it != table.modules.end();) {
        // Only S_OK permits unloading; S_FALSE means the server still has objects or locks. The
        // question and the dlclose happen under one lock, so no CoGetClassObject can come between
        // them.
        if (it->second.canUnloadNow && it->second.canUnloadNow() == S_OK) {
            ::dlclose(it->second.handle);
            it = table.modules.erase(it);
        } else {
            ++it;
        }
    }
}

// The context and the registration flags are ignored: an entry serves any number of requests until
// it is revoked.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, CLSCTX, DWORD, DWORD* cookie)
{
    if (!classObject || !cookie)
        return E_INVALIDARG;
    ClassTable& table = Table();
    std::lock_guard lock(table.mutex);
    classObject->AddRef();
    *cookie = table.nextCookie++;
    table.classObjects.push_back(ClassObjectEntry{*cookie, clsid, classObject});
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie)
{
    // The entry is taken out under the lock but released after it, so a destructor run by the last
    // Release does not execute with the table locked.
    IUnknown* object = nullptr;
    {
        ClassTable& table = Table();
        std::lock_guard lock(table.mutex);
        for (auto it = table.classObjects.begin(); it != table.classObjects.end(); ++it) {
            if (it->cookie == cookie) {
                object = it->object;
                table.classObjects.erase(it);
                break;
            }
        }
    }
    if (!object)
        return CO_E_OBJNOTREG;
    object->Release();
    return S_OK;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid)
{
    if (!progId || !clsid)
        return E_INVALIDARG;
    std::string name = win32::WideToMultiByte(std::u16string_view(progId, OleStrLen(progId)));
    std::string text;
    // A backslash would turn the name into a path to some deeper key, so such a name is refused
    // before the registry is read.
    if (name.empty() || name.find('\\') != std::string::npos)
        return CO_E_CLASSSTRING;
    // CurVer is followed one step only: the name it gives must have a CLSID key itself. That name
    // gets the same backslash check.
    if (!QueryText(name + "\\CLSID", nullptr, text)) {
        std::string current;
        if (!QueryText(name + "\\CurVer", nullptr, current) || current.find('\\') != std::string::npos ||
            !QueryText(current + "\\CLSID", nullptr, text))
            return CO_E_CLASSSTRING;
    }
    std::u16string wide = win32::MultiByteToWide(text);
    return ParseBracedGuid(wide.c_str(), *clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid)
{
    if (!clsid)
        return E_INVALIDARG;
    // A null text is valid and means CLSID_NULL.
    if (!text) {
        *clsid = CLSID_NULL;
        return S_OK;
    }
    // The braced form is tried first; any other text is looked up as a ProgID, and whatever goes
    // wrong there is reported as CO_E_CLASSSTRING.
    if (ParseBracedGuid(text, *clsid))
        return S_OK;
    return SUCCEEDED(CLSIDFromProgID(text, clsid)) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId)
{
    if (!progId)
        return E_INVALIDARG;
    *progId = nullptr;
    std::string name;
    if (!QueryText(ClsidKey(clsid) + "\\ProgID", nullptr, name) || name.empty())
        return REGDB_E_CLASSNOTREG;
    std::u16string wide = win32::MultiByteToWide(name);
    // Room for the terminator as well: a ProgID of 3 characters takes 4 units, 8 bytes. The caller
    // owns the block and frees it with CoTaskMemFree.
    auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(OLECHAR)));
    if (!out)
        return E_OUTOFMEMORY;
    std::copy(wide.begin(), wide.end(), out);
    out[wide.size()] = 0;
    *progId = out;
    return S_OK;
}
