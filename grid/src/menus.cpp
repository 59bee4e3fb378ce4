// The grid's context menus: the grid menu, the row menu and the column
// menu, each one pop-up, in English and in Hungarian; and the grid's tool
// bar.
#include "strings.h"

#include <matrel/resource.h>
#include <mfc/frame.h>
#include <mfc/menu.h>
#include <mfc/printing.h>
#include <mfc/resource.h>
#include <iterator>
#include <vector>

namespace matrel::detail {

namespace {

// One item with its text in both languages; a null text is a separator.
struct Item {
    // The command sent when the item is chosen; separators carry 0.
    UINT id;
    // Popup tests this text alone for null to recognise a separator, so an item needs both texts
    // or neither.
    const char* english;
    const char* hungarian;
};

constexpr Item kSeparator{0, nullptr, nullptr};

// The array's order is the order on screen. The ampersand stands before the access key, which is
// chosen for each language on its own.
const Item kGridItems[] = {
    {ID_GRID_QUICKFILTER, "&Quick Filter...", "&Gyorsszűrés..."},
    {ID_GRID_FILTER, "&Filter...", "&Szűrés..."},
    {ID_GRID_NOFILTER, "No Filter", "Szűrés né&lkül"},
    {ID_GRID_FILTERLINK, "Filter &Link...", "Össze&kapcsolás..."},
    kSeparator,
    {ID_GRID_SORT, "&Sort By...", "Ren&dezés..."},
    {ID_GRID_NOSORT, "No &Sorting", "Rende&zés nélkül"},
    kSeparator,
    {ID_GRID_COLUMNS, "C&olumns...", "&Oszlopok..."},
    {ID_GRID_SIZETOCONTENT, "Size To &Content", "&Tartalomhoz igazít"},
    {ID_GRID_SHRINKWINDOW, "Shrink &Window", "A&blakot igazít"},
    kSeparator,
    {ID_GRID_ZOOMIN, "&Zoom In", "Nag&yítás"},
    {ID_GRID_ZOOMOUT, "Zoo&m Out", "K&icsinyítés"},
    {ID_GRID_NOZOOM, "&No Zoom", "&Méretazonos"},
    kSeparator,
    {ID_GRID_DETAILS, "&Details", "Részl&etek"},
    {ID_GRID_DEFAULTCOLORS, "Def&ault Colors", "&Alapértelmezett színek"},
    {ID_GRID_ALERT, "&Alert...", "&Riasztás..."},
    {ID_GRID_EXCELLINK, "Link &Excel...", "E&xcelhez kapcsolódás..."},
    {ID_GRID_SETTITLE, "Set Title...", "&Cím..."},
    kSeparator,
    {ID_FILE_PRINT, "&Print...", "&Nyomtatás..."},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view", "Nyomtatási ké&p"},
};

// Uses the same command as the grid menu's Details item, so one handler serves both.
const Item kRowItems[] = {
    {ID_GRID_DETAILS, "&Details...", "&Részletek..."},
};

const Item kColumnItems[] = {
    {ID_GRID_COL_SORTASCENDING, "Sort &Ascending", "&Növekvő sorrend"},
    {ID_GRID_COL_SORTDESCENDING, "Sort &Descending", "&Csökkenő sorrend"},
    kSeparator,
    {ID_GRID_COL_FREEZE, "&Freeze", "Rö&gzít"},
    {ID_GRID_COL_HIDE, "&Hide", "&Rejt"},
    {ID_GRID_COL_SIZETOCONTENT, "&Size to Content", "&Tartalomhoz igazít"},
    kSeparator,
    {ID_GRID_COL_COLOR, "&Color...", "&Szín..."},
};

// One pop-up with its title in both languages. The count is kept beside the pointer because the
// pointer no longer knows the array's length.
struct Menu {
    UINT id;
    const char* english;
    const char* hungarian;
    const Item* items;
    std::size_t count;
};

const Menu kMenus[] = {
    {IDR_GRID_MENU, "&Grid", "&Táblázat igazítása", kGridItems, std::size(kGridItems)},
    {IDR_ROW_MENU, "&Row", "&Sor", kRowItems, std::size(kRowItems)},
    {IDR_COLUMN_MENU, "&Column", "&Oszlop", kColumnItems, std::size(kColumnItems)},
};

// Builds the menu in one language as a single top-level entry, whose children are the items.
std::vector<AFX_MENUITEM> Popup(const Menu& menu, bool english)
{
    std::vector<AFX_MENUITEM> items;
    for (std::size_t i = 0; i < menu.count; ++i) {
        const Item& item = menu.items[i];
        // Checked before the language is chosen, so separators fall in the same places in both
        // menus.
        if (!item.english)
            items.push_back({0, "", MF_SEPARATOR, {}});
        else
            items.push_back({item.id, english ? item.english : item.hungarian, 0, {}});
    }
    return {{0, english ? menu.english : menu.hungarian, 0, std::move(items)}};
}

} // namespace

// Registers each menu once per language under the same resource id. The first failure ends the
// loop with false, and what was registered before it stays registered.
bool RegisterMenus()
{
    for (const Menu& menu : kMenus)
        if (!AfxRegisterMenu(menu.id, Popup(menu, true), LANG_ENGLISH_US) ||
            !AfxRegisterMenu(menu.id, Popup(menu, false), LANG_HUNGARIAN_HU))
            return false;
    return true;
}

// The buttons send the commands the menus send, so they reach the same handlers; only the four
// record moves have no menu item here. The list's order is the order of the buttons.
bool RegisterToolBar()
{
    return AfxRegisterToolBar(
        IDR_GRID_TOOLBAR,
        {ID_GRID_QUICKFILTER, ID_GRID_FILTER, ID_GRID_NOFILTER, ID_GRID_FILTERLINK, ID_RECORD_FIRST, ID_RECORD_PREV,
         ID_RECORD_NEXT, ID_RECORD_LAST, ID_GRID_COL_SORTASCENDING, ID_GRID_COL_SORTDESCENDING, ID_GRID_NOSORT,
         ID_GRID_SORT, ID_GRID_SIZETOCONTENT, ID_GRID_SHRINKWINDOW, ID_GRID_ZOOMOUT, ID_GRID_ZOOMIN, ID_GRID_NOZOOM});
}

} // namespace matrel::detail
