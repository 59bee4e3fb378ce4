// The filter dialog over grids of the real provider's firms and users,
// driven through its page grids as a user drives them (a field picked from
// its list, a value typed, Enter pressed, the buttons clicked): the pages a
// filter opens as and the filter they store back, the cells each field's
// type offers, enumerated and boolean values, numbers in the user's
// notation, Clear Filter, and the link conditions that the pages never show
// and that Apply Filter and OK put back. The mixin flavour offers its
// column list with the reduced operators.
#include "filter_shape.h"
#include "host_grids.h"
#include "user_language.h"

#include <QComboBox>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gridkit/model/gxdefs.h>
#include <gridkit/model/range.h>
#include <gridkit/view/checkbox.h>
#include <gridkit/view/combobox.h>
#include <gridkit/view/paint.h>
#include <gridkit/view/tabwnd.h>
#include <gtest/gtest.h>
#include <matrel/compareops.h>
#include <matrel/filterdlg.h>
#include <matrel/oledbparam.h>
#include <mfc/controls.h>
#include <string>
#include <utilities/localeformats.h>
#include <vector>
#include <vogtesting/gui.h>

namespace {

using matrel_test::BuildFilter;
using matrel_test::Condition;
using matrel_test::FilterLines;
using matrel_test::Lines;

// The firms' and users' fields the cases use, as the provider numbers them.
constexpr short kFirmName = 2;
// Field numbers are per grid: these belong to firms_, and 10 means something else in users_.
constexpr short kUsersLoggedIn = 10;
constexpr short kBuyTotal = 12;
constexpr short kCloseOut = 19;
constexpr short kFirmId = 1;
// A field of users_, with the same number as the firms' kUsersLoggedIn; the boolean test checks it
// against the grid itself.
constexpr short kApproveOrders = 10;

// A page's rows as "field|operation|value", its row headers beside.
Lines Rows(CFilterGridWnd& page)
{
    // Row 0 and column 0 hold headers, so the data starts at 1. The empty row a page keeps for the
    // next condition reads as "||".
    Lines rows;
    for (ROWCOL r = 1; r <= page.GetRowCount(); ++r)
        rows.push_back(std::string(page.GetValueRowCol(r, 1).GetString()) + "|" +
                       page.GetValueRowCol(r, 2).GetString() + "|" + page.GetValueRowCol(r, 3).GetString());
    return rows;
}

Lines Headers(CFilterGridWnd& page)
{
    // Starts at row 2, since the "And" headers belong to the rows after the first: a page of three
    // rows gives two headers.
    Lines headers;
    for (ROWCOL r = 2; r <= page.GetRowCount(); ++r)
        headers.emplace_back(page.GetValueRowCol(r, 0).GetString());
    return headers;
}

Lines Tabs(CFilterDlg& d)
{
    Lines tabs;
    CGXTabWnd* window = d.GetTabWnd();
    // Without a tab window the loop does not run and the result is an empty list.
    for (int i = 0; window && i < window->GetSheetCount(); ++i)
        tabs.emplace_back(window->GetSheetName(i).GetString());
    return tabs;
}

std::vector<Lines> Pages(CFilterDlg& d)
{
    std::vector<Lines> pages;
    for (int i = 0; i < d.GetPageCount(); ++i)
        pages.push_back(Rows(*d.GetPage(i)));
    return pages;
}

// The user picks a text from the drop-down list of a cell.
void Pick(CFilterGridWnd& page, ROWCOL row, ROWCOL col, const std::string& text)
{
    // An ASSERT in this helper ends the helper, not the test that called it; the test goes on with
    // the failure recorded.
    ASSERT_TRUE(page.SetCurrentCell(row, col));
    ASSERT_TRUE(page.StartEditing());
    // The editing control is asked for after StartEditing because it depends on the cell being
    // edited. The cast fails for a cell whose control is not a drop-down list.
    auto* cell = dynamic_cast<CGXComboBox*>(page.GetEditingControl());
    ASSERT_NE(cell, nullptr) << "no drop-down list at " << row << "," << col;
    CComboBox* combo = cell->GetComboBoxWnd();
    // The whole text has to match: a search by beginning could take "<>" or "<=" for "<".
    const int index = combo->FindStringExact(-1, text.c_str());
    ASSERT_GE(index, 0) << text << " is not offered";
    auto* box = qobject_cast<QComboBox*>(combo->GetWidget());
    // Qt sends activated when the user chooses, not when code sets the index, so the signal is
    // emitted by hand after the index is in place.
    box->setCurrentIndex(index);
    emit box->activated(index);
    // Ending the edit with TRUE stores the choice in the cell; what follows from it, such as the
    // operator, new row or new page, can be checked after this.
    ASSERT_TRUE(page.EndEditing(TRUE));
}

// The user types a text over a cell and leaves it.
void TypeInto(CFilterGridWnd& page, ROWCOL row, ROWCOL col, const char* text)
{
    ASSERT_TRUE(page.SetCurrentCell(row, col));
    const CString typed(text);
    // Starting the edit with a text replaces the cell's content, as typing over it does, instead
    // of adding to the old value.
    ASSERT_TRUE(page.StartEditing(&typed));
    ASSERT_TRUE(page.EndEditing(TRUE));
}

std::string Choices(CFilterGridWnd& page, ROWCOL row, ROWCOL col)
{
    // The list is one string with the choices separated by line feeds, in the order they are
    // offered.
    return page.LookupStyleRowCol(row, col).GetChoiceList().GetString();
}

WORD Control(CFilterGridWnd& page, ROWCOL row, ROWCOL col)
{
    // Reads the cell's style as the grid puts it together; 0 means that the style names no
    // control.
    CGXStyle style;
    page.GetStyleRowCol(row, col, style);
    return style.GetIncludeControl() ? style.GetControl() : WORD{0};
}

void Click(CDialog& d, int id)
{
    // SendMessage returns after the dialog has handled the click, so the caller can check the
    // result on its next line. The message has the form a real button sends: id and notification
    // in one parameter, the button's window in the other.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(d.GetDlgItem(id)->m_hWnd));
}

// Opens a firms grid and a users grid for each test and runs the filter dialog over either of
// them. The dialog is modal, so a test passes its steps as a function that is called while the
// dialog is open.
class FilterDialog : public matrel_test::HostGrids {
protected:
    void SetUp() override
    {
        StartGrids();
        // An ASSERT that fails in StartGrids or Show leaves just that function, so SetUp has to
        // look for the failure itself before it uses the grids.
        ASSERT_FALSE(HasFatalFailure());
        // The ":2" is there for the title check in the Apply Filter test, which expects the part
        // before the colon.
        frame_->SetWindowText("Firms:2");
        Show(firms_, "VogFirmRep", CRect(0, 0, 880, 280));
        Show(users_, "VogUserRep", CRect(0, 290, 880, 560));
        ASSERT_FALSE(HasFatalFailure());
        CEnumRowset* lookup = firms_.GetOLEDBParam()->GetEnumRowsets().GetAt(kCloseOut);
        ASSERT_NE(lookup, nullptr);
        // Collects the lookup's texts in its own order, which the enumerated case later expects in
        // the drop-down list. A result other than S_OK or a missing row ends the walk.
        for (HRESULT hr = lookup->MoveFirst(); hr == S_OK && lookup->m_hRow; hr = lookup->MoveNext())
            closeOut_.emplace_back(lookup->m_szDescription);
        // The cases use closeOut_[1], a text different from the one a new row begins with.
        ASSERT_GE(closeOut_.size(), 2u);
    }

