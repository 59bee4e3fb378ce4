// Editing a cell in place in a grid window of a dialog, as a user does it:
// by typing, F2, Enter, a double click or a click on the current cell; the
// edit window found by its control id; Enter, Tab and the arrows store,
// Escape drops; the grid's hooks may refuse the edit or the text.
#include <vogtesting/gui.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <gridkit/view/checklist.h>
#include <gridkit/view/gridwnd.h>
#include <gridkit/view/gxinit.h>
#include <gtest/gtest.h>
#include <mfc/commctrl.h>
#include <mfc/controls.h>
#include <mfc/dialog.h>
#include <mfc/resource.h>
#include <string>
#include <vector>

namespace editing_test {

// The template is registered under this number, and the dialog is created by it.
constexpr UINT IDD_EDITTEST = 20962;
constexpr int IDC_GRID = 401;

// Runs once, before main, so the template is there for every test. GXInit comes first because the
// template names the grid's window class. SetUp checks the flag.
const bool templateRegistered = [] {
    GXInit();
    AfxRegisterDialogTemplate({IDD_EDITTEST,
                               "Editing",
                               0,
                               {{IDC_GRID, GX_GRIDWND_CLASS, "", WS_TABSTOP, -1, -1, 1, 520},
                                {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON},
                                {IDCANCEL, "Button", "Cancel", WS_TABSTOP}}});
    return true;
}();

// Notes every hook of editing, in order, and refuses what it is told to.
class CEditGrid : public CGXGridWnd {
public:
    // One entry for each hook call, such as "start 2,2". Tests clear it after their own
    // preparations, so that it holds only what the user's actions caused.
    std::vector<std::string> told;
    // No row has this number, so no edit is refused until a test sets one.
    ROWCOL refuseRow = GX_INVALID;
    CString refusedText = "bad";

