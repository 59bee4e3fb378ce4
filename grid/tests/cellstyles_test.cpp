// Cell styles over a table of the real provider in a window on the
// offscreen platform: values of every kind read back as the program reads
// them, the value colour rules laid over the cells in their order (the
// column's, the row's, the cell's own), a foreign column showing names for
// codes, and a date-time format change reaching one grid's base style.
#include "host_rowsets.h"

#include <gridkit/model/gxdefs.h>
#include <gridkit/model/stylesmap.h>
#include <gridkit/view/gridwnd.h>
#include <gridkit/view/gxinit.h>
#include <gtest/gtest.h>
#include <matrel/matrel.h>
#include <matrel/oledbparam.h>
#include <matrel/resource.h>
#include <matrel/sharedgrid.h>
#include <mfc/frame.h>
#include <string>
#include <utilities/localeformats.h>
#include <vogtesting/gui.h>

namespace {

// One object plays both parts, window and grid: it hands itself to COLEMatrel as the constructor's
// first argument. The using declaration below makes OnInitColInfo public, so a test can ask for
// the style of a column type without having a column of that type.
class BoardGridWnd : public CWnd, public COLEMatrel {
public:
    BoardGridWnd() : COLEMatrel(this, nullptr, FALSE) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Messages go to the kit's procedure, which gets the lambda as its way back to plain
        // window handling. The call there is qualified with CWnd:: because an unqualified virtual
        // call would land in this override again and recurse.
        return GXGridWindowProc(*this, *this, message, wParam, lParam,
                                [](CWnd& wnd, UINT m, WPARAM w, LPARAM l) { return wnd.CWnd::WindowProc(m, w, l); });
    }
    void ChangeLinkText() override {}
    using COLEMatrel::OnInitColInfo;
};

// Boards beside the demo exchange's: one with a price of four digits, one
// with news, one in a state the state table does not have; the state table
// names two states.
constexpr const char* kExtraRows =
    "VogSecBoardRep secBoardId.secCode=KILO secBoardId.boardId=MAIN statics.secName=\"Kilo Holdings\" "
    "statics.secShortName=\"Kilo\" statics.issuerId=ISSUER1 statics.currencyId=EUR statics.marketId=EQ "
    "statics.secClassId=equity statics.instrId=SHARE statics.lotSize=10 statics.priceDecimals=2 "
    "statics.negDealInitiator=2 statics.totVolume.value=0 statics.totValue.value=0 dynamics.secBoardState=HALTED "
    "dynamics.hasNews=True dynamics.refPrice=1234.50 dynamics.numTrades=0\n"
    "VogSecStatesRep secStateId=OPEN secStateName=\"Open for trading\" suspensionStatus=active\n"
    "VogSecStatesRep secStateId=CLOSED secStateName=\"Closed\" suspensionStatus=suspended\n";

class BoardGrid : public matrel_test::HostRowsets {
protected:
    void SetUp() override
    {
        GXInit();
        InitLocaleFormats();
        CSharedGrid::Init();
        StartExchange(kExtraRows);
        // A fatal assertion inside a helper leaves only that helper, so SetUp has to ask for it
        // before it goes on to open a rowset.
        ASSERT_FALSE(HasFatalFailure());
        rowset_ = Open("VogSecBoardRep");
        ASSERT_TRUE(rowset_);
        // Made with new and not deleted by the fixture: an MFC frame window frees itself once its
        // window is destroyed, which TearDown sees to.
        frame_ = new CFrameWnd;
        ASSERT_TRUE(frame_->Create(nullptr, "Boards", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 300)));
        ASSERT_TRUE(grid_.CWnd::Create(GX_GRIDWND_CLASS, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 260), frame_, 1));
        frame_->ShowWindow(SW_SHOW);
        GXInitializeGrid(grid_);
        grid_.AttachRowset(rowset_);
        ASSERT_NE(grid_.GetOLEDBParam(), nullptr);
    }
    void TearDown() override
    {
        // SetUp may have stopped at an assertion, so the handles are checked first. The grid's
        // window goes before its parent's, since grid_ is a member of the fixture and outlives the
        // frame.
        if (grid_.GetSafeHwnd())
            grid_.DestroyWindow();
        if (frame_ && frame_->GetSafeHwnd())
            frame_->DestroyWindow();
        // This reference is dropped before the base class tears down what the rowset was opened
        // from.
        rowset_.Release();
        HostRowsets::TearDown();
        CSharedGrid::Exit();
    }

    ROWCOL Col(const char* name) { return static_cast<ROWCOL>(grid_.FindColumnByName(name, -1)); }
    short Field(const char* name) { return grid_.GetFieldFromCol(Col(name)); }
    // The grid row of the board with that security code.
    ROWCOL Row(const char* code)
    {
        const ROWCOL col = Col("secBoardId.secCode");
        // Walks the records from 0 until a move fails, so no count is needed. Records and grid
        // rows are numbered apart, hence the conversion before the cell is read.
        for (long r = 0; grid_.GetOLEDBParam()->MoveToRecord(r); ++r) {
            const ROWCOL row = grid_.GetRowFromRecord(r);
            if (grid_.GetValue(row, col) == code)
                return row;
        }
        // The function returns a value, so a fatal assertion cannot be used here. The failure is
        // recorded and row 1 returned, which lets the caller run on with a row number it can use.
        ADD_FAILURE() << "no board " << code;
        return 1;
    }
    CGXStyle Style(ROWCOL row, ROWCOL col)
    {
        CGXStyle style;
        // With type 0 the result includes what the cell takes from its row and column; the colour
        // test depends on that. The base style test passes -1 with row 0 instead, to read a
        // column's own style.
        grid_.GetStyleRowCol(row, col, style, gxCopy, 0);
        return style;
    }

    CFrameWnd* frame_ = nullptr;
    BoardGridWnd grid_;
    CComPtr<IRowset> rowset_;
};

} // namespace

