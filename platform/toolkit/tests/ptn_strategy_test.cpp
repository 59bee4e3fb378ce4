/*
 * Saves persistent trees through a storage strategy, loads them into a fresh node and compares the
 * two as text dumps. The same checks run over both registry hives and the file storage, since
 * AllStorages hands out strategies by a common factory function and RoundTrips supplies the trees.
 * Keys and file names derive from the running test's name, so the helpers work only inside a test
 * body. The other tests write raw registry values or file text themselves, to pin down what a load
 * accepts, what it refuses, and that a refused load leaves the node unchanged.
 */
#include <toolkit/ptn_strategy.h>

#include "tree_shapes.h"

#include <win32/error.h>
#include <win32/paths.h>
#include <win32/registry.h>

#include <gtest/gtest.h>
#include <vogtesting/temp_roots.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Each test keeps its registry and files in a tree of its own.
class PTNStrategy : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so these roots exist before the test body starts
    // and go away after it ends.
    vogtesting::TempRoots roots_{"vog-toolkit"};
};

namespace fs = std::filesystem;
using toolkit_test::Dump;

std::string TestKey()
{
    // gtest returns null here when no test is running, so this must not be called from a static
    // initialiser.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("Software\\ToolkitTests\\") + info->test_suite_name() + "." + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

std::string TestFile()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    // A "/" in a parameterised test's name would otherwise act as a directory separator in this
    // path, which is why it was replaced above.
    return win32::UserRootDir() + "/" + name + ".ptn";
}

struct Storage {
    const char* name;
    // Each call makes a new strategy object on the same key or file, so two of them can share a
    // tree only through the storage itself.
    std::function<std::unique_ptr<SECPTNStrategy>()> make;
};

std::vector<Storage> AllStorages()
{
    return {
        {"HKEY_CURRENT_USER",
         [] { return std::make_unique<SECPTNStrategyRegistry>(TestKey().c_str(), HKEY_CURRENT_USER); }},
        {"HKEY_LOCAL_MACHINE",
         [] { return std::make_unique<SECPTNStrategyRegistry>(TestKey().c_str(), HKEY_LOCAL_MACHINE); }},
        {"file",
         [] {
             // The directory is made before the strategy, so that a save finds a place for its
             // file.
             fs::create_directories(win32::UserRootDir());
             return std::make_unique<SECPTNStrategyFile>(TestFile().c_str());
         }},
    };
}

// Each case fills a root; the same tree must come back from every storage.
struct RoundTrip {
    const char* what;
    // Gets the factory besides the root, because child nodes are created through it while entries
    // are set on the node directly.
    std::function<void(SECPTNFactory&, SECPersistentTreeNode*)> fill;
};

std::vector<RoundTrip> RoundTrips()
{
    return {
        {"integers",
         [](SECPTNFactory&, SECPersistentTreeNode* root) {
             root->SetIntValue("Zero", 0);
             root->SetIntValue("Negative", -123456);
             root->SetIntValue("Max", 2147483647);
             // Written as a subtraction because 2147483648 does not fit an int, and the minus sign
             // would be applied only after the literal got its type.
             root->SetIntValue("Min", -2147483647 - 1);
             root->SetBoolValue("Flag", TRUE);
         }},
        {"strings",
         [](SECPTNFactory&, SECPersistentTreeNode* root) {
             root->SetStringValue("Empty", "");
             // Leading and doubled blanks, a tab, quotes and a backslash must survive, and so must
             // "%", which starts an escape in the stored file.
             root->SetStringValue("Blanks and % signs", "  50% off  \t\"quoted\" \\ back");
             // The stored file is read by lines, so line breaks inside a value must not end its
             // record; "\n" and "\r\n" must also stay distinct.
             root->SetStringValue("Lines", "one\ntwo\r\nthree");
             // These are single bytes above 0x7F, not UTF-8 sequences, and have to come back byte
             // for byte.
             root->SetStringValue("Hungarian", "\xC1rfolyam \xE9s \xD5rz\xF5 \xFB");
         }},
        {"raw bytes",
         [](SECPTNFactory&, SECPersistentTreeNode* root) {
             // A null pointer with length 0 makes an entry without bytes, which still has to exist
             // after loading.
             root->SetRawValue("Empty", nullptr, 0);
             BYTE placement[44];
             // The cast keeps the low eight bits: i = 6 gives 222, and i = 7 gives 259, stored as
             // 3. The pattern thus covers bytes on both sides of 0x80.
             for (int i = 0; i < 44; ++i)
                 placement[i] = static_cast<BYTE>(i * 37);
             root->SetRawValue("DockedViewFloatingWP", placement, 44);
             // Zero bytes show that the length is kept, and that the data is not cut at the first
             // zero as a string would be.
             const BYTE zeros[3] = {0, 0, 0};
             root->SetRawValue("Zeros", zeros, 3);
         }},
        {"nested children",
         [](SECPTNFactory& factory, SECPersistentTreeNode* root) {
             SECPersistentTreeNode* node = root;
             for (int depth = 0; depth < 10; ++depth) {
                 // The new node becomes the parent for the next turn, so this builds one chain
                 // from Level0 down to Level9 and not ten siblings.
                 node = factory.CreateNode(("Level" + std::to_string(depth)).c_str(), node);
                 node->SetIntValue("Depth", depth);
             }
             // A node with neither entries nor children leaves nothing but its name to store, and
             // must not vanish.
             factory.CreateNode("Empty child", root);
         }},
        {"names with colons and Hungarian letters",
         [](SECPTNFactory& factory, SECPersistentTreeNode* root) {
             SECPersistentTreeNode* child = factory.CreateNode("Sz\xE1ml\xE1k: \xD6sszes", root);
             child->SetStringValue("\xC9rt\xE9k:1", "\xE1\xE9\xED\xF3\xF6\xF5\xFA\xFC\xFB");
             child->SetIntValue("a:b:c", 7);
         }},
        {"value names holding backslashes",
         [](SECPTNFactory& factory, SECPersistentTreeNode* root) {
             SECPersistentTreeNode* keys = factory.CreateNode("HotKeys", root);
             // In a value name a backslash is an ordinary character, while in a node name it
             // separates keys; the two must not be treated alike.
             keys->SetStringValue("&File\\&Open...", "Ctrl+O");
             keys->SetStringValue("\\", "Backslash alone");
             keys->SetIntValue("&View\\Tool&bars\\&Standard", 1);
         }},
        {"the grid library's shapes",
         [](SECPTNFactory& factory, SECPersistentTreeNode* root) { toolkit_test::AddGridShapes(factory, root); }},
    };
}

