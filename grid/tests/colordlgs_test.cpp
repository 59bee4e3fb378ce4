// The colour dialogs over a grid of the real provider's firms, driven by
// control ids and the user's clicks: the value-colour dialog shows each
// value in its foreground or background, picks colours through the colour
// dialog, sets operators and the row flag, resets values, adds new ones,
// enters and leaves column mode and, on OK, marks what changed (a value
// given one colour for text and back turns default); the named-colours
// dialog changes the shared colours of the names it lists.
#include "host_grids.h"

#include <QListWidget>
#include <QtTest/QTest>
#include <functional>
#include <gridkit/model/properties.h>
#include <gtest/gtest.h>
#include <matrel/colordlgs.h>
#include <matrel/resource.h>
#include <optional>
#include <string>
#include <vector>
#include <vogtesting/gui.h>

namespace {

using vogtesting::gui::Click;
using vogtesting::gui::Control;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
// White background and black text are the colours of a value without a rule; the tests expect them
// wherever a value is default.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Both dialogs tested here give their colour list the same control id, so the helpers built on
// this one serve the filter colours and the named colours alike.
SECColorListBox& Colors(CDialog& dlg) { return *dynamic_cast<SECColorListBox*>(Control(dlg, IDC_COLOR_LIST)); }

std::vector<std::string> Texts(CDialog& dlg)
{
    std::vector<std::string> texts;
    SECColorListBox& list = Colors(dlg);
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetItemText(i, text);
        texts.emplace_back(text.GetString());
    }
    return texts;
}

std::vector<COLORREF> Shown(CDialog& dlg)
{
    std::vector<COLORREF> colors;
    SECColorListBox& list = Colors(dlg);
    for (int i = 0; i < list.GetCount(); ++i)
        colors.push_back(list.GetItemColor(i));
    return colors;
}

// A click on the entry, as the user selects it.
void ClickEntry(CDialog& dlg, int index)
{
    // The control is backed by a Qt list widget. Item views take mouse events on their viewport,
    // and visualItemRect answers in viewport coordinates, so the click goes there and not to the
    // widget itself.
    auto* list = qobject_cast<QListWidget*>(Colors(dlg).GetWidget());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(index)).center());
}

