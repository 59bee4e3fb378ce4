// The class objects of the service components, registered in the process
// or handed out by the service module, and their class registry entries.
#include <oledb/classfactory.h>
#include <oledb/components.h>
#include <oledb/guids.h>

#include <com/classes.h>

#include <mutex>
#include <string>

namespace oledb {

namespace {

// Gives a typed create function the single signature that the factories in the table take. The
// pointer starts as null, so a create function that fails without setting it yields a null *out.
template <class Interface, HRESULT (*Create)(Interface**)> HRESULT CreateAs(IUnknown** out)
{
    Interface* object = nullptr;
    HRESULT hr = Create(&object);
    *out = object;
    return hr;
}

struct Component {
    const CLSID* clsid;
    StaticClassFactory factory;
    const char* description;
};

// One table drives registration, class object lookup and the registry entries, so a component
// added here appears in all three.
Component kComponents[] = {
    {&CLSID_OLEDB_CONVERSIONLIBRARY, StaticClassFactory(&CreateAs<IDataConvert, CreateDataConvert>),
     "Data conversion service"},
    {&CLSID_EXTENDEDERRORINFO, StaticClassFactory(&CreateAs<IErrorRecords, CreateErrorObject>),
     "Extended error records"},
    {&CLSID_MSDAINITIALIZE, StaticClassFactory(&CreateAs<IDataInitialize, CreateDataInitialize>),
     "Data initialisation service"},
    {&CLSID_OLEDB_ROWPOSITIONLIBRARY, StaticClassFactory(&CreateAs<IRowPosition, CreateRowPosition>),
     "Row position service"},
    {&CLSID_DataLinks, StaticClassFactory(&CreateAs<IDBPromptInitialize, CreateDataLinks>), "Data links"},
};

com::ClassRegistration RegistrationOf(const Component& c)
{
    com::ClassRegistration registration;
    registration.description = c.description;
    registration.threadingModel = "Both";
    return registration;
}

} // namespace

// Runs the registration once per process, and later calls return the outcome of that first run. A
// failure does not stop the loop: the other classes are still registered and the last failure is
// reported.
HRESULT RegisterServiceComponents()
{
    static std::once_flag once;
    static HRESULT result = S_OK;
    std::call_once(once, [] {
        for (Component& c : kComponents) {
            DWORD cookie = 0;
            HRESULT hr = CoRegisterClassObject(*c.clsid, &c.factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
            if (FAILED(hr))
                result = hr;
        }
    });
    return result;
}

HRESULT GetServiceClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The factories are static objects, so a class object is a reference to the table's own entry,
    // not a new allocation.
    for (Component& c : kComponents)
        if (*c.clsid == clsid)
            return c.factory.QueryInterface(iid, out);
    return CLASS_E_CLASSNOTAVAILABLE;
}

// Every component is attempted even after a failure, and the first failure is the one returned.
HRESULT UpdateServiceRegistry(const std::string& modulePath, bool doRegister)
{
    HRESULT result = S_OK;
    for (const Component& c : kComponents) {
        const HRESULT hr = doRegister ? com::RegisterClassEntry(*c.clsid, RegistrationOf(c), modulePath)
                                      : com::UnregisterClassEntry(*c.clsid, RegistrationOf(c));
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    }
    return result;
}

} // namespace oledb
