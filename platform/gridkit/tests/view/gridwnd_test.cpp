// A grid window in a dialog template, driven as a user drives it: keys and
// clicks through Qt events become window messages that reach the grid
// core; header boundaries and headers drag; zoom and a frozen column hold
// under scrolling; a hook that throws does not end the program.
#include <vogtesting/gui.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <cstring>
#include <functional>
#include <gridkit/model/formatting.h>
#include <gridkit/view/gridwnd.h>
#include <gridkit/view/gxinit.h>
#include <gridkit/view/tabwnd.h>
#include <gtest/gtest.h>
#include <mfc/clipboard.h>
#include <mfc/dialog.h>
#include <mfc/frame.h>
#include <mfc/resource.h>
#include <stdexcept>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gridwnd_test {

constexpr UINT IDD_GRIDTEST = 20961;
constexpr int IDC_GRID = 401;

// The constant exists for its initialiser, which registers the dialog template once, before main
// runs the tests. GXInit goes first because the template names the grid's window class. Tests that
// use the template assert this flag.
const bool templateRegistered = [] {
    GXInit();
    AfxRegisterDialogTemplate({IDD_GRIDTEST,
                               "Grid",
                               0,
                               {{IDC_GRID, GX_GRIDWND_CLASS, "", WS_TABSTOP, -1, -1, 1, 560},
                                {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON}}});
    return true;
}();

// One call of the button hit hook: the cell that was hit and the GX_HIT flags of the phase.
struct Hit {
    ROWCOL row;
    ROWCOL col;
    WORD state;
};

// A grid that notes which hooks were called and with what, and that throws from two of them on
// request. Hooks whose effect the tests need go on to the base class; the click and menu hooks
// only note the call and report it as handled.
class CTestGrid : public CGXGridWnd {
public:
    std::vector<Hit> hits;
    std::vector<std::pair<ROWCOL, ROWCOL>> clicks;
    BOOL throwOnHit = FALSE;
    // GX_INVALID stands for no row, so style lookups do not throw until a test names one.
    ROWCOL throwingRow = GX_INVALID;

    BOOL OnLButtonHitRowCol(ROWCOL hitRow, ROWCOL hitCol, ROWCOL dragRow, ROWCOL dragCol, CPoint point, UINT flags,
                            WORD hitState) override
    {
        // Throws before the hit is noted, so a failed hit leaves no entry in the list.
        if (throwOnHit)
            throw std::runtime_error("hook failed");
        hits.push_back({hitRow, hitCol, hitState});
        return CGXGridWnd::OnLButtonHitRowCol(hitRow, hitCol, dragRow, dragCol, point, flags, hitState);
    }
    BOOL OnLButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT, CPoint) override
    {
        clicks.emplace_back(row, col);
        return TRUE;
    }
    struct Menu {
        ROWCOL row, col;
        CPoint point;
    };
    // The points are kept as the hook received them, in the window's coordinates.
    std::vector<Menu> menus;
    BOOL OnContextMenuRowCol(ROWCOL row, ROWCOL col, CPoint point) override
    {
        menus.push_back({row, col, point});
        return TRUE;
    }
    // The cells looked up, while recording.
    std::set<std::pair<ROWCOL, ROWCOL>> looked;
    // Lookups are noted only while this is set, so that a test can limit them to the paints it
    // causes.
    bool recording = false;
    BOOL GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType mode, int type) override
    {
        // A lookup with a type other than 0 is not noted. The cells go into a set, so a cell
        // looked up several times counts once and count() gives 0 or 1.
        if (recording && type == 0)
            looked.emplace(row, col);
        // Column 0 is spared, so the row's header keeps its style. The exception is thrown as a
        // pointer in the MFC manner, while the hit hook throws a standard exception by value; the
        // grid has to cope with both.
        if (row == throwingRow && col > 0)
            throw new CNotSupportedException;
        return CGXGridWnd::GetStyleRowCol(row, col, style, mode, type);
    }
};

// A dialog made from the template, whose grid control is taken over by a CTestGrid of 40 rows and
// 8 columns. Mouse events go to the viewport and key events to the scroll area around it, as Qt
// delivers them to a scrolling widget.
class GridWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(templateRegistered);
        ASSERT_TRUE(dlg.Create(IDD_GRIDTEST, nullptr));
        // Subclassing ties the fixture's object to the control the template made; without it the
        // overrides of CTestGrid would not be called.
        ASSERT_TRUE(grid.SubclassDlgItem(IDC_GRID, &dlg));
        grid.Initialize();
        grid.SetRowCount(40);
        grid.SetColCount(8);
        for (ROWCOL r = 1; r <= 40; ++r)
            for (ROWCOL c = 1; c <= 8; ++c) {
                CString value;
                // Each cell's text names its place, for example "r3c2", so a test can tell where a
                // value came from after a column has moved.
                value.Format("r%uc%u", r, c);
                grid.SetValueRange(CGXRange(r, c), value, gxOverride, 0);
            }
        // The tests click as far down as row 9, so the layout must not squeeze the grid.
        grid.GetWidget()->setMinimumHeight(320);
        dlg.ShowWindow(SW_SHOW);
        dlg.GetWidget()->resize(620, 420);
        // Showing and resizing take effect through events; they are run here so that cell
        // rectangles are settled before a test computes points from them.
        QApplication::processEvents();
        area = qobject_cast<QAbstractScrollArea*>(grid.GetWidget());
        ASSERT_NE(area, nullptr) << "the grid's widget is a scrolling area";
        viewport = area->viewport();
    }
    void TearDown() override { dlg.DestroyWindow(); }

    // Computed anew on every call, so the point follows the scroll position, the column widths and
    // the zoom of that moment.
    QPoint Center(ROWCOL row, ROWCOL col)
    {
        CRect rect = grid.CalcRectFromRowCol(row, col);
        return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    // Presses, moves in four equal steps and releases. A drag of 40 pixels passes 10, 20 and 30
    // and has its last move exactly on the target, so the release comes where the grid last saw
    // the mouse.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(viewport, Qt::LeftButton, modifiers, from);
        for (int step = 1; step <= 4; ++step) {
            QPoint at = from + (to - from) * step / 4;
            // A move names no button that changed but lists the left one as held; without the held
            // button it would be plain hovering, not a drag.
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, modifiers);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, to);
    }
    // Runs pending events first, then has the viewport paint itself whole into an image. It shows
    // what a fresh paint gives, not what stands on the screen.
    QImage Picture()
    {
        QApplication::processEvents();
        return viewport->grab().toImage();
    }

    CDialog dlg{IDD_GRIDTEST};
    CTestGrid grid;
    QAbstractScrollArea* area = nullptr;
    QWidget* viewport = nullptr;
};

