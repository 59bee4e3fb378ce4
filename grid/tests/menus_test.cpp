// The right click and the capability queries of a grid of the real
// provider's firms on the test host: what a right click selects and which
// of the shared menus it shows, the queries the views enable the grid's
// commands by, and the translation between rows and bookmarks.
#include "host_grid.h"
#include "more_firms.h"

#include <gtest/gtest.h>
#include <matrel/alert.h>
#include <matrel/oledbparam.h>
#include <matrel/resource.h>
#include <QAbstractScrollArea>
#include <QtTest/QTest>
#include <string>
#include <vector>
#include <vogtesting/gui.h>

namespace {

class MenuGridWnd : public matrel_test::HostGridWnd {
public:
    // Zero in both members stands for no stored cell, as rows and columns of data count from 1.
    void ForgetStoredCell() { m_dwStoredRow = m_dwStoredCol = 0; }
};

// Turns a range into text so that a failed comparison is readable: CGXRange(2, 2, 3, 4) becomes
// "cells 2,2-3,4", row before column. The whole table is tested first, so it is never reported by
// its rows or columns.
std::string Describe(const CGXRange& r)
{
    if (r.IsTable())
        return "table";
    if (r.IsRows())
        return "rows " + std::to_string(r.top) + "-" + std::to_string(r.bottom);
    if (r.IsCols())
        return "cols " + std::to_string(r.left) + "-" + std::to_string(r.right);
    return "cells " + std::to_string(r.top) + "," + std::to_string(r.left) + "-" + std::to_string(r.bottom) + "," +
        std::to_string(r.right);
}

class GridMenus : public matrel_test::HostGridIn<MenuGridWnd> {
protected:
    void SetUp() override
    {
        OpenGrid("VogFirmRep", matrel_test::kMoreFirms, true);
        // A fatal assertion inside OpenGrid returns only from OpenGrid, so SetUp has to check for
        // it before it uses the grid.
        ASSERT_FALSE(HasFatalFailure());
        param_ = grid_.GetOLEDBParam();
        // A scroll area receives its mouse events on the viewport, so the clicks have to be sent
        // there and not to the grid's widget itself.
        viewport_ = qobject_cast<QAbstractScrollArea*>(grid_.GetWidget())->viewport();
    }

    std::vector<std::string> Selection()
    {
        std::vector<std::string> ranges;
        for (const CGXRange& range : grid_.GetSelectedRanges())
            ranges.push_back(Describe(range));
        return ranges;
    }