TEST_F(PTNStrategy, EveryKindOfContentRoundTripsThroughEveryStorage)
{
    // Three storages times seven fills make 21 round trips. Within a storage all of them save
    // under the same name, "Tree", so each save must also clear the previous one: a leftover
    // "Zero" from the integers would show up in the dump of the strings.
    for (const Storage& storage : AllStorages()) {
        for (const RoundTrip& trip : RoundTrips()) {
            SCOPED_TRACE(std::string(storage.name) + ": " + trip.what);
            SECPTNFactory factory;
            SECPersistentTreeNode* root = factory.CreateNode("Tree");
            trip.fill(factory, root);
            auto writer = storage.make();
            ASSERT_TRUE(root->Save(*writer));

            // A second strategy object reads the tree, so nothing the writer might remember can
            // stand in for what was stored.
            auto reader = storage.make();
            SECPersistentTreeNode back("Tree");
            ASSERT_TRUE(back.Load(*reader));
            EXPECT_EQ(Dump(back), Dump(*root));
        }
    }
}

// The second tree lacks "Stale" and "StaleChild", and its "Kept" holds "New" in place of "Old". A
// save that merged into the stored tree would leave one of the old names in the final dump.
TEST_F(PTNStrategy, SavingReplacesTheStoredTreeWhole)
{
    for (const Storage& storage : AllStorages()) {
        SCOPED_TRACE(storage.name);
        SECPTNFactory factory;
        SECPersistentTreeNode* first = factory.CreateNode("Workspace");
        first->SetIntValue("Stale", 1);
        factory.CreateNode("StaleChild", first)->SetIntValue("X", 1);
        factory.CreateNode("Kept", first)->SetIntValue("Old", 1);
        auto strategy = storage.make();
        ASSERT_TRUE(first->Save(*strategy));

        SECPersistentTreeNode second("Workspace");
        factory.CreateNode("Kept", &second)->SetIntValue("New", 2);
        // Read right before the second save, so that the rewrites made by the first one do not
        // count.
        unsigned long rewrites = win32::RegistryFileRewrites();
        ASSERT_TRUE(second.Save(*strategy));
        // The file storage does not write to the registry, so the counter says nothing about it.
        if (std::string(storage.name) != "file") {
            EXPECT_EQ(win32::RegistryFileRewrites(), rewrites + 1) << "the whole replacement is one rewrite";
        }

        SECPersistentTreeNode back("Workspace");
        ASSERT_TRUE(back.Load(*strategy));
        EXPECT_EQ(Dump(back), Dump(second));
    }
}

TEST_F(PTNStrategy, ReadingWhatWasNeverStoredFailsAndLeavesTheNodeAsItWas)
{
    for (const Storage& storage : AllStorages()) {
        SCOPED_TRACE(storage.name);
        SECPTNFactory factory;
        SECPersistentTreeNode node("Never saved");
        node.SetIntValue("Mine", 5);
        factory.CreateNode("Child", &node);
        auto strategy = storage.make();
        // Cleared so that the code checked below can only come from this load.
        SetLastError(0);
        EXPECT_FALSE(node.Load(*strategy));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        EXPECT_EQ(node.GetIntValue("Mine", 0), 5);
        EXPECT_NE(node.FindChildNode("Child"), nullptr);
    }
}