TEST_F(GridWindow, KeysAndClicksReachTheGridCoreWithTheirHitState)
{
    // In a dialog, Enter would press the default OK button and Tab would move the focus unless the
    // control asks for these keys.
    EXPECT_TRUE(grid.SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS) << "the grid takes Enter and Tab";
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, Center(3, 2));
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, 3u);
    EXPECT_EQ(col, 2u);
    // One click makes two hits: the press with the start flag and the release with the end flag,
    // both in the cell.
    ASSERT_EQ(grid.hits.size(), 2u);
    EXPECT_EQ(grid.hits[0].state, GX_HITSTART | GX_HITINCELL);
    EXPECT_EQ(grid.hits[1].state, GX_HITEND | GX_HITINCELL);
    EXPECT_EQ(grid.clicks, (std::vector<std::pair<ROWCOL, ROWCOL>>{{3, 2}}));

    // From row 3, column 2 the first key leads to row 4 and the second to column 3.
    QTest::keyClick(area, Qt::Key_Down);
    QTest::keyClick(area, Qt::Key_Right);
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, 4u);
    EXPECT_EQ(col, 3u);

    grid.clicks.clear();
    // Row 0 is the header row, so the click is reported as row 0, column 5, while the current cell
    // stays at 4,3.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, Center(0, 5));
    EXPECT_EQ(grid.clicks, (std::vector<std::pair<ROWCOL, ROWCOL>>{{0, 5}})) << "a header click";
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, 4u) << "a header click leaves the current cell";
}

TEST_F(GridWindow, TheContextMenuOpensAtTheMouseOrFromTheKeyboardAtTheCurrentCell)
{
    // The point is set off from the centre by 5 and 2 pixels, so a menu that opened at the cell's
    // centre would fail the comparison.
    QPoint at = Center(3, 2) + QPoint(5, 2);
    QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, at);
    ASSERT_EQ(grid.menus.size(), 1u);
    EXPECT_EQ(grid.menus[0].row, 3u);
    EXPECT_EQ(grid.menus[0].col, 2u);
    EXPECT_EQ(grid.menus[0].point, CPoint(at.x(), at.y())) << "in the window's coordinates";

    // The mouse was last used in cell 3,2; a menu placed by the mouse instead of the current cell
    // would show up here.
    grid.SetCurrentCell(5, 4);
    QTest::keyClick(area, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_EQ(grid.menus.size(), 2u);
    CRect cell = grid.CalcRectFromRowCol(5, 4);
    EXPECT_EQ(grid.menus[1].row, 5u);
    EXPECT_EQ(grid.menus[1].col, 4u);
    EXPECT_EQ(grid.menus[1].point, CPoint(cell.left + cell.Width() / 2, cell.top + cell.Height() / 2))
        << "the centre of the current cell, not the mouse";
}

TEST_F(GridWindow, TheCursorShowsWhereABoundaryCanBeDragged)
{
    // Sends a hovering move, with no button held, and reads the cursor. sendEvent returns only
    // after the event was handled, so no event loop is needed between the two.
    auto shapeAt = [&](QPoint point) {
        QMouseEvent move(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        return viewport->cursor().shape();
    };
    CRect header = grid.CalcRectFromRowCol(0, 2);
    CRect rowHeader = grid.CalcRectFromRowCol(4, 0);
    // One pixel inside the right edge of column 2's header is the place to drag its width; below,
    // one pixel inside the bottom edge of row 4's header is the place to drag its height.
    EXPECT_EQ(shapeAt(QPoint(header.right - 1, (header.top + header.bottom) / 2)), Qt::SizeHorCursor);
    EXPECT_EQ(shapeAt(QPoint((rowHeader.left + rowHeader.right) / 2, rowHeader.bottom - 1)), Qt::SizeVerCursor);
    EXPECT_EQ(shapeAt(Center(4, 4)), Qt::ArrowCursor);
    // The point asked for next is the same as in the first check, so only this setting can account
    // for the different cursor.
    grid.GetParam()->EnableTrackColWidth(0);
    EXPECT_EQ(shapeAt(QPoint(header.right - 1, (header.top + header.bottom) / 2)), Qt::ArrowCursor)
        << "a width the user may not drag";
}

TEST_F(GridWindow, TheWaitCursorShowsAfterItsDelay)
{
    // The delay belongs to the class and not to one grid, so it is kept here and put back at the
    // end for the tests that follow.
    DWORD delay = CGXGridCore::GetWaitCursorDelay();
    EXPECT_EQ(delay, 1500u);
    grid.BeginWaitCursor();
    grid.UpdateWaitCursor();
    EXPECT_FALSE(grid.IsWaitCursorShown()) << "not before 1500 ms";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    grid.EndWaitCursor();

    CGXGridCore::SetWaitCursorDelay(0);
    grid.BeginWaitCursor();
    // The calls nest: with two begun, the first end leaves the cursor up and the second takes it
    // away.
    grid.BeginWaitCursor();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor) << "a delay of 0 shows it at once";
    grid.EndWaitCursor();
    EXPECT_TRUE(grid.IsWaitCursorShown()) << "until the outer pair ends";
    grid.EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    CGXGridCore::SetWaitCursorDelay(delay);
}

TEST_F(GridWindow, TheSelectionIsCopiedToTheClipboardAsText)
{
    // Two rows and two columns are expected as tab-separated text, with a line end after each row,
    // the last one included.
    grid.SelectRange(CGXRange(2, 2, 3, 3));
    ASSERT_TRUE(grid.CanCopy());
    ASSERT_TRUE(grid.Copy());
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE block = GetClipboardData(CF_TEXT);
    ASSERT_NE(block, nullptr);
    // Each row gives 11 characters with its tab and line end, so the text is 22 long; the 1 taken
    // off is the closing null of the block. The text is copied into the string before the block is
    // unlocked and the clipboard closed.
    CString text(static_cast<const char*>(GlobalLock(block)), static_cast<int>(GlobalSize(block)) - 1);
    GlobalUnlock(block);
    CloseClipboard();
    EXPECT_STREQ(text, "r2c2\tr2c3\r\nr3c2\tr3c3\r\n");
}

