// The design-time connection string: read key by key under the machine's
// root, written without any secret, and a refused write logged.
#include "design_time.h"
#include "tessaron_fixture.h"

#include <activex/ole.h>
#include <oledb/components.h>
#include <oledb/helpers.h>
#include <vogtesting/provider.h>
#include <win32/registry.h>

#include <cstring>

#include <filesystem>

namespace tessaron::test {
namespace {

constexpr const char* kKey = kDesignTimeKeyPath;

class DesignTimeTest : public TessaronFixture {
protected:
    // The base class has to be set up first. The provider is registered for each test because the
    // one case that succeeds connects through it.
    void SetUp() override
    {
        TessaronFixture::SetUp();
        ASSERT_EQ(vogtesting::provider::RegisterTestProvider(), S_OK);
    }
};

// What a design-mode instance finds under the machine's root, key by key.
TEST_F(DesignTimeTest, ADesignModeInstanceConnectsWithTheStoredStringOnly)
{
    struct Case {
        const char* name;
        const char* createKey; // null: nothing stored
        const char* value; // null: no value
        HRESULT expected;
    } cases[] = {
        {"nothing stored", nullptr, nullptr, E_FAIL},
        {"the path ends a key early", "Software\\Marrowfield\\Tessaron", nullptr, E_FAIL},
        {"the key without a value", kKey, nullptr, E_FAIL},
        {"an empty string", kKey, "", E_FAIL},
        {"a string of the test provider", kKey, "Provider=VogTest.Provider.1;Data Source=Exchange;User ID=designer",
         S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty branch, otherwise a key made by the case before would
        // still be found. The result is ignored because the branch may not be there yet.
        RegDeleteTree(HKEY_LOCAL_MACHINE, "Software\\Marrowfield\\Tessaron");
        if (c.createKey) {
            HKEY key = nullptr;
            ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, c.createKey, &key), ERROR_SUCCESS);
            // The size includes the terminator, so the empty string is stored as a value of one
            // byte. That keeps it a different case from a key without any value, although both
            // must answer E_FAIL.
            if (c.value)
                RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(c.value),
                              static_cast<DWORD>(std::strlen(c.value) + 1));
            RegCloseKey(key);
        }
        CComPtr<ITessaron> control = NewControl();
        ASSERT_TRUE(control);
        Held<Listener> listener;
        CComQIPtr<DataSource> source(control);
        ASSERT_TRUE(source);
        // Added before the site is set, so that a notification at any point of the connecting
        // would be recorded.
        source->addDataSourceListener(listener.get());
        CComQIPtr<IOleObject> object(control);
        Held<DesignSite> site;
        ASSERT_EQ(object->SetClientSite(site.get()), S_OK);
        CComPtr<IUnknown> provider;
        EXPECT_EQ(control->get_DataProvider(&provider), c.expected);
        if (SUCCEEDED(c.expected)) {
            CComPtr<IDataInitialize> init;
            ASSERT_EQ(oledb::CreateDataInitialize(&init), S_OK);
            LPOLESTR text = nullptr;
            // FALSE asks for the string without its password. The user id is enough to show that
            // the stored string was the one used.
            ASSERT_EQ(init->GetInitializationString(provider, FALSE, &text), S_OK);
            EXPECT_NE(oledb::AnsiFromOle(text).find("User ID=designer"), std::string::npos);
            CoTaskMemFree(text);
            // Connected in design mode, nobody is told.
            EXPECT_TRUE(listener->calls.empty());
            provider.Release();
            EXPECT_EQ(control->putref_DataProvider(nullptr), S_OK);
        }
        source->removeDataSourceListener(listener.get());
        object->SetClientSite(nullptr);
    }
}

// Writes each string, then compares the registry, the log and what ReadDesignTimeConnection
// returns. In the first case Password, Pwd and the Jet password are dropped, and the other three
// entries keep their order.
TEST_F(DesignTimeTest, TheStringIsStoredWithoutAnySecret)
{
    struct Case {
        const char* given;
        bool stored;
        const char* expected; // what the registry then holds
    } cases[] = {
        {"Provider=VogTest.Provider.1;Password=secret;User ID=trader;Pwd=x;Jet OLEDB:Database Password=y;"
         "Data Source=Exchange",
         true, "Provider=VogTest.Provider.1;User ID=trader;Data Source=Exchange"},
        {"", true, ""},
        // Not a string whose secrets can be told apart: the last one stays.
        {"Provider=\"VogTest.Provider.1;Password=secret", false, ""},
    };
    // The order of the cases matters: the second one stores an empty string, and that is what the
    // refused third one must still find. Its opening quote is never closed, so the string cannot
    // be split into entries.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        testing::internal::CaptureStderr();
        EXPECT_EQ(WriteDesignTimeConnection(c.given), c.stored);
        std::string logged = testing::internal::GetCapturedStderr();
        // Something is logged exactly when the write was refused.
        EXPECT_EQ(logged.empty(), c.stored) << logged;
        EXPECT_EQ(StoredDesignTimeString(), c.expected);
        std::u16string read;
        // An empty stored string counts as no connection, so reading returns false even after a
        // write that succeeded.
        EXPECT_EQ(ReadDesignTimeConnection(read), *c.expected != '\0');
        EXPECT_EQ(oledb::AnsiFromOle(read.c_str()), c.expected);
    }
}

// The machine's registry cannot keep the write: the user sees nothing and
// the log says why.
TEST_F(DesignTimeTest, ARefusedWriteIsLogged)
{
    // This first write must succeed, which shows that the failure below comes from the blocked
    // lock and not from the setup.
    ASSERT_TRUE(WriteDesignTimeConnection("Provider=VogTest.Provider.1;Data Source=Before"));
    const std::filesystem::path lock = roots_->Path() / "machine" / "registry" / "HKEY_LOCAL_MACHINE.reg.lock";
    std::filesystem::remove(lock);
    // A directory in place of the lock file cannot be opened as a file, so the write fails
    // whatever rights the test runs with.
    std::filesystem::create_directory(lock);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WriteDesignTimeConnection("Provider=VogTest.Provider.1;Data Source=After"));
    std::string logged = testing::internal::GetCapturedStderr();
    // Taken away before the last check, so that later writes find the lock path free again even if
    // the check fails.
    std::filesystem::remove(lock);
    EXPECT_NE(logged.find("design-time connection string was not stored"), std::string::npos) << logged;
}

} // namespace
} // namespace tessaron::test
