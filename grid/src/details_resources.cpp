// The row details' resources: the dialog, the details view's form and the
// caption's word, in English and in Hungarian (whose check box is wider).
#include "strings.h"

#include <gridkit/view/gridwnd.h>
#include <iterator>
#include <matrel/resource.h>
#include <mfc/resource.h>
#include <mfc/winconst.h>

namespace matrel::detail {

namespace {

const LibraryString kStrings[] = {
    {IDS_DETAILS, "Details", "További információk"},
};

// The template's dialog units in pixels of its 8-point font.
constexpr int DialogUnitsX(int units) { return units * 3 / 2; }

AFX_DLGTEMPLATE DetailsDialog(bool hungarian)
{
    return {IDD_DETAILS,
            hungarian ? "Részletek" : "Details",
            DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
            {{IDC_DETAILS_GRID, GX_GRIDWND_CLASS, hungarian ? "Táblázat igazítása" : "Grid",
              WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, -1, -1, 1, DialogUnitsX(186)},
             {IDOK, "Button", hungarian ? "OK" : "&OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
             {IDC_HIDE_BLANK_FIELDS, "Button", hungarian ? "Üres mezők rejtése" : "Hide &Blank Fields",
              BS_AUTOCHECKBOX | WS_TABSTOP, -1, -1, 1, DialogUnitsX(hungarian ? 76 : 71)}},
            hungarian ? LANG_HUNGARIAN_HU : LANGID{0}};
}

AFX_DLGTEMPLATE DetailsForm(bool hungarian)
{
    return {IDD_DETAILS_VIEW,
            hungarian ? "Részlet megtekintő" : "Details Viewer",
            DS_SETFONT | WS_CHILD | WS_CAPTION,
            {},
            hungarian ? LANG_HUNGARIAN_HU : LANGID{0}};
}

} // namespace

const StringTable kDetailsStrings = {kStrings, std::size(kStrings)};

bool RegisterDetailsDialogs()
{
    return AfxRegisterDialogTemplate(DetailsDialog(false)) && AfxRegisterDialogTemplate(DetailsDialog(true)) &&
        AfxRegisterDialogTemplate(DetailsForm(false)) && AfxRegisterDialogTemplate(DetailsForm(true));
}

} // namespace matrel::detail