    void TearDown() override
    {
        // The formats are set up again after the base class is done, because the number test works
        // with other separators than the rest.
        HostGrids::TearDown();
        InitLocaleFormats();
    }

    // Runs the dialog on the filter; act answers the button that ends it.
    INT_PTR Run(COLEMatrel& grid, CFilterArray& filter, const std::function<int(CFilterDlg&)>& act)
    {
        bool ran = false;
        // The answer has to be registered before DoModal, which does not return until the dialog
        // ends. The lambda refers to ran and act, and both outlive that call.
        prompts_.AnswerDialog(IDD_FILTER, [&](CDialog& d) {
            ran = true;
            auto& dlg = dynamic_cast<CFilterDlg&>(d);
            d.ShowWindow(SW_SHOW);
            return act(dlg);
        });
        // The dialog works on the caller's filter: OK stores the pages into it, while Cancel
        // leaves it as it was.
        CFilterDlg dlg(&grid, filter, frame_);
        const INT_PTR result = dlg.DoModal();
        // If the dialog never reached the answer, none of the checks in act would have run; this
        // makes that a failure.
        EXPECT_TRUE(ran);
        return result;
    }

    std::string CloseOutCode(const std::string& text)
    {
        // Gives the code as decimal text, the form in which the filter stores an enumerated value.
        return std::to_string(firms_.GetOLEDBParam()->GetEnumRowsets().FindValue(kCloseOut, text.c_str()));
    }