TEST_F(GridWindow, DraggingTheMouseSelectsCellsAndRows)
{
    // Writes each selected range as text, such as "cells 2,2-4,3" with row before column, so that
    // one comparison covers the kind, the corners and the order of the ranges.
    auto selected = [&] {
        std::vector<std::string> ranges;
        for (const CGXRange& range : grid.GetSelectedRanges())
            ranges.push_back((range.IsRows() ? "rows " : "cells ") + std::to_string(range.top) + "," +
                             std::to_string(range.left) + "-" + std::to_string(range.bottom) + "," +
                             std::to_string(range.right));
        return ranges;
    };
    Drag(Center(2, 2), Center(4, 3));
    EXPECT_EQ(selected(), (std::vector<std::string>{"cells 2,2-4,3"}));
    EXPECT_TRUE(grid.IsCurrentCell(2, 2)) << "the current cell stays where the drag began";
    // Without a modifier the new range replaces the old one, and although the drag runs up and to
    // the left, its corners come out in order: 3,1 to 4,3.
    Drag(Center(4, 3), Center(3, 1));
    EXPECT_EQ(selected(), (std::vector<std::string>{"cells 3,1-4,3"})) << "a new drag, backwards";

    // The drag before began at 4,3 and left the current cell there, so that cell is the fixed
    // corner and the range runs from it to 6,4.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, Center(6, 4));
    EXPECT_EQ(selected(), (std::vector<std::string>{"cells 4,3-6,4"})) << "Shift: from the cell that was current";
    Drag(Center(8, 1), Center(9, 2), Qt::ControlModifier);
    EXPECT_EQ(selected(), (std::vector<std::string>{"cells 4,3-6,4", "cells 8,1-9,2"})) << "Ctrl adds";

    // Column 0 holds the row headers. A range of rows reaches from column 0 to GX_MAXROWCOL,
    // whatever the number of columns in the grid.
    Drag(Center(5, 0), Center(3, 0));
    EXPECT_EQ(selected(), (std::vector<std::string>{"rows 3,0-5," + std::to_string(GX_MAXROWCOL)}))
        << "row headers select whole rows";
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, Center(7, 3));
    EXPECT_TRUE(selected().empty()) << "a plain click clears the selection";

    // The same drag as the first one in this test, which selected 2,2 to 4,3, now has to select
    // nothing.
    grid.GetParam()->EnableSelection(FALSE);
    Drag(Center(2, 2), Center(4, 3));
    EXPECT_TRUE(selected().empty()) << "a grid that allows no selection";
}

TEST_F(GridWindow, DraggingAHeaderBoundaryResizesAndAHeaderMovesItsColumn)
{
    int width = grid.GetColWidth(2);
    CRect header = grid.CalcRectFromRowCol(0, 2);
    // The last pixel inside column 2's header: a press here takes hold of the boundary, while a
    // press at the header's centre, further down, takes hold of the column.
    QPoint edge(header.right - 1, (header.top + header.bottom) / 2);
    Drag(edge, edge + QPoint(30, 0));
    EXPECT_EQ(grid.GetColWidth(2), width + 30);
    // The drag sent four moves, each of which may change the width, yet a single Undo must bring
    // back the width from before the press.
    ASSERT_TRUE(grid.Undo()) << "the whole drag is one step to undo";
    EXPECT_EQ(grid.GetColWidth(2), width);

    // Column 2 lands at position 5 and the columns between close up to the left, so old column 3
    // is found at position 2.
    Drag(Center(0, 2), Center(0, 5));
    EXPECT_EQ(grid.GetValueRowCol(1, 5), "r1c2") << "column 2 moved to where it was dropped";
    EXPECT_EQ(grid.GetValueRowCol(1, 2), "r1c3");
}

TEST_F(GridWindow, AFrozenColumnStaysWhileTheGridScrollsAndZoomKeepsHitsTrue)
{
    grid.SetFrozenCols(1);
    grid.HideCols(3, 3);
    grid.SetStyleRange(CGXRange(2, 2), CGXStyle().SetInterior(RGB(255, 255, 0)));
    CRect frozen = grid.CalcRectFromRowCol(5, 1);
    QImage before = Picture();
    vogtesting::gui::WriteScreenshot(dlg, "gridwnd_frozen_hidden");
    area->horizontalScrollBar()->setValue(2);
    QImage after = Picture();
    EXPECT_EQ(grid.GetLeftCol(), 4u) << "two shown columns scrolled away";
    EXPECT_EQ(grid.CalcRectFromRowCol(5, 1), frozen);
    // From the left edge of the viewport to the end of column 1, so the row headers are compared
    // together with the frozen column.
    QRect frozenArea(0, 0, frozen.right, viewport->height());
    EXPECT_EQ(before.copy(frozenArea), after.copy(frozenArea)) << "the frozen column did not move";
    // A strip just right of the frozen column has to differ; otherwise the equality above would
    // also hold if nothing had scrolled.
    QRect scrolled(frozen.right + 1, 0, 60, viewport->height());
    EXPECT_NE(before.copy(scrolled), after.copy(scrolled));
    vogtesting::gui::WriteScreenshot(dlg, "gridwnd_scrolled");

    grid.SetZoom(150);
    CRect zoomed = grid.CalcRectFromRowCol(5, 1);
    // 150 percent is three halves: a column 80 pixels wide becomes 120.
    EXPECT_EQ(zoomed.Width(), frozen.Width() * 3 / 2);
    // The point comes from the zoomed rectangles, so the click reaches cell 6,5 only if the grid
    // maps mouse positions with the same zoom.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, Center(6, 5));
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, 6u);
    EXPECT_EQ(col, 5u);
    vogtesting::gui::WriteScreenshot(dlg, "gridwnd_zoomed");
}

