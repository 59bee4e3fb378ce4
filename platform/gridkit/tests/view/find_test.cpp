// The grid's find and replace dialog driven by its control ids: finding
// down and up, the notice when nothing is found, replacing one cell and
// all of them, and the last search repeated.
#include <vogtesting/gui.h>

#include <QApplication>
#include <gridkit/view/gridwnd.h>
#include <gridkit/view/gxinit.h>
#include <gtest/gtest.h>
#include <mfc/controls.h>
#include <mfc/findreplace.h>

namespace find_test {

using vogtesting::gui::Control;
using vogtesting::gui::FindDialog;

// Six rows and two columns in a top-level parent window. Column 1 holds fruit names and column 2 a
// dash in each row, so only column 1 can match. The tests work the dialog through its control ids
// and read the result back from the current cell and the cell values.
class Find : public ::testing::Test {
protected:
    void SetUp() override
    {
        GXInit();
        ASSERT_TRUE(
            parent.CreateEx(0, AFX_WND_CLASS, "find", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 500, 300, nullptr, nullptr));
        ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 500, 300), &parent, 901));
        grid.Initialize();
        grid.SetRowCount(6);
        grid.SetColCount(2);
        const char* fruit[] = {"pear", "apple", "Banana", "plum", "grape", "apricot"};
        // Grid rows count from 1 and the array from 0: row 2 is "apple", row 5 "grape" and row 6
        // "apricot", the three names that contain "ap".
        for (ROWCOL r = 1; r <= 6; ++r) {
            grid.SetValueRange(CGXRange(r, 1), fruit[r - 1]);
            grid.SetValueRange(CGXRange(r, 2), "-");
        }
        grid.SetCurrentCell(1, 1);
    }
    void TearDown() override
    {
        // A test may end with the dialog still open, as the replace test does; the pointer is null
        // once a test has closed it.
        if (CFindReplaceDialog* dialog = grid.GetFindReplaceDialog())
            dialog->DestroyWindow();
        parent.DestroyWindow();
    }
    CDialog* Open(BOOL findOnly)
    {
        // The function returns a value, so a fatal ASSERT cannot stand here; callers assert the
        // returned pointer instead.
        EXPECT_TRUE(grid.OnShowFindReplaceDialog(findOnly));
        QApplication::processEvents();
        return FindDialog(findOnly ? IDD_FINDDLGORD : IDD_REPLACEDLGORD);
    }
    void Press(CDialog& dialog, int id)
    {
        if (CWnd* button = Control(dialog, id))
            vogtesting::gui::Click(*button);
        QApplication::processEvents();
    }
    void Enter(CDialog& dialog, int id, const char* text)
    {
        if (CWnd* edit = Control(dialog, id))
            edit->SetWindowText(text);
    }

    vogtesting::gui::ScriptedPrompts prompts;
    CWnd parent;
    CGXGridWnd grid;
};

TEST_F(Find, TheDialogFindsDownAndUpAndTellsWhenNothingIsFound)
{
    CDialog* dialog = Open(TRUE);
    ASSERT_NE(dialog, nullptr);
    Enter(*dialog, IDC_FR_FINDWHAT, "ap");
    Press(*dialog, IDOK);
    EXPECT_TRUE(grid.IsCurrentCell(2, 1)) << "apple";
    Press(*dialog, IDOK);
    EXPECT_TRUE(grid.IsCurrentCell(5, 1)) << "grape";
    Press(*dialog, IDOK);
    EXPECT_TRUE(grid.IsCurrentCell(6, 1)) << "apricot";
    EXPECT_TRUE(prompts.Calls().empty());

    // The answer has to be queued before the press that raises the message box.
    prompts.AnswerMessageBox(IDOK);
    Press(*dialog, IDOK);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text, "Cannot find \"ap\".");
    EXPECT_TRUE(grid.IsCurrentCell(6, 1)) << "the current cell stays";

    // Both direction buttons are set by hand, so that exactly one is checked when the search reads
    // them.
    if (CWnd* up = Control(*dialog, IDC_FR_UP))
        static_cast<CButton*>(up)->SetCheck(BST_CHECKED);
    if (CWnd* down = Control(*dialog, IDC_FR_DOWN))
        static_cast<CButton*>(down)->SetCheck(BST_UNCHECKED);
    Press(*dialog, IDOK);
    EXPECT_TRUE(grid.IsCurrentCell(5, 1)) << "upwards";

    Press(*dialog, IDCANCEL);
    EXPECT_EQ(grid.GetFindReplaceDialog(), nullptr) << "the grid forgets the closed dialog";
    // The closed dialog last searched upwards, yet the repeat from row 1 is expected at row 2,
    // below it.
    grid.SetCurrentCell(1, 1);
    EXPECT_TRUE(grid.OnEditRepeat());
    EXPECT_TRUE(grid.IsCurrentCell(2, 1)) << "the last search again, down";
}

TEST_F(Find, ReplaceChangesTheCurrentCellOrEveryCellThatMayBeEdited)
{
    // Finding still stops at the read-only "grape" in row 5; only replacing has to pass over it.
    grid.SetStyleRange(CGXRange(5, 1), CGXStyle().SetReadOnly(TRUE));
    CDialog* dialog = Open(FALSE);
    ASSERT_NE(dialog, nullptr);
    Enter(*dialog, IDC_FR_FINDWHAT, "AP");
    Enter(*dialog, IDC_FR_REPLACEWITH, "op");
    Press(*dialog, IDOK);
    EXPECT_TRUE(grid.IsCurrentCell(2, 1));
    Press(*dialog, IDC_FR_REPLACE);
    EXPECT_EQ(grid.GetValueRowCol(2, 1), "opple") << "replaced, case aside";
    EXPECT_TRUE(grid.IsCurrentCell(5, 1)) << "and on to the next";

    // After the single replacement only rows 5 and 6 still match, and row 5 is read-only, so this
    // changes row 6 alone and the one Undo below brings back "apricot".
    Press(*dialog, IDC_FR_REPLACEALL);
    EXPECT_EQ(grid.GetValueRowCol(6, 1), "opricot");
    EXPECT_EQ(grid.GetValueRowCol(5, 1), "grape") << "a read-only cell keeps its text";
    EXPECT_EQ(grid.GetValueRowCol(3, 1), "Banana");
    ASSERT_TRUE(grid.Undo()) << "each replaced cell is a step to undo";
    EXPECT_EQ(grid.GetValueRowCol(6, 1), "apricot");
}

} // namespace find_test
