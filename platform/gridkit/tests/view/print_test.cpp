// A grid view printed to a PDF printer: the page breaks follow the row
// heights and the header row is printed on every page.
#include <vogtesting/gui.h>
#include <vogtesting/temp_roots.h>

#include <gridkit/view/gxinit.h>
#include <gridkit/view/gxview.h>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <mfc/app.h>
#include <mfc/frame.h>
#include <gridkit/model/properties.h>
#include <mfc/controls.h>
#include <mfc/printing.h>
#include <string>
#include <regex>
#include <set>
#include <gridkit/model/gxdefs.h>
#include <gridkit/model/param.h>
#include <filesystem>
#include <vector>
#include <zlib.h>

namespace print_test {

// A grid view as the library's views are: the kit's view joined with a
// grid core; it notes which rows each page printed.
class CGridView : public CGXView, public CGXGridCore {
public:
    // Set by OnPrint before the base draws, so that the lookups made while drawing are filed under
    // the right page.
    UINT page = 0;
    std::map<UINT, std::vector<ROWCOL>> rowsByPage;
    std::map<UINT, std::vector<ROWCOL>> colsByPage;
    std::map<UINT, std::vector<std::string>> textsByPage;
    // A row counts as printed when this column of it is looked up. Tests set it to 0, the row
    // headers, when column 1 may be absent from a page.
    ROWCOL column = 1;
    // Filled by the first lookup of a print and then left alone; Print1 empties it beforehand.
    std::optional<std::pair<ROWCOL, ROWCOL>> firstCell;

    // Drawing a cell asks for its style, so the lookups show what was printed and in which order.
    // With column 1 watched, cell (0, 1) on page 2 adds row 0 to that page's rows and column 1 to
    // its columns. The core still gives the style, so the output is unchanged.
    const CGXStyle& LookupStyleRowCol(ROWCOL row, ROWCOL col) override
    {
        if (IsPrinting() && col == column)
            rowsByPage[page].push_back(row);
        if (IsPrinting() && row == 0)
            colsByPage[page].push_back(col);
        if (IsPrinting() && !firstCell)
            firstCell.emplace(row, col);
        return CGXGridCore::LookupStyleRowCol(row, col);
    }
    // Texts are filed under the page number passed in, after the core has filled in the
    // placeholders. Empty parts are dropped, so a page's list holds just the parts that were set,
    // each marked as header or footer.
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

// The members depend on their order: the PDF path comes from the temporary folder and the printer
// takes that path.
struct Printing : testing::Test {
    CWinApp app{"gridprint"};
    vogtesting::TempRoots roots{"gridkit-print"};
    std::string pdf = roots.File("grid.pdf");
    CPdfPrinter printer{"Grid PDF", pdf.c_str()};
    CWnd parent;
    // Nothing here deletes the view: an MFC view deletes itself when its window is destroyed,
    // which happens in TearDown through the parent.
    CGridView* view = new CGridView;

