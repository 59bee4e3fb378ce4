// The library's cell text and cell types as they draw: a number too wide
// for its cell squeezed, cut or filled with "#" by the drawing object
// (each case drawn beside the text it must show, pixel for pixel, in a
// pinned font), the sort arrows placed in the headers of sorted columns,
// the two cell types' names, the read-only check list that opens on Enter
// and stores nothing, and a grid in a window showing all of it, with a
// cell whose drawing fails showing its value.
#include "memory_rowsets.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QTest>
#include <functional>
#include <gridkit/model/param.h>
#include <gridkit/model/properties.h>
#include <gridkit/model/gxdefs.h>
#include <gridkit/view/checkbox.h>
#include <gridkit/view/gridwnd.h>
#include <gridkit/view/gxinit.h>
#include <gtest/gtest.h>
#include <matrel/celltypes.h>
#include <matrel/matrel.h>
#include <matrel/numberformat.h>
#include <mfc/controls.h>
#include <mfc/frame.h>
#include <mfc/printing.h>
#include <set>
#include <string>
#include <vector>
#include <vogtesting/gui.h>
#include <vogtesting/temp_roots.h>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A memory DC on a white bitmap with a fixed-pitch font, so that every
// character is one width.
class Canvas {
public:
    // A constructor cannot use the fatal assertions, which return from the function, so failures
    // here are recorded and the drawing goes on.
    Canvas(int width, int height)
    {
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&dc, width, height));
        // A new memory DC holds a one-pixel monochrome bitmap, so the real one has to be selected
        // before the white fill or any text.
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, width, height, kWhite);
        // The negative height asks for a character height of 13 pixels; a positive one would mean
        // the cell height, internal leading included, and give smaller letters.
        EXPECT_TRUE(font.CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH,
                                    "DejaVu Sans Mono"));
        dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
    }
    // The deep copy lets the picture outlive the canvas; Expected() returns one from a canvas
    // local to it.
    QImage Image() const { return bitmap.GetImage()->copy(); }
    TEXTMETRIC Metrics() const
    {
        TEXTMETRIC metrics{};
        dc.GetTextMetrics(&metrics);
        return metrics;
    }
    CDC dc;
    CBitmap bitmap;
    CFont font;
};

// What a case must show: texts at points, clipped to a rectangle.
struct Output {
    // The point is read by the alignment in force: x is the left end of the text under TA_LEFT and
    // its right end under TA_RIGHT.
    int x;
    int y;
    std::string text;
};

class NumberDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The language is set before the locale formats are read from it, because the cases are
        // written with its separators, as in "1,500,000.00".
        matrel_test::UseLanguage(LANG_ENGLISH_US);
        InitLocaleFormats();
        GXSetNumberFormatting(std::make_unique<CNumberFormatting>());
    }
    // The formatter is installed for the whole process, so it is taken out again; otherwise later
    // tests would draw with it too.
    void TearDown() override { GXSetNumberFormatting(nullptr); }
    vogtesting::TempRoots roots_{"matrel-celltypes"};
};

QImage Expected(const std::vector<Output>& outputs, const CRect& clip, UINT align = TA_LEFT | TA_TOP)
{
    Canvas canvas(120, 60);
    // The clip is set before the text is drawn, so that a glyph reaching past the cell is cut in
    // the expected picture as it is in the cell.
    canvas.dc.IntersectClipRect(&clip);
    canvas.dc.SetTextAlign(align);
    for (const Output& o : outputs)
        canvas.dc.TextOut(o.x, o.y, o.text.c_str(), static_cast<int>(o.text.size()));
    return canvas.Image();
}

} // namespace

