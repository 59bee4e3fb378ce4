/*
 * Loads shared libraries and looks up their symbols and export names. ShlibLoad returns a heap
 * object holding the module and a cache for its names; the other calls take that pointer, and
 * ShlibUnload ends its life.
 */
#include <halmek/shlib.h>

#include "elfnames.h"

#include <win32/error.h>
#include <win32/module.h>

#include <climits>
#include <new>
#include <optional>
#include <string>

namespace {

struct Shlib {
    HMODULE module;
    std::optional<std::string> names;
};

} // namespace

void* ShlibLoad(const char* file)
{
    HMODULE module = LoadLibraryA(file);
    if (!module)
        return nullptr;
    auto* lib = new (std::nothrow) Shlib{module, std::nullopt};
    if (!lib)
        FreeLibrary(module);
    return lib;
}

int ShlibUnload(void* library)
{
    auto* lib = static_cast<Shlib*>(library);
    if (!lib)
        return 0;
    int rc = FreeLibrary(lib->module);
    delete lib;
    return rc;
}

void* ShlibGetProc(void* library, const char* name)
{
    auto* lib = static_cast<Shlib*>(library);
    if (!lib || !name)
        return nullptr;
    FARPROC f = GetProcAddress(lib->module, name);
    // A name not found as given is tried once more with a leading underscore: "Open", then
    // "_Open".
    if (!f)
        f = GetProcAddress(lib->module, ("_" + std::string(name)).c_str());
    return reinterpret_cast<void*>(f);
}

const char* ShlibGetNames(void* library)
{
    auto* lib = static_cast<Shlib*>(library);
    if (!lib)
        return "";
    // The list is built on the first call and kept, so the returned pointer stays good until
    // ShlibUnload.
    if (!lib->names) {
        char path[PATH_MAX];
        DWORD n = GetModuleFileNameA(lib->module, path, sizeof path);
        lib->names = halmek::ExportNameList(n > 0 && n < sizeof path ? path : "");
    }
    return lib->names->c_str();
}
