// A program whose exit handler, registered before anything touched the
// registry, writes to it: the handler runs after the registry's own work at
// exit, as the destructor of a program's static object may.
#include <win32/registry.h>

#include <cstdlib>
#include <unistd.h>

namespace {

void WriteLate()
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Late", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        _exit(2);
    const char text[] = "yes";
    if (RegSetValueEx(key, "Written", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text) != ERROR_SUCCESS)
        _exit(3);
    RegCloseKey(key);
}

} // namespace

int main()
{
    std::atexit(WriteLate);
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Early", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return 1;
    RegCloseKey(key);
    return 0;
}
