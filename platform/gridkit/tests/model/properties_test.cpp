// The shared properties: the colour table, user properties, the header and
// footer texts, the profile and the archive.
#include <gridkit/model/properties.h>

#include "support.h"

#include <gtest/gtest.h>
#include <mfc/resource.h>
#include <mfc/app.h>
#include <vogtesting/temp_roots.h>

namespace {

CGXProperties Filled()
{
    CGXProperties properties;
    // Has to come first: the default colours take the indexes 0 to 3, so "Negative" becomes 4, the
    // number the tests expect.
    properties.AddDefaultProperties();
    properties.AddColorProperty("Negative", RGB(255, 0, 0));
    properties.AddUserProperty(600, "Rounding", CGXStyle().SetValue("2"));
    properties.GetHeaderFooterData()->StoreStyle(1, 2, CGXStyle().SetValue("$F"), gxOverride);
    properties.m_bMarkCurrentRow = TRUE;
    properties.m_nLeftMargin = 75;
    return properties;
}

TEST(PropertiesTest, ColourTableByNameAndIndex)
{
    CGXProperties properties = Filled();
    int negative = properties.GetColorPropertyIndex("Negative");
    EXPECT_EQ(negative, 4);
    EXPECT_EQ(properties.GetColorName(negative), "Negative");
    EXPECT_EQ(properties.GetColor(negative), RGB(255, 0, 0));
    // Names are compared with case, and an unknown or null name gives -1, which GetColor in turn
    // accepts as an index without a colour.
    EXPECT_EQ(properties.GetColorPropertyIndex("negative"), -1);
    EXPECT_EQ(properties.GetColorPropertyIndex(nullptr), -1);
    // The value for no colour cannot be mistaken for a real one, since RGB leaves the high byte
    // zero.
    EXPECT_EQ(properties.GetColor(-1), 0xFFFFFFFFu);
    EXPECT_EQ(properties.GetColor(5), 0xFFFFFFFFu);
    EXPECT_EQ(properties.GetColorName(5), "");
    EXPECT_FALSE(properties.SetColor(5, 0));
    // Adding a name that exists returns its index and no new entry: the count stays at 5, that is
    // 4 defaults and "Negative".
    EXPECT_EQ(properties.AddColorProperty("Negative", RGB(1, 2, 3)), negative);
    EXPECT_EQ(properties.GetColorCount(), 5);
    EXPECT_EQ(properties.GetColorName(0), "Grid Lines");

    // Asserted, not expected, because the next line dereferences the pointer. An id without a
    // property gives null, as 601 does below.
    ASSERT_NE(properties.GetUserProperty(600), nullptr);
    EXPECT_EQ(properties.GetUserProperty(600)->GetValue(), "2");
    EXPECT_EQ(properties.GetUserPropertyName(600), "Rounding");
    EXPECT_EQ(properties.GetUserProperty(601), nullptr);
    EXPECT_EQ(properties.GetUserPropertyIds(), std::vector<WORD>{600});
}

TEST(PropertiesTest, CopiesStayApartAndTheArchiveKeepsEverything)
{
    CGXProperties original = Filled();
    CGXProperties copy = original;
    // Changing the copy must leave the original's colour table alone; shared storage would show 9,
    // 9, 9 below.
    copy.SetColor(0, RGB(9, 9, 9));
    EXPECT_EQ(original.GetColor(0), RGB(192, 192, 192));

    // Gets no default properties, so whatever is found in it afterwards came through the archive.
    CGXProperties loaded;
    ThroughArchive(original, loaded);
    EXPECT_EQ(loaded.GetColor(loaded.GetColorPropertyIndex("Negative")), RGB(255, 0, 0));
    EXPECT_EQ(loaded.GetUserPropertyName(600), "Rounding");
    EXPECT_EQ(loaded.GetHeaderFooterData()->GetStyle(1, 2)->GetValue(), "$F");
    EXPECT_TRUE(loaded.m_bMarkCurrentRow);
    EXPECT_EQ(loaded.m_nLeftMargin, 75);
}

TEST(PropertiesTest, TheProfileKeepsColoursSwitchesAndTexts)
{
    CGXProperties properties = Filled();
    // Expected to fail: it names no section, and no application object has been made in this test
    // yet.
    EXPECT_FALSE(properties.WriteProfile());

    // Declared before the application so that it is destroyed after it; locals go in reverse
    // order.
    vogtesting::TempRoots roots;
    CWinApp app("GridKitTest");
    app.SetRegistryKey("Tests");
    ASSERT_TRUE(properties.WriteProfile("Grid"));
    CGXProperties read;
    read.AddDefaultProperties();
    // Registers the name with black, so the red found after ReadProfile can only have come from
    // the profile. The left margin of 75 and the "$F" text are likewise set in Filled and not
    // here.
    read.AddColorProperty("Negative", 0);
    ASSERT_TRUE(read.ReadProfile("Grid"));
    EXPECT_EQ(read.GetColor(read.GetColorPropertyIndex("Negative")), RGB(255, 0, 0));
    EXPECT_TRUE(read.m_bMarkCurrentRow);
    EXPECT_EQ(read.m_nLeftMargin, 75);
    EXPECT_EQ(read.GetHeaderFooterData()->GetStyle(1, 2)->GetValue(), "$F");
}

} // namespace

