// The list of stored workspaces: kept in order and bounded, a shorter list
// leaving nothing of the longer one behind, entries that went missing or
// were damaged passed over, and each rewrite one write-out of the registry.
#include <toolkit/registry_key.h>
#include <toolkit/workspace_manager.h>

#include <win32/registry.h>

#include <gtest/gtest.h>
#include <vogtesting/temp_roots.h>

#include <string>
#include <vector>

namespace {

// Written without a trailing separator, which the manager adds, so the test that opens the list's
// key by hand joins the subkey with its own backslash.
constexpr const char* kKey = "Software\\ToolkitTests\\Workspaces";

class WorkspaceList : public ::testing::Test {
protected:
    // Declared ahead of the manager, so the temporary roots are in place before it is built and
    // outlive it.
    vogtesting::TempRoots roots_{"vog-toolkit"};
    SECWorkspaceManagerEx manager_;

    void SetUp() override { manager_.SetRegistryKey(kKey); }

    BOOL Write(const std::vector<std::string>& names)
    {
        CStringList list;
        for (const std::string& name : names)
            list.AddTail(name.c_str());
        return manager_.WriteWorkspaceList(list);
    }

    std::vector<std::string> Read()
    {
        CStringList list;
        // A function that returns a value cannot use ASSERT_TRUE, so a failed read is recorded
        // here and whatever the list holds is still returned.
        EXPECT_TRUE(manager_.ReadWorkspaceList(list));
        std::vector<std::string> names;
        for (POSITION pos = list.GetHeadPosition(); pos;)
            names.emplace_back(list.GetNext(pos).GetString());
        return names;
    }
};

} // namespace

TEST_F(WorkspaceList, TheKeyKeepsOneTrailingSeparator)
{
    EXPECT_STREQ(manager_.GetRegistryKey(), "Software\\ToolkitTests\\Workspaces\\");
    // A key that already ends in a separator must not get a second one.
    manager_.SetRegistryKey("Software\\Other\\", TRUE, HKEY_LOCAL_MACHINE);
    EXPECT_STREQ(manager_.GetRegistryKey(), "Software\\Other\\");
    EXPECT_EQ(manager_.GetRegistryRoot(), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(manager_.GetWorkspaceListLength(), 8);
}

TEST_F(WorkspaceList, NamesComeBackInOrderAtMostEight)
{
    struct Case {
        std::vector<std::string> written;
        std::vector<std::string> read;
    };
    // The rows are written to the same key in turn, so each must replace the one before. The last
    // row also shows that an empty list is stored as a list: reading it succeeds, while a key
    // never written fails.
    const Case cases[] = {
        {{"Morning", "Bonds", "Default"}, {"Morning", "Bonds", "Default"}},
        {{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, {"a", "b", "c", "d", "e", "f", "g", "h"}},
        {{"Only"}, {"Only"}}, // after ten: nothing of the longer list is left
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written.size());
        ASSERT_TRUE(Write(c.written));
        EXPECT_EQ(Read(), c.read);
    }
}

TEST_F(WorkspaceList, MissingAndDamagedEntriesArePassedOver)
{
    // Entries are numbered from 0, so "Second" is Workspace1 and "Third" is Workspace2; losing
    // both leaves the first and the fourth.
    ASSERT_TRUE(Write({"First", "Second", "Third", "Fourth"}));
    SECRegistry key;
    ASSERT_TRUE(key.Connect(HKEY_CURRENT_USER));
    ASSERT_TRUE(key.Open((std::string(kKey) + "\\WorkspaceList").c_str()));
    ASSERT_TRUE(key.DeleteValue("Workspace1"));
    // A number where a name is expected stands for the damaged entry.
    ASSERT_TRUE(key.SetDWORDValue("Workspace2", 7));
    // With eight entries at most the last index is 7, so index 9 must never be read.
    ASSERT_TRUE(key.SetStringValue("Workspace9", "Beyond the list"));
    ASSERT_TRUE(key.Close());
    EXPECT_EQ(Read(), (std::vector<std::string>{"First", "Fourth"}));
}

TEST_F(WorkspaceList, AListNeverWrittenCannotBeRead)
{
    CStringList names;
    // The list starts with a name in it to show that a failed read leaves the caller's list alone.
    names.AddTail("kept");
    EXPECT_FALSE(manager_.ReadWorkspaceList(names));
    EXPECT_EQ(names.GetCount(), 1);
}

TEST_F(WorkspaceList, ARewriteIsOneWriteOutOfTheRegistry)
{
    // Five names are stored first, so the counted rewrite has both old entries to remove and new
    // ones to store.
    ASSERT_TRUE(Write({"a", "b", "c", "d", "e"}));
    const unsigned long before = win32::RegistryFileRewrites();
    ASSERT_TRUE(Write({"x", "y"}));
    EXPECT_EQ(win32::RegistryFileRewrites(), before + 1)
        << "emptied and refilled in separate write-outs, a crash between them leaves no list";
    EXPECT_EQ(Read(), (std::vector<std::string>{"x", "y"}));
}
