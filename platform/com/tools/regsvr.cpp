// Registers COM server modules in the machine's class registry (the
// VOG_MACHINE_ROOT registry), or removes them with -u, as an installer does.
#include <com/classes.h>
#include <com/control_registration.h>
#include <com/errorinfo.h>
#include <com/atl/base.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    bool unregister = false;
    std::vector<std::string> modules;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-u") == 0)
            unregister = true;
        else
            modules.emplace_back(argv[i]);
    }
    if (modules.empty()) {
        std::fprintf(stderr, "usage: %s [-u] module...\n", argv[0]);
        return 2;
    }
    int failures = 0;
    // The platform's own interfaces are named before any server is, as an
    // installed system has them.
    if (!unregister && FAILED(com::RegisterPlatformInterfaceNames())) {
        std::fprintf(stderr, "naming the platform's interfaces failed\n");
        ++failures;
    }
    for (const std::string& module : modules) {
        HRESULT hr = unregister ? com::UnregisterServerModule(module) : com::RegisterServerModule(module);
        if (SUCCEEDED(hr))
            continue;
        ++failures;
        std::string why;
        CComPtr<IErrorInfo> info;
        if (GetErrorInfo(0, &info) == S_OK) {
            CComBSTR description;
            info->GetDescription(&description);
            why = ": " + description.ToAnsi();
        }
        std::fprintf(stderr, "%s in %s failed with 0x%08X%s\n",
                     unregister ? "DllUnregisterServer" : "DllRegisterServer", module.c_str(),
                     static_cast<unsigned>(hr), why.c_str());
    }
    return failures ? 1 : 0;
}
