// The class objects of the service components, registered in the process.
#include <oledb/classfactory.h>
#include <oledb/components.h>
#include <oledb/guids.h>

#include <com/classes.h>

#include <mutex>

namespace oledb {

namespace {

template <class Interface, HRESULT (*Create)(Interface**)>
HRESULT CreateAs(IUnknown** out)
{
    Interface* object = nullptr;
    HRESULT hr = Create(&object);
    *out = object;
    return hr;
}

struct Component {
    const CLSID* clsid;
    StaticClassFactory factory;
};

Component kComponents[] = {
    {&CLSID_OLEDB_CONVERSIONLIBRARY, StaticClassFactory(&CreateAs<IDataConvert, CreateDataConvert>)},
    {&CLSID_EXTENDEDERRORINFO, StaticClassFactory(&CreateAs<IErrorRecords, CreateErrorObject>)},
    {&CLSID_MSDAINITIALIZE, StaticClassFactory(&CreateAs<IDataInitialize, CreateDataInitialize>)},
    {&CLSID_OLEDB_ROWPOSITIONLIBRARY, StaticClassFactory(&CreateAs<IRowPosition, CreateRowPosition>)},
    {&CLSID_DataLinks, StaticClassFactory(&CreateAs<IDBPromptInitialize, CreateDataLinks>)},
};

} // namespace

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

} // namespace oledb
