// Registering the test provider: its class in the registry (ProgID and
// name, so that it is found as the trading host's provider is) and its
// class object in the process.
#include "internal.h"

#include <com/classes.h>

#include <mutex>

namespace oledb::testing {

namespace {

class ProviderFactory final : public IClassFactory {
public:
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
    // Static lifetime: the process's class table keeps it to the end.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        CComPtr<IUnknown> source;
        HRESULT hr = detail::CreateDataSource(&source);
        return FAILED(hr) ? hr : source->QueryInterface(iid, out);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

ProviderFactory factory;

} // namespace

HRESULT RegisterTestProvider()
{
    static std::once_flag once;
    static HRESULT registered = S_OK;
    std::call_once(once, [] {
        DWORD cookie = 0;
        registered = CoRegisterClassObject(CLSID_TestProvider, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                           &cookie);
    });
    if (FAILED(registered))
        return registered;
    // The registry may be a new one for each test, so it is written every time.
    com::ClassRegistration registration{kTestProviderProgId, "VogTest.Provider", kTestProviderName, "Both"};
    return com::RegisterClassEntry(CLSID_TestProvider, registration,
                                   com::ModulePathOf(reinterpret_cast<const void*>(&RegisterTestProvider)));
}

} // namespace oledb::testing
