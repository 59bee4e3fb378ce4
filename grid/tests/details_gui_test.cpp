// The row details over a firm grid of the real provider on the test host:
// the dialog lists the current row's fields in column order without the
// system columns, hides and brings back the empty ones, edits nothing and
// is titled by the grid's window; the details view shows every column but
// the last, fills its frame and keeps its lines when given no grid.
#include "grid_window.h"
#include "host_rowsets.h"
#include "user_language.h"

#include <QApplication>
#include <QTest>
#include <gridkit/view/gxinit.h>
#include <matrel/detailsdlg.h>
#include <matrel/griddetailsview.h>
#include <matrel/oledbparam.h>
#include <matrel/resource.h>
#include <mfc/doc.h>
#include <mfc/frame.h>
#include <string>
#include <utility>
#include <vector>
#include <vogtesting/gui.h>
#include <win32/codepage.h>

namespace {

using vogtesting::gui::ProcessUntil;
using Lines = std::vector<std::pair<std::string, std::string>>;

// A firm with most of its fields left out, so that they show empty.
constexpr const char* kSparseFirm = "VogFirmRep firmId=SPARSE statics.firmName=\"Sparse Firm\" statics.firmType=0\n";

// Opens the firms in a grid inside a frame and makes the sparse firm the current row, since that
// is the row the details are compared with.
class RowDetails : public matrel_test::HostRowsets {
protected:
    void SetUp() override
    {
        GXInit();
        // The exchange must be running with the sparse firm before the rowset is opened. A fatal
        // failure in the called function only leaves that function, so it is checked for here.
        StartExchange(kSparseFirm);
        ASSERT_FALSE(HasFatalFailure());
        rowset_ = Open("VogFirmRep");
        ASSERT_TRUE(rowset_);
        frame_ = matrel_test::ShowGridInFrame("Firms", grid_, rowset_);
        ASSERT_NE(frame_, nullptr);
        ASSERT_NE(grid_.GetOLEDBParam(), nullptr);
        ROWCOL idCol = static_cast<ROWCOL>(grid_.FindColumnByName("firmId", -1));
        // Walks the records until MoveToRecord refuses one. Record numbers and grid rows are
        // different numbers, so the row is always obtained through GetRowFromRecord.
        for (long r = 0; grid_.GetOLEDBParam()->MoveToRecord(r); ++r)
            if (grid_.GetValue(grid_.GetRowFromRecord(r), idCol) == "SPARSE")
                sparseRow_ = grid_.GetRowFromRecord(r);
        // Row 0 holds the column headers, so 0 can stand for a firm that wasn't found.
        ASSERT_NE(sparseRow_, 0u);
        systemCol_ = static_cast<ROWCOL>(grid_.FindColumnByName("statics.firmType", -1));
        // The sparse firm is given a firmType, so the field's absence from the dialog comes from
        // the system mark and not from being blank.
        grid_.MarkAsSystemCol(systemCol_);
        ASSERT_TRUE(grid_.SetCurrentCell(sparseRow_, 1));
    }
    void TearDown() override
    {
        // The grid's window goes before the frame that holds it, and the rowset is released before
        // the base class ends the host. The checks on the handles cover a SetUp that stopped
        // before the windows existed.
        if (grid_.GetSafeHwnd())
            grid_.DestroyWindow();
        if (frame_ && frame_->GetSafeHwnd())
            frame_->DestroyWindow();
        rowset_.Release();
        HostRowsets::TearDown();
    }

    // The fields the details must show, worked out from the source grid.
    Lines Expected(bool hideBlank, bool withSystem, ROWCOL lastCol)
    {
        Lines lines;
        for (ROWCOL c = 1; c <= lastCol; ++c) {
            std::string value = grid_.GetValue(sparseRow_, c).GetString();
            // Two independent filters: the dialog leaves out system columns and, when asked, blank
            // values, while the view uses neither and is limited by lastCol instead.
            if ((!withSystem && grid_.IsSystemCol(c)) || (hideBlank && value.empty()))
                continue;
            lines.emplace_back(grid_.GetValue(0, c).GetString(), value);
        }
        return lines;
    }
    // Reads the details back as pairs, the field name from column 0 and the value from column 1.
    // It doesn't look at whether a row is hidden, so the comparisons count every row the grid has.
    static Lines Shown(CGXGridCore& details)
    {
        Lines lines;
        for (ROWCOL r = 1; r <= details.GetRowCount(); ++r)
            lines.emplace_back(details.GetValueRowCol(r, 0).GetString(), details.GetValueRowCol(r, 1).GetString());
        return lines;
    }