    BOOL OnStartEditing(ROWCOL row, ROWCOL col) override
    {
        // Noted before the answer is given, so a refused start shows up in the list as well.
        told.push_back(Note("start", row, col));
        return row != refuseRow;
    }
    void OnModifyCell(ROWCOL row, ROWCOL col) override { told.push_back(Note("modify", row, col)); }
    BOOL OnValidateCell(ROWCOL row, ROWCOL col) override
    {
        // The text has to come from the control, since the cell still holds its old value while
        // the edit is being checked.
        CString text;
        GetEditingControl()->GetCurrentText(text);
        told.push_back(Note("validate", row, col));
        return text != refusedText;
    }
    BOOL OnEndEditing(ROWCOL row, ROWCOL col) override
    {
        told.push_back(Note("end", row, col));
        // The base class still has to do its part of ending the edit; this override only notes the
        // call and passes on the answer.
        return CGXGridWnd::OnEndEditing(row, col);
    }
    void OnCanceledEditing(ROWCOL row, ROWCOL col) override { told.push_back(Note("cancel", row, col)); }

private:
    static std::string Note(const char* what, ROWCOL row, ROWCOL col)
    {
        return std::string(what) + " " + std::to_string(row) + "," + std::to_string(col);
    }
};

// Builds the dialog from its template, attaches the grid to the window made for it, fills 60 rows
// by 5 columns and puts the current cell and the focus on 2,2. Row 60 lies far below the view,
// which leaves room to scroll.
class Editing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(templateRegistered);
        ASSERT_TRUE(dlg.Create(IDD_EDITTEST, nullptr));
        // The dialog has already made the window; this ties the grid object to it, which must
        // happen before the grid is initialized.
        ASSERT_TRUE(grid.SubclassDlgItem(IDC_GRID, &dlg));
        grid.Initialize();
        grid.SetRowCount(60);
        grid.SetColCount(5);
        for (ROWCOL r = 1; r <= 60; ++r)
            for (ROWCOL c = 1; c <= 5; ++c) {
                CString value;
                // Each cell holds its own place, such as r4c3, so the text in an editor tells
                // which cell it was opened for.
                value.Format("r%uc%u", r, c);
                grid.SetValueRange(CGXRange(r, c), value, gxOverride, 0);
            }
        grid.GetWidget()->setMinimumHeight(300);
        dlg.ShowWindow(SW_SHOW);
        dlg.GetWidget()->resize(560, 400);
        // The new size has to be worked through before cell rectangles are used as mouse
        // positions.
        QApplication::processEvents();
        area = qobject_cast<QAbstractScrollArea*>(grid.GetWidget());
        ASSERT_NE(area, nullptr);
        // A scroll area takes its mouse events on the viewport and not on the outer widget, so
        // clicks are sent there.
        viewport = area->viewport();
        grid.SetCurrentCell(2, 2);
        grid.SetFocus();
        // Forgets whatever the set-up itself may have told the hooks.
        grid.told.clear();
    }
    void TearDown() override { dlg.DestroyWindow(); }

    // The middle of the cell in the grid's client coordinates. It is a place to click only while
    // the cell is scrolled into view.
    QPoint Center(ROWCOL row, ROWCOL col)
    {
        CRect rect = grid.CalcRectFromRowCol(row, col);
        return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    // The edit window while it shows; a failure when it does not.
    CWnd* Editor()
    {
        CWnd* editor = grid.GetDlgItem(GX_IDS_CTRL_EDIT);
        // The edit window may exist but be hidden, so finding it by its id is not enough. The
        // failure noted here does not stop the test, so callers check for null before they use the
        // pointer.
        if (!editor || !editor->IsWindowVisible()) {
            ADD_FAILURE() << "no edit window shows";
            return nullptr;
        }
        return editor;
    }
    // Asks without noting a failure, for tests that expect no editor.
    BOOL EditorShows()
    {
        CWnd* editor = grid.GetDlgItem(GX_IDS_CTRL_EDIT);
        return editor && editor->IsWindowVisible();
    }
    // Gives an empty text when no editor shows; Editor has then already noted the failure.
    CString EditorText()
    {
        CString text;
        if (CWnd* editor = Editor())
            editor->GetWindowText(text);
        return text;
    }
    // Sends the key straight to the given window's widget, whichever window has the focus.
    void Key(CWnd& target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(target.GetWidget(), key, modifiers);
    }
    ROWCOL CurrentRow()
    {
        // The grid gives row and column together, so this helper and the next each drop one of
        // them.
        ROWCOL row = 0, col = 0;
        grid.GetCurrentCell(row, col);
        return row;
    }
    ROWCOL CurrentCol()
    {
        ROWCOL row = 0, col = 0;
        grid.GetCurrentCell(row, col);
        return col;
    }

    CDialog dlg{IDD_EDITTEST};
    CEditGrid grid;
    QAbstractScrollArea* area = nullptr;
    QWidget* viewport = nullptr;
};

// The first character goes to the grid, which opens the editor with it; the rest go to the editor
// itself.
TEST_F(Editing, TypingStartsTheEditWithTheCharacterAndEnterStoresIt)
{
    vogtesting::gui::Type(grid, "x");
    ASSERT_TRUE(grid.IsEditing());
    CWnd* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(EditorText(), "x") << "the typed character replaces the value";
    EXPECT_EQ(CWnd::GetFocus(), editor) << "the edit window has the keys";
    CRect cell = grid.CalcRectFromRowCol(2, 2);
    // The editor's rectangle is in screen coordinates and the cell's in client coordinates of the
    // grid, so one is converted before they are compared.
    CRect placed;
    editor->GetWindowRect(&placed);
    grid.ScreenToClient(&placed);
    EXPECT_EQ(placed.TopLeft(), cell.TopLeft()) << "the editor lies over its cell";

    vogtesting::gui::Type(*editor, "yz");
    EXPECT_EQ(grid.GetValueRowCol(2, 2), "r2c2") << "nothing is stored while editing";
    // Lets the typed text be painted before the picture is taken.
    QApplication::processEvents();
    vogtesting::gui::WriteScreenshot(dlg, "gridwnd_editing");
    Key(*editor, Qt::Key_Return);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_FALSE(EditorShows());
    EXPECT_TRUE(dlg.IsWindowVisible()) << "Enter in the editor does not press the dialog's default button";
    EXPECT_EQ(grid.GetValueRowCol(2, 2), "xyz");
    // Each of the three typed characters gives one modify, the first of them right after the
    // start. The text is checked once, on Enter, and only then does the edit end.
    EXPECT_EQ(
        grid.told,
        (std::vector<std::string>{"start 2,2", "modify 2,2", "modify 2,2", "modify 2,2", "validate 2,2", "end 2,2"}));
    EXPECT_EQ(CurrentRow(), 2u) << "Enter stores and stays";

    ASSERT_TRUE(grid.Undo()) << "the stored edit is one step to undo";
    EXPECT_EQ(grid.GetValueRowCol(2, 2), "r2c2");
}