// A double click on the entry: the colour dialog's answer becomes its colour.
void DoubleClickEntry(CDialog& dlg, int index)
{
    auto* list = qobject_cast<QListWidget*>(Colors(dlg).GetWidget());
    const QPoint at = list->visualItemRect(list->item(index)).center();
    // A user's double click begins with an ordinary click that selects the entry, so both events
    // are sent, at a position worked out once beforehand.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

BOOL Checked(CDialog& dlg, int id) { return dlg.IsDlgButtonChecked(id) == BST_CHECKED; }
BOOL Enabled(CDialog& dlg, int id) { return Control(dlg, id)->IsWindowEnabled(); }

// Sets up a list of three values for the firm status column, of which only the second has a rule.
// The dialog works on list_ through a pointer, so tests can read the effect of a click there while
// the dialog is still open.
class FilterColors : public matrel_test::HostGrids {
protected:
    void SetUp() override
    {
        StartGrids();
        ASSERT_FALSE(HasFatalFailure());
        Show(grid_, "VogFirmRep", CRect(0, 0, 880, 280));
        ASSERT_FALSE(HasFatalFailure());
        // The column is found by name and its field number stored in the list, so the fixture does
        // not depend on where the column stands in the grid.
        col_ = static_cast<ROWCOL>(grid_.FindColumnByName("dynamics.firmStatus", -1));
        list_.m_nField = static_cast<WORD>(grid_.GetFieldFromCol(col_));
        for (const char* value : {"active", "suspended", "closed"})
            list_.AddValue(value);
        // "suspended" has a rule: red on yellow when greater, colouring rows.
        CValueColor& ruled = list_.ElementAt(1);
        // Opening and current colours are set alike, so the value starts out as unchanged. If they
        // differed, the dialog would see a colour change that no test step had made.
        ruled.m_crInitialText = ruled.m_crText = kRed;
        ruled.m_crInitialBack = ruled.m_crBack = kYellow;
        // The tests below tie the operator numbers to the buttons: 4 is greater, 2 equals and 0
        // less. A default value has 2.
        ruled.m_dwCompareOp = 4;
        ruled.m_bRow = TRUE;
    }

    // Runs the dialog; act answers how it ends.
    INT_PTR Run(BOOL wholeColumn, const std::function<int(CDialog&)>& act,
                const std::vector<std::optional<DWORD>>& colours = {})
    {
        vogtesting::gui::ScriptedPrompts prompts;
        // The answers are queued in the order given, one for each time the colour dialog will
        // open. They have to be in place before DoModal, because the double clicks happen while it
        // runs.
        for (const auto& colour : colours)
            prompts.Services().colorAnswers.push_back(colour);
        // Shows that the dialog really opened; otherwise the checks inside act could be skipped
        // unnoticed.
        bool ran = false;
        prompts.AnswerDialog(IDD_FILTER_COLORS, [&](CDialog& d) {
            ran = true;
            return act(d);
        });
        CFilterColorDlg dlg(&grid_, &list_, wholeColumn, frame_);
        INT_PTR result = dlg.DoModal();
        EXPECT_TRUE(ran);
        return result;
    }

    matrel_test::HostGridWnd grid_;
    ROWCOL col_ = 0;
    CValueColorList list_;
};

// Looks without editing: selecting a value shows its operator and row flag, and the two colour
// buttons switch which of its colours the list displays. None of this may mark the list as
// modified.
TEST_F(FilterColors, EachValueShowsItsForegroundOrBackgroundAndItsSettings)
{
    Run(FALSE, [&](CDialog& d) {
        CString caption;
        d.GetWindowText(caption);
        EXPECT_EQ(caption, "Filter " + grid_.GetColumnDescription(col_) + " Color");
        EXPECT_EQ(Texts(d), (std::vector<std::string>{"active", "suspended", "closed"}));
        EXPECT_EQ(Shown(d), (std::vector<COLORREF>{kBlack, kRed, kBlack}));
        EXPECT_EQ(Colors(d).GetCurSel(), 0);
        EXPECT_TRUE(Checked(d, IDC_FILTERCOLOR_FOREGROUND));
        EXPECT_FALSE(Checked(d, IDC_FILTERCOLOR_BACKGROUND));
        EXPECT_TRUE(Checked(d, IDC_FILTERCOLOR_EQUALS));
        EXPECT_TRUE(Enabled(d, IDC_FILTERCOLOR_ROW));

        ClickEntry(d, 1);
        EXPECT_TRUE(Checked(d, IDC_FILTERCOLOR_GREATER)) << "the ruled value's operator";
        EXPECT_FALSE(Checked(d, IDC_FILTERCOLOR_EQUALS));
        EXPECT_TRUE(Checked(d, IDC_FILTERCOLOR_ROW));

        // Background: the list shows the backgrounds; the foreground button
        // is let go.
        Click(*Control(d, IDC_FILTERCOLOR_BACKGROUND));
        EXPECT_FALSE(Checked(d, IDC_FILTERCOLOR_FOREGROUND));
        EXPECT_TRUE(Checked(d, IDC_FILTERCOLOR_BACKGROUND));
        // The same three entries now show their backgrounds, and only the ruled one differs from
        // white. A further click on the active button must leave it checked instead of toggling it
        // off.
        EXPECT_EQ(Shown(d), (std::vector<COLORREF>{kWhite, kYellow, kWhite}));
        vogtesting::gui::WriteScreenshot(d, "matrel_filter_colors");
        // Clicking it again changes nothing.
        Click(*Control(d, IDC_FILTERCOLOR_BACKGROUND));
        EXPECT_EQ(Shown(d), (std::vector<COLORREF>{kWhite, kYellow, kWhite}));
        Click(*Control(d, IDC_FILTERCOLOR_FOREGROUND));
        EXPECT_EQ(Shown(d), (std::vector<COLORREF>{kBlack, kRed, kBlack}));
        return IDCANCEL;
    });
    EXPECT_FALSE(list_.m_bModified);
}

// The four queued colours are used in turn: "active" becomes blue, "suspended" goes from red to
// yellow, and "closed" becomes blue and then black again. "closed" ends with the colours it opened
// with, so OK must not count it as changed.
TEST_F(FilterColors, OKMarksWhatChangedAndOneColourForTextAndBackTurnsDefault)
{
    // active: blue text; suspended: back to black text on its yellow back,
    // then its text made yellow too; closed: given blue and back to black.
    INT_PTR result =
        Run(FALSE,
            [&](CDialog& d) {
                DoubleClickEntry(d, 0);
                // The chosen colour may reach the list only after further events are handled, so
                // the test processes events until it shows. Going on at once could mix up the
                // order of the queued answers.
                EXPECT_TRUE(vogtesting::gui::ProcessUntil([&] { return Colors(d).GetItemColor(0) == kBlue; }));
                DoubleClickEntry(d, 1);
                EXPECT_TRUE(vogtesting::gui::ProcessUntil([&] { return Colors(d).GetItemColor(1) == kYellow; }));
                DoubleClickEntry(d, 2);
                EXPECT_TRUE(vogtesting::gui::ProcessUntil([&] { return Colors(d).GetItemColor(2) == kBlue; }));
                DoubleClickEntry(d, 2);
                EXPECT_TRUE(vogtesting::gui::ProcessUntil([&] { return Colors(d).GetItemColor(2) == kBlack; }));
                return IDOK;
            },
            {kBlue, kYellow, kBlue, kBlack});
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(list_.m_bModified);
    struct Expected {
        const char* value;
        BOOL changed;
        BOOL isDefault;
        COLORREF text;
        COLORREF back;
    };
    const Expected expected[] = {
        {"active", TRUE, FALSE, kBlue, kWhite},
        {"suspended", TRUE, TRUE, kBlack, kWhite},
        {"closed", FALSE, TRUE, kBlack, kWhite},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.value);
        const CValueColor& value = list_[list_.Find(e.value)];
        EXPECT_EQ(value.m_bChanged, e.changed);
        EXPECT_EQ(value.IsDefault(), e.isDefault);
        EXPECT_EQ(value.m_crText, e.text);
        EXPECT_EQ(value.m_crBack, e.back);
    }
    // The reset on OK clears everything, with the opening colours, the operator and the row flag
    // back at their defaults. The button for resetting the selection, tested below, keeps the
    // opening colours instead.
    const CValueColor& reset = list_[1];
    EXPECT_EQ(reset.m_crInitialText, kBlack) << "the reset value forgets its opening colours as well";
    EXPECT_EQ(reset.m_crInitialBack, kWhite);
    EXPECT_EQ(reset.m_dwCompareOp, 2u);
    EXPECT_FALSE(reset.m_bRow);
}