TEST_F(NumberDrawing, ANumberTooWideIsSqueezedCutOrFilled)
{
    Canvas probe(1, 1);
    // Gives the left end of a right-aligned text, so expected texts can be placed with plain left
    // alignment whatever the cell's format.
    auto Right = [&probe](const CRect& r, const char* text) {
        return static_cast<int>(r.right - probe.dc.GetTextExtent(text).cx);
    };
    // A cell as wide as so many characters, and one pixel more.
    auto Wide = [&probe](int chars) {
        // The spare pixel makes a text of exactly that many characters fit for certain, while one
        // character more still does not.
        return static_cast<int>(probe.dc.GetTextExtent(std::string(static_cast<size_t>(chars), '0').c_str()).cx) + 1;
    };
    const TEXTMETRIC metrics = probe.Metrics();
    // The comparison counts as 0 or 1, so a line height of 20 or more is lowered by one: 15 stays
    // 15, 20 becomes 19.
    const int line =
        metrics.tmHeight + metrics.tmExternalLeading - (metrics.tmHeight + metrics.tmExternalLeading >= 20);
    // Two pixels above a line leave no room for a second one. The "#" case asks for a line plus
    // the ascent plus one, which is enough for the squeezed number to go below the fill.
    const int oneLine = line + 2;
    const UINT single = DT_SINGLELINE | DT_NOPREFIX;
    struct Case {
        const char* name;
        const char* text;
        int chars; // the cell's width in characters, plus one pixel
        int height;
        UINT format;
        std::function<std::vector<Output>(const CRect&)> shown;
    };
    // The suffix takes the place of the decimal point: 1,500,000.00 becomes 1M5. Decimals go
    // together, so 12.3456 in four characters is 12, not 12.3. Squeezing rounds: 123456789012 is
    // 123456.789 million and shows as 123457M, seven characters. With room for six that no longer
    // fits, and the original digits are cut to 123 and three dots; with room for one, the dots go
    // too.
    const Case cases[] = {
        {"millions", "1,500,000.00", 3, oneLine, single | DT_RIGHT,
         [&](const CRect& r) {
             return std::vector<Output>{{Right(r, "1M5"), 4, "1M5"}};
         }},
        {"thousands", "2,000.00", 2, oneLine, single | DT_RIGHT,
         [&](const CRect& r) {
             return std::vector<Output>{{Right(r, "2K"), 4, "2K"}};
         }},
        {"decimals dropped", "12.3456", 4, oneLine, single,
         [&](const CRect& r) {
             return std::vector<Output>{{static_cast<int>(r.left), 4, "12"}};
         }},
        {"squeezed as far as it goes", "123456789012", 7, oneLine, single,
         [&](const CRect& r) {
             return std::vector<Output>{{static_cast<int>(r.left), 4, "123457M"}};
         }},
        {"cut", "123456789012", 6, oneLine, single,
         [&](const CRect& r) {
             return std::vector<Output>{{static_cast<int>(r.left), 4, "123..."}};
         }},
        {"one character left", "123456789012", 1, oneLine, single,
         [&](const CRect& r) {
             return std::vector<Output>{{static_cast<int>(r.left), 4, "1"}};
         }},
        {"fits", "2,000.00", 8, oneLine, single | DT_RIGHT,
         [&](const CRect& r) {
             return std::vector<Output>{{Right(r, "2,000.00"), 4, "2,000.00"}};
         }},
        {"filled with #", "1500000", 3, line + metrics.tmAscent + 1, single,
         [&](const CRect& r) {
             return std::vector<Output>{{static_cast<int>(r.left), 4, "###"},
                                        {static_cast<int>(r.left), 4 + line, "1M5"}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cell lies inside a larger white canvas, so anything drawn outside it would also make
        // the pictures differ. Its top of 4 is the y of the first line in the expected outputs.
        const CRect rect(10, 4, 10 + Wide(c.chars), 4 + c.height);
        Canvas drawn(120, 60);
        EXPECT_EQ(CGXDavedavDrawingAndFormatting().DrawTextByMode(&drawn.dc, c.text, -1, rect, c.format, nullptr,
                                                                  GX_DRAWTEXT_FITTED),
                  0);
        EXPECT_TRUE(drawn.Image() == Expected(c.shown(rect), rect));
    }
    // Text that is not a number, or not on a single line, is the kit's.
    for (auto [text, format] : {std::pair{"abc defgh", single}, std::pair{"1500000", UINT(DT_NOPREFIX)}}) {
        SCOPED_TRACE(text);
        const CRect rect(10, 4, 10 + Wide(3), 4 + oneLine);
        // The base class draws the reference picture, so no expected text is needed. The digits
        // 1500000 are squeezed in the table above; here they lack DT_SINGLELINE, and that alone
        // hands them to the base class.
        Canvas ours(120, 60), kits(120, 60);
        CGXDavedavDrawingAndFormatting().DrawTextByMode(&ours.dc, text, -1, rect, format, nullptr, GX_DRAWTEXT_FITTED);
        CGXDrawingAndFormatting().DrawTextByMode(&kits.dc, text, -1, rect, format, nullptr, GX_DRAWTEXT_FITTED);
        EXPECT_TRUE(ours.Image() == kits.Image());
    }
}

TEST_F(NumberDrawing, RightAlignedTextEndsAtTheRightEdge)
{
    Canvas drawn(120, 60);
    const CRect rect(10, 4, 70, 24);
    // The count of 5 stops the text before "xyz", so the length passed in must be honoured over
    // the terminator.
    EXPECT_EQ(
        CGXDavedavDrawingAndFormatting().DrawTextByMode(&drawn.dc, "12:30xyz", 5, rect, 0, nullptr, GX_DRAWTEXT_RIGHT),
        0);
    // The expected picture is drawn with TA_RIGHT, but the DC must come back with its old
    // alignment, or the next text drawn on it would be placed by the wrong edge.
    EXPECT_EQ(drawn.dc.GetTextAlign(), static_cast<UINT>(TA_LEFT | TA_TOP));
    EXPECT_TRUE(drawn.Image() == Expected({{70, 4, "12:30"}}, rect, TA_RIGHT | TA_TOP));
}

namespace {

// A grid that reports column 1 sorted ascending and column 2 descending.
class SortedGrid : public COLEMatrel {
public:
    // No window is given: the headers are drawn straight into a memory DC, so the grid is there to
    // answer the controls' questions.
    SortedGrid() : COLEMatrel(nullptr, nullptr, FALSE) {}
    void ChangeLinkText() override {}
    BOOL IsSorted(ROWCOL col, CGXSortInfo::SortOrder& order) override
    {
        // For an unsorted column the order is left untouched, so a caller must look at the return
        // value before it reads the order.
        if (col != 1 && col != 2)
            return FALSE;
        order = col == 1 ? CGXSortInfo::ascending : CGXSortInfo::descending;
        return TRUE;
    }
};

// The pixels of a header cell drawn by a control.
QImage HeaderFace(CGXControl& header, const CRect& rect, ROWCOL col)
{
    CDC dc;
    CBitmap bitmap;
    EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
    EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 100, 40));
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 100, 40, kWhite);
    CGXStyle style;
    // A fixed face colour makes the pixels that show through the arrow predictable; the printing
    // test counts on finding 0xC0C0C0 among them.
    style.SetInterior(RGB(192, 192, 192));
    header.Draw(&dc, rect, 0, col, style, nullptr);
    return bitmap.GetImage()->copy();
}

} // namespace

