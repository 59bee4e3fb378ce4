// The dialog grid as a user drives it: Tab and Shift+Tab from every edge of
// a grid in a dialog, as real key presses, with Enter and Escape changing
// nothing; and the agent's message refused while the agent has no memory.
#include <QApplication>
#include <QTest>
#include <gridkit/view/gxinit.h>
#include <gtest/gtest.h>
#include <matrel/agent.h>
#include <matrel/basegrid.h>
#include <mfc/dialog.h>
#include <mfc/resource.h>
#include <string>
#include <vogtesting/gui.h>

namespace {

constexpr UINT IDD_BASEGRID_TEST = 20401;
constexpr int IDC_BASEGRID = 401;

// Runs while static objects are initialised, so the template is registered before any SetUp; SetUp
// asserts the stored result.
const bool templateRegistered = [] {
    GXInit();
    // OK is the default button and a tab stop: a Tab or Enter that the grid let through would move
    // the focus or end the dialog, and the tests would see it.
    return AfxRegisterDialogTemplate({IDD_BASEGRID_TEST,
                                      "Dialog grid",
                                      0,
                                      {{IDC_BASEGRID, GX_GRIDWND_CLASS, "", WS_TABSTOP, -1, -1, 1, 400},
                                       {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON}}});
}();

class DialogGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(templateRegistered);
        ASSERT_TRUE(dialog_.Create(IDD_BASEGRID_TEST, nullptr));
        // Attaches grid_ to the window that Create made for the template's grid item, so the
        // dialog has to exist first, and Initialize and the counts come after.
        ASSERT_TRUE(grid_.SubclassDlgItem(IDC_BASEGRID, &dialog_));
        grid_.Initialize();
        grid_.SetRowCount(3);
        grid_.SetColCount(4);
        // A hidden last column: the moves pass over it as the kit's do.
        grid_.HideCols(4, 4);
        dialog_.ShowWindow(SW_SHOW);
        QApplication::processEvents();
        grid_.SetFocus();
    }
    // Destroys the windows while dialog_ and grid_ are both still alive; the members themselves go
    // later, grid_ first.
    void TearDown() override { dialog_.DestroyWindow(); }

    CDialog dialog_{IDD_BASEGRID_TEST};
    CBaseGrid grid_;
};

struct KeyCase {
    const char* name;
    ROWCOL fromRow, fromCol;
    int key;
    Qt::KeyboardModifiers modifiers;
    ROWCOL toRow, toCol;
};

// Column 4 is hidden, so column 3 is the right edge: Tab from 2,3 goes to 3,1 and from 3,3 around
// to 1,1. Qt reports Shift+Tab as Key_Backtab with the Shift modifier.
const KeyCase kKeyCases[] = {
    {"Tab within a row", 2, 1, Qt::Key_Tab, Qt::NoModifier, 2, 2},
    {"Tab from a row's last column", 2, 3, Qt::Key_Tab, Qt::NoModifier, 3, 1},
    {"Tab from the last cell", 3, 3, Qt::Key_Tab, Qt::NoModifier, 1, 1},
    {"Tab from the first cell", 1, 1, Qt::Key_Tab, Qt::NoModifier, 1, 2},
    {"Shift+Tab within a row", 2, 3, Qt::Key_Backtab, Qt::ShiftModifier, 2, 2},
    {"Shift+Tab from a row's first column", 2, 1, Qt::Key_Backtab, Qt::ShiftModifier, 1, 3},
    {"Shift+Tab from the first cell", 1, 1, Qt::Key_Backtab, Qt::ShiftModifier, 3, 3},
    {"Shift+Tab from the last cell", 3, 3, Qt::Key_Backtab, Qt::ShiftModifier, 3, 2},
    {"Enter", 2, 2, Qt::Key_Return, Qt::NoModifier, 2, 2},
    {"Escape", 2, 2, Qt::Key_Escape, Qt::NoModifier, 2, 2},
};

} // namespace

TEST_F(DialogGrid, TabAndShiftTabWrapAtEveryEdgeWhileEnterAndEscapeChangeNothing)
{
    QWidget* widget = grid_.GetWidget();
    ASSERT_NE(widget, nullptr);
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        // Each case sets its own start cell, so no case depends on where the one before it ended.
        ASSERT_TRUE(grid_.SetCurrentCell(c.fromRow, c.fromCol));
        grid_.SetFocus();
        QTest::keyClick(widget, static_cast<Qt::Key>(c.key), c.modifiers);
        ROWCOL row = 0, col = 0;
        ASSERT_TRUE(grid_.GetCurrentCell(row, col));
        EXPECT_EQ(row, c.toRow);
        EXPECT_EQ(col, c.toCol);
        EXPECT_FALSE(grid_.IsEditing());
        EXPECT_TRUE(grid_.GetSelectedRanges().IsEmpty()) << "Tab moves without selecting";
        EXPECT_FALSE(dialog_.IsEnded()) << "the grid keeps the key from the dialog";
        EXPECT_EQ(CWnd::GetFocus(), &grid_) << "the focus stays in the grid";
    }
}

TEST_F(DialogGrid, KeysReachingTheGridAreReportedHandled)
{
    grid_.SetCurrentCell(2, 2);
    // The cell is not set again between the keys, so one check at the end covers all three: a
    // single step from 2,2 gives column 3.
    for (UINT key : {VK_RETURN, VK_ESCAPE, VK_TAB})
        EXPECT_TRUE(grid_.ProcessKeys(&grid_, WM_KEYDOWN, key));
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(grid_.GetCurrentCell(row, col));
    EXPECT_EQ(col, 3u) << "only Tab moved";
    // Without a current cell Tab starts from the first cell.
    grid_.StoreCurrentCell(FALSE);
    EXPECT_TRUE(grid_.ProcessKeys(&grid_, WM_KEYDOWN, VK_TAB));
    ASSERT_TRUE(grid_.GetCurrentCell(row, col));
    // The first cell 1,1 is the start and not the target: Tab steps on from it in the same call
    // and ends at 1,2.
    EXPECT_EQ(row, 1u);
    EXPECT_EQ(col, 2u);
}

TEST_F(DialogGrid, TheAgentsMessageIsRefusedWhileTheAgentHasNoMemory)
{
    ASSERT_FALSE(CWRAgentSvc::IsEnabled());
    // Message 0 is WM_NULL, which windows ignore, so with that id the zero answers below would
    // prove nothing.
    EXPECT_NE(CBaseGrid::WR_ST_SVC_MSG, 0u);
    for (WPARAM command : {0, 4, 18})
        EXPECT_EQ(grid_.SendMessage(CBaseGrid::WR_ST_SVC_MSG, command, 0), 0) << command;
}