// The editor's text is changed first, so there is something to drop. The cell must keep r2c2, and
// the last hook call must be the cancel and not the end.
TEST_F(Editing, EscapeDropsTheEditAndTheCellKeepsItsValue)
{
    Key(grid, Qt::Key_F2);
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(EditorText(), "r2c2") << "F2 edits the value as it is";
    CWnd* editor = Editor();
    ASSERT_NE(editor, nullptr);
    vogtesting::gui::Type(*editor, "!!");
    Key(*editor, Qt::Key_Escape);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_TRUE(dlg.IsWindowVisible()) << "Escape in the editor does not cancel the dialog";
    EXPECT_EQ(grid.GetValueRowCol(2, 2), "r2c2");
    EXPECT_EQ(grid.told.back(), "cancel 2,2");
    EXPECT_EQ(CWnd::GetFocus(), &grid) << "the grid takes back the keys";
}

// Starts from cell 2,2 for each key: the arrows change the row by one, Tab and Shift+Tab the
// column. The edit has to be stored as well as left.
TEST_F(Editing, TheKeysThatLeaveTheCellStoreTheEditAndMove)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        ROWCOL row;
        ROWCOL col;
    } cases[] = {
        {Qt::Key_Down, Qt::NoModifier, 3, 2},
        {Qt::Key_Up, Qt::NoModifier, 1, 2},
        {Qt::Key_Tab, Qt::NoModifier, 2, 3},
        {Qt::Key_Tab, Qt::ShiftModifier, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " modifiers " << c.modifiers);
        // The case before has moved the current cell away.
        grid.SetCurrentCell(2, 2);
        Key(grid, Qt::Key_F2);
        CWnd* editor = Editor();
        ASSERT_NE(editor, nullptr);
        // Puts the caret in front of the text, so the typed character gives "<r2c2" and not a
        // replaced or lengthened value.
        Key(*editor, Qt::Key_Home);
        vogtesting::gui::Type(*editor, "<");
        EXPECT_EQ(CurrentCol(), 2u) << "Home moves the caret, not the current cell";
        Key(*editor, c.key, c.modifiers);
        EXPECT_FALSE(grid.IsEditing());
        EXPECT_EQ(grid.GetValueRowCol(2, 2), "<r2c2");
        EXPECT_EQ(CurrentRow(), c.row);
        EXPECT_EQ(CurrentCol(), c.col);
        // Puts the value back, or the next case would find one "<" too many.
        grid.SetValueRange(CGXRange(2, 2), "r2c2");
    }
}

// The first click moves the current cell from 2,2 to 4,3, and only the second one, on the same
// cell, opens the editor. A double click does both at once, here from row 6 to row 7.
TEST_F(Editing, ADoubleClickOrAClickOnTheCurrentCellEdits)
{
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, Center(4, 3));
    EXPECT_FALSE(grid.IsEditing()) << "a click on another cell only makes it current";
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, Center(4, 3));
    ASSERT_TRUE(grid.IsEditing()) << "a click on the current cell edits it";
    EXPECT_EQ(EditorText(), "r4c3");

    // This click meets an open editor, so it has to end that edit before it can move the current
    // cell.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, Center(6, 1));
    EXPECT_FALSE(grid.IsEditing()) << "a click elsewhere stores the edit";
    EXPECT_EQ(CurrentRow(), 6u);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, Center(7, 4));
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(CurrentRow(), 7u);
    EXPECT_EQ(EditorText(), "r7c4");
}

