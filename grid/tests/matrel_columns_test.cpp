// The grid's column model over a table of the real provider: fields and
// columns with and without added columns, names, short names and
// descriptions and the lookups by them, system columns, cell values by
// column and by name, the selection without its header, and rows the grid
// moves or removes staying inside its display.
#include "host_rowsets.h"

#include <gridkit/model/gxdefs.h>
#include <gridkit/model/range.h>
#include <gtest/gtest.h>
#include <matrel/matrel.h>
#include <matrel/oledbparam.h>
#include <mfc/cmdtarget.h>
#include <mfc/menu.h>
#include <mfc/oledisp.h>
#include <toolkit/persistent_tree.h>
#include <toolkit/ptn_strategy.h>
#include <string>
#include <utilities/localeformats.h>
#include <vector>
#include <vogtesting/temp_roots.h>

namespace {

// Built with null arguments and FALSE, so a test needs nothing but the grid itself. ChangeLinkText
// is overridden with an empty body, so a call to it changes nothing here.
class TestGrid : public COLEMatrel {
public:
    TestGrid() : COLEMatrel(nullptr, nullptr, FALSE) {}
    void ChangeLinkText() override {}
};

// Firms beside the demo exchange's, so that rows can be selected apart;
// the first has order values to show.
std::string ExtraFirms()
{
    // Each firm is one line ending in a newline, TEST1 to TEST6. The names are quoted because they
    // contain spaces. Only TEST1 gets a totalValue, and ValuesByColumnAndByName relies on its
    // 1234.5.
    std::string rows;
    for (int i = 1; i <= 6; ++i)
        rows += "VogFirmRep firmId=TEST" + std::to_string(i) + " statics.firmName=\"Test firm " + std::to_string(i) +
            "\" statics.firmType=0 statics.firmClass=0 dynamics.firmStatus=active dynamics.closeOutStatus=2" +
            (i == 1 ? " dynamics.buyOrderStats.totalValue=1234.5" : "") + "\n";
    return rows;
}

// Each test gets its own exchange and a grid already attached to the firms. SetUp starts the
// exchange before it opens the rowset, and TearDown undoes this in reverse order.
class GridColumns : public matrel_test::HostRowsets {
protected:
    void SetUp() override
    {
        InitLocaleFormats();
        StartExchange(ExtraFirms());
        // A fatal assertion inside StartExchange only returns from that function, so SetUp has to
        // ask for it and stop here before opening a rowset.
        ASSERT_FALSE(HasFatalFailure());
        grid_.OnGridInitialUpdate();
        grid_.AttachRowset(Open("VogFirmRep"));
        // The pointer is borrowed from the grid and is not deleted here.
        // SystemColumnsKeepTheirStateByName still reads through it after two further attachments.
        param_ = grid_.GetOLEDBParam();
        ASSERT_NE(param_, nullptr);
        // The tests address columns 1 to 3 by number, so fewer would make their expectations
        // meaningless.
        ASSERT_GT(grid_.GetColCount(), 3u);
    }
    void TearDown() override
    {
        // The grid gives up its rowset while the host is still up; the base TearDown comes after
        // that.
        grid_.CloseRowset();
        HostRowsets::TearDown();
    }
    // The search begins at column 0, because -1 stands for the place before it. A name not found
    // comes back as -1, which the cast turns into the value the tests compare with GX_INVALID.
    ROWCOL Col(const char* name) { return static_cast<ROWCOL>(grid_.FindColumnByName(name, -1)); }

    TestGrid grid_;
    COLEDBParam* param_ = nullptr;
};

} // namespace

