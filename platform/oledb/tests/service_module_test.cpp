// The service components as a consumer on this system finds them: by class
// id through the class registry, after the registration tool registered the
// service module, with no call into this layer first. This executable calls
// nothing that registers them in the process.
#include <gtest/gtest.h>

#include <oledb/guids.h>
#include <oledb/services.h>
#include <vogtesting/com.h>
#include <vogtesting/temp_roots.h>

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the registration tool on the service module and answers its exit code.
int RunRegistrationTool(bool unregister)
{
    std::vector<std::string> args{VOGREGSVR_PROGRAM};
    if (unregister)
        args.emplace_back("-u");
    args.emplace_back(SERVICE_MODULE);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

struct Component {
    const char* name;
    const CLSID* clsid;
    const IID* iid;
};

const Component kComponents[] = {
    {"conversion", &CLSID_OLEDB_CONVERSIONLIBRARY, &IID_IDataConvert},
    {"error records", &CLSID_EXTENDEDERRORINFO, &IID_IErrorRecords},
    {"data initialisation", &CLSID_MSDAINITIALIZE, &IID_IDataInitialize},
    {"row position", &CLSID_OLEDB_ROWPOSITIONLIBRARY, &IID_IRowPosition},
    {"data links", &CLSID_DataLinks, &IID_IDBPromptInitialize},
};

HRESULT Create(const Component& c)
{
    IUnknown* object = nullptr;
    const HRESULT hr =
        CoCreateInstance(*c.clsid, nullptr, CLSCTX_INPROC_SERVER, *c.iid, reinterpret_cast<void**>(&object));
    if (object)
        object->Release();
    return hr;
}

TEST(ServiceModule, TheRegistrationToolMakesEveryComponentCreatableByClassId)
{
    vogtesting::TempRoots roots("oledb-service");
    vogtesting::ComScope com;
    ASSERT_TRUE(com.Ok());
    for (const Component& c : kComponents)
        EXPECT_EQ(Create(c), REGDB_E_CLASSNOTREG) << c.name << " before registration";

    ASSERT_EQ(RunRegistrationTool(false), 0);
    for (const Component& c : kComponents)
        EXPECT_EQ(Create(c), S_OK) << c.name;

    ASSERT_EQ(RunRegistrationTool(true), 0);
    for (const Component& c : kComponents)
        EXPECT_EQ(Create(c), REGDB_E_CLASSNOTREG) << c.name << " after removal";
}

} // namespace
