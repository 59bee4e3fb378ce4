// Sort requests the kit raises, over the in-memory provider where a column
// can be looked up in another table and views can be switched off: keys on
// unbound and foreign columns are left out, never handed to the provider,
// and a rowset that cannot sort takes no sort at all and reports none. The
// keys' "Sort" node reads back by column name, skipping what it cannot.
#include "memory_rowsets.h"

#include <gridkit/model/gxdefs.h>
#include <gtest/gtest.h>
#include <matrel/matrel.h>
#include <matrel/oledbparam.h>
#include <matrel/sorting.h>
#include <string>
#include <toolkit/persistent_tree.h>
#include <vector>
#include <vogtesting/gui.h>

namespace {

using matrel_test::Store;

class SortedGrid : public COLEMatrel {
public:
    SortedGrid() : COLEMatrel(nullptr, nullptr, FALSE) {}
    void ChangeLinkText() override {}
};

// Keeps the order of the keys, the first being the main one. The number in nRC is a grid column,
// not a field; the two are converted by GetColFromField and GetFieldFromCol.
CGXSortInfoArray SortInfo(std::initializer_list<std::pair<ROWCOL, CGXSortInfo::SortOrder>> keys)
{
    CGXSortInfoArray info;
    for (const auto& [col, order] : keys) {
        CGXSortInfo key;
        key.nRC = col;
        key.sortOrder = order;
        info.Add(key);
    }
    return info;
}

class SortOverMemory : public matrel_test::MemoryRowsets {
protected:
    // Hides the Open of the base class, hence the qualified calls within. A failed ASSERT leaves
    // just this function, so the tests check HasFatalFailure after calling it.
    void Open()
    {
        std::vector<vogtesting::provider::Column> columns = {Column("code", DBTYPE_STR), Column("name", DBTYPE_STR)};
        ASSERT_TRUE(Store::Instance().AddTable("Firms", columns));
        Store::Instance().Insert("Firms", {CComVariant("FIRMA"), CComVariant("Alpha")});
        Store::Instance().Insert("Firms", {CComVariant("FIRMB"), CComVariant("Beta")});
        // Gives the quantities 11, 21, 1 and 11 for ids 1 to 4: for id 2 it is 10 * (2 % 3) + 1 =
        // 21. The order is neither ascending nor descending, and 11 comes twice.
        for (LONG id = 1; id <= 4; ++id)
            AddTrade(id, id % 2 ? "FIRMA" : "FIRMB", 1.0, static_cast<short>(10 * (id % 3) + 1), 0);
        grid_.OnGridInitialUpdate();
        grid_.AttachRowset(MemoryRowsets::Open());
        firms_ = MemoryRowsets::Open("Firms");
        // The foreign column is added just when the provider has views; without them foreign_
        // stays 0. It matches "firm" of the trades with "code" of the firms and shows the "name".
        if (Store::Instance().Options().views) {
            const int foreign = grid_.AddForeignColumn(firms_, "firm", "code", "name", "Firm name");
            ASSERT_GE(foreign, 0);
            foreign_ = grid_.GetColFromField(static_cast<short>(foreign));
        }
        unbound_ = grid_.GetColFromField(static_cast<short>(grid_.AddUnboundField("Note")));
        quantity_ = static_cast<ROWCOL>(grid_.FindColumnByName("quantity", -1));
    }
    // The grid and firms_ let go of their rowsets before the base class takes down what lies
    // beneath them.
    void TearDown() override
    {
        grid_.CloseRowset();
        firms_.Release();
        MemoryRowsets::TearDown();
    }

    // Reads the column through the grid in record order until MoveToRecord finds no further
    // record, so the result shows the order the provider really delivers.
    std::vector<std::string> Quantities()
    {
        std::vector<std::string> values;
        for (long r = 0; grid_.GetOLEDBParam()->MoveToRecord(r); ++r)
            values.emplace_back(grid_.GetValue(grid_.GetRowFromRecord(r), quantity_).GetString());
        return values;
    }

    SortedGrid grid_;
    CComPtr<IRowset> firms_;
    ROWCOL foreign_ = 0, unbound_ = 0, quantity_ = 0;
};

} // namespace