    void SetUp() override
    {
        GXInit();
        // The service goes in first, as the application then picks its default printer from it.
        // TearDown keeps the same order when it takes the service out.
        AfxSetPrinterService(&printer);
        AfxGetApp()->UpdatePrinterSelection(TRUE);
        ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(
            view->Create(nullptr, "grid", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &parent, AFX_IDW_PANE_FIRST));
        // There is no frame or document to make this call, so the fixture makes it, before the
        // rows and columns are set.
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

    // Prints, keeps the first page's content and answers the first cell
    // printed.
    std::pair<ROWCOL, ROWCOL> Print1(std::string& firstPage);

    // Prints and answers the data rows of each page, having checked that
    // every page printed the header row and the rows came once each, in order.
    std::vector<size_t> Print()
    {
        // An old file would otherwise satisfy the page count if this print wrote nothing.
        std::filesystem::remove(pdf);
        view->rowsByPage.clear();
        view->colsByPage.clear();
        view->textsByPage.clear();
        vogtesting::gui::ScriptedPrompts prompts;
        // The print dialog is accepted as it stands, so the print takes the printer and page range
        // it was offered.
        prompts.AnswerDialog(PRINTDLGORD, [](CDialog&) { return IDOK; });
        view->OnFilePrint();
        std::vector<size_t> perPage;
        // The next row due, carried over from page to page. It goes back to 1 when a new group of
        // columns starts the rows again.
        ROWCOL expected = 1;
        for (const auto& [number, rows] : view->rowsByPage) {
            EXPECT_FALSE(rows.empty());
            EXPECT_EQ(rows.front(), 0u) << "page " << number << " prints the header row";
            // Pages across print the rows again from the first.
            if (expected == 301 && rows.size() > 1 && rows[1] == 1)
                expected = 1;
            // Index 0 is the header row checked above; a skipped, repeated or misplaced row breaks
            // the count here.
            for (size_t i = 1; i < rows.size(); ++i)
                EXPECT_EQ(rows[i], expected++) << "page " << number;
            // The header row is not counted.
            perPage.push_back(rows.size() - 1);
        }
        // One past the last of the 300 rows, so rows missing at the end show up too.
        EXPECT_EQ(expected, 301u) << "every row printed once a group of columns";
        EXPECT_EQ(vogtesting::gui::PdfPageCount(pdf), static_cast<int>(perPage.size()));
        return perPage;
    }
};

TEST_F(Printing, PagesFollowTheRowHeightsWithTheHeaderRowOnEach)
{
    std::vector<size_t> pages = Print();
    ASSERT_GT(pages.size(), 1u);
    size_t full = pages.front();
    // The last page is left out, as it may hold fewer rows.
    for (size_t i = 0; i + 1 < pages.size(); ++i)
        EXPECT_EQ(pages[i], full) << "rows of one height fill each page alike";
    // Division rounded up. With 45 rows a page, 344 / 45 gives 7: six full pages with 270 rows and
    // one with the other 30.
    EXPECT_EQ(pages.size(), (300 + full - 1) / full);

    // Row 0 keeps its height, so the room left for data rows is the same as before.
    view->SetRowHeight(1, 300, view->GetRowHeight(1) * 2);
    std::vector<size_t> doubled = Print();
    ASSERT_FALSE(doubled.empty());
    // Halving rounds down, as half a row does not fit: where 45 rows fitted, 22 do, and the page
    // count becomes 321 / 22, which is 14.
    EXPECT_EQ(doubled.front(), full / 2) << "rows twice as high, half as many a page";
    EXPECT_EQ(doubled.size(), (300 + full / 2 - 1) / (full / 2));
}

TEST_F(Printing, HeaderAndFooterTextsStandOnEveryPageAboveAndBelowTheRows)
{
    // The measure for a page without header and footer.
    size_t plain = Print().front();
    CGXProperties properties;
    // Row 1 of this data is the header and row 2 the footer, and the column is the part of the
    // line. $P and $N become the page number and the page count, and a doubled dollar sign prints
    // as one.
    properties.GetHeaderFooterData()->StoreStyle(1, 1, CGXStyle().SetValue("$F"), gxOverride);
    properties.GetHeaderFooterData()->StoreStyle(1, 3, CGXStyle().SetValue("Page $P of $N"), gxOverride);
    properties.GetHeaderFooterData()->StoreStyle(2, 2, CGXStyle().SetValue("$$P is literal"), gxOverride);
    // The object is local to the test, so it is taken out of the parameters again at the end.
    view->GetParam()->SetProperties(&properties);
    std::vector<size_t> pages = Print();
    ASSERT_GT(pages.size(), 1u);
    EXPECT_LT(pages.front(), plain) << "the header and footer take room from the rows";
    ASSERT_EQ(view->textsByPage.size(), pages.size());
    for (const auto& [number, texts] : view->textsByPage) {
        std::string of = "Page " + std::to_string(number) + " of " + std::to_string(pages.size());
        // The list must match in order and length. On page 2 of 8 it is "header grid", "header
        // Page 2 of 8" and the footer, so a part without text that came through would fail it.
        EXPECT_EQ(texts, (std::vector<std::string>{"header grid", "header " + of, "footer $P is literal"}))
            << "page " << number;
    }
    // The view outlives this test body, so it must not go on using the local properties.
    view->GetParam()->SetProperties(nullptr);
}

TEST_F(Printing, ColumnsWiderThanThePageGoOnPagesAcrossWithTheHeaderColumnOnEach)
{
    // Wider columns leave the row heights alone, so this is also the number of pages in each
    // column group later.
    size_t down = Print().size();
    view->SetColWidth(1, 4, 300);
    // Column 1 now stands only on the first group's pages, whereas the row headers are on each
    // page and let Print count rows everywhere.
    view->column = 0;
    std::vector<size_t> pages = Print();
    ASSERT_GT(pages.size(), down);
    // Each group of columns needs the same number of pages for the rows, so the total is a
    // multiple of it.
    EXPECT_EQ(pages.size() % down, 0u) << "every page down has its pages across";
    size_t across = pages.size() / down;
    EXPECT_GE(across, 2u);
    // Pages run down first: each page of a column group prints its columns
    // and the row headers, every column once over the groups.
    std::vector<ROWCOL> seen;
    for (size_t group = 0; group < across; ++group) {
        // Pages count from 1. With 7 pages down, group 1 starts on page 8 and ends on page 14, and
        // those two are compared.
        const std::vector<ROWCOL>& cols = view->colsByPage[static_cast<UINT>(group * down + 1)];
        ASSERT_FALSE(cols.empty());
        EXPECT_EQ(cols.front(), 0u) << "the header column on page group " << group;
        // The header column repeats in each group and is left out, so the data columns must come
        // to 1 to 4 without a gap or a repeat.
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
    // Stays 0 if the preview dialog does not come up, which then fails the comparison with the
    // page count.
    UINT shown = 0;
    prompts.AnswerDialog(AFX_IDD_PREVIEW_TOOLBAR, [&](CDialog& d) {
        vogtesting::gui::WriteScreenshot(d, "gridkit_print_preview");
        shown = 1;
        // The first page shows without a click, so the count starts at 1 and grows by one a click
        // until Next is disabled. The limit of 1000 ends the loop should that not happen.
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

namespace print_test {

// Declared here because Print1 calls it before its definition.
std::vector<std::string> PdfContents(const std::string& path);

std::pair<ROWCOL, ROWCOL> Printing::Print1(std::string& firstPage)
{
    std::filesystem::remove(pdf);
    // Otherwise the cell noted by an earlier print would be kept.
    view->firstCell.reset();
    vogtesting::gui::ScriptedPrompts prompts;
    prompts.AnswerDialog(PRINTDLGORD, [](CDialog&) { return IDOK; });
    view->OnFilePrint();
    std::vector<std::string> contents = PdfContents(pdf);
    // Without a compressed stream in the file the text is empty, and the searches made on it find
    // nothing.
    firstPage = contents.empty() ? std::string() : contents.front();
    // A print that looked up no cell answers an invalid pair, which equals none of the cells
    // expected.
    return view->firstCell.value_or(std::make_pair(GX_INVALID, GX_INVALID));
}

// The page content streams of a PDF, inflated.
std::vector<std::string> PdfContents(const std::string& path)
{
    std::string bytes = vogtesting::TempRoots::Read(path);
    std::vector<std::string> streams;
    // Each round starts from a filter entry in a stream's dictionary and takes the stream after
    // it. Streams are collected in file order, and Print1 takes the first as page one's content.
    for (size_t at = 0; (at = bytes.find("/FlateDecode", at)) != std::string::npos;) {
        size_t begin = bytes.find("stream", at);
        if (begin == std::string::npos)
            break;
        // The keyword has six letters and is followed by CR LF or by LF alone, so the data starts
        // 8 or 7 bytes on.
        begin += bytes[begin + 6] == '\r' ? 8 : 7;
        size_t end = bytes.find("endstream", begin);
        // Zeroed fields make zlib use its own allocation functions.
        z_stream z{};
        inflateInit(&z);
        z.next_in = reinterpret_cast<Bytef*>(bytes.data() + begin);
        z.avail_in = static_cast<uInt>(end - begin);
        std::string out;
        char chunk[4096];
        int state = Z_OK;
        // The output comes in pieces of at most 4096 bytes. The loop ends at the end of the stream
        // or at an error, and what was inflated until then is kept.
        while (state == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(chunk);
            z.avail_out = sizeof chunk;
            state = inflate(&z, Z_NO_FLUSH);
            // avail_out is the unused part of the buffer: 96 left over means 4000 bytes to append.
            out.append(chunk, sizeof chunk - z.avail_out);
        }
        inflateEnd(&z);
        streams.push_back(out);
        // The search goes on after the data, so compressed bytes are not taken for a filter entry.
        at = end;
    }
    return streams;
}

// Where the first cell's clipping rectangle starts on a page, in the
// page's device pixels, and how often a colour is set to fill (scn) or to
// stroke (SCN).
CPoint FirstClip(const std::string& page)
{
    std::smatch at;
    // Looks for the first move-to operator with whole coordinates: a line "96 96 m" gives (96,
    // 96). Without one the answer is (-1, -1), which the pattern cannot yield, as it takes no
    // sign.
    if (!std::regex_search(page, at, std::regex("(\\d+) (\\d+) m\n")))
        return CPoint(-1, -1);
    return CPoint(std::stoi(at[1]), std::stoi(at[2]));
}

// Matches do not overlap, since the search resumes after each one: "aa" is found twice in "aaaa".
// The text sought must not be empty, or the search would not advance.
int Count(const std::string& page, const std::string& what)
{
    int n = 0;
    for (size_t at = 0; (at = page.find(what, at)) != std::string::npos; at += what.size())
        ++n;
    return n;
}

TEST_F(Printing, ThePrintSettingsChooseHeadersFrameColoursAndPlaceOnThePage)
{
    // Few rows keep the grid on one page, the only one Print1 hands back.
    view->SetRowCount(3);
    view->column = 0;
    const std::string grey = "0.752941191 0.752941191 0.752941191";
    // Counted with its colour space in front, so the black fills are told from black strokes,
    // which end in SCN.
    const std::string blackFill = "/CSp cs 0 0 0 scn";
    struct Case {
        const char* name;
        // A plain function pointer, which a lambda without captures converts to. It is applied
        // twice a case, each time to properties at their defaults.
        void (*set)(CGXProperties&);
        ROWCOL firstRow, firstCol; // the first cell printed
        bool centredAcross, centredDown, framed, grey;
    } cases[] = {
        {"defaults", [](CGXProperties&) {}, 0, 0, false, false, true, true},
        {"no column headers", [](CGXProperties& p) { p.m_bPrintColHeaders = FALSE; }, 1, 0, false, false, true, true},
        {"no row headers", [](CGXProperties& p) { p.m_bPrintRowHeaders = FALSE; }, 0, 1, false, false, true, true},
        {"no frame", [](CGXProperties& p) { p.m_bPrintFrame = FALSE; }, 0, 0, false, false, false, true},
        {"black and white", [](CGXProperties& p) { p.m_bBlackWhite = TRUE; }, 0, 0, false, false, true, false},
        {"centred across", [](CGXProperties& p) { p.m_bCenterHorizontal = TRUE; }, 0, 0, true, false, true, true},
        {"centred down", [](CGXProperties& p) { p.m_bCenterVertical = TRUE; }, 0, 0, false, true, true, true},
    };
    // A one-inch margin at 96 pixels an inch is where an uncentred page starts.
    const CPoint corner(96, 96);
    // Each case prints twice, first with the frame forced off and then with its own settings.
    // Black fills are also used for other things, so only the growth between the two counts speaks
    // for the frame; in the "no frame" case both prints are alike.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same settings without the frame show what the frame adds.
        CGXProperties properties;
        c.set(properties);
        // Comes after the case's setting, so it wins whatever the case chose.
        properties.m_bPrintFrame = FALSE;
        view->GetParam()->SetProperties(&properties);
        std::string page;
        Print1(page);
        int unframedBlack = Count(page, blackFill);
        // Assigned in place: the view still uses this object, so the second print needs no new
        // SetProperties.
        properties = CGXProperties();
        c.set(properties);
        std::pair<ROWCOL, ROWCOL> first = Print1(page);
        EXPECT_EQ(first, std::make_pair(c.firstRow, c.firstCol));
        CPoint at = FirstClip(page);
        // An uncentred page starts exactly on the margin, so only a start beyond it counts as
        // centred.
        EXPECT_EQ(at.x > corner.x, c.centredAcross) << at.x;
        EXPECT_EQ(at.y > corner.y, c.centredDown) << at.y;
        EXPECT_EQ(Count(page, blackFill) > unframedBlack, c.framed);
        EXPECT_EQ(Count(page, grey) > 0, c.grey) << "the headers and lines in grey";
    }

    // A tall header row left out gives its room to the rows: fewer pages.
    view->SetRowCount(300);
    // The header row is made as high as ten data rows, so leaving it out frees enough room on each
    // page to save whole pages.
    view->SetRowHeight(0, 0, view->GetRowHeight(1) * 10);
    CGXProperties properties;
    view->GetParam()->SetProperties(&properties);
    std::string page;
    Print1(page);
    int withHeader = vogtesting::gui::PdfPageCount(pdf);
    // Changed in the object the view already uses, so it applies to the next print.
    properties.m_bPrintColHeaders = FALSE;
    Print1(page);
    EXPECT_GT(withHeader, 0);
    EXPECT_LT(vogtesting::gui::PdfPageCount(pdf), withHeader);
    view->GetParam()->SetProperties(nullptr);
}

} // namespace print_test

namespace print_test {

// The paper of a PDF's first page, in points.
CSize PdfPaper(const std::string& path)
{
    std::string bytes = vogtesting::TempRoots::Read(path);
    std::smatch box;
    // Only a box that starts at 0 0 is matched, and a file without one gives an empty size, which
    // is neither upright nor turned.
    if (!std::regex_search(bytes, box, std::regex("/MediaBox \\[0 0 ([\\d.]+) ([\\d.]+)\\]")))
        return CSize(0, 0);
    // Fractions are cut off, not rounded: a height of 841.89 becomes 841.
    return CSize(static_cast<int>(std::stod(box[1])), static_cast<int>(std::stod(box[2])));
}

// Counts the pages by pressing Next until it is disabled, then closes the preview. The answer is 0
// if the dialog does not come up.
int PreviewPages(CGridView& view)
{
    vogtesting::gui::ScriptedPrompts prompts;
    int shown = 0;
    prompts.AnswerDialog(AFX_IDD_PREVIEW_TOOLBAR, [&](CDialog& d) {
        shown = 1;
        while (d.GetDlgItem(AFX_ID_PREVIEW_NEXT)->IsWindowEnabled() && shown < 1000) {
            static_cast<CButton*>(d.GetDlgItem(AFX_ID_PREVIEW_NEXT))->Click();
            ++shown;
        }
        return static_cast<int>(AFX_ID_PREVIEW_CLOSE);
    });
    view.SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    return shown;
}

TEST_F(Printing, TheLandscapeSettingTurnsThePageOfThePrintAndOfThePreview)
{
    // Upright, without and with properties (whose margins take room).
    size_t portraitRows[2] = {Print().front(), 0};
    const CSize portrait = PdfPaper(pdf);
    ASSERT_LT(portrait.cx, portrait.cy);
    CGXProperties upright;
    view->GetParam()->SetProperties(&upright);
    // Measured apart from the first count, because each case has to be compared with an upright
    // page that has the same margins.
    portraitRows[1] = Print().front();
    struct Case {
        const char* name;
        // The first flag says whether properties are set at all, the next two give their
        // orientation and the device's, and the last is the orientation expected. Properties, when
        // there are any, decide over the device.
        bool properties, propertiesLandscape, deviceLandscape, turned;
    } cases[] = {
        {"the properties say landscape", true, true, false, true},
        {"the properties say portrait, whatever the device", true, false, true, false},
        {"no properties: the device says landscape", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXProperties properties;
        properties.m_bLandscape = c.propertiesLandscape;
        view->GetParam()->SetProperties(c.properties ? &properties : nullptr);
        auto device = std::make_unique<CGXPrintDevice>();
        device->m_bLandscape = c.deviceLandscape;
        // The parameters take over the device, so it is read back through them after the print.
        view->GetParam()->SetPrintDevice(std::move(device));
        std::vector<size_t> pages = Print();
        ASSERT_FALSE(pages.empty());
        CSize paper = PdfPaper(pdf);
        EXPECT_EQ(paper.cx > paper.cy, c.turned) << paper.cx << "x" << paper.cy;
        // The flag picks the matching upright count: index 0 without properties, 1 with them.
        EXPECT_EQ(pages.front() < portraitRows[c.properties], c.turned) << "a turned page is shorter: fewer rows";
        EXPECT_EQ(PreviewPages(*view), static_cast<int>(pages.size())) << "the preview has the print's pages";
        // In the second case the device starts as landscape and must end as portrait, so the
        // orientation used is written back to it.
        EXPECT_EQ(view->GetParam()->GetPrintDevice()->m_bLandscape, c.turned) << "the device keeps how it printed";
    }
    view->GetParam()->SetProperties(nullptr);
}

// The print device's paper is what the printer prints on, upright or turned,
// and the rows of a page follow its height.
TEST_F(Printing, ThePrintDevicesPaperIsThePaperPrintedOn)
{
    struct Case {
        const char* name;
        // Points are tenths of a millimetre / 254 * 72: 2100 gives 595.3 and 2970 gives 841.9. The
        // sides are given upright even for a turned page, where the expected points change places.
        CSize tenthsOfMillimetre;
        bool landscape;
        CSize points;
    } cases[] = {
        {"A4", {2100, 2970}, false, {595, 841}},
        {"A5", {1480, 2100}, false, {419, 595}},
        {"Letter", {2159, 2794}, false, {612, 792}},
        {"A5 turned", {1480, 2100}, true, {595, 419}},
        {"a size of its own", {1900, 2500}, false, {538, 708}},
    };
    // The first page's rows under each case's name, so that papers can be compared once all have
    // printed.
    std::map<std::string, size_t> rows;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = std::make_unique<CGXPrintDevice>();
        device->m_nPaperWidth = c.tenthsOfMillimetre.cx;
        device->m_nPaperHeight = c.tenthsOfMillimetre.cy;
        device->m_bLandscape = c.landscape;
        view->GetParam()->SetPrintDevice(std::move(device));
        std::vector<size_t> pages = Print();
        ASSERT_FALSE(pages.empty());
        CSize paper = PdfPaper(pdf);
        // One point of leeway covers the rounding between millimetres, points and whole numbers.
        EXPECT_NEAR(paper.cx, c.points.cx, 1);
        EXPECT_NEAR(paper.cy, c.points.cy, 1);
        rows[c.name] = pages.front();
    }
    EXPECT_LT(rows["A5"], rows["A4"]) << "a lower page holds fewer rows";
    EXPECT_LT(rows["A5 turned"], rows["A5"]);
}

// Two printers, each writing its own PDF file.
class TwoPrinters : public CPrinterService {
public:
    TwoPrinters(const std::string& first, const std::string& second)
        : m_first("Grid PDF", first.c_str()), m_second("Office PDF", second.c_str())
    {
    }
    std::vector<CString> Printers() override { return {"Grid PDF", "Office PDF"}; }
    CString DefaultPrinter() override { return "Grid PDF"; }
    // The second printer is asked only when the first does not open under this name, so the name
    // decides which file is written.
    BOOL Open(QPrinter& printer, const CString& name) override
    {
        return m_first.Open(printer, name) || m_second.Open(printer, name);
    }

private:
    CPdfPrinter m_first;
    CPdfPrinter m_second;
};

TEST_F(Printing, TheGridPrintsOnItsOwnPrinterAndKeepsWhatThePrintDialogChose)
{
    std::string office = roots.File("office.pdf");
    TwoPrinters printers(pdf, office);
    AfxSetPrinterService(&printers);
    // The application has to choose its printer again from the new service, and it gets the
    // default, "Grid PDF".
    AfxGetApp()->UpdatePrinterSelection(TRUE);
    auto device = std::make_unique<CGXPrintDevice>();
    device->m_printerName = "Office PDF";
    device->m_bLandscape = TRUE;
    view->GetParam()->SetPrintDevice(std::move(device));
    // Refers to the device the parameters own, so it shows what each print stores. It holds only
    // while no other device is set.
    CGXPrintDevice& stored = *view->GetParam()->GetPrintDevice();

    // The cases run in this order on one stored device: the first prints on the stored "Office
    // PDF", the second switches to "Grid PDF" in the dialog, and the third must be offered that
    // choice again.
    struct Case {
        const char* name;
        const char* choose; // in the print dialog; null leaves its choice
        const char* offered; // the printer the dialog shows first
        const std::string* written;
        const std::string* untouched;
    } cases[] = {
        {"the stored printer", nullptr, "Office PDF", &office, &pdf},
        {"another one chosen", "Grid PDF", "Office PDF", &pdf, &office},
        {"the chosen one kept", nullptr, "Grid PDF", &pdf, &office},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files go before each print, so a file that exists afterwards was written by this
        // one.
        std::filesystem::remove(pdf);
        std::filesystem::remove(office);
        vogtesting::gui::ScriptedPrompts prompts;
        CString offered;
        prompts.AnswerDialog(PRINTDLGORD, [&](CDialog& d) {
            auto* names = static_cast<CComboBox*>(d.GetDlgItem(IDC_PRINT_PRINTER));
            // The printer offered is read before the selection changes, as it would be lost
            // afterwards.
            names->GetLBText(names->GetCurSel(), offered);
            if (c.choose)
                names->SetCurSel(names->FindStringExact(-1, c.choose));
            return IDOK;
        });
        view->OnFilePrint();
        EXPECT_EQ(offered, c.offered);
        EXPECT_GT(vogtesting::gui::PdfPageCount(*c.written), 0);
        EXPECT_FALSE(std::filesystem::exists(*c.untouched));
        CSize paper = PdfPaper(*c.written);
        EXPECT_GT(paper.cx, paper.cy) << "in the stored orientation";
        // Without a choice in the dialog the printer offered is the one that stays stored.
        EXPECT_EQ(stored.m_printerName, c.choose ? c.choose : c.offered);
        EXPECT_EQ(AfxGetApp()->m_strPrinterName, "Grid PDF") << "the application's printer stays its own";
    }
    // A stored printer that has gone: the default prints.
    stored.m_printerName = "Gone";
    std::filesystem::remove(pdf);
    // This also checks that all rows are printed although the stored name matches no printer.
    Print();
    EXPECT_GT(vogtesting::gui::PdfPageCount(pdf), 0);
    // The name of the printer actually used replaces the one that was not found.
    EXPECT_EQ(stored.m_printerName, "Grid PDF");
}

TEST_F(Printing, TheSelectionPrintsOnlyItsRowsAndColumnsWhenTheDialogChoosesIt)
{
    // A selection may leave out column 1, but the row headers are printed in each case here, so
    // they show the rows.
    view->column = 0;
    struct Case {
        const char* name;
        std::vector<CGXRange> selected;
        bool choose; // the selection in the dialog
        bool offered;
        // An empty row list stands for rows 0 to 300, filled in from everyRow. For the two blocks
        // the rows are 10 to 12 and 20, and the columns 2 and 3, though the second block has only
        // column 2.
        std::vector<ROWCOL> rows, cols; // printed, the headers first
    } cases[] = {
        {"nothing selected", {}, false, false, {}, {0, 1, 2, 3, 4}},
        {"cells in two blocks",
         {CGXRange(10, 2, 12, 3), CGXRange(20, 2, 20, 2)},
         true,
         true,
         {0, 10, 11, 12, 20},
         {0, 2, 3}},
        {"whole columns", {CGXRange().SetCols(4)}, true, true, {}, {0, 4}},
        {"whole rows", {CGXRange().SetRows(5, 6)}, true, true, {0, 5, 6}, {0, 1, 2, 3, 4}},
        {"a selection, all chosen", {CGXRange(10, 2, 12, 3)}, false, true, {}, {0, 1, 2, 3, 4}},
    };
    std::vector<ROWCOL> everyRow;
    for (ROWCOL row = 0; row <= 300; ++row)
        everyRow.push_back(row);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The selection of the case before would otherwise be added to this one.
        view->ClearSelection();
        for (const CGXRange& range : c.selected)
            view->SelectRange(range);
        view->rowsByPage.clear();
        view->colsByPage.clear();
        vogtesting::gui::ScriptedPrompts prompts;
        bool offered = false;
        prompts.AnswerDialog(PRINTDLGORD, [&](CDialog& d) {
            // The choice must be open to the user only when something is selected.
            offered = d.GetDlgItem(IDC_PRINT_SELECTION)->IsWindowEnabled();
            // The first two ids bound the radio group, so checking the selection clears the others
            // in it.
            if (c.choose)
                d.CheckRadioButton(IDC_PRINT_ALL, IDC_PRINT_PAGES, IDC_PRINT_SELECTION);
            return IDOK;
        });
        view->OnFilePrint();
        EXPECT_EQ(offered, c.offered);
        std::vector<ROWCOL> rows, cols;
        // The header row comes again on each page and is kept only the first time: pages 0, 1, 2
        // and 0, 3, 4 give 0, 1, 2, 3, 4.
        for (const auto& [page, printed] : view->rowsByPage)
            for (ROWCOL row : printed)
                if (row != 0 || rows.empty())
                    rows.push_back(row);
        ASSERT_FALSE(view->colsByPage.empty());
        // The columns fit on one page across, so the first page stands for the others.
        cols = view->colsByPage.begin()->second;
        EXPECT_EQ(rows, c.rows.empty() ? everyRow : c.rows);
        EXPECT_EQ(cols, c.cols);
        // Each page looked up row headers and so has an entry, which makes the map's size the
        // number of pages.
        EXPECT_EQ(vogtesting::gui::PdfPageCount(pdf), static_cast<int>(view->rowsByPage.size()));
    }
    view->ClearSelection();
}

// Every colour a page's content strokes or fills with.
std::set<std::string> ColoursOf(const std::string& page)
{
    // A set drops repeats and keeps the colours sorted, which std::includes needs.
    std::set<std::string> colours;
    // Both cases of the operator count, fill and stroke, but only with three components in front.
    std::regex colour("([\\d.]+ [\\d.]+ [\\d.]+) (scn|SCN)");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), colour); it != std::sregex_iterator(); ++it)
        colours.insert((*it)[1]);
    return colours;
}

TEST_F(Printing, InBlackAndWhiteTheCellControlsPrintInBlackAndWhiteToo)
{
    view->SetRowCount(4);
    // Column 1 gets check boxes and column 2 drop-down lists, whose controls draw parts of their
    // own, while column 3 gets coloured cells. The "Y" set below is the value that means checked.
    view->SetStyleRange(CGXRange().SetCols(1),
                        CGXStyle()
                            .SetControl(GX_IDS_CTRL_CHECKBOX)
                            .SetUserAttribute(GX_IDS_UA_CHECKBOX_CHECKED, "Y")
                            .SetUserAttribute(GX_IDS_UA_CHECKBOX_UNCHECKED, "N"));
    view->SetValueRange(CGXRange(1, 1, 4, 1), "Y");
    view->SetStyleRange(CGXRange().SetCols(2),
                        CGXStyle().SetControl(GX_IDS_CTRL_CBS_DROPDOWNLIST).SetChoiceList("Buy\nSell"));
    view->SetValueRange(CGXRange(1, 2, 4, 2), "Sell");
    view->SetStyleRange(CGXRange(1, 3, 4, 3), CGXStyle().SetInterior(RGB(255, 255, 0)).SetTextColor(RGB(200, 0, 0)));
    view->SetRowHeight(1, 4, 40);
    const std::set<std::string> blackAndWhite{"0 0 0", "1 1 1"};
    for (BOOL mono : {FALSE, TRUE}) {
        SCOPED_TRACE(mono ? "black and white" : "colours");
        CGXProperties properties;
        properties.m_bBlackWhite = mono;
        view->GetParam()->SetProperties(&properties);
        std::string page;
        Print1(page);
        std::set<std::string> colours = ColoursOf(page);
        // An empty set would pass as a subset of black and white, so a page without colours must
        // fail first.
        ASSERT_FALSE(colours.empty());
        bool onlyBlackAndWhite =
            std::includes(blackAndWhite.begin(), blackAndWhite.end(), colours.begin(), colours.end());
        // Works both ways: the black and white print may use nothing else, and the colour print
        // must, or the first check would prove nothing.
        EXPECT_EQ(onlyBlackAndWhite, mono != FALSE) << ::testing::PrintToString(colours);
        // The preview here only provides a picture; the assertions rest on the PDF.
        if (mono) {
            vogtesting::gui::ScriptedPrompts prompts;
            prompts.AnswerDialog(AFX_IDD_PREVIEW_TOOLBAR, [](CDialog& d) {
                vogtesting::gui::WriteScreenshot(d, "gridkit_print_black_and_white");
                return static_cast<int>(AFX_ID_PREVIEW_CLOSE);
            });
            view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
        }
    }
    view->GetParam()->SetProperties(nullptr);
}

} // namespace print_test
