// The main frame's strings and its menu after log-in, in English and
// Hungarian.
#include "resources.h"

#include <mxe/app.h>
#include <mxe/mainframe.h>

#include <mfc/frame.h>
#include <mfc/resource.h>

namespace mxe::detail {

namespace {

// Each row holds an id, the English text and the Hungarian text. In the rows of commands a newline
// splits the text in the MFC way: the status bar's prompt comes before it, the button's tip after
// it, so both languages need the newline.
const LibraryString kStrings[] = {
    {IDS_MXE_PROCEDURES, "Procedures", "Eljárások"},
    {IDS_MXE_RESULTS, "Results", "Eredmények"},
    {IDS_MXE_NAVIGATE, "Navigate", "Navigáció"},
    {IDS_MXE_OUTPUT, "Output", "Kimenet"},
    {IDS_MXE_TABLES, "Tables", "Táblák"},
    {IDS_MXE_VIEWS, "Views", "Nézetek"},
    {IDS_MXE_CLOSE_WORKSPACE, "Close Workspace", "Munkaterület bezárása"},
    {IDS_MXE_OPEN_WORKSPACE, "Open Workspace", "Munkaterület megnyitása"},
    {IDS_MXE_SAVE_WORKSPACE, "Save Workspace", "Munkaterület mentése"},
    {IDS_MXE_NO_FAVORITE, "(none)", "(nincs)"},
    // The panes' texts size them until they are filled.
    {ID_INDICATOR_CLOCK, "               ", "               "},
    {ID_INDICATOR_USER, "            ", "            "},
    {ID_INDICATOR_SESSION, "           ", "           "},
    {ID_OPTIONS_GRID, "Change the options of the grids\nGrid Options", "A táblázatok beállításai\nTáblázat"},
    {ID_CUSTOMIZE, "Customize the toolbars and menus\nCustomize", "Eszköztárak és menük testreszabása\nTestreszabás"},
    {ID_VIEW_OUTPUT, "Show or hide the Output window\nOutput", "A Kimenet ablak megjelenítése vagy elrejtése\nKimenet"},
    {ID_VIEW_NAVIGATE, "Show or hide the Navigate window\nNavigate",
     "A Navigáció ablak megjelenítése vagy elrejtése\nNavigáció"},
};

// Built step by step and not in one brace list, because the workspace entries come from
// WorkspaceMenuItems at run time. The order of insertion is the order on the menu.
std::vector<AFX_MENUITEM> FileMenu(bool hu)
{
    std::vector<AFX_MENUITEM> items{{ID_DATASOURCE_CLOSE, hu ? "Adatforrás &bezárása" : "&Close Data Source", 0, {}},
                                    {0, "", MF_SEPARATOR, {}}};
    // These entries land between the separator above and Page Setup below. No separator is added
    // after them here, so one at that place can only come from WorkspaceMenuItems.
    for (AFX_MENUITEM& item : WorkspaceMenuItems(hu))
        items.push_back(std::move(item));
    items.insert(items.end(),
                 {{ID_FILE_PAGE_SETUP, hu ? "&Oldalbeállítás..." : "Page Set&up...", 0, {}},
                  {ID_FILE_PRINT_SETUP, hu ? "&Nyomtatóbeállítás..." : "P&rint Setup...", 0, {}},
                  {0, "", MF_SEPARATOR, {}},
                  {ID_APP_EXIT, hu ? "&Kilépés" : "E&xit", 0, {}}});
    return items;
}

// An entry with id 0 is either a popup, which carries child entries, or a separator, which has
// empty text and MF_SEPARATOR. The flag hu picks texts only: the ids and their order are the same
// in both languages.
std::vector<AFX_MENUITEM> LoggedInMenu(bool hu)
{
    return {
        {0, hu ? "&Kereskedés" : "&File", 0, FileMenu(hu)},
        {0,
         hu ? "&Szerkesztés" : "&Edit",
         0,
         {{ID_EDIT_COPY, hu ? "&Másol" : "&Copy", 0, {}},
          {ID_EDIT_SELECT_ALL, hu ? "Kiválaszt &mind" : "&Select All", 0, {}},
          {ID_EDIT_CLEAR, hu ? "&Törlés" : "C&lear", 0, {}}}},
        {0,
         hu ? "&Felület" : "&View",
         0,
         {{ID_VIEW_NAVIGATE, hu ? "&Navigáció" : "&Navigate", 0, {}},
          {ID_VIEW_OUTPUT, hu ? "&Kimenet" : "&Output", 0, {}}}},
        {0,
         hu ? "&Beállítások" : "&Options",
         0,
         {{ID_OPTIONS_GRID, hu ? "&Táblázat..." : "&Grid Options...", 0, {}},
          {ID_CUSTOMIZE, hu ? "&Testreszabás..." : "&Customize...", 0, {}}}},
        {0,
         hu ? "&Ablak" : "&Window",
         0,
         {{ID_WINDOW_CASCADE, hu ? "&Lépcsőzetes elrendezés" : "&Cascade", 0, {}},
          {ID_WINDOW_TILE_HORZ, hu ? "&Mozaikszerű elrendezés" : "&Tile", 0, {}},
          {ID_CLOSE_ALL_WINDOWS, hu ? "&Minden ablak bezárása" : "Close &All", 0, {}}}},
        {0,
         hu ? "&Súgó" : "&Help",
         0,
         {{ID_HELP_FINDER, hu ? "&Súgó témakörei" : "&Help Topics", 0, {}},
          {0, "", MF_SEPARATOR, {}},
          {ID_APP_ABOUT, hu ? "&Névjegy: MXE..." : "&About MXE...", 0, {}}}},
    };
}

} // namespace

// Returns an empty string on success, else the name of what failed. It stops at the first failure
// and does not take back what was registered before it.
std::string RegisterFrameResources()
{
    if (std::string failed = RegisterStrings(kStrings); !failed.empty())
        return failed;
    // Both menus share one id and differ by language. Either failure gives the same text, and
    // after a failed English menu the Hungarian one is not tried.
    if (!AfxRegisterMenu(IDR_MXE_LOGGED_IN, LoggedInMenu(false)) ||
        !AfxRegisterMenu(IDR_MXE_LOGGED_IN, LoggedInMenu(true), LANG_HUNGARIAN_HU))
        return "menu " + std::to_string(IDR_MXE_LOGGED_IN);
    return std::string();
}

} // namespace mxe::detail
