// Styles: combination in each mode, base-style chains down to the standard
// style, the cell's style path, per-grid copies of one map, the archive.
#include <gridkit/model/gridcore.h>

#include "support.h"

#include <gtest/gtest.h>
#include <mfc/exceptions.h>
#include <mfc/file.h>
#include <vector>

namespace {

// Shares the value and attribute 51019 with Source(); the text colour is found only here, and the
// interior and attribute 51020 only there. Each mode can so be checked on a clash and on a setting
// that one side lacks.
CGXStyle Target()
{
    CGXStyle s;
    s.SetValue("target").SetTextColor(RGB(1, 1, 1)).SetUserAttribute(51019, "T");
    return s;
}

CGXStyle Source()
{
    CGXStyle s;
    s.SetValue("source").SetInterior(RGB(2, 2, 2)).SetUserAttribute(51019, "S").SetUserAttribute(51020, "F");
    return s;
}

TEST(StyleTest, CombinationInEachMode)
{
    struct Case {
        GXModifyType mode;
        BOOL hasValue;
        const char* value;
        BOOL hasText;
        BOOL hasInterior;
        const char* checked;
        const char* unchecked;
    };
    // Override lets the source win a clash, and apply-new fills in only what the target lacks.
    // Copy replaces the whole style, so the target's text colour goes. Exclude removes whatever
    // the source has set, which leaves just the text colour.
    const std::vector<Case> cases = {
        {gxOverride, TRUE, "source", TRUE, TRUE, "S", "F"},
        {gxApplyNew, TRUE, "target", TRUE, TRUE, "T", "F"},
        {gxCopy, TRUE, "source", FALSE, TRUE, "S", "F"},
        {gxExclude, FALSE, "", TRUE, FALSE, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CGXStyle style = Target();
        style.ChangeStyle(Source(), c.mode);
        EXPECT_EQ(style.GetIncludeValue(), c.hasValue);
        EXPECT_EQ(style.GetValue(), c.value);
        EXPECT_EQ(style.GetIncludeTextColor(), c.hasText);
        EXPECT_EQ(style.GetIncludeInterior(), c.hasInterior);
        EXPECT_EQ(style.GetUserAttribute(51019), c.checked);
        EXPECT_EQ(style.GetUserAttribute(51020), c.unchecked);
    }
}

TEST(StyleTest, NumberFormatKindsAndPlacesHaveTheirRanges)
{
    CGXStyle style;
    EXPECT_EQ(style.SetFormat(31).SetPlaces(15).GetFormat(), 31);
    // 31 and 15 are the highest values accepted. One more throws before anything is stored, so the
    // checks below still find the earlier settings.
    EXPECT_TRUE(ThrowsAndDeletes<CNotSupportedException>([&] { style.SetFormat(32); }));
    EXPECT_TRUE(ThrowsAndDeletes<CNotSupportedException>([&] { style.SetPlaces(16); }));
    EXPECT_EQ(style.GetFormat(), 31);
    EXPECT_EQ(style.GetPlaces(), 15);
}

class StylesMapTest : public ::testing::Test {
protected:
    // Builds the chain Bottom, Middle, Top, registered from its far end because each style needs
    // the id of its base. Middle sets its own text colour over Top's, while Top's alignment is set
    // nowhere else.
    void SetUp() override
    {
        map.CreateStandardStyles();
        CGXStyle top;
        top.SetHorizontalAlignment(DT_RIGHT).SetTextColor(RGB(0, 0, 255));
        topId = map.RegisterStyle("Top", top, TRUE);
        CGXStyle middle;
        middle.SetBaseStyle(topId).SetControl(5966).SetTextColor(RGB(255, 0, 0));
        middleId = map.RegisterStyle("Middle", middle);
        CGXStyle bottom;
        bottom.SetBaseStyle(middleId).SetUserAttribute(GX_IDS_UA_NUMBERKIND, 3L);
        bottomId = map.RegisterStyle("Bottom", bottom);
    }
    CGXStylesMap map;
    WORD topId = 0, middleId = 0, bottomId = 0;
};

TEST_F(StylesMapTest, BaseStyleChainsEndAtTheStandardStyle)
{
    struct Case {
        WORD base;
        UINT align;
        COLORREF text;
        WORD control;
        const char* kind;
    };
    // The nearest style that has a setting wins. From Bottom, the number kind is its own, the red
    // text and the control come from Middle, the right alignment from Top, and the white interior
    // from the standard style.
    const std::vector<Case> cases = {
        {0, DT_LEFT, RGB(0, 0, 0), GX_IDS_CTRL_EDIT, ""},
        {topId, DT_RIGHT, RGB(0, 0, 255), GX_IDS_CTRL_EDIT, ""},
        {middleId, DT_RIGHT, RGB(255, 0, 0), 5966, ""},
        {bottomId, DT_RIGHT, RGB(255, 0, 0), 5966, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        CGXStyle style;
        // Id 0 stands for no base style, so the first case takes everything from the standard
        // style.
        if (c.base)
            style.SetBaseStyle(c.base);
        map.LoadBaseStyles(style);
        EXPECT_EQ(style.GetHorizontalAlignment(), c.align);
        EXPECT_EQ(style.GetTextColor(), c.text);
        EXPECT_EQ(style.GetControl(), c.control);
        EXPECT_EQ(style.GetUserAttribute(GX_IDS_UA_NUMBERKIND), c.kind);
        EXPECT_EQ(style.GetInterior(), RGB(255, 255, 255));
    }
}

TEST_F(StylesMapTest, ALoopingChainEnds)
{
    CGXStyle* top = map.LookupStyle(topId);
    // Closes the ring: Middle leads to Top, Top to Bottom, and Bottom back to Middle. The number
    // kind is set only in Bottom, the last stop, so finding it shows that the whole ring was
    // walked once before the loading ended.
    top->SetBaseStyle(bottomId);
    CGXStyle style;
    style.SetBaseStyle(middleId);
    map.LoadBaseStyles(style);
    EXPECT_EQ(style.GetControl(), 5966);
    EXPECT_EQ(style.GetUserAttribute(GX_IDS_UA_NUMBERKIND), "3");
}

TEST_F(StylesMapTest, NamesIdsAndUnknownOnes)
{
    EXPECT_EQ(map.GetBaseStyleId("Middle"), middleId);
    // Names are compared with case, and an unknown name gives 0, the same id that means no base
    // style.
    EXPECT_EQ(map.GetBaseStyleId("middle"), 0);
    EXPECT_EQ(map.GetStyleName(bottomId), "Bottom");
    EXPECT_EQ(map.GetStyleName(999), "");
    EXPECT_EQ(map.LookupStyle(999), nullptr);
    EXPECT_TRUE(map.IsSystemStyle(topId));
    EXPECT_FALSE(map.IsSystemStyle(middleId));
    EXPECT_EQ(map.GetStyleName(map.GetStandardStyleId()), "Standard");
    CGXStyle again;
    again.SetInterior(RGB(9, 9, 9));
    // Registering a known name replaces the contents but keeps the id, so styles that refer to it
    // by number now get the new settings.
    EXPECT_EQ(map.RegisterStyle("Middle", again), middleId);
    EXPECT_EQ(map.LookupStyle(middleId)->GetInterior(), RGB(9, 9, 9));
    map.RegisterUserAttribute(GX_IDS_UA_CHECKBOX_CHECKED);
    EXPECT_TRUE(map.IsUserAttributeRegistered(GX_IDS_UA_CHECKBOX_CHECKED));
    EXPECT_FALSE(map.GetUserAttributeName(GX_IDS_UA_CHECKBOX_CHECKED).IsEmpty());
}

TEST_F(StylesMapTest, EachGridKeepsItsOwnCopy)
{
    CGXGridCore first, second;
    for (CGXGridCore* grid : {&first, &second}) {
        auto param = new CGXGridParam;
        // Copying the map keeps its ids, so middleId, which was handed out by the fixture's map,
        // is valid in both grids.
        param->SetStylesMap(std::make_unique<CGXStylesMap>(map));
        grid->SetParam(param);
        grid->OnGridInitialUpdate();
        grid->SetRowCount(2);
        grid->SetColCount(2);
        grid->SetStyleRange(CGXRange(1, 1), CGXStyle().SetBaseStyle(middleId));
    }
    first.GetStylesMap()->LookupStyle(middleId)->SetTextColor(RGB(7, 7, 7));
    // Middle and its base Top set no interior, so the cell takes it from the standard style. This
    // checks that the standard style is separate for each grid too, as well as the registered
    // ones.
    first.StandardStyle().SetInterior(RGB(8, 8, 8));
    EXPECT_EQ(first.LookupStyleRowCol(1, 1).GetTextColor(), RGB(7, 7, 7));
    EXPECT_EQ(first.LookupStyleRowCol(1, 1).GetInterior(), RGB(8, 8, 8));
    EXPECT_EQ(second.LookupStyleRowCol(1, 1).GetTextColor(), RGB(255, 0, 0));
    EXPECT_EQ(second.LookupStyleRowCol(1, 1).GetInterior(), RGB(255, 255, 255));
    EXPECT_EQ(map.LookupStyle(middleId)->GetTextColor(), RGB(255, 0, 0));
}

TEST(CellStylePathTest, CellOverRowOverColumnOverBaseOverStandard)
{
    CGXGridCore grid;
    grid.OnGridInitialUpdate();
    grid.SetRowCount(3);
    grid.SetColCount(3);
    WORD bold = grid.GetStylesMap()->RegisterStyle("Shaded", CGXStyle().SetInterior(RGB(5, 5, 5)));
    // The column brings all three settings checked at (2, 2), two directly and the interior
    // through its base style. The row then covers the colour and the value, and the cell covers
    // the value once more.
    grid.SetStyleRange(CGXRange().SetCols(2), CGXStyle().SetTextColor(RGB(1, 0, 0)).SetValue("col").SetBaseStyle(bold));
    grid.SetStyleRange(CGXRange().SetRows(2), CGXStyle().SetTextColor(RGB(2, 0, 0)).SetValue("row"));
    grid.SetStyleRange(CGXRange(2, 2), CGXStyle().SetValue("cell"));

    const CGXStyle& cell = grid.LookupStyleRowCol(2, 2);
    EXPECT_EQ(cell.GetValue(), "cell");
    EXPECT_EQ(cell.GetTextColor(), RGB(2, 0, 0));
    // Neither the cell nor the row sets an interior, so the one from the column's base style shows
    // through.
    EXPECT_EQ(cell.GetInterior(), RGB(5, 5, 5));
    EXPECT_EQ(grid.GetValueRowCol(1, 2), "col");
    EXPECT_EQ(grid.GetValueRowCol(2, 1), "row");
    EXPECT_EQ(grid.GetValueRowCol(2, 0), "row"); // a row style reaches the row header
    EXPECT_EQ(grid.GetValueRowCol(0, 2), "B"); // a column style stops at the header row
    EXPECT_EQ(grid.LookupStyleRowCol(0, 2).GetControl(), GX_IDS_CTRL_HEADER);
    EXPECT_EQ(grid.LookupStyleRowCol(3, 3).GetControl(), GX_IDS_CTRL_EDIT);

    CGXStyle rowStyle;
    EXPECT_TRUE(grid.GetStyleRowCol(2, 0, rowStyle, gxCopy, -1));
    EXPECT_EQ(rowStyle.GetValue(), "row");
    // Row 3 has no style of its own, so the call returns FALSE instead of giving inherited
    // settings. The copy mode also clears what rowStyle held from the call before.
    EXPECT_FALSE(grid.GetStyleRowCol(3, 0, rowStyle, gxCopy, -1));
    EXPECT_TRUE(rowStyle.IsEmpty());
}

TEST(StyleArchiveTest, StylesAndParametersSurviveTheArchiveAndBadOnesAreRefused)
{
    CGXGridParam param;
    auto map = std::make_unique<CGXStylesMap>();
    map->CreateStandardStyles();
    param.SetStylesMap(std::move(map));
    CGXStyle style;
    style.SetValue("v").SetFormat(7).SetPlaces(2).SetItemDataPtr(42).SetUserAttribute(52797, 255L);
    // The table is given its size first, so that the style at (3, 4) lies inside it.
    param.GetData()->StoreRowCount(5);
    param.GetData()->StoreColCount(5);
    param.GetData()->StoreStyle(3, 4, style, gxOverride);
    param.m_colWidths.Set(2, 61);
    param.m_hiddenCols.Set(3, TRUE);
    param.m_nZoom = 121;
    auto device = std::make_unique<CGXPrintDevice>();
    device->m_printerName = "Office";
    device->m_bLandscape = TRUE;
    param.SetPrintDevice(std::move(device));
    param.SetNumberedRowHeaders(FALSE);

    CGXGridParam loaded;
    ThroughArchive(param, loaded);
    ASSERT_NE(loaded.GetData()->GetStyle(3, 4), nullptr);
    // Compares the whole style at once, so the format, places, item data and user attribute have
    // to come back along with the value.
    EXPECT_EQ(*loaded.GetData()->GetStyle(3, 4), style);
    EXPECT_EQ(loaded.m_colWidths[2], 61);
    EXPECT_NE(loaded.m_hiddenCols.Find(3), nullptr);
    EXPECT_EQ(loaded.m_nZoom, 121);
    ASSERT_NE(loaded.GetPrintDevice(), nullptr);
    EXPECT_EQ(loaded.GetPrintDevice()->m_printerName, "Office");
    EXPECT_TRUE(loaded.GetPrintDevice()->m_bLandscape);
    EXPECT_FALSE(loaded.IsNumberedRowHeaders());
    EXPECT_NE(loaded.GetStylesMap()->LookupStyle(loaded.GetStylesMap()->GetStandardStyleId()), nullptr);

    // A truncated archive leaves the object as it was.
    CMemFile shortFile;
    {
        // The inner block ends the archive's life before the file is rewound, because its buffer
        // reaches the file at the latest when it is closed.
        CArchive out(&shortFile, CArchive::store);
        // Only the cell data is written, so loading a complete parameter object runs out of input
        // after that part.
        param.GetData()->Serialize(out);
    }
    shortFile.SeekToBegin();
    CArchive in(&shortFile, CArchive::load);
    EXPECT_TRUE(ThrowsAndDeletes<CArchiveException>([&] { loaded.Serialize(in); }));
    // The object already holds loaded values, so a load that assigned as it read would show up
    // here as a changed zoom or style.
    EXPECT_EQ(loaded.m_nZoom, 121);
    EXPECT_EQ(*loaded.GetData()->GetStyle(3, 4), style);
}

} // namespace
