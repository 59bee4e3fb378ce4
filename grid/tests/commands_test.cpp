// The grid's filter, alert, column and colour commands over grids of the
// real provider on the test host, with every dialog and question scripted:
// the quick filter from one cell, from rows and columns, on an enumerated,
// a numeric and a looked-up column, after a reload and with the question
// of a complex query; No Filter on a link target and on a plain grid; the
// filter dialog's OK keeping the link conditions; the alert created,
// changed and deleted with the frame hidden and shown again and the title
// refreshed; the colour of one column and of several, the values the
// collectors find, Cancel saying nothing, and the default colours.
#include "filter_shape.h"
#include "host_grids.h"
#include "user_language.h"
#include "linked_grids.h"

#include <functional>
#include <gridkit/model/gxdefs.h>
#include <gridkit/model/range.h>
#include <gtest/gtest.h>
#include <matrel/alert.h>
#include <matrel/alertdlg.h>
#include <matrel/choosers.h>
#include <matrel/colordlgs.h>
#include <matrel/filterdlg.h>
#include <matrel/filterlinkdlg.h>
#include <matrel/oledbparam.h>
#include <matrel/resource.h>
#include <mfc/cmdtarget.h>
#include <string>
#include <toolkit/color_listbox.h>
#include <utilities/localeformats.h>
#include <vector>
#include <vogtesting/gui.h>

namespace {

using matrel_test::BuildFilter;
using matrel_test::FilterLines;
using matrel_test::Lines;
using vogtesting::gui::Click;
using vogtesting::gui::Control;

// Black on white is the plain pair: an item left or set back to it in the colour dialog has no
// rule after OK.
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Firms beside the demo exchange's, with trading values and close-out
// states of the enumeration.
constexpr const char* kExtraFirms =
    "VogFirmRep firmId=ZETA statics.firmName=\"Zeta Capital\" statics.firmType=1 statics.firmClass=0 "
    "statics.clearingCode=ZL1 dynamics.firmStatus=suspended dynamics.closeOutStatus=1 "
    "dynamics.buyOrderStats.totalValue=2500.25 dynamics.usersLoggedIn=3\n"
    "VogFirmRep firmId=ALPHA statics.firmName=\"First Alpha\" statics.firmType=1 statics.firmClass=0 "
    "statics.clearingCode=AF1 dynamics.firmStatus=active dynamics.closeOutStatus=2 "
    "dynamics.buyOrderStats.totalValue=1.125\n";

// A grid with an unbound column whose value names its row, counting the
// refreshes of its title.
class CommandGrid : public matrel_test::HostGridWnd {
public:
    // Counts instead of drawing a title, and the count is never reset, so tests compare running
    // totals.
    void ChangeLinkText() override { ++titles; }
    void GetUnboundStyle(short field, ROWCOL row, CGXStyle& style) override
    {
        // Gives every row an empty text, for a column that has no values to collect.
        if (field == blankField) {
            style.SetValue("").SetValueType(GX_VT_STRING);
            return;
        }
        // Fields other than the two test columns must still reach the base, which the looked-up
        // columns of some tests rely on.
        if (field != tagField)
            return HostGridWnd::GetUnboundStyle(field, row, style);
        CString tag;
        tag.Format("T%u", row);
        // Only odd rows get a text: five rows give T1, nothing, T3, nothing, T5. The empty ones
        // let a test see that blanks are left out.
        style.SetValue(row % 2 ? tag : CString()).SetValueType(GX_VT_STRING);
    }
    int titles = 0;
    // Until a test stores the number of a column it has added, -1 keeps both special cases
    // switched off.
    int tagField = -1;
    int blankField = -1;
};

// Copies the texts out of the list, so that a test can look at them after the dialog has closed.
std::vector<std::string> ColorTexts(CDialog& d)
{
    auto& list = *dynamic_cast<SECColorListBox*>(Control(d, IDC_COLOR_LIST));
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetItemText(i, text);
        texts.emplace_back(text.GetString());
    }
    return texts;
}

// For use inside a scripted dialog handler, while the dialog and its list exist.
SECColorListBox& ColorList(CDialog& d) { return *dynamic_cast<SECColorListBox*>(Control(d, IDC_COLOR_LIST)); }

