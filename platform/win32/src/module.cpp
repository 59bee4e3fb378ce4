/*
 * Implements the Win32 module calls on the dynamic loader, with the handle from dlopen serving as
 * the HMODULE. Loading and looking up share one name search and differ in RTLD_NOLOAD, which finds
 * only what is already loaded. Failures set the Win32 last error, and those that come from the
 * loader also leave its text in a per-thread string. File paths come from the loader's records,
 * with /proc/self/exe standing in for the program itself.
 */
#include <win32/module.h>

#include <win32/error.h>

#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace {

thread_local std::string loaderError;

// dlerror hands out its text once and then clears it, so this must run before any other loader
// call.
void SetLoaderError(DWORD code)
{
    const char* e = dlerror();
    loaderError = e ? e : "";
    SetLastError(code);
}

// The name is tried as given first. A bare name such as "foo" is then tried as "libfoo.so" and
// "foo.so"; one with a slash or ".so" in it gets no second try.
HMODULE Open(const std::string& file, int mode)
{
    HMODULE m = dlopen(file.c_str(), mode);
    if (m || file.find('/') != std::string::npos || file.find(".so") != std::string::npos)
        return m;
    for (const std::string& alt : {"lib" + file + ".so", file + ".so"})
        if ((m = dlopen(alt.c_str(), mode)))
            return m;
    return nullptr;
}

std::string RealPath(const char* path)
{
    char resolved[PATH_MAX];
    return realpath(path, resolved) ? std::string(resolved) : std::string(path);
}

std::string ProgramPath()
{
    char buffer[PATH_MAX];
    // readlink writes no terminator, so one byte is kept back for it.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n < 0)
        return {};
    buffer[n] = '\0';
    return buffer;
}

} // namespace

HMODULE LoadLibraryA(LPCSTR file)
{
    if (!file || !*file) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HMODULE m = Open(file, RTLD_NOW | RTLD_LOCAL);
    if (!m)
        SetLoaderError(ERROR_MOD_NOT_FOUND);
    return m;
}

BOOL FreeLibrary(HMODULE module)
{
    if (!module || dlclose(module) != 0) {
        SetLoaderError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    if (!module || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Drops an older error, so that the text stored on failure belongs to this lookup.
    dlerror();
    void* p = dlsym(module, name);
    if (!p) {
        SetLoaderError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    FARPROC f;
    // Copies the bits because C++ does not guarantee a cast from an object pointer to a function
    // pointer.
    std::memcpy(&f, &p, sizeof f);
    return f;
}

HMODULE GetModuleHandleA(LPCSTR name)
{
    if (!name)
        return dlopen(nullptr, RTLD_NOW | RTLD_NOLOAD);
    HMODULE m = Open(name, RTLD_NOW | RTLD_NOLOAD);
    if (!m) {
        SetLoaderError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // NOLOAD still counts a reference; GetModuleHandle takes none.
    dlclose(m);
    return m;
}

BOOL GetModuleHandleExA(DWORD flags, LPCSTR name, HMODULE* module)
{
    if (!module) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *module = nullptr;
    if (!(flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)) {
        *module = GetModuleHandleA(name);
        return *module ? TRUE : FALSE;
    }
    // With this flag, name is an address inside the module and not a string. The file found for it
    // is reopened with NOLOAD to get the handle, which adds a reference that the caller keeps
    // unless the unchanged-refcount flag is set.
    Dl_info info{};
    if (!dladdr(name, &info) || !info.dli_fname) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    HMODULE m = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (!m) {
        SetLoaderError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    if (flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT)
        dlclose(m);
    *module = m;
    return TRUE;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    std::string path;
    link_map* map = nullptr;
    // The loader lists the main program under an empty name, so its handle is treated like a null
    // one. If dlinfo fails, map stays null and the empty path leads to ERROR_INVALID_HANDLE.
    if (!module || (dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && (!map->l_name || !*map->l_name)))
        path = ProgramPath();
    else if (map)
        path = RealPath(map->l_name);
    if (path.empty()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A path that does not fit is cut and size is returned: "/a/bcd" with size 5 leaves "/a/b" and
    // returns 5.
    if (path.size() + 1 > size) {
        std::memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

namespace win32 {

// Gives an empty string for an address that lies in no loaded module.
std::string ModulePathOf(const void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return {};
    // The program itself may be listed by the bare name it was started by.
    if (!std::strchr(info.dli_fname, '/'))
        return ProgramPath();
    return RealPath(info.dli_fname);
}

} // namespace win32