// A scroll moves the pixels of the cells that stay in view and paints only
// what it uncovers and what changed meanwhile; what shows is what a paint
// of the whole grid shows.
TEST_F(GridWindow, ScrollingMovesWhatStaysInViewAndPaintsWhatItUncovers)
{
    grid.SetFrozenRows(1);
    grid.SetFrozenCols(1);
    grid.SetCurrentCell(6, 3, GX_REDRAWCURRENTCELL | GX_INVALIDATE);
    grid.SetStyleRange(CGXRange(9, 2, 9, 4), CGXStyle().SetInterior(RGB(255, 255, 0)));
    // The second pass takes up work that the first one queued, so that no paint is left over to be
    // counted in the first case.
    QApplication::processEvents();
    QApplication::processEvents();
    using Cells = std::vector<std::pair<ROWCOL, ROWCOL>>;
    // One change and the cells that tell how it was painted: kept cells must not be looked up,
    // painted cells must. The flag says whether a paint of the whole grid is expected.
    struct Case {
        const char* what;
        std::function<void()> change;
        // Cells in view that keep their pixels, and cells painted again.
        Cells kept;
        Cells painted;
        bool whole;
    };
    // The cases depend on their order, since each starts where the one before ended: the top row
    // goes from 2 to 3, 6, 4 and by way of 20 back to 4, then the left column goes to 3 and back
    // to 2.
    const std::vector<Case> cases = {
        {"a row down", [&] { grid.SetTopRow(3, GX_INVALIDATE); }, {{1, 2}, {4, 2}, {6, 3}, {8, 5}}, {}, false},
        {"three rows down, a cell changed in view before",
         [&] {
             // The cell is still waiting for its paint when the scroll moves it, so the waiting
             // area has to move along. Cell 7,2 is then painted at its new place, while its
             // neighbour 7,3 is only moved.
             grid.SetValueRange(CGXRange(7, 2), "new", gxOverride, GX_INVALIDATE);
             grid.SetTopRow(6, GX_INVALIDATE);
         },
         {{7, 3}, {8, 2}, {10, 4}},
         {{7, 2}},
         false},
        {"two rows up, a cell changed in view after",
         [&] {
             // Going from top row 6 back to 4 uncovers rows 4 and 5, which therefore appear among
             // the painted cells. The changed cell 9,3 is marked at the place it has after the
             // scroll.
             grid.SetTopRow(4, GX_INVALIDATE);
             grid.SetValueRange(CGXRange(9, 3), "new", gxOverride, GX_INVALIDATE);
         },
         {{8, 2}, {10, 4}},
         {{4, 2}, {5, 2}, {9, 3}},
         false},
        {"a cell out of view changed between two scrolls that end where they began",
         [&] {
             // Both scrolls together move nothing, but row 5 changed while it was out of view.
             // Treating them as no movement would leave its old text on the screen, so a whole
             // paint is expected.
             grid.SetTopRow(20, GX_INVALIDATE);
             grid.SetValueRange(CGXRange(5, 2), "new", gxOverride, GX_INVALIDATE);
             grid.SetTopRow(4, GX_INVALIDATE);
         },
         {},
         {{5, 2}, {8, 3}},
         true},
        {"a column right", [&] { grid.SetLeftCol(3, GX_INVALIDATE); }, {{1, 4}, {5, 5}, {9, 4}}, {}, false},
        {"two columns left", [&] { grid.SetLeftCol(2, GX_INVALIDATE); }, {{1, 4}, {5, 5}, {9, 4}}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.looked.clear();
        grid.recording = true;
        c.change();
        QApplication::processEvents();
        QApplication::processEvents();
        // Has to be off before the grab below, which paints the whole viewport and would look up
        // every cell in it.
        grid.recording = false;
        for (auto cell : c.kept)
            EXPECT_EQ(grid.looked.count(cell), 0u) << "cell " << cell.first << "," << cell.second << " painted again";
        for (auto cell : c.painted)
            EXPECT_EQ(grid.looked.count(cell), 1u) << "cell " << cell.first << "," << cell.second << " not painted";
        // Last minus top plus 1 counts the scrolling rows, and 1 more is added for the rows that
        // stay; columns are counted the same way. Top row 4 and last row 13 give 11. This is a
        // yardstick for much or little painting, not an exact count.
        const size_t inView =
            (grid.GetLastVisibleRow() - grid.GetTopRow() + 2) * (grid.GetLastVisibleCol() - grid.GetLeftCol() + 2);
        if (c.whole)
            EXPECT_GE(grid.looked.size(), inView) << "the whole grid painted";
        else
            EXPECT_LT(grid.looked.size(), inView / 2) << "not the whole grid painted";
        // What stands on the screen, moved pixels included, cut to the viewport's place within the
        // grid window. The fresh paint is converted to RGB32 so that both can be compared pixel by
        // pixel.
        QImage shown = vogtesting::gui::ShownPixels(grid).copy(viewport->geometry());
        QImage fresh = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), fresh.size());
        EXPECT_EQ(shown, fresh) << "the moved pixels are those of a whole paint";
    }
    // Asked to paint at once, a scroll has painted what it uncovers when
    // the call returns.
    grid.SetTopRow(7, GX_UPDATENOW);
    EXPECT_EQ(vogtesting::gui::ShownPixels(grid).copy(viewport->geometry()),
              viewport->grab().toImage().convertToFormat(QImage::Format_RGB32));
    vogtesting::gui::WriteShownScreenshot(grid, "gridwnd_scrolled_moved");
}

// Cells that change in a row are painted again, the cells between them not.
TEST_F(GridWindow, OnlyTheChangedCellsOfARowArePaintedAgain)
{
    // Paints left over from the setup are finished first, because the set of noted cells is
    // compared exactly below.
    QApplication::processEvents();
    QApplication::processEvents();
    grid.looked.clear();
    grid.recording = true;
    grid.SetValueRange(CGXRange(3, 2), "new", gxOverride, GX_INVALIDATE);
    grid.SetValueRange(CGXRange(3, 6), "new", gxOverride, GX_INVALIDATE);
    // Two single cells and this block of two by two make the six cells expected.
    grid.SetValueRange(CGXRange(5, 4, 6, 5), "new", gxOverride, GX_INVALIDATE);
    QApplication::processEvents();
    QApplication::processEvents();
    grid.recording = false;
    const std::set<std::pair<ROWCOL, ROWCOL>> changed = {{3, 2}, {3, 6}, {5, 4}, {5, 5}, {6, 4}, {6, 5}};
    // The sets must be equal, so a lookup of cells 3,3 to 3,5, which lie between the two changed
    // ones, fails the test as a missing one would.
    EXPECT_EQ(grid.looked, changed);
    QImage shown = vogtesting::gui::ShownPixels(grid).copy(viewport->geometry());
    EXPECT_EQ(shown, viewport->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

TEST_F(GridWindow, AHookThatThrowsIsReportedAndTheGridGoesOn)
{
    // Each paint from here on meets a throwing lookup in row 2, also those that follow the clicks
    // below. Qt does not support exceptions passing through its event handling, so they have to be
    // caught before they reach it.
    grid.throwingRow = 2;
    QImage picture = Picture();
    EXPECT_FALSE(picture.isNull()) << "a throwing style lookup does not end the paint";
    // Press and release both throw during the first click. The second click, with the hook working
    // again, shows that the failed one left nothing behind that blocks the mouse.
    grid.throwOnHit = TRUE;
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, Center(4, 4));
    grid.throwOnHit = FALSE;
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, Center(5, 4));
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, 5u);
}