// Shows a grid of firms from the host, with the extra firms added, and keeps the column numbers
// the tests use. A test queues its answers in prompts_ first, runs a command on firms_, then reads
// the filter, the row count or the recorded prompts.
class GridCommands : public matrel_test::HostGrids {
protected:
    void SetUp() override
    {
        // The extra firms are handed over at the start, before the grid opens its rows; ZETA and
        // ALPHA are part of the five awaited below.
        StartGrids(kExtraFirms);
        ASSERT_FALSE(HasFatalFailure());
        Show(firms_, "VogFirmRep", CRect(0, 0, 880, 280));
        ASSERT_FALSE(HasFatalFailure());
        firmId_ = Col("firmId");
        name_ = Col("statics.firmName");
        closeOut_ = Col("dynamics.closeOutStatus");
        buyTotal_ = Col("dynamics.buyOrderStats.totalValue");
        // The rows come in while messages are processed. Waiting for all five keeps the tests from
        // reading cells of a half-filled grid.
        ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return firms_.OnGetRecordCount() == 5; }));
    }

    void TearDown() override
    {
        HostGrids::TearDown();
        // One test changes the number separators, so the formats are set up again after the base
        // has finished, before another test reads numbers.
        InitLocaleFormats();
    }

    ROWCOL Col(const char* name) { return static_cast<ROWCOL>(firms_.FindColumnByName(name, -1)); }
    std::string Value(ROWCOL row, ROWCOL col) { return firms_.GetValue(row, col).GetString(); }
    // The row of the firm among the five shown, 0 when none shows it.
    ROWCOL FirmRow(const char* firmId)
    {
        // Looks at rows 1 to 5 only, so it suits the unfiltered grid. Row numbers change with each
        // filter, so tests ask again after applying one.
        ROWCOL found = 0;
        for (ROWCOL r = 1; r <= 5; ++r)
            if (Value(r, firmId_) == firmId)
                found = r;
        return found;
    }
    // Each alternative of the filter is one line and the conditions joined by "and" stand in it
    // separated by spaces. A star marks a condition that came from a link, as in "*1=BANK1".
    Lines Filter() { return FilterLines(firms_.GetOLEDBParam()->GetFilter()); }
    // Filters name fields while selections name columns; expected filters are therefore built from
    // the field behind a column.
    std::string Field(ROWCOL col) { return std::to_string(firms_.GetFieldFromCol(col)); }

    void Select(const CGXRange& range, ROWCOL row, ROWCOL col)
    {
        firms_.ClearSelection(0);
        // A failure here returns from this helper only, leaving the range unselected, and the
        // calling test goes on.
        ASSERT_TRUE(firms_.SetCurrentCell(row, col));
        firms_.SelectRange(range, TRUE, 0);
    }

    // Counts over the whole test and not since the last command, so a later expectation includes
    // the earlier questions.
    int MessageBoxes(const char* text) const
    {
        int n = 0;
        for (const auto& call : prompts_.Calls())
            n += call.kind == "MessageBox" && call.text == text;
        return n;
    }

    CommandGrid firms_;
    CommandGrid users_;
    ROWCOL firmId_ = 0, name_ = 0, closeOut_ = 0, buyTotal_ = 0;
    vogtesting::gui::ScriptedPrompts prompts_;
};