    matrel_test::HostGridWnd firms_;
    matrel_test::HostGridWnd users_;
    std::vector<std::string> closeOut_;
    vogtesting::gui::ScriptedPrompts prompts_;
};

// Each case opens the dialog on its own filter, acts as the user, and ends with OK or Cancel. What
// counts afterwards is the button returned by DoModal and the filter left behind, so a Cancel case
// expects the filter it started with.
TEST_F(FilterDialog, EachEdgeCaseOpensStoresAndEndsAsTheUserLeftIt)
{
    struct Case {
        const char* what;
        std::vector<Condition> filter;
        std::function<int(CFilterDlg&)> act;
        INT_PTR result;
        Lines stored;
    };
    // Both are worked out before the table, since the expected texts in it are put together from
    // the code.
    const std::string second = closeOut_[1];
    const std::string secondCode = CloseOutCode(second);
    const Case cases[] = {
        {"an unfiltered grid opens one empty page; a field adds a row And and a page Or",
         {},
         [](CFilterDlg& d) {
             EXPECT_EQ(Tabs(d), (Lines{"Filter By"}));
             EXPECT_EQ(Pages(d), (std::vector<Lines>{{"||"}}));
             // Picking a field sets off three things: the operator becomes "=", an empty row
             // headed "And" follows, and an empty page "Or" is added.
             Pick(*d.GetPage(0), 1, 1, "Firm Name");
             EXPECT_EQ(Rows(*d.GetPage(0)), (Lines{"Firm Name|=|", "||"}));
             EXPECT_EQ(Headers(*d.GetPage(0)), (Lines{"And"}));
             EXPECT_EQ(Tabs(d), (Lines{"Filter By", "Or"}));
             return IDCANCEL;
         },
         IDCANCEL,
         {}},
        {"two alternatives open as three pages and OK stores them unchanged",
         {{true, kUsersLoggedIn, 2, "1"}, {false, kBuyTotal, 4, "2"}, {true, kUsersLoggedIn, 2, "3"}},
         [](CFilterDlg& d) {
             // Two alternatives need two pages, and an empty third one waits for a further
             // alternative. Neither it nor the empty last rows are stored by OK.
             EXPECT_EQ(Tabs(d), (Lines{"Filter By", "Or", "Or"}));
             EXPECT_EQ(Pages(d),
                       (std::vector<Lines>{{"Users Logged In|=|1", "Buy Ord Tot Val|>|2", "||"},
                                           {"Users Logged In|=|3", "||"},
                                           {"||"}}));
             EXPECT_EQ(Headers(*d.GetPage(0)), (Lines{"And", "And"}));
             return IDOK;
         },
         IDOK,
         {"10=1 12>2", "10=3"}},
        {"an enumerated field offers = and <> and the lookup's texts and stores the code",
         {},
         [&](CFilterDlg& d) {
             CFilterGridWnd& page = *d.GetPage(0);
             Pick(page, 1, 1, "Close Out Status");
             EXPECT_EQ(Choices(page, 1, 2), "=\n<>");
             std::string texts;
             // Joins the lookup's texts as the choice list has them, with a line feed between two
             // texts and none at the end.
             for (const std::string& text : closeOut_)
                 texts += (texts.empty() ? "" : "\n") + text;
             EXPECT_EQ(Choices(page, 1, 3), texts);
             EXPECT_EQ(page.GetValueRowCol(1, 3), closeOut_[0].c_str()) << "the first text to begin with";
             // The value is picked before the operation, so changing the operation must keep the
             // value: the stored condition has both "<>" and the second text's code.
             Pick(page, 1, 3, second);
             Pick(page, 1, 2, "<>");
             return IDOK;
         },
         IDOK,
         {"19!=" + secondCode}},
        {"an enumerated field's stored code shows its text again",
         {{true, kCloseOut, 2, secondCode}},
         [&](CFilterDlg& d) {
             EXPECT_EQ(Pages(d)[0], (Lines{"Close Out Status|=|" + second, "||"}));
             return IDOK;
         },
         IDOK,
         {"19=" + secondCode}},
        {"each type offers its operators",
         {},
         [](CFilterDlg& d) {
             CFilterGridWnd& page = *d.GetPage(0);
             // A text field offers ten operations, the number field below only the six
             // comparisons, since beginning with or containing makes sense for text.
             Pick(page, 1, 1, "Firm Name");
             EXPECT_EQ(Choices(page, 1, 2),
                       "=\n<>\n<\n<=\n>\n>=\nBegins with\nContains\nDoesn't begin with\nDoesn't contain");
             Pick(page, 2, 1, "Buy Ord Tot Val");
             EXPECT_EQ(Choices(page, 2, 2), "=\n<>\n<\n<=\n>\n>=");
             EXPECT_EQ(page.GetValueRowCol(2, 2), "=");
             // Row 2 is completed before row 1, yet the stored line has field 2 first: conditions
             // are stored in row order, not in the order of editing.
             Pick(page, 2, 2, ">=");
             TypeInto(page, 2, 3, "10");
             Pick(page, 1, 2, "Begins with");
             TypeInto(page, 1, 3, "First");
             return IDOK;
         },
         IDOK,
         {"2^First 12>=10"}},
        {"Enter inside a page does nothing to the dialog",
         {{true, kFirmName, 2, "Acme"}},
         [](CFilterDlg& d) {
             CFilterGridWnd& page = *d.GetPage(0);
             // The page needs the focus for the key to arrive as it does for a user. Enter must
             // stay in the grid and not reach the dialog, where it would press OK.
             page.SetFocus();
             QTest::keyClick(page.GetWidget(), Qt::Key_Return);
             EXPECT_FALSE(d.IsEnded());
             EXPECT_EQ(Pages(d)[0], (Lines{"Firm Name|=|Acme", "||"}));
             return IDCANCEL;
         },
         IDCANCEL,
         {"2=Acme"}},
        {"Clear Filter then Cancel leaves the filter as it was",
         {{true, kFirmName, 2, "Acme"}, {true, kUsersLoggedIn, 3, "2"}},
         [](CFilterDlg& d) {
             // Clearing resets the pages alone. The filter still has both alternatives until OK,
             // which is why Cancel can keep them.
             Click(d, IDC_FILTER_CLEAR);
             EXPECT_EQ(Tabs(d), (Lines{"Filter By"}));
             EXPECT_EQ(Pages(d), (std::vector<Lines>{{"||"}}));
             return IDCANCEL;
         },
         IDCANCEL,
         {"2=Acme", "10>=2"}},
        {"Clear Filter then OK stores an empty filter",
         {{true, kFirmName, 2, "Acme"}, {true, kUsersLoggedIn, 3, "2"}},
         [](CFilterDlg& d) {
             Click(d, IDC_FILTER_CLEAR);
             return IDOK;
         },
         IDOK,
         {}},
        {"after Clear Filter the first page's field brings a page Or again",
         {{true, kFirmName, 2, "Acme"}, {true, kUsersLoggedIn, 3, "2"}},
         [](CFilterDlg& d) {
             // Clearing has to reset the count of pages too, or the field picked now would not
             // bring a new "Or" page.
             Click(d, IDC_FILTER_CLEAR);
             Pick(*d.GetPage(0), 1, 1, "Firm Id");
             TypeInto(*d.GetPage(0), 1, 3, "BANK1");
             EXPECT_EQ(Tabs(d), (Lines{"Filter By", "Or"}));
             return IDOK;
         },
         IDOK,
         {"1=BANK1"}},
        {"a page whose first row has no field is still an alternative of its own",
         {{true, kFirmName, 2, "Acme"}, {true, 99, 2, "x"}, {false, kUsersLoggedIn, 3, "2"}},
         [](CFilterDlg& d) {
             // The row of field 99 is dropped on OK. The next row then has to start the
             // alternative; joined to the first page it would give "2=Acme 10>=2".
             EXPECT_EQ(Pages(d)[1], (Lines{"|=|x", "Users Logged In|>=|2", "||"})) << "no column shows field 99";
             return IDOK;
         },
         IDOK,
         {"2=Acme", "10>=2"}},
        {"link conditions are on no page and OK puts them back into every alternative",
         {{true, kFirmName, 2, "Acme"}, {false, kFirmId, 2, "BANK1", 1}, {true, kUsersLoggedIn, 3, "2"}},
         [](CFilterDlg& d) {
             // The link condition was in the first alternative alone, but OK adds it to each
             // stored alternative. A page without it shows the user nothing that could be edited
             // or removed by mistake.
             EXPECT_EQ(Pages(d),
                       (std::vector<Lines>{{"Firm Name|=|Acme", "||"}, {"Users Logged In|>=|2", "||"}, {"||"}}));
             return IDOK;
         },
         IDOK,
         {"2=Acme *1=BANK1", "10>=2 *1=BANK1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own filter while the grid is shared, so a case must not apply
        // anything to firms_ that a later one would notice.
        CFilterArray filter = BuildFilter(c.filter);
        EXPECT_EQ(Run(firms_, filter, c.act), c.result);
        EXPECT_EQ(FilterLines(filter), c.stored);
    }
}

TEST_F(FilterDialog, ABooleanFieldHasTheFixedEqualsAndACheckBox)
{
    CFilterArray filter;
    Run(users_, filter, [](CFilterDlg& d) {
        CFilterGridWnd& page = *d.GetPage(0);
        // Nothing is typed in this row: the operator "=" and the value "False" come with the
        // field, and that is enough for a condition to be stored.
        Pick(page, 1, 1, "Approve Orders");
        EXPECT_EQ(page.GetValueRowCol(1, 2), "=");
        CGXStyle op;
        page.GetStyleRowCol(1, 2, op);
        // The flag is looked at first, because a style can leave the read-only attribute unset,
        // and then its value says nothing.
        EXPECT_TRUE(op.GetIncludeReadOnly() && op.GetReadOnly()) << "the operation cannot be changed";
        EXPECT_EQ(Control(page, 1, 3), GX_IDS_CTRL_CHECKBOX);
        EXPECT_EQ(page.GetValueRowCol(1, 3), "False");
        Pick(page, 2, 1, "Is Logged On");
        auto* box = dynamic_cast<CGXCheckBox*>(page.GetRegisteredControl(GX_IDS_CTRL_CHECKBOX));
        // Toggles the box of row 2, column 3, which turns the initial "False" into "True".
        EXPECT_TRUE(box && box->Toggle(2, 3));
        EXPECT_EQ(page.GetValueRowCol(2, 3), "True");
        return IDOK;
    });
    EXPECT_EQ(FilterLines(filter), (Lines{"10=False 11=True"}));
    // Ties the constant, and so the field number 10 in the stored line, to the column the user
    // sees under that name.
    EXPECT_EQ(kApproveOrders, users_.GetFieldFromCol(users_.FindColumnByDescription("Approve Orders", -1)));

    // Opens the stored filter again to see that both values come back as they were saved.
    Run(users_, filter, [](CFilterDlg& d) {
        EXPECT_EQ(Pages(d)[0], (Lines{"Approve Orders|=|False", "Is Logged On|=|True", "||"}));
        return IDCANCEL;
    });
}

TEST_F(FilterDialog, ANumberInTheUsersNotationIsStoredInEnglishAndShownInHisAgain)
{
    // The comma becomes the decimal separator, which the next line confirms before anything is
    // typed.
    matrel_test::UseNumberSeparators(",", " ");
    ASSERT_EQ(GetDecimalSeparator(), ',');

    CFilterArray filter;
    Run(firms_, filter, [](CFilterDlg& d) {
        Pick(*d.GetPage(0), 1, 1, "Buy Ord Tot Val");
        // Typed with a comma and stored as 2500.25, so the stored filter does not depend on the
        // user's settings; the second run turns it back for display.
        TypeInto(*d.GetPage(0), 1, 3, "2500,25");
        return IDOK;
    });
    EXPECT_EQ(FilterLines(filter), (Lines{"12=2500.25"}));
    Run(firms_, filter, [](CFilterDlg& d) {
        EXPECT_EQ(Pages(d)[0], (Lines{"Buy Ord Tot Val|=|2500,25", "||"}));
        return IDCANCEL;
    });
}

TEST_F(FilterDialog, ApplyFilterFiltersTheGridAtOnceWithItsLinkConditionsAndCancelKeepsIt)
{
    // The grid starts out filtered with a link condition and a user's condition. The dialog is to
    // show the second and keep the first.
    CFilterArray linked = BuildFilter({{true, kFirmId, 2, "BANK1", 1}, {false, kFirmName, 4, "A"}});
    ASSERT_TRUE(firms_.ApplyFilter(linked));
    // The dialog gets a copy, so a change in the grid's own filter can come only from Apply
    // Filter.
    CFilterArray filter = firms_.GetOLEDBParam()->GetFilter();
    const INT_PTR result = Run(firms_, filter, [](CFilterDlg& d) {
        CString title;
        d.GetWindowText(title);
        // The title comes from "Firms:2", cut at the colon.
        EXPECT_EQ(title, "Filter:  Firms") << "the grid's window title before its ':'";
        EXPECT_EQ(Pages(d), (std::vector<Lines>{{"Firm Name|>|A", "||"}, {"||"}}));
        // Page 1 is the empty page after the single alternative, so this field makes a second
        // alternative.
        Pick(*d.GetPage(1), 1, 1, "Firm Id");
        TypeInto(*d.GetPage(1), 1, 3, "ZETA");
        Click(d, IDC_FILTER_APPLY);
        // Apply Filter leaves the dialog open, and the Cancel that follows must not take back what
        // the grid has been given.
        EXPECT_FALSE(d.IsEnded());
        return IDCANCEL;
    });
    EXPECT_EQ(result, IDCANCEL);
    // The link condition came first in the original filter; now it follows the user's conditions
    // in each alternative. In the second one field 1 is used twice, once by the user and once by
    // the link.
    EXPECT_EQ(FilterLines(firms_.GetOLEDBParam()->GetFilter()), (Lines{"2>A *1=BANK1", "1=ZETA *1=BANK1"}))
        << "Cancel does not undo what was applied";
    // BANK1 ("First Bank") is the only firm both alternatives let through.
    EXPECT_EQ(firms_.GetRowCount(), 1u);
    // No firm has both the id ZETA and the id BANK1, so the row comes from the first alternative.
    EXPECT_EQ(firms_.GetValue(1, "firmId"), "BANK1");
}

TEST_F(FilterDialog, TwoPagesAsTheUserSeesThem)
{
    // Two conditions for the first page and one enumerated condition for the second, so the
    // pictures show both kinds of value.
    CFilterArray filter = BuildFilter({{true, kFirmName, 5, "First"},
                                       {false, kUsersLoggedIn, 3, "1"},
                                       {true, kCloseOut, 2, CloseOutCode(closeOut_[1])}});
    Run(firms_, filter, [](CFilterDlg& d) {
        // Events are processed until the page is visible, so the picture is not taken of a dialog
        // that is still opening.
        EXPECT_TRUE(vogtesting::gui::ProcessUntil([&d] { return d.GetPage(0)->IsWindowVisible(); }));
        EXPECT_FALSE(vogtesting::gui::WriteScreenshot(d, "filterdlg_two_pages").empty());
        // Sheets count from 0, so this is the "Or" page; it needs the same wait before its
        // picture.
        d.GetTabWnd()->ActivateSheet(1);
        EXPECT_TRUE(vogtesting::gui::ProcessUntil([&d] { return d.GetPage(1)->IsWindowVisible(); }));
        EXPECT_FALSE(vogtesting::gui::WriteScreenshot(d, "filterdlg_two_pages_or").empty());
        return IDCANCEL;
    });
}

// The dialog keeps its template's proportions in the font it shows: the
// operation column holds every operation a text field offers beside the
// list's button, in either language, Field and Value share the rest alike,
// and the four buttons share the row below the pages alike.
TEST_F(FilterDialog, TheOperationsFitTheirColumnAndTheButtonsShareTheirRow)
{
    struct Case {
        LANGID language;
        const char* shot;
    };
    for (const Case c : {Case{LANG_ENGLISH_US, "filterdlg_sizes"}, Case{LANG_HUNGARIAN_HU, "filterdlg_sizes_hu"}}) {
        SCOPED_TRACE(c.shot);
        // The language is set before the dialog is created, so that its texts and column widths
        // come from that language.
        matrel_test::UseLanguage(c.language);
        // A text field, its list of operations open over the longest one.
        CFilterArray filter = BuildFilter({{true, kFirmName, 9, "First"}});
        Run(firms_, filter, [&c](CFilterDlg& d) {
            EXPECT_TRUE(vogtesting::gui::ProcessUntil([&d] { return d.GetPage(0)->IsWindowVisible(); }));
            EXPECT_FALSE(vogtesting::gui::WriteScreenshot(d, c.shot).empty());
            CFilterGridWnd& page = *d.GetPage(0);
            CClientDC dc(&page);
            // Text is measured in the font selected into the device context, so the cell's own
            // font has to be chosen for the widths to mean anything. The old font goes back before
            // the context is destroyed.
            CFont* old = dc.SelectObject(GXGetStyleFont(page.LookupStyleRowCol(1, 2), 100));
            // The cell's text keeps two pixels a side, the button 16, the
            // grid line one.
            const int room = page.GetColWidth(2) - 1 - 16 - 2 * 2;
            const std::string operations = Choices(page, 1, 2);
            // Makes sure that the long operation the column is measured for is really in the list.
            EXPECT_NE(operations.find(d.m_pCompareOps->GetOpText(DBCOMPAREOPS_NOTBEGINSWITH).GetString()),
                      std::string::npos);
            // Takes the list apart at the line feeds. The last piece has none, so std::min turns
            // "not found" into the list's length, and start then passes the end: for "=\n<>" the
            // pieces are 0 to 1 and 2 to 4, and start becomes 5. A column 121 wide would leave 100
            // for each text.
            for (size_t start = 0; start < operations.size();) {
                const size_t end = std::min(operations.find('\n', start), operations.size());
                const std::string text = operations.substr(start, end - start);
                EXPECT_LE(dc.GetTextExtent(text.c_str()).cx, room) << text;
                start = end + 1;
            }
            dc.SelectObject(old);
            EXPECT_EQ(page.GetColWidth(1), page.GetColWidth(3));
            // The operation column may take the room it needs, but not more than Field or Value
            // gets.
            EXPECT_GE(page.GetColWidth(1), page.GetColWidth(2));
            std::vector<int> widths;
            // The ids are in the order the failure message names the buttons.
            for (int id : {IDOK, IDCANCEL, IDC_FILTER_APPLY, IDC_FILTER_CLEAR}) {
                CRect r;
                d.GetDlgItem(id)->GetWindowRect(&r);
                widths.push_back(r.Width());
            }
            const auto [narrowest, widest] = std::minmax_element(widths.begin(), widths.end());
            // Up to four pixels of difference are accepted between the widest and the narrowest
            // button.
            EXPECT_LE(*widest - *narrowest, 4) << "OK, Cancel, Apply, Clear: " << widths[0] << " " << widths[1] << " "
                                               << widths[2] << " " << widths[3];
            return IDCANCEL;
        });
    }
    // The tests that run after this one expect English texts.
    matrel_test::UseLanguage(LANG_ENGLISH_US);
}

// An object that is no OLE DB grid, with three columns.
class Listing : public NonOLEMatrelMixin {
public:
    // Fields 1 to 3 are qty, code and flag. The dialog shows the descriptions, while the ADO text
    // uses the names.
    CGridColumnList GetColumns() override
    {
        CGridColumnList columns;
        for (CGridColumnInfo info :
             {CGridColumnInfo{"qty", "Quantity", DBTYPE_I4}, CGridColumnInfo{"code", "Code", DBTYPE_STR},
              CGridColumnInfo{"flag", "Flag", DBTYPE_BOOL}})
            columns.Add(info);
        return columns;
    }
    // Counts the calls to show that Apply Filter reaches the object at once, then passes the
    // filter on so that GetFilter and FilterToString see it.
    void SetFilter(CFilterArray& filter) override
    {
        ++set;
        NonOLEMatrelMixin::SetFilter(filter);
    }
    int set = 0;
};

TEST_F(FilterDialog, TheMixinFlavourOffersItsColumnsWithTheOperatorsADOKnows)
{
    Listing listing;
    CFilterArray filter = BuildFilter({{true, 1, 3, "5"}});
    bool ran = false;
    // Run takes an OLE DB grid, so the answer is registered here by hand, again before DoModal.
    prompts_.AnswerDialog(IDD_FILTER, [&](CDialog& dialog) {
        ran = true;
        auto& d = dynamic_cast<CFilterDlg&>(dialog);
        CString title;
        d.GetWindowText(title);
        // This object has no window title to show, so nothing follows the prefix.
        EXPECT_EQ(title, "Filter:  ");
        CFilterGridWnd& page = *d.GetPage(0);
        EXPECT_EQ(Rows(page), (Lines{"Quantity|>=|5", "||"}));
        // The fields are offered in alphabetical order of their descriptions, not in column order,
        // where Quantity is first.
        EXPECT_EQ(Choices(page, 2, 1), "Code\nFlag\nQuantity");
        Pick(page, 2, 1, "Code");
        // This text column does without "Contains" and the two "Doesn't" operations that a text
        // field of an OLE DB grid offers.
        EXPECT_EQ(Choices(page, 2, 2), "=\n\n<\n<=\n>\n>=\nBegins with");
        Pick(page, 2, 2, "Begins with");
        TypeInto(page, 2, 3, "AB");
        Click(d, IDC_FILTER_APPLY);
        EXPECT_EQ(listing.set, 1);
        return IDOK;
    });
    CFilterDlg dlg(&listing, filter, frame_);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(ran);
    EXPECT_EQ(FilterLines(filter), (Lines{"1>=5 2^AB"}));
    // Apply Filter gave the listing its filter and OK stored the same conditions in the local one,
    // so the two must agree.
    EXPECT_EQ(FilterLines(listing.GetFilter()), FilterLines(filter));
    EXPECT_EQ(listing.FilterToString(), "qty >= 5 AND code LIKE 'AB*'");
}

} // namespace