TEST_F(GridColumns, FieldsColumnsAndNames)
{
    ASSERT_TRUE(param_->HasBookmarks());
    // The count includes the bookmark, which is field 0 and shares its number with the row header
    // column. With 10 bound fields the columns run from 1 to 9, and the last column shows field 9.
    const int bound = grid_.GetBoundColCount();
    EXPECT_EQ(bound, static_cast<int>(param_->GetColumnCount()));
    EXPECT_EQ(grid_.GetColCount(), static_cast<ROWCOL>(bound - 1)) << "the bookmark has no column of its own";
    struct Case {
        ROWCOL col;
        short field;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{static_cast<ROWCOL>(bound - 1), static_cast<short>(bound - 1)},
                          Case{GX_INVALID, -1}})
        EXPECT_EQ(grid_.GetFieldFromCol(c.col), c.field) << c.col;
    EXPECT_EQ(grid_.GetColFromField(1), 1u);
    // No field has been added yet, so a number five past the bound ones belongs to no column.
    EXPECT_EQ(grid_.GetColFromField(static_cast<short>(bound + 5)), GX_INVALID);

    const ROWCOL name = Col("statics.firmName");
    ASSERT_NE(name, GX_INVALID);
    EXPECT_EQ(grid_.GetShortColumnName(name), "firmName");
    EXPECT_EQ(grid_.GetShortColumnName(Col("firmId")), "firmId") << "a name without a dot is its own short name";
    EXPECT_EQ(grid_.GetColumnDescription(name), grid_.GetValue(0, name)) << "the header shows the description";
    // The lookup returns the first match from the left, so this also needs no earlier column to
    // carry the same description.
    EXPECT_EQ(grid_.FindColumnByDescription(grid_.GetColumnDescription(name), -1), static_cast<int>(name));

    const int count = static_cast<int>(grid_.GetColCount());
    // A search looks only at columns to the right of "after": -1 includes column 0, 0 skips the
    // row header, and the column count leaves nothing to search.
    struct Lookup {
        const char* name;
        int after;
        int col;
    };
    // The last two cases show that the full name must match: the short name "firmName" finds no
    // column, and neither does an empty name.
    for (const Lookup& l : {Lookup{"<<RowHeader>>", -1, 0}, Lookup{"<<RowHeader>>", 0, -1},
                            Lookup{"statics.firmName", count, -1}, Lookup{"firmName", -1, -1}, Lookup{"", -1, -1}})
        EXPECT_EQ(grid_.FindColumnByName(l.name, l.after), l.col) << l.name << " after " << l.after;
    EXPECT_EQ(grid_.FindFieldByName("statics.firmName"), grid_.GetFieldFromCol(name));
    EXPECT_EQ(grid_.FindFieldByName("no such column"), -1) << "never a field of no column";
    EXPECT_EQ(grid_.FindFieldByShortName("firmName"), grid_.GetFieldFromCol(name));
    // One column past the last and the invalid number both have to give empty texts.
    for (ROWCOL c : {static_cast<ROWCOL>(count + 1), GX_INVALID}) {
        EXPECT_EQ(grid_.GetColumnName(c), "") << c;
        EXPECT_EQ(grid_.GetColumnDescription(c), "") << c;
    }
    EXPECT_EQ(grid_.GetColumnDescription(0), "<<RowHeader>>");
}

TEST_F(GridColumns, ColumnsAreAsWideAsTheirTitles)
{
    // The font unit is 8 pixels a character until a view measures it.
    ASSERT_EQ(grid_.GetFontUnit().cx, 8);
    // A title of 20 characters gives 160 pixels. Titles longer than 255 characters are counted as
    // 255, so no column starts wider than 2040.
    for (ROWCOL c = 1; c <= grid_.GetColCount(); ++c)
        EXPECT_EQ(grid_.GetColWidth(c), 8 * std::min(grid_.GetColumnDescription(c).GetLength(), 255)) << c;
    // The row header does not follow the title rule: its 13 characters would make 104 pixels.
    EXPECT_EQ(grid_.GetColWidth(0), 22);

    // This is the number of columns, one less than the number of bound fields. With 10 bound
    // fields the added one becomes field 10 and is shown in column 10.
    const ROWCOL bound = grid_.GetColCount();
    const int field = grid_.AddUnboundField("Score");
    EXPECT_EQ(field, grid_.GetBoundColCount()) << "the first added field follows the bound ones";
    EXPECT_EQ(grid_.GetColCount(), bound + 1);
    // Five characters and one more, at 8 pixels each, make 48.
    EXPECT_EQ(grid_.GetColWidth(bound + 1), 48) << "one character more than its title";
    EXPECT_EQ(grid_.GetColumnName(bound + 1), "Score") << "an added column is named by its title";
    EXPECT_EQ(grid_.GetColumnDescription(bound + 1), "Score");
    EXPECT_EQ(grid_.GetUnboundColCount(), 1);
    EXPECT_TRUE(grid_.IsUnboundField(field));
    EXPECT_TRUE(grid_.IsUnboundColumn(bound + 1));
    EXPECT_FALSE(grid_.IsForeignField(field));
    EXPECT_FALSE(grid_.IsUnboundField(1));
    EXPECT_FALSE(grid_.IsUnboundColumn(1));

    // The field number and the column part ways here: the new field takes the next free number,
    // though its column goes to the front. Code that keeps a column number over an insertion has
    // to look it up again.
    const int inserted = grid_.InsertUnboundField(1, "Rank");
    EXPECT_EQ(inserted, field + 1);
    EXPECT_EQ(grid_.GetColumnName(1), "Rank") << "moved to the column asked for";
    EXPECT_EQ(grid_.GetColFromField(static_cast<short>(inserted)), 1u);
    EXPECT_EQ(grid_.GetFieldFromCol(2), 1) << "the bound columns move one to the right";
    EXPECT_EQ(grid_.GetUnboundColCount(), 2);
}