// Three ways to be refused: by the start hook, by a read-only style, and by the check of the text.
// The first two never open an editor; the last keeps it open until the text is accepted.
TEST_F(Editing, TheGridRefusesAnEditOrItsTextAndReadOnlyCellsAreNotEdited)
{
    grid.refuseRow = 2;
    Key(grid, Qt::Key_F2);
    EXPECT_FALSE(grid.IsEditing()) << "OnStartEditing refused";
    // Only the start is noted: an edit that never began has neither an end nor a cancel.
    EXPECT_EQ(grid.told, (std::vector<std::string>{"start 2,2"}));
    vogtesting::gui::Type(grid, "q");
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetValueRowCol(2, 2), "r2c2");

    grid.SetStyleRange(CGXRange(3, 2), CGXStyle().SetReadOnly(TRUE));
    grid.SetCurrentCell(3, 2);
    // Row 3 is not the refused row, so an empty list means the style alone kept the hook from
    // being called.
    grid.told.clear();
    Key(grid, Qt::Key_F2);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_TRUE(grid.told.empty()) << "a read-only cell is not even offered";

    grid.SetCurrentCell(4, 2);
    vogtesting::gui::Type(grid, "b");
    CWnd* editor = Editor();
    ASSERT_NE(editor, nullptr);
    // The "b" typed into the grid and this "ad" make "bad", the text that the validate hook
    // refuses.
    vogtesting::gui::Type(*editor, "ad");
    Key(*editor, Qt::Key_Return);
    EXPECT_TRUE(grid.IsEditing()) << "a refused text keeps the edit";
    Key(*editor, Qt::Key_Down);
    EXPECT_EQ(CurrentRow(), 4u) << "nor can the current cell leave it";
    // Moving by code is held back just like moving by key, as long as the text is refused.
    EXPECT_FALSE(grid.SetCurrentCell(9, 1));
    EXPECT_EQ(grid.GetValueRowCol(4, 2), "r4c2");
    // Takes off the last letter. "ba" is accepted, so the same Down key that failed before now
    // stores it and moves to row 5.
    Key(*editor, Qt::Key_Backspace);
    Key(*editor, Qt::Key_Down);
    EXPECT_EQ(grid.GetValueRowCol(4, 2), "ba");
    EXPECT_EQ(CurrentRow(), 5u);
}

// One edit of cell 2,2 lives through three scroll positions: its row at the top, its row out of
// view, and back again. Scrolling hides and moves the editor but never ends the edit; removing the
// row does.
TEST_F(Editing, TheEditorFollowsItsCellWhenTheGridScrollsAndKeepsTheMaximumLength)
{
    // The value r2c2 already has 4 characters, so none of the three typed ones finds room.
    grid.SetStyleRange(CGXRange(2, 2), CGXStyle().SetMaxLength(4));
    Key(grid, Qt::Key_F2);
    CWnd* editor = Editor();
    ASSERT_NE(editor, nullptr);
    vogtesting::gui::Type(*editor, "abc");
    EXPECT_EQ(EditorText(), "r2c2") << "no more than the style's maximum length";

    // Row 2 becomes the first scrolled row, so the editor has to move up with it.
    grid.SetTopRow(2);
    QApplication::processEvents();
    CRect cell = grid.CalcRectFromRowCol(2, 2);
    CRect placed;
    editor->GetWindowRect(&placed);
    grid.ScreenToClient(&placed);
    EXPECT_EQ(placed.TopLeft(), cell.TopLeft());
    grid.SetTopRow(20);
    QApplication::processEvents();
    EXPECT_FALSE(editor->IsWindowVisible()) << "hidden while its cell is out of view";
    EXPECT_TRUE(grid.IsEditing());
    // The same editor window comes back, so the pointer taken before the scrolling still serves.
    grid.SetTopRow(1);
    QApplication::processEvents();
    EXPECT_TRUE(editor->IsWindowVisible());

    // The row is gone, so there is no cell left to store into: the hooks get a cancel and no end.
    grid.RemoveRows(2, 2);
    EXPECT_FALSE(grid.IsEditing()) << "the edit of a removed row goes with it";
    EXPECT_EQ(grid.told.back(), "cancel 2,2");
}

} // namespace editing_test

