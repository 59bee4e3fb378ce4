// The link registry over small test links, and the stored targets written
// to and read back from the registry through the persistent tree.
#include <matrel/contextlink.h>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <toolkit/persistent_tree.h>
#include <toolkit/ptn_strategy.h>
#include <vector>
#include <vogtesting/temp_roots.h>

namespace {

using Names = std::vector<std::string>;

// Copies the MFC array into a vector, which the test macros can compare whole and print when they
// differ.
Names ToNames(const CStringArray& names)
{
    Names out;
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        out.emplace_back(names.GetAt(i).GetString());
    return out;
}

// A window that can send the key names and be narrowed by the column names
// it is given; it counts how often it is told to refresh its link text.
class TestLink : public CContextLink {
public:
    explicit TestLink(Names keys = {}, Names columns = {}) : keys_(std::move(keys)), columns_(std::move(columns)) {}
    void ChangeLinkText() override { ++textChanges; }
    void OnLinkNotify(CClipBoardOb&) override {}
    void NotifyTargets() override {}
    // Appends to the caller's array without emptying it, as GetLinkColNames does. IsPossibleTarget
    // is tested through these two lists, one giving the source's keys and the other the target's
    // columns.
    void GetLinkKeyNames(CStringArray& names) override
    {
        for (const std::string& k : keys_)
            names.Add(k.c_str());
    }
    void GetLinkColNames(CStringArray& names) override
    {
        for (const std::string& c : columns_)
            names.Add(c.c_str());
    }
    using CContextLink::RemoveFromLinking;

    // Reads the target list by index, in stored order and with duplicates. It returns names, so a
    // target that no registered link bears still shows up.
    Names Targets() const
    {
        Names out;
        for (int i = 0; i < GetLinkTargetCount(); ++i)
            out.emplace_back(GetLinkTargetName(i).GetString());
        return out;
    }
    // Sources aren't kept in this class. They are asked for anew at each call, so the result
    // follows every change in the registry.
    Names Sources() const
    {
        CStringArray names;
        GetLinkSources(names);
        return ToNames(names);
    }

    // Counts the calls of ChangeLinkText, so a case can tell both that a link was refreshed and
    // that it was left alone.
    int textChanges = 0;

private:
    Names keys_, columns_;
};

// A link registered under its name, made on the heap so a case can destroy it.
std::unique_ptr<TestLink> Registered(const char* name, Names keys = {}, Names columns = {})
{
    auto link = std::make_unique<TestLink>(std::move(keys), std::move(columns));
    // Registration can be refused when the name is taken. The link is returned all the same, with
    // an empty name and outside the registry, so callers that test a clash must check for that.
    link->InitializeLinking(name);
    return link;
}

// Lists the registered names by registry position, so comparisons with it check the order of
// joining as well as the members.
Names RegistryNames()
{
    Names out;
    for (int i = 0; i < CContextLink::GetLinkCount(); ++i)
        out.emplace_back(CContextLink::GetListLinkName(i).GetString());
    return out;
}

class ContextLinks : public ::testing::Test {
protected:
    // The registry is reached through static functions and shared by the whole process. A link
    // left over from another test would shift the positions and counts the cases rely on, so the
    // test stops here if there is one.
    void SetUp() override { ASSERT_EQ(CContextLink::GetLinkCount(), 0); }
    void TearDown() override { EXPECT_EQ(CContextLink::GetLinkCount(), 0) << "every case leaves the registry empty"; }
};

} // namespace