TEST_F(GridColumns, SystemColumnsKeepTheirStateByName)
{
    const ROWCOL a = Col("statics.firmName"), b = Col("firmId");
    ASSERT_NE(a, GX_INVALID);
    ASSERT_NE(b, GX_INVALID);
    EXPECT_TRUE(grid_.IsSystemCol(0)) << "the row headers are a system column";

    // Hiding a system column also marks it, and the marking remembers whether the column was shown
    // before, here that it was.
    EXPECT_TRUE(grid_.HideSystemCol(a, TRUE));
    EXPECT_TRUE(grid_.IsSystemCol(a));
    EXPECT_TRUE(grid_.IsColHidden(a));
    grid_.MarkAsSystemCol(a);
    // The return value is the remembered hidden state, not success. FALSE means that the column
    // was shown at its first marking, though it was hidden at the second.
    EXPECT_FALSE(grid_.UnMarkAsSystemCol(a)) << "the second marking keeps the first one's shown state";
    EXPECT_FALSE(grid_.IsSystemCol(a));
    // FALSE is also the answer for a column that is not listed, so only IsSystemCol can tell the
    // two apart.
    EXPECT_EQ(grid_.UnMarkAsSystemCol(a), FALSE) << "not listed";

    // Now the column is hidden before it is marked, so ending the system state must not show it.
    grid_.HideCols(a, a, TRUE);
    EXPECT_TRUE(grid_.HideSystemCol(a, TRUE));
    EXPECT_TRUE(grid_.HideSystemCol(a, FALSE));
    EXPECT_TRUE(grid_.IsColHidden(a)) << "back to what it was when marked: hidden";
    grid_.HideCols(a, a, FALSE);

    // A range over a system column hides or shows the others only.
    grid_.HideSystemCol(b, TRUE);
    // The order of the two columns is not assumed. The range also takes in whatever columns lie
    // between them.
    const ROWCOL from = std::min(a, b), to = std::max(a, b);
    EXPECT_TRUE(grid_.HideCols(from, to, FALSE));
    EXPECT_TRUE(grid_.IsColHidden(b));
    EXPECT_FALSE(grid_.IsColHidden(a));
    EXPECT_TRUE(grid_.HideCols(from, to, TRUE));
    EXPECT_TRUE(grid_.IsColHidden(a));
    grid_.HideCols(from, to, FALSE);

    const int width = grid_.GetColWidth(a);
    grid_.HideSystemCol(b, FALSE);
    // The column was released just before, so it is marked again while shown, and the width is
    // refused for the marking and not for being hidden.
    grid_.MarkAsSystemCol(b);
    EXPECT_FALSE(grid_.SetColWidth(b, b, 99)) << "a single system column keeps its width";
    EXPECT_TRUE(grid_.SetColWidth(from, to, 99)) << "a range over it does not";
    // Title widths are multiples of 8 and 99 is not, so a changed width cannot equal the old one
    // by chance.
    EXPECT_NE(grid_.GetColWidth(a), width);

    // Attached again, the row headers stay listed once.
    grid_.AttachRowset(Open("VogFirmRep"));
    grid_.MarkAsSystemCol(0);
    grid_.AttachRowset(Open("VogFirmRep"));
    // The count of one also shows that the mark set on firmId above did not outlast the new
    // attachment.
    EXPECT_EQ(param_->m_SystemCols.GetSize(), 1);
    EXPECT_EQ(param_->m_SystemCols.GetAt(0), "<<RowHeader>>");
}

