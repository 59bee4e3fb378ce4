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
#include <gridkit/model/properties.h>
#include <mfc/controls.h>
#include <mfc/printing.h>
#include <string>
#include <regex>
#include <vector>

namespace print_test {

// A grid view as the library's views are: the kit's view joined with a
// grid core; it notes which rows each page printed.
class CGridView : public CGXView, public CGXGridCore {
public:
    UINT page = 0;
    std::map<UINT, std::vector<ROWCOL>> rowsByPage;
    std::map<UINT, std::vector<ROWCOL>> colsByPage;
    std::map<UINT, std::vector<std::string>> textsByPage;
    ROWCOL column = 1;

    const CGXStyle& LookupStyleRowCol(ROWCOL row, ROWCOL col) override
    {
        if (IsPrinting() && col == column)
            rowsByPage[page].push_back(row);
        if (IsPrinting() && row == 0)
            colsByPage[page].push_back(col);
        return CGXGridCore::LookupStyleRowCol(row, col);
    }
    CString GetHeaderFooterText(BOOL footer, int part, UINT number, UINT pages) override
    {
        CString text = CGXGridCore::GetHeaderFooterText(footer, part, number, pages);
        if (!text.IsEmpty())
            textsByPage[number].push_back(std::string(footer ? "footer " : "header ") + text.GetString());
        return text;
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
        view->colsByPage.clear();
        view->textsByPage.clear();
        vogtesting::gui::ScriptedPrompts prompts;
        prompts.AnswerDialog(PRINTDLGORD, [](CDialog&) { return IDOK; });
        view->OnFilePrint();
        std::vector<size_t> perPage;
        ROWCOL expected = 1;
        for (const auto& [number, rows] : view->rowsByPage) {
            EXPECT_FALSE(rows.empty());
            EXPECT_EQ(rows.front(), 0u) << "page " << number << " prints the header row";
            // Pages across print the rows again from the first.
            if (expected == 301 && rows.size() > 1 && rows[1] == 1)
                expected = 1;
            for (size_t i = 1; i < rows.size(); ++i)
                EXPECT_EQ(rows[i], expected++) << "page " << number;
            perPage.push_back(rows.size() - 1);
        }
        EXPECT_EQ(expected, 301u) << "every row printed once a group of columns";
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

TEST_F(Printing, HeaderAndFooterTextsStandOnEveryPageAboveAndBelowTheRows)
{
    size_t plain = Print().front();
    CGXProperties properties;
    properties.GetHeaderFooterData()->StoreStyle(1, 1, CGXStyle().SetValue("$F"), gxOverride);
    properties.GetHeaderFooterData()->StoreStyle(1, 3, CGXStyle().SetValue("Page $P of $N"), gxOverride);
    properties.GetHeaderFooterData()->StoreStyle(2, 2, CGXStyle().SetValue("$$P is literal"), gxOverride);
    view->GetParam()->SetProperties(&properties);
    std::vector<size_t> pages = Print();
    ASSERT_GT(pages.size(), 1u);
    EXPECT_LT(pages.front(), plain) << "the header and footer take room from the rows";
    ASSERT_EQ(view->textsByPage.size(), pages.size());
    for (const auto& [number, texts] : view->textsByPage) {
        std::string of = "Page " + std::to_string(number) + " of " + std::to_string(pages.size());
        EXPECT_EQ(texts, (std::vector<std::string>{"header grid", "header " + of, "footer $P is literal"}))
            << "page " << number;
    }
    view->GetParam()->SetProperties(nullptr);
}

TEST_F(Printing, ColumnsWiderThanThePageGoOnPagesAcrossWithTheHeaderColumnOnEach)
{
    size_t down = Print().size();
    view->SetColWidth(1, 4, 300);
    view->column = 0;
    std::vector<size_t> pages = Print();
    ASSERT_GT(pages.size(), down);
    EXPECT_EQ(pages.size() % down, 0u) << "every page down has its pages across";
    size_t across = pages.size() / down;
    EXPECT_GE(across, 2u);
    // Pages run down first: each page of a column group prints its columns
    // and the row headers, every column once over the groups.
    std::vector<ROWCOL> seen;
    for (size_t group = 0; group < across; ++group) {
        const std::vector<ROWCOL>& cols = view->colsByPage[static_cast<UINT>(group * down + 1)];
        ASSERT_FALSE(cols.empty());
        EXPECT_EQ(cols.front(), 0u) << "the header column on page group " << group;
        for (size_t i = 1; i < cols.size(); ++i)
            seen.push_back(cols[i]);
        EXPECT_EQ(view->colsByPage[static_cast<UINT>(group * down + down)], cols) << "the same columns down the group";
    }
    EXPECT_EQ(seen, (std::vector<ROWCOL>{1, 2, 3, 4}));
}

TEST_F(Printing, ThePreviewShowsThePagesThePrintWouldHave)
{
    size_t pages = Print().size();
    vogtesting::gui::ScriptedPrompts prompts;
    UINT shown = 0;
    prompts.AnswerDialog(AFX_IDD_PREVIEW_TOOLBAR, [&](CDialog& d) {
        vogtesting::gui::WriteScreenshot(d, "gridkit_print_preview");
        shown = 1;
        while (d.GetDlgItem(AFX_ID_PREVIEW_NEXT)->IsWindowEnabled() && shown < 1000) {
            static_cast<CButton*>(d.GetDlgItem(AFX_ID_PREVIEW_NEXT))->Click();
            ++shown;
        }
        return static_cast<int>(AFX_ID_PREVIEW_CLOSE);
    });
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(shown, pages);
    EXPECT_FALSE(view->IsPrinting()) << "the preview ended the job";
}

} // namespace print_test