// Node names go into the key path as they are, so a "\" makes nested keys.
TEST_F(PTNStrategy, ABackslashInANodeNameMakesNestedKeys)
{
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode("Orders\\DefaultGridLayout");
    // One node whose name spans two key levels, under a root whose name does the same.
    factory.CreateNode("Sort\\Columns", root)->SetIntValue("Count", 2);
    std::string key = TestKey();
    SECPTNStrategyRegistry strategy((key + "\\Tables\\").c_str(), HKEY_CURRENT_USER);
    // The base key already ends in a separator, and the node's name must follow it without a
    // second one.
    EXPECT_STREQ(strategy.GetNodeKey(root), (key + "\\Tables\\Orders\\DefaultGridLayout").c_str());
    ASSERT_TRUE(root->Save(strategy));

    HKEY opened = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, (key + "\\Tables\\Orders\\DefaultGridLayout\\Sort\\Columns").c_str(), 0,
                           KEY_READ, &opened),
              ERROR_SUCCESS);
    // On input the size tells the query how many bytes the buffer can take; on return it holds the
    // bytes delivered.
    DWORD count = 0, size = sizeof count, type = 0;
    EXPECT_EQ(RegQueryValueEx(opened, "Count", nullptr, &type, reinterpret_cast<LPBYTE>(&count), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(count, 2u);
    RegCloseKey(opened);

    // The same base without its trailing separator must lead to the same keys, so this strategy
    // finds what the other one saved.
    SECPTNStrategyRegistry noSeparator((key + "\\Tables").c_str(), HKEY_CURRENT_USER);
    SECPersistentTreeNode back("Orders\\DefaultGridLayout");
    ASSERT_TRUE(back.Load(noSeparator));
    // Loading follows the keys, not the original nodes: the single node "Sort\Columns" comes back
    // as "Sort" with a child "Columns". Such a tree therefore does not return in its saved shape.
    SECPersistentTreeNode* sort = back.FindChildNode("Sort");
    ASSERT_NE(sort, nullptr);
    ASSERT_NE(sort->FindChildNode("Columns"), nullptr);
    EXPECT_EQ(sort->FindChildNode("Columns")->GetIntValue("Count", 0), 2);
}

// The values are written with the registry calls directly, because a strategy's own save would not
// produce these forms. A value that cannot become an entry is passed over, and the load as a whole
// still succeeds.
TEST_F(PTNStrategy, ValuesOfTheRegistryTypesAreReadAsTheirEntries)
{
    std::string key = TestKey() + "\\Node";
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, key.c_str(), &opened), ERROR_SUCCESS);
    // The stored DWORD is unsigned but the entry is a signed int, so 0xFFFFFFFE reads as -2.
    const DWORD number = 0xFFFFFFFEu;
    RegSetValueEx(opened, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
    // Only two of the four bytes are stored, so the type says DWORD but the length does not match,
    // and no entry results.
    RegSetValueEx(opened, "Short number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 2);
    // Length 3 leaves out the terminating zero; the reader has to end the string by the stored
    // length.
    RegSetValueEx(opened, "Unterminated", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3);
    RegSetValueEx(opened, "Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%HOME%"), 7);
    // Five bytes: "a", zero, "b", zero, and the literal's own final zero, which closes the list.
    RegSetValueEx(opened, "Multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>("a\0b\0"), 5);
    ASSERT_EQ(RegCloseKey(opened), ERROR_SUCCESS);

    SECPTNStrategyRegistry strategy(TestKey().c_str(), HKEY_CURRENT_USER);
    SECPersistentTreeNode node("Node");
    ASSERT_TRUE(node.Load(strategy));
    EXPECT_EQ(node.GetIntValue("Number", 0), -2);
    EXPECT_STREQ(node.GetStringValue("Unterminated", ""), "abc");
    EXPECT_EQ(node.FindEntry("Short number"), nullptr);
    EXPECT_EQ(node.FindEntry("Expand"), nullptr);
    EXPECT_EQ(node.FindEntry("Multi"), nullptr);
}

// A derived strategy that reads through the registry as the base does but
// sees what passes through the one reading operation.
class CountingStrategy : public SECPTNStrategyRegistry {
public:
    using SECPTNStrategyRegistry::SECPTNStrategyRegistry;
    int nodesRead = 0;

protected:
    BOOL ReadNode(SECPersistentTreeNode* node, CStringList& childNames, CStringList& valueNames,
                  CStringList& values) override
    {
        // Counted before the base reads, so a node whose reading fails is included too.
        ++nodesRead;
        return SECPTNStrategyRegistry::ReadNode(node, childNames, valueNames, values);
    }
};

TEST_F(PTNStrategy, ReadingGoesThroughTheOverridableNodeReader)
{
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode("Grid");
    toolkit_test::AddGridShapes(factory, root);
    CountingStrategy strategy(TestKey().c_str(), HKEY_CURRENT_USER);
    ASSERT_TRUE(root->Save(strategy));
    SECPersistentTreeNode back("Grid");
    ASSERT_TRUE(back.Load(strategy));
    // Grid, Filter, two Or-%d with two Entry-%d each, Alert,
    // FieldColorFilter, FieldColor-0, FilterLink, Link-0.
    EXPECT_EQ(strategy.nodesRead, 13);
    EXPECT_EQ(Dump(back), Dump(*root));
}

TEST_F(PTNStrategy, AStoredTreeDeeperThanTheBoundIsNotRead)
{
    std::string path = TestKey() + "\\Deep";
    // The loop adds kPTNMaxDepth + 2 levels below "Deep". With a bound of 3, i would run from 0 to
    // 4 and add five. Creating the last key creates the ones above it.
    for (int i = 0; i <= kPTNMaxDepth + 1; ++i)
        path += "\\D";
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, path.c_str(), &opened), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(opened), ERROR_SUCCESS);
    SECPTNStrategyRegistry strategy(TestKey().c_str(), HKEY_CURRENT_USER);
    SECPersistentTreeNode node("Deep");
    node.SetIntValue("Before", 1);
    EXPECT_FALSE(node.Load(strategy));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BADDB));
    // No children at all means that the levels within the bound were not attached either.
    EXPECT_EQ(node.GetChildCount(), 0);
    EXPECT_EQ(node.GetIntValue("Before", 0), 1);
}