namespace editing_test {

// Choices are numbered from 0: Buy, Sell and Cross are 0, 1 and 2. Picking in the open list
// changes only the control; it takes another Enter, sent to the box, to store the pick in the
// cell.
TEST_F(Editing, TheDropDownListEditsWithItsChoicesOnly)
{
    grid.SetStyleRange(CGXRange().SetCols(3),
                       CGXStyle().SetControl(GX_IDS_CTRL_CBS_DROPDOWNLIST).SetChoiceList("Buy\nSell\nCross"));
    grid.SetValueRange(CGXRange(2, 3), "Sell");
    grid.SetCurrentCell(2, 3);
    grid.told.clear();
    Key(grid, Qt::Key_F2);
    // The box is found by the control id that the style names, not by the id of the plain edit
    // window.
    auto* combo = dynamic_cast<CComboBox*>(grid.GetDlgItem(GX_IDS_CTRL_CBS_DROPDOWNLIST));
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->IsWindowVisible());
    EXPECT_EQ(combo->GetCount(), 3);
    EXPECT_EQ(combo->GetCurSel(), 1) << "the cell's value is picked";
    QApplication::processEvents();
    vogtesting::gui::WriteScreenshot(dlg, "gridwnd_editing_list");

    // The user opens the list and picks the next choice.
    combo->ShowDropDown(TRUE);
    auto* box = qobject_cast<QComboBox*>(combo->GetWidget());
    ASSERT_NE(box, nullptr);
    // These keys go to the open list and not to the box. Down moves from Sell to Cross, and Return
    // closes the list with that pick while the edit goes on.
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Return);
    EXPECT_EQ(grid.told, (std::vector<std::string>{"start 2,3", "modify 2,3"})) << "picking tells the grid";
    EXPECT_EQ(grid.GetValueRowCol(2, 3), "Sell") << "not stored before the edit ends";
    Key(*combo, Qt::Key_Return);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetValueRowCol(2, 3), "Cross");

    // A typed letter picks the choice it begins; one that begins none
    // leaves the value as it was.
    grid.SetCurrentCell(3, 3);
    // The lower case letter finds Buy, so case does not count. The box used for row 2 serves row 3
    // too, which is why the pointer is still good.
    vogtesting::gui::Type(grid, "b");
    EXPECT_EQ(combo->GetCurSel(), 0);
    Key(*combo, Qt::Key_Return);
    EXPECT_EQ(grid.GetValueRowCol(3, 3), "Buy");
    // The edit does start, but the letter picks nothing, so Enter stores the Buy that was there.
    vogtesting::gui::Type(grid, "z");
    ASSERT_TRUE(grid.IsEditing());
    Key(*combo, Qt::Key_Return);
    EXPECT_EQ(grid.GetValueRowCol(3, 3), "Buy");
}

// The style hides the time, but the cell keeps it: a value of 15:30:00 on the 4th comes back as
// 15:30:00 on the 5th.
TEST_F(Editing, TheDateTimeCellEditsInAPickerAndStoresItsOwnForm)
{
    grid.SetStyleRange(CGXRange(2, 4),
                       CGXStyle().SetControl(GX_IDS_CTRL_DATETIME).SetUserAttribute(GX_IDS_UA_DATEONLY, "1"));
    grid.SetValueRange(CGXRange(2, 4), "2026-03-04 15:30:00");
    grid.SetCurrentCell(2, 4);
    grid.told.clear();
    Key(grid, Qt::Key_F2);
    auto* picker = dynamic_cast<CDateTimeCtrl*>(grid.GetDlgItem(GX_IDS_CTRL_DATETIME));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->IsWindowVisible());
    COleDateTime shown;
    ASSERT_TRUE(picker->GetTime(shown));
    EXPECT_EQ(shown.GetDay(), 4);
    // The picker wraps a Qt field. The test works on that field, because it is the one that has
    // the format and the sections.
    auto* field = picker->GetWidget()->findChild<QDateTimeEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->displayFormat(), "yyyy-MM-dd") << "the date alone";

    // The day goes one up by the user's arrow key in the day's section.
    field->setFocus();
    // The arrow key changes the section the caret is in, so without this it might step the year or
    // the month.
    field->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(grid.told, (std::vector<std::string>{"start 2,4", "modify 2,4"}));
    // Sent to the inner field and not to the picker, since that is where the keys go when a user
    // edits.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(grid.IsEditing()) << "Enter in the picker's field ends the edit";
    EXPECT_EQ(grid.GetValueRowCol(2, 4), "2026-03-05 15:30:00") << "the time kept";
}

