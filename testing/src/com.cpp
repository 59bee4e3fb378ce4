/*
 * Starts COM for a test and registers its server modules, reporting trouble as gtest failures; the
 * destructor shuts COM down only if it started.
 */
#include <vogtesting/com.h>

#include <com/classes.h>

#include <gtest/gtest.h>

namespace vogtesting {

ComScope::ComScope(const std::vector<std::string>& modules)
{
    const HRESULT started = CoInitialize(nullptr);
    initialised_ = SUCCEEDED(started);
    if (!initialised_) {
        ADD_FAILURE() << "CoInitialize failed: " << std::hex << started;
        ok_ = false;
        return;
    }
    for (const std::string& module : modules) {
        const HRESULT registered = com::RegisterServerModule(module);
        // Any result but S_OK counts as failure, yet the remaining modules are still tried.
        if (registered != S_OK) {
            ADD_FAILURE() << "cannot register " << module << ": " << std::hex << registered;
            ok_ = false;
        }
    }
}

ComScope::~ComScope()
{
    if (!initialised_)
        return;
    // Releases the thread's error object while COM is running and before unused modules are
    // unloaded.
    SetErrorInfo(0, nullptr);
    CoFreeUnusedLibraries();
    CoUninitialize();
}

} // namespace vogtesting