// Checks list_ after each click while the dialog is open, because operators, row flag and resets
// reach the list at once and do not wait for OK.
TEST_F(FilterColors, OperatorsRowFlagsAndDefaultsChangeTheSelectedValue)
{
    Run(FALSE, [&](CDialog& d) {
        ClickEntry(d, 0);
        struct Step {
            int button;
            DWORD op;
        };
        // Equals comes last on purpose. The value started with operator 2 and ends with 2 again,
        // yet it must still be marked as changed, since operators are not compared with an opening
        // state as colours are.
        for (const Step& step :
             {Step{IDC_FILTERCOLOR_GREATER, 4}, Step{IDC_FILTERCOLOR_LESS, 0}, Step{IDC_FILTERCOLOR_EQUALS, 2}}) {
            Click(*Control(d, step.button));
            EXPECT_EQ(list_[0].m_dwCompareOp, step.op);
        }
        EXPECT_TRUE(list_[0].m_bChanged);
        Click(*Control(d, IDC_FILTERCOLOR_ROW));
        EXPECT_TRUE(list_[0].m_bRow);
        EXPECT_TRUE(list_.m_bRowFlagsChanged);

        ClickEntry(d, 1);
        // Resets only the selected value. Its current colours turn black and white and its row
        // flag is cleared, while the red it opened with is kept, so the difference remains
        // visible.
        Click(*Control(d, IDC_FILTERCOLOR_DEFAULTSELECTION));
        EXPECT_TRUE(list_[1].IsDefault());
        EXPECT_TRUE(list_[1].m_bChanged);
        EXPECT_FALSE(list_[1].m_bRow);
        EXPECT_EQ(list_[1].m_crInitialText, kRed) << "the opening colours stay, so a change shows";
        EXPECT_EQ(Colors(d).GetItemColor(1), kBlack);
        EXPECT_TRUE(Checked(d, IDC_FILTERCOLOR_EQUALS));

        // Also clears the row flag that was set on the first value a few steps earlier, so the
        // loop checks a flag that had really been on.
        Click(*Control(d, IDC_FILTERCOLOR_DEFAULTALL));
        for (INT_PTR i = 0; i < list_.GetSize(); ++i)
            EXPECT_TRUE(list_[i].IsDefault() && list_[i].m_bChanged && !list_[i].m_bRow) << i;
        return IDCANCEL;
    });
    // The dialog ended with Cancel, but the edits had already been made in the list itself, so it
    // still counts as modified.
    EXPECT_TRUE(list_.m_bModified);
}