TEST_F(GridColumns, VisibleCountsLeaveOutHiddenOnes)
{
    const ROWCOL cols = grid_.GetColCount();
    // Columns 0 to cols - 1 are counted, which makes cols again. Hiding 1 and 2, both inside that
    // span, lowers the count by exactly two.
    EXPECT_EQ(grid_.GetVisibleColCount(), cols) << "column 0 counts, the last does not";
    grid_.HideCols(1, 2, TRUE);
    EXPECT_EQ(grid_.GetVisibleColCount(), cols - 2);
    const ROWCOL rows = grid_.GetRowCount();
    // The six added firms alone would give 6 rows, so more means that the demo exchange's firms
    // are there too.
    ASSERT_GT(rows, 6u);
    grid_.HideRows(2, 2, TRUE);
    EXPECT_EQ(grid_.GetVisibleRowCount(), rows - 1);
}

TEST_F(GridColumns, SelectionWithoutTheHeader)
{
    struct Case {
        std::vector<CGXRange> ranges;
        BOOL rangeRowsOnly;
        std::vector<DWORD> rows;
    };
    // The first case drops row 0 from three selected rows. The last two select the same block of
    // cells, rows 2 to 3 in columns 1 to 2: it counts as two rows, or as none when only whole rows
    // are asked for.
    const std::vector<Case> cases = {
        {{CGXRange().SetRows(0), CGXRange().SetRows(3), CGXRange().SetRows(5)}, FALSE, {3, 5}},
        {{CGXRange().SetRows(2, 4)}, FALSE, {2, 3, 4}},
        {{CGXRange(2, 1, 3, 2)}, FALSE, {2, 3}},
        {{CGXRange(2, 1, 3, 2)}, TRUE, {}},
    };
    for (const Case& c : cases) {
        // Selections add up, so each case starts from an empty one.
        grid_.ClearSelection(0);
        for (const CGXRange& r : c.ranges)
            grid_.SelectRange(r, TRUE, 0);
        CDWordArray rows;
        EXPECT_EQ(grid_.GetSelectedRowsNoHeader(rows, c.rangeRowsOnly, FALSE), static_cast<int>(c.rows.size()));
        // Comparing vectors also checks the order: rows come back ascending and without repeats.
        std::vector<DWORD> got(rows.GetData(), rows.GetData() + rows.GetSize());
        EXPECT_EQ(got, c.rows);
    }
    grid_.ClearSelection(0);
    grid_.SelectRange(CGXRange().SetRows(2, 3), TRUE, 0);
    EXPECT_TRUE(grid_.MultiRowSelect());
    grid_.ClearSelection(0);
    ASSERT_TRUE(grid_.SetCurrentCell(4, 2));
    EXPECT_FALSE(grid_.MultiRowSelect()) << "the current cell's row alone";
    EXPECT_FALSE(grid_.IsCellInHeaderRow());
    grid_.SelectRange(CGXRange().SetCols(1, 2), TRUE, 0);
    EXPECT_TRUE(grid_.MultiColSelect());
    CDWordArray cols;
    EXPECT_EQ(grid_.GetSelectedColsNoHeader(cols, TRUE, FALSE), 2);
}

TEST_F(GridColumns, FreezeUpToTheCurrentColumnAndItsMenuText)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 5990, "&Freeze");
    CCmdUI cmdUI;
    cmdUI.m_pMenu = &menu;
    cmdUI.m_nID = 5990;
    auto text = [&] {
        CString t;
        menu.GetMenuString(5990, t, MF_BYCOMMAND);
        return std::string(t.GetString());
    };
    // The current column decides how far the freeze reaches: standing in column 3 freezes three
    // columns. The cell stays there, so the second OnColFreeze finds it inside the frozen part.
    ASSERT_TRUE(grid_.SetCurrentCell(1, 3));
    grid_.OnUpdateColFreeze(&cmdUI);
    EXPECT_EQ(text(), "&Freeze");
    grid_.OnColFreeze();
    EXPECT_EQ(grid_.GetFrozenCols(), 3u);
    grid_.OnUpdateColFreeze(&cmdUI);
    EXPECT_EQ(text(), "&UnFreeze");
    grid_.OnColFreeze();
    EXPECT_EQ(grid_.GetFrozenCols(), 0u) << "within the frozen columns it unfreezes all";
}

