// A grid view printed to a PDF printer: the page breaks follow the row
// heights and the header row is printed on every page.
#include <vogtesting/gui.h>
#include <vogtesting/temp_roots.h>

#include <gridkit/view/gxinit.h>
#include <gridkit/view/gxview.h>
#include <gtest/gtest.h>
#include <map>
#include <mfc/app.h>
#include <mfc/frame.h>
#include <mfc/printing.h>
#include <regex>
#include <vector>

namespace print_test {

// A grid view as the library's views are: the kit's view joined with a
// grid core; it notes which rows each page printed.
class CGridView : public CGXView, public CGXGridCore {
public:
    UINT page = 0;
    std::map<UINT, std::vector<ROWCOL>> rowsByPage;

    const CGXStyle& LookupStyleRowCol(ROWCOL row, ROWCOL col) override
    {
        if (IsPrinting() && col == 1)
            rowsByPage[page].push_back(row);
        return CGXGridCore::LookupStyleRowCol(row, col);
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override
    {
        page = info->m_nCurPage;
        CGXView::OnPrint(dc, info);
    }
};

int PdfPages(const std::string& path)
{
    std::string bytes = vogtesting::TempRoots::Read(path);
    if (!bytes.starts_with("%PDF-"))
        return -1;
    std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()));
}

struct Printing : testing::Test {
    CWinApp app{"gridprint"};
    vogtesting::TempRoots roots{"gridkit-print"};
    std::string pdf = roots.File("grid.pdf");
    CPdfPrinter printer{"Grid PDF", pdf.c_str()};
    CWnd parent;
    CGridView* view = new CGridView;

    void SetUp() override
    {
        GXInit();
        AfxSetPrinterService(&printer);
        AfxGetApp()->UpdatePrinterSelection(TRUE);
        ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(view->Create(nullptr, "grid", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &parent,
                                 AFX_IDW_PANE_FIRST));
        view->OnInitialUpdate();
        view->SetRowCount(300);
        view->SetColCount(4);
        for (ROWCOL row = 1; row <= 300; ++row)
            view->SetValueRange(CGXRange(row, 1), "x", gxOverride, 0);
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        AfxSetPrinterService(nullptr);
        AfxGetApp()->UpdatePrinterSelection(TRUE);
    }

    // Prints and answers the data rows of each page, having checked that
    // every page printed the header row and the rows came once each, in order.
    std::vector<size_t> Print()
    {
        std::filesystem::remove(pdf);
        view->rowsByPage.clear();
        vogtesting::gui::ScriptedPrompts prompts;
        prompts.AnswerDialog(PRINTDLGORD, [](CDialog&) { return IDOK; });
        view->OnFilePrint();
        std::vector<size_t> perPage;
        ROWCOL expected = 1;
        for (const auto& [number, rows] : view->rowsByPage) {
            EXPECT_FALSE(rows.empty());
            EXPECT_EQ(rows.front(), 0u) << "page " << number << " prints the header row";
            for (size_t i = 1; i < rows.size(); ++i)
                EXPECT_EQ(rows[i], expected++) << "page " << number;
            perPage.push_back(rows.size() - 1);
        }
        EXPECT_EQ(expected, 301u) << "every row printed once";
        EXPECT_EQ(PdfPages(pdf), static_cast<int>(perPage.size()));
        return perPage;
    }
};

TEST_F(Printing, PagesFollowTheRowHeightsWithTheHeaderRowOnEach)
{
    std::vector<size_t> pages = Print();
    ASSERT_GT(pages.size(), 1u);
    size_t full = pages.front();
    for (size_t i = 0; i + 1 < pages.size(); ++i)
        EXPECT_EQ(pages[i], full) << "rows of one height fill each page alike";
    EXPECT_EQ(pages.size(), (300 + full - 1) / full);

    view->SetRowHeight(1, 300, view->GetRowHeight(1) * 2);
    std::vector<size_t> doubled = Print();
    ASSERT_FALSE(doubled.empty());
    EXPECT_EQ(doubled.front(), full / 2) << "rows twice as high, half as many a page";
    EXPECT_EQ(doubled.size(), (300 + full / 2 - 1) / (full / 2));
}

} // namespace print_test
