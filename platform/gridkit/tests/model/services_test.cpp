// The grid's services: sorting through the replaceable implementation and
// header clicks, the number formatting and drawing helpers, cell controls,
// find, copying as text and sizing columns to their content.
#include <gridkit/model/browsergrid.h>
#include <gridkit/model/formatting.h>

#include <gtest/gtest.h>
#include <vector>

namespace {

// Five rows of fruit names in column 1 and their first row in column 2.
class ServicesTest : public ::testing::Test {
protected:
    // Runs before each test, and the sorting test calls it again for every case. It therefore
    // writes every cell the tests start from, but it sets no row heights, so a caller that changed
    // them has to clear them itself.
    void SetUp() override
    {
        grid.OnGridInitialUpdate();
        grid.SetFontUnit(CSize(8, 16));
        grid.SetRowCount(5);
        grid.SetColCount(2);
        grid.SetViewportSize(CSize(400, 200));
        // The mix is deliberate: two numbers whose order as text differs from their order by
        // value, and one capital that sorts ahead of the small letters only when case counts.
        const char* names[] = {"pear", "10", "apple", "9", "Banana"};
        for (ROWCOL row = 1; row <= 5; ++row) {
            grid.SetValueRange(CGXRange(row, 1), names[row - 1]);
            CString id;
            // The text names the row the record started in, so column 2 shows where each row went
            // after a sort: "r4" marks the row that held "9".
            id.Format("r%u", row);
            grid.SetValueRange(CGXRange(row, 2), id);
        }
    }
    std::vector<CString> Column(ROWCOL col)
    {
        std::vector<CString> values;
        for (ROWCOL row = 1; row <= grid.GetRowCount(); ++row)
            values.push_back(grid.GetValueRowCol(row, col));
        return values;
    }
    CGXGridCore grid;
};

TEST_F(ServicesTest, RowsSortByTypeAndOrderAndCarryTheirCellsAndHeights)
{
    struct Case {
        CGXSortInfo::SortType type;
        CGXSortInfo::SortOrder order;
        std::vector<CString> ids;
    };
    // Autodetect puts numbers by value before text and ignores case: 9, 10, apple, Banana, pear.
    // Alphanumeric compares characters, so "10" comes before "9" and "Banana" before "apple".
    // Numeric puts the cells that are not numbers first, in text order, and then 9 and 10.
    const std::vector<Case> cases = {
        {CGXSortInfo::autodetect, CGXSortInfo::ascending, {"r4", "r2", "r3", "r5", "r1"}},
        {CGXSortInfo::autodetect, CGXSortInfo::descending, {"r1", "r5", "r3", "r2", "r4"}},
        {CGXSortInfo::alphanumeric, CGXSortInfo::ascending, {"r2", "r4", "r5", "r3", "r1"}},
        {CGXSortInfo::numeric, CGXSortInfo::ascending, {"r3", "r5", "r1", "r4", "r2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.order);
        // The previous case left the rows sorted, so the contents are written afresh. The heights
        // are emptied as well, because the 33 pixels travelled with their row and would otherwise
        // stay where the last sort put them.
        SetUp();
        grid.GetParam()->m_rowHeights.RemoveAll();
        grid.SetRowHeight(4, 4, 33);
        CGXSortInfoArray info;
        info.Add(CGXSortInfo{1, c.type, c.order});
        ASSERT_TRUE(grid.SortRows(CGXRange().SetTable(), info));
        EXPECT_EQ(Column(2), c.ids);
        // The tall row has to be wherever "r4" landed, which is row 1 for the ascending autodetect
        // case and row 5 for the descending one. The other rows keep the default of 20.
        for (ROWCOL row = 1; row <= 5; ++row)
            EXPECT_EQ(grid.GetRowHeight(row), grid.GetValueRowCol(row, 2) == "r4" ? 33 : 20);
    }
}

// Records every sort request instead of sorting.
class RecordingSort : public CGXGridSortImp {
public:
    // Reads the first key without checking the count, so a request must carry at least one. The
    // rows stay untouched, which lets the header test look at the requests alone.
    void SortRows(CGXGridCore*, const CGXRange& range, CGXSortInfoArray& info, UINT flags) override
    {
        requests.push_back({range.IsTable(), info[0].nRC, info[0].sortOrder, flags});
    }
    struct Request {
        BOOL table;
        ROWCOL col;
        CGXSortInfo::SortOrder order;
        UINT flags;
    };
    std::vector<Request> requests;
};

TEST_F(ServicesTest, HeaderClicksReachTheInstalledSortAndToggleTheOrder)
{
    auto recording = std::make_unique<RecordingSort>();
    // The grid takes ownership of the recorder on the next line, so this plain pointer is good
    // only while that sort stays installed. Every read through it comes before SetSortImp(nullptr)
    // below.
    RecordingSort* sort = recording.get();
    grid.SetSortImp(std::move(recording));
    // Sorting by header click is off until the parameter turns it on. This click must return FALSE
    // and leave no request, which the count of three further down confirms.
    EXPECT_FALSE(grid.OnLButtonClickedRowCol(0, 1, GX_SMART, CPoint()));
    grid.GetParam()->SetSortOnHeaderClick(TRUE);
    EXPECT_TRUE(grid.OnLButtonClickedRowCol(0, 1, GX_SMART, CPoint()));
    EXPECT_TRUE(grid.OnLButtonClickedRowCol(0, 1, GX_SMART, CPoint()));
    EXPECT_TRUE(grid.OnLButtonClickedRowCol(0, 2, GX_SMART, CPoint()));
    // Clicks that must not sort: a cell below the header row, the corner above the row headers,
    // and a header past the second and last column.
    EXPECT_FALSE(grid.OnLButtonClickedRowCol(1, 1, GX_SMART, CPoint()));
    EXPECT_FALSE(grid.OnLButtonClickedRowCol(0, 0, GX_SMART, CPoint()));
    EXPECT_FALSE(grid.OnLButtonClickedRowCol(0, 3, GX_SMART, CPoint()));
    ASSERT_EQ(sort->requests.size(), 3u);
    EXPECT_TRUE(sort->requests[0].table);
    EXPECT_EQ(sort->requests[0].order, CGXSortInfo::ascending);
    // A second click on the same header turns the order round, while the first click on another
    // column starts again at ascending.
    EXPECT_EQ(sort->requests[1].order, CGXSortInfo::descending);
    EXPECT_EQ(sort->requests[2].col, 2u);
    EXPECT_EQ(sort->requests[2].order, CGXSortInfo::ascending);
    EXPECT_EQ(sort->requests[2].flags, GX_SMART);

    grid.SetSortImp(nullptr);
    CGXSortInfoArray info;
    info.Add(CGXSortInfo{1});
    // With no implementation installed both ways of sorting report failure and the rows stay as
    // they were, so "pear" is still in row 1.
    EXPECT_FALSE(grid.SortRows(CGXRange().SetTable(), info));
    EXPECT_FALSE(grid.OnLButtonClickedRowCol(0, 1, GX_SMART, CPoint()));
    EXPECT_EQ(grid.GetValueRowCol(1, 1), "pear");
}

// Five records whose values count down, so a sort reverses them.
class CountdownGrid : public CGXBrowserGrid {
public:
    // The test never sets a row count. The grid learns its five rows from this answer, which
    // accepts records 0 to 4 only.
    BOOL MoveTo(ROWCOL row) override { return GetRecordFromRow(row) >= 0 && GetRecordFromRow(row) < 5; }
    BOOL OnLoadCellStyle(ROWCOL row, ROWCOL, CGXStyle& style, LPCSTR) override
    {
        CString text;
        // Record 0 gives "5" and record 4 gives "1". The text depends on the record and not on the
        // row, so it follows the record when a sort changes which row shows it.
        text.Format("%d", 5 - static_cast<int>(GetRecordFromRow(row)));
        style.SetValue(text);
        return TRUE;
    }
};

TEST(BrowserSortTest, ABrowseGridSortsItsDisplayRows)
{
    CountdownGrid grid;
    grid.OnGridInitialUpdate();
    grid.SetColCount(1);
    CGXSortInfoArray info;
    info.Add(CGXSortInfo{1});
    ASSERT_TRUE(grid.SortRows(CGXRange().SetTable(), info));
    EXPECT_EQ(grid.GetRowCount(), 5u);
    // The records themselves stay put and only the mapping from row to record changes: row 1 now
    // shows record 4, whose value is 5 - 4 = 1.
    for (ROWCOL row = 1; row <= 5; ++row)
        EXPECT_EQ(grid.GetRecordFromRow(row), static_cast<LONG>(5 - row));
    EXPECT_EQ(grid.GetValueRowCol(1, 1), "1");
}

TEST(NumberFormattingTest, KindsPlacesAndReading)
{
    struct Format {
        BOOL hasFormat;
        WORD kind;
        WORD places;
        const char* value;
        const char* shown;
    };
    // Kind 2 pads to the given places, kind 3 adds no zeros and kind 1 writes an exponent. A style
    // without a format, a kind of 7, text that is no number and an empty value all come back
    // unchanged.
    const std::vector<Format> formats = {
        {TRUE, 2, 3, "1234.5", "1234.500"},
        {TRUE, 3, 4, "0.5", "0.5"},
        {TRUE, 1, 2, "1234.5", "1.23e+03"},
        {FALSE, 0, 0, "1234.5", "1234.5"},
        {TRUE, 7, 0, "1.7", "1.7"},
        {TRUE, 2, 1, "abc", "abc"},
        {TRUE, 2, 0, "", ""},
    };
    CGXAbstractNumberFormattingImp& numbers = GXGetNumberFormatting();
    for (const Format& f : formats) {
        SCOPED_TRACE(f.value);
        CGXStyle style;
        style.SetValue(f.value);
        if (f.hasFormat)
            style.SetFormat(f.kind).SetPlaces(f.places);
        // The null second argument makes the formatting take the value from the style.
        EXPECT_EQ(numbers.FormatValue(style, nullptr), f.shown);
    }
    struct Read {
        const char* text;
        BOOL number;
        double value;
        unsigned kind;
        unsigned places;
    };
    // Blanks around a number are skipped and trailing zeros count as places, so " 1.50 " has two.
    // An exponent makes the kind 1. Thousands separators, leftover characters and a number too
    // large for a double, such as 1e999, are refused.
    const std::vector<Read> reads = {
        {"12", TRUE, 12, 2, 0},    {" 1.50 ", TRUE, 1.5, 2, 2}, {"-3e2", TRUE, -300, 1, 0}, {"+5", TRUE, 5, 2, 0},
        {"1,234", FALSE, 0, 0, 0}, {"", FALSE, 0, 0, 0},        {"abc", FALSE, 0, 0, 0},    {"1.2.3", FALSE, 0, 0, 0},
        {"5-", FALSE, 0, 0, 0},    {"e5", FALSE, 0, 0, 0},      {"1e999", FALSE, 0, 0, 0},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.text);
        double value = 0;
        // Starting at 99, which no row expects, shows up a successful call that forgets to fill in
        // the kind or the places.
        unsigned kind = 99, places = 99;
        EXPECT_EQ(numbers.ParseNumber(r.text, value, &kind, &places), r.number);
        if (r.number) {
            EXPECT_DOUBLE_EQ(value, r.value);
            EXPECT_EQ(kind, r.kind);
            EXPECT_EQ(places, r.places);
        }
    }
    double unused = 0;
    EXPECT_FALSE(numbers.ParseNumber(nullptr, unused));
}

// A formatting that shows every value in brackets.
class BracketFormatting : public CGXNumberFormattingImp {
public:
    CString FormatValue(const CGXStyle& style, LPCSTR value) override
    {
        return "[" + CGXNumberFormattingImp::FormatValue(style, value) + "]";
    }
};

TEST_F(ServicesTest, TheProcessWideFormattingCanBeReplaced)
{
    GXSetNumberFormatting(std::make_unique<BracketFormatting>());
    EXPECT_EQ(grid.GetDisplayText(1, 1), "[pear]");
    // Null brings the built-in formatting back. It has to happen before the test ends, since the
    // replacement is shared by the whole process and later tests would see brackets.
    GXSetNumberFormatting(nullptr);
    EXPECT_EQ(grid.GetDisplayText(1, 1), "pear");
    double value = 0;
    unsigned kind = 0, places = 0;
    EXPECT_TRUE(GXGetDrawingAndFormatting().TestNumber("2.25", value, kind, places));
    EXPECT_EQ(places, 2u);
}

TEST(DrawingAndFormattingTest, LinesBreakAtBlanksAndLineEnds)
{
    // Every character is 8 wide, so the width of 40 passed below holds five of them.
    auto measure = [](const void*, LPCSTR, int length) { return length * 8; };
    struct Case {
        const char* text;
        int maxLines;
        std::vector<std::pair<int, int>> lines;
    };
    // Each pair is a start and a length. The blank at a break belongs to neither line: "world"
    // starts at 6, after the blank at 5. A carriage return and line feed make one break, a word
    // without blanks is cut at five characters, and text beyond the line limit is dropped.
    const std::vector<Case> cases = {
        {"hello world foo", 32, {{0, 5}, {6, 5}, {12, 3}}},
        {"a\r\nb", 32, {{0, 1}, {3, 1}}},
        {"abcdefghij", 32, {{0, 5}, {5, 5}}},
        {"one two three four", 2, {{0, 3}, {4, 3}}},
        {"", 32, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::pair<int, int>> lines;
        GXGetDrawingAndFormatting().SplitLines(c.text, 40, measure, nullptr, lines, c.maxLines);
        EXPECT_EQ(lines, c.lines);
    }
}

class TestControl : public CGXControl {
public:
    TestControl(CGXGridCore* grid, BOOL stores) : CGXControl(grid), m_stores(stores) {}
    void Draw(CDC*, CRect, ROWCOL, ROWCOL, const CGXStyle&, const CGXStyle*) override {}
    BOOL GetControlText(CString& text, ROWCOL, ROWCOL, LPCSTR, const CGXStyle& style) override
    {
        text = "<" + style.GetValue() + ">";
        return TRUE;
    }
    CString GetControlClassName() const override { return "TestControl"; }
    BOOL CanEdit() const override { return TRUE; }
    BOOL Activate(ROWCOL, ROWCOL, const CString& text, const CGXStyle&) override
    {
        m_active = TRUE;
        m_text = text;
        return TRUE;
    }
    void Deactivate() override { m_active = FALSE; }
    BOOL IsActive() const override { return m_active; }
    BOOL GetCurrentText(CString& text) override
    {
        text = m_text;
        return m_active;
    }
    // When m_stores is FALSE the base class is not called at all, so nothing is written and the
    // edit stays open.
    BOOL Store() override { return m_stores && CGXControl::Store(); }
    CString m_text;

private:
    BOOL m_active = FALSE;
    BOOL m_stores;
};

TEST_F(ServicesTest, ControlsByIdentifierGiveTextAndTakeEdits)
{
    // A style may name a control before one is registered under that number; until then the lookup
    // gives null.
    grid.SetStyleRange(CGXRange().SetCols(2), CGXStyle().SetControl(7000));
    EXPECT_EQ(grid.GetControl(1, 2), nullptr);
    grid.RegisterControl(7000, std::make_unique<TestControl>(&grid, TRUE));
    ASSERT_NE(grid.GetControl(1, 2), nullptr);
    EXPECT_EQ(grid.GetControl(1, 2)->GetControlClassName(), "TestControl");
    EXPECT_EQ(grid.GetControl(1, 1), nullptr);
    EXPECT_EQ(grid.GetControl(9, 2), nullptr);
    EXPECT_EQ(grid.GetDisplayText(1, 2), "<r1>");
    EXPECT_EQ(grid.GetControl(2, 2)->GetCellRect(2, 2), grid.CalcRectFromRowCol(2, 2));

    grid.SetCurrentCell(1, 2);
    EXPECT_TRUE(grid.TransferCurrentCell()) << "nothing is edited";
    ASSERT_TRUE(grid.StartEditing());
    // The cast holds because TestControl is the only class registered here. Setting m_text stands
    // for typing, and the transfer stores it as it is, without the angle brackets of the display
    // text.
    static_cast<TestControl*>(grid.GetEditingControl())->m_text = "typed";
    EXPECT_TRUE(grid.TransferCurrentCell());
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetValueRowCol(1, 2), "typed");

    grid.RegisterControl(7000, std::make_unique<TestControl>(&grid, FALSE));
    ASSERT_TRUE(grid.StartEditing());
    EXPECT_FALSE(grid.TransferCurrentCell()) << "a control that cannot store keeps the edit";
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_FALSE(grid.SetCurrentCell(2, 2)) << "and the current cell";
    grid.RegisterControl(7000, nullptr);
    EXPECT_FALSE(grid.IsEditing()) << "the edit ends with its control";
    EXPECT_EQ(grid.GetRegisteredControl(7000), nullptr);
    EXPECT_TRUE(grid.TransferCurrentCell());
    EXPECT_EQ(grid.GetValueRowCol(1, 2), "typed");
}

TEST_F(ServicesTest, FindGoesCellByCellAndKeepsItsState)
{
    struct Step {
        const char* text;
        BOOL down;
        BOOL matchCase;
        BOOL found;
        ROWCOL row, col;
    };
    // The steps build on each other: each search starts next to the cell where the last one ended,
    // and a failed one leaves the current cell alone. The search state is updated even when
    // nothing is found.
    const std::vector<Step> steps = {
        {"an", TRUE, FALSE, TRUE, 5, 1}, // from (1,1): Banana
        {"r", TRUE, FALSE, TRUE, 5, 2}, // the next cell on
        {"r", TRUE, FALSE, FALSE, 5, 2}, // nothing after the last cell
        {"P", FALSE, TRUE, FALSE, 5, 2}, // case counts
        {"p", FALSE, FALSE, TRUE, 3, 1}, // upwards: apple
        {"pear", FALSE, FALSE, TRUE, 1, 1},
    };
    grid.SetCurrentCell(1, 1);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        EXPECT_EQ(grid.OnFindNext(s.text, s.down, s.matchCase), s.found);
        EXPECT_TRUE(grid.IsCurrentCell(s.row, s.col));
        EXPECT_EQ(grid.GetFindState().text, s.text);
        EXPECT_EQ(grid.GetFindState().down, s.down);
    }
    EXPECT_FALSE(grid.OnFindNext("", TRUE, FALSE));
}

TEST_F(ServicesTest, CopyGivesTabSeparatedText)
{
    CString text;
    EXPECT_FALSE(grid.CopyTextToString(text));
    grid.SetCurrentCell(3, 1);
    ASSERT_TRUE(grid.CopyTextToString(text));
    EXPECT_EQ(text, "apple\r\n");
    grid.SetValueRange(CGXRange(1, 2), "a\tb\nc");
    grid.SelectRange(CGXRange(1, 1, 2, 2));
    grid.SelectRange(CGXRange(4, 2));
    ASSERT_TRUE(grid.CopyTextToString(text));
    // The output spans rows 1 to 4 and both columns, the bounds of the two selections. Cells
    // inside it that are not selected stay empty but keep their tab, as in row 3. A tab or line
    // feed within a value becomes a blank, so it cannot split the cell.
    EXPECT_EQ(text, "pear\ta b c\r\n10\tr2\r\n\t\r\n\tr4\r\n");
}

TEST_F(ServicesTest, ColumnsFitTheirWidestTextWithinTheLimit)
{
    ASSERT_TRUE(grid.ResizeColWidthsToFit(CGXRange().SetCols(1, 2)));
    EXPECT_EQ(grid.GetColWidth(1), 6 * 8 + 6); // "Banana"
    EXPECT_EQ(grid.GetColWidth(2), 2 * 8 + 6);
    grid.SetValueRange(CGXRange(0, 1), "Fruit name");
    grid.GetParam()->m_nMaxColWidth = 8;
    ASSERT_TRUE(grid.ResizeColWidthsToFit(CGXRange().SetCols(1)));
    // The header text counts too: ten characters would need 10 * 8 + 6 = 86 pixels. The limit is
    // in characters and caps the width at 8 * 8 = 64, with no margin added.
    EXPECT_EQ(grid.GetColWidth(1), 8 * 8);
    EXPECT_FALSE(grid.ResizeColWidthsToFit(CGXRange().SetCols(3)));
}

} // namespace