TEST_F(GridWindow, TheKitsCellControlsDrawTheirValues)
{
    grid.SetFrozenCols(1);
    grid.HideCols(2, 2);
    // The box counts as checked for the value "Y" and unchecked for "N". The "1" in row 3 is
    // neither of them and must be drawn without a mark.
    CGXStyle check;
    check.SetControl(GX_IDS_CTRL_CHECKBOX)
        .SetUserAttribute(GX_IDS_UA_CHECKBOX_CHECKED, "Y")
        .SetUserAttribute(GX_IDS_UA_CHECKBOX_UNCHECKED, "N");
    grid.SetStyleRange(CGXRange().SetCols(3), check);
    grid.SetValueRange(CGXRange(1, 3), "Y");
    grid.SetValueRange(CGXRange(2, 3), "N");
    grid.SetValueRange(CGXRange(3, 3), "1");
    grid.SetStyleRange(CGXRange().SetCols(4),
                       CGXStyle().SetControl(GX_IDS_CTRL_CBS_DROPDOWNLIST).SetChoiceList("Buy\nSell\nCross"));
    grid.SetValueRange(CGXRange(1, 4), "Sell");
    // The three cells of column 5 get the same date and time below and differ only in style: the
    // date alone, the date with its time, and a format of its own.
    grid.SetStyleRange(CGXRange(1, 5),
                       CGXStyle().SetControl(GX_IDS_CTRL_DATETIME).SetUserAttribute(GX_IDS_UA_DATEONLY, "1"));
    grid.SetStyleRange(CGXRange(2, 5),
                       CGXStyle().SetControl(GX_IDS_CTRL_DATETIME).SetUserAttribute(GX_IDS_UA_DATEONLY, "0"));
    grid.SetStyleRange(
        CGXRange(3, 5),
        CGXStyle().SetControl(GX_IDS_CTRL_DATETIME).SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, "yyyy/MM/dd HH.mm"));
    for (ROWCOL row = 1; row <= 3; ++row)
        grid.SetValueRange(CGXRange(row, 5), "2026-03-04 15:30:00");
    grid.SetColWidth(5, 5, 130);
    QImage picture = Picture();
    vogtesting::gui::WriteScreenshot(dlg, "gridwnd_controls");

    EXPECT_EQ(grid.GetDisplayText(1, 3), "") << "a check box shows no text";
    // In the custom format MM is the month and mm the minutes, so 15:30 on 4 March comes out with
    // "03" in the date and "30" after the dot.
    EXPECT_EQ(grid.GetDisplayText(3, 5), "2026/03/04 15.30");
    EXPECT_EQ(grid.GetDisplayText(1, 4), "Sell");
    // A checked box has dark pixels of its mark inside, an unchecked one none.
    auto darkInside = [&](ROWCOL row) {
        CRect cell = grid.CalcRectFromRowCol(row, 3);
        int dark = 0;
        // Scans a strip 8 pixels wide about the cell's middle and leaves out 4 pixels at the top
        // and bottom. In a cell from x 100 to 160 that is x 126 to 133.
        for (int y = cell.top + 4; y < cell.bottom - 4; ++y)
            for (int x = (cell.left + cell.right) / 2 - 4; x < (cell.left + cell.right) / 2 + 4; ++x)
                dark += qGray(picture.pixel(x, y)) < 80;
        return dark;
    };
    EXPECT_GT(darkInside(1), 0) << "the checked value";
    EXPECT_EQ(darkInside(2), 0) << "the unchecked value";
    EXPECT_EQ(darkInside(3), 0) << "1 is not this box's checked value";
}

TEST_F(GridWindow, ANegativeNumberShowsInTheNegativeColourOfItsStyle)
{
    constexpr COLORREF red = RGB(255, 0, 0);
    constexpr COLORREF navy = RGB(0, 0, 128);
    constexpr COLORREF green = RGB(0, 128, 0);
    // Set on the standard style, so cells that have no negative colour of their own take red from
    // here.
    grid.StandardStyle().SetUserAttribute(GX_IDS_UA_NEGATIVECOLOR, static_cast<LONG>(red));
    grid.SetValueRange(CGXRange(2, 2), "-12.35");
    grid.SetValueRange(CGXRange(3, 2), "10.65");
    // Begins with a minus but is no number, so looking at the first character is not enough to
    // choose the colour.
    grid.SetValueRange(CGXRange(4, 2), "-x");
    grid.SetStyleRange(CGXRange(5, 2), CGXStyle().SetValue("-7").SetTextColor(navy));
    grid.SetStyleRange(CGXRange(6, 2),
                       CGXStyle().SetValue("-7").SetUserAttribute(GX_IDS_UA_NEGATIVECOLOR, static_cast<LONG>(green)));
    // The attribute is marked as included but given no value. It thus hides the red of the
    // standard style without naming another colour, and the text is expected in black.
    grid.SetStyleRange(CGXRange(7, 2),
                       CGXStyle().SetValue("-7").SetIncludeUserAttribute(GX_IDS_UA_NEGATIVECOLOR, TRUE));
    QImage picture = Picture();
    vogtesting::gui::WriteScreenshot(dlg, "gridwnd_negative_numbers");

    auto pixels = [&](ROWCOL row, COLORREF color) {
        return vogtesting::gui::PixelsNear(picture, grid.CalcRectFromRowCol(row, 2), color);
    };
    EXPECT_GT(pixels(2, red), 0) << "a negative number";
    EXPECT_EQ(pixels(3, red), 0) << "a positive number keeps its text colour";
    // Black pixels prove that the text was drawn at all; the absence of red alone would also hold
    // for an empty cell.
    EXPECT_GT(pixels(3, RGB(0, 0, 0)), 0);
    EXPECT_EQ(pixels(4, red), 0) << "a text that is not a number";
    EXPECT_GT(pixels(5, red), 0) << "the negative colour beats the cell's text colour";
    EXPECT_EQ(pixels(5, navy), 0);
    EXPECT_GT(pixels(6, green), 0) << "the cell's own negative colour beats the standard one";
    EXPECT_EQ(pixels(6, red), 0);
    EXPECT_EQ(pixels(7, red), 0) << "an empty colour names none";
    EXPECT_GT(pixels(7, RGB(0, 0, 0)), 0);
}

