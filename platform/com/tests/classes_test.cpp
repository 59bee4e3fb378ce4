/*
 * Registers a test server module into a fresh per-test root and checks what follows through
 * registry reads and the COM entry points: names, creation, unloading, removal and error reports.
 * The ClassRegistry fixture registers the module before a test body runs, so tests start with
 * CLSID_TestCounter creatable, and its teardown lets idle modules go before the base fixture ends
 * COM and drops the root. The tests that count loaded modules rely on that order. The
 * initialisation test stays outside the fixture because it needs a thread on which COM has not
 * been started.
 */
#include "com_fixture.h"
#include "test_server.h"

#include <com/atl.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kServer = COM_TEST_SERVER;

class ClassRegistry : public ComTest {
protected:
    void SetUp() override
    {
        // The base makes the temporary root and starts COM, so it must run before registration
        // writes its keys.
        ComTest::SetUp();
        ASSERT_EQ(com::RegisterServerModule(kServer), S_OK);
    }
    void TearDown() override
    {
        // By now the test body's own pointers are destroyed and no longer hold the module. This
        // has to come before the base teardown, which ends the COM scope.
        CoFreeUnusedLibraries();
        ComTest::TearDown();
    }
};

// Reads the default text of a key under HKEY_CLASSES_ROOT. A failed read gives a marker instead of
// an empty string, so an absent key can be told from one whose text is empty.
std::string ClassesValue(const std::string& subKey)
{
    char text[512] = {};
    // In and out: the buffer's capacity goes in, and the call writes the text's size back.
    LONG size = sizeof text;
    if (RegQueryValue(HKEY_CLASSES_ROOT, subKey.c_str(), text, &size) != ERROR_SUCCESS)
        return "<missing>";
    return text;
}

TEST_F(ClassRegistry, RegistrationIsOneRegistryRewrite)
{
    // Taken after SetUp has registered once, so the difference covers just the repeated
    // registration: its whole set of keys must cost a single rewrite.
    unsigned long before = win32::RegistryFileRewrites();
    ASSERT_EQ(com::RegisterServerModule(kServer), S_OK);
    EXPECT_EQ(win32::RegistryFileRewrites(), before + 1);
}

TEST_F(ClassRegistry, RegistrationWritesClsidProgIdAndModule)
{
    std::string clsid = com::GuidToString(CLSID_TestCounter);
    EXPECT_EQ(ClassesValue("CLSID\\" + clsid), "Test counter");
    EXPECT_EQ(ClassesValue("CLSID\\" + clsid + "\\InprocServer32"), kServer);
    EXPECT_EQ(ClassesValue("CLSID\\" + clsid + "\\ProgID"), "VogTest.Counter.1");
    EXPECT_EQ(ClassesValue("CLSID\\" + clsid + "\\VersionIndependentProgID"), "VogTest.Counter");
    // The links run both ways: the CLSID key names its ProgIDs, and the ProgID key leads back to
    // the CLSID.
    EXPECT_EQ(ClassesValue("VogTest.Counter.1\\CLSID"), clsid);
    EXPECT_EQ(ClassesValue("VogTest.Counter\\CurVer"), "VogTest.Counter.1");
    EXPECT_EQ(com::ThreadingModelOf(CLSID_TestCounter), "Apartment");

    CLSID found{};
    ASSERT_EQ(CLSIDFromProgID(u"VogTest.Counter.1", &found), S_OK);
    EXPECT_EQ(found, CLSID_TestCounter);
    // Lookup ignores case, and CLSIDFromString takes a ProgID as well as the braced form.
    ASSERT_EQ(CLSIDFromProgID(u"vogtest.counter", &found), S_OK);
    EXPECT_EQ(found, CLSID_TestCounter);
    ASSERT_EQ(CLSIDFromString(u"VogTest.Counter", &found), S_OK);
    EXPECT_EQ(found, CLSID_TestCounter);
    EXPECT_EQ(CLSIDFromProgID(u"VogTest.Missing", &found), CO_E_CLASSSTRING);
    // A backslash would make the name a path to some other key, so it has to be refused as a class
    // string.
    EXPECT_EQ(CLSIDFromProgID(u"CLSID\\..", &found), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString(u"VogTest.Missing", &found), CO_E_CLASSSTRING);

    LPOLESTR progId = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(CLSID_TestCounter, &progId), S_OK);
    EXPECT_EQ(std::u16string(progId), u"VogTest.Counter.1");
    // The returned string comes from the task allocator and belongs to the caller.
    CoTaskMemFree(progId);
    EXPECT_EQ(ProgIDFromCLSID(IID_IUnknown, &progId), REGDB_E_CLASSNOTREG);
}

