// The workspaces' strings, the File menu's workspace items and the dialog
// that clears favourite slots, in English and Hungarian.
#include "resources.h"

#include <mxe/app.h>
#include <mxe/workspace.h>

#include <mfc/controls.h>
#include <mfc/resource.h>

namespace mxe::detail {

namespace {

// Each row holds an id, the English text and the Hungarian one. In the command rows a line break
// parts the status bar text from the tooltip, as in the preset row's "Home"; in the auto load
// question it is a plain new line. That question's %s must stand in both languages, since
// OpenLastWorkspace formats the workspace name into it.
const LibraryString kStrings[] = {
    {IDS_MXE_SAVING_WORKSPACE, "Saving Workspace", "Munkaterület mentése"},
    {IDS_MXE_OPENING_WORKSPACE, "Opening Workspace", "Munkaterület megnyitása"},
    {IDS_MXE_OFF_SCREEN,
     "Some floating windows in the workspace were found to be off screen and have been adjusted to the centre",
     "A munkaterület képernyőn kívülre került ablakai középen találhatóak"},
    {IDS_MXE_DEFAULT_WORKSPACE, "Default", "Alapbeállított"},
    {IDS_MXE_EMPTY_FAVORITE, "<Empty>", "<Üres>"},
    {IDS_MXE_CLEAR_FAVORITES, "&Clear Favorites", "Munkaterületek törlése"},
    {IDS_MXE_AUTO_LOAD_FAILED, "The last auto load of workspace '%s' failed\nContinue loading?",
     "A '%s' munkaterület utolsó automatikus betöltése sikertelen\nTöltés folytatása?"},
    {ID_WORKSPACE_FAVORITE, "Open the selected workspace", "A kiválasztott munkaterület megnyitása"},
    {ID_CLEAR_FAVORITES, "Remove Favorites links so that they can be re-assigned",
     "Munkaterület kapcsolatok törlése, így újra felhasználhatók lesznek"},
    {ID_WORKSPACE_PRESET, "Return to first preset workspace\nHome",
     "Visszatérés az első alapbeállított munkaterülethez\nAlap"},
};

// Both languages share one dialog id and the same controls and differ in their captions and
// language id, with 0 standing for the English one. A control added here thus appears in both.
AFX_DLGTEMPLATE FavoritesDialog(bool hu)
{
    AFX_DLGITEM list{IDC_MXE_FAVORITE_LIST, "ListBox", "", WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY, 0, 0};
    // The list fills the first column across three rows, beside the three buttons stacked in rows
    // 0, 1 and 2 of the second column. Another button would need a larger span.
    list.rowSpan = 3;
    list.minWidth = 240;
    return {IDD_MXE_WORKSPACE_FAVORITES,
            hu ? "Felhasználói munkaterületek törlése" : "Remove Workspace Favorites",
            DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
            {list,
             {IDC_MXE_FAVORITE_REMOVE, "Button", hu ? "Levesz" : "&Remove", BS_PUSHBUTTON | WS_TABSTOP, 0, 1},
             {IDOK, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 1, 1},
             {IDCANCEL, "Button", hu ? "Mégse" : "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 2, 1}},
            hu ? LANG_HUNGARIAN_HU : LANGID{0}};
}

} // namespace

// An entry with id 0 is either a popup, carrying its items in the last member, or the closing
// separator, which divides these items from whatever follows them in the menu.
std::vector<AFX_MENUITEM> WorkspaceMenuItems(bool hu)
{
    return {
        {ID_WORKSPACE_OPEN, hu ? "Munkaterület &megnyitása..." : "&Open Workspace...", 0, {}},
        {ID_WORKSPACE_SAVE, hu ? "Munkaterület &mentése..." : "&Save Workspace...", 0, {}},
        {ID_WORKSPACE_CLOSE, hu ? "Munkaterület &bezárása" : "C&lose Workspace", 0, {}},
        {0,
         hu ? "&Kedvenc munkaterületek" : "&Favorite Workspaces",
         0,
         {{ID_WORKSPACE_FAVORITE, hu ? "Munkaterületek..." : "Workspaces...", 0, {}}}},
        {0,
         hu ? "&Alapbeállított munkaterületek" : "&Preset Workspaces",
         0,
         {{ID_WORKSPACE_PRESET, hu ? "&Alap" : "&Home", 0, {}}}},
        {ID_OPEN_PRESET_WORKSPACE,
         hu ? "Alapbeállított munkaterület me&gnyitása..." : "Open Pr&eset Workspace...",
         0,
         {}},
        {ID_SAVE_PRESET_WORKSPACE, hu ? "Alapbeállított munkaterület men&tése..." : "Sa&ve Preset Workspace...", 0, {}},
        {0, "", MF_SEPARATOR, {}},
    };
}

// An empty result means success; otherwise the text names what could not be registered.
// Registration stops at the first failure, and the dialogs are not tried when a string fails. A
// dialog failure reads the same for either language, since both carry the same id.
std::string RegisterWorkspaceResources()
{
    if (std::string failed = RegisterStrings(kStrings); !failed.empty())
        return failed;
    if (!AfxRegisterDialogTemplate(FavoritesDialog(false)) || !AfxRegisterDialogTemplate(FavoritesDialog(true)))
        return "dialog " + std::to_string(IDD_MXE_WORKSPACE_FAVORITES);
    return std::string();
}

} // namespace mxe::detail