// A text that wraps shows the lines its row holds whole, as a multi-line
// edit does: a one-line row shows no sliver of the second line under the
// first, and a word too long for the cell runs on to its edge there rather
// than being broken into what would read as a shorter one.
TEST_F(GridWindow, AWrappedTextShowsOnlyTheLinesItsRowHoldsWhole)
{
    // Narrow enough that "Second Bank" has to wrap after its first word.
    grid.SetColWidth(1, 1, 70);
    // Rows 1 and 3 hold both words, rows 2 and 4 the first word alone as a model to compare with.
    // The first pair keeps the height of one line, the second gets twice that height.
    for (ROWCOL row : {1u, 3u})
        grid.SetValueRange(CGXRange(row, 1), "Second Bank");
    for (ROWCOL row : {2u, 4u})
        grid.SetValueRange(CGXRange(row, 1), "Second");
    grid.SetRowHeight(3, 4, 2 * grid.GetRowHeight(1));
    grid.SetValueRange(CGXRange(5, 1), "WWWWWWWWWW");
    QImage picture = Picture();
    vogtesting::gui::WriteScreenshot(dlg, "gridwnd_wrapped_text");
    auto cell = [&](ROWCOL row) {
        CRect rect = grid.CalcRectFromRowCol(row, 1);
        return picture.copy(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
    };
    EXPECT_TRUE(cell(1) == cell(2)) << "a row of one line shows the first line alone";
    EXPECT_FALSE(cell(3) == cell(4)) << "a row of two lines shows the second";
    CRect word = grid.CalcRectFromRowCol(5, 1);
    // Looks at the three pixel columns just before the last one of the cell: with a right edge of
    // 100 these are 96 to 98. Black there means that the word was not broken earlier.
    EXPECT_GT(vogtesting::gui::PixelsNear(picture, CRect(word.right - 4, word.top, word.right - 1, word.bottom),
                                          RGB(0, 0, 0)),
              0)
        << "the long word reaches the cell's edge";
}

// A sheet that refuses to be left while it holds a flag, and notes its
// tab messages.
class CSheetGrid : public CGXGridWnd {
    // Lets the tab window create the sheet from its runtime class alone, which is how CreateSheet
    // is called below.
    DECLARE_DYNCREATE(CSheetGrid)
public:
    // The reply to the question whether the tab may change: nonzero means that the sheet refuses
    // to be left.
    BOOL keep = FALSE;
    std::vector<UINT> told;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The three tab messages are answered here and do not reach the base class, so the grid's
        // own handling of them has no part in the test. The two others get 0, which does not stand
        // in the way of the change.
        if (message == WM_GX_NEEDCHANGETAB || message == WM_GX_CANACTIVATE || message == WM_GX_CHANGEDTAB) {
            told.push_back(message);
            return message == WM_GX_NEEDCHANGETAB ? keep : 0;
        }
        return CGXGridWnd::WindowProc(message, wParam, lParam);
    }
};
IMPLEMENT_DYNCREATE(CSheetGrid, CGXGridWnd)

TEST(TabWindow, ThreeSheetsUnderTheirTabsAskedAndToldOnEveryChange)
{
    GXInit();
    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, AFX_WND_CLASS, "tabs", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 520, 300, nullptr, nullptr));
    CGXTabWnd tabs;
    ASSERT_TRUE(tabs.Create(&parent, CRect(0, 0, 520, 300), 1000));
    // Read before the first sheet is made, so that the sheet at index n is expected to have this
    // id plus n.
    UINT firstId = tabs.GetNextId();
    for (const char* name : {"Orders", "Trades", "Quotes"}) {
        // The cast is needed because the sheet comes back as a more general type; a null result
        // stays null through it and is caught by the next line.
        auto* sheet = static_cast<CSheetGrid*>(tabs.CreateSheet(RUNTIME_CLASS(CSheetGrid), name));
        ASSERT_NE(sheet, nullptr);
        sheet->SetRowCount(5);
        sheet->SetColCount(3);
        sheet->SetValueRange(CGXRange(1, 1), name);
    }
    ASSERT_EQ(tabs.GetSheetCount(), 3);
    EXPECT_EQ(tabs.GetActiveSheet(), 0) << "the first sheet is active";
    EXPECT_EQ(tabs.GetSheet(1)->GetDlgCtrlID(), static_cast<int>(firstId + 1)) << "each sheet its own id";
    EXPECT_EQ(tabs.GetSheetName(2), "Quotes");
    EXPECT_EQ(static_cast<CGXGridWnd*>(tabs.GetSheet(2))->GetTabName(), "Quotes");
    QApplication::processEvents();
    vogtesting::gui::WriteScreenshot(tabs, "gridwnd_tabs");

    auto* first = static_cast<CSheetGrid*>(tabs.GetSheet(0));
    auto* second = static_cast<CSheetGrid*>(tabs.GetSheet(1));
    first->keep = TRUE;
    EXPECT_FALSE(tabs.ActivateSheet(1)) << "the active sheet kept the tab";
    EXPECT_EQ(tabs.GetActiveSheet(), 0);
    first->keep = FALSE;
    EXPECT_TRUE(tabs.ActivateSheet(1));
    // Only two messages in all: during the refused attempt the second sheet was not asked, because
    // the active one is asked first. The first sheet was asked in both attempts.
    EXPECT_EQ(second->told, (std::vector<UINT>{WM_GX_CANACTIVATE, WM_GX_CHANGEDTAB}));
    EXPECT_EQ(first->told, (std::vector<UINT>{WM_GX_NEEDCHANGETAB, WM_GX_NEEDCHANGETAB}));

    // The remaining indices close up, so "Trades" goes from 1 to 0.
    EXPECT_TRUE(tabs.RemoveTab(0));
    EXPECT_EQ(tabs.GetSheetCount(), 2);
    EXPECT_EQ(tabs.GetSheetName(0), "Trades");
    parent.DestroyWindow();
}