TEST(SortHeader, SortedColumnsShowTheirArrowWhereItFits)
{
    SortedGrid grid;
    CSortHeader sortHeader(&grid);
    // The kit's own header, drawn with the same cell and style, supplies the background the sort
    // header is compared with.
    CGXHeader plain(&grid);
    ASSERT_TRUE(sortHeader.m_bmpAscending.GetSafeHandle());
    ASSERT_TRUE(sortHeader.m_bmpDescending.GetSafeHandle());
    BITMAP info{};
    sortHeader.m_bmpAscending.GetBitmap(&info);
    // The placement worked out below rests on this size of 8 by 7.
    EXPECT_EQ(info.bmWidth, 8);
    EXPECT_EQ(info.bmHeight, 7);
    const COLORREF grey = RGB(128, 128, 128);
    // The arrow's rows: '.' shows the cell's face through.
    const char* up[] = {"...GW...", "...GW...", "..G..W..", "..G..W..", ".G....W.", ".G....W.", "GWWWWWWW"};
    const char* down[] = {"GGGGGGGW", ".G....W.", ".G....W.", "..G..W..", "..G..W..", "...GW...", "...GW..."};
    struct Case {
        ROWCOL col;
        CRect rect;
        const char* const* arrow; // null: no arrow
    };
    const Case cases[] = {
        {1, CRect(5, 3, 65, 23), up},      {2, CRect(5, 3, 65, 23), down},
        {2, CRect(5, 3, 14, 12), down}, // a cell just large enough: x and y at least one in
        {3, CRect(5, 3, 65, 23), nullptr}, // not a sort key
        {1, CRect(5, 3, 12, 23), nullptr}, // narrower than the arrow
        {1, CRect(5, 3, 65, 9), nullptr}, // lower than the arrow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.col << " in " << c.rect.Width() << "x" << c.rect.Height());
        QImage drawn = HeaderFace(sortHeader, c.rect, c.col);
        QImage kit = HeaderFace(plain, c.rect, c.col);
        // Without an arrow the sort header must match the kit's header over the whole picture, not
        // just where the arrow would be.
        if (!c.arrow) {
            EXPECT_TRUE(drawn == kit);
            continue;
        }
        // The arrow keeps two pixels free on the right and is centred in height, but starts at
        // least one pixel in. In the 60x20 cell it starts 50 across and 6 down. In the 9x9 cell
        // the sum gives -1 across, so 1 is used, and 1 down.
        const int x = c.rect.left + std::max(1, static_cast<int>(c.rect.Width()) - 8 - 2);
        const int y = c.rect.top + std::max(1, (static_cast<int>(c.rect.Height()) - 7) / 2);
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 8; ++column) {
                const char p = c.arrow[row][column];
                // A COLORREF has red in its lowest byte and a QRgb has blue there, so the grey is
                // put together channel by channel. A '.' takes its pixel from the kit's header at
                // the same place.
                QRgb expected = p == 'G'
                    ? 0xFF000000u | (GetRValue(grey) << 16 | GetGValue(grey) << 8 | GetBValue(grey))
                    : p == 'W' ? 0xFFFFFFFFu
                               : kit.pixel(x + column, y + row);
                EXPECT_EQ(drawn.pixel(x + column, y + row), expected) << "arrow pixel " << column << "," << row;
            }
    }
}

