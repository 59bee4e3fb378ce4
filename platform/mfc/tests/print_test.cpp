/*
 * Drives a view through printing, print setup and print preview, with scripted answers in place of
 * the user. The view notes each page as it is drawn, so a test compares page numbers, device
 * measures and the page count of the PDF written. Printing runs from the command through
 * OnPreparePrinting, where the dialog is answered, to one OnPrint per page between a begin and an
 * end call. Answers have to be queued before the command that opens their dialog, since that
 * command returns only when the dialog is done. The printer service is global state, so each test
 * sets it for its own scope.
 */
#include <gtest/gtest.h>
#include <mfc/app.h>
#include <mfc/controls.h>
#include <mfc/doc.h>
#include <mfc/printing.h>
#include <regex>
#include <string>
#include <vector>
#include <vogtesting/gui.h>
#include <vogtesting/temp_roots.h>

namespace print_test {

using vogtesting::gui::ScriptedPrompts;

// A view of a known number of pages (0: it does not say, so the default of
// one page holds) that notes what each page was drawn with.
class CPagesView : public CView {
public:
    UINT pages = 3;
    // Prepares as a grid view does: any number of pages, a selection allowed.
    bool asGrid = false;
    // A copy of the values as they stood during OnPrint; the CDC and CPrintInfo belong to the
    // caller, so tests look at this afterwards.
    struct Page {
        UINT number;
        BOOL preview;
        CRect draw;
        int technology;
        int dpi;
        int width;
        int height;
        BOOL selection;
        int copies;
    };
    std::vector<Page> printed;
    int begun = 0;
    int ended = 0;

    // The page limits and flags must be set before DoPreparePrinting, because the dialog it shows
    // reads them. With asGrid set, pages is not used for the limit.
    BOOL OnPreparePrinting(CPrintInfo* info) override
    {
        if (asGrid) {
            info->SetMaxPage(65535);
            // Clearing the flag is what enables the selection button in the dialog; with it set,
            // the button is disabled.
            info->m_pPD->m_pd.Flags &= ~PD_NOSELECTION;
        } else if (pages) {
            info->SetMaxPage(pages);
        }
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { ++begun; }
    void OnEndPrinting(CDC*, CPrintInfo*) override { ++ended; }
    void OnPrint(CDC* dc, CPrintInfo* info) override
    {
        printed.push_back({info->m_nCurPage, info->m_bPreview, info->m_rectDraw, dc->GetDeviceCaps(TECHNOLOGY),
                           dc->GetDeviceCaps(LOGPIXELSX), dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES),
                           info->m_pPD->PrintSelection(), info->m_pPD->GetCopies()});
        CRect page = info->m_rectDraw;
        CPen frame(PS_SOLID, 2, RGB(0, 0, 0));
        CPen* old = dc->SelectObject(&frame);
        dc->Rectangle(page.left + 10, page.top + 10, page.right - 10, page.bottom - 10);
        // The old pen goes back in before frame is destroyed at the end of the function, so the DC
        // is not left holding a deleted pen.
        dc->SelectObject(old);
        dc->FillSolidRect(page.left + 40, page.top + 40, page.Width() - 80, 60, RGB(0, 90, 170));
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(255, 255, 255));
        CString title;
        title.Format("Trades, page %u of %u", info->m_nCurPage, pages ? pages : 1);
        dc->TextOut(page.left + 60, page.top + 60, title);
        dc->SetTextColor(RGB(0, 0, 0));
        for (int row = 0; row < 20; ++row) {
            CString line;
            // On page 1, row 0 reads 1-01, quantity 100 and price 101.25; row 19 reads 1-20, 2000
            // and 120.25.
            line.Format("%u-%02d   BUY   %5d @ %7.2f", info->m_nCurPage, row + 1, 100 * (row + 1), 101.25 + row);
            // Lines are 24 units apart from 130 down, so the last one starts at 130 + 19 * 24 =
            // 586 below the top of the page.
            dc->TextOut(page.left + 60, page.top + 130 + row * 24, line);
        }
    }
    void OnDraw(CDC*) override {}
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPagesView, CView)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

// The printers a test sets for its lifetime.
class ScopedPrinters {
public:
    // The service is set first, so that the refresh of the application's selection already asks
    // the new one. An application object must exist, as AfxGetApp() is used unchecked.
    explicit ScopedPrinters(CPrinterService& service)
    {
        AfxSetPrinterService(&service);
        AfxGetApp()->UpdatePrinterSelection(TRUE);
    }
    // Same order as on the way in: the service is dropped first, then the selection is refreshed
    // so that it no longer names a printer of this test. The service must still be alive here, so
    // declare it before this object.
    ~ScopedPrinters()
    {
        AfxSetPrinterService(nullptr);
        AfxGetApp()->UpdatePrinterSelection(TRUE);
    }
    ScopedPrinters(const ScopedPrinters&) = delete;
    ScopedPrinters& operator=(const ScopedPrinters&) = delete;
};

