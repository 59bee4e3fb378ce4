/*
 * Checks which registry keys are left by registering a control, a type library and interface
 * names, and which of them unregistering takes away. Tree flattens a branch of HKEY_CLASSES_ROOT
 * into a sorted map, using the recursive Collect, so a test can compare a whole branch at once and
 * a stray key fails it just as a missing one does. The tests run on ComTest's fresh root and so
 * see what they wrote themselves.
 */
#include <com/control_registration.h>

#include "com_fixture.h"
#include "test_library.h"

#include <map>
#include <string>

namespace {

// Every key under HKEY_CLASSES_ROOT\root as "path" (its default value) and
// "path@name" (a named value), with the texts.
using Keys = std::map<std::string, std::string>;

// Adds a key and everything below it to out. The parent stays the same while the path grows with
// the depth. The result goes through a parameter because ASSERT_EQ needs a function that returns
// void.
void Collect(HKEY parent, const std::string& path, Keys& out)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(parent, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS) << path;
    for (DWORD i = 0;; ++i) {
        char name[256];
        char data[1024];
        // The call overwrites both sizes with the lengths it found, so they must be set to the
        // full capacity again for each value.
        DWORD nameChars = sizeof name, size = sizeof data, type = 0;
        if (RegEnumValue(key, i, name, &nameChars, nullptr, &type, reinterpret_cast<LPBYTE>(data), &size) !=
            ERROR_SUCCESS)
            break;
        // The stored size may count the closing null, which is cut off: "1.0" held in 4 bytes
        // gives 3 characters. Empty data is kept as empty text.
        std::string text(data, size && data[size - 1] == '\0' ? size - 1 : size);
        // A value with an empty name is the key's default and goes under the bare path.
        out[nameChars ? path + "@" + name : path] = text;
    }
    // A key without a default value still gets an entry, so that its mere existence shows in the
    // comparison.
    if (!out.count(path))
        out[path] = "";
    for (DWORD i = 0;; ++i) {
        char name[256];
        if (RegEnumKey(key, i, name, sizeof name) != ERROR_SUCCESS)
            break;
        Collect(parent, path + "\\" + name, out);
    }
    RegCloseKey(key);
}

Keys Tree(const std::string& root)
{
    Keys keys;
    HKEY key = nullptr;
    // A missing branch gives an empty map instead of a failed assertion in Collect; the removal
    // checks depend on this.
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, root.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return keys;
    RegCloseKey(key);
    Collect(HKEY_CLASSES_ROOT, root, keys);
    return keys;
}

const com::ControlRegistration Registration{
    {"Gauge.Gauge.1", "Gauge.Gauge", "Gauge Control", "Apartment"}, &GaugeLibrary, " 133521", 101};

using ControlRegistrationTest = ComTest;