// Runs the command over three shapes of selection and compares both the filter it builds and the
// rows that remain.
TEST_F(GridCommands, QuickFilterMakesOneAlternativePerRowOfTheFirstColumnAndAndsTheOthers)
{
    struct Case {
        const char* what;
        CGXRange range;
        Lines filter;
        ROWCOL rows;
    };
    const std::string id = Field(firmId_), name = Field(name_);
    // The expected texts are read here, while the grid still shows every firm; inside the loop the
    // same row numbers may show other firms. In the last case each alternative asks for both names
    // at once, which no single row can satisfy, hence 0 rows.
    const Case cases[] = {
        {"one cell", CGXRange(2, firmId_), {id + "=" + Value(2, firmId_)}, 1},
        {"three rows of one column",
         CGXRange(1, firmId_, 3, firmId_),
         {id + "=" + Value(1, firmId_), id + "=" + Value(2, firmId_), id + "=" + Value(3, firmId_)},
         3},
        {"two columns by two rows",
         CGXRange(1, firmId_, 2, name_),
         {id + "=" + Value(1, firmId_) + " " + name + "=" + Value(1, name_) + " " + name + "=" + Value(2, name_),
          id + "=" + Value(2, firmId_) + " " + name + "=" + Value(1, name_) + " " + name + "=" + Value(2, name_)},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFilterArray none;
        // The quick filter adds to a filter already in place, so each case has to start from none.
        ASSERT_TRUE(firms_.ApplyFilter(none));
        Select(c.range, c.range.top, c.range.left);
        firms_.OnQuickFilter();
        EXPECT_EQ(Filter(), c.filter);
        EXPECT_EQ(firms_.OnGetRecordCount(), static_cast<LONG>(c.rows)) << "the rows the provider let through";
    }
}

// What a cell shows and what the filter needs can differ: an enumerated cell shows a description
// and stands for a code, and a number is shown in the user's notation. Both must turn into the
// form the provider compares with.
TEST_F(GridCommands, QuickFilterOnAnEnumeratedColumnTakesItsValueAndANumberItsEnglishForm)
{
    // From here on a comma is the decimal sign and a point groups thousands.
    matrel_test::UseNumberSeparators(",", ".");
    ROWCOL zeta = FirmRow("ZETA");
    ASSERT_NE(zeta, 0u);
    const int code = firms_.GetExtraValue(zeta, closeOut_);
    ASSERT_NE(code, -1);
    // Were the description the same as the code, the filter check below could not tell which of
    // the two was taken.
    ASSERT_NE(Value(zeta, closeOut_), std::to_string(code)) << "the cell shows the description";

    Select(CGXRange(zeta, closeOut_), zeta, closeOut_);
    firms_.OnQuickFilter();
    EXPECT_EQ(Filter(), (Lines{Field(closeOut_) + "=" + std::to_string(code)}));
    EXPECT_EQ(firms_.OnGetRecordCount(), 1);

    CFilterArray none;
    ASSERT_TRUE(firms_.ApplyFilter(none));
    // The row is looked up again because the filter was applied and removed since it was first
    // found.
    zeta = FirmRow("ZETA");
    CGXStyle shown;
    firms_.GetStyleRowCol(zeta, buyTotal_, shown);
    EXPECT_EQ(shown.GetValue(), "2.500,25") << "the user's notation on screen";
    Select(CGXRange(zeta, buyTotal_), zeta, buyTotal_);
    firms_.OnQuickFilter();
    EXPECT_EQ(Filter(), (Lines{Field(buyTotal_) + "=2500.25"}));
    EXPECT_EQ(firms_.OnGetRecordCount(), 1);
    EXPECT_EQ(firms_.GetValue(1, "firmId"), "ZETA");

    // Three decimals where the user groups thousands with a point: the
    // number is read once, from what the cell shows.
    ASSERT_TRUE(firms_.ApplyFilter(none));
    ROWCOL alpha = FirmRow("ALPHA");
    ASSERT_NE(alpha, 0u);
    firms_.GetStyleRowCol(alpha, buyTotal_, shown);
    // The cell shows 1,125 for 1.125. Converting it to English and then reading the result once
    // more in the user's notation would take the point for a thousands sign and give 1125.
    EXPECT_EQ(shown.GetValue(), "1,125");
    Select(CGXRange(alpha, buyTotal_), alpha, buyTotal_);
    firms_.OnQuickFilter();
    EXPECT_EQ(Filter(), (Lines{Field(buyTotal_) + "=1.125"}));
    EXPECT_EQ(firms_.OnGetRecordCount(), 1);
}

TEST_F(GridCommands, QuickFilterAndsIntoAFilterThatHasAlternativesAndFallsBackOnTheStoredCell)
{
    // In these lists the first member says whether a condition opens a new alternative, followed
    // by field, operator, value and an optional link mark. Here ZETA and ALPHA become two
    // alternatives.
    CFilterArray two = BuildFilter({{true, 1, 2, "ZETA"}, {true, 1, 2, "ALPHA"}});
    ASSERT_TRUE(firms_.ApplyFilter(two));
    ASSERT_EQ(firms_.OnGetRecordCount(), 2);
    Select(CGXRange(1, name_), 1, name_);
    const std::string first = Value(1, name_);
    firms_.OnQuickFilter();
    // The new condition has to go into both alternatives. Added to one only, the other would still
    // let its firm through whatever its name, and two rows would remain.
    EXPECT_EQ(Filter(), (Lines{"1=ZETA " + Field(name_) + "=" + first, "1=ALPHA " + Field(name_) + "=" + first}));
    EXPECT_EQ(firms_.OnGetRecordCount(), 1);

    // The grid lost its current cell (a reload does that); the last cell
    // the user stood on stands in for it.
    CFilterArray none;
    ASSERT_TRUE(firms_.ApplyFilter(none));
    ASSERT_TRUE(firms_.SetCurrentCell(3, firmId_));
    const std::string third = Value(3, firmId_);
    firms_.ClearSelection(0);
    // Takes the current cell away after row 3 was visited. The check on GetCurrentCell below makes
    // sure that the command really has to use the remembered cell.
    firms_.StoreCurrentCell(FALSE, 0, 0);
    ROWCOL row = 0, col = 0;
    ASSERT_FALSE(firms_.GetCurrentCell(row, col));
    firms_.OnQuickFilter();
    EXPECT_EQ(Filter(), (Lines{Field(firmId_) + "=" + third}));
}

// Selects four rows twice, answering No and then Yes, and three rows once. The question comes with
// the four rows and not with the three.
TEST_F(GridCommands, QuickFilterAsksBeforeAComplexQuery)
{
    const char* question = "The filter you have selected results in a complex query\nDo you want to continue?";
    Select(CGXRange(1, firmId_, 4, firmId_), 1, firmId_);
    prompts_.AnswerMessageBox(IDNO);
    firms_.OnQuickFilter();
    EXPECT_EQ(MessageBoxes(question), 1);
    EXPECT_EQ(prompts_.Calls().back().type, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
    EXPECT_TRUE(Filter().empty()) << "No leaves the grid as it was";
    EXPECT_EQ(firms_.OnGetRecordCount(), 5);

    // The selection is made afresh for the second attempt, with the grid still unfiltered because
    // of the No.
    Select(CGXRange(1, firmId_, 4, firmId_), 1, firmId_);
    prompts_.AnswerMessageBox(IDYES);
    firms_.OnQuickFilter();
    EXPECT_EQ(Filter().size(), 4u);
    EXPECT_EQ(firms_.OnGetRecordCount(), 4);

    // The four-alternative filter accepted above is still in place, and selecting three rows on
    // top of it raises no question.
    Select(CGXRange(1, firmId_, 3, firmId_), 1, firmId_);
    firms_.OnQuickFilter();
    // The count stays at 2, one for the No and one for the Yes.
    EXPECT_EQ(MessageBoxes(question), 2) << "three rows ask nothing";
}

// The looked-up column shows a user's name taken from another rowset, matched by firm id. The
// firms' own rows can't be filtered by that name, so the condition goes on the key the lookup
// starts from.
TEST_F(GridCommands, QuickFilterOnALookedUpColumnFiltersOnTheGridsOwnKey)
{
    CComPtr<IRowset> users = Open("VogUserRep");
    ASSERT_TRUE(users);
    const int field = firms_.AddForeignColumn(users, "firmId", "statics.firmId", "statics.userName", "First User");
    ASSERT_GE(field, 0);
    // The call above returned a field number, while selecting needs the column where that field is
    // shown.
    const ROWCOL foreign = firms_.GetColFromField(static_cast<short>(field));
    ROWCOL bank = FirmRow("BANK1");
    ASSERT_NE(bank, 0u);
    // The cell must hold a name, so that the test covers a lookup that found something.
    ASSERT_FALSE(firms_.GetValue(bank, foreign).IsEmpty());
    Select(CGXRange(bank, foreign), bank, foreign);
    firms_.OnQuickFilter();
    EXPECT_EQ(Filter(), (Lines{Field(firmId_) + "=BANK1"}));
}

TEST_F(GridCommands, NoFilterKeepsTheConditionsOfALinkSourceOnlyOnALinkTarget)
{
    // Two alternatives, both with the link condition on BANK1 and the first with a condition of
    // the user's as well. Without that one the two are the same.
    CFilterArray linked = BuildFilter({{true, 1, 2, "BANK1", 1}, {false, 2, 4, "A"}, {true, 1, 2, "BANK1", 1}});
    ASSERT_TRUE(firms_.ApplyFilter(linked));
    firms_.OnNoFilter();
    EXPECT_TRUE(Filter().empty()) << "a grid no source targets";

    CommandGrid& source = users_;
    Show(source, "VogUserRep", CRect(0, 290, 880, 560));
    // Both grids take their link names before the source is told its target, which it knows by the
    // name "Firms". The check on IsTarget confirms the link before the second half relies on it.
    firms_.InitializeLinking("Firms");
    source.InitializeLinking("Users");
    source.AddLinkTarget("Firms");
    ASSERT_TRUE(firms_.IsTarget());
    ASSERT_TRUE(firms_.ApplyFilter(linked));
    firms_.OnNoFilter();
    // Dropping the user's condition leaves two equal alternatives, and the result holds just one
    // of them.
    EXPECT_EQ(Filter(), (Lines{"*1=BANK1"}));
    EXPECT_EQ(firms_.OnGetRecordCount(), 1);
}

TEST_F(GridCommands, TheFilterCommandAppliesWhatOKLeavesLinkConditionsIncluded)
{
    CFilterArray linked = BuildFilter({{true, 1, 2, "BANK1", 1}, {false, 2, 4, "A"}});
    ASSERT_TRUE(firms_.ApplyFilter(linked));
    // Cancel goes first, so that its pass still finds the filter applied above; the OK pass then
    // changes it.
    for (int answer : {IDCANCEL, IDOK}) {
        prompts_.AnswerDialog(IDD_FILTER, [&](CDialog& d) {
            auto& dlg = dynamic_cast<CFilterDlg&>(d);
            // Overwrites the value of the first condition in the dialog, the user's own, turning A
            // into Z.
            dlg.GetPage(0)->SetValueRange(CGXRange(1, 3), "Z");
            return answer;
        });
        firms_.OnFilter();
        // After OK the edited condition stands first and the link condition follows it. After
        // Cancel the old order stays, which shows that the filter was not rebuilt.
        EXPECT_EQ(Filter(), (Lines{answer == IDOK ? "2>Z *1=BANK1" : "*1=BANK1 2>A"}));
    }
    // It takes both conditions to leave no row: Zeta Capital sorts after Z, but its firm is not
    // BANK1.
    EXPECT_EQ(firms_.OnGetRecordCount(), 0) << "no firm name after Z";
}

// Linking firms to users through the dialog must take effect straight away: the users are narrowed
// to the firm of the current row, without a further click in the source grid.
TEST_F(GridCommands, FilterLinkRetitlesEveryLinkedWindowAndNarrowsTheNewTargetAtOnce)
{
    Show(users_, "VogUserRep", CRect(0, 290, 880, 560));
    firms_.InitializeLinking("Firms");
    users_.InitializeLinking("Users");
    const LONG allUsers = users_.OnGetRecordCount();
    // The title counts run on over both passes. With Cancel first they must still be 0, and the
    // totals after OK come from that one command.
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer == IDOK ? "OK" : "Cancel");
        prompts_.AnswerDialog(IDD_FILTER_LINK, [&](CDialog& d) {
            auto& dlg = dynamic_cast<CFilterLinkDlg&>(d);
            const int at = dlg.m_listAvailable.FindStringExact(-1, "Users");
            EXPECT_GE(at, 0) << "the users share the firms' key";
            matrel_test::ClickItem(dlg.m_listAvailable, at);
            Click(*Control(d, IDC_LINK_ADD));
            return answer;
        });
        firms_.ClearSelection(0);
        // The current row supplies the value for the new target's filter, so it is set, and its
        // firm noted, before the command runs.
        ASSERT_TRUE(firms_.SetCurrentCell(1, firmId_));
        const std::string firm = Value(1, firmId_);
        firms_.OnFilterLink();
        const bool ok = answer == IDOK;
        EXPECT_EQ(firms_.IsSourceFor("Users"), ok);
        EXPECT_EQ(firms_.titles, ok ? 1 : 0);
        // Every registered link's title, the target's again with its rows.
        EXPECT_EQ(users_.titles, ok ? 2 : 0);
        if (!ok) {
            EXPECT_EQ(users_.OnGetRecordCount(), allUsers);
            continue;
        }
        // The condition carries the star of a link and sits on the users' own field for the firm,
        // not on the firms' field number.
        EXPECT_EQ(FilterLines(users_.GetOLEDBParam()->GetFilter()),
                  (Lines{"*" + std::to_string(users_.FindFieldByName("statics.firmId")) + "=" + firm}));
        EXPECT_LT(users_.OnGetRecordCount(), allUsers);
    }
}