// The custom format is a picture of Windows's date and time letters, such
// as the user's regional date and time pictures.
TEST_F(Editing, TheDateTimeCellShowsItsCustomPicture)
{
    // In the pictures h counts to 12 and H to 24, so 15:30 shows as 3:30 PM or as 15:30. A doubled
    // letter keeps the leading zero: M gives 3, MM gives 03. Text in single quotes is copied as it
    // is, and two quotes inside it stand for one.
    const struct {
        const char* picture;
        const char* shown;
    } cases[] = {
        {"M/d/yyyy h:mm:ss tt", "3/4/2026 3:30:07 PM"},
        {"yyyy. MM. dd. H:mm:ss", "2026. 03. 04. 15:30:07"},
        {"'Day' d 'at' HH:mm", "Day 4 at 15:30"},
        // A month's name is not read again as letters of the time.
        {"dddd, MMMM d, h tt", "Wednesday, March 4, 3 PM"},
        {"HH:mm 'o''clock'", "15:30 o'clock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        grid.SetStyleRange(
            CGXRange(2, 4),
            CGXStyle().SetControl(GX_IDS_CTRL_DATETIME).SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, c.picture));
        grid.SetValueRange(CGXRange(2, 4), "2026-03-04 15:30:07");
        // No editor is opened here; the picture is applied to the text the cell displays.
        EXPECT_EQ(grid.GetDisplayText(2, 4), c.shown);
    }
}

// A check box changes its value at once, on the first click, even though the current cell was 2,2
// before. A text cell would need a second click.
TEST_F(Editing, ACheckBoxTurnsOverByAClickOrTheSpaceBar)
{
    grid.SetStyleRange(CGXRange().SetCols(5),
                       CGXStyle()
                           .SetControl(GX_IDS_CTRL_CHECKBOX)
                           .SetUserAttribute(GX_IDS_UA_CHECKBOX_CHECKED, "True")
                           .SetUserAttribute(GX_IDS_UA_CHECKBOX_UNCHECKED, "False"));
    grid.SetValueRange(CGXRange(3, 5), "False");
    grid.told.clear();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, Center(3, 5));
    EXPECT_EQ(grid.GetValueRowCol(3, 5), "True");
    EXPECT_FALSE(grid.IsEditing()) << "a check box has no editor";
    // Start, modify and end come from the single click. There is no validate, as there is no typed
    // text to check.
    EXPECT_EQ(grid.told, (std::vector<std::string>{"start 3,5", "modify 3,5", "end 3,5"}));
    // The click has made 3,5 the current cell, so the space bar acts on it.
    Key(grid, Qt::Key_Space);
    EXPECT_EQ(grid.GetValueRowCol(3, 5), "False");

    // The start hook is asked for a check box too, so refusing the row keeps the value.
    grid.refuseRow = 3;
    Key(grid, Qt::Key_Space);
    EXPECT_EQ(grid.GetValueRowCol(3, 5), "False") << "the grid refused";
    // The hook accepts again, so only the read-only style can hold back the next click.
    grid.refuseRow = GX_INVALID;
    grid.SetStyleRange(CGXRange(3, 5), CGXStyle().SetReadOnly(TRUE));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, Center(3, 5));
    EXPECT_EQ(grid.GetValueRowCol(3, 5), "False") << "read-only";
}

} // namespace editing_test