// Member order matters: app comes first because the rest works under AfxGetApp(), and pdf needs
// roots just as printer needs pdf.
struct Printing : testing::Test {
    CWinApp app{"print"};
    vogtesting::TempRoots roots{"print-test"};
    std::string pdf = roots.File("out.pdf");
    CPdfPrinter printer{"Desk PDF", pdf.c_str()};
    CWnd parent;
    // An MFC view deletes itself once its window is destroyed, so it is made on the heap and the
    // fixture has no delete for it.
    CPagesView* view = new CPagesView;

    void SetUp() override
    {
        // The parent window must exist before the view is created in it. A failed assertion in
        // SetUp keeps the test body from running.
        ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr));
        ASSERT_TRUE(
            view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, AFX_IDW_PANE_FIRST));
    }

    std::vector<UINT> Numbers() const
    {
        std::vector<UINT> numbers;
        for (const CPagesView::Page& page : view->printed)
            numbers.push_back(page.number);
        return numbers;
    }
};

} // namespace print_test

using namespace print_test;

TEST_F(Printing, TheViewPrintsThePagesItAsksForIntoThePdfPrinter)
{
    ScopedPrinters printers(printer);
    struct Case {
        const char* name;
        UINT pages;
        std::function<void(CDialog&)> choose;
        std::vector<UINT> want;
    } cases[] = {
        {"all pages", 3, [](CDialog&) {}, {1, 2, 3}},
        {"a range",
         5,
         [](CDialog& d) {
             // Moves the choice within the radio group to the page range, so that the From and To
             // fields set below count.
             d.CheckRadioButton(IDC_PRINT_ALL, IDC_PRINT_PAGES, IDC_PRINT_PAGES);
             d.SetDlgItemText(IDC_PRINT_FROM, "2");
             d.SetDlgItemText(IDC_PRINT_TO, "4");
         },
         {2, 3, 4}},
        {"a view that names no last page", 0, [](CDialog&) {}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // File, view and fixture are shared by the cases, so the old output and the noted pages go
        // first; otherwise a case could pass on its predecessor's result.
        std::filesystem::remove(pdf);
        view->printed.clear();
        view->pages = c.pages;
        ScriptedPrompts prompts;
        prompts.AnswerDialog(PRINTDLGORD, [&](CDialog& d) {
            auto* list = static_cast<CComboBox*>(d.GetDlgItem(IDC_PRINT_PRINTER));
            EXPECT_EQ(list->GetCount(), 1);
            CString chosen;
            list->GetLBText(list->GetCurSel(), chosen);
            EXPECT_STREQ(chosen, "Desk PDF");
            EXPECT_FALSE(d.GetDlgItem(IDC_PRINT_SELECTION)->IsWindowEnabled()) << "no selection to print";
            c.choose(d);
            return IDOK;
        });
        view->OnFilePrint();
        EXPECT_EQ(Numbers(), c.want);
        EXPECT_EQ(vogtesting::gui::PdfPageCount(pdf), static_cast<int>(c.want.size()));
    }
    // What is left here comes from the last case, the one with pages set to 0. The check guards
    // front() on the vector.
    ASSERT_FALSE(view->printed.empty());
    const CPagesView::Page& page = view->printed.front();
    EXPECT_FALSE(page.preview);
    EXPECT_EQ(page.technology, DT_RASPRINTER);
    EXPECT_EQ(page.dpi, 96);
    EXPECT_EQ(page.draw, CRect(0, 0, page.width, page.height));
    EXPECT_GT(page.height, page.width) << "portrait";
}

TEST_F(Printing, PrintSetupTurnsThePageAndCancellingPrintsNothing)
{
    ScopedPrinters printers(printer);
    ScriptedPrompts prompts;
    // In the setup dialog this radio group picks the orientation: checking IDC_PRINT_SELECTION is
    // what yields landscape.
    prompts.AnswerDialog(PRNSETUPDLGORD, [](CDialog& d) {
        d.CheckRadioButton(IDC_PRINT_ALL, IDC_PRINT_SELECTION, IDC_PRINT_SELECTION);
        return IDOK;
    });
    AfxGetApp()->OnFilePrintSetup();
    EXPECT_EQ(AfxGetApp()->m_nPrinterOrientation, DMORIENT_LANDSCAPE);
    EXPECT_STREQ(AfxGetApp()->m_strPrinterName, "Desk PDF");

    prompts.AnswerDialog(PRINTDLGORD, [](CDialog&) { return IDCANCEL; });
    view->OnFilePrint();
    EXPECT_TRUE(view->printed.empty());
    EXPECT_FALSE(std::filesystem::exists(pdf));

    prompts.AnswerDialog(PRINTDLGORD, [](CDialog&) { return IDOK; });
    view->pages = 1;
    view->OnFilePrint();
    ASSERT_EQ(view->printed.size(), 1u);
    EXPECT_GT(view->printed[0].width, view->printed[0].height) << "landscape";
    // The counters cover both runs since the fixture was made, so 1 also shows that the cancelled
    // print did not begin.
    EXPECT_EQ(view->begun, 1);
    EXPECT_EQ(view->ended, 1);
}

TEST_F(Printing, WithoutPrintersNoPrinterDcIsMade)
{
    // Declared before printers, whose destructor still runs while this service exists.
    CNoPrinters none;
    ScopedPrinters printers(none);
    CDC dc;
    EXPECT_FALSE(AfxGetApp()->CreatePrinterDC(dc));
    CPrintDialog defaults(FALSE);
    EXPECT_FALSE(defaults.GetDefaults());
    ScriptedPrompts prompts;
    // Nothing may be drawn by this call either; the check on printed at the end covers the preview
    // and the cancelled print together.
    view->OnFilePrintPreview();
    prompts.AnswerDialog(PRINTDLGORD, [](CDialog& d) {
        EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(IDC_PRINT_PRINTER))->GetCount(), 0);
        return IDCANCEL;
    });
    view->OnFilePrint();
    EXPECT_TRUE(view->printed.empty());
}