TEST_F(GridCommands, TheColumnsCommandRunsTheColumnChooser)
{
    bool ran = false;
    prompts_.AnswerDialog(IDD_COLUMN_CHOOSER, [&](CDialog& d) {
        // The pointer form of the cast gives null for another dialog class, so a wrong dialog
        // shows up as a failed check and not as an exception.
        ran = dynamic_cast<CColumnChooserDlg*>(&d) != nullptr;
        return IDCANCEL;
    });
    firms_.OnColumns();
    EXPECT_TRUE(ran);
}

// Follows one alert through creating, changing, cancelling and deleting. Title refreshes are
// counted across the whole sequence: 1, 2, still 2 after Cancel, then 3.
TEST_F(GridCommands, AnAlertIsCreatedChangedAndDeletedAndTheFrameHidesAsItSays)
{
    auto minimised = [&] {
        WINDOWPLACEMENT placement{};
        // Windows requires the structure's length to be filled in before the call.
        placement.length = sizeof placement;
        frame_->GetWindowPlacement(&placement);
        return placement;
    };
    // Created: a new rule hides the grid's frame far off the screen.
    prompts_.AnswerDialog(IDD_ALERT, [](CDialog& d) {
        d.SetDlgItemText(IDC_ALERT_TEXT, "New firm %%");
        return IDOK;
    });
    firms_.OnAlert();
    ASSERT_NE(firms_.GetAlert(), nullptr);
    EXPECT_EQ(firms_.GetAlert()->m_strText, "New firm %%");
    EXPECT_TRUE(firms_.GetAlert()->m_bHidden);
    EXPECT_EQ(firms_.titles, 1) << "the title shows the alert";
    WINDOWPLACEMENT hidden = minimised();
    // Windows heeds the minimised position only when this flag is set, so the flag is checked
    // along with the coordinates.
    EXPECT_TRUE(hidden.flags & WPF_SETMINPOSITION);
    EXPECT_EQ(hidden.ptMinPosition.x, -1000);
    EXPECT_EQ(hidden.ptMinPosition.y, -1000);
    EXPECT_TRUE(frame_->IsIconic());

    // Changed: shown again, the minimised place the system's own.
    prompts_.AnswerDialog(IDD_ALERT, [](CDialog& d) {
        d.SetDlgItemText(IDC_ALERT_TEXT, "Firm %% changed");
        // The hide switch was on after creation, so one click turns it off for the existing alert.
        Click(*Control(d, IDC_ALERT_HIDEVIEW));
        return IDOK;
    });
    CAlert* rule = firms_.GetAlert();
    firms_.OnAlert();
    // The pointer taken before the command must still be the grid's alert: a change edits the
    // object in place, and the checks below read through that same pointer.
    EXPECT_EQ(firms_.GetAlert(), rule) << "the same rule, changed";
    EXPECT_EQ(rule->m_strText, "Firm %% changed");
    EXPECT_FALSE(rule->m_bHidden);
    EXPECT_EQ(firms_.titles, 2);
    EXPECT_EQ(minimised().ptMinPosition.x, -1);
    EXPECT_EQ(minimised().ptMinPosition.y, -1);

    // Cancelled: nothing.
    prompts_.AnswerDialog(IDD_ALERT, [](CDialog& d) {
        d.SetDlgItemText(IDC_ALERT_TEXT, "Not this");
        return IDCANCEL;
    });
    firms_.OnAlert();
    EXPECT_EQ(firms_.GetAlert()->m_strText, "Firm %% changed");
    EXPECT_EQ(firms_.titles, 2);

    // Deleted, after the dialog's own question.
    prompts_.AnswerMessageBox(IDYES);
    prompts_.AnswerDialog(IDD_ALERT, [](CDialog& d) {
        Click(*Control(d, IDC_ALERT_CLEAR));
        return 0;
    });
    firms_.OnAlert();
    EXPECT_EQ(MessageBoxes("Alert will be deleted. Do you want to proceed ?"), 1);
    EXPECT_EQ(firms_.GetAlert(), nullptr);
    EXPECT_EQ(firms_.titles, 3);
}