// Printed in black and white, the arrow's grey is ink like the rest.
TEST(SortHeader, ArrowsPrintInBlackAndWhiteWhenThePrintIsBlackAndWhite)
{
    SortedGrid grid;
    if (grid.GetParam() == nullptr)
        grid.SetParam(new CGXGridParam);
    CSortHeader header(&grid);
    const CRect rect(5, 3, 65, 23);
    // The same placement as in the test above, without the lower limit of one: the 60x20 cell is
    // large enough not to need it.
    const int x = rect.left + rect.Width() - 8 - 2, y = rect.top + (rect.Height() - 7) / 2;
    for (BOOL mono : {FALSE, TRUE}) {
        SCOPED_TRACE(mono ? "black and white" : "colours");
        CGXProperties properties;
        properties.m_bBlackWhite = mono;
        grid.GetParam()->SetProperties(&properties);
        CDC printer;
        ASSERT_TRUE(printer.CreateCompatibleDC(nullptr));
        CPrintInfo info;
        grid.OnGridBeginPrinting(&printer, &info);
        ASSERT_TRUE(grid.IsPrinting());
        // The header has to be drawn between the begin and end calls, while the grid reports that
        // it is printing.
        QImage drawn = HeaderFace(header, rect, 1);
        grid.OnGridEndPrinting(&printer, &info);
        // The face is the grid's to print in white; the arrow is the header's.
        std::set<QRgb> arrow;
        // Collects the colours in the arrow's box, wherever they lie. The alpha byte is forced to
        // opaque so that its content cannot split one colour into two.
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 8; ++column)
                arrow.insert(drawn.pixel(x + column, y + row) | 0xFF000000u);
        // The sets differ in one colour: the arrow's 0x808080 becomes black. White and the face's
        // 0xC0C0C0 are in both.
        const std::set<QRgb> inBlackAndWhite{0xFF000000u, 0xFFC0C0C0u, 0xFFFFFFFFu};
        const std::set<QRgb> inColours{0xFF808080u, 0xFFC0C0C0u, 0xFFFFFFFFu};
        EXPECT_EQ(arrow, mono ? inBlackAndWhite : inColours)
            << "the arrow's grey printed as ink, its white kept, the face showing through";
    }
    grid.GetParam()->SetProperties(nullptr);
}