TEST_F(Printing, ThePreviewRunsTheSamePrintCallsPageByPage)
{
    ScopedPrinters printers(printer);
    ScriptedPrompts prompts;
    prompts.AnswerDialog(AFX_IDD_PREVIEW_TOOLBAR, [&](CDialog& d) {
        // The first page is drawn before the dialog gets its answer, and the later ones only when
        // Next is clicked.
        EXPECT_EQ(Numbers(), std::vector<UINT>{1});
        EXPECT_FALSE(d.GetDlgItem(AFX_ID_PREVIEW_PREV)->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(AFX_ID_PREVIEW_NEXT)->IsWindowEnabled());
        vogtesting::gui::WriteScreenshot(d, "print_preview_first_page");
        // Page 1 is showing, so two clicks reach page 3. The third meets a disabled button and
        // must add nothing to the list.
        for (int i = 0; i < 3; ++i)
            static_cast<CButton*>(d.GetDlgItem(AFX_ID_PREVIEW_NEXT))->Click();
        EXPECT_FALSE(d.GetDlgItem(AFX_ID_PREVIEW_NEXT)->IsWindowEnabled()) << "three pages only";
        return static_cast<int>(AFX_ID_PREVIEW_CLOSE);
    });
    view->OnFilePrintPreview();
    EXPECT_EQ(Numbers(), (std::vector<UINT>{1, 2, 3}));
    ASSERT_FALSE(view->printed.empty());
    EXPECT_TRUE(view->printed[0].preview);
    EXPECT_EQ(view->printed[0].technology, DT_RASPRINTER) << "the preview draws with the printer's measures";
    // One begin and one end span the whole preview, however many pages are looked at.
    EXPECT_EQ(view->begun, 1);
    EXPECT_EQ(view->ended, 1);
    EXPECT_FALSE(std::filesystem::exists(pdf)) << "a preview prints nothing";
}

TEST_F(Printing, AGridLikeViewOffersTheSelectionAndAnyNumberOfPages)
{
    ScopedPrinters printers(printer);
    view->asGrid = true;
    ScriptedPrompts prompts;
    prompts.AnswerDialog(PRINTDLGORD, [](CDialog& d) {
        EXPECT_TRUE(d.GetDlgItem(IDC_PRINT_SELECTION)->IsWindowEnabled());
        // The limit of 65535 set in OnPreparePrinting arrives as the last page offered.
        EXPECT_EQ(d.GetDlgItemInt(IDC_PRINT_TO, nullptr, FALSE), 65535u);
        d.CheckRadioButton(IDC_PRINT_ALL, IDC_PRINT_PAGES, IDC_PRINT_SELECTION);
        d.SetDlgItemText(IDC_PRINT_COPIES, "2");
        return IDOK;
    });
    view->OnFilePrint();
    ASSERT_EQ(Numbers(), std::vector<UINT>{1})
        << "without its own OnPrepareDC a view of unknown length prints one page";
    EXPECT_TRUE(view->printed[0].selection);
    EXPECT_EQ(view->printed[0].copies, 2);
    EXPECT_EQ(vogtesting::gui::PdfPageCount(pdf), 1);
}

TEST_F(Printing, PrintFromThePreviewRunsThePrintCommand)
{
    ScopedPrinters printers(printer);
    ScriptedPrompts prompts;
    // Closing the preview with this result starts the print, which then asks for the second
    // answer.
    prompts.AnswerDialog(AFX_IDD_PREVIEW_TOOLBAR, [](CDialog&) { return static_cast<int>(AFX_ID_PREVIEW_PRINT); });
    prompts.AnswerDialog(PRINTDLGORD, [](CDialog&) { return IDOK; });
    // Sent as a command message, so the handler is reached through the view's message map and not
    // by a direct call.
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    // The list is not cleared in between: the preview adds 1, and the print adds 1, 2, 3.
    EXPECT_EQ(Numbers(), (std::vector<UINT>{1, 1, 2, 3})) << "the preview's first page, then the printed ones";
    EXPECT_EQ(vogtesting::gui::PdfPageCount(pdf), 3);
}
