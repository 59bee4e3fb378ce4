// The class objects of the service components, registered in the process.
#include <oledb/components.h>
#include <oledb/guids.h>

#include <com/classes.h>

#include <mutex>

namespace oledb {

namespace {

using Creator = HRESULT (*)(IUnknown** out);

template <class Interface, HRESULT (*Create)(Interface**)>
HRESULT CreateAs(IUnknown** out)
{
    Interface* object = nullptr;
    HRESULT hr = Create(&object);
    *out = object;
    return hr;
}

// A class object with static lifetime: the process's class table holds it
// until the end, so its reference count has nothing to free.
class StaticFactory final : public IClassFactory {
public:
    explicit StaticFactory(Creator create) : create_(create) {}

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid != IID_IUnknown && iid != IID_IClassFactory) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        IUnknown* object = nullptr;
        HRESULT hr = create_(&object);
        if (FAILED(hr))
            return hr;
        hr = object->QueryInterface(iid, out);
        object->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    Creator create_;
};

struct Component {
    const CLSID* clsid;
    StaticFactory factory;
};

Component kComponents[] = {
    {&CLSID_OLEDB_CONVERSIONLIBRARY, StaticFactory(&CreateAs<IDataConvert, CreateDataConvert>)},
    {&CLSID_EXTENDEDERRORINFO, StaticFactory(&CreateAs<IErrorRecords, CreateErrorObject>)},
    {&CLSID_MSDAINITIALIZE, StaticFactory(&CreateAs<IDataInitialize, CreateDataInitialize>)},
    {&CLSID_OLEDB_ROWPOSITIONLIBRARY, StaticFactory(&CreateAs<IRowPosition, CreateRowPosition>)},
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
