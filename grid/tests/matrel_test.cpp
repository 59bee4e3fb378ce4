// The grid class without a rowset: what it refuses, its name from the
// document it shows, and the shared resources before the application set
// them up.
#include <matrel/matrel.h>

#include <gtest/gtest.h>
#include <mfc/doc.h>
#include <string>

namespace {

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
    for (ROWCOL row : {1u, 2u, 1000u})
        EXPECT_FALSE(grid.OnTrackRowHeightStart(row)) << row;
    EXPECT_EQ(grid.GetRowIndex(7), 7u);
    EXPECT_EQ(grid.GetRowFromRecord(0), 1u);
    EXPECT_EQ(grid.GetRowFromRecord(41), 42u);
}

TEST(GridClass, NameIsTheDocumentTitleWithoutTheWindowNumber)
{
    struct Case {
        const char* text;
        const char* name;
    };
    for (const Case& c : {Case{"VogFirmRep:2", "VogFirmRep"}, Case{"VogFirmRep", "VogFirmRep"}, Case{"a:b:c", "a"},
                          Case{":1", ""}, Case{"", ""}}) {
        CString text(c.text);
        COLEMatrel::ExtractName(text);
        EXPECT_STREQ(text, c.name) << c.text;

        CDocument document;
        document.SetTitle(c.text);
        TestGrid grid(&document);
        EXPECT_STREQ(grid.GetMyName(), c.name) << c.text;
    }
    EXPECT_STREQ(TestGrid().GetMyName(), "");
}

TEST(GridClass, SharedResourcesBeforeTheApplicationSetThemUp)
{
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
