// The provider's settings under the machine's registry and the choice of
// the transport's configuration file.
#include "host_fixture.h"
#include "prompt.h"
#include "tablemgr.h"

#include <win32/registry.h>

#include <filesystem>
#include <fstream>

namespace vogprovider::test {
namespace {

// Takes the place of the interactive prompts: errors are kept as "caption|text" for the test to
// inspect, and a login dialog returns false at once, so no test waits for a user.
class RecordingPrompts : public PromptService {
public:
    void ShowError(const std::string& text, const std::string& caption) override
    {
        errors.push_back(caption + "|" + text);
    }
    bool RunLoginDialog(LoginDialogState&, LoginAttempt&) override { return false; }
    std::vector<std::string> errors;
};

class SettingsTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // The provider is given a pointer to a member of this fixture, so TearDown has to take it
        // back before the fixture is destroyed.
        VogProviderSetPromptService(&prompts);
    }
    void TearDown() override
    {
        VogProviderSetPromptService(nullptr);
        HostFixture::TearDown();
    }
    void SetText(const std::string& key, const std::string& name, const std::string& value)
    {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, key.c_str(), &k), ERROR_SUCCESS);
        // The size of a REG_SZ value includes its terminating null, so "250" is written as four
        // bytes.
        RegSetValueEx(k, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                      static_cast<DWORD>(value.size() + 1));
        RegCloseKey(k);
    }
    RecordingPrompts prompts;
};

const std::string kKey = "Software\\Marrowfield\\Vog Data Provider";

TEST_F(SettingsTest, ReadFromTheDataSourcesSubkeyWithTypeChecks)
{
    SetText(kKey + "\\Test", "Poll Timeout", "250");
    SetText(kKey + "\\Test\\Permanent Tables", "VogFirmRep", "STATIC");
    // An entry with empty text still counts as a permanent table; only its flag differs, true for
    // "STATIC" and false here.
    SetText(kKey + "\\Test\\Permanent Tables", "VogTrdAccRep", "");
    CTableMgr mgr;
    // The name has to be set before ReadSettings, which picks the subkey by it.
    mgr.SetDataSourceName("Test");
    mgr.ReadSettings();
    EXPECT_EQ(mgr.SettingsKey(), kKey + "\\Test");
    EXPECT_EQ(mgr.Settings().pollTimeout, 1000u) << "a text is no poll timeout";
    EXPECT_TRUE(mgr.Settings().cacheEnabled);
    ASSERT_EQ(mgr.Settings().permanentTables.size(), 2u);
    EXPECT_EQ(mgr.Settings().permanentTables[0], (std::pair<std::string, bool>{"VogFirmRep", true}));
    EXPECT_EQ(mgr.Settings().permanentTables[1], (std::pair<std::string, bool>{"VogTrdAccRep", false}));
    // The missing cache switch and path are written back.
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, (kKey + "\\Test").c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
    // size goes in as the room in value and comes back as the bytes read, so it must be set before
    // the query.
    DWORD type = 0, value = 0, size = sizeof value;
    EXPECT_EQ(RegQueryValueEx(k, "Data Cache", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, 1u);
    RegCloseKey(k);

    // Without a data source name the settings are read from the key itself.
    CTableMgr plain;
    plain.ReadSettings();
    EXPECT_EQ(plain.Settings().pollTimeout, 10u);
    EXPECT_TRUE(plain.Settings().permanentTables.empty());
}

TEST_F(SettingsTest, ConfigurationFileChoice)
{
    std::filesystem::create_directories(File("windows"));
    // Only bare.ini is placed in this directory, so of the two names without a path in the cases,
    // nowhere.ini is the one that warns.
    std::filesystem::copy_file(config_, File("windows/bare.ini"));
    struct Case {
        std::string location;
        bool warned;
    };
    const Case cases[] = {
        {config_, false},
        {"bare.ini", false},
        {File("missing/client.ini"), true},
        {"nowhere.ini", true},
    };
    for (const Case& c : cases) {
        // The recorder lives for the whole test, so an earlier case's warning would otherwise
        // count for the next.
        prompts.errors.clear();
        CTableMgr mgr;
        ASSERT_EQ(mgr.CreateWrel(), S_OK);
        mgr.Logon("trader", "", c.location);
        EXPECT_EQ(!prompts.errors.empty(), c.warned) << c.location;
        if (c.warned) {
            // The literal is split after \xE1 because a hex escape takes every hex digit that
            // follows, and the "c" of the next piece is one.
            EXPECT_EQ(prompts.errors[0],
                      "WREL Error|A konfigur\xE1"
                      "ci\xF3s \xE1llom\xE1ny nem olvashat\xF3!\nCannot access config file!");
        }
        CComPtr<IWrel> wrel(mgr.GetWrel());
        CComBSTR chosen;
        ASSERT_EQ(wrel->get_ConfigFile(&chosen), S_OK);
        // rfind from position 0 is a prefix test: the transport's name must begin with the
        // location given but may continue after it.
        EXPECT_EQ(chosen.ToAnsi().rfind(c.location, 0), 0u) << "the name goes to the transport as chosen";
    }
}

} // namespace
} // namespace vogprovider::test
