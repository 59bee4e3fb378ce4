// A program whose exit handler, registered before anything used COM, makes
// an object and lets unused servers go: the handler runs after the class
// table's own end of run, as the destructor of a program's static object
// (one that ends COM, say) may.
#include "test_server.h"

#include <com/classes.h>

#include <cstdlib>
#include <unistd.h>

namespace {

void UseLate()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ICounter* counter = nullptr;
    if (CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ICounter,
                         reinterpret_cast<void**>(&counter)) != S_OK)
        _exit(3);
    counter->Release();
    CoFreeUnusedLibraries();
    CoUninitialize();
}

} // namespace

int main()
{
    std::atexit(UseLate);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (com::RegisterServerModule(COM_TEST_SERVER) != S_OK)
        return 1;
    // An object still alive at the end keeps its server loaded.
    static ICounter* kept = nullptr;
    if (CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ICounter,
                         reinterpret_cast<void**>(&kept)) != S_OK)
        return 2;
    return 0;
}