// Opens the colour dialog three times on one column: to make a rule, to see the stored rules again
// and remove one, and to cancel.
TEST_F(GridCommands, AColumnsColourRulesComeFromTheDialogAndGoBackIntoIt)
{
    const ROWCOL status = Col("dynamics.firmStatus");
    const WORD field = static_cast<WORD>(firms_.GetFieldFromCol(status));
    std::vector<std::string> offered;
    prompts_.AnswerDialog(IDD_FILTER_COLORS, [&](CDialog& d) {
        offered = ColorTexts(d);
        ColorList(d).SetItemColor(1, kBlue);
        return IDOK;
    });
    // This command takes its column from the current cell. The later calls name the column
    // themselves through OnColorSelectedColumn.
    ASSERT_TRUE(firms_.SetCurrentCell(1, status));
    firms_.OnColColour();
    ASSERT_GE(offered.size(), 2u) << "the lookup's descriptions";
    CFieldColorFilter rules;
    ASSERT_GE(firms_.GetFieldColorFilters().Find(field, rules), 0);
    // Only the item that was recoloured becomes a rule; the other values offered stay without one.
    ASSERT_EQ(rules.GetSize(), 1);
    EXPECT_EQ(rules.GetAt(0).GetValue(), offered[1].c_str());
    EXPECT_EQ(rules.GetAt(0).GetForegroundColor(), kBlue);

    // The rule goes back into the list: its value shows its colour, and a
    // value no row has any more is offered still.
    firms_.GetFieldColorFilters().SetValueColor(field, "gone", kBlue, kWhite, 2, FALSE, FALSE);
    std::vector<COLORREF> shown;
    prompts_.AnswerDialog(IDD_FILTER_COLORS, [&](CDialog& d) {
        offered = ColorTexts(d);
        for (int i = 0; i < ColorList(d).GetCount(); ++i)
            shown.push_back(ColorList(d).GetItemColor(i));
        // Item 1 goes back to black while its background is still white, which makes it plain
        // again.
        ColorList(d).SetItemColor(1, kBlack);
        return IDOK;
    });
    firms_.OnColorSelectedColumn(status);
    ASSERT_EQ(offered.back(), "gone");
    EXPECT_EQ(shown[1], kBlue);
    EXPECT_EQ(shown.back(), kBlue);
    ASSERT_GE(firms_.GetFieldColorFilters().Find(field, rules), 0);
    EXPECT_EQ(rules.GetSize(), 1) << "black on white again removes the rule";
    EXPECT_EQ(rules.GetAt(0).GetValue(), "gone");

    // Cancel changes nothing.
    prompts_.AnswerDialog(IDD_FILTER_COLORS, [&](CDialog& d) {
        ColorList(d).SetItemColor(0, kBlue);
        return IDCANCEL;
    });
    firms_.OnColorSelectedColumn(status);
    ASSERT_GE(firms_.GetFieldColorFilters().Find(field, rules), 0);
    EXPECT_EQ(rules.GetSize(), 1);
}