TEST_F(SortOverMemory, KeysOnUnboundAndForeignColumnsAreLeftOut)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(grid_.IsForeignColumn(foreign_));
    ASSERT_TRUE(grid_.IsUnboundColumn(unbound_));
    vogtesting::gui::ScriptedPrompts prompts;
    // A reference to the grid's own list, so it shows the effect of each SortRows below without
    // being fetched again.
    const CSortArray& sort = grid_.GetOLEDBParam()->GetSort();

    // The quantity comes last on purpose: with the two keys before it left out, it must move up to
    // be the first key.
    CGXSortInfoArray mixed = SortInfo({{foreign_, CGXSortInfo::descending},
                                       {unbound_, CGXSortInfo::ascending},
                                       {quantity_, CGXSortInfo::descending}});
    EXPECT_TRUE(grid_.SortRows(CGXRange().SetTable(), mixed));
    ASSERT_EQ(sort.GetSize(), 1);
    // The stored key names the field, not the grid column, and its order 1 stands for descending.
    EXPECT_EQ(sort[0].m_nField, grid_.GetFieldFromCol(quantity_));
    EXPECT_EQ(sort[0].m_dwOrder, 1u);
    EXPECT_EQ(Quantities(), (std::vector<std::string>{"21", "11", "11", "1"}));
    EXPECT_TRUE(prompts.Calls().empty()) << "the provider was asked for no column it lacks";

    // Only such columns: no key is left, and the sort goes.
    for (ROWCOL col : {foreign_, unbound_}) {
        CGXSortInfoArray only = SortInfo({{col, CGXSortInfo::ascending}});
        EXPECT_TRUE(grid_.SortRows(CGXRange().SetTable(), only));
        EXPECT_EQ(sort.GetSize(), 0) << col;
        EXPECT_FALSE(grid_.IsSorted());
        // Sorts again at the end of the pass, so that the next one has a sort to remove. Without
        // it the second column would be tested on an unsorted grid and prove nothing.
        CGXSortInfoArray again = SortInfo({{quantity_, CGXSortInfo::ascending}});
        grid_.SortRows(CGXRange().SetTable(), again);
        EXPECT_TRUE(grid_.IsSorted());
    }
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(SortOverMemory, ARowsetThatCannotSortTakesNoSortAndReportsNone)
{
    // Must be set before Open, which reads the option and opens the rowset with it.
    Store::Instance().Options().views = false;
    Open();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(grid_.CanSort());
    vogtesting::gui::ScriptedPrompts prompts;
    // A sort kept from before, as a stored layout can leave one.
    CSortEntry stored(grid_.GetFieldFromCol(quantity_), 1);
    // Added straight to the list, past SortRows, which would refuse it. IsSorted must say no
    // although a key is there.
    grid_.GetOLEDBParam()->GetSort().Add(stored);
    EXPECT_FALSE(grid_.IsSorted());
    // Starts as ascending while the stored key is descending, so a value written by mistake would
    // show.
    CGXSortInfo::SortOrder order = CGXSortInfo::ascending;
    EXPECT_FALSE(grid_.IsSorted(quantity_, order));
    EXPECT_EQ(order, CGXSortInfo::ascending) << "untouched";

    const std::vector<std::string> before = Quantities();
    CGXSortInfoArray info = SortInfo({{quantity_, CGXSortInfo::descending}});
    grid_.SortRows(CGXRange().SetTable(), info);
    // The sort command takes no column and works from the current cell, which therefore has to be
    // put into the quantity column first. Together with SortRows and the header click this covers
    // three ways to ask for a sort.
    grid_.SetCurrentCell(1, quantity_);
    grid_.OnColSortDescending();
    EXPECT_TRUE(grid_.GetSortImp()->OnClickedHeader(&grid_, 0, quantity_, 0)) << "the click is the grid's";
    EXPECT_EQ(Quantities(), before);
    // The one key is the stored entry from above; the refused requests neither removed nor joined
    // it.
    EXPECT_EQ(grid_.GetOLEDBParam()->GetSort().GetSize(), 1) << "nothing was applied";
    EXPECT_TRUE(prompts.Calls().empty()) << "refused silently";
}