TEST_F(ContextLinks, RegistryNamesTargetsAndSources)
{
    // One row of the case table: the text shown on failure and the body to run. The bodies capture
    // nothing and own their links, so these are destroyed, and leave the registry, when the body
    // returns.
    struct Case {
        const char* what;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a name taken leaves the second link unregistered",
         [] {
             auto first = Registered("Orders");
             auto second = Registered("Orders");
             // Both objects are alive, but only the first is registered. The second has lost its
             // name as well, so it can't be found or taken for a source.
             EXPECT_EQ(CContextLink::GetLinkCount(), 1);
             EXPECT_EQ(second->GetName(), "");
             EXPECT_EQ(CContextLink::GetLink(0), first.get());
             auto other = Registered("orders");
             EXPECT_EQ(RegistryNames(), (Names{"Orders", "orders"})) << "names are compared with their case";
         }},
        {"a registered link called again under a new name keeps one entry and takes the name",
         [] {
             auto renamed = Registered("Firms");
             auto other = Registered("Users");
             // Renaming keeps the position: "Members" takes the place of "Firms" ahead of "Users",
             // rather than joining at the end.
             renamed->InitializeLinking("Members");
             EXPECT_EQ(RegistryNames(), (Names{"Members", "Users"}));
             // "Users" belongs to the other link. Unlike a first registration with a taken name,
             // which leaves the name empty, the refused rename keeps the old name and entry.
             renamed->InitializeLinking("Users");
             EXPECT_EQ(RegistryNames(), (Names{"Members", "Users"})) << "a taken name leaves it as it was";
             // The source is found through the new name, so a target entry matches the name a link
             // bears now.
             other->AddLinkTarget("Members");
             EXPECT_EQ(renamed->Sources(), (Names{"Users"}));
             // After leaving, the same name is accepted again but joins at the end, which turns
             // the order into "Users", "Members".
             renamed->RemoveFromLinking();
             renamed->InitializeLinking("Members");
             EXPECT_EQ(RegistryNames(), (Names{"Users", "Members"})) << "out of the registry, it joins again";
         }},
        {"destroying a source refreshes the others and leaves their sources",
         [] {
             auto target = Registered("Trades");
             auto source = Registered("Orders");
             source->AddLinkTarget("Trades");
             EXPECT_EQ(target->Sources(), (Names{"Orders"}));
             EXPECT_TRUE(target->IsTarget());
             // Destroys the source while its target lives on. The target is told once to refresh
             // its text, and both Sources and IsTarget stop reporting the lost link.
             source.reset();
             EXPECT_EQ(target->textChanges, 1);
             EXPECT_EQ(target->Sources(), Names{});
             EXPECT_FALSE(target->IsTarget());
         }},
        {"destroying a link takes its name out of every target list, duplicates included",
         [] {
             auto doomed = Registered("Quotes");
             auto a = Registered("A");
             auto b = Registered("B");
             // The target lists are now A: Quotes, B, Quotes and B: Quotes. The entries on both
             // sides of "B" must go, so a removal that stopped at the first match would fail here.
             a->AddLinkTarget("Quotes");
             a->AddLinkTarget("B");
             a->AddLinkTarget("Quotes");
             b->AddLinkTarget("Quotes");
             EXPECT_EQ(doomed->Sources(), (Names{"A", "A", "B"})) << "once per target entry";
             doomed.reset();
             EXPECT_EQ(a->Targets(), (Names{"B"}));
             EXPECT_EQ(b->Targets(), Names{});
             // Three entries were removed but only two refreshes are counted, so the refresh comes
             // once per remaining link and not once per entry.
             EXPECT_EQ(a->textChanges + b->textChanges, 2);
         }},
        {"an unregistered link is destroyed without touching the registry",
         [] {
             auto a = Registered("A");
             a->AddLinkTarget("Shadow");
             {
                 // Its name is refused because "A" is taken, so it dies unregistered. Its end must
                 // neither strip a target from A nor make A refresh.
                 TestLink shadow;
                 shadow.InitializeLinking("A");
                 EXPECT_EQ(shadow.GetName(), "");
             }
             EXPECT_EQ(a->Targets(), (Names{"Shadow"}));
             EXPECT_EQ(a->textChanges, 0);
         }},
        {"a target name that no registered link bears finds nothing",
         [] {
             auto a = Registered("A");
             auto b = Registered("B");
             a->AddLinkTarget("Closed");
             a->AddLinkTarget("B");
             // A target is stored by name and looked up on demand. The entry at 0 exists, yet the
             // result is null because no registered link is called "Closed", so callers must check
             // for null even for a valid index.
             EXPECT_EQ(a->GetLinkTarget(0), nullptr);
             EXPECT_EQ(a->GetLinkTarget(1), b.get());
             EXPECT_EQ(a->GetLinkTarget(2), nullptr) << "beyond the targets";
             EXPECT_TRUE(a->IsSource());
             // This asks only whether the name is in the list, with its case, so it holds even
             // though no such link is registered.
             EXPECT_TRUE(a->IsSourceFor("Closed"));
             EXPECT_FALSE(a->IsSourceFor("closed"));
             EXPECT_FALSE(b->IsSource());
         }},
        {"a link that targets itself is a target",
         [] {
             auto self = Registered("Self");
             EXPECT_FALSE(self->IsTarget());
             self->AddLinkTarget("Self");
             EXPECT_TRUE(self->IsTarget());
             EXPECT_EQ(self->Sources(), (Names{"Self"}));
         }},
        {"removing a name clears it from every registered link; all targets can be dropped",
         [] {
             auto a = Registered("A");
             auto b = Registered("B");
             a->AddLinkTarget("X");
             b->AddLinkTarget("X");
             b->AddLinkTarget("Y");
             // Called on A, but it also clears the entry in B's list, while B's other target
             // stays. RemoveAllLinkTargets, in contrast, is used below to empty the link's own
             // list.
             a->RemoveTargets("X");
             EXPECT_EQ(a->Targets(), Names{});
             EXPECT_EQ(b->Targets(), (Names{"Y"}));
             b->RemoveAllLinkTargets();
             EXPECT_FALSE(b->IsSource());
         }},
        {"leaving the registry keeps name, flag and targets and touches no other link",
         [] {
             auto a = Registered("A");
             auto secondary = Registered("Secondary");
             a->AddLinkTarget("Secondary");
             secondary->AddLinkTarget("A");
             // Leaving the registry is milder than destruction: the name stays in the target lists
             // of others and nobody is refreshed. Secondary still targets A, but no longer counts
             // as its source.
             secondary->RemoveFromLinking();
             EXPECT_EQ(RegistryNames(), (Names{"A"}));
             EXPECT_EQ(secondary->GetName(), "Secondary");
             EXPECT_EQ(secondary->Targets(), (Names{"A"}));
             EXPECT_EQ(a->Targets(), (Names{"Secondary"}));
             EXPECT_EQ(a->textChanges, 0);
             EXPECT_FALSE(a->IsTarget()) << "only registered links count as sources";
             // The link had already left the registry, yet its destruction still takes "Secondary"
             // out of A's targets. This differs from a link that was never registered, whose end
             // changes nothing.
             secondary.reset();
             EXPECT_EQ(a->Targets(), Names{}) << "a registered link's name leaves the targets when it goes";
         }},
        {"a possible target has a column for one of the source's keys",
         [] {
             // One shared name is enough. The orders' key orderNo is a column of the trades, so
             // position 1 fits. The firms have only code and name, so position 2 doesn't.
             auto orders = Registered("Orders", {"orderNo", "firmId"}, {"orderNo", "firmId", "price"});
             auto trades = Registered("Trades", {"tradeNo"}, {"tradeNo", "orderNo"});
             auto firms = Registered("Firms", {"code"}, {"code", "name"});
             // The argument is a position in the registry, which follows the order of
             // registration: 0 orders, 1 trades, 2 firms.
             EXPECT_TRUE(orders->IsPossibleTarget(1));
             EXPECT_FALSE(orders->IsPossibleTarget(2));
             EXPECT_TRUE(orders->IsPossibleTarget(0)) << "itself, through its own columns";
             EXPECT_FALSE(trades->IsPossibleTarget(0)) << "tradeNo is no column of the orders";
             EXPECT_FALSE(orders->IsPossibleTarget(3)) << "beyond the registry";
             // Positions outside the registry give a null link or an empty name, below zero as
             // well as past the end.
             EXPECT_EQ(CContextLink::GetLink(-1), nullptr);
             EXPECT_EQ(CContextLink::GetListLinkName(7), "");
         }},
    };
    for (const Case& c : cases) {
        // Adds the case's text to any failure inside its body, since the assertions themselves
        // don't say which row is running.
        SCOPED_TRACE(c.what);
        c.check();
        // Stops at the first case that leaves a link behind, because the following ones count on
        // an empty registry and would fail for a reason not their own.
        ASSERT_EQ(CContextLink::GetLinkCount(), 0);
    }
}

