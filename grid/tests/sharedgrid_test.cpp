// The resources every grid shares once the application set them up: the
// shared colours, the base styles in both languages, each grid's own copy
// of the master map, the context menus, and what Exit leaves behind.
#include "user_language.h"

#include <gridkit/model/gxdefs.h>
#include <gridkit/model/properties.h>
#include <gridkit/model/stylesmap.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <matrel/celltypes.h>
#include <matrel/matrel.h>
#include <matrel/numberformat.h>
#include <matrel/sharedgrid.h>
#include <mfc/menu.h>
#include <string>
#include <utilities/localeformats.h>
#include <vector>
#include <vogtesting/temp_roots.h>
#include <win32/codepage.h>

namespace {

// A grid without database or window. It makes ChangeLinkText do nothing and lets the tests read
// m_flashStyle.
class TestGrid : public COLEMatrel {
public:
    TestGrid() : COLEMatrel(nullptr, nullptr, FALSE) {}
    void ChangeLinkText() override {}
    const CGXStyle& FlashStyle() const { return m_flashStyle; }
};

class SharedGrid : public ::testing::Test {
protected:
    // Chooses the language before the formats and the shared resources are set up, as the style
    // names and menus are built in that language. It may be called again without an Exit between.
    void Start(LANGID language)
    {
        matrel_test::UseLanguage(language);
        InitLocaleFormats();
        CSharedGrid::Init();
    }
    // Runs also after a test that called Exit itself, so Exit must bear being called twice in a
    // row.
    void TearDown() override { CSharedGrid::Exit(); }

    vogtesting::TempRoots roots_{"matrel-shared"};
};

// Returns the text in the multi-byte code page, ampersand included, so expected wide texts go
// through WideToMultiByte before they are compared.
std::string MenuText(const CMenu& menu, int position)
{
    CString text;
    menu.GetMenuString(static_cast<UINT>(position), text, MF_BYPOSITION);
    return std::string(text);
}

} // namespace

TEST_F(SharedGrid, TheSharedColoursAndWhatAnUnknownNameGives)
{
    Start(LANG_ENGLISH_US);
    ASSERT_NE(CSharedGrid::m_pGXSharedProperties, nullptr);
    // A COLORREF holds red in its lowest byte: 0x0000FF is pure red and 0x008000 a medium green.
    EXPECT_EQ(CSharedGrid::GetColor(5968), 0x0000FFu);
    EXPECT_EQ(CSharedGrid::GetColor(5969), 0x008000u);
    // A failed look-up gives a value with the top byte set, which no RGB colour has, so it cannot
    // be taken for black or white.
    EXPECT_EQ(CSharedGrid::GetColor(4242), 0xFFFFFFFFu) << "no such string";
    EXPECT_EQ(CSharedGrid::GetColorIndex(1013), -1) << "a string that names no colour";
    const CGXProperties& properties = *CSharedGrid::m_pGXSharedProperties;
    // The kit's entries first, then the four of the library in their order.
    const int first = CSharedGrid::GetColorIndex(5996);
    ASSERT_GE(first, 0);
    EXPECT_EQ(properties.GetColorName(first), "Update Back");
    EXPECT_EQ(properties.GetColorName(first + 1), "Update Text");
    EXPECT_EQ(properties.GetColorName(first + 2), "Negative");
    EXPECT_EQ(properties.GetColorName(first + 3), "Positive");
    // The count proves that nothing follows the four: if the first of them is at index 20, there
    // are 24 colours.
    EXPECT_EQ(properties.GetColorCount(), first + 4);
    EXPECT_NE(CSharedGrid::GetColor(5996), CSharedGrid::GetColor(5997)) << "flashing rows stay readable";
    // The const is cast away just to call the accessor; the test reads the style and changes
    // nothing.
    const CGXStyle* name = const_cast<CGXProperties&>(properties).GetHeaderFooterData()->GetStyle(1, 2);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetValue(), "$F");

    // A colour the user changes reaches every grid's look-up.
    CSharedGrid::m_pGXSharedProperties->SetColor(CSharedGrid::GetColorIndex(5968), RGB(128, 0, 0));
    EXPECT_EQ(CSharedGrid::GetColor(5968), RGB(128, 0, 0));

    // The library's text drawing and number formatting serve every grid.
    EXPECT_NE(dynamic_cast<CNumberFormatting*>(&GXGetNumberFormatting()), nullptr);
    EXPECT_NE(dynamic_cast<CGXDavedavDrawingAndFormatting*>(&GXGetDrawingAndFormatting()), nullptr);

    // A second set-up starts afresh.
    CSharedGrid::Init();
    // Reads through the static pointer again instead of the reference taken above, since Init may
    // have replaced the object. The same count shows that the four colours were not added twice,
    // and the red below that the user's change is gone.
    EXPECT_EQ(CSharedGrid::m_pGXSharedProperties->GetColorCount(), first + 4);
    EXPECT_EQ(CSharedGrid::GetColor(5968), 0x0000FFu);

    CSharedGrid::Exit();
    EXPECT_EQ(CSharedGrid::m_pGXSharedProperties, nullptr) << "Exit leaves no dangling pointer";
    EXPECT_EQ(CSharedGrid::m_pGXSharedStylesMap, nullptr);
    // Look-ups stay allowed after Exit: with no shared properties they answer as for an unknown
    // name.
    EXPECT_EQ(CSharedGrid::GetColor(5968), 0xFFFFFFFFu);
    // The menus go too, before the windowing layer's menus are gone at the
    // end of the process.
    EXPECT_EQ(CSharedGrid::m_GridMenu.GetSafeHmenu(), nullptr);
    EXPECT_EQ(CSharedGrid::m_ColMenu.GetSafeHmenu(), nullptr);
}