// A sheet of the caller's keeps its object: removing its tab hides it and
// leaves it to the caller, and the tab window's end does not touch it.
TEST(TabWindow, AnAttachedSheetStaysTheCallersOwn)
{
    GXInit();
    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, AFX_WND_CLASS, "tabs", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 520, 300, nullptr, nullptr));
    // Declared outside the block that holds the tab window, so both objects outlive it.
    CSheetGrid first, second;
    {
        CGXTabWnd tabs;
        ASSERT_TRUE(tabs.Create(&parent, CRect(0, 0, 520, 300), 1000));
        const UINT id = tabs.GetNextId();
        EXPECT_EQ(tabs.AttachSheet(&first, "Filter By"), &first);
        EXPECT_EQ(tabs.AttachSheet(&second, "Or"), &second);
        // The sheet already has its window from the line before, so the call gives null and the
        // count below stays at 2.
        EXPECT_EQ(tabs.AttachSheet(&second, "again"), nullptr) << "a window that exists is not made again";
        EXPECT_EQ(first.GetDlgCtrlID(), static_cast<int>(id));
        EXPECT_EQ(second.GetTabName(), "Or");
        ASSERT_EQ(tabs.GetSheetCount(), 2);
        EXPECT_TRUE(tabs.RemoveTab(1));
        EXPECT_EQ(tabs.GetSheetCount(), 1);
        // Removing the tab took the sheet out of view but left its handle, so the owner can still
        // destroy it.
        ASSERT_NE(second.m_hWnd, nullptr) << "the caller destroys its sheet";
        EXPECT_FALSE(second.IsWindowVisible());
        EXPECT_TRUE(second.DestroyWindow());
    }
    // The handle may have gone with the tab window or may still be there; either is accepted, as
    // long as the object itself can still be used.
    EXPECT_TRUE(first.m_hWnd == nullptr || first.DestroyWindow());
    parent.DestroyWindow();
}

// A grid that may refuse to become active and notes record commands.
class CAnsweringGrid : public CGXGridWnd {
public:
    BOOL mayActivate = TRUE;
    BOOL refuseText = FALSE;
    std::vector<WPARAM> records;
    BOOL CanActivateGrid() override { return mayActivate; }
    // Notes the command and reports it as handled, without moving to another record.
    BOOL OnTabMoveRecord(WPARAM commandId, LPARAM) override
    {
        records.push_back(commandId);
        return TRUE;
    }
    // While the flag is set the answer is no and the base class is not asked; otherwise its own
    // validation decides.
    BOOL OnValidateCell(ROWCOL row, ROWCOL col) override { return !refuseText && CGXGridWnd::OnValidateCell(row, col); }
};

TEST(TabWindow, AGridSheetAnswersTheTabMessagesThroughItsGridCore)
{
    GXInit();
    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, AFX_WND_CLASS, "sheet", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    CAnsweringGrid grid;
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 77));
    grid.Initialize();
    grid.SetRowCount(5);
    grid.SetColCount(3);
    QApplication::processEvents();

    // The reply tells of a refusal, so it is the reverse of CanActivateGrid: 0 when that returns
    // TRUE and 1 when it returns FALSE.
    EXPECT_EQ(grid.SendMessage(WM_GX_CANACTIVATE), 0) << "a grid that may be activated does not refuse";
    grid.mayActivate = FALSE;
    EXPECT_EQ(grid.SendMessage(WM_GX_CANACTIVATE), 1);

    EXPECT_EQ(grid.SendMessage(WM_GX_NEEDCHANGETAB, 1), 0) << "nothing edited, the sheet may be left";
    ASSERT_TRUE(grid.SetCurrentCell(1, 1));
    grid.SendMessage(WM_KEYDOWN, VK_F2);
    ASSERT_TRUE(grid.IsEditing());
    // Set only once the editor is open, so that the refusal meets the attempt to store the edit
    // and not its beginning.
    grid.refuseText = TRUE;
    EXPECT_EQ(grid.SendMessage(WM_GX_NEEDCHANGETAB, 1), 1) << "an edit that cannot be stored keeps the sheet";
    EXPECT_TRUE(grid.IsEditing());
    grid.refuseText = FALSE;
    // The same message as before now stores the edit and closes the editor as part of its answer,
    // with no separate call to do so.
    EXPECT_EQ(grid.SendMessage(WM_GX_NEEDCHANGETAB, 1), 0);
    EXPECT_FALSE(grid.IsEditing()) << "the edit was stored on leaving";

    EXPECT_EQ(grid.SendMessage(WM_GX_MOVERECORD, ID_RECORD_NEXT), 0);
    EXPECT_EQ(grid.records, std::vector<WPARAM>{ID_RECORD_NEXT});

    // The window shrinks from 300 by 200 to 220 by 120 while locked, and the grid must go on
    // reporting the size it had before.
    CSize before = grid.GetViewportSize();
    EXPECT_EQ(grid.SendMessage(WM_GX_LOCKRESIZE, TRUE), 0);
    grid.GetWidget()->resize(220, 120);
    QApplication::processEvents();
    EXPECT_EQ(grid.GetViewportSize(), before) << "a locked grid keeps its layout";
    // No events are run after this, so releasing the lock itself has to bring the layout up to
    // date.
    grid.SendMessage(WM_GX_LOCKRESIZE, FALSE);
    EXPECT_LT(grid.GetViewportSize().cx, before.cx) << "unlocked, it lays out for its size";
    parent.DestroyWindow();
}