TEST_F(ClassRegistry, CreatesByClsidAndProgIdFromTheModule)
{
    CComPtr<ICounter> counter;
    ASSERT_EQ(counter.CoCreateInstance(CLSID_TestCounter), S_OK);
    EXPECT_EQ(com::LoadedServerModules(), 1u);
    ASSERT_EQ(counter->Increment(3), S_OK);

    CComPtr<ICounter> second;
    ASSERT_EQ(second.CoCreateInstance(u"VogTest.Counter"), S_OK);
    // The second object comes from the same class but has its own state: its value is 0 although
    // the first was raised by 3.
    EXPECT_FALSE(second.IsEqualObject(counter));
    LONG value = -1;
    ASSERT_EQ(second->get_Value(&value), S_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(com::LoadedServerModules(), 1u) << "the module is loaded once";

    CComPtr<IUnknown> none;
    // The class exists but its object does not offer the interface asked for, so the call fails
    // and the output must stay null.
    EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_IClassFactory,
                               reinterpret_cast<void**>(&none)),
              E_NOINTERFACE);
    EXPECT_EQ(none.p, nullptr);
    // A non-null outer object asks for aggregation, which this class refuses.
    CComPtr<IUnknown> outer(counter);
    EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, outer, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&none)),
              CLASS_E_NOAGGREGATION);
    // The class is registered in-process, so a request limited to a local server finds nothing.
    EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&none)),
              REGDB_E_CLASSNOTREG);
}

TEST_F(ClassRegistry, ModuleUnloadsOnceNothingHoldsIt)
{
    CComPtr<ICounter> counter;
    ASSERT_EQ(counter.CoCreateInstance(CLSID_TestCounter), S_OK);
    CoFreeUnusedLibraries();
    EXPECT_EQ(com::LoadedServerModules(), 1u) << "a live object keeps its module";
    counter.Release();

    CComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_TestCounter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    // The lock is taken and the factory then released, so that the lock alone keeps the module
    // loaded.
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    factory.Release();
    CoFreeUnusedLibraries();
    EXPECT_EQ(com::LoadedServerModules(), 1u) << "a server lock keeps its module";

    // The lock count belongs to the module, not to one factory pointer, so a newly fetched factory
    // can undo the earlier lock.
    ASSERT_EQ(CoGetClassObject(CLSID_TestCounter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    ASSERT_EQ(factory->LockServer(FALSE), S_OK);
    factory.Release();
    CoFreeUnusedLibraries();
    EXPECT_EQ(com::LoadedServerModules(), 0u);

    // And it loads again when asked.
    ASSERT_EQ(counter.CoCreateInstance(CLSID_TestCounter), S_OK);
    EXPECT_EQ(com::LoadedServerModules(), 1u);
}

TEST_F(ClassRegistry, UnregisterRemovesOnlyItsOwnNames)
{
    // Another class has since taken the version-independent name.
    ASSERT_EQ(
        RegSetValue(HKEY_CLASSES_ROOT, "VogTest.Counter\\CLSID", REG_SZ, "{00000000-0000-0000-0000-000000000001}", 0),
        ERROR_SUCCESS);
    // Unregistering has to compare the name's CLSID with its own before removing it: the versioned
    // name goes, while the taken-over one keeps its new text.
    ASSERT_EQ(com::UnregisterServerModule(kServer), S_OK);
    EXPECT_EQ(ClassesValue("CLSID\\" + com::GuidToString(CLSID_TestCounter)), "<missing>");
    EXPECT_EQ(ClassesValue("VogTest.Counter.1\\CLSID"), "<missing>");
    EXPECT_EQ(ClassesValue("VogTest.Counter\\CLSID"), "{00000000-0000-0000-0000-000000000001}");
    CComPtr<ICounter> counter;
    EXPECT_EQ(counter.CoCreateInstance(CLSID_TestCounter), REGDB_E_CLASSNOTREG);
}

TEST_F(ClassRegistry, AVersionIndependentNameFollowsCurVer)
{
    // With the direct CLSID key gone, the lookup has to go from VogTest.Counter through CurVer to
    // VogTest.Counter.1 and take the CLSID there.
    ASSERT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "VogTest.Counter\\CLSID"), ERROR_SUCCESS);
    CLSID found{};
    ASSERT_EQ(CLSIDFromProgID(u"VogTest.Counter", &found), S_OK);
    EXPECT_EQ(found, CLSID_TestCounter);
}

