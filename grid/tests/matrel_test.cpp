// The grid class without a rowset: what it refuses, its name from the
// document it shows, the shared resources before the application set them
// up, and numbers read back from cells in the user's format.
#include "user_language.h"

#include <matrel/matrel.h>

#include <gridkit/model/gxdefs.h>
#include <gridkit/model/range.h>
#include <gtest/gtest.h>
#include <matrel/numberstyle.h>
#include <mfc/doc.h>
#include <string>
#include <utilities/localeformats.h>
#include <vogtesting/temp_roots.h>

namespace {

// Gives COLEMatrel a null first argument and FALSE as its third, so the grids of these tests
// differ only in the document they show. ChangeLinkText does nothing.
class TestGrid : public COLEMatrel {
public:
    explicit TestGrid(CDocument* document = nullptr) : COLEMatrel(nullptr, document, FALSE) {}
    void ChangeLinkText() override {}
};

} // namespace

TEST(GridClass, WritesNothingAndDragsOnlyTheHeaderRowHeight)
{
    TestGrid grid;
    EXPECT_FALSE(grid.CanUpdate());
    EXPECT_FALSE(grid.CanAppend());
    EXPECT_FALSE(grid.OnStartEditing(1, 1));
    EXPECT_TRUE(grid.OnTrackRowHeightStart(0));
    // The rows need not exist: the grid has not been filled, and the answer depends only on
    // whether the row is the header row 0.
    for (ROWCOL row : {1u, 2u, 1000u})
        EXPECT_FALSE(grid.OnTrackRowHeightStart(row)) << row;
    EXPECT_EQ(grid.GetRowIndex(7), 7u);
    // Records count from 0 and rows from 1, because row 0 is the header: record 41 is row 42.
    EXPECT_EQ(grid.GetRowFromRecord(0), 1u);
    EXPECT_EQ(grid.GetRowFromRecord(41), 42u);
}

TEST(GridClass, NameIsTheDocumentTitleWithoutTheWindowNumber)
{
    struct Case {
        const char* text;
        const char* name;
    };
    // The name ends at the first colon, not the last, so "a:b:c" gives "a", and a title that
    // starts with a colon gives an empty name.
    for (const Case& c : {Case{"VogFirmRep:2", "VogFirmRep"}, Case{"VogFirmRep", "VogFirmRep"}, Case{"a:b:c", "a"},
                          Case{":1", ""}, Case{"", ""}}) {
        // ExtractName shortens the string it is given, so it works on a copy and c.text stays
        // whole for the messages and the second half of the case.
        CString text(c.text);
        COLEMatrel::ExtractName(text);
        EXPECT_STREQ(text, c.name) << c.text;

        // Declared before the grid that points to it, so it is destroyed after the grid.
        CDocument document;
        document.SetTitle(c.text);
        TestGrid grid(&document);
        EXPECT_STREQ(grid.GetMyName(), c.name) << c.text;
    }
    EXPECT_STREQ(TestGrid().GetMyName(), "");
}

TEST(GridClass, SharedResourcesBeforeTheApplicationSetThemUp)
{
    // These are statics of the whole process, so the expectations hold only while nothing run
    // earlier in it has set them up.
    EXPECT_EQ(CSharedGrid::m_pGXSharedProperties, nullptr);
    EXPECT_EQ(CSharedGrid::m_pGXSharedStylesMap, nullptr);
    EXPECT_EQ(CSharedGrid::m_bsText, 0);
    EXPECT_EQ(CSharedGrid::GetColorIndex(5968), -1);
    EXPECT_EQ(CSharedGrid::GetColor(5968), 0xFFFFFFFFu);

    // The grid still gets a parameter object and styles of its own.
    TestGrid grid;
    grid.OnGridInitialUpdate();
    ASSERT_NE(grid.GetParam(), nullptr);
    EXPECT_NE(grid.GetParam()->GetStylesMap(), nullptr);
    EXPECT_EQ(grid.GetParam()->GetProperties(), nullptr);
}

