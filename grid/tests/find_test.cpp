// Finding firms of the test host by name, through the real provider: the
// find dialog's search down and up with its wrap past the end and the
// message in the main frame's status bar, the scripted box when nothing is
// found, and the incremental search of keys typed into the grid's window,
// its one-second rule run on the test clock.
#include "host_grid.h"

#include <QTest>
#include <gtest/gtest.h>
#include <matrel/sharedgrid.h>
#include <mfc/app.h>
#include <mfc/bars.h>
#include <optional>
#include <string>
#include <vector>
#include <vogtesting/gui.h>
#include <win32/time.h>

namespace {

using matrel_test::HostGrid;

// Beside the demo's BANK1 "First Bank", BROKER2 "Second Brokerage" and
// ISSUER1 "Acme Issuer Services", in the order of their ids.
constexpr const char* kFirms =
    "VogFirmRep firmId=AAA1 statics.firmName=\"Alpha Trading\" statics.firmType=0 statics.firmClass=0 "
    "statics.clearingCode=AT1 dynamics.firmStatus=active dynamics.closeOutStatus=2 dynamics.usersLoggedIn=1\n"
    "VogFirmRep firmId=FIND1 statics.firmName=\"first light capital\" statics.firmType=0 statics.firmClass=0 "
    "statics.clearingCode=FL1 dynamics.firmStatus=active dynamics.closeOutStatus=2 dynamics.usersLoggedIn=12\n"
    "VogFirmRep firmId=FIND2 statics.firmName=\"Northern firsts\" statics.firmType=0 statics.firmClass=0 "
    "statics.clearingCode=NF1 dynamics.firmStatus=active dynamics.closeOutStatus=2 dynamics.usersLoggedIn=3\n"
    "VogFirmRep firmId=FIND3 statics.firmName=\"FIRST ALPHA\" statics.firmType=0 statics.firmClass=0 "
    "statics.clearingCode=FA1 dynamics.firmStatus=active dynamics.closeOutStatus=2 dynamics.usersLoggedIn=1\n"
    "VogFirmRep firmId=ZULU statics.firmName=\"Zeta Zulu\" statics.firmType=0 statics.firmClass=0 "
    "statics.clearingCode=ZZ1 dynamics.firmStatus=active dynamics.closeOutStatus=2 dynamics.usersLoggedIn=1\n";

class FindFirms : public HostGrid {
protected:
    void SetUp() override
    {
        OpenGrid("VogFirmRep", kFirms, true);
        ASSERT_FALSE(HasFatalFailure());
        app_.emplace("find");
        app_->m_pMainWnd = frame_;
        ASSERT_TRUE(status_.Create(frame_));
        const UINT panes[] = {0};
        status_.SetIndicators(panes, 1);
        nameCol_ = Col("statics.firmName");
        ASSERT_NE(nameCol_, 0u);
    }
    void TearDown() override
    {
        app_->m_pMainWnd = nullptr;
        HostGrid::TearDown();
        app_.reset();
    }

    ROWCOL Col(const char* name)
    {
        const int col = grid_.FindColumnByName(name, -1);
        return col < 0 ? 0 : static_cast<ROWCOL>(col);
    }
    ROWCOL RowOf(const char* firm)
    {
        for (ROWCOL row = 1; row <= grid_.GetRowCount(); ++row)
            if (grid_.GetValue(row, "firmId") == firm)
                return row;
        ADD_FAILURE() << "no firm " << firm;
        return 0;
    }
    std::string CurrentFirm()
    {
        ROWCOL row = 0, col = 0;
        if (!grid_.GetCurrentCell(row, col))
            return "(none)";
        return grid_.GetValue(row, "firmId").GetString();
    }
    ROWCOL CurrentCol()
    {
        ROWCOL row = 0, col = 0;
        grid_.GetCurrentCell(row, col);
        return col;
    }
    void Press(Qt::Key key, const QString& text)
    {
        QTest::sendKeyEvent(QTest::Press, grid_.GetWidget(), key, text, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, grid_.GetWidget(), key, text, Qt::NoModifier);
    }

    std::optional<CWinApp> app_;
    CStatusBar status_;
    ROWCOL nameCol_ = 0;
};

} // namespace

