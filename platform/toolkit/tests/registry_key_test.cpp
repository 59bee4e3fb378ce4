/*
 * Exercises SECRegistry as a cursor over one hive: Connect picks the hive, and Open or Create then
 * moves the object to a key on which the value and enumeration calls work. The tests check that
 * failures are told apart by the last error, and that deleting shifts the indexes used for
 * enumeration.
 */
#include <toolkit/registry_key.h>

#include <win32/error.h>

#include <gtest/gtest.h>
#include <vogtesting/temp_roots.h>

#include <string>
#include <vector>

namespace {

// Each test keeps its registry and files in a tree of its own.
class RegistryKey : public ::testing::Test {
protected:
    vogtesting::TempRoots roots_{"vog-toolkit"};
};

const char* kProvider = "Software\\ToolkitTests\\RegistryKey\\Vog Data Provider";
const char* kTables = "Software\\ToolkitTests\\RegistryKey\\Vog Data Provider\\Permanent Tables";

TEST_F(RegistryKey, CreatesOpensAndReadsBackValuesOfTheirOwnType)
{
    SECRegistry key;
    EXPECT_FALSE(key.Open(kProvider)) << "not connected";
    ASSERT_TRUE(key.Connect(HKEY_LOCAL_MACHINE));
    // Fails although the object is connected, because opening does not create a key.
    EXPECT_FALSE(key.Open(kTables));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    ASSERT_TRUE(key.Create(kProvider));
    EXPECT_FALSE(key.IsReadOnly());
    ASSERT_TRUE(key.SetDWORDValue("Data Cache", 1));
    ASSERT_TRUE(key.SetStringValue("Data Cache Path", "/var/cache/vog"));
    ASSERT_TRUE(key.Close());

    // Close gave up the key but not the hive, so no second Connect is needed.
    ASSERT_TRUE(key.Open(kProvider, TRUE));
    DWORD cache = 0;
    CString path;
    EXPECT_TRUE(key.GetDWORDValue("Data Cache", cache));
    EXPECT_EQ(cache, 1u);
    // Value names are matched without regard to case.
    EXPECT_TRUE(key.GetStringValue("data cache path", path));
    EXPECT_STREQ(path, "/var/cache/vog");
    // A value of another type is not converted, and its error differs from that of a missing
    // value.
    EXPECT_FALSE(key.GetStringValue("Data Cache", path));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATATYPE));
    EXPECT_FALSE(key.GetDWORDValue("Data Cache Path", cache));
    EXPECT_FALSE(key.GetDWORDValue("Missing", cache));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryKey, EnumeratesAndDeletesValuesAndKeysWithTheirSubkeys)
{
    SECRegistry key;
    ASSERT_TRUE(key.Connect(HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(key.Create(kTables));
    const char* names[] = {"VogSecRep", "VogBoardRep", "VogUserRep"};
    for (const char* name : names)
        ASSERT_TRUE(key.SetStringValue(name, name[3] == 'S' ? "Static" : ""));
    ASSERT_TRUE(key.Create("Software\\ToolkitTests\\RegistryKey\\Watches\\Banks\\Filter\\Or-0"));
    ASSERT_TRUE(key.Create("Software\\ToolkitTests\\RegistryKey\\Watches\\Lenders"));

    // The two Create calls moved the object to other keys, so the table key has to be opened
    // again.
    ASSERT_TRUE(key.Open(kTables));
    std::vector<std::string> seen;
    CString name;
    DWORD type = 0;
    for (DWORD i = 0; key.EnumerateValues(i, name, type); ++i) {
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        seen.push_back(name.str());
    }
    // A failed call ends the loop, and this code tells the end of the list from a real error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
    EXPECT_EQ(seen, (std::vector<std::string>{"VogSecRep", "VogBoardRep", "VogUserRep"}));
    EXPECT_TRUE(key.DeleteValue("VogBoardRep"));
    EXPECT_FALSE(key.DeleteValue("VogBoardRep"));
    // Later values move up after a deletion: "VogUserRep" was at index 2 and is now at 1.
    EXPECT_TRUE(key.EnumerateValues(1, name, type));
    EXPECT_STREQ(name, "VogUserRep");

    ASSERT_TRUE(key.Open("Software\\ToolkitTests\\RegistryKey\\Watches"));
    seen.clear();
    for (DWORD i = 0; key.EnumerateKeys(i, name); ++i)
        seen.push_back(name.str());
    EXPECT_EQ(seen, (std::vector<std::string>{"Banks", "Lenders"}));
    EXPECT_TRUE(key.DeleteKey("Banks"));
    // An empty name is refused and does not delete the open key itself; "Lenders" is still found
    // below.
    EXPECT_FALSE(key.DeleteKey(""));
    EXPECT_TRUE(key.EnumerateKeys(0, name));
    EXPECT_STREQ(name, "Lenders");
    EXPECT_FALSE(key.EnumerateKeys(1, name));
}

} // namespace