TEST_F(FilterColors, AddNewAddsOnlyAValueTheListLacks)
{
    Run(FALSE, [&](CDialog& d) {
        struct Case {
            const char* typed;
            INT_PTR count;
            int selected;
        };
        // The cases run in one dialog, so the selection carries over. Empty text leaves 0
        // selected, "closed" selects the existing entry 2, the whole-column name is refused and 2
        // stays selected, and "halted" is appended as entry 3 and selected.
        const Case cases[] = {
            {"", 3, 0},
            {"closed", 3, 2},
            {kEntireColumnValue, 3, 2},
            {"halted", 4, 3},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            d.SetDlgItemText(IDC_FILTERCOLOR_NEWVALUE, c.typed);
            Click(*Control(d, IDC_FILTERCOLOR_ADDNEW));
            CString left;
            // The input field is emptied after every attempt, including those that add nothing.
            d.GetDlgItemText(IDC_FILTERCOLOR_NEWVALUE, left);
            EXPECT_TRUE(left.IsEmpty());
            EXPECT_EQ(list_.GetSize(), c.count);
            EXPECT_EQ(static_cast<INT_PTR>(Texts(d).size()), c.count);
            EXPECT_EQ(Colors(d).GetCurSel(), c.selected);
        }
        EXPECT_EQ(Texts(d).back(), "halted");
        // The new value has no colours of its own yet, so it is default and changed at the same
        // time. The changed mark cannot be taken to mean that a rule exists.
        EXPECT_TRUE(list_[3].m_bChanged);
        EXPECT_TRUE(list_[3].IsDefault());
        return IDCANCEL;
    });
    EXPECT_TRUE(list_.m_bModified);
}