TEST(KitStrings, TheKitsNamesAreStringsOfItsModule)
{
    // Finds the module by the address of a function inside it, so the strings are looked up where
    // the kit's code lives, whether that is a library or the test program.
    HINSTANCE kit = AfxModuleOf(reinterpret_cast<const void*>(&GXGetKitString));
    struct Case {
        UINT id;
        const char* text;
    } cases[] = {
        {GX_IDS_STYLE_BOOLEAN, "Boolean"},
        {GX_IDS_STYLE_NUMERIC, "Numeric"},
        {GX_IDS_STYLE_CURRENCY, "Currency"},
        {GX_IDS_STYLE_DATETIME, "Date and Time"},
        {GX_IDS_STYLE_TEXT, "Text"},
        {GX_IDS_STYLE_BINARY, "Binary"},
        {GX_IDS_STYLE_MEMO, "Memo"},
        {GX_IDS_STYLE_GUID, "GUID"},
        {GX_IDS_COLOR_GRIDLINES, "Grid Lines"},
        {GX_IDS_COLOR_HEADERS, "Headers"},
        {GX_IDS_COLOR_BACKGROUND, "Background"},
        {GX_IDS_COLOR_OUTLINE, "Outline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        char text[64] = {};
        // LoadString returns the number of characters copied and 0 when the module has no such
        // string, so a missing id fails here and not just at the comparison.
        EXPECT_GT(LoadString(kit, c.id, text, sizeof text), 0);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(GXGetKitString(c.id), c.text);
    }
    char none[8] = {};
    EXPECT_EQ(LoadString(kit, 52779, none, sizeof none), 0) << "no name beyond the kit's";
}

// A module of the process that carries the kit's colour entries in the
// user's language (the grid library carries the Hungarian ones) names
// them: whoever loads the string of an entry's id finds the entry.
TEST(KitStrings, TheKitsColourEntriesAreNamedInTheUsersLanguage)
{
    // A static is initialised once, so repeating the test in one process does not register the
    // string again. The headers entry gets no translation on purpose of the check below: it must
    // fall back to the kit's name.
    static const bool translated = AfxRegisterString(LANG_HUNGARIAN_HU, GX_IDS_COLOR_GRIDLINES, "Rácsvonalak");
    ASSERT_TRUE(translated);
    vogtesting::TempRoots roots;
    for (LANGID language : {LANG_HUNGARIAN_HU, LANG_ENGLISH_US}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(vogtesting::UseLanguage(language));
        // Made anew in each round and filled after the language is set, so the test covers tables
        // built under the language in force, not a switch afterwards.
        CGXProperties properties;
        properties.AddDefaultProperties();
        CString gridLines, headers;
        ASSERT_TRUE(gridLines.LoadString(GX_IDS_COLOR_GRIDLINES));
        ASSERT_TRUE(headers.LoadString(GX_IDS_COLOR_HEADERS));
        // Checks both ways in one line: under English the loaded text must be the kit's name, and
        // under Hungarian it must differ, or the lookups below would prove nothing.
        EXPECT_EQ(gridLines == "Grid Lines", language == LANG_ENGLISH_US);
        EXPECT_EQ(properties.GetColorPropertyIndex(gridLines), 0);
        EXPECT_EQ(properties.GetColorPropertyIndex(headers), 1) << "an entry the module leaves keeps the kit's name";
        // The two functions part here: GXGetKitColorName follows the user's language, while
        // GXGetKitString keeps to the kit's own text.
        EXPECT_EQ(GXGetKitColorName(GX_IDS_COLOR_GRIDLINES), gridLines);
        EXPECT_EQ(GXGetKitString(GX_IDS_COLOR_GRIDLINES), "Grid Lines") << "the kit's own name stays English";
    }
}
