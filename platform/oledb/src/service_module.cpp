// The service components as a server module of the class registry, so a
// consumer creates them by class id once the module is registered.
#include <oledb/components.h>

#include <com/classes.h>

#define SERVICE_EXPORT extern "C" __attribute__((visibility("default")))

SERVICE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    return oledb::GetServiceClassObject(clsid, iid, out);
}

// The objects' code lives in the data access library, which this module
// keeps loaded: the module stays while the process runs.
SERVICE_EXPORT HRESULT DllCanUnloadNow() { return S_FALSE; }

namespace {

HRESULT UpdateRegistry(bool doRegister)
{
    const std::string path = com::ModulePathOf(reinterpret_cast<const void*>(&DllGetClassObject));
    if (path.empty())
        return SELFREG_E_CLASS;
    return oledb::UpdateServiceRegistry(path, doRegister);
}

} // namespace

SERVICE_EXPORT HRESULT DllRegisterServer() { return UpdateRegistry(true); }

SERVICE_EXPORT HRESULT DllUnregisterServer() { return UpdateRegistry(false); }