// With several columns selected the dialog offers a single item that stands for the whole column,
// and the colour chosen goes to each selected column's field.
TEST_F(GridCommands, SeveralColumnsTakeOneWholeColumnColourAndCancelSaysNothing)
{
    // The Cancel pass comes first because it expects no rules at all on the two columns, which
    // would fail once OK has stored them.
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer == IDOK ? "OK" : "Cancel");
        bool whole = false;
        prompts_.AnswerDialog(IDD_FILTER_COLORS, [&](CDialog& d) {
            whole = ColorTexts(d) == std::vector<std::string>{kEntireColumnValue};
            ColorList(d).SetItemColor(0, kBlue);
            return answer;
        });
        // A range given by columns alone selects them from top to bottom; the check below confirms
        // that the grid takes this as a selection of several columns.
        Select(CGXRange().SetCols(firmId_, name_), 1, firmId_);
        ASSERT_TRUE(firms_.MultiColSelect());
        firms_.OnColColour();
        EXPECT_TRUE(whole) << "the dialog in whole-column mode";
        for (const auto& call : prompts_.Calls())
            EXPECT_NE(call.kind, "MessageBox") << "the columns have values; nothing to tell: " << call.text;
        for (ROWCOL col : {firmId_, name_}) {
            CFieldColorFilter rules;
            const int found = firms_.GetFieldColorFilters().Find(static_cast<WORD>(firms_.GetFieldFromCol(col)), rules);
            if (answer == IDCANCEL) {
                EXPECT_LT(found, 0);
                continue;
            }
            ASSERT_GE(found, 0);
            EXPECT_EQ(rules.GetAt(0).GetValue(), kEntireColumnValue);
            EXPECT_TRUE(rules.GetAt(0).IsColorColumn());
            EXPECT_EQ(rules.GetAt(0).GetForegroundColor(), kBlue);
        }
    }
}

