// A grid's layout and workspace over the real provider's firms: saved into
// the registry through the persistent tree and loaded into a new grid on
// the same table, everything comes back (zoom, heights, column order,
// widths, hidden and frozen columns, colour rules, sort, filter, links and
// alert); under another font unit the widths keep their size in
// characters; and a stored layout that says less leaves or resets what the
// layout rules say.
#include "host_grids.h"
#include "more_firms.h"

#include <gtest/gtest.h>
#include <matrel/alert.h>
#include <matrel/oledbparam.h>
#include <string>
#include <toolkit/persistent_tree.h>
#include <toolkit/ptn_strategy.h>
#include <vector>
#include <vogtesting/temp_roots.h>

namespace {

// Compares two grids on one table by saving from source_ and loading into target_, with LayoutOf
// reducing each grid to a value that can be compared. SetUp opens source_ alone, so a test calls
// ShowTarget before it touches target_. A tree node carries the settings between a save call on
// one grid and the matching load call on the other. The first test sends that tree through the
// registry under this key, the second hands the node straight over, and the third builds its tree
// by hand.
constexpr const char* kKey = "Software\\Marrowfield\\Workstation\\Workspaces\\Firms";

// What a layout shows of a grid.
struct Layout {
    int zoom = 0, rowHeight = 0, headerHeight = 0;
    ROWCOL frozen = 0;
    // Runs parallel to widths, one entry a column; index 0 is the row header column.
    std::vector<std::string> names;
    std::vector<int> widths; // 0 for a hidden column
    // The defaulted comparison takes in a new member by itself, but LayoutOf and the output
    // operator have to be extended by hand.
    bool operator==(const Layout&) const = default;
};

Layout LayoutOf(COLEMatrel& grid)
{
    // The values go in by position, in the order Layout declares its members. Three of them are
    // plain ints, so reordering those would still compile and mix them up.
    Layout layout{grid.GetZoom(), grid.GetDefaultRowHeight(), grid.GetRowHeight(0), grid.GetFrozenCols(), {}, {}};
    // Starts at 0 and includes GetColCount(), so the row header is part of the layout and the
    // lists hold one entry more than the column count.
    for (ROWCOL c = 0; c <= grid.GetColCount(); ++c) {
        layout.names.emplace_back(grid.GetColumnName(c).GetString());
        layout.widths.push_back(grid.IsColHidden(c) ? 0 : grid.GetColWidth(c));
    }
    return layout;
}

// Found by GoogleTest through the argument's namespace, so a failed comparison prints readable
// layouts instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Layout& l)
{
    out << "zoom " << l.zoom << " rows " << l.rowHeight << " header " << l.headerHeight << " frozen " << l.frozen;
    for (size_t i = 0; i < l.names.size(); ++i)
        out << " " << l.names[i] << ":" << l.widths[i];
    return out;
}

class GridWorkspaces : public matrel_test::HostGrids {
protected:
    void SetUp() override
    {
        StartGrids(matrel_test::kMoreFirms);
        // A fatal assertion inside a helper returns only from that helper, so SetUp has to ask for
        // it before going on.
        ASSERT_FALSE(HasFatalFailure());
        Show(source_, "VogFirmRep", CRect(0, 0, 880, 280));
        ASSERT_FALSE(HasFatalFailure());
        // Fixes the font unit so that expected numbers don't depend on the fonts of the machine.
        ASSERT_TRUE(source_.SetFontUnit(CSize(8, 16)));
    }

    // A second grid on the same table, as a workspace opens it.
    void ShowTarget(CSize fontUnit = CSize(8, 16))
    {
        Show(target_, "VogFirmRep", CRect(0, 290, 880, 580));
        ASSERT_TRUE(target_.SetFontUnit(fontUnit));
    }

    // Looked up afresh at each use, since moving a column changes the numbers of others.
    ROWCOL Col(COLEMatrel& grid, const char* name) { return static_cast<ROWCOL>(grid.FindColumnByName(name, -1)); }

    // Walks the records from 0 until MoveToRecord fails, so the ids come in the sorted order and
    // only for records that pass the filter. The walk moves the parameter's current record.
    std::vector<std::string> Shown(COLEMatrel& grid)
    {
        std::vector<std::string> ids;
        for (long r = 0; grid.GetOLEDBParam()->MoveToRecord(r); ++r)
            ids.emplace_back(grid.GetValue(grid.GetRowFromRecord(r), Col(grid, "firmId")).GetString());
        return ids;
    }

    matrel_test::HostGridWnd source_, target_;
};

} // namespace