// Switches column mode on and off in one dialog. The mode puts a whole-column entry at the head of
// the list and hides the others from view, and leaving it must remove that entry without
// disturbing the values.
TEST_F(FilterColors, ColumnModeShowsTheWholeColumnEntryAloneAndLeavingItDropsIt)
{
    Run(FALSE,
        [&](CDialog& d) {
            // A colour given to a value survives a trip through column mode.
            DoubleClickEntry(d, 0);
            EXPECT_TRUE(vogtesting::gui::ProcessUntil([&] { return Colors(d).GetItemColor(0) == kBlue; }));
            Click(*Control(d, IDC_FILTERCOLOR_COLUMN));
            EXPECT_EQ(Texts(d), std::vector<std::string>{kEntireColumnValue});
            EXPECT_EQ(Colors(d).GetCurSel(), 0);
            EXPECT_TRUE(list_.m_bColumnMode);
            // While the mode is on, index 0 is the whole-column entry and the three values stand
            // behind it. Code that uses indices has to allow for this shift.
            EXPECT_EQ(list_[0].m_strValue, kEntireColumnValue);
            EXPECT_TRUE(list_[0].m_bCol && list_[0].m_bChanged);
            // These controls concern single values and mean nothing for a whole column. The column
            // button itself stays enabled because it is the way back out of the mode.
            for (int id : {IDC_FILTERCOLOR_ROW, IDC_FILTERCOLOR_EQUALS, IDC_FILTERCOLOR_GREATER, IDC_FILTERCOLOR_LESS,
                           IDC_FILTERCOLOR_NEWVALUE, IDC_FILTERCOLOR_ADDNEW, IDC_FILTERCOLOR_DEFAULTALL})
                EXPECT_FALSE(Enabled(d, id)) << id;
            EXPECT_TRUE(Enabled(d, IDC_FILTERCOLOR_COLUMN));

            Click(*Control(d, IDC_FILTERCOLOR_COLUMN));
            EXPECT_EQ(Texts(d), (std::vector<std::string>{"active", "suspended", "closed"}));
            EXPECT_FALSE(list_.m_bColumnMode);
            EXPECT_EQ(Colors(d).GetItemColor(0), kBlue);
            for (int id : {IDC_FILTERCOLOR_ROW, IDC_FILTERCOLOR_NEWVALUE, IDC_FILTERCOLOR_DEFAULTALL})
                EXPECT_TRUE(Enabled(d, id)) << id;
            return IDOK;
        },
        {kBlue});
    EXPECT_EQ(list_.Find(kEntireColumnValue), -1) << "confirming then touches no whole-column rule";
    // With the whole-column entry gone, index 0 is "active" again, still holding the blue it was
    // given before the mode was entered.
    EXPECT_EQ(list_[0].m_crText, kBlue);
    EXPECT_TRUE(list_[0].m_bChanged);
}

// Opens the dialog for the whole column over an emptied list, so the single entry found later was
// added by the dialog. The column button is checked but disabled, which means this mode cannot be
// left.
TEST_F(FilterColors, WholeColumnModeEditsAndCommitsTheWholeColumnEntryOnly)
{
    list_.RemoveAll();
    INT_PTR result =
        Run(TRUE,
            [&](CDialog& d) {
                CString caption;
                d.GetWindowText(caption);
                EXPECT_EQ(caption, "Filter Column Colors") << "the template's caption";
                EXPECT_EQ(Texts(d), std::vector<std::string>{kEntireColumnValue});
                EXPECT_TRUE(Checked(d, IDC_FILTERCOLOR_COLUMN));
                EXPECT_FALSE(Enabled(d, IDC_FILTERCOLOR_COLUMN));
                EXPECT_FALSE(Enabled(d, IDC_FILTERCOLOR_ROW));
                DoubleClickEntry(d, 0);
                EXPECT_TRUE(vogtesting::gui::ProcessUntil([&] { return Colors(d).GetItemColor(0) == kRed; }));
                // The second queued colour must land in the background. The button decides which
                // of the two colours a double click changes, so it is clicked between the two
                // picks.
                Click(*Control(d, IDC_FILTERCOLOR_BACKGROUND));
                DoubleClickEntry(d, 0);
                EXPECT_TRUE(vogtesting::gui::ProcessUntil([&] { return Colors(d).GetItemColor(0) == kYellow; }));
                vogtesting::gui::WriteScreenshot(d, "matrel_filter_colors_whole_column");
                return IDOK;
            },
            {kRed, kYellow});
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(list_.GetSize(), 1);
    EXPECT_EQ(list_[0].m_strValue, kEntireColumnValue);
    EXPECT_EQ(list_[0].m_crText, kRed);
    EXPECT_EQ(list_[0].m_crBack, kYellow);
    EXPECT_TRUE(list_[0].m_bChanged && list_[0].m_bCol);
    EXPECT_TRUE(list_.m_bModified);
}

