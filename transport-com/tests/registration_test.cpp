// The server module registered in a private registry, created through the
// class registry, and unregistered again.
#include "support.h"

#include <com/classes.h>
#include <win32/registry.h>

namespace comwreltest {
namespace {

using Registration = ComWrelTest;

// Reads a string value below HKEY_CLASSES_ROOT, the key's default value if name is null. Failures
// come back as marks that a table can compare: "<missing>" if the key cannot be opened, "<no
// value>" if the key is there but the value cannot be read.
std::string ClassesValue(const std::string& subKey, const char* name = nullptr)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<missing>";
    // Zero-filled, so that a shorter value stored without its terminator still ends properly.
    char text[1024] = {};
    DWORD size = sizeof text;
    DWORD type = 0;
    LONG rc = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? std::string(text) : "<no value>";
}

const std::string kClsid = "{23BA6C20-0578-11D2-BE2A-00C04FB95CA6}";

TEST_F(Registration, WritesTheKeysOfTheClass)
{
    struct Case {
        std::string key;
        const char* name;
        std::string value;
    };
    // Two marks matter here. "ComWrel.Wrel\\CLSID" must be missing, because the name without a
    // version leads to the class through CurVer, while "Programmable" must exist as a key with no
    // value.
    const Case cases[] = {
        {"ComWrel.Wrel.1", nullptr, "ComWrel v1.0"},
        {"ComWrel.Wrel.1\\CLSID", nullptr, kClsid},
        {"ComWrel.Wrel", nullptr, "Wrel"},
        {"ComWrel.Wrel\\CurVer", nullptr, "ComWrel.Wrel.1"},
        {"ComWrel.Wrel\\CLSID", nullptr, "<missing>"},
        {"CLSID\\" + kClsid, nullptr, "ComWrel"},
        {"CLSID\\" + kClsid + "\\ProgID", nullptr, "ComWrel.Wrel.1"},
        {"CLSID\\" + kClsid + "\\VersionIndependentProgID", nullptr, "ComWrel.Wrel"},
        {"CLSID\\" + kClsid + "\\Programmable", nullptr, "<no value>"},
        {"CLSID\\" + kClsid + "\\InprocServer32", nullptr, COMWREL_MODULE},
        {"CLSID\\" + kClsid + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {"CLSID\\{4DC144E6-50E6-11D2-B42D-0000F81A67F4}", nullptr, "<missing>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassesValue(c.key, c.name), c.value) << c.key;
}

TEST_F(Registration, CreatesByClassIdAndByProgId)
{
    // The first name has no CLSID key of its own, as the table above shows, so it resolves only by
    // following CurVer to the second.
    for (const char16_t* name : {u"ComWrel.Wrel", u"ComWrel.Wrel.1"}) {
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(name, &clsid), S_OK);
        EXPECT_EQ(clsid, CLSID_Wrel);
        CComPtr<IWrel> wrel;
        ASSERT_EQ(wrel.CoCreateInstance(name), S_OK);
        CComQIPtr<ISupportErrorInfo> support(wrel);
        ASSERT_TRUE(support);
        // The object vouches for error information on its own interface only, so a caller must ask
        // for the interface it has just used.
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IWrel), S_OK);
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IWrelTarget), S_FALSE);
        EXPECT_TRUE(CComQIPtr<IDispatch>(wrel));
        EXPECT_TRUE(CComQIPtr<IConnectionPointContainer>(wrel));
    }
    CComPtr<IWrelTarget> target;
    EXPECT_EQ(target.CoCreateInstance(CLSID_WrelTarget), REGDB_E_CLASSNOTREG) << "targets come only from NewTarget";
}

// Follows the module's count of living objects through releases in an order that leaves the target
// last.
TEST_F(Registration, ModuleUnloadsOnlyWhenNothingIsLeft)
{
    CComPtr<IWrel> wrel = Connect();
    CComPtr<IWrelTarget> target;
    ASSERT_EQ(wrel->NewTarget(&target), S_OK);
    wrel.Release();
    // Asks COM to unload the modules that report themselves unused. The target is still held, so
    // the count must remain 1.
    CoFreeUnusedLibraries();
    EXPECT_EQ(com::LoadedServerModules(), 1u) << "a target keeps its connection and the module";
    CComPtr<IWrel> parent;
    ASSERT_EQ(target->get_Parent(&parent), S_OK);
    EXPECT_TRUE(parent);
    // The parent pointer is a reference too. Both it and the target must go before the next call
    // can bring the count to 0.
    parent.Release();
    target.Release();
    CoFreeUnusedLibraries();
    EXPECT_EQ(com::LoadedServerModules(), 0u);
    // Loaded again, the module makes its window class anew.
    CComPtr<IWrel> again = Connect();
    EXPECT_TRUE(again);
}

TEST_F(Registration, UnregisteringRemovesTheKeys)
{
    // The module was registered for this test by SetUp(), in a registry of the test's own, so
    // removing it here does not disturb other tests.
    ASSERT_EQ(com::UnregisterServerModule(COMWREL_MODULE), S_OK);
    for (const std::string& key : {std::string("ComWrel.Wrel.1"), std::string("ComWrel.Wrel"), "CLSID\\" + kClsid})
        EXPECT_EQ(ClassesValue(key), "<missing>") << key;
    // The parent key has to survive because other classes are registered below it. Either its
    // value or "<no value>" satisfies the check.
    EXPECT_NE(ClassesValue("CLSID"), "<missing>") << "the CLSID key itself stays";
    CComPtr<IWrel> wrel;
    EXPECT_EQ(wrel.CoCreateInstance(CLSID_Wrel), REGDB_E_CLASSNOTREG);
}

} // namespace
} // namespace comwreltest