TEST_F(GridColumns, RowChangesStayInTheDisplay)
{
    const LONG records = grid_.OnGetRecordCount();
    // Rows 1 and 2 are used below and have to be records.
    ASSERT_GT(records, 2);
    EXPECT_TRUE(grid_.RemoveRows(1, 1)) << "the browser grid would refuse: nothing can be updated";
    EXPECT_TRUE(grid_.MoveRows(1, 1, 2));
    EXPECT_EQ(param_->GetRecordCount(), records) << "the rowset keeps its rows";
    EXPECT_FALSE(grid_.StartEditing()) << "no cell is edited";
}

TEST_F(GridColumns, ValuesByColumnAndByName)
{
    const ROWCOL id = Col("firmId"), name = Col("statics.firmName"), status = Col("dynamics.firmStatus"),
                 total = Col("dynamics.buyOrderStats.totalValue");
    ASSERT_NE(total, GX_INVALID);
    // Row 0 holds the headers, so 0 can stand for "not found yet". The row is searched by its id
    // because the order of the firms is not assumed, and the loop ends at the first match.
    ROWCOL row = 0;
    for (ROWCOL r = 1; r <= grid_.GetRowCount() && !row; ++r)
        if (grid_.GetValue(r, id) == "TEST1")
            row = r;
    ASSERT_NE(row, 0u);

    EXPECT_EQ(grid_.GetValue(row, "statics.firmName"), "Test firm 1");
    EXPECT_EQ(grid_.GetValue(row, "firmName"), "") << "a bare member name finds nothing";
    EXPECT_EQ(grid_.GetValue(row, name), "Test firm 1");
    EXPECT_EQ(grid_.GetValue(0, name), grid_.GetColumnDescription(name)) << "row 0 holds the header texts";
    EXPECT_EQ(grid_.GetExtraValue(row, name), -1) << "a plain text has no extra value";
    EXPECT_EQ(grid_.GetExtraValue(row, "no such column"), -1);
    EXPECT_EQ(grid_.GetDoubleValue(row, "no such column"), 0.0);
    EXPECT_EQ(grid_.GetDoubleValue(row, name), 0.0) << "a text that is no number";

    // A looked-up enumeration: its description, the raw value beside it.
    const short statusField = grid_.GetFieldFromCol(status);
    ASSERT_NE(param_->GetEnumRowsets().GetAt(statusField), nullptr);
    EXPECT_EQ(grid_.GetValue(row, status), "active");
    // The raw value is taken from the lookup rowset and not written out here. It must not be
    // negative, since -1 is what GetExtraValue gives when there is none.
    const long active = param_->GetEnumRowsets().FindValue(statusField, "active");
    ASSERT_GE(active, 0);
    EXPECT_EQ(grid_.GetExtraValue(row, status), active);
    EXPECT_EQ(grid_.GetExtraValue(row, "dynamics.firmStatus"), active);

    // A number comes back without separators, with a point.
    EXPECT_EQ(grid_.GetDoubleValue(row, total), 1234.5);
    EXPECT_EQ(grid_.GetDoubleValue(row, "dynamics.buyOrderStats.totalValue"), 1234.5);
    const std::string text = grid_.GetValue(row, total).GetString();
    // std::stod stops at the first character it cannot read, so "1,234.5" would give 1.
    EXPECT_EQ(text.find(','), std::string::npos) << text;
    EXPECT_EQ(std::stod(text), 1234.5) << text;

    // Two columns of one name: the one further left wins.
    grid_.AddUnboundField("Twice");
    grid_.AddUnboundField("Twice");
    // Both are appended, so they are the last two columns. Searching on from the first of them
    // finds the second.
    EXPECT_EQ(grid_.FindColumnByName("Twice", -1), static_cast<int>(grid_.GetColCount()) - 1);
    EXPECT_EQ(grid_.FindColumnByName("Twice", static_cast<int>(grid_.GetColCount()) - 1),
              static_cast<int>(grid_.GetColCount()));
}

namespace {

// The conditions of a filter by column name: "name op value", "*" before a
// link condition, "|" between alternatives.
std::string Conditions(COLEMatrel& grid, const CFilterArray& filter)
{
    std::string text;
    for (int r = 0; r < filter.GetRowCount(); ++r) {
        // The bar depends on the row number alone, so an alternative without used conditions still
        // shows as an empty place.
        if (r)
            text += " | ";
        std::string row;
        for (INT_PTR p = 0; p < filter.GetAt(r).GetSize(); ++p) {
            const CFilterEntry& e = filter.GetAt(r).GetAt(p);
            if (!e.IsUsed())
                continue;
            // The test is on the text and not on the index, because skipped entries may come
            // first; otherwise the row would begin with " & ".
            if (!row.empty())
                row += " & ";
            // A field that no column shows gives an empty name, which is why the expected text
            // below has two spaces before "2 x".
            row += std::string(e.m_bLink ? "*" : "") +
                grid.GetColumnName(grid.GetColFromField(e.m_nField)).GetString() + " " +
                std::to_string(e.m_dwCompareOp) + " " + e.m_strValue.GetString();
        }
        text += row;
    }
    return text;
}

} // namespace

