// The column choosers over the firms of the real provider, driven by
// control ids: the lists show the hidden and the shown columns but never a
// system column, the move buttons follow the lists, Apply and OK lay the
// grid out as the right list says (system columns at their places, a
// stale entry skipped, an emptied list hiding every column), super mode
// shows the support buttons, and the pair form lays a second grid alike or
// mirrored.
#include "host_grids.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <matrel/choosers.h>
#include <string>
#include <vector>
#include <vogtesting/gui.h>

namespace {

using matrel_test::HostGrids;
using matrel_test::ShownColumns;
using vogtesting::gui::Click;
using vogtesting::gui::Control;

// A grid whose default layout shows every column, as a view would keep it.
class LayoutGrid : public matrel_test::HostGridWnd {
public:
    // Records which columns were shown at the moment of the save, not just that a save happened.
    // The super mode test compares this snapshot with the right list to prove that the layout was
    // applied before it was saved.
    BOOL SaveDefaultLayout() override
    {
        ++saves;
        saved = matrel_test::ShownColumns(*this);
        return TRUE;
    }
    // Stands in for a default layout by unhiding every column from 1 to the last, system columns
    // included. It hides nothing and moves nothing, so an order left by an earlier Apply stays.
    // Column 0, the row headers, is outside the range.
    BOOL RestoreDefaultLayout() override
    {
        ++restores;
        HideCols(1, GetColCount(), FALSE, nullptr, GX_SMART);
        return TRUE;
    }
    int saves = 0;
    int restores = 0;
    std::vector<std::string> saved;
};

// The cast is unchecked, so the id must be that of a list box.
CListBox& List(CDialog& dlg, int id) { return *static_cast<CListBox*>(Control(dlg, id)); }

std::vector<std::string> Entries(CDialog& dlg, int id) { return vogtesting::gui::ListBoxItems(List(dlg, id)); }

// Selects the entries as a user would, the dialog hearing of it.
void Select(CDialog& dlg, int id, const std::vector<int>& indices)
{
    CListBox& list = List(dlg, id);
    // Index -1 addresses every entry of a multiple-selection list box, so whatever was selected
    // before is cleared and exactly the given indices end up selected.
    list.SetSel(-1, FALSE);
    for (int i : indices)
        list.SetSel(i, TRUE);
    // A list box sends no LBN_SELCHANGE when a program changes its selection. Without this message
    // the dialog would not learn of the new selection, and the move buttons would keep their old
    // state.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list.m_hWnd));
}

BOOL Enabled(CDialog& dlg, int id) { return Control(dlg, id)->IsWindowEnabled(); }

// Whether the control is shown once its dialog is (the dialog is answered
// before it shows).
BOOL Shown(CDialog& dlg, int id) { return (Control(dlg, id)->GetStyle() & WS_VISIBLE) != 0; }

// Shows one grid of firms and runs the modal chooser over it. The tests put their checks in a
// callback that runs while the dialog is open, then look at grid_ once DoModal has returned.
class ColumnChooser : public HostGrids {
protected:
    void SetUp() override
    {
        StartGrids();
        // A failed ASSERT returns only from the function it stands in, so SetUp has to ask after
        // each helper whether it may go on.
        ASSERT_FALSE(HasFatalFailure());
        Show(grid_, "VogFirmRep", CRect(0, 0, 880, 280));
        ASSERT_FALSE(HasFatalFailure());
        // The tests need room: one treats columns 2, 3 and 4 specially and also hides the last
        // one, which must therefore be a different column. With six columns, 1 and 5 are still
        // shown there.
        ASSERT_GE(grid_.GetColCount(), 6u);
        // The flag is a static member shared by all grids. It is set here and again in TearDown so
        // that no test inherits super mode from another one.
        COLEMatrel::m_bSuperMode = FALSE;
    }
    void TearDown() override
    {
        COLEMatrel::m_bSuperMode = FALSE;
        HostGrids::TearDown();
    }

    // The chooser's lists hold column descriptions, not column names, so expected entries are
    // built from this. Super mode's list of column ids is checked against GetColumnName instead.
    std::string Description(ROWCOL col) { return grid_.GetColumnDescription(col).GetString(); }

    // Runs the chooser; act answers how the dialog ends.
    INT_PTR Run(const std::function<int(CColumnChooserDlg&)>& act)
    {
        vogtesting::gui::ScriptedPrompts prompts;
        CColumnChooserDlg dlg(&grid_, frame_);
        // Proves that the callback ran. If DoModal returned without opening the dialog, the
        // expectations inside act would be skipped and the test would pass without having checked
        // anything.
        bool ran = false;
        prompts.AnswerDialog(IDD_COLUMN_CHOOSER, [&](CDialog& d) {
            ran = true;
            return act(static_cast<CColumnChooserDlg&>(d));
        });
        INT_PTR result = dlg.DoModal();
        EXPECT_TRUE(ran);
        return result;
    }