TEST(CellTypes, TheirNamesAreTheirClassNames)
{
    SortedGrid grid;
    CDavedavNumeric numeric(&grid);
    CReadOnlyCheckListComboBox checkList(&grid);
    EXPECT_STREQ(RUNTIME_CLASS(CDavedavNumeric)->m_lpszClassName, "CDavedavNumeric");
    // Asked through the object as well as the class: a type without its own runtime class
    // declaration would answer here with its base's name.
    EXPECT_STREQ(numeric.GetRuntimeClass()->m_lpszClassName, "CDavedavNumeric");
    EXPECT_EQ(numeric.GetControlClassName(), "CDavedavNumeric");
    EXPECT_EQ(numeric.GetEditorId(), 0u);
    EXPECT_STREQ(checkList.GetRuntimeClass()->m_lpszClassName, "CReadOnlyCheckListComboBox");
    EXPECT_EQ(checkList.GetControlClassName(), "CReadOnlyCheckListComboBox");
    EXPECT_EQ(checkList.GetEditorId(), 0u);
    EXPECT_EQ(checkList.GetListId(), 0u);
    EXPECT_EQ(CSortHeader(&grid).GetControlClassName(), "CSortHeader");
}

namespace {

using matrel_test::Store;

// A cell control whose drawing fails: the paint goes on, the cell shows
// its value as it is.
class FailingControl : public CGXControl {
public:
    using CGXControl::CGXControl;
    void Draw(CDC*, CRect, ROWCOL, ROWCOL, const CGXStyle&, const CGXStyle*) override
    {
        AfxThrowNotSupportedException();
    }
    CString GetControlClassName() const override { return "FailingControl"; }
};
// An id of the test's own. It must differ from the ids of the other controls registered in the
// same grid, since styles pick their control by it.
constexpr WORD kFailingControl = 7001;

// A window of the kit's class joined with a grid that reports two of its
// columns as sort keys.
class ShowGridWnd : public CWnd, public COLEMatrel {
public:
    ShowGridWnd() : COLEMatrel(this, nullptr, FALSE) {}
    void ChangeLinkText() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return GXGridWindowProc(*this, *this, message, wParam, lParam,
                                [](CWnd& wnd, UINT m, WPARAM w, LPARAM l) { return wnd.CWnd::WindowProc(m, w, l); });
    }
    BOOL IsSorted(ROWCOL col, CGXSortInfo::SortOrder& order) override
    {
        // The test sets these columns, because their numbers are known only once the rowset is
        // attached.
        if (col == ascendingCol || col == descendingCol) {
            order = col == ascendingCol ? CGXSortInfo::ascending : CGXSortInfo::descending;
            return TRUE;
        }
        return FALSE;
    }
    // Starts as a number that stands for no column, so no header counts as sorted until a test
    // sets one.
    ROWCOL ascendingCol = GX_INVALID;
    ROWCOL descendingCol = GX_INVALID;
};

