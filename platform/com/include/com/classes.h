// COM initialisation and the class registry.
//
// A COM server is a loadable module exporting DllGetClassObject,
// DllRegisterServer, DllUnregisterServer and DllCanUnloadNow. Registration
// writes, under HKEY_CLASSES_ROOT of our registry:
//   CLSID\{clsid}                          (default) description
//   CLSID\{clsid}\InprocServer32           (default) module path, ThreadingModel
//   CLSID\{clsid}\ProgID                   (default) ProgID
//   CLSID\{clsid}\VersionIndependentProgID (default) version-independent ProgID
//   <ProgID>\CLSID                         (default) {clsid}
//   <VersionIndependentProgID>\CLSID, \CurVer
// CoGetClassObject reads the module path and loads the module once; it stays
// loaded until CoFreeUnusedLibraries (or the last CoUninitialize) finds its
// DllCanUnloadNow answering S_OK. Class objects registered in the process by
// CoRegisterClassObject come first. Everything is in-process; the threading
// model is recorded and not otherwise enforced.
#pragma once

#include <com/com_export.h>
#include <com/guid.h>
#include <com/unknown.h>

#include <string>

using CLSCTX = DWORD;
constexpr CLSCTX CLSCTX_INPROC_SERVER = 0x1;
constexpr CLSCTX CLSCTX_INPROC_HANDLER = 0x2;
constexpr CLSCTX CLSCTX_LOCAL_SERVER = 0x4;
constexpr CLSCTX CLSCTX_REMOTE_SERVER = 0x10;
constexpr CLSCTX CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr CLSCTX CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr CLSCTX CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD COINIT_DISABLE_OLE1DDE = 0x4;
constexpr DWORD COINIT_SPEED_OVER_MEMORY = 0x8;

constexpr DWORD REGCLS_SINGLEUSE = 0;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;
constexpr DWORD REGCLS_MULTI_SEPARATE = 2;

// What a server module exports.
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();

extern "C" {

// S_OK the first time on a thread, S_FALSE again (each needs a CoUninitialize);
// RPC_E_CHANGED_MODE when the thread was initialised with the other model.
COM_API HRESULT CoInitialize(void* reserved);
COM_API HRESULT CoInitializeEx(void* reserved, DWORD coinit);
COM_API void CoUninitialize();
// COM for a user-interface thread (apartment model); nothing else of OLE
// needs starting here.
COM_API HRESULT OleInitialize(void* reserved);
COM_API void OleUninitialize();

// CO_E_NOTINITIALIZED on a thread that has not called CoInitialize.
// REGDB_E_CLASSNOTREG for an unknown class or a context without
// CLSCTX_INPROC_SERVER; HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND) when the
// module does not load; CO_E_ERRORINDLL when it lacks DllGetClassObject.
COM_API HRESULT CoGetClassObject(REFCLSID clsid, CLSCTX context, void* serverInfo, REFIID iid, void** object);
COM_API HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, CLSCTX context, REFIID iid, void** object);
// Call it where no other thread is releasing objects of those modules (the
// user-interface thread when idle): a module unloads the moment its count
// reaches zero, with no grace period.
COM_API void CoFreeUnusedLibraries();

COM_API HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, CLSCTX context, DWORD flags,
                                      DWORD* cookie);
COM_API HRESULT CoRevokeClassObject(DWORD cookie);

// CO_E_CLASSSTRING for a ProgID that is not registered (a version-independent
// ProgID is followed through CurVer when it has no CLSID of its own).
COM_API HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
// The ProgID in task memory; REGDB_E_CLASSNOTREG when the class has none.
COM_API HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);

} // extern "C"

namespace com {

struct ClassRegistration {
    const char* progId = nullptr; // "Vendor.Thing.1"; may be null
    const char* versionIndependentProgId = nullptr; // "Vendor.Thing"; may be null
    const char* description = nullptr;
    const char* threadingModel = "Apartment"; // "Apartment", "Free", "Both"; null: none
};

// Writes a class's registration as described above, for modulePath, in one
// registry rewrite; SELFREG_E_CLASS when the registry refuses.
COM_API HRESULT RegisterClassEntry(REFCLSID clsid, const ClassRegistration& registration,
                                   const std::string& modulePath);
// Removes CLSID\{clsid}, and each ProgID key only when it still names this
// class (so that another server's registration under the same name survives).
COM_API HRESULT UnregisterClassEntry(REFCLSID clsid, const ClassRegistration& registration);

// The file of the loaded module containing address (dladdr), absolute.
COM_API std::string ModulePathOf(const void* address);

// Loads a server module, calls its DllRegisterServer or DllUnregisterServer,
// and unloads it again, as a registration tool does.
COM_API HRESULT RegisterServerModule(const std::string& modulePath);
COM_API HRESULT UnregisterServerModule(const std::string& modulePath);

// The threading model registered for the class ("" when none or unregistered).
COM_API std::string ThreadingModelOf(REFCLSID clsid);

// How many server modules the process has loaded through the class registry.
COM_API size_t LoadedServerModules();

} // namespace com