TEST_F(BoardGrid, ValuesOfEveryKindReadBack)
{
    // Each cell is read three ways. Text reads as the number 0, and extra is -1 unless the shown
    // text stands for a code: KILO stores 2 in statics.negDealInitiator, which reads back as
    // "either" with extra 2.
    struct Case {
        const char* board;
        const char* column;
        const char* value;
        double number;
        int extra;
    };
    const Case cases[] = {
        {"KILO", "statics.lotSize", "10", 10.0, -1},
        {"KILO", "dynamics.refPrice", "1234.50", 1234.5, -1},
        {"BOLT", "dynamics.refPrice", "24.50", 24.5, -1},
        {"ACME", "statics.secName", "Acme Industries plc", 0.0, -1},
        {"KILO", "statics.negDealInitiator", "either", 0.0, 2},
        {"ACME", "statics.negDealInitiator", "buy", 0.0, 0},
        {"KILO", "dynamics.hasNews", "True", 0.0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.board) + " " + c.column);
        const ROWCOL row = Row(c.board), col = Col(c.column);
        EXPECT_STREQ(grid_.GetValue(row, col).GetString(), c.value);
        EXPECT_DOUBLE_EQ(grid_.GetDoubleValue(row, c.column), c.number);
        EXPECT_EQ(grid_.GetExtraValue(row, c.column), c.extra);
    }
    // The shown number has the user's separators; the read one has none.
    EXPECT_STREQ(Style(Row("KILO"), Col("dynamics.refPrice")).GetValue().GetString(), "1,234.50");
    // A date shows in the user's format.
    const CString expiry = grid_.GetValue(Row("GB2030"), Col("statics.expiryDate"));
    // Looks for the year alone, because the order of the parts and their separators follow the
    // user's format.
    EXPECT_NE(std::string(expiry.GetString()).find("2030"), std::string::npos) << expiry.GetString();
    EXPECT_EQ(grid_.GetExtraValue(Row("GB2030"), "statics.expiryDate"), -1);
}

