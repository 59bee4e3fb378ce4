/*
 * Checks the in-memory tree of named nodes and typed entries, without saving or loading it. Nodes
 * are built through a factory or directly on the stack, filled by the setters and read back in two
 * ways: the Get calls take a default, while the Read calls report success through a status of 0 or
 * a returned flag. Failing reads are checked as closely as good ones, with marker values placed in
 * the outputs beforehand to show what a call wrote.
 */
#include <toolkit/persistent_tree.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(PersistentTree, ChildrenAreFoundByNameWithoutCaseAndKeepTheirOrderAndCase)
{
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode("Workspace");
    SECPersistentTreeNode* frames = factory.CreateNode("ChildFrames", root);
    SECPersistentTreeNode* data = factory.CreateNode("MainFrameData", root);
    SECPersistentTreeNode* grid = factory.CreateNode("GridData", frames);

    EXPECT_EQ(root->FindChildNode("childframes"), frames);
    EXPECT_EQ(root->FindChildNode("MAINFRAMEDATA"), data);
    EXPECT_EQ(root->FindChildNode("CustomLoad"), nullptr);
    // GridData sits under ChildFrames, so this shows that the search covers direct children only.
    EXPECT_EQ(root->FindChildNode("GridData"), nullptr);
    EXPECT_STREQ(root->FindChildNode("childframes")->GetNodeName(), "ChildFrames");
    ASSERT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(root->GetChildNode(0), frames);
    EXPECT_EQ(root->GetChildNode(1), data);
    EXPECT_EQ(root->GetChildNode(2), nullptr);
    EXPECT_EQ(root->GetChildNode(-1), nullptr);
    EXPECT_EQ(grid->GetParentNode(), frames);
    EXPECT_STREQ(grid->GetNodePath(), "Workspace\\ChildFrames\\GridData");
}

TEST(PersistentTree, ASetterReplacesTheEntryOfThatNameWhateverItsType)
{
    SECPersistentTreeNode node("Entry-0");
    node.SetIntValue("Column", 3);
    node.SetStringValue("Value", "12.5");
    // Matches "Column" despite the case, so the count stays at 2. The entry keeps its place and
    // first spelling, while its type changes from integer to string.
    node.SetStringValue("column", "Price");
    ASSERT_EQ(node.GetEntries().size(), 2u);
    EXPECT_STREQ(node.GetEntries()[0].name, "Column");
    EXPECT_EQ(node.GetEntries()[0].type, SECPTNEntry::String);
    EXPECT_STREQ(node.GetStringValue("COLUMN", ""), "Price");
    EXPECT_TRUE(node.RemoveValue("value"));
    EXPECT_FALSE(node.RemoveValue("value"));
    EXPECT_EQ(node.GetEntries().size(), 1u);
}