    LayoutGrid grid_;
};

// Builds the expected lists by hand from the column states. Column 3 is hidden, yet it belongs in
// neither list because it is a system column; column 4 is shown and is left out for the same
// reason.
TEST_F(ColumnChooser, TheListsHoldTheHiddenAndTheShownColumnsButNoSystemColumn)
{
    // Column 2 hidden, column 3 a hidden system column, column 4 a shown one.
    grid_.HideCols(2, 2, TRUE, nullptr, GX_SMART);
    grid_.HideSystemCol(3, TRUE);
    grid_.MarkAsSystemCol(4);
    std::vector<std::string> left{Description(2)};
    std::vector<std::string> right;
    for (ROWCOL c = 1; c <= grid_.GetColCount(); ++c)
        if (c != 2 && c != 3 && c != 4)
            right.push_back(Description(c));
    // A second hidden column, whose description sorts first.
    const ROWCOL last = grid_.GetColCount();
    grid_.HideCols(last, last, TRUE, nullptr, GX_SMART);
    // The loop above pushed the last column's description last, since that column is none of 2, 3
    // and 4. Dropping the final element therefore removes exactly the column that was just hidden.
    right.pop_back();
    left.push_back(Description(last));
    std::sort(left.begin(), left.end());

    Run([&](CColumnChooserDlg& dlg) {
        EXPECT_EQ(Entries(dlg, IDC_CHOOSER_LEFT), left) << "hidden columns, sorted";
        EXPECT_EQ(Entries(dlg, IDC_CHOOSER_RIGHT), right) << "shown columns, in their order";
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_EQ(caption, "Column Chooser");
        auto* editor = dynamic_cast<SECListBoxEditor*>(Control(dlg, IDC_CHOOSER_RIGHT));
        EXPECT_NE(editor, nullptr) << "the right list is the list-box editor";
        // The expectation above does not stop the callback on failure, and an ASSERT cannot be
        // used in a lambda that returns a value, so the null case is guarded by hand.
        if (editor) {
            EXPECT_EQ(editor->GetCaption(), "Visible:");
            EXPECT_EQ(editor->GetOptions(), kChooserEditorStyle);
            EXPECT_FALSE(editor->StartEditing(0)) << "its entries are never edited in place";
            EXPECT_FALSE(editor->IsEditing());
        }
        vogtesting::gui::WriteScreenshot(dlg, "matrel_column_chooser");
        return IDCANCEL;
    });
}

// Keeps two local vectors as a model of the lists, changes them by the same moves as the dialog,
// and compares after each step. Cancel at the end must leave the hidden columns 2 and 3 hidden.
TEST_F(ColumnChooser, TheMoveButtonsFollowTheListsAndHandTheFocusToOK)
{
    grid_.HideCols(2, 3, TRUE, nullptr, GX_SMART);
    Run([&](CColumnChooserDlg& dlg) {
        EXPECT_FALSE(Enabled(dlg, IDC_CHOOSER_ADD)) << "nothing selected on the left";
        EXPECT_FALSE(Enabled(dlg, IDC_CHOOSER_REMOVE)) << "nothing selected on the right";
        EXPECT_TRUE(Enabled(dlg, IDC_CHOOSER_ADDALL));
        EXPECT_TRUE(Enabled(dlg, IDC_CHOOSER_REMOVEALL));

        std::vector<std::string> right = Entries(dlg, IDC_CHOOSER_RIGHT);
        std::vector<std::string> left = Entries(dlg, IDC_CHOOSER_LEFT);
        Select(dlg, IDC_CHOOSER_LEFT, {1});
        EXPECT_TRUE(Enabled(dlg, IDC_CHOOSER_ADD));
        // Add is about to be disabled because its click empties the left selection. It gets the
        // focus first so that the test can see the focus handed on to OK.
        Control(dlg, IDC_CHOOSER_ADD)->SetFocus();
        Click(*Control(dlg, IDC_CHOOSER_ADD));
        // The left list is sorted by description, so left[1] is the second in that order and not
        // necessarily column 3. An added entry goes to the end of the right list, whatever its
        // column number.
        right.push_back(left[1]);
        left.erase(left.begin() + 1);
        EXPECT_EQ(Entries(dlg, IDC_CHOOSER_RIGHT), right) << "added at the end";
        EXPECT_EQ(Entries(dlg, IDC_CHOOSER_LEFT), left);
        EXPECT_EQ(CWnd::GetFocus(), Control(dlg, IDOK)) << "the focus went from Add to OK";
        EXPECT_FALSE(Enabled(dlg, IDC_CHOOSER_ADD)) << "nothing is selected on the left any more";

        // A double click on the right removes; the entry lands sorted.
        Select(dlg, IDC_CHOOSER_RIGHT, {0});
        CListBox& rightList = List(dlg, IDC_CHOOSER_RIGHT);
        // The notification is sent by hand, and the entry selected just before tells the dialog
        // which one is meant. The first right entry then moves to the left list, which is sorted
        // again after the insertion.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHOOSER_RIGHT, LBN_DBLCLK),
                        reinterpret_cast<LPARAM>(rightList.m_hWnd));
        left.push_back(right.front());
        std::sort(left.begin(), left.end());
        right.erase(right.begin());
        EXPECT_EQ(Entries(dlg, IDC_CHOOSER_LEFT), left);
        EXPECT_EQ(Entries(dlg, IDC_CHOOSER_RIGHT), right);

        Click(*Control(dlg, IDC_CHOOSER_ADDALL));
        EXPECT_TRUE(Entries(dlg, IDC_CHOOSER_LEFT).empty());
        EXPECT_FALSE(Enabled(dlg, IDC_CHOOSER_ADDALL));
        // The two vectors still describe the lists before Add All. With two entries on the left
        // and eight on the right, for example, the right list must now hold ten.
        EXPECT_EQ(Entries(dlg, IDC_CHOOSER_RIGHT).size(), right.size() + left.size());
        Click(*Control(dlg, IDC_CHOOSER_REMOVEALL));
        EXPECT_TRUE(Entries(dlg, IDC_CHOOSER_RIGHT).empty());
        EXPECT_FALSE(Enabled(dlg, IDC_CHOOSER_REMOVEALL));
        return IDCANCEL;
    });
    EXPECT_TRUE(grid_.IsColHidden(2) && grid_.IsColHidden(3)) << "Cancel changed nothing";
}