// Builds a small table in the in-memory store and shows it in a grid window with the library's
// number formatting and drawing installed. The test then chooses the controls and column widths.
class CellTypesInAGrid : public matrel_test::MemoryRowsets {
protected:
    void SetUp() override
    {
        MemoryRowsets::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        GXInit();
        auto column = &Column;
        std::vector<vogtesting::provider::Column> columns = {
            column("id", DBTYPE_I4),     column("price", DBTYPE_R8),   column("quantity", DBTYPE_I4),
            column("volume", DBTYPE_R8), column("amount", DBTYPE_R8),  column("wrapped", DBTYPE_R8),
            column("active", DBTYPE_I2), column("methods", DBTYPE_I4),
        };
        columns[0].key = true;
        ASSERT_TRUE(Store::Instance().AddTable("VogShowRep", columns, "Shown"));
        struct Row {
            LONG id;
            double price;
            LONG quantity;
            double volume, amount, wrapped;
            short active;
            LONG methods;
        };
        // The values are picked for the widths the test sets: a price of 1500000 in three
        // characters calls for 1M5, a quantity of 2000 in two for 2K, and a volume of twelve
        // digits in six has to be cut.
        const Row rows[] = {
            {1, 1500000, 2000, 123456789012.0, 12.5, 1500000, 1, 1},
            {2, 2500, 12, 5, -1234.5, 2500000, 0, 3},
            {3, 12.3456, 999, 42, 0.25, 7, 1, 0},
        };
        for (const Row& r : rows)
            ASSERT_GT(Store::Instance().Insert("VogShowRep",
                                               {CComVariant(r.id), CComVariant(r.price), CComVariant(r.quantity),
                                                CComVariant(r.volume), CComVariant(r.amount), CComVariant(r.wrapped),
                                                CComVariant(r.active), CComVariant(r.methods)}),
                      0);
        // Both objects are installed for the whole process, and before the grid's window exists,
        // so that its first paint already uses them.
        GXSetNumberFormatting(std::make_unique<CNumberFormatting>());
        GXSetDrawingAndFormatting(std::make_unique<CGXDavedavDrawingAndFormatting>());
        frame_ = new CFrameWnd;
        ASSERT_TRUE(frame_->Create(nullptr, "Cell types", WS_OVERLAPPEDWINDOW, CRect(0, 0, 620, 220)));
        ASSERT_TRUE(grid_.CWnd::Create(GX_GRIDWND_CLASS, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 180), frame_, 1));
        frame_->ShowWindow(SW_SHOW);
        GXInitializeGrid(grid_);
        grid_.AttachRowset(Open("VogShowRep"));
    }
    void TearDown() override
    {
        // The rowset is closed while the grid still has its window, and before the base class
        // takes the store down.
        if (grid_.GetSafeHwnd()) {
            grid_.CloseRowset();
            grid_.DestroyWindow();
        }
        if (frame_ && frame_->GetSafeHwnd())
            frame_->DestroyWindow();
        // Taken out after the windows are gone, so no cell is painted with half of the set-up
        // removed.
        GXSetNumberFormatting(nullptr);
        GXSetDrawingAndFormatting(nullptr);
        MemoryRowsets::TearDown();
    }
    ROWCOL Col(const char* name) { return grid_.GetColFromField(static_cast<short>(grid_.FindFieldByName(name))); }

    CFrameWnd* frame_ = nullptr;
    ShowGridWnd grid_;
};

} // namespace

TEST_F(CellTypesInAGrid, ArrowsSqueezedNumbersFillsCutsCheckBoxesAndAFailedCell)
{
    ShowGridWnd& grid = grid_;
    // Set before the picture is taken: the header asks IsSorted() as it draws, and until then
    // neither column would get an arrow.
    grid.ascendingCol = Col("amount");
    grid.descendingCol = Col("methods");
    // The grid takes over each control through the unique_ptr, and a cell style then names it by
    // id.
    grid.RegisterControl(IDS_CTRL_SORTHEADER, std::make_unique<CSortHeader>(&grid));
    grid.RegisterControl(IDS_CTRL_NUMERIC, std::make_unique<CDavedavNumeric>(&grid));
    grid.RegisterControl(IDS_CTRL_READONLYCHECKLIST, std::make_unique<CReadOnlyCheckListComboBox>(&grid));
    grid.ColHeaderStyle().SetControl(IDS_CTRL_SORTHEADER);
    CGXFont font;
    font.m_faceName = "DejaVu Sans Mono";
    font.m_size = 9;
    grid.StandardStyle().SetFont(font);
    CGXStyle numeric;
    numeric.SetControl(IDS_CTRL_NUMERIC).SetHorizontalAlignment(DT_RIGHT).SetVerticalAlignment(DT_VCENTER);
    // Columns three characters wide (1M5), two (2K), six (cut), wide
    // enough (right-aligned), and one with taller rows (the "#" fill).
    const int w = 7;
    // A width is a number of characters at 7 pixels each plus 6 spare: 27 for price, 20 for
    // quantity, 48 for volume and 76 for amount.
    struct Shown {
        const char* name;
        int width;
    } shown[] = {{"price", 3 * w + 6},
                 {"quantity", 2 * w + 6},
                 {"volume", 6 * w + 6},
                 {"amount", 10 * w + 6},
                 {"wrapped", 3 * w + 6}};
    for (const Shown& s : shown) {
        grid.SetStyleRange(CGXRange().SetCols(Col(s.name)), numeric);
        grid.SetColWidth(Col(s.name), Col(s.name), s.width);
    }
    CGXStyle check;
    check.SetControl(GX_IDS_CTRL_CHECKBOX);
    grid.SetStyleRange(CGXRange().SetCols(Col("active")), check);
    CGXStyle methods;
    methods.SetControl(IDS_CTRL_READONLYCHECKLIST).SetChoiceList("Methods\nbuy-in\nclose-out");
    grid.SetStyleRange(CGXRange().SetCols(Col("methods")), methods);
    grid.SetColWidth(Col("methods"), Col("methods"), 90);
    grid.RegisterControl(kFailingControl, std::make_unique<FailingControl>(&grid));
    // A style for a single cell wins over the one its column was given above, so just this amount
    // meets the failing control and the rest stay numeric.
    grid.SetStyleRange(CGXRange(2, Col("amount")), CGXStyle().SetControl(kFailingControl));
    grid.SetRowHeight(3, 3, 44);
    // Passes when a picture was written, which also needs the paint to survive the failing cell.
    // How the cells look is for the eye; the exact pixels are compared in the drawing tests.
    EXPECT_FALSE(vogtesting::gui::WriteScreenshot(*frame_, "matrel_cell_types").empty());
}