TEST_F(SharedGrid, TheBaseStylesInTheirOrderAndTheUsersLanguage)
{
    // The id is a pointer to the static member because Init assigns the number. The table can thus
    // be built before Start and still gives the current ids after each set-up.
    struct Style {
        WORD* id;
        const char* english;
        const char16_t* hungarian;
    };
    const Style order[] = {
        {&CSharedGrid::m_bsBoolean, "Boolean", u"Boolean"},
        {&CSharedGrid::m_bsChapter, "Chapter", u"Fejezet"},
        {&CSharedGrid::m_bsRichText, "Rich Text", u"Formázott szöveg"},
        {&CSharedGrid::m_bsDate, "Date", u"Dátum"},
        {&CSharedGrid::m_bsTime, "Time", u"Idő"},
        {&CSharedGrid::m_bsDateTime, "DateTime", u"Dátum és idő"},
        {&CSharedGrid::m_bsNumeric, "Numeric", u"Numeric"},
        {&CSharedGrid::m_bsCurrency, "Currency", u"Currency"},
        {&CSharedGrid::m_bsText, "Text", u"Text"},
        {&CSharedGrid::m_bsBinary, "Binary", u"Binary"},
        {&CSharedGrid::m_bsMemo, "Memo", u"Memo"},
        {&CSharedGrid::m_bsGUID, "GUID", u"GUID"},
        {&CSharedGrid::m_bsRightBiasText, "Text Right Bias", u"Szöveg jobbra igazítva"},
        {&CSharedGrid::m_bsRightBiasDateTime, "Date time Right Bias", u"Dátum és idő jobbra igazítva"},
    };
    // The second pass sets up over the first without an Exit, so it also shows that no English
    // style is left beside the Hungarian ones.
    for (LANGID language : {LANG_ENGLISH_US, LANG_HUNGARIAN_HU}) {
        SCOPED_TRACE(language);
        Start(language);
        const CGXStylesMap& map = *CSharedGrid::m_pGXSharedStylesMap;
        std::vector<WORD> ids = map.GetStyleIds();
        // The kit's styles take places 0 to 2, so "Boolean" is at 3 and the whole map has 3 + 14 =
        // 17 styles.
        ASSERT_EQ(ids.size(), 3 + std::size(order)) << "the kit's three, then the library's";
        for (size_t i = 0; i < std::size(order); ++i) {
            EXPECT_EQ(ids[3 + i], *order[i].id) << i;
            EXPECT_EQ(map.GetStyleName(*order[i].id),
                      language == LANG_ENGLISH_US ? std::string(order[i].english)
                                                  : win32::WideToMultiByte(order[i].hungarian));
            EXPECT_TRUE(map.IsSystemStyle(*order[i].id));
        }
        EXPECT_TRUE(map.IsUserAttributeRegistered(GX_IDS_UA_CHECKBOX_CHECKED));
        EXPECT_TRUE(map.IsUserAttributeRegistered(GX_IDS_UA_CHECKBOX_UNCHECKED));
    }

    // This is the map of the last pass, the Hungarian one. The checks below therefore also show
    // that stored values such as "True" and "False" are not translated.
    const CGXStylesMap& map = *CSharedGrid::m_pGXSharedStylesMap;
    const CGXStyle& boolean = *map.LookupStyle(CSharedGrid::m_bsBoolean);
    EXPECT_EQ(boolean.GetControl(), GX_IDS_CTRL_CHECKBOX);
    EXPECT_EQ(boolean.GetHorizontalAlignment(), static_cast<UINT>(DT_CENTER));
    EXPECT_EQ(boolean.GetVerticalAlignment(), static_cast<UINT>(DT_VCENTER));
    EXPECT_EQ(boolean.GetUserAttribute(GX_IDS_UA_CHECKBOX_CHECKED), "True");
    EXPECT_EQ(boolean.GetUserAttribute(GX_IDS_UA_CHECKBOX_UNCHECKED), "False");
    const CGXStyle& date = *map.LookupStyle(CSharedGrid::m_bsDate);
    const CGXStyle& time = *map.LookupStyle(CSharedGrid::m_bsTime);
    const CGXStyle& dateTime = *map.LookupStyle(CSharedGrid::m_bsDateTime);
    EXPECT_EQ(date.GetControl(), GX_IDS_CTRL_DATETIME);
    // The attribute has three states: "1" for a date, "0" for a time, and not set at all for both
    // together. The last needs GetIncludeUserAttribute, which tells a missing attribute from one
    // with a value.
    EXPECT_EQ(date.GetUserAttribute(GX_IDS_UA_DATEONLY), "1");
    EXPECT_EQ(time.GetUserAttribute(GX_IDS_UA_DATEONLY), "0");
    EXPECT_FALSE(dateTime.GetIncludeUserAttribute(GX_IDS_UA_DATEONLY));
    EXPECT_EQ(dateTime.GetUserAttribute(GX_IDS_UA_CUSTOMFORMAT), GetDateTimeFormatString());
    const CGXStyle& numeric = *map.LookupStyle(CSharedGrid::m_bsNumeric);
    // The number under which each grid registers its CDavedavNumeric cell; were the two to differ,
    // the style would name a control that is not there.
    EXPECT_EQ(numeric.GetControl(), 5966);
    EXPECT_EQ(numeric.GetHorizontalAlignment(), static_cast<UINT>(DT_RIGHT));
    // The number kind differs by where it is set: "3" in the numeric style, "4" in the
    // right-biased text and "1" in a grid's own standard style.
    EXPECT_EQ(numeric.GetUserAttribute(GX_IDS_UA_NUMBERKIND), "3");
    EXPECT_EQ(map.LookupStyle(CSharedGrid::m_bsRightBiasText)->GetUserAttribute(GX_IDS_UA_NUMBERKIND), "4");
    // An empty style sets nothing, so a text cell looks as the styles beneath it say.
    EXPECT_TRUE(map.LookupStyle(CSharedGrid::m_bsText)->IsEmpty());
    EXPECT_EQ(map.LookupStyle(CSharedGrid::m_bsChapter)->GetControl(), GX_IDS_CTRL_EDIT);
    EXPECT_EQ(map.LookupStyle(CSharedGrid::m_bsRichText)->GetControl(), GX_IDS_CTRL_RICHEDIT);
}