namespace {

// Three records whose cells are the grid's own (no rowset is attached).
class ThreeRowGrid : public TestGrid {
public:
    // Makes rows 1 to 3 exist, so the test can write cells in rows 2 and 3.
    LONG OnGetRecordCount() override { return 3; }
};

} // namespace

TEST(GridClass, ANumberComesBackWithAPointAndNoSeparators)
{
    vogtesting::TempRoots roots{"matrel-values"};
    struct Case {
        LANGID language;
        double value;
        int places;
        const char* text;
    };
    // The expected text has a decimal point in both languages and keeps the places asked for:
    // 1234.5 with 2 places comes back as "1234.50", also where the cell itself is written with a
    // decimal comma.
    const Case cases[] = {
        {LANG_ENGLISH_US, 1234.5, 2, "1234.50"},
        {LANG_ENGLISH_US, -1234567.125, 3, "-1234567.125"},
        {LANG_ENGLISH_US, 7, 0, "7"},
        {LANG_HUNGARIAN_HU, 1234.5, 2, "1234.50"},
        {LANG_HUNGARIAN_HU, -0.5, 1, "-0.5"},
    };
    for (const Case& c : cases) {
        // The language is switched before the formats are initialised and the grid is made after
        // both, so the cell is written and read back under the same settings.
        matrel_test::UseLanguage(c.language);
        InitLocaleFormats();
        ThreeRowGrid grid;
        grid.OnGridInitialUpdate();
        ASSERT_TRUE(grid.SetColCount(2));
        CGXStyle number;
        FormatNumberStyle(number, c.value, c.places, TRUE);
        grid.SetStyleRange(CGXRange(2, 1), number);
        EXPECT_EQ(grid.GetValue(2, 1), c.text) << number.GetValue();
        EXPECT_DOUBLE_EQ(grid.GetDoubleValue(2, 1), c.value) << number.GetValue();
        // The same formatted text, now typed as a string, must come back unconverted: the cell's
        // value type decides, not whether the text looks like a number.
        grid.SetStyleRange(CGXRange(2, 2), CGXStyle().SetValue(number.GetValue()).SetValueType(GX_VT_STRING));
        EXPECT_EQ(grid.GetValue(2, 2), number.GetValue()) << "a text stays as it is";
        EXPECT_EQ(grid.GetExtraValue(2, 2), -1);
        // The leading 12 is not picked out of the text; the whole value counts as no number and
        // reads as 0. The extra value is the item data, 4 here, and -1 in the cell above, where
        // none was set.
        grid.SetStyleRange(CGXRange(3, 2), CGXStyle().SetValue("12 apples").SetItemDataPtr(4));
        EXPECT_EQ(grid.GetDoubleValue(3, 2), 0.0) << "no number";
        EXPECT_EQ(grid.GetExtraValue(3, 2), 4);
    }
    // The last case leaves Hungarian set, and the setting outlives the test, so English is put
    // back for the tests that follow.
    matrel_test::UseLanguage(LANG_ENGLISH_US);
    InitLocaleFormats();
}

TEST(GridClass, AnUpdateRegistersTheGridsLinkOnceByItsName)
{
    CDocument document;
    document.SetTitle("VogFirmRep:2");
    // Two grids on one document share the name "VogFirmRep", which is what makes the second a
    // duplicate.
    TestGrid first(&document), second(&document);
    first.OnGridInitialUpdate();
    second.OnGridInitialUpdate();
    // Taken as a baseline because other links may already be registered. It is also the index at
    // which the next link lands, which GetLink(links) uses below.
    const int links = CContextLink::GetLinkCount();
    first.OnGridUpdate(nullptr, 0, nullptr);
    ASSERT_EQ(CContextLink::GetLinkCount(), links + 1);
    EXPECT_EQ(CContextLink::GetLink(links), &first);
    EXPECT_EQ(first.GetName(), "VogFirmRep");
    // Neither a repeated update of the registered grid nor the first update of another grid with
    // the same name adds a link.
    first.OnGridUpdate(nullptr, 0, nullptr);
    second.OnGridUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(CContextLink::GetLinkCount(), links + 1) << "a name is registered once";
}