TEST_F(ContextLinks, TheGlobalRecordIsOneForTheProcess)
{
    CClipBoardOb& record = CContextLink::GetGlobalClipBoardOb();
    // Compares addresses: the static call and the call through a temporary link must reach one and
    // the same record.
    EXPECT_EQ(&record, &TestLink().GetGlobalClipBoardOb());
    EXPECT_EQ(record.GetSize(), 0);
}

TEST_F(ContextLinks, TargetsAreStoredInTheWorkspaceTree)
{
    vogtesting::TempRoots roots{"matrel-links"};
    const char* const key = "Software\\Marrowfield\\Workstation\\Workspaces\\Test";
    {
        // The factory and tree of the writing half end with this block. The reading half builds a
        // new tree, so the names it finds can only have come through the registry.
        SECPTNFactory factory;
        SECPersistentTreeNode* root = factory.CreateNode("Grid");
        TestLink none;
        EXPECT_TRUE(none.SaveLinkWorkspaceInfo(root, &factory));
        EXPECT_EQ(root->FindChildNode("FilterLink"), nullptr) << "nothing is written without targets";
        TestLink source;
        // Holds a duplicate and an empty name on purpose. Read back after "Kept", the list is
        // Trades, empty, Quotes: the second Trades is dropped, while the empty name counts as a
        // name.
        for (const char* name : {"Trades", "", "Trades", "Quotes"})
            source.AddLinkTarget(name);
        EXPECT_TRUE(source.SaveLinkWorkspaceInfo(root, &factory));
        SECPTNStrategyRegistry strategy(key, HKEY_CURRENT_USER);
        ASSERT_TRUE(root->Save(strategy));
    }
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode("Grid");
    SECPTNStrategyRegistry strategy(key, HKEY_CURRENT_USER);
    ASSERT_TRUE(root->Load(strategy));
    TestLink loaded;
    loaded.AddLinkTarget("Kept");
    EXPECT_TRUE(loaded.LoadLinkWorkspaceInfo(root));
    EXPECT_EQ(loaded.Targets(), (Names{"Kept", "Trades", "", "Quotes"})) << "appended, in order, each once";
    EXPECT_TRUE(loaded.LoadLinkWorkspaceInfo(root));
    EXPECT_EQ(loaded.Targets(), (Names{"Kept", "Trades", "", "Quotes"})) << "loading again adds nothing";

    // A gap in the numbers ends the list; a missing text is an empty name.
    SECPersistentTreeNode* gapped = factory.CreateNode("Gapped");
    SECPersistentTreeNode* filterLink = factory.CreateNode("FilterLink", gapped);
    factory.CreateNode("Link-0", filterLink)->SetStringValue("Link", "Orders");
    // Number 1 is left out, so reading stops after Link-0 and never takes Trades.
    factory.CreateNode("Link-2", filterLink)->SetStringValue("Link", "Trades");
    TestLink fromGap;
    EXPECT_TRUE(fromGap.LoadLinkWorkspaceInfo(gapped));
    EXPECT_EQ(fromGap.Targets(), (Names{"Orders"}));
    SECPersistentTreeNode* textless = factory.CreateNode("Textless");
    // The numbered node exists but has no "Link" value. It still counts as an entry and gives one
    // target with an empty name.
    factory.CreateNode("Link-0", factory.CreateNode("FilterLink", textless));
    TestLink fromTextless;
    EXPECT_TRUE(fromTextless.LoadLinkWorkspaceInfo(textless));
    EXPECT_EQ(fromTextless.Targets(), (Names{""}));
    TestLink untouched;
    untouched.AddLinkTarget("Kept");
    EXPECT_TRUE(untouched.LoadLinkWorkspaceInfo(factory.CreateNode("Empty")));
    EXPECT_EQ(untouched.Targets(), (Names{"Kept"})) << "a node without FilterLink changes nothing";
}