namespace editing_test {

// The first line of the choice list is what the closed box shows; the other lines are the items.
// Item i stands for the bit 1 << i, so 5 = 1 + 4 checks items 0 and 2. Checking item 1 adds 2 and
// clearing item 0 takes away 1, which gives 6.
TEST_F(Editing, TheCheckListComboChecksItsItemsIntoAMask)
{
    grid.SetStyleRange(
        CGXRange(2, 3),
        CGXStyle().SetControl(GX_IDS_CTRL_CHECKLISTCOMBO).SetChoiceList("...\nLimit\nMarket\nStop").SetValue("5"));
    EXPECT_EQ(grid.GetDisplayText(2, 3), "...") << "the closed box shows the first line";
    grid.SetCurrentCell(2, 3);
    grid.told.clear();
    Key(grid, Qt::Key_F2);
    auto* combo = dynamic_cast<CComboBox*>(grid.GetDlgItem(GX_IDS_CTRL_CHECKLISTCOMBO));
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->IsWindowVisible());
    auto* box = qobject_cast<QComboBox*>(combo->GetWidget());
    ASSERT_NE(box, nullptr);
    // Four lines in the choice list give three items, since the first is only the caption.
    ASSERT_EQ(box->count(), 3);
    // Reads the state from the box on each call, so it can be asked again after every change.
    auto checked = [&](int i) { return box->itemData(i, Qt::CheckStateRole).toInt() == Qt::Checked; };
    EXPECT_TRUE(checked(0));
    EXPECT_FALSE(checked(1));
    EXPECT_TRUE(checked(2)) << "5 is the first and the third item";

    // The list is opened and closed through the grid's registered control, while the keys and the
    // checks use the window and its Qt box.
    auto* cell = dynamic_cast<CGXCheckListComboBox*>(grid.GetRegisteredControl(GX_IDS_CTRL_CHECKLISTCOMBO));
    ASSERT_NE(cell, nullptr);
    cell->ShowDropDown(TRUE);
    ASSERT_TRUE(box->view()->isVisible());
    // An item has a place to click only while the list is open, so its rectangle is taken after
    // the list is seen to be visible.
    QRect market = box->view()->visualRect(box->model()->index(1, 0));
    QTest::mouseClick(box->view()->viewport(), Qt::LeftButton, Qt::NoModifier, market.center());
    EXPECT_TRUE(checked(1)) << "a click checks the item";
    EXPECT_TRUE(box->view()->isVisible()) << "and the list stays open";
    // The space bar acts on the current item, so item 0 is made current first.
    box->view()->setCurrentIndex(box->model()->index(0, 0));
    QTest::keyClick(box->view(), Qt::Key_Space);
    EXPECT_FALSE(checked(0)) << "the space bar clears it";
    // Each change of a check mark tells the grid once, before anything is stored.
    EXPECT_EQ(grid.told, (std::vector<std::string>{"start 2,3", "modify 2,3", "modify 2,3"}));
    // The list is closed first, so that Enter reaches the box and ends the edit.
    cell->ShowDropDown(FALSE);
    Key(*combo, Qt::Key_Return);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetValueRowCol(2, 3), "6");
}

// Sign, decimal point and exponent are taken. A text that only begins with a number, such as 12a,
// is refused as a whole and not cut to 12.
TEST_F(Editing, ANumericCellTakesOnlyNumbers)
{
    grid.SetStyleRange(CGXRange(2, 2), CGXStyle().SetValueType(GX_VT_NUMERIC).SetValue("12"));
    struct Case {
        const char* typed;
        BOOL taken;
    } cases[] = {{"3.5", TRUE}, {"-7", TRUE}, {"1e3", TRUE}, {"12a", FALSE}, {"abc", FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // An accepted text has replaced the value in the case before, and a refused one is
        // expected to leave exactly this 12.
        grid.SetValueRange(CGXRange(2, 2), "12");
        grid.SetCurrentCell(2, 2);
        // Typing goes in two parts, as with a user: for 3.5 the grid gets "3" and opens the
        // editor, which then gets ".5".
        vogtesting::gui::Type(grid, QString(c.typed).left(1));
        CWnd* editor = Editor();
        ASSERT_NE(editor, nullptr);
        vogtesting::gui::Type(*editor, QString(c.typed).mid(1));
        Key(*editor, Qt::Key_Return);
        // An edit that is still open after Enter is the sign of a refused text.
        EXPECT_EQ(!grid.IsEditing(), c.taken);
        EXPECT_EQ(grid.GetValueRowCol(2, 2), c.taken ? CString(c.typed) : CString("12"));
        // Drops the edit that a refused text leaves open, so the next case can begin a new one.
        grid.TransferCurrentCell(FALSE);
    }
}

} // namespace editing_test

