/*
 * Writes integers, strings and binary data through the application's profile calls and reads them
 * back, with the same test body run once on an INI file and once on the registry. SetRegistryKey
 * is what switches the store, so it is called before the first read or write. A separate test
 * reads a value through the registry API to pin down the key path.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <mfc/app.h>
#include <vogtesting/temp_roots.h>
#include <win32/registry.h>

namespace {

struct ProfileCase {
    const char* name;
    const char* registryKey; // null: the INI file
};

// Each case's profile (INI file or registry) is its own and goes with it.
class Profile : public testing::TestWithParam<ProfileCase> {
protected:
    vogtesting::TempRoots roots_{"profile-test"};
};

} // namespace

TEST_P(Profile, ValuesRoundTripAndMissingOnesDefault)
{
    CWinApp app(GetParam().name);
    ASSERT_TRUE(app.InitInstance());
    if (GetParam().registryKey)
        app.SetRegistryKey(GetParam().registryKey);

    EXPECT_EQ(app.GetProfileInt("Settings", "Pinned", 5), 5u);
    EXPECT_STREQ(app.GetProfileString("Settings", "LastUser", "nobody"), "nobody");
    // GetProfileInt returns an unsigned value, so a negative number needs the cast below to
    // compare equal to -3.
    ASSERT_TRUE(app.WriteProfileInt("Settings", "Pinned", -3));
    // The literal is split because a hex escape takes in all hex digits that follow: unsplit, the
    // d and e of the next part would join \xE1.
    ASSERT_TRUE(app.WriteProfileString("Settings", "LastUser",
                                       "tr\xE1"
                                       "der 1"));
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("Settings", "Pinned", 5)), -3);
    EXPECT_STREQ(app.GetProfileString("Settings", "LastUser"),
                 "tr\xE1"
                 "der 1");

    // Values wrap at 256, so i = 37 gives 259 - 256 = 3. The first byte is 0, so a store that
    // treated the data as text would lose it.
    BYTE placement[44];
    for (int i = 0; i < 44; ++i)
        placement[i] = static_cast<BYTE>(i * 7);
    ASSERT_TRUE(app.WriteProfileBinary("Windows", "SaveWindowPos", placement, sizeof placement));
    LPBYTE data = nullptr;
    UINT bytes = 0;
    ASSERT_TRUE(app.GetProfileBinary("Windows", "SaveWindowPos", &data, &bytes));
    // The buffer comes back allocated for the caller. Taking it over here also frees it after the
    // failed read below has set data to null.
    std::unique_ptr<BYTE[]> owned(data);
    ASSERT_EQ(bytes, 44u);
    EXPECT_EQ(std::memcmp(data, placement, 44), 0);
    EXPECT_FALSE(app.GetProfileBinary("Windows", "Missing", &data, &bytes));
    EXPECT_EQ(data, nullptr);

    // A string where a number is expected reads as the default.
    ASSERT_TRUE(app.WriteProfileString("Settings", "Word", "abc"));
    // The stores differ: the registry value has the wrong type and gives the default 11, while the
    // INI text is parsed as a number and gives 0.
    EXPECT_EQ(app.GetProfileInt("Settings", "Word", 11), GetParam().registryKey ? 11u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Stores, Profile,
                         testing::Values(ProfileCase{"ProfIni", nullptr}, ProfileCase{"ProfReg", "Marrowfield"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileRegistry, LivesUnderTheCompanyAndProfileKey)
{
    vogtesting::TempRoots roots("profile-test");
    CWinApp app("Desk");
    app.InitInstance();
    app.SetRegistryKey("Marrowfield");
    ASSERT_TRUE(app.WriteProfileInt("Orders", "CloseOrderEntry", 1));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Marrowfield\\Desk\\Orders", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD value = 0, size = sizeof value, type = 0;
    EXPECT_EQ(RegQueryValueEx(key, "CloseOrderEntry", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, 1u);
    RegCloseKey(key);

    // The program may point the profile name elsewhere.
    const char* other = "Desk2";
    // The value was written under Desk, so under the new name it is missing and the default 9
    // comes back.
    app.m_pszProfileName = other;
    EXPECT_EQ(app.GetProfileInt("Orders", "CloseOrderEntry", 9), 9u);
}