TEST_F(ControlRegistrationTest, AControlWritesAndRemovesExactlyItsKeys)
{
    const std::string module = "/opt/vog/lib/gauge.so";
    ASSERT_EQ(com::RegisterControlEntry(CLSID_Gauge, Registration, module), S_OK);
    ASSERT_EQ(com::RegisterTypeLibrary(GaugeLibrary, module), S_OK);
    const std::string clsid = "CLSID\\{7C3D2E13-5A6B-4C7D-8E9F-A0B1C2D3E4F5}";
    const std::string libid = "{7C3D2E12-5A6B-4C7D-8E9F-A0B1C2D3E4F5}";
    // Keys that serve as bare markers, such as Control, appear with empty text. The status text
    // must come back with its leading space, and the bitmap entry joins the module path and the
    // number 101.
    const Keys expectedClass{
        {clsid, "Gauge Control"},
        {clsid + "\\InprocServer32", module},
        {clsid + "\\InprocServer32@ThreadingModel", "Apartment"},
        {clsid + "\\ProgID", "Gauge.Gauge.1"},
        {clsid + "\\VersionIndependentProgID", "Gauge.Gauge"},
        {clsid + "\\Programmable", ""},
        {clsid + "\\Control", ""},
        {clsid + "\\Insertable", ""},
        {clsid + "\\ToolboxBitmap32", module + ", 101"},
        {clsid + "\\MiscStatus", "0"},
        {clsid + "\\MiscStatus\\1", " 133521"},
        {clsid + "\\TypeLib", libid},
        {clsid + "\\Version", "1.0"},
    };
    EXPECT_EQ(Tree(clsid), expectedClass);
    EXPECT_EQ(Tree("Gauge.Gauge"),
              (Keys{{"Gauge.Gauge", "Gauge Control"},
                    {"Gauge.Gauge\\CLSID", "{7C3D2E13-5A6B-4C7D-8E9F-A0B1C2D3E4F5}"},
                    {"Gauge.Gauge\\CurVer", "Gauge.Gauge.1"}}));
    const std::string lib = "TypeLib\\" + libid;
    // HELPDIR is the module's path without its file name: /opt/vog/lib/gauge.so gives
    // /opt/vog/lib.
    EXPECT_EQ(Tree(lib),
              (Keys{{lib, ""},
                    {lib + "\\1.0", "Gauge 1.0 Type Library"},
                    {lib + "\\1.0\\FLAGS", "0"},
                    {lib + "\\1.0\\HELPDIR", "/opt/vog/lib"},
                    {lib + "\\1.0\\0", ""},
                    {lib + "\\1.0\\0\\win32", module}}));
    const std::string gauge = "Interface\\{7C3D2E10-5A6B-4C7D-8E9F-A0B1C2D3E4F5}";
    EXPECT_EQ(Tree(gauge),
              (Keys{{gauge, "IGauge"},
                    {gauge + "\\ProxyStubClsid32", "{00020424-0000-0000-C000-000000000046}"},
                    {gauge + "\\TypeLib", libid},
                    {gauge + "\\TypeLib@Version", "1.0"}}));
    CLSID found{};
    EXPECT_EQ(CLSIDFromProgID(u"Gauge.Gauge", &found), S_OK);
    EXPECT_EQ(found, CLSID_Gauge);

    ASSERT_EQ(com::UnregisterControlEntry(CLSID_Gauge, Registration), S_OK);
    ASSERT_EQ(com::UnregisterTypeLibrary(GaugeLibrary), S_OK);
    // Covers the versioned name too, which was not compared above.
    for (const std::string& gone : {clsid, std::string("Gauge.Gauge"), std::string("Gauge.Gauge.1"), lib, gauge})
        EXPECT_TRUE(Tree(gone).empty()) << gone;
}

TEST_F(ControlRegistrationTest, AnotherLibrarysInterfaceKeysSurviveUnregistration)
{
    ASSERT_EQ(com::RegisterTypeLibrary(GaugeLibrary, "/opt/gauge.so"), S_OK);
    ASSERT_EQ(com::RegisterInterfaceName(DIID__GaugeEvents, "_GaugeEvents"), S_OK);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, nullptr, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    const std::string events = "Interface\\{7C3D2E11-5A6B-4C7D-8E9F-A0B1C2D3E4F5}";
    const std::string other = "{11111111-2222-3333-4444-555555555555}";
    // Points the event interface at a different library. The length 38 is that of a braced GUID:
    // 32 digits, 4 hyphens and 2 braces.
    ASSERT_EQ(RegSetValue(key, (events + "\\TypeLib").c_str(), REG_SZ, other.c_str(), 38), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(com::UnregisterTypeLibrary(GaugeLibrary), S_OK);
    EXPECT_TRUE(Tree("Interface\\{7C3D2E10-5A6B-4C7D-8E9F-A0B1C2D3E4F5}").empty());
    // The interface now belongs to the other library and keeps its name. Had the key been removed,
    // the map lookup would give empty text and the comparison would fail.
    EXPECT_EQ(Tree(events)[events], "_GaugeEvents");
}

TEST_F(ControlRegistrationTest, ThePlatformsInterfacesAreNamed)
{
    ASSERT_EQ(com::RegisterPlatformInterfaceNames(), S_OK);
    const std::string dispatch = "Interface\\{00020400-0000-0000-C000-000000000046}";
    // An exact match: the interface gets its name and no further keys or values.
    EXPECT_EQ(Tree(dispatch), (Keys{{dispatch, "IDispatch"}}));
    const std::string sink = "Interface\\{9BFBBC02-EFF1-101A-84ED-00AA00341D07}";
    EXPECT_EQ(Tree(sink), (Keys{{sink, "IPropertyNotifySink"}}));
}

} // namespace