    // Clicks the centre of a cell; row 0 and column 0 are the headers. The cell must have a
    // visible rectangle, as an empty one has no point to click. A failed assertion ends only this
    // helper, not the test that called it.
    void Click(ROWCOL row, ROWCOL col, Qt::MouseButton button)
    {
        const CRect cell = grid_.CalcRectFromRowCol(row, col);
        ASSERT_FALSE(cell.IsRectEmpty());
        QTest::mouseClick(viewport_, button, Qt::NoModifier, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
    }

    COLEDBParam* param_ = nullptr;
    QWidget* viewport_ = nullptr;
};

} // namespace

TEST_F(GridMenus, ARightClickSelectsWhereItFallsAndShowsTheMenuOfWhatItHit)
{
    vogtesting::gui::ScriptedPrompts prompts;
    UINT firstItem = 0;
    int menus = 0;
    // Stands in for showing the menu: it counts the call, keeps the id of the first item to tell
    // the two menus apart, and answers 0 instead of an item's id.
    prompts.Services().onMenu = [&](CMenu& menu) {
        ++menus;
        firstItem = menu.GetMenuItemID(0);
        return 0u;
    };
    enum Menu { none, grid, column };
    struct Case {
        const char* what;
        std::vector<CGXRange> selected;
        ROWCOL row, col;
        std::vector<std::string> after;
        Menu menu;
    };
    // A click outside the selection replaces it with what was hit: a column, a row or one cell. A
    // click inside a selected block keeps the block, and so does the corner cell, which leaves
    // rows 2-4 selected. A wholly selected table does not count as such a block: clicking cell 2,2
    // reduces it to that cell. Only the corner and a column header show a menu.
    const Case cases[] = {
        {"a column header while rows are selected", {CGXRange().SetRows(2, 4)}, 0, 3, {"cols 3-3"}, column},
        {"a cell inside a selected block", {CGXRange(2, 2, 3, 4)}, 3, 3, {"cells 2,2-3,4"}, none},
        {"the corner cell", {CGXRange().SetRows(2, 4)}, 0, 0, {"rows 2-4"}, grid},
        {"a record cell", {}, 2, 2, {"cells 2,2-2,2"}, none},
        {"a row header", {CGXRange(1, 1, 1, 2)}, 3, 0, {"rows 3-3"}, none},
        {"a cell of a wholly selected table", {CGXRange().SetTable()}, 2, 2, {"cells 2,2-2,2"}, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The selection is rebuilt for each case, since the click of the case before has changed
        // it.
        grid_.ClearSelection();
        for (const CGXRange& range : c.selected)
            grid_.SelectRange(range);
        menus = 0;
        firstItem = 0;
        Click(c.row, c.col, Qt::RightButton);
        EXPECT_EQ(Selection(), c.after);
        // The count is compared as well as the item id, so a menu shown twice or shown for a
        // record cell is noticed.
        EXPECT_EQ(menus, c.menu == none ? 0 : 1);
        if (c.menu == grid) {
            EXPECT_EQ(firstItem, ID_GRID_QUICKFILTER) << "the grid menu";
        }
        if (c.menu == column) {
            EXPECT_EQ(firstItem, ID_GRID_COL_SORTASCENDING) << "the column menu";
        }
    }
    // Outside every cell nothing shows.
    menus = 0;
    // Calls the handler directly with a point two pixels inside the viewport's lower right corner,
    // which has to lie beyond the last row and column.
    grid_.DoContextMenu(CPoint(viewport_->width() - 2, viewport_->height() - 2));
    EXPECT_EQ(menus, 0);
}

TEST_F(GridMenus, TheQuickFilterNeedsOneRowOrOneColumnOfFilterableCells)
{
    // The new field comes as a field number, while the selections below need a column, so it is
    // translated first.
    const ROWCOL unbound = grid_.GetColFromField(static_cast<short>(grid_.AddUnboundField("Note")));
    const ROWCOL system = static_cast<ROWCOL>(grid_.FindColumnByName("statics.clearingCode", -1));
    grid_.MarkAsSystemCol(system);
    // Leaves only ZETA and ALPHA, the two firms of type 1, so rows 1 and 2 still exist when a
    // filtered case selects them.
    CFilterArray typeOne;
    CFilterEntry condition(grid_.FindFieldByName("statics.firmType"), 2, "1", 0);
    typeOne.And(condition);
    struct Case {
        const char* what;
        bool filtered;
        std::vector<CGXRange> selected;
        bool storedCell;
        BOOL can;
    };
    // One row may span several columns, and one column several rows, but not both at once. In a
    // filtered grid two rows of one column no longer qualify, while a single cell still does. With
    // nothing selected a stored cell is enough. Unbound and system columns are refused even when
    // selected alone.
    const Case cases[] = {
        {"two columns and one row", false, {CGXRange(1, 2, 1, 3)}, false, TRUE},
        {"two columns and two rows", false, {CGXRange(1, 2, 2, 3)}, false, FALSE},
        {"one column and two rows", false, {CGXRange(1, 2, 2, 2)}, false, TRUE},
        {"one column and two rows of a filtered grid", true, {CGXRange(1, 2, 2, 2)}, false, FALSE},
        {"one cell of a filtered grid", true, {CGXRange(1, 2, 1, 2)}, false, TRUE},
        {"nothing and no stored cell", false, {}, false, FALSE},
        {"nothing but a stored cell", false, {}, true, TRUE},
        {"an unbound column", false, {CGXRange().SetCols(unbound)}, false, FALSE},
        {"a system column", false, {CGXRange(1, system, 1, system)}, false, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFilterArray none;
        // The empty filter matters too: it removes the one a previous case may have applied.
        ASSERT_TRUE(grid_.ApplyFilter(c.filtered ? typeOne : none));
        ASSERT_EQ(grid_.IsFiltered(), c.filtered);
        grid_.ForgetStoredCell();
        if (c.storedCell) {
            // The cursor is put on 2,2 and handed to StoreCurrentCell, which must leave the grid
            // without a current cell, as the assertion below demands in every case.
            ASSERT_TRUE(grid_.SetCurrentCell(2, 2));
            grid_.StoreCurrentCell(FALSE, 0, 0);
        }
        ROWCOL row = 0, col = 0;
        // Without a current cell, CanQuickFilter can answer only from the selection or the stored
        // cell, which are what the cases vary.
        ASSERT_FALSE(grid_.GetCurrentCell(row, col)) << "the rows came again without a current cell";
        grid_.ClearSelection();
        for (const CGXRange& range : c.selected)
            grid_.SelectRange(range);
        EXPECT_EQ(grid_.CanQuickFilter(), c.can);
    }
}

TEST_F(GridMenus, TheCommandsAreEnabledByWhatTheGridHas)
{
    const short type = grid_.FindFieldByName("statics.firmType");
    EXPECT_TRUE(grid_.CanSort());
    EXPECT_TRUE(grid_.CanFilter());
    EXPECT_TRUE(grid_.CanAlert());
    EXPECT_FALSE(grid_.IsSorted());
    EXPECT_FALSE(grid_.IsFiltered());
    EXPECT_FALSE(grid_.IsAlert());

    // The 1 is the link number given to the filter condition, which marks it as a link's instead
    // of the user's.
    ASSERT_TRUE(matrel_test::ShowTypeOneByType(grid_, 1));
    CFilterArray linkOnly(grid_.GetOLEDBParam()->GetFilter());
    EXPECT_TRUE(grid_.IsSorted());
    // Preset to the opposite of the expected answer, so the check below proves that IsSorted wrote
    // the order. For firmId, which is not sorted, the variable must keep its value.
    CGXSortInfo::SortOrder order = CGXSortInfo::ascending;
    EXPECT_TRUE(grid_.IsSorted(grid_.GetColFromField(type), order));
    EXPECT_EQ(order, CGXSortInfo::descending);
    order = CGXSortInfo::descending;
    EXPECT_FALSE(grid_.IsSorted(grid_.GetColFromField(grid_.FindFieldByName("firmId")), order));
    EXPECT_EQ(order, CGXSortInfo::descending) << "untouched";
    EXPECT_FALSE(grid_.IsFiltered()) << "a link's conditions are no filter of the user's";

    // Extends the link's filter by a condition with link number 0. That one condition is what
    // turns IsFiltered to true, although the link's condition is still there.
    CFilterArray own(linkOnly);
    CFilterEntry firm(grid_.FindFieldByName("firmId"), 7, "ZETA", 0);
    own.And(firm);
    ASSERT_TRUE(grid_.ApplyFilter(own));
    EXPECT_TRUE(grid_.IsFiltered());
    // Alert() returns a reference to the grid's pointer, so this assignment alone makes IsAlert
    // true; the alert needs no settings for that.
    grid_.Alert() = new CAlert;
    EXPECT_TRUE(grid_.IsAlert());
}

TEST_F(GridMenus, RowsAndBookmarksTranslateBothWays)
{
    const ROWCOL idCol = static_cast<ROWCOL>(grid_.FindColumnByName("firmId", -1));
    // Data rows start at 1, so 0 means that the search found no row.
    ROWCOL zeta = 0;
    for (ROWCOL row = 1; row <= grid_.GetRowCount(); ++row)
        if (grid_.GetValue(row, idCol) == "ZETA")
            zeta = row;
    ASSERT_NE(zeta, 0u);
    ATL::CBookmark<0> bookmark;
    grid_.GetBookmarkFromRow(zeta, bookmark);
    // An empty bookmark would make the comparison below meaningless, so the test stops here if
    // none was filled in.
    ASSERT_GT(bookmark.GetSize(), 0u);
    EXPECT_EQ(grid_.GetRowFromBookmark(bookmark), zeta);
    // Has to come before m_hLastFetchedRow is read: fetching this row is what puts its handle
    // there.
    ASSERT_TRUE(grid_.MoveToGetData(zeta));
    EXPECT_EQ(grid_.GetRowFromHROW(param_->m_hLastFetchedRow), zeta);

    // Once the filter hides the row, its bookmark has no row.
    CFilterArray others;
    CFilterEntry notZeta(grid_.FindFieldByName("firmId"), 7, "ZETA", 0);
    others.And(notZeta);
    ASSERT_TRUE(grid_.ApplyFilter(others));
    // The bookmark was taken before the filter. A bookmark whose row is hidden yields GX_INVALID,
    // not 0, which is the header row.
    EXPECT_EQ(grid_.GetRowFromBookmark(bookmark), GX_INVALID);
}