TEST_F(FindFirms, DownAndUpWithTheWrapPastTheEnd)
{
    ASSERT_TRUE(grid_.SetCurrentCell(RowOf("BANK1"), nameCol_));
    struct Step {
        const char* text;
        BOOL down;
        BOOL matchCase;
        const char* firm;
        const char* status;
    };
    const char* const passed = "Passed the end of the search area.";
    const Step steps[] = {
        {"first", TRUE, FALSE, "FIND1", ""}, // another case; BROKER2 passed over
        {"first", TRUE, FALSE, "FIND3", ""}, // FIND2 holds it only further on
        {"first", TRUE, FALSE, "BANK1", passed}, // from the first row on
        {"first", FALSE, FALSE, "FIND3", passed}, // from the last row up
        {"first", FALSE, FALSE, "FIND1", ""},     {"FIRST", TRUE, TRUE, "FIND3", ""},
        {"FIRST", TRUE, TRUE, "FIND3", passed}, // the only match, found again past the end
    };
    for (const Step& s : steps) {
        status_.SetPaneText(0, "before");
        EXPECT_TRUE(grid_.OnFindNext(s.text, s.down, s.matchCase));
        EXPECT_EQ(CurrentFirm(), s.firm) << s.text << (s.down ? " down" : " up");
        EXPECT_EQ(CurrentCol(), nameCol_);
        EXPECT_EQ(status_.GetPaneText(0), s.status) << s.text << " to " << s.firm;
        EXPECT_EQ(grid_.GetFindState().text, s.text);
        EXPECT_EQ(grid_.GetFindState().down, s.down);
        EXPECT_EQ(grid_.GetFindState().matchCase, s.matchCase);
        if (&s == &steps[2])
            vogtesting::gui::WriteScreenshot(*frame_, "find-passed-the-end");
    }
    // The form from a row answers the row, or the header row when none.
    EXPECT_EQ(grid_.FindNext(RowOf("AAA1"), nameCol_, "second", TRUE, FALSE), RowOf("BROKER2"));
    EXPECT_EQ(grid_.FindNext(RowOf("BROKER2"), nameCol_, "second", TRUE, FALSE), 0u);
    EXPECT_EQ(grid_.FindNext(RowOf("ZULU"), nameCol_, "alpha", FALSE, FALSE), RowOf("AAA1"));
}

TEST_F(FindFirms, NothingFoundShowsOneBoxAndTheCurrentCellStays)
{
    const ROWCOL start = RowOf("FIND2");
    ASSERT_TRUE(grid_.SetCurrentCell(start, nameCol_));
    vogtesting::gui::ScriptedPrompts prompts;
    prompts.AnswerMessageBox(IDOK);
    EXPECT_TRUE(grid_.OnFindNext("capital", TRUE, FALSE));
    ASSERT_EQ(prompts.Calls().size(), 1u) << "the grid's box only, none of the kit's";
    EXPECT_EQ(prompts.Calls()[0].text, "Cannot find the string \"capital\"");
    EXPECT_EQ(prompts.Calls()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(CurrentFirm(), "FIND2");
    EXPECT_EQ(status_.GetPaneText(0), "");

    // The kit's repeat command searches again and adds no box of its own.
    prompts.AnswerMessageBox(IDOK);
    grid_.OnEditRepeat();
    EXPECT_EQ(prompts.Calls().size(), 2u);

    // Column 0 and a current cell of no column search nothing and show
    // nothing.
    ASSERT_TRUE(grid_.SetCurrentCell(start, 0));
    EXPECT_TRUE(grid_.OnFindNext("first", TRUE, FALSE));
    EXPECT_EQ(prompts.Calls().size(), 2u);
    EXPECT_EQ(CurrentFirm(), "FIND2");
}

TEST_F(FindFirms, IncrementalSearchOfTypedKeys)
{
    win32::TestTickClock clock(0x100000000ull - 300);
    ASSERT_TRUE(grid_.SetCurrentCell(RowOf("BROKER2"), nameCol_));
    struct Step {
        ULONGLONG after; // ms after the step before
        Qt::Key key;
        const char* text; // null: no text
        const char* search; // the search text after the key
        const char* firm; // the current row after the key
    };
    const Step steps[] = {
        {0, Qt::Key_A, "a", "a", "AAA1"}, // row 1 itself begins with it
        {400, Qt::Key_C, "c", "ac", "ISSUER1"}, // within a second, across the 32-bit wrap
        {2000, Qt::Key_Z, "z", "z", "ZULU"}, // two seconds later: a new text
        {100, Qt::Key_Backspace, nullptr, "", "ZULU"}, // not a search key: the text goes
        {100, Qt::Key_S, "s", "s", "BROKER2"},
        {100, Qt::Key_Up, nullptr, "", "BANK1"}, // an arrow clears the text and moves
        {100, Qt::Key_S, "s", "s", "BROKER2"}, // a text of that key alone
        {100, Qt::Key_E, "\xc3\xa9", "", "BROKER2"}, // a byte above 0x7E goes to the kit
        {100, Qt::Key_F, "f", "f", "BANK1"},
        {100, Qt::Key_I, "i", "fi", "BANK1"},
        {100, Qt::Key_R, "r", "fir", "BANK1"},
    };
    for (const Step& s : steps) {
        clock.Advance(s.after);
        Press(s.key, s.text ? QString::fromUtf8(s.text) : QString());
        EXPECT_EQ(std::string(grid_.SearchText().GetString()), s.search) << "after " << s.search;
        EXPECT_EQ(CurrentFirm(), s.firm) << "after " << s.search;
    }

    // A numeric column: the key moves nothing and the kit never sees it.
    const ROWCOL users = Col("dynamics.usersLoggedIn");
    ASSERT_NE(users, 0u);
    ASSERT_TRUE(grid_.SetCurrentCell(RowOf("AAA1"), users));
    clock.Advance(2000);
    EXPECT_TRUE(grid_.ProcessKeys(&grid_, WM_KEYDOWN, '1', 1, 0));
    EXPECT_EQ(CurrentFirm(), "AAA1");
    Press(Qt::Key_1, "1");
    EXPECT_EQ(CurrentFirm(), "AAA1");
    EXPECT_EQ(CurrentCol(), users);
    EXPECT_FALSE(grid_.DoIncrementalSearch('1'));
}