TEST(SortArray, KeysCopyDeepAndAnswerTheFirstKeyOfAField)
{
    CSortArray keys;
    // Without arguments IsSorted returns the number of keys, here 0 and further down 3.
    EXPECT_EQ(keys.IsSorted(), 0);
    CSortEntry a(3, 1), b(5, 0), again(3, 0);
    keys.Add(a);
    keys.Add(b);
    keys.Add(again);
    CSortArray copy(keys);
    // Changes the original after the copy was made; the copy must still answer 1 for field 3.
    keys[0].m_dwOrder = 0;
    // 7 is no valid order, so it shows whether the call wrote to the variable: it does for a field
    // with a key and leaves it alone for one without.
    DWORD order = 7;
    EXPECT_TRUE(copy.IsSorted(3, order));
    EXPECT_EQ(order, 1u) << "the first key on the field, from the copy's own keys";
    order = 7;
    EXPECT_FALSE(copy.IsSorted(4, order));
    EXPECT_EQ(order, 7u);
    CSortArray assigned;
    assigned = copy;
    // Assigning the array to itself must keep its three keys, which fails if the old keys are
    // emptied before they are copied.
    assigned = assigned;
    EXPECT_EQ(assigned.IsSorted(), 3);
    EXPECT_EQ(assigned[2].m_nField, 3);
}

TEST_F(SortOverMemory, TheSortNodeReadsBackByColumnNameAndSkipsWhatItCannot)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    const short quantity = grid_.FindFieldByName("quantity"), firm = grid_.FindFieldByName("firm");
    CSortArray keys;
    CSortEntry byQuantity(quantity, 1), byFirm(firm, 0);
    keys.Add(byQuantity);
    keys.Add(byFirm);
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode("Trades");
    // Save puts a "Sort" node under the given one, with the count in "NumEntries" and a child
    // "Entry-0", "Entry-1" and so on for each key, holding the column's name and the order.
    ASSERT_TRUE(keys.Save(root, factory, &grid_));
    SECPersistentTreeNode* node = root->FindChildNode("Sort");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetIntValue("NumEntries", 0), 2);
    EXPECT_EQ(node->FindChildNode("Entry-0")->GetStringValue("Column", ""), "quantity");
    EXPECT_EQ(node->FindChildNode("Entry-1")->GetIntValue("Order", -1), 0);

    // Entries that cannot become a key on a column of the grid.
    struct Bad {
        const char* column; // null: no "Column"
        bool order;
    };
    // In turn: a name the grid does not have, an entry without a column, and a known column
    // without an order.
    const Bad bad[] = {{"no such column", true}, {nullptr, true}, {"price", false}};
    // Load goes by this number and not by the children present: 0 and 1 were saved, 2 to 4 are
    // bad, 5 is missing and 6 is good.
    node->SetIntValue("NumEntries", 7);
    int n = 2;
    for (const Bad& b : bad) {
        CString name;
        name.Format("Entry-%d", n++);
        SECPersistentTreeNode* entry = factory.CreateNode(name, node);
        if (b.column)
            entry->SetStringValue("Column", b.column);
        if (b.order)
            entry->SetIntValue("Order", 1);
    }
    // Entry-5 is missing; Entry-6 is read all the same.
    SECPersistentTreeNode* last = factory.CreateNode("Entry-6", node);
    last->SetStringValue("Column", "firm");
    last->SetIntValue("Order", 1);

    CSortArray loaded;
    // A key that is already there must go: Load replaces the list and does not add to it.
    CSortEntry stale(9, 9);
    loaded.Add(stale);
    ASSERT_TRUE(loaded.Load(root, &grid_));
    std::vector<std::pair<short, DWORD>> got;
    for (INT_PTR i = 0; i < loaded.GetSize(); ++i)
        got.emplace_back(loaded[i].m_nField, loaded[i].m_dwOrder);
    // Three of the seven entries become keys, in the order of their numbers. Two keys on the same
    // field are both kept.
    EXPECT_EQ(got, (std::vector<std::pair<short, DWORD>>{{quantity, 1}, {firm, 0}, {firm, 1}}));

    SECPersistentTreeNode* empty = factory.CreateNode("Empty");
    // A missing "Sort" node is no failure: Load returns true and still empties the list.
    ASSERT_TRUE(loaded.Load(empty, &grid_));
    EXPECT_EQ(loaded.GetSize(), 0) << "no Sort node: no keys";
}