TEST(SelfCreatedWindows, ATemplatesGridIsTheKitsAndGoesWithItsHandleOneMadeByCreateIsTheOwners)
{
    ASSERT_TRUE(templateRegistered);
    // Other windows may be in the set already, so the test compares with this count and not with
    // 0.
    size_t before = GXGetSelfCreatedWindowCount();
    auto dlg = std::make_unique<CDialog>(IDD_GRIDTEST);
    ASSERT_TRUE(dlg->Create(IDD_GRIDTEST, nullptr));
    // No object is subclassed onto the control here, so what the dialog returns is the one made
    // along with the template's window.
    auto* made = dynamic_cast<CGXGridWnd*>(dlg->GetDlgItem(IDC_GRID));
    ASSERT_NE(made, nullptr) << "the template's control is a grid window of the kit";
    EXPECT_TRUE(GXIsSelfCreatedWindow(made));
    EXPECT_EQ(GXGetSelfCreatedWindowCount(), before + 1);
    // The grid object is deleted along with its handle, so the pointer to it must not be used from
    // here on.
    dlg->DestroyWindow();
    EXPECT_EQ(GXGetSelfCreatedWindowCount(), before) << "deleted with its handle, and out of the set";

    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "own", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr));
    // This object lives on the stack, so it must not be deleted when its handle goes; that is why
    // it has to stay out of the set.
    CGXGridWnd own;
    ASSERT_TRUE(own.Create(WS_VISIBLE, CRect(0, 0, 100, 80), &parent, 9));
    EXPECT_FALSE(GXIsSelfCreatedWindow(&own));
    EXPECT_EQ(GXGetSelfCreatedWindowCount(), before);
    parent.DestroyWindow();
    EXPECT_EQ(own.m_hWnd, nullptr) << "the handle went, the owner's object stays";
}

} // namespace gridwnd_test

namespace gridwnd_test {

// Notes the text and mode of every output; throws for one text.
class CRecordingDrawing : public CGXDrawingAndFormatting {
public:
    // Keyed by the text drawn; a text that is drawn more than once keeps the mode of its last
    // output.
    std::map<std::string, int> modes;
    std::string throwFor;
    int DrawTextByMode(CDC* dc, LPCSTR text, int count, CRect rect, UINT format, LPCRECT clip, int mode) override
    {
        // A negative count means that the text ends at its null, as with the Windows text
        // functions.
        std::string shown(text, static_cast<size_t>(count < 0 ? std::strlen(text) : count));
        // Noted before the throw, so the mode of the failing text is recorded too.
        modes[shown] = mode;
        if (shown == throwFor)
            throw std::runtime_error("drawing failed");
        return CGXDrawingAndFormatting::DrawTextByMode(dc, text, count, rect, format, clip, mode);
    }
};

TEST_F(GridWindow, CellTextGoesThroughTheInstalledDrawingObjectByMode)
{
    auto owned = std::make_unique<CRecordingDrawing>();
    // Ownership passes to the kit below; the plain pointer lets the test read what was noted while
    // the object is installed.
    CRecordingDrawing* drawing = owned.get();
    drawing->throwFor = "r5c5";
    GXSetDrawingAndFormatting(std::move(owned));
    grid.SetStyleRange(CGXRange(3, 3),
                       CGXStyle()
                           .SetControl(GX_IDS_CTRL_DATETIME)
                           .SetUserAttribute(GX_IDS_UA_DATEONLY, "1")
                           .SetHorizontalAlignment(DT_RIGHT)
                           .SetValue("2026-03-04"));
    grid.SetStyleRange(
        CGXRange(3, 4),
        CGXStyle().SetControl(GX_IDS_CTRL_DATETIME).SetUserAttribute(GX_IDS_UA_DATEONLY, "1").SetValue("2026-03-05"));
    // Wide enough that the right-aligned date leaves the left half of the cell empty, which the
    // pixel counts at the end rely on.
    grid.SetColWidth(3, 3, 160);
    QImage picture = Picture();
    // What it noted is taken before it is uninstalled, which deletes it.
    std::map<std::string, int> modes = std::move(drawing->modes);
    // Puts the kit's own drawing back for later tests; the plain pointer is no longer valid after
    // this.
    GXSetDrawingAndFormatting(nullptr);

    EXPECT_EQ(modes["r2c2"], GX_DRAWTEXT_FITTED) << "an edit cell's value is fitted";
    EXPECT_EQ(modes["B"], GX_DRAWTEXT_PLAIN) << "a header's title";
    CString right, plain;
    // The control is asked for the text it shows, so the keys for the lookups below do not depend
    // on how dates are written here.
    grid.GetRegisteredControl(GX_IDS_CTRL_DATETIME)->GetControlText(right, 3, 3, nullptr, grid.LookupStyleRowCol(3, 3));
    grid.GetRegisteredControl(GX_IDS_CTRL_DATETIME)->GetControlText(plain, 3, 4, nullptr, grid.LookupStyleRowCol(3, 4));
    EXPECT_EQ(modes[right.GetString()], GX_DRAWTEXT_RIGHT) << "a right-aligned date at the edge";
    EXPECT_EQ(modes[plain.GetString()], GX_DRAWTEXT_PLAIN);

    // The right-aligned date's ink stands in the right half of its cell.
    CRect cell = grid.CalcRectFromRowCol(3, 3);
    // Counts dark pixels from the first column up to but not including the second, leaving out the
    // top and bottom pixel rows of the cell.
    auto inkIn = [&](const CRect& cell, LONG from, LONG to) {
        int dark = 0;
        for (int y = cell.top + 1; y < cell.bottom - 1; ++y)
            for (int x = from; x < to; ++x)
                dark += qGray(picture.pixel(x, y)) < 100;
        return dark;
    };
    LONG middle = (cell.left + cell.right) / 2;
    EXPECT_EQ(inkIn(cell, cell.left + 1, middle), 0);
    EXPECT_GT(inkIn(cell, middle, cell.right - 1), 0);
    // The installed object threw for this cell before it drew anything, so ink found here must
    // come from another output.
    CRect failed = grid.CalcRectFromRowCol(5, 5);
    EXPECT_GT(inkIn(failed, failed.left + 1, failed.right - 1), 0)
        << "a cell whose drawing threw shows its value by the kit's own output";
    EXPECT_GT(inkIn(grid.CalcRectFromRowCol(6, 5), grid.CalcRectFromRowCol(6, 5).left + 1,
                    grid.CalcRectFromRowCol(6, 5).right - 1),
              0)
        << "and the cells after it are drawn";
}

} // namespace gridwnd_test