    CFrameWnd* frame_ = nullptr;
    matrel_test::MatrelGridWnd grid_;
    CComPtr<IRowset> rowset_;
    ROWCOL sparseRow_ = 0;
    ROWCOL systemCol_ = 0;
};

} // namespace

TEST_F(RowDetails, TheDialogShowsTheRowsFieldsAndHidesTheBlankOnes)
{
    // Both lists are taken before the dialog opens. The two checks after them make sure that
    // hiding blank fields has something to remove and something to leave, or the toggle would
    // prove nothing.
    const Lines all = Expected(false, false, grid_.GetColCount());
    const Lines filled = Expected(true, false, grid_.GetColCount());
    ASSERT_LT(filled.size(), all.size()) << "the firm has empty fields";
    ASSERT_GT(filled.size(), 1u);
    const std::string systemName = grid_.GetValue(0, systemCol_).GetString();

    vogtesting::gui::ScriptedPrompts prompts;
    // The checks sit in a callback, which would pass unnoticed if it were never called. This flag
    // proves at the end that it ran.
    bool shown = false;
    // The answer is set up before DoModal, which doesn't return until the dialog closes. The value
    // the callback returns ends the dialog and becomes the result of DoModal.
    prompts.AnswerDialog(IDD_DETAILS, [&](CDialog& dialog) {
        shown = true;
        CString caption;
        dialog.GetWindowText(caption);
        EXPECT_STREQ(caption, "Firms Details") << "the window's caption and the word";
        auto* details = dynamic_cast<CGXGridCore*>(vogtesting::gui::Control(dialog, IDC_DETAILS_GRID));
        CWnd* hide = vogtesting::gui::Control(dialog, IDC_HIDE_BLANK_FIELDS);
        // Without these controls the rest can't run. Cancelling closes the dialog and makes the
        // later check for IDOK fail, so the missing control is reported and nothing hangs.
        if (!details || !hide)
            return IDCANCEL;
        EXPECT_EQ(Shown(*details), all);
        for (const auto& line : Shown(*details))
            EXPECT_NE(line.first, systemName) << "no system column";
        EXPECT_TRUE(details->IsRowHidden(0)) << "no column headers";
        EXPECT_EQ(details->GetColCount(), 1u);

        vogtesting::gui::Click(*hide);
        EXPECT_EQ(Shown(*details), filled);
        vogtesting::gui::WriteScreenshot(dialog, "matrel_row_details");

        // The second toggle by the keyboard: a second click there at once
        // would be a double click.
        hide->SetFocus();
        QTest::keyClick(hide->GetWidget(), Qt::Key_Space);
        EXPECT_EQ(hide->SendMessage(BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_EQ(Shown(*details), all) << "the lines come back in column order";

        // Typing on a value starts no edit and changes nothing.
        details->SetCurrentCell(1, 1);
        QWidget* widget = dynamic_cast<CWnd*>(details)->GetWidget();
        QTest::keyClicks(widget, "zz");
        QTest::keyClick(widget, Qt::Key_F2);
        EXPECT_FALSE(details->IsEditing());
        EXPECT_EQ(Shown(*details), all);
        return IDOK;
    });
    CDetailsDlg dialog;
    // The grid is handed over before DoModal, so the lines are already there when the callback
    // looks.
    dialog.SetGrid(&grid_);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(shown);
}

TEST_F(RowDetails, TheDialogWithoutAGridFillsNothing)
{
    vogtesting::gui::ScriptedPrompts prompts;
    prompts.AnswerDialog(IDD_DETAILS, [&](CDialog& dialog) {
        auto* details = dynamic_cast<CGXGridCore*>(vogtesting::gui::Control(dialog, IDC_DETAILS_GRID));
        if (details) {
            EXPECT_EQ(details->GetRowCount(), 0u);
        }
        return IDOK;
    });
    CDetailsDlg dialog;
    // No grid was set, so the dialog must still open and close normally, with no lines in it.
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(RowDetails, TheViewShowsAllButTheLastColumnAndFillsItsFrame)
{
    auto* document = new CDocument;
    CCreateContext context;
    // The frame makes the view itself during Create, from the class and document named in this
    // context, so the test gets at it only through GetActiveView.
    context.m_pNewViewClass = RUNTIME_CLASS(CGridDetailsView);
    context.m_pCurrentDoc = document;
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Details Viewer", WS_OVERLAPPEDWINDOW, CRect(50, 40, 650, 640), nullptr, nullptr,
                              0, &context));
    frame->InitialUpdateFrame(document, TRUE);
    auto* view = dynamic_cast<CGridDetailsView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    auto* lines = dynamic_cast<CGXGridCore*>(view->GetDlgItem(IDC_GRID_DETAILS_VIEW_GRID));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->GetRowCount(), 0u) << "empty until a grid is given";

    view->SetGrid(&grid_);
    const ROWCOL n = grid_.GetColCount();
    // There is one line per column except the last: a source grid of 10 columns would give 9
    // lines.
    EXPECT_EQ(lines->GetRowCount(), n - 1);
    EXPECT_EQ(Shown(*lines), Expected(false, true, n - 1)) << "system and empty fields too, not the last column";
    EXPECT_STREQ(document->GetTitle(), "Firms Details");
    CRect client;
    frame->GetClientRect(&client);
    // The frame was created 600 by 600, so a client area of 160 by 250 shows that it was resized
    // to fit the view.
    EXPECT_EQ(client.Size(), CSize(160, 250)) << "the frame fits the first size";

    frame->SetWindowPos(nullptr, 0, 0, 500, 420, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(ProcessUntil([&] {
        CRect viewRect, gridRect;
        view->GetClientRect(&viewRect);
        dynamic_cast<CWnd*>(lines)->GetWindowRect(&gridRect);
        // The width must first pass the initial 160. Equal sizes alone could already hold before
        // the resize has been handled, and the wait would end too early.
        return viewRect.Width() > 160 && gridRect.Size() == viewRect.Size();
    })) << "the grid follows the view's size";

    // The source's current cell moves to row 1 before the view is given no grid. The lines must
    // still be those of the sparse firm.
    grid_.SetCurrentCell(1, 1);
    view->SetGrid(nullptr);
    EXPECT_EQ(Shown(*lines), Expected(false, true, n - 1)) << "the former lines stay";
    EXPECT_STREQ(document->GetTitle(), "Firms Details");
    frame->DestroyWindow();
}

TEST(RowDetailsResources, TheDialogInBothLanguagesTheHungarianCheckBoxWider)
{
    vogtesting::TempRoots roots("matrel-details");
    struct Language {
        LANGID id;
        const char16_t* caption;
        const char16_t* check;
        const char16_t* word;
    };
    // Keeps the check box width of each language, in the order of the table below, for the
    // comparison after the loop.
    int widths[2] = {};
    const Language languages[] = {{LANG_ENGLISH_US, u"Details", u"Hide &Blank Fields", u"Details"},
                                  {LANG_HUNGARIAN_HU, u"Részletek", u"Üres mezők rejtése", u"További információk"}};
    for (int i = 0; i < 2; ++i) {
        const Language& language = languages[i];
        // The language is chosen before the template and the string are looked up, as both are
        // expected in that language.
        matrel_test::UseLanguage(language.id);
        const AFX_DLGTEMPLATE* dialog = AfxFindDialogTemplate(IDD_DETAILS);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->caption, win32::WideToMultiByte(language.caption));
        ASSERT_EQ(dialog->items.size(), 3u);
        EXPECT_EQ(dialog->items[0].id, IDC_DETAILS_GRID);
        EXPECT_EQ(dialog->items[0].className, GX_GRIDWND_CLASS);
        EXPECT_EQ(dialog->items[2].id, IDC_HIDE_BLANK_FIELDS);
        EXPECT_EQ(dialog->items[2].caption, win32::WideToMultiByte(language.check));
        // The Hungarian text is longer, so its box needs more room. The test asks only that it be
        // wider and fixes no number.
        widths[i] = dialog->items[2].minWidth;
        CString word;
        word.LoadString(IDS_DETAILS);
        EXPECT_EQ(std::string(word), win32::WideToMultiByte(language.word));
        EXPECT_NE(AfxFindDialogTemplate(IDD_DETAILS_VIEW), nullptr);
    }
    EXPECT_GT(widths[1], widths[0]);
}

TEST(RowDetailsCaption, AViewsGridIsTitledByItsDocument)
{
    matrel_test::DocumentGridView view("VogFirmRep");
    // This grid sits in a view with a document, so the title is the document's name alone, without
    // the word for details that the dialog's caption adds.
    EXPECT_STREQ(CDetailsDlg::GridTitle(view), "VogFirmRep");
}
