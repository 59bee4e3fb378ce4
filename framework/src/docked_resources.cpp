// The resources of the Navigate and Output windows: the Table Parameters
// dialog with its grid's headings, the icons of the Navigate tabs, and the
// Results page's context menu, in English and Hungarian.
#include "resources.h"

#include <mxe/mainframe.h>
#include <mxe/outputwnd.h>
#include <mxe/procparamsdlg.h>

#include <gridkit/view/gridwnd.h>
#include <mfc/resource.h>
#include <mfc/winconst.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace mxe::detail {

namespace {

const LibraryString kStrings[] = {
    {IDS_MXE_PARAM_NAME, "Name", "Név"},
    {IDS_MXE_PARAM_VALUE, "Value", "Érték"},
};

AFX_DLGTEMPLATE ParametersDialog(bool hu)
{
    return {IDD_MXE_PROC_PARAMS,
            hu ? "Tábla paraméterei" : "Table Parameters",
            DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
            {{IDC_STATIC, "Static", hu ? "Tábla:" : "Table:", SS_LEFT, 0, 0},
             {IDC_MXE_PROC_PARAMS_TABLE, "Static", "", SS_LEFT, 0, 1, 1, 240},
             {IDC_MXE_PROC_PARAMS_GRID,
              GX_GRIDWND_CLASS,
              "",
              WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
              1,
              0,
              2,
              320,
              {},
              {},
              1},
             {IDOK, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 2, 0},
             {IDCANCEL, "Button", hu ? "Mégse" : "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 2, 1}},
            hu ? LANG_HUNGARIAN_HU : LANGID{0}};
}

std::vector<AFX_MENUITEM> ResultsMenu(bool hu)
{
    return {{0,
             "",
             0,
             {{ID_EDIT_SELECT_ALL, hu ? "Kiválaszt mind" : "&Select All", 0, {}},
              {ID_EDIT_COPY, hu ? "Másol" : "&Copy", 0, {}},
              {ID_EDIT_CLEAR, hu ? "Törlés" : "C&lear", 0, {}}}}};
}

// A 16 x 16 picture as an XPM image, from rows of letters: '.' white, 'k'
// dark, 'b' blue, 'y' yellow, 'g' grey.
std::vector<unsigned char> Icon(const std::array<std::string_view, 16>& rows)
{
    std::string xpm = "/* XPM */\nstatic const char* icon[] = {\n\"16 16 5 1\",\n"
                      "\". c #FFFFFF\",\n\"k c #202020\",\n\"b c #3060C0\",\n\"y c #F0D040\",\n\"g c #A0A0A0\",\n";
    for (std::string_view row : rows)
        xpm += "\"" + std::string(row) + "\",\n";
    xpm += "};\n";
    return std::vector<unsigned char>(xpm.begin(), xpm.end());
}

// A table: a heading row over a grid of cells.
const std::array<std::string_view, 16> kTableIcon = {
    "................", "................", ".kkkkkkkkkkkkkk.", ".kbbbbbbbbbbbbk.",
    ".kbbbbbbbbbbbbk.", ".kkkkkkkkkkkkkk.", ".k....k....k..k.", ".k....k....k..k.",
    ".kkkkkkkkkkkkkk.", ".k....k....k..k.", ".k....k....k..k.", ".kkkkkkkkkkkkkk.",
    ".k....k....k..k.", ".k....k....k..k.", ".kkkkkkkkkkkkkk.", "................"};
// A view: a table seen through a lens.
const std::array<std::string_view, 16> kViewIcon = {
    "................", ".kkkkkkkkkk.....", ".kbbbbbbbbk.....", ".kkkkkkkkkk.....",
    ".k...k....k.....", ".kkkkkkkkkk.....", ".k...k.kkkk.....", ".kkkkkkk..kk....",
    "......k....k....", "......k....k....", ".......k..kk....", "........kkkkk...",
    "............kk..", ".............kk.", "..............k.", "................"};
// A procedure: a page of steps with a running mark.
const std::array<std::string_view, 16> kProcedureIcon = {
    "................", "..kkkkkkkkkk....", "..k........kk...", "..k.gggg....k...",
    "..k.........k...", "..k.gggggg..k...", "..k.........k...", "..k.ggggg...k...",
    "..k.......yyyy..", "..k.gggg..yyyyy.", "..k.......yyyy..", "..k.ggggggg.k...",
    "..k.........k...", "..kkkkkkkkkkk...", "................", "................"};

} // namespace

std::string RegisterDockedResources()
{
    if (std::string failed = RegisterStrings(kStrings); !failed.empty())
        return failed;
    if (!AfxRegisterDialogTemplate(ParametersDialog(false)) || !AfxRegisterDialogTemplate(ParametersDialog(true)))
        return "dialog " + std::to_string(IDD_MXE_PROC_PARAMS);
    if (!AfxRegisterMenu(IDR_MXE_RESULTS_MENU, ResultsMenu(false)) ||
        !AfxRegisterMenu(IDR_MXE_RESULTS_MENU, ResultsMenu(true), LANG_HUNGARIAN_HU))
        return "menu " + std::to_string(IDR_MXE_RESULTS_MENU);
    if (!AfxRegisterIcon(IDI_MXE_TABLES, Icon(kTableIcon)) || !AfxRegisterIcon(IDI_MXE_VIEWS, Icon(kViewIcon)) ||
        !AfxRegisterIcon(IDI_MXE_PROCEDURES, Icon(kProcedureIcon)))
        return "the Navigate window's icons";
    return std::string();
}

} // namespace mxe::detail