TEST_F(BoardGrid, ColumnTypesTakeTheirBaseStyles)
{
    struct Case {
        WORD type;
        WORD base;
        WORD valueType;
    };
    const Case cases[] = {
        {DBTYPE_I2, CSharedGrid::m_bsNumeric, GX_VT_NUMERIC},
        {DBTYPE_NUMERIC, CSharedGrid::m_bsNumeric, GX_VT_NUMERIC},
        {DBTYPE_WSTR, CSharedGrid::m_bsText, GX_VT_STRING},
        {DBTYPE_BSTR, CSharedGrid::m_bsRichText, GX_VT_STRING},
        {DBTYPE_BOOL, CSharedGrid::m_bsBoolean, GX_VT_STRING},
        {DBTYPE_DBDATE, CSharedGrid::m_bsDate, GX_VT_STRING},
        {DBTYPE_DBTIME, CSharedGrid::m_bsTime, GX_VT_STRING},
        {DBTYPE_GUID, CSharedGrid::m_bsGUID, GX_VT_STRING},
        {DBTYPE_BYTES, CSharedGrid::m_bsBinary, GX_VT_STRING},
        {DBTYPE_HCHAPTER, CSharedGrid::m_bsChapter, GX_VT_STRING},
        {DBTYPE_DBTIMESTAMP, CSharedGrid::m_bsDateTime, GX_VT_STRING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CGXStyle style;
        grid_.OnInitColInfo(c.type, 0, style);
        EXPECT_EQ(style.GetBaseStyle(), c.base);
        EXPECT_EQ(style.GetValueType(), c.valueType);
        // Of these types only the timestamp gets a length limit, the length of the current format
        // string, so the expected number is computed instead of written down.
        EXPECT_EQ(style.GetMaxLength(),
                  c.type == DBTYPE_DBTIMESTAMP ? static_cast<DWORD>(GetDateTimeFormatString().GetLength()) : 0u);
    }
    // A column's base style can be set anew, over its whole column.
    const ROWCOL name = Col("statics.secName");
    auto columnBase = [&] {
        CGXStyle column;
        grid_.GetStyleRowCol(0, name, column, gxCopy, -1);
        return column.GetBaseStyle();
    };
    // ResetBoundStyle takes a field number while SetColBaseStyle below takes a grid column. The
    // two numberings are separate, so Field() and Col() must not be swapped here.
    grid_.ResetBoundStyle(Field("statics.secName"), CSharedGrid::m_bsRichText);
    EXPECT_EQ(columnBase(), CSharedGrid::m_bsRichText);
    CGXStyle date;
    date.SetBaseStyle(CSharedGrid::m_bsDate);
    grid_.SetColBaseStyle(name, date);
    EXPECT_EQ(columnBase(), CSharedGrid::m_bsDate);

    CGXStyle style;
    // MFC exceptions are thrown as pointers and freed with Delete(), so the test catches this one
    // itself and keeps the outcome in a flag.
    bool refused = false;
    try {
        grid_.OnInitColInfo(DBTYPE_VARIANT, 0, style);
    } catch (CNotSupportedException* e) {
        refused = true;
        e->Delete();
    }
    EXPECT_TRUE(refused);
}

// The whole column's rule, then a row's, then the cell's own: each later
// one wins where they meet.
TEST_F(BoardGrid, ColourRulesAreLaidInTheirOrder)
{
    const COLORREF red = RGB(255, 0, 0), yellow = RGB(255, 255, 0);
    const COLORREF blue = RGB(0, 0, 160), green = RGB(200, 255, 200);
    const COLORREF white = RGB(255, 255, 255), grey = RGB(96, 96, 96);
    CFieldColorFilterArray& rules = grid_.GetFieldColorFilters();
    // The last two arguments set how far a rule reaches: FALSE, FALSE colours the matching cell,
    // TRUE, FALSE the whole row of the match, and FALSE, TRUE the whole column, with a marker text
    // in place of a value.
    rules.SetValueColor(Field("statics.lotSize"), "10", red, yellow, 2, FALSE, FALSE);
    rules.SetValueColor(Field("statics.secName"), "Bolt Works Ltd", blue, green, 2, TRUE, FALSE);
    rules.SetValueColor(Field("dynamics.refPrice"), "#ENTIRE COLUMN#", white, grey, 2, FALSE, TRUE);
    // The coloured columns beside the names, for the picture.
    grid_.MoveCols(Col("statics.lotSize"), Col("statics.lotSize"), 4, 0);
    // The column is looked up after the first move, which may have shifted it. The rules are
    // unaffected by the moves because they are keyed by field.
    grid_.MoveCols(Col("dynamics.refPrice"), Col("dynamics.refPrice"), 5, 0);
    grid_.Redraw();

    struct Case {
        const char* board;
        const char* column;
        COLORREF text, back;
    };
    const Case cases[] = {
        {"KILO", "statics.lotSize", red, yellow}, // its own rule
        {"BOLT", "statics.lotSize", red, yellow}, // its own rule over the row's
        {"BOLT", "statics.secName", blue, green}, // the row's
        {"BOLT", "dynamics.refPrice", blue, green}, // the row's over the column's
        {"ACME", "dynamics.refPrice", white, grey}, // the column's
        {"KILO", "dynamics.refPrice", white, grey},
    };
    // BOLT meets all three rules. The column rule makes its price white on grey, the row rule
    // turns that into blue on green, and its lot size of 10 then takes red on yellow over the
    // row's colours.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.board) + " " + c.column);
        const CGXStyle style = Style(Row(c.board), Col(c.column));
        EXPECT_EQ(style.GetTextColor(), c.text);
        EXPECT_EQ(style.GetInterior(), c.back);
    }
    const CGXStyle plain = Style(Row("ACME"), Col("statics.lotSize"));
    // An interior that is not included in the style has no meaningful colour, so that is asked
    // before the comparison.
    EXPECT_FALSE(plain.GetIncludeInterior() && plain.GetInterior() == yellow);
    // A cell its own rule matches gives negative numbers its text colour.
    Style(Row("KILO"), Col("statics.lotSize"));
    // The attribute sits on the grid's standard style and is set while a cell's style is composed,
    // so it describes the cell asked for last. That is why Style() runs right before each check.
    // The colour is stored as decimal text: RGB(255, 0, 0) is 255.
    EXPECT_EQ(grid_.StandardStyle().GetUserAttribute(GX_IDS_UA_NEGATIVECOLOR), CString(std::to_string(red).c_str()));
    Style(Row("ACME"), Col("statics.lotSize"));
    EXPECT_EQ(grid_.StandardStyle().GetUserAttribute(GX_IDS_UA_NEGATIVECOLOR),
              CString(std::to_string(CSharedGrid::GetColor(IDS_COLOR_NEGATIVE)).c_str()));

    // Painting is done from the message loop, so the events run until nothing is left to redraw; a
    // picture taken earlier could show the old colours.
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return grid_.GetDirtyRegion().IsEmpty(); }));
    EXPECT_FALSE(vogtesting::gui::WriteScreenshot(*frame_, "matrel_cell_colours").empty());
}

