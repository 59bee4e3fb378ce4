// The colour dialogs' templates: the value colours of a column, and the
// grid's named colours.
#include "templates.h"

#include <matrel/colordlgs.h>
#include <mfc/winconst.h>

namespace matrel::detail {

namespace {

constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
// WS_GROUP is part of this style, so each button that uses it opens a new radio group. A button
// that is to join the group before it must spell out its style without WS_GROUP, as Greater Than
// and Less Than do.
constexpr DWORD kRadio = WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON;

} // namespace

std::vector<AFX_DLGTEMPLATE> ColorTemplates()
{
    // Equals opens the operation group and the value box's WS_GROUP closes it, so Windows keeps
    // the three operations exclusive. The value list starts on row 1 and spans 8 rows, which is
    // why the new value stands on row 9; the operation box covers rows 5 to 7. Both dialogs use
    // IDC_COLOR_LIST, which works because an id has to be unique only within its own dialog.
    // Neither list has LBS_SORT, so added strings keep the order in which they are appended.
    return {
        {IDD_FILTER_COLORS,
         "Filter Column Colors",
         0,
         {
             {IDC_STATIC, "Static", "Current filter values", SS_LEFT, 0, 0},
             {IDC_COLOR_LIST, "ListBox", "", WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 1, 0, 1, 220, {}, {}, 8},
             {IDC_STATIC, "Button", "Color", BS_GROUPBOX, 1, 1, 1, 0, {}, {}, 2},
             // Each starts a group of its own: the dialog keeps them
             // exclusive, as it must see both checked for a moment.
             {IDC_FILTERCOLOR_FOREGROUND, "Button", "&Foreground", kRadio, 1, 1},
             {IDC_FILTERCOLOR_BACKGROUND, "Button", "&Background", kRadio, 2, 1},
             {IDC_FILTERCOLOR_ROW, "Button", "Color &Row", WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 3, 1},
             {IDC_FILTERCOLOR_COLUMN, "Button", "Color &Column", WS_TABSTOP | BS_AUTOCHECKBOX, 4, 1},
             {IDC_STATIC, "Button", "Operation", BS_GROUPBOX, 5, 1, 1, 0, {}, {}, 3},
             {IDC_FILTERCOLOR_EQUALS, "Button", "&Equals", kRadio, 5, 1},
             {IDC_FILTERCOLOR_GREATER, "Button", "&Greater Than", WS_TABSTOP | BS_AUTORADIOBUTTON, 6, 1},
             {IDC_FILTERCOLOR_LESS, "Button", "&Less Than", WS_TABSTOP | BS_AUTORADIOBUTTON, 7, 1},
             {IDC_FILTERCOLOR_NEWVALUE, "Edit", "", WS_TABSTOP | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL, 9, 0},
             {IDC_FILTERCOLOR_ADDNEW, "Button", "Add &New", kButton, 9, 1},
             {IDC_FILTERCOLOR_DEFAULTSELECTION, "Button", "&Default Selection", kButton, 10, 0},
             {IDC_FILTERCOLOR_DEFAULTALL, "Button", "Default &All", kButton, 10, 1},
             {IDOK, "Button", "&OK", kButton | BS_DEFPUSHBUTTON},
             {IDCANCEL, "Button", "Cancel", kButton},
         }},
        {IDD_COLORS,
         "Colors",
         0,
         {
             {IDC_COLOR_LIST, "ListBox", "", WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, -1, -1, 1, 220},
             {IDOK, "Button", "OK", kButton | BS_DEFPUSHBUTTON},
             {IDCANCEL, "Button", "Cancel", kButton},
         }},
    };
}

} // namespace matrel::detail