TEST_F(ClassRegistry, AMissingModuleIsReported)
{
    // Writing the entry succeeds although the module does not exist; the failure appears at
    // creation, and the error info names the module. Registering through the module itself fails
    // at once.
    CLSID ghost = com::MakeGuid("{0D1E2F30-0000-4000-8000-000000000001}");
    com::ClassRegistration registration;
    registration.progId = "VogTest.Ghost.1";
    ASSERT_EQ(com::RegisterClassEntry(ghost, registration, (roots_->Path() / "no-such-module.so").string()), S_OK);
    CComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(ghost, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
              HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
    CComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    CComBSTR description;
    info->GetDescription(&description);
    EXPECT_NE(description.ToAnsi().find("no-such-module"), std::string::npos) << description.ToAnsi();
    EXPECT_EQ(com::RegisterServerModule((roots_->Path() / "no-such-module.so").string()),
              HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
}

TEST_F(ClassRegistry, ClassObjectsRegisteredInTheProcessComeFirst)
{
    class Factory : public CComObjectRootEx<CComSingleThreadModel>, public IClassFactory {
    public:
        BEGIN_COM_MAP(Factory)
        COM_INTERFACE_ENTRY(IClassFactory)
        END_COM_MAP()
        HRESULT CreateInstance(IUnknown*, REFIID, void** out) override
        {
            *out = nullptr;
            // An unusual result on purpose: seeing E_ABORT proves that this factory was asked and
            // not the registered module.
            return E_ABORT;
        }
        HRESULT LockServer(BOOL) override { return S_OK; }
    };
    CComObject<Factory>* factory = nullptr;
    ASSERT_EQ(CComObject<Factory>::CreateInstance(&factory), S_OK);
    // CreateInstance hands back an object with no references yet, so this pointer takes the first
    // one.
    CComPtr<IClassFactory> hold(factory);
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(CLSID_TestCounter, hold, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    CComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
              E_ABORT);
    ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
    // A cookie can be revoked once. After that, creation falls back to the registered module and
    // succeeds.
    EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
    EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
              S_OK);
}

TEST_F(ClassRegistry, ObjectsAreSharedAcrossThreads)
{
    CComPtr<ICounter> shared;
    ASSERT_EQ(shared.CoCreateInstance(CLSID_TestCounter), S_OK);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&shared] {
            CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            for (int i = 0; i < 500; ++i) {
                // Copying and dropping the pointer on four threads stresses the shared reference
                // count, while the fresh objects stress creation and release.
                CComPtr<ICounter> mine(shared);
                mine->Increment(1);
                CComPtr<ICounter> fresh;
                if (SUCCEEDED(fresh.CoCreateInstance(CLSID_TestCounter)))
                    fresh->Increment(1);
            }
            CoUninitialize();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    LONG value = 0;
    ASSERT_EQ(shared->get_Value(&value), S_OK);
    // 4 threads times 500 increments; the increments on fresh objects do not count here.
    EXPECT_EQ(value, 2000);
    // Release reports the references left. Getting 1, for the shared pointer itself, shows that
    // the threads neither leaked nor lost one.
    shared->AddRef();
    EXPECT_EQ(shared->Release(), 1u);
}

// The class table lives until the process ends: an exit handler or a
// static object's destructor that runs after its end of run still makes
// objects and unloads servers.
TEST_F(ClassRegistry, AnObjectMadeAtTheVeryEndOfTheProcessIsMadeAndLetGo) { EXPECT_EQ(std::system(COM_LATE_USER), 0); }

TEST(ComInitialisation, CountsPerThreadAndIsRequired)
{
    CComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // S_FALSE still counts as an initialisation and needs its own CoUninitialize, while the
    // refused change of mode does not. Hence two calls follow, after which the thread may choose
    // the other mode.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    // OleInitialize needs an apartment thread, so it is refused until the multithreaded
    // initialisation has been undone.
    EXPECT_EQ(OleInitialize(nullptr), RPC_E_CHANGED_MODE);
    CoUninitialize();
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    OleUninitialize();
}

} // namespace