TEST_F(GridWorkspaces, AWorkspaceComesBackWholeInANewGrid)
{
    source_.SetZoom(150);
    source_.SetDefaultRowHeight(24);
    source_.SetRowHeight(0, 0, 30);
    // Takes the column to position 1, which is why Entry-1 is expected to name it below.
    source_.MoveCols(Col(source_, "statics.clearingCode"), Col(source_, "statics.clearingCode"), 1);
    source_.SetColWidth(Col(source_, "statics.firmName"), Col(source_, "statics.firmName"), 120);
    source_.HideCols(Col(source_, "statics.firmClass"), Col(source_, "statics.firmClass"));
    source_.SetFrozenCols(2, 0);
    // Sort, filter and colour rules refer to fields, not to columns.
    const short type = source_.FindFieldByName("statics.firmType"), id = source_.FindFieldByName("firmId");
    source_.GetFieldColorFilters().SetValueColor(static_cast<WORD>(type), "1", RGB(255, 0, 0), RGB(255, 255, 255), 2,
                                                 TRUE, FALSE);
    CSortArray sort;
    // The type is the first key and the id only breaks ties: BANK1 comes after ZETA in the
    // expected list, which an order by id alone would not give.
    CSortEntry byType(type, 1), byId(id, 0);
    sort.Add(byType);
    sort.Add(byId);
    CFilterArray filter;
    CFilterEntry typeOne(type, 2, "1", 0), bank(id, 2, "BANK1", 0);
    filter.And(typeOne);
    // Joined with Or, so BANK1 is let in beside the firms of type 1.
    filter.Or(bank);
    ASSERT_TRUE(source_.ApplyFilter(filter, sort));
    const std::vector<std::string> shown = Shown(source_);
    ASSERT_EQ(shown, (std::vector<std::string>{"ALPHA", "ZETA", "BANK1"}));
    source_.AddLinkTarget("Trades");
    source_.Alert() = new CAlert;
    source_.Alert()->m_strText = "%% traded";
    source_.Alert()->m_arrColumns.Add(source_.GetColumnDescription(Col(source_, "firmId")));
    source_.Alert()->m_nDisplayType = 2;
    const Layout saved = LayoutOf(source_);

    vogtesting::TempRoots roots{"matrel-workspace"};
    {
        // The block ends the saving factory and strategy, so the load further down starts with a
        // new tree and gets its values from the registry.
        SECPTNFactory factory;
        SECPersistentTreeNode* root = factory.CreateNode("Firms");
        ASSERT_TRUE(source_.SaveWorkspaceInfo(root, factory));
        EXPECT_EQ(root->GetIntValue("Zoom", 0), 150);
        // 62 times 24 is 1488: the height is stored as the 24 pixels set, not scaled by the zoom
        // of 150.
        EXPECT_EQ(root->GetIntValue("RowHeight", 0), 62 * 24) << "1000 div 16 per pixel";
        EXPECT_EQ(root->FindChildNode("Columns")->GetIntValue("NumEntries", 0),
                  static_cast<LONG>(source_.GetColCount()) + 1);
        EXPECT_EQ(root->FindChildNode("Columns")->FindChildNode("Entry-1")->GetStringValue("Column", ""),
                  "statics.clearingCode");
        EXPECT_EQ(root->GetIntValue("IsAlert", 0), 1);
        SECPTNStrategyRegistry strategy(kKey, HKEY_CURRENT_USER);
        ASSERT_TRUE(root->Save(strategy));
    }
    ShowTarget();
    ASSERT_FALSE(HasFatalFailure());
    // Shows that the new grid starts out different; without this the comparison after the load
    // could pass with nothing loaded.
    ASSERT_NE(LayoutOf(target_), saved);
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode("Firms");
    SECPTNStrategyRegistry strategy(kKey, HKEY_CURRENT_USER);
    ASSERT_TRUE(root->Load(strategy));
    ASSERT_TRUE(target_.LoadWorkspaceInfo(root));

    EXPECT_EQ(LayoutOf(target_), saved);
    EXPECT_TRUE(target_.IsColHidden(Col(target_, "statics.firmClass")));
    EXPECT_EQ(target_.GetFrozenCols(), 2u);
    const CSortArray& keys = target_.GetOLEDBParam()->GetSort();
    ASSERT_EQ(keys.GetSize(), 2);
    EXPECT_EQ(keys[0].m_nField, type);
    EXPECT_EQ(keys[0].m_dwOrder, 1u);
    EXPECT_EQ(keys[1].m_nField, id);
    EXPECT_TRUE(target_.IsFiltered());
    EXPECT_EQ(Shown(target_), shown);
    ASSERT_EQ(target_.GetLinkTargetCount(), 1);
    EXPECT_EQ(target_.GetLinkTargetName(0), "Trades");
    ASSERT_TRUE(target_.IsAlert());
    EXPECT_EQ(target_.Alert()->m_strText, "%% traded");
    EXPECT_EQ(target_.Alert()->m_nDisplayType, 2);
    CFieldColorFilter rules;
    EXPECT_GE(target_.GetFieldColorFilters().Find(static_cast<WORD>(type), rules), 0);

    ASSERT_TRUE(target_.LoadWorkspaceInfo(root));
    EXPECT_EQ(target_.GetLinkTargetCount(), 1) << "the workspace loaded again lists its target once";
}