// Each case edits the right list, clicks Apply and then cancels, so the comparison proves that
// Apply alone changed the grid. A last run without Apply ends in OK and must have the same effect.
TEST_F(ColumnChooser, ApplyLaysTheGridOutAsTheRightListSays)
{
    // A system column among the shown ones keeps its place whatever moves.
    const ROWCOL system = 3;
    grid_.MarkAsSystemCol(system);
    // Taken before any layout changes, because a column number may refer to another column after a
    // move. Finding the same name at position 3 later shows that the system column stayed there.
    const std::string systemName = grid_.GetColumnName(system).GetString();
    // In each case, act edits the lists before Apply is clicked, and emptied says whether the
    // right list must have no entries left afterwards.
    struct Case {
        const char* name;
        std::function<void(CColumnChooserDlg&)> act;
        // The right list's entries the grid must show, in its order.
        bool emptied;
    };
    const std::vector<Case> cases = {
        {"the first two removed and the last one moved to the front",
         [](CColumnChooserDlg& dlg) {
             // With A, B, C, D, E shown, removing the first two leaves C, D, E, and moving the
             // last one gives E, C, D. The move is made directly on the list box, so Apply has to
             // follow the order the list has when clicked.
             Select(dlg, IDC_CHOOSER_RIGHT, {0, 1});
             Click(*Control(dlg, IDC_CHOOSER_REMOVE));
             CListBox& right = List(dlg, IDC_CHOOSER_RIGHT);
             CString last;
             right.GetText(right.GetCount() - 1, last);
             right.DeleteString(static_cast<UINT>(right.GetCount() - 1));
             right.InsertString(0, last);
         },
         false},
        {"an entry that names no column any more",
         [](CColumnChooserDlg& dlg) {
             // The stale entry shifts those after it: A, B, C, D becomes A, No Such Column, B, C,
             // D. Index 3 is then C, and after Remove the grid must show A, B, D.
             List(dlg, IDC_CHOOSER_RIGHT).InsertString(1, "No Such Column");
             Select(dlg, IDC_CHOOSER_RIGHT, {3});
             Click(*Control(dlg, IDC_CHOOSER_REMOVE));
         },
         false},
        {"every column removed", [](CColumnChooserDlg& dlg) { Click(*Control(dlg, IDC_CHOOSER_REMOVEALL)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unhides what the previous case hid but keeps any order it left. That does no harm, since
        // the expected columns are read from the dialog of the same run.
        grid_.RestoreDefaultLayout();
        std::vector<std::string> right;
        Run([&](CColumnChooserDlg& dlg) {
            c.act(dlg);
            right = Entries(dlg, IDC_CHOOSER_RIGHT);
            // The grid can show no column for this entry, so it leaves the expectation. It stays
            // in the dialog's list, where Apply has to skip it.
            right.erase(std::remove(right.begin(), right.end(), "No Such Column"), right.end());
            Click(*Control(dlg, IDC_CHOOSER_APPLY));
            return IDCANCEL;
        });
        EXPECT_EQ(right.empty(), c.emptied);
        std::vector<std::string> shown = ShownColumns(grid_);
        // The shown system column is on the grid but not in the chooser's list, so its description
        // is taken out before the two are compared.
        shown.erase(std::remove(shown.begin(), shown.end(), Description(system)), shown.end());
        EXPECT_EQ(shown, right) << "Cancel after Apply keeps what was applied";
        EXPECT_EQ(grid_.GetColumnName(system), systemName.c_str()) << "the system column kept its place";
        EXPECT_FALSE(grid_.IsColHidden(system));
        EXPECT_FALSE(grid_.IsColHidden(0)) << "the row headers stay";
    }

    // OK applies too.
    grid_.RestoreDefaultLayout();
    std::vector<std::string> right;
    INT_PTR result = Run([&](CColumnChooserDlg& dlg) {
        Select(dlg, IDC_CHOOSER_RIGHT, {0});
        Click(*Control(dlg, IDC_CHOOSER_REMOVE));
        right = Entries(dlg, IDC_CHOOSER_RIGHT);
        return IDOK;
    });
    EXPECT_EQ(result, IDOK);
    std::vector<std::string> shown = ShownColumns(grid_);
    shown.erase(std::remove(shown.begin(), shown.end(), Description(system)), shown.end());
    EXPECT_EQ(shown, right);
}

// Both columns are listed, so the right list holds "Twin" twice. Apply looks columns up by
// description and gives the entry to the first match; the second column is laid by no entry and
// ends up hidden.
TEST_F(ColumnChooser, TheFirstOfTwoColumnsOfOneDescriptionTakesTheEntry)
{
    const int first = grid_.AddUnboundField("Twin");
    const int second = grid_.AddUnboundField("Twin");
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    const ROWCOL firstCol = grid_.GetColFromField(static_cast<short>(first));
    const ROWCOL secondCol = grid_.GetColFromField(static_cast<short>(second));
    Run([&](CColumnChooserDlg& dlg) {
        std::vector<std::string> right = Entries(dlg, IDC_CHOOSER_RIGHT);
        EXPECT_EQ(std::count(right.begin(), right.end(), "Twin"), 2) << "both are shown";
        Click(*Control(dlg, IDC_CHOOSER_APPLY));
        return IDCANCEL;
    });
    // The columns are looked up again from their field numbers because Apply may have moved them.
    // The numbers taken before the dialog serve only to show that the first field stood to the
    // left.
    EXPECT_FALSE(grid_.IsColHidden(grid_.GetColFromField(static_cast<short>(first))));
    EXPECT_TRUE(grid_.IsColHidden(grid_.GetColFromField(static_cast<short>(second))))
        << "the second column of the description stays hidden";
    EXPECT_LT(firstCol, secondCol);
}

TEST_F(ColumnChooser, SuperModeShowsTheColumnIdsAndTheDefaultLayoutButtons)
{
    for (BOOL super : {FALSE, TRUE}) {
        SCOPED_TRACE(super ? "super mode" : "normal mode");
        COLEMatrel::m_bSuperMode = super;
        Run([&](CColumnChooserDlg& dlg) {
            EXPECT_EQ(Shown(dlg, IDC_CHOOSER_COLUMNIDS), super);
            EXPECT_EQ(Shown(dlg, IDC_CHOOSER_SAVEDEFAULT), super);
            return IDCANCEL;
        });
    }

    // The column names, sorted; Save Default applies first; Restore Default
    // reloads the lists from the grid.
    std::vector<std::string> names;
    // Takes every column from 1 on, hidden or not, by name. The ids dialog must list the same set
    // in sorted order.
    for (ROWCOL c = 1; c <= grid_.GetColCount(); ++c)
        names.emplace_back(grid_.GetColumnName(c).GetString());
    std::sort(names.begin(), names.end());
    // Run answers just the chooser, while here the ids dialog opens from within it. Both answers
    // must be registered before DoModal, since the nested dialog appears during the click on the
    // ids button.
    vogtesting::gui::ScriptedPrompts prompts;
    std::vector<std::string> listed;
    prompts.AnswerDialog(IDD_COLUMN_IDS, [&](CDialog& ids) {
        listed = Entries(ids, IDC_COLUMNIDS_LIST);
        CString caption;
        ids.GetWindowText(caption);
        EXPECT_EQ(caption, "Column ID's");
        return IDOK;
    });
    std::vector<std::string> right;
    prompts.AnswerDialog(IDD_COLUMN_CHOOSER, [&](CDialog& d) {
        Click(*Control(d, IDC_CHOOSER_COLUMNIDS));
        // Removing an entry makes the right list differ from the grid. If Save Default stored the
        // layout without applying it first, the saved columns would still contain the removed one.
        Select(d, IDC_CHOOSER_RIGHT, {0});
        Click(*Control(d, IDC_CHOOSER_REMOVE));
        right = Entries(d, IDC_CHOOSER_RIGHT);
        Click(*Control(d, IDC_CHOOSER_SAVEDEFAULT));
        EXPECT_EQ(grid_.saves, 1);
        EXPECT_EQ(grid_.saved, right) << "the layout was applied before it was saved";
        Click(*Control(d, IDC_CHOOSER_RESTOREDEFAULT));
        EXPECT_EQ(grid_.restores, 1);
        EXPECT_TRUE(Entries(d, IDC_CHOOSER_LEFT).empty()) << "the lists come from the restored grid";
        EXPECT_FALSE(Enabled(d, IDC_CHOOSER_ADDALL));
        return IDCANCEL;
    });
    CColumnChooserDlg dlg(&grid_, frame_);
    dlg.DoModal();
    EXPECT_EQ(listed, names);
}

// Adds a second grid of the same firms below the first. The base SetUp has to run first because it
// starts the grids, shows grid_ and turns super mode off.
class ColumnChooserPair : public ColumnChooser {
protected:
    void SetUp() override
    {
        ColumnChooser::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Show(second_, "VogFirmRep", CRect(0, 290, 880, 560));
    }
    LayoutGrid second_;
};

TEST_F(ColumnChooserPair, BothSideAndMirrorExcludeEachOtherAndLayTheSecondGrid)
{
    struct Case {
        const char* name;
        std::vector<int> clicks;
        BOOL both;
        BOOL mirror;
    };
    // The first two cases click the other button first, so the second click must also clear it.
    // The last case clicks neither and expects the second grid to stay as it was.
    const Case cases[] = {
        {"both sides", {IDC_CHOOSER_MIRROR, IDC_CHOOSER_BOTHSIDE}, TRUE, FALSE},
        {"mirrored", {IDC_CHOOSER_BOTHSIDE, IDC_CHOOSER_MIRROR}, FALSE, TRUE},
        {"the first grid only", {}, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid_.RestoreDefaultLayout();
        second_.RestoreDefaultLayout();
        // Read anew in each case, because restoring unhides the columns but keeps the order that
        // the previous case gave the second grid.
        const std::vector<std::string> before = ShownColumns(second_);
        std::vector<std::string> right;
        vogtesting::gui::ScriptedPrompts prompts;
        prompts.AnswerDialog(IDD_COLUMN_CHOOSER_EX, [&](CDialog& d) {
            EXPECT_TRUE(Shown(d, IDC_CHOOSER_MIRROR));
            EXPECT_TRUE(Shown(d, IDC_CHOOSER_BOTHSIDE));
            for (int id : c.clicks)
                Click(*Control(d, id));
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_CHOOSER_BOTHSIDE) == BST_CHECKED, c.both);
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_CHOOSER_MIRROR) == BST_CHECKED, c.mirror);
            // The edit leaves an order whose mirror image differs from it. From A, B, C, D, E, F,
            // removing entries 1 and 2 and moving the last one to the front gives F, A, D, E, so a
            // mirrored second grid must show E, D, A, F.
            Select(d, IDC_CHOOSER_RIGHT, {1, 2});
            Click(*Control(d, IDC_CHOOSER_REMOVE));
            CListBox& list = List(d, IDC_CHOOSER_RIGHT);
            CString last;
            list.GetText(list.GetCount() - 1, last);
            list.DeleteString(static_cast<UINT>(list.GetCount() - 1));
            list.InsertString(0, last);
            right = Entries(d, IDC_CHOOSER_RIGHT);
            return IDOK;
        });
        CColChooserEx dlg(&grid_, &second_, frame_);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(ShownColumns(grid_), right);
        std::vector<std::string> mirrored(right.rbegin(), right.rend());
        EXPECT_EQ(ShownColumns(second_), c.both ? right : c.mirror ? mirrored : before);
    }
}

} // namespace