// Collects the values of a column computed row by row and of one looked up in another rowset, then
// opens the colour dialog on a column with none.
TEST_F(GridCommands, TheUnboundAndLookedUpCollectorsFindEveryRowsValueOnce)
{
    firms_.tagField = firms_.AddUnboundField("Tag");
    CValueColorList tags;
    firms_.GetUniqueUnboundValues(static_cast<WORD>(firms_.tagField), tags);
    std::vector<std::string> found;
    for (INT_PTR i = 0; i < tags.GetSize(); ++i)
        found.emplace_back(tags.GetAt(i).m_strValue.GetString());
    EXPECT_EQ(found, (std::vector<std::string>{"T1", "T3", "T5"})) << "empty texts left out, the last row in";

    CComPtr<IRowset> users = Open("VogUserRep");
    const int field = firms_.AddForeignColumn(users, "firmId", "statics.firmId", "statics.userName", "First User");
    ASSERT_GE(field, 0);
    // The expected names are read from the visible cells in row order, blanks left out and repeats
    // dropped. Comparing the lists as a whole also fixes the order in which the collector returns
    // them.
    std::vector<std::string> expected;
    for (ROWCOL r = 1; r <= 5; ++r) {
        const std::string name = Value(r, firms_.GetColFromField(static_cast<short>(field)));
        if (!name.empty() && std::find(expected.begin(), expected.end(), name) == expected.end())
            expected.push_back(name);
    }
    // With nothing expected, the comparison below would pass for a collector that finds nothing.
    ASSERT_FALSE(expected.empty());
    CValueColorList names;
    firms_.GetUniqueForeignColumnValues(static_cast<WORD>(field), names);
    found.clear();
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        found.emplace_back(names.GetAt(i).m_strValue.GetString());
    EXPECT_EQ(found, expected);

    // A column without values has the whole-column form instead.
    firms_.blankField = firms_.AddUnboundField("Blank");
    bool whole = false;
    prompts_.AnswerDialog(IDD_FILTER_COLORS, [&](CDialog& d) {
        whole = ColorTexts(d) == std::vector<std::string>{kEntireColumnValue};
        return IDCANCEL;
    });
    ASSERT_TRUE(firms_.SetCurrentCell(1, firms_.GetColFromField(static_cast<short>(firms_.blankField))));
    firms_.OnColColour();
    EXPECT_TRUE(whole);
}