TEST_F(PTNStrategy, ANodeWithoutAKeyOfItsOwnIsNotWritten)
{
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode("Tree");
    // The name consists of the separator alone, so it adds no key of its own and the value would
    // be written into the key of "Tree".
    factory.CreateNode("\\", root)->SetIntValue("WouldLandInTheParent", 1);
    SECPTNStrategyRegistry strategy(TestKey().c_str(), HKEY_CURRENT_USER);
    EXPECT_FALSE(root->Save(strategy));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SECPersistentTreeNode back("Tree");
    // The refusal covers the whole tree: not even the root, which has a valid name, is left in the
    // registry.
    EXPECT_FALSE(back.Load(strategy));
}

TEST_F(PTNStrategy, ADamagedFileIsRefusedWithoutTouchingTheNode)
{
    fs::create_directories(win32::UserRootDir());
    // Each text breaks the format in one way: no content, a header without a tree, another format
    // number, a number with a letter behind it, malformed bytes, an escape cut short, a zero byte
    // in a name, a node left open, one "E" too many, an unknown record letter, and a number beyond
    // 32 bits.
    const char* damaged[] = {
        "",
        "VOGPTN 1\n",
        "VOGPTN 2\nN Tree\nE\n",
        "VOGPTN 1\nN Tree\nI Count 12x\nE\n",
        "VOGPTN 1\nN Tree\nB Bytes abc\nE\n",
        "VOGPTN 1\nN Tree\nS Text %4\nE\n",
        "VOGPTN 1\nN Tree\nS Name%00 x\nE\n",
        "VOGPTN 1\nN Tree\nN Child\nE\n",
        "VOGPTN 1\nN Tree\nE\nE\n",
        "VOGPTN 1\nN Tree\nX what\nE\n",
        "VOGPTN 1\nN Tree\nI Count 99999999999\nE\n",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the strategy reads the file.
        std::ofstream(TestFile(), std::ios::binary | std::ios::trunc) << text;
        SECPTNStrategyFile strategy(TestFile().c_str());
        SECPersistentTreeNode node("Tree");
        node.SetIntValue("Mine", 1);
        EXPECT_FALSE(node.Load(strategy));
        EXPECT_EQ(node.GetIntValue("Mine", 0), 1);
    }
    std::string deep = "VOGPTN 1\nN Tree\n";
    for (int i = 0; i <= kPTNMaxDepth + 1; ++i)
        deep += "N D\n";
    // One "E" for each "N D" plus one for "Tree", so the text is balanced and only its depth can
    // be the reason for the refusal. With a bound of 3 there are five "N D" lines and six "E"
    // lines.
    for (int i = 0; i <= kPTNMaxDepth + 2; ++i)
        deep += "E\n";
    std::ofstream(TestFile(), std::ios::binary | std::ios::trunc) << deep;
    SECPTNStrategyFile strategy(TestFile().c_str());
    SECPersistentTreeNode node("Tree");
    EXPECT_FALSE(node.Load(strategy));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BADDB));
}

} // namespace