TEST_F(BoardGrid, AForeignColumnShowsNamesForCodes)
{
    CComPtr<IRowset> states = Open("VogSecStatesRep");
    ASSERT_TRUE(states);
    const ROWCOL before = grid_.GetColCount();
    // Names must match exactly, letter case included.
    EXPECT_LT(grid_.AddForeignColumn(states, "dynamics.secBoardState", "secstateid", "secStateName", "State"), 0);
    // A refused call returns a negative number and must leave the grid as it was, which the column
    // count shows after all three: a key, a name and a board column that do not match.
    EXPECT_LT(grid_.AddForeignColumn(states, "dynamics.secBoardState", "secStateId", "SecStateName", "State"), 0);
    EXPECT_LT(grid_.AddForeignColumn(states, "secBoardState", "secStateId", "secStateName", "State"), 0);
    EXPECT_EQ(grid_.GetColCount(), before);

    // The result is a field number, not a column, so the new column is found by its heading,
    // "State".
    const int field = grid_.AddForeignColumn(states, "dynamics.secBoardState", "secStateId", "secStateName", "State");
    ASSERT_GE(field, 0);
    EXPECT_EQ(grid_.GetColCount(), before + 1);
    EXPECT_TRUE(grid_.IsForeignField(field));
    EXPECT_TRUE(grid_.IsForeignColumn(Col("State")));
    struct Case {
        const char* board;
        const char* name;
    };
    // KILO is HALTED, a state the state table has no row for, so its name is empty and the code
    // does not show through.
    for (const Case& c : {Case{"ACME", "Open for trading"}, Case{"BOLT", "Open for trading"}, Case{"KILO", ""}}) {
        SCOPED_TRACE(c.board);
        EXPECT_STREQ(grid_.GetValue(Row(c.board), "State").GetString(), c.name);
    }
}

TEST_F(BoardGrid, ADateTimeFormatChangeReachesThisGridOnly)
{
    BoardGridWnd other;
    ASSERT_TRUE(other.CWnd::Create(GX_GRIDWND_CLASS, "", WS_CHILD, CRect(0, 0, 100, 100), frame_, 2));
    GXInitializeGrid(other);
    auto format = [](COLEMatrel& grid) {
        return grid.GetStylesMap()->LookupStyle(CSharedGrid::m_bsDateTime)->GetUserAttribute(GX_IDS_UA_CUSTOMFORMAT);
    };
    const CString before = format(other);
    // A wrong format is planted first; without it the check below would pass even if the change
    // handler did nothing.
    grid_.GetStylesMap()->LookupStyle(CSharedGrid::m_bsDateTime)->SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, "stale");
    grid_.OnGridWinIniChange("intl");
    EXPECT_EQ(format(grid_), GetDateTimeFormatString());
    EXPECT_EQ(format(other), before);
    other.DestroyWindow();
}

TEST(Tolerances, NearZeroNearEqualAndRichText)
{
    EXPECT_TRUE(NearZero(1e-9));
    // The limit lies between 1e-9 and 1e-8 and applies to either sign.
    EXPECT_FALSE(NearZero(1e-8));
    EXPECT_TRUE(NearZero(-1e-9));
    // In binary floating point 0.1 + 0.2 comes out slightly above 0.3, so == would fail here. A
    // difference of 1e-5 at 1.0 is already too much.
    EXPECT_TRUE(NearEqual(0.1 + 0.2, 0.3));
    EXPECT_FALSE(NearEqual(1.0, 1.00001));
    struct Case {
        const char* text;
        BOOL rich;
    };
    // The mark is the five characters {\rtf in lower case at the start: nothing need follow them,
    // four of them are too few, and capitals do not count.
    for (const Case& c : {Case{"{\\rtf1 x}", TRUE}, Case{"{\\rtf", TRUE}, Case{"{\\RTF1", FALSE}, Case{"{\\rt", FALSE},
                          Case{"", FALSE}}) {
        CString text(c.text);
        EXPECT_EQ(IsRichText(text), c.rich) << c.text;
    }
}