TEST(ReadOnlyCheckList, EnterOpensTheListAndNothingIsStored)
{
    GXInit();
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Check list", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    // The grid is a local object while the frame is on the heap, so the grid's window is destroyed
    // at the end before the frame's.
    CGXGridWnd grid;
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 380, 260), frame, 1));
    grid.Initialize();
    frame->ShowWindow(SW_SHOW);
    grid.SetRowCount(30);
    grid.SetColCount(2);
    grid.RegisterControl(IDS_CTRL_READONLYCHECKLIST, std::make_unique<CReadOnlyCheckListComboBox>(&grid));
    grid.SetStyleRange(
        CGXRange(2, 2),
        CGXStyle().SetControl(IDS_CTRL_READONLYCHECKLIST).SetChoiceList("Methods\nbuy-in\nclose-out").SetValue("1"));
    // F2 acts on the current cell, so the cell is chosen and the grid given the focus before the
    // key is sent.
    grid.SetCurrentCell(2, 2);
    grid.SetFocus();
    QTest::keyClick(grid.GetWidget(), Qt::Key_F2);
    ASSERT_TRUE(grid.IsEditing());
    // The grid owns the control since registration, so it is fetched back by its id to reach the
    // combo box it edits with.
    auto* cell = dynamic_cast<CReadOnlyCheckListComboBox*>(grid.GetRegisteredControl(IDS_CTRL_READONLYCHECKLIST));
    ASSERT_NE(cell, nullptr);
    CComboBox* combo = cell->GetComboBoxWnd();
    ASSERT_NE(combo, nullptr);
    // The Qt widget beneath the combo box is needed because its view tells whether the list is
    // open.
    auto* box = qobject_cast<QComboBox*>(combo->GetWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->view()->isVisible());
    // The key goes to the combo box and not to the grid. It has to open the list without ending
    // the edit, which is why both are checked afterwards.
    QTest::keyClick(combo->GetWidget(), Qt::Key_Return);
    EXPECT_TRUE(box->view()->isVisible()) << "Enter opens the list";
    EXPECT_TRUE(grid.IsEditing()) << "and ends nothing";
    // An item checked in the list is never stored.
    QRect second = box->view()->visualRect(box->model()->index(1, 0));
    // visualRect() gives viewport coordinates, so the click is sent to the viewport and not to the
    // view. Index 1 is the second entry.
    QTest::mouseClick(box->view()->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    box->hidePopup();
    // The list is closed first, then the edit ends normally instead of being cancelled. The cell
    // still reads "1", its value from the start, although an entry was clicked.
    EXPECT_TRUE(grid.EndEditing(TRUE));
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetValueRowCol(2, 2), "1");
    // Another key is the kit's: the cell does not take it.
    EXPECT_FALSE(cell->OnKeyDown('A', 1, 0));
    grid.DestroyWindow();
    frame->DestroyWindow();
}
