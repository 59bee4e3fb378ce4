// The title dialog in both languages, and the Hungarian version of the
// kit's display-properties dialog, whose English one the kit carries.
#include "templates.h"

#include <gridkit/view/gridwnd.h>
#include <matrel/displaydlgs.h>
#include <mfc/winconst.h>

namespace matrel::detail {

namespace {

// Describes dialogs as plain data: one helper lays out the title dialog for whichever language it
// is given, and the display dialog is written out in full because it occurs here once. An item's
// numbers after its style place it by row and column.
constexpr DWORD kCheck = WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;

// Takes only the texts that differ between the languages, so ids, styles and places are shared by
// construction. "OK" is fixed because both languages use it.
AFX_DLGTEMPLATE SetTitle(LANGID language, const char* caption, const char* displayRows, const char* cancel)
{
    return {IDD_SET_TITLE,
            caption,
            0,
            {
                {IDC_SETTITLE_TITLE, "Edit", "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 1, 320},
                {IDC_SETTITLE_DISPLAYROWS, "Button", displayRows, kCheck, 1, 0},
                {IDOK, "Button", "OK", kButton | BS_DEFPUSHBUTTON},
                {IDCANCEL, "Button", cancel, kButton},
            },
            language};
}

} // namespace

// Two of the templates carry the same id, IDD_SET_TITLE, and differ in language, so a lookup by id
// alone cannot tell them apart.
std::vector<AFX_DLGTEMPLATE> DisplayTemplates()
{
    // In the Hungarian display dialog the letters after the ampersands (3, F, V, s, o, m) are all
    // different; a new item's letter must not repeat one.
    return {
        SetTitle(LANG_ENGLISH_US, "Set Title", "Display number of rows", "Cancel"),
        SetTitle(LANG_HUNGARIAN_HU, "Cím", "Sorok számának kijelzése", "Mégse"),
        {GX_IDD_DISPLAYPROPERTIES,
         "Megjelenítési beállítások",
         0,
         {
             {GX_IDC_3DBUTTONS, "Button", "&3D gombok", kCheck, 0, 0},
             {GX_IDC_VERTLINES, "Button", "&Függőleges vonalak", kCheck, 1, 0},
             {GX_IDC_HORZLINES, "Button", "&Vízszintes vonalak", kCheck, 2, 0},
             {GX_IDC_MARKROW, "Button", "Aktuális &sor jelölése", kCheck, 3, 0},
             {GX_IDC_MARKCOL, "Button", "Aktuális &oszlop jelölése", kCheck, 4, 0},
             {GX_IDC_PREVIEWGRID, GX_GRIDWND_CLASS, "", WS_TABSTOP | WS_BORDER, 0, 1, 2, 320},
             {GX_IDC_COLORLIST, "ListBox", "", WS_TABSTOP | WS_BORDER | LBS_NOTIFY, 5, 0},
             {GX_IDC_COLORSAMPLE, GX_GRIDWND_CLASS, "", WS_BORDER, 5, 1},
             {GX_IDC_USERPROPERTIES, GX_GRIDWND_CLASS, "", WS_TABSTOP | WS_BORDER, 6, 0, 2},
             {GX_IDC_SAVEDEFAULT, "Button", "Beállítások &mentése", kCheck, 7, 0},
             {IDOK, "Button", "OK", kButton | BS_DEFPUSHBUTTON},
             {IDCANCEL, "Button", "Mégse", kButton},
         },
         LANG_HUNGARIAN_HU},
    };
}

} // namespace matrel::detail
