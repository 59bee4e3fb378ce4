// Registering the test provider: its class in the registry (ProgID and
// name, so that it is found as the trading host's provider is) and its
// class object in the process.
#include "internal.h"

#include <oledb/classfactory.h>

#include <com/classes.h>

#include <mutex>

namespace vogtesting::provider {

namespace {

HRESULT CreateProvider(IUnknown** out) { return detail::CreateDataSource(out); }

StaticClassFactory factory(&CreateProvider);

} // namespace

HRESULT RegisterTestProvider()
{
    static std::once_flag once;
    static HRESULT registered = S_OK;
    std::call_once(once, [] {
        DWORD cookie = 0;
        registered =
            CoRegisterClassObject(CLSID_TestProvider, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    });
    if (FAILED(registered))
        return registered;
    // The registry may be a new one for each test, so it is written every time.
    com::ClassRegistration registration{kTestProviderProgId, "VogTest.Provider", kTestProviderName, "Both"};
    return com::RegisterClassEntry(CLSID_TestProvider, registration,
                                   com::ModulePathOf(reinterpret_cast<const void*>(&RegisterTestProvider)));
}

} // namespace vogtesting::provider