namespace editing_test {

// Follows one formatted cell from its display through an edit and back into its value. What is
// shown and edited is the text without its formatting, while what is stored has to stay a
// formatted document. The second cell shows that braces alone do not make a value a document.
TEST_F(Editing, TheRichTextCellShowsItsDocumentAndEditsItKeepingTheFormatting)
{
    const char* document = "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}{\\b Bold} and {\\cf1 red}}";
    grid.SetStyleRange(CGXRange(2, 3), CGXStyle().SetControl(GX_IDS_CTRL_RICHEDIT).SetValue(document));
    grid.SetStyleRange(CGXRange(3, 3), CGXStyle().SetControl(GX_IDS_CTRL_RICHEDIT).SetValue("plain {text}"));
    EXPECT_EQ(grid.GetDisplayText(2, 3), "Bold and red") << "the document's plain text";
    EXPECT_EQ(grid.GetDisplayText(3, 3), "plain {text}") << "a value that is no document shows as it is";

    // Makes room for the whole text, since the pixels counted below must include the red word at
    // its end.
    grid.SetColWidth(3, 3, 160);
    QApplication::processEvents();
    // Draws the viewport into a picture, whose pixels have the same origin as the cell rectangles.
    QImage picture = viewport->grab().toImage();
    picture.save(QString::fromStdString(vogtesting::gui::ScreenshotPath("gridwnd_richtext").string()));
    CRect cell = grid.CalcRectFromRowCol(2, 3);
    int red = 0, dark = 0;
    // Stays one pixel inside each edge, which leaves the cell's border out of the count.
    for (int y = cell.top + 1; y < cell.bottom - 1; ++y)
        for (int x = cell.left + 1; x < cell.right - 1; ++x) {
            QColor pixel = picture.pixelColor(x, y);
            // Each comparison adds 0 or 1. The limits leave some room for smoothed edges of
            // letters, whose colour is mixed with the background.
            red += pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80;
            dark += pixel.red() < 80 && pixel.green() < 80 && pixel.blue() < 80;
        }
    EXPECT_GT(red, 0) << "the red run is drawn in red";
    EXPECT_GT(dark, 0) << "the rest in the automatic colour";

    grid.SetCurrentCell(2, 3);
    grid.told.clear();
    Key(grid, Qt::Key_F2);
    auto* edit = grid.GetDlgItem(GX_IDS_CTRL_RICHEDIT);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->IsWindowVisible());
    CString shown;
    edit->GetWindowText(shown);
    EXPECT_EQ(shown, "Bold and red");
    // The character is added after the existing text, which gives "Bold and red!".
    vogtesting::gui::Type(*edit, "!");
    EXPECT_EQ(grid.told, (std::vector<std::string>{"start 2,3", "modify 2,3"}));
    Key(*edit, Qt::Key_Return);
    ASSERT_FALSE(grid.IsEditing());
    // The value must again begin as a rich text document; storing only the plain text would lose
    // the bold and the colour.
    CString stored = grid.GetValueRowCol(2, 3);
    EXPECT_TRUE(stored.Left(5) == "{\\rtf") << stored.GetString();
    EXPECT_EQ(grid.GetDisplayText(2, 3), "Bold and red!");
    EXPECT_NE(stored.Find("\\b"), -1) << "the bold run kept its formatting";
}

} // namespace editing_test
