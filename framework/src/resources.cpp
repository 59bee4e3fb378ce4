/*
 * Registers the library's strings, start menu and about box in English and Hungarian, then calls
 * the registration functions for the other groups of resources. Each step answers an empty string
 * for success or a short text naming what failed, and RegisterResources stops at the first failure
 * and passes that text on. What was registered before a failure stays registered.
 */
#include "resources.h"

#include <mxe/app.h>
#include <mxe/library.h>

#include <mfc/dialog.h>
#include <mfc/frame.h>
#include <mfc/menu.h>
#include <mfc/resource.h>
#include <mfc/winconst.h>

#include <iterator>

namespace mxe::detail {

namespace {

// In the entries for commands, the text before the newline is the status bar prompt and the text
// after it the tooltip; an entry without a newline, such as ID_CLOSE_ALL_WINDOWS, has a prompt
// only. In the registry message the newline is a plain line break. A new entry needs both
// languages, since RegisterStrings registers both.
const LibraryString kStrings[] = {
    {IDS_MXE_OLE_INIT_FAILED, "OLE initialization failed.  Make sure that the OLE libraries are the correct version.",
     "OLE inicializáció sikertelen.  Győződjön meg, hogy az OLE modulok megfelelő verziójúak."},
    {IDS_MXE_REGISTRY_QUOTA,
     "Your registry quota is nearly full which may have serious side affects on your customisation of the Dealer "
     "Bench! \nPlease reconfigure your registry quota before continuing.",
     "Nincs elég hely a mentéshez a Windows NT registry-jében, ez gondot okozhat a Kötéspult testreszabásában ! "
     "\nFolytatás elott kérem hívja a Technikai Help Desket !\n"},
    {IDS_MXE_NO_PRINTER, "No Printer Installed", "Nincs nyomtató telepítve"},
    {IDS_MXE_WIDTH, "Width", "Width"},
    {IDS_MXE_HEIGHT, "Height", "Height"},
    {IDR_MXE_MAINFRAME, "MXE", "MXE"},
    {ID_DATASOURCE_OPEN, "Open a data source\nOpen", "Adatforrás megnyitása\nMegnyitás"},
    {ID_DATASOURCE_CLOSE, "Close the data source\nClose", "Az adatforrás bezárása\nBezárás"},
    {ID_CLOSE_ALL_WINDOWS, "Close all windows", "Minden ablak bezárása"},
    {ID_SAVE_PRESET_WORKSPACE, "Save a preset workspace", "Előre beállított munkaterület mentése"},
    {ID_OPEN_PRESET_WORKSPACE, "Open a preset workspace", "Előre beállított munkaterület megnyitása"},
    {ID_HEADER_FOOTER, "Enter the Header and Footer\nHeader and Footer", "Élőfej és élőláb megadása\nÉlőfej és élőláb"},
};

// Both languages share the command ids and the layout and differ in labels only, so a command
// added here reaches both menus. A popup has id 0 and carries its items in the nested list; a
// separator has id 0 and no text.
std::vector<AFX_MENUITEM> StartMenu(bool hungarian)
{
    return {
        {0,
         hungarian ? "&Fájl" : "&File",
         0,
         {{ID_DATASOURCE_OPEN, hungarian ? "Adatforrás &megnyitása" : "&Open Data Source", 0, {}},
          {0, "", MF_SEPARATOR, {}},
          {ID_APP_EXIT, hungarian ? "&Kilépés" : "E&xit", 0, {}}}},
        {0,
         hungarian ? "&Súgó" : "&Help",
         0,
         {{ID_HELP_FINDER, hungarian ? "&Súgó témakörei" : "&Help Topics", 0, {}},
          {0, "", MF_SEPARATOR, {}},
          {ID_APP_ABOUT, hungarian ? "&Névjegy: MXE..." : "&About MXE...", 0, {}}}},
    };
}

// The English template is registered under language 0, the neutral one, as the English menu is
// registered with no language given; the strings name LANG_ENGLISH_US instead.
AFX_DLGTEMPLATE AboutBox(bool hungarian)
{
    return {IDD_MXE_ABOUTBOX,
            hungarian ? "Az MXE névjegye" : "About MXE",
            DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
            {{IDC_STATIC, "Static", "", SS_ICON},
             {IDC_MXE_ABOUT_VERSION, "Static", hungarian ? "MXE 1.0-s verzió" : "MXE Version 1.0", SS_LEFT},
             {IDOK, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP}},
            hungarian ? LANG_HUNGARIAN_HU : LANGID{0}};
}

} // namespace

std::string RegisterStrings(std::span<const LibraryString> strings)
{
    // English goes first, and if it fails the Hungarian text of that id is not tried. The answer
    // names the id only, not the language.
    for (const LibraryString& s : strings)
        if (!AfxRegisterString(LANG_ENGLISH_US, s.id, s.english) ||
            !AfxRegisterString(LANG_HUNGARIAN_HU, s.id, s.hungarian))
            return "string " + std::to_string(s.id);
    return std::string();
}

std::string RegisterResources()
{
    if (std::string failed = RegisterStrings(kStrings); !failed.empty())
        return failed;
    if (!AfxRegisterMenu(IDR_MXE_MAINFRAME, StartMenu(false)) ||
        !AfxRegisterMenu(IDR_MXE_MAINFRAME, StartMenu(true), LANG_HUNGARIAN_HU))
        return "menu " + std::to_string(IDR_MXE_MAINFRAME);
    if (!AfxRegisterDialogTemplate(AboutBox(false)) || !AfxRegisterDialogTemplate(AboutBox(true)))
        return "dialog " + std::to_string(IDD_MXE_ABOUTBOX);
    if (std::string failed = RegisterFrameResources(); !failed.empty())
        return failed;
    if (std::string failed = RegisterDockedResources(); !failed.empty())
        return failed;
    if (std::string failed = RegisterToolBarResources(); !failed.empty())
        return failed;
    if (std::string failed = RegisterWorkspaceResources(); !failed.empty())
        return failed;
    std::string failed = RegisterOptionsResources();
    // The form resources come last and are registered only when the options succeeded.
    return failed.empty() ? RegisterFormResources() : failed;
}

} // namespace mxe::detail