// A size is stored as pixels times (1000 div font unit) and read back divided by the same term for
// the loading grid's unit, all in whole numbers, so results round down.
TEST_F(GridWorkspaces, WidthsKeepTheirSizeInCharactersUnderAnotherFont)
{
    struct Case {
        CSize saved, loaded;
        int width, height, expectedWidth, expectedHeight;
    };
    // Width in the first case: 80 times 125 stores 10000, and 10000 div 100 reads 100. Height in
    // the third: 28 times 71 stores 1988, and 1988 div 35 reads 56.
    const Case cases[] = {
        // 1000 div 16 is 62 and 1000 div 20 is 50: 32 pixels store as 1984
        // and read as 39.
        {CSize(8, 16), CSize(10, 20), 80, 32, 100, 39},
        {CSize(10, 20), CSize(8, 16), 100, 40, 80, 32},
        {CSize(7, 14), CSize(14, 28), 70, 28, 140, 56},
        // A font unit of 1000 pixels or more stores pixels as they are.
        {CSize(1200, 1500), CSize(1200, 1500), 70, 28, 70, 28},
    };
    ShowTarget();
    ASSERT_FALSE(HasFatalFailure());
    const ROWCOL name = Col(source_, "statics.firmName");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saved.cx << " to " << c.loaded.cx);
        ASSERT_TRUE(source_.SetFontUnit(c.saved));
        source_.SetColWidth(name, name, c.width);
        source_.SetRowHeight(0, 0, c.height);
        SECPTNFactory factory;
        SECPersistentTreeNode* root = factory.CreateNode("Firms");
        ASSERT_TRUE(source_.SaveTableDefaultInfo(root, factory));
        // Has to come before the load, which converts with the unit the grid has at that moment.
        ASSERT_TRUE(target_.SetFontUnit(c.loaded));
        ASSERT_TRUE(target_.LoadTableDefaultInfo(root));
        EXPECT_EQ(target_.GetColWidth(Col(target_, "statics.firmName")), c.expectedWidth);
        EXPECT_FALSE(target_.IsColHidden(Col(target_, "statics.firmName")));
        EXPECT_EQ(target_.GetRowHeight(0), c.expectedHeight);
    }
}

// Zoom and frozen columns fall back to 100 and 0 when the tree lacks them, while row height, sort,
// filter and alert stay. The target therefore first gets a value other than the default for each,
// so that a reset and a kept value can be told apart.
TEST_F(GridWorkspaces, AStoredLayoutThatSaysLessLeavesOrResetsTheRest)
{
    ShowTarget();
    ASSERT_FALSE(HasFatalFailure());
    target_.SetZoom(150);
    target_.SetDefaultRowHeight(24);
    target_.SetFrozenCols(2, 0);
    ASSERT_TRUE(matrel_test::ShowTypeOneByType(target_));
    target_.Alert() = new CAlert;
    target_.Alert()->m_strText = "kept";
    std::vector<std::string> names;
    for (ROWCOL c = 0; c <= target_.GetColCount(); ++c)
        names.emplace_back(target_.GetColumnName(c).GetString());

    // Three columns named, one of them no longer there, one hidden.
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode("Firms");
    SECPersistentTreeNode* columns = factory.CreateNode("Columns", root);
    // Counts the nameless Entry-4 too, so the load has to get past it.
    columns->SetIntValue("NumEntries", 5);
    // The target's font unit is 8 wide, so a pixel stores as 125: 125 times 90 reads back as 90
    // pixels. A width of 0 marks a hidden column.
    const std::pair<const char*, LONG> entries[] = {
        {"<<RowHeader>>", 125 * 22}, {"statics.clearingCode", 125 * 90}, {"gone", 125 * 50}, {"firmId", 0}};
    for (int i = 0; i < 4; ++i) {
        CString entry;
        entry.Format("Entry-%d", i);
        SECPersistentTreeNode* node = factory.CreateNode(entry, columns);
        node->SetStringValue("Column", entries[i].first);
        node->SetIntValue("Width", entries[i].second);
    }
    // Entry-4 has a width but no name.
    factory.CreateNode("Entry-4", columns)->SetIntValue("Width", 1000);
    ASSERT_TRUE(target_.LoadWorkspaceInfo(root));

    // The entry for the missing column takes no position, so firmId, stored as Entry-3, lands in
    // column 2.
    std::vector<std::string> expected = {"<<RowHeader>>", "statics.clearingCode", "firmId"};
    for (const std::string& name : names)
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            expected.push_back(name);
    EXPECT_EQ(LayoutOf(target_).names, expected) << "the named columns first, the others in their order";
    EXPECT_EQ(target_.GetColWidth(1), 90);
    EXPECT_TRUE(target_.IsColHidden(2)) << "a hidden entry keeps its place";
    EXPECT_EQ(target_.GetZoom(), 100) << "no Zoom";
    EXPECT_EQ(target_.GetFrozenCols(), 0u) << "no FrozenCols";
    EXPECT_EQ(target_.GetDefaultRowHeight(), 24) << "no RowHeight";
    EXPECT_EQ(target_.GetOLEDBParam()->GetSort().GetSize(), 1) << "neither Sort nor Filter";
    EXPECT_TRUE(target_.IsFiltered());
    ASSERT_TRUE(target_.IsAlert());
    EXPECT_EQ(target_.Alert()->m_strText, "kept") << "no alert stored";
}