// Covers restoring the default colours, the switch that bars one field from colouring, and the
// list of registered colours.
TEST_F(GridCommands, DefaultColorsAsksAndTheColourCommandFollowsItsSwitches)
{
    const WORD field = static_cast<WORD>(firms_.GetFieldFromCol(name_));
    firms_.GetFieldColorFilters().SetValueColor(field, "First Bank", kBlue, kWhite, 2, TRUE, FALSE);
    const char* question = "Are you sure you want to restore the default colors ?";
    prompts_.AnswerMessageBox(IDNO);
    firms_.DefaultColors();
    EXPECT_EQ(MessageBoxes(question), 1);
    EXPECT_EQ(prompts_.Calls().back().type, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
    // After No the rule must still be there; only the second attempt, answered Yes, empties the
    // array and clears its flag.
    EXPECT_TRUE(firms_.GetFieldColorFilters().m_bHasFilters);
    prompts_.AnswerMessageBox(IDYES);
    firms_.DefaultColors();
    EXPECT_FALSE(firms_.GetFieldColorFilters().m_bHasFilters);
    EXPECT_EQ(firms_.GetFieldColorFilters().GetSize(), 0);

    struct Enabled : CCmdUI {
        void Enable(BOOL on) override { enabled = on; }
        // Starts at -1 so that a handler that never calls Enable fails both checks, as neither
        // TRUE nor FALSE is equal to it.
        BOOL enabled = -1;
    } cmdUI;
    cmdUI.m_nID = ID_GRID_COL_COLOR;
    ASSERT_TRUE(firms_.SetCurrentCell(1, name_));
    EXPECT_TRUE(firms_.CanFilterFieldColor(field));
    firms_.OnUpdateColColour(&cmdUI);
    EXPECT_EQ(cmdUI.enabled, TRUE);
    firms_.DisableFilterFieldColor(field);
    // Barring the same field a second time must leave it barred, not switch it back on.
    firms_.DisableFilterFieldColor(field);
    EXPECT_FALSE(firms_.CanFilterFieldColor(field));
    firms_.OnUpdateColColour(&cmdUI);
    EXPECT_EQ(cmdUI.enabled, FALSE) << "the current column's field has no colours";
    // The bar holds for the one field: its neighbour can still be coloured, and so can the grid as
    // a whole.
    EXPECT_TRUE(firms_.CanFilterFieldColor(static_cast<WORD>(field + 1)));
    EXPECT_TRUE(firms_.CanFilterColor());

    // The size is taken first because the grid may already hold registered colours; the new one
    // must land at the end, at this index.
    const UINT before = static_cast<UINT>(firms_.GetColorEntries().GetSize());
    firms_.RegisterColor(IDS_COLOR_NEGATIVE);
    ASSERT_EQ(static_cast<UINT>(firms_.GetColorEntries().GetSize()), before + 1);
    EXPECT_EQ(firms_.GetColorEntries().GetAt(before), IDS_COLOR_NEGATIVE);
}

} // namespace