TEST_F(GridColumns, TheFilterIsKeptByColumnName)
{
    const short id = grid_.FindFieldByName("firmId"), name = grid_.FindFieldByName("statics.firmName");
    CFilterArray filter;
    // The arguments are field, comparison, value and link flag. Field 77 is one that no column of
    // this grid shows.
    CFilterEntry a(id, 2, "TEST1", 0), b(name, 5, "Test", 0), c(id, 2, "TEST2", 1), lost(77, 2, "x", 0);
    filter.And(a);
    filter.And(b);
    // Or opens a new alternative and And adds to the latest one, so the entry for field 77 joins
    // TEST2 and not TEST1.
    filter.Or(c);
    filter.And(lost);
    ASSERT_EQ(Conditions(grid_, filter), "firmId 2 TEST1 & statics.firmName 5 Test | *firmId 2 TEST2 &  2 x");

    vogtesting::TempRoots roots{"matrel-grid-filter"};
    const char* const key = "Software\\Marrowfield\\Workstation\\Workspaces\\Firms";
    {
        // This tree and its factory end with the block, so what is loaded afterwards can only come
        // from the registry.
        SECPTNFactory factory;
        SECPersistentTreeNode* root = factory.CreateNode("Firms");
        ASSERT_TRUE(filter.Save(root, &factory, &grid_));
        // The nodes are numbered as in the array: "Or-" with the alternative, "Entry-" with the
        // condition's place in it.
        SECPersistentTreeNode* entry = root->FindChildNode("Filter")->FindChildNode("Or-0")->FindChildNode("Entry-1");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetStringValue("Column", ""), "statics.firmName");
        SECPersistentTreeNode* unnamed = root->FindChildNode("Filter")->FindChildNode("Or-1")->FindChildNode("Entry-1");
        ASSERT_NE(unnamed, nullptr);
        EXPECT_EQ(unnamed->GetStringValue("Column", "?"), "") << "a field no column shows has no name";
        // An alternative whose entry 0 names a column gone since.
        SECPersistentTreeNode* or2 = factory.CreateNode("Or-2", root->FindChildNode("Filter"));
        SECPersistentTreeNode* gone = factory.CreateNode("Entry-0", or2);
        gone->SetStringValue("Column", "statics.gone");
        gone->SetIntValue("CompareOp", 2);
        gone->SetStringValue("Value", "x");
        gone->SetBoolValue("Link", FALSE);
        // This entry names an existing column, so it must survive although the entry before it is
        // dropped.
        SECPersistentTreeNode* kept = factory.CreateNode("Entry-1", or2);
        kept->SetStringValue("Column", "statics.firmName");
        kept->SetIntValue("CompareOp", 2);
        kept->SetStringValue("Value", "Test firm 3");
        kept->SetBoolValue("Link", FALSE);
        SECPTNStrategyRegistry strategy(key, HKEY_CURRENT_USER);
        ASSERT_TRUE(root->Save(strategy));
    }
    SECPTNFactory factory;
    // A new, empty root with the same name and key as the saved one, so that Load finds the nodes
    // again.
    SECPersistentTreeNode* root = factory.CreateNode("Firms");
    SECPTNStrategyRegistry strategy(key, HKEY_CURRENT_USER);
    ASSERT_TRUE(root->Load(strategy));
    CFilterArray loaded;
    // The grid turns the stored names back into field numbers, so a saved filter still fits after
    // the columns have changed their places.
    ASSERT_TRUE(loaded.Load(root, &grid_));
    EXPECT_EQ(Conditions(grid_, loaded),
              "firmId 2 TEST1 & statics.firmName 5 Test | *firmId 2 TEST2 | statics.firmName 2 Test firm 3")
        << "names no column bears drop their conditions, and an alternative stays one without its entry 0";
    EXPECT_TRUE(loaded.Save(root, &grid_)) << "the overload without a factory writes nothing";
}