// Each entry is read only as the type it was written as.
TEST(PersistentTree, AnEntryIsReadOnlyAsItsOwnType)
{
    SECPersistentTreeNode node("Alert");
    node.SetIntValue("Count", -7);
    node.SetBoolValue("Link", TRUE);
    node.SetStringValue("Text", "5");
    const BYTE bytes[] = {1, 2, 3};
    node.SetRawValue("Bytes", bytes, sizeof bytes);

    struct Case {
        const char* name;
        bool asInt, asString, asRaw;
    };
    // Link was written as a BOOL yet reads as an integer; the two share one entry type.
    const Case cases[] = {
        {"Count", true, false, false}, {"Link", true, false, false},     {"Text", false, true, false},
        {"Bytes", false, false, true}, {"Missing", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One status serves all three reads, so each call must set it on failure too, or a 0 left
        // by the read before would pass for success.
        int status = -1;
        node.ReadIntValue(c.name, status);
        EXPECT_EQ(status == 0, c.asInt);
        node.ReadStringValue(c.name, status);
        EXPECT_EQ(status == 0, c.asString);
        // A nonzero start shows that a failed read resets the size to 0.
        DWORD size = 99;
        std::unique_ptr<BYTE[]> raw(node.ReadRawValue(c.name, size, status));
        EXPECT_EQ(status == 0, c.asRaw);
        EXPECT_EQ(raw != nullptr, c.asRaw);
        if (!c.asRaw) {
            EXPECT_EQ(size, 0u);
        }
    }
    EXPECT_EQ(node.GetIntValue("Count", 1), -7);
    // The string "5" is not converted to a number; the mismatch gives the default, 42.
    EXPECT_EQ(node.GetIntValue("Text", 42), 42);
    EXPECT_TRUE(node.GetBoolValue("Link", FALSE));
    EXPECT_FALSE(node.GetBoolValue("Missing", FALSE));
    EXPECT_STREQ(node.GetStringValue("Count", "none"), "none");
    int status = -1;
    EXPECT_EQ(node.ReadIntValue("Text", status), 0);
    EXPECT_NE(status, 0);
    EXPECT_STREQ(node.ReadStringValue("Count", status), "");
    EXPECT_NE(status, 0);
}

// A placement of 44 bytes is read only from an entry of exactly 44 bytes.
TEST(PersistentTree, ARawRecordIsReadOnlyWhenItHasTheExpectedSize)
{
    SECPersistentTreeNode node("Frame");
    BYTE placement[44];
    // Bytes run from 1 to 44, so a shifted or partly copied record fails the comparison.
    for (int i = 0; i < 44; ++i)
        placement[i] = static_cast<BYTE>(i + 1);
    node.SetRawValue("Exact", placement, 44);
    node.SetRawValue("Short", placement, 43);
    BYTE longer[45] = {};
    node.SetRawValue("Long", longer, 45);
    node.SetRawValue("Empty", nullptr, 0);

    // Two bytes larger than the record, so that a write past byte 44 would show in the 0xEE
    // filling.
    BYTE out[46];
    std::memset(out, 0xEE, sizeof out);
    EXPECT_TRUE(node.ReadRawValue("Exact", out, 44));
    EXPECT_EQ(std::memcmp(out, placement, 44), 0);
    EXPECT_EQ(out[44], 0xEE);
    // Filled again because the good read left 1 in out[0]; the check below can then tell that the
    // three refused reads did not touch the buffer's start.
    std::memset(out, 0xEE, sizeof out);
    EXPECT_FALSE(node.ReadRawValue("Short", out, 44));
    EXPECT_FALSE(node.ReadRawValue("Long", out, 44));
    EXPECT_FALSE(node.ReadRawValue("Missing", out, 44));
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_TRUE(node.ReadRawValue("Empty", nullptr, 0));

    int status = -1;
    DWORD size = 99;
    // An empty entry still gives a non-null array, which the caller frees, so it can be told from
    // a missing one, where the pointer is null.
    std::unique_ptr<BYTE[]> empty(node.ReadRawValue("Empty", size, status));
    EXPECT_EQ(status, 0);
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(size, 0u);
}

TEST(PersistentTree, TakingContentMovesEntriesAndChildrenToTheirNewParent)
{
    SECPTNFactory factory;
    SECPersistentTreeNode from("From");
    from.SetIntValue("A", 1);
    SECPersistentTreeNode* child = factory.CreateNode("Child", &from);
    SECPersistentTreeNode to("To");
    to.SetIntValue("Old", 1);
    // Replaces rather than merges: "Old" is gone afterwards. The child is moved, not copied, so
    // its pointer stays valid and only its parent changes.
    to.TakeContentOf(from);
    EXPECT_EQ(from.GetChildCount(), 0);
    EXPECT_TRUE(from.GetEntries().empty());
    EXPECT_EQ(to.FindChildNode("Child"), child);
    EXPECT_EQ(child->GetParentNode(), &to);
    EXPECT_EQ(to.GetIntValue("A", 0), 1);
    EXPECT_EQ(to.FindEntry("Old"), nullptr);
}

} // namespace