TEST_F(FilterColors, AValueWithAWholeColumnRuleOpensInColumnMode)
{
    // AddValue appends, so the entry starts at index 3 behind the three values. The dialog has to
    // recognise it, move it to the head and open in column mode without adding another one.
    list_.AddValue(kEntireColumnValue);
    CValueColor& entire = list_.ElementAt(list_.GetSize() - 1);
    entire.m_crInitialText = entire.m_crText = kBlue;
    entire.m_bCol = TRUE;
    Run(FALSE, [&](CDialog& d) {
        EXPECT_TRUE(Checked(d, IDC_FILTERCOLOR_COLUMN));
        EXPECT_EQ(Texts(d), std::vector<std::string>{kEntireColumnValue});
        EXPECT_EQ(Shown(d), std::vector<COLORREF>{kBlue});
        EXPECT_EQ(list_[0].m_strValue, kEntireColumnValue) << "moved to the head";
        EXPECT_EQ(list_.GetSize(), 4) << "and not added again";
        return IDOK;
    });
    // Confirming without an edit compares the colours with the opening ones set above and finds
    // them equal, so neither the entry nor the list may be marked.
    EXPECT_FALSE(list_[0].m_bChanged) << "its colours are those it opened with";
    EXPECT_FALSE(list_.m_bModified);
}

// Needs only a shown grid. The dialog under test works on colours that CSharedGrid holds by name
// and not on one column's values.
class NamedColors : public matrel_test::HostGrids {
protected:
    void SetUp() override
    {
        StartGrids();
        ASSERT_FALSE(HasFatalFailure());
        Show(grid_, "VogFirmRep", CRect(0, 0, 880, 280));
    }
    matrel_test::HostGridWnd grid_;
};

TEST_F(NamedColors, OKGivesEachNameItsColourAndANameWithoutASharedColourChangesNothing)
{
    // Registering adds these two names to the ones the dialog lists. The first has a shared colour
    // and the second has none, which gives both outcomes of pressing OK.
    grid_.RegisterColor(IDS_COLOR_NEGATIVE);
    grid_.RegisterColor(IDS_STYLE_DATE);
    // The order matters: it is the order in which the dialog must list the names, and the indices
    // 0, 4 and 5 used below refer to it.
    const std::vector<UINT> ids{GX_IDS_COLOR_GRIDLINES,  GX_IDS_COLOR_HEADERS, GX_IDS_COLOR_OUTLINE,
                                GX_IDS_COLOR_BACKGROUND, IDS_COLOR_NEGATIVE,   IDS_STYLE_DATE};
    std::vector<std::string> names;
    std::vector<COLORREF> colors;
    for (UINT id : ids) {
        CString name;
        name.LoadString(id);
        names.emplace_back(name.GetString());
        colors.push_back(CSharedGrid::GetColor(id));
    }
    EXPECT_EQ(names.front(), "Grid Lines");
    EXPECT_EQ(colors.back(), 0xFFFFFFFFu) << "no shared colour is named so";
    // Cancel is tried first because it must change nothing. After OK the shared colours are
    // different and the values collected above would no longer match what the dialog shows on
    // opening.
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer == IDOK ? "OK" : "Cancel");
        vogtesting::gui::ScriptedPrompts prompts;
        prompts.AnswerDialog(IDD_COLORS, [&](CDialog& d) {
            EXPECT_EQ(Texts(d), names);
            EXPECT_EQ(Shown(d), colors);
            // Sets the entries directly, without a colour dialog: 0 is the grid lines, 4 the
            // negative colour and 5 the date style. Entry 1 is left alone and must keep its shared
            // colour under either answer.
            Colors(d).SetItemColor(0, kBlue);
            Colors(d).SetItemColor(4, kYellow);
            Colors(d).SetItemColor(5, kRed);
            return answer;
        });
        CColorDlg dlg(&grid_, nullptr);
        EXPECT_EQ(dlg.DoModal(), answer);
        const bool ok = answer == IDOK;
        EXPECT_EQ(CSharedGrid::GetColor(GX_IDS_COLOR_GRIDLINES), ok ? kBlue : colors[0]);
        EXPECT_EQ(CSharedGrid::GetColor(GX_IDS_COLOR_HEADERS), colors[1]);
        EXPECT_EQ(CSharedGrid::GetColor(IDS_COLOR_NEGATIVE), ok ? kYellow : colors[4]);
        // The date style was given red in the dialog, yet 0xFFFFFFFF must still come back even
        // after OK, because a name without a shared colour does not gain one.
        EXPECT_EQ(CSharedGrid::GetColor(IDS_STYLE_DATE), 0xFFFFFFFFu);
    }
}

} // namespace
