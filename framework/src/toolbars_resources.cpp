// The framework's toolbars with their picture strips and titles, and the
// Customize sheet's strings, in English and Hungarian.
#include "bitmaps.h"
#include "resources.h"

#include <mxe/app.h>
#include <mxe/mainframe.h>

#include <mfc/frame.h>
#include <mfc/resource.h>

namespace mxe::detail {

namespace {

// The same numbers as in toolbars_dockstate.cpp, where AddToolbar uses one id for both the buttons
// and the title. The two places must be changed together.
constexpr UINT IDR_FILE_TOOLBAR = 267;
constexpr UINT IDR_WORKSPACE_TOOLBAR = 269;
constexpr UINT IDR_WINDOW_TOOLBAR = 273;
// The Customize sheet's caption and its commands page's.
constexpr UINT IDS_CUSTOMIZE_CAPTION = 20538;
constexpr UINT IDS_COMMAND_PAGE = 201;
// The first preset workspace, "Home".
constexpr UINT kHomeWorkspaceButton = 25018;

// Each row holds an id, the English text and the Hungarian text. In the command rows the part
// before the line break is the status bar prompt and the part after it the tip, so a translation
// has to keep the break.
const LibraryString kStrings[] = {
    {IDR_FILE_TOOLBAR, "File", "Kereskedés"},
    {IDR_WINDOW_TOOLBAR, "Window", "Ablak"},
    {IDR_WORKSPACE_TOOLBAR, "Workspace", "Munkaterület..."},
    {IDS_CUSTOMIZE_CAPTION, "Customize", "Testreszabás"},
    {IDS_COMMAND_PAGE, "Command", "Parancs"},
    // The platform commands of the File and Window toolbars have prompts
    // and tips here.
    {ID_FILE_PRINT, "Print the active document\nPrint", "Az aktív dokumentum nyomtatása\nNyomtatás"},
    {ID_APP_ABOUT, "Display program information\nAbout", "A program adatainak megjelenítése\nNévjegy"},
    {ID_CONTEXT_HELP, "Display help for the window clicked on\nHelp", "Súgó a kattintott ablakhoz\nSúgó"},
    {ID_WINDOW_TILE_HORZ, "Arrange the windows one above the other\nTile Horizontally",
     "Az ablakok elrendezése egymás alatt\nVízszintes mozaik"},
    {ID_WINDOW_TILE_VERT, "Arrange the windows side by side\nTile Vertically",
     "Az ablakok elrendezése egymás mellett\nFüggőleges mozaik"},
    {ID_WINDOW_CASCADE, "Arrange the windows so that they overlap\nCascade",
     "Az ablakok lépcsőzetes elrendezése\nLépcsőzetes elrendezés"},
};

} // namespace

// An empty result means success; otherwise it names the first thing that failed, such as "toolbar
// 267", and the steps after it are not run. What was registered before the failure is not taken
// back here.
std::string RegisterToolBarResources()
{
    if (std::string failed = RegisterStrings(kStrings); !failed.empty())
        return failed;
    // The order of the ids is the order of the buttons: the fixed ones first, then the favourites.
    std::vector<UINT> workspace{ID_WORKSPACE_OPEN_BUTTON, ID_WORKSPACE_SAVE_BUTTON, ID_WORKSPACE_CLOSE_BUTTON,
                                kHomeWorkspaceButton};
    // Takes in both ends of the range, and needs the favourites' ids to be consecutive.
    for (UINT favourite = ID_WORKSPACE_FAVORITE_FIRST; favourite <= ID_WORKSPACE_FAVORITE_LAST; ++favourite)
        workspace.push_back(favourite);
    if (!AfxRegisterToolBar(IDR_FILE_TOOLBAR,
                            {ID_DATASOURCE_OPEN, ID_DATASOURCE_CLOSE, ID_FILE_PRINT, ID_APP_ABOUT, ID_CONTEXT_HELP}))
        return "toolbar " + std::to_string(IDR_FILE_TOOLBAR);
    if (!AfxRegisterToolBar(IDR_WINDOW_TOOLBAR, {ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT, ID_WINDOW_CASCADE}))
        return "toolbar " + std::to_string(IDR_WINDOW_TOOLBAR);
    // The list is moved from here, so it must not be used after this call.
    if (!AfxRegisterToolBar(IDR_WORKSPACE_TOOLBAR, std::move(workspace)))
        return "toolbar " + std::to_string(IDR_WORKSPACE_TOOLBAR);
    for (std::size_t i = 0; i < kBitmapCount; ++i) {
        const LibraryBitmap& b = kBitmaps[i];
        // Each picture is copied out of the static table into a vector of exactly b.size bytes, so
        // the size in the table has to match its data.
        if (!AfxRegisterBitmap(b.id, std::vector<unsigned char>(b.bytes, b.bytes + b.size)))
            return "bitmap " + std::to_string(b.id);
    }
    return std::string();
}

} // namespace mxe::detail