TEST_F(SharedGrid, EachGridChangesItsOwnCopyOfTheStyles)
{
    Start(LANG_ENGLISH_US);
    TestGrid first, second;
    // The initial update gives the grid its parameters and its copy of the styles, so it must come
    // before GetParam is used.
    first.OnGridInitialUpdate();
    second.OnGridInitialUpdate();
    CGXStylesMap* a = first.GetParam()->GetStylesMap();
    CGXStylesMap* b = second.GetParam()->GetStylesMap();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Three separate maps are in play: one for each grid and the shared master. The ids agree
    // between the copies, so the ids held in CSharedGrid work with either grid's map.
    EXPECT_NE(a, CSharedGrid::m_pGXSharedStylesMap);
    EXPECT_EQ(a->GetStyleIds(), b->GetStyleIds());
    for (WORD id : a->GetStyleIds())
        EXPECT_EQ(*a->LookupStyle(id), *b->LookupStyle(id)) << a->GetStyleName(id);
    // Styles are copied but colours are not. A changed colour therefore reaches both grids, while
    // a changed style stays in its grid.
    EXPECT_EQ(first.GetParam()->GetProperties(), CSharedGrid::m_pGXSharedProperties) << "the colours are common";

    // The grid's own settings: the number kind and the shared colours.
    EXPECT_EQ(first.StandardStyle().GetUserAttribute(GX_IDS_UA_NUMBERKIND), "1");
    // User attributes are text, so the colour is kept as a decimal number: 0x0000FF becomes "255".
    EXPECT_EQ(first.StandardStyle().GetUserAttribute(GX_IDS_UA_NEGATIVECOLOR), std::to_string(0x0000FF));
    EXPECT_EQ(first.FlashStyle().GetTextColor(), CSharedGrid::GetColor(5997));
    EXPECT_EQ(first.FlashStyle().GetInterior(), CSharedGrid::GetColor(5996));
    EXPECT_FALSE(first.GetParam()->IsEnableUndo());

    // The library's cell types: the sort header for the column headers, the
    // numeric and the read-only check-list cells the base styles name.
    EXPECT_EQ(first.ColHeaderStyle().GetControl(), 5965);
    // The casts check the class behind each number, as a control of another class under the right
    // number would otherwise pass unnoticed.
    EXPECT_NE(dynamic_cast<CSortHeader*>(first.GetRegisteredControl(5965)), nullptr);
    EXPECT_NE(dynamic_cast<CGXHeader*>(first.GetRegisteredControl(first.RowHeaderStyle().GetControl())), nullptr);
    EXPECT_NE(dynamic_cast<CDavedavNumeric*>(first.GetRegisteredControl(5966)), nullptr);
    EXPECT_NE(dynamic_cast<CReadOnlyCheckListComboBox*>(first.GetRegisteredControl(6005)), nullptr);

    // Changes one standard style and one base style in the first grid. The numeric style starts
    // right-aligned in the master, so a shared or shallow copy would show DT_LEFT in the second
    // grid or in the master.
    first.StandardStyle().SetTextColor(RGB(1, 2, 3));
    a->LookupStyle(CSharedGrid::m_bsNumeric)->SetHorizontalAlignment(DT_LEFT);
    EXPECT_NE(second.StandardStyle().GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(b->LookupStyle(CSharedGrid::m_bsNumeric)->GetHorizontalAlignment(), static_cast<UINT>(DT_RIGHT));
    EXPECT_EQ(CSharedGrid::m_pGXSharedStylesMap->LookupStyle(CSharedGrid::m_bsNumeric)->GetHorizontalAlignment(),
              static_cast<UINT>(DT_RIGHT));
}

TEST_F(SharedGrid, TheContextMenusInBothLanguages)
{
    struct Case {
        LANGID language;
        const char16_t* grid;
        const char16_t* column;
        const char16_t* firstColumnItem;
        const char16_t* row;
    };
    for (const Case& c : {Case{LANG_ENGLISH_US, u"&Grid", u"&Column", u"Sort &Ascending", u"&Row"},
                          Case{LANG_HUNGARIAN_HU, u"&Táblázat igazítása", u"&Oszlop", u"&Növekvő sorrend", u"&Sor"}}) {
        SCOPED_TRACE(c.language);
        // The pass for the second language replaces the menus of the first, so the pointers to
        // submenus are fetched anew in each pass.
        Start(c.language);
        ASSERT_NE(CSharedGrid::m_GridMenu.GetSafeHmenu(), nullptr);
        ASSERT_NE(CSharedGrid::m_ColMenu.GetSafeHmenu(), nullptr);
        EXPECT_EQ(MenuText(CSharedGrid::m_GridMenu, 0), win32::WideToMultiByte(c.grid));
        EXPECT_EQ(MenuText(CSharedGrid::m_ColMenu, 0), win32::WideToMultiByte(c.column));
        // Item 0 of the loaded menu is the popup with the title checked above; the commands are
        // one level down.
        CMenu* columnItems = CSharedGrid::m_ColMenu.GetSubMenu(0);
        ASSERT_NE(columnItems, nullptr);
        EXPECT_EQ(MenuText(*columnItems, 0), win32::WideToMultiByte(c.firstColumnItem));
        // The command number is the same in both languages; just the text changes.
        EXPECT_EQ(columnItems->GetMenuItemID(0), 5963u);
        CMenu* gridItems = CSharedGrid::m_GridMenu.GetSubMenu(0);
        ASSERT_NE(gridItems, nullptr);
        std::vector<UINT> commands;
        // Separators have the id 0 and are left out. The list is merely searched below, so neither
        // the order of the commands nor further ones matter.
        for (UINT i = 0; i < gridItems->GetMenuItemCount(); ++i)
            if (UINT id = gridItems->GetMenuItemID(static_cast<int>(i)); id != 0)
                commands.push_back(id);
        for (UINT id : {5948u, 5949u, 5950u, 5951u, 5953u, 5954u, 5955u, 5956u, 5957u, 5958u, 5959u, 5961u, 5967u,
                        5983u, 6001u, 6002u, 6018u})
            EXPECT_NE(std::find(commands.begin(), commands.end(), id), commands.end()) << id;
        // The row menu is not among the shared ones tested above. It is loaded by its number,
        // after Start, so that it comes in the language of this pass.
        CMenu row;
        ASSERT_TRUE(row.LoadMenu(1002));
        EXPECT_EQ(MenuText(row, 0), win32::WideToMultiByte(c.row));
    }
}
