// The alert dialog's template: the chooser's lists (the columns not
// watched, sorted, and the watched ones in placeholder order), the alert
// text with its preview, the sound, the display type and the hidden flag.
#include "templates.h"

#include <matrel/alertdlg.h>
#include <mfc/winconst.h>

namespace matrel::detail {

namespace {

// BS_PUSHBUTTON is zero, so OK can add BS_DEFPUSHBUTTON to this style and become the default
// button.
constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
// Sorting is left out here and added for the left list only; LBS_SORT on the right one would
// destroy the placeholder order.
constexpr DWORD kList = WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_MULTIPLESEL;
// The lists start on row 1 and cover rows 1 to 5, beside the five buttons of the middle column.
// The alert text begins on row 6, so a larger value means moving every later row down.
constexpr int kListRows = 5;

} // namespace

std::vector<AFX_DLGTEMPLATE> AlertTemplates()
{
    // The lists and move buttons use the same ids as the chooser templates, so code that works by
    // those ids finds them here too. Each group box spans the rows of its contents: the sound box
    // starts on row 8 with a span of 2 and covers 8 and 9. WS_GROUP on Non-Display opens the radio
    // group and on Hide View ends it, which makes the three display types exclusive. The order of
    // the items is also the tab order.
    return {{IDD_ALERT,
             "Alert",
             0,
             {
                 {IDC_STATIC, "Static", "Columns", SS_LEFT, 0, 0},
                 {IDC_CHOOSER_LEFT, "ListBox", "", kList | LBS_SORT, 1, 0, 1, 180, {}, {}, kListRows},
                 {IDC_CHOOSER_ADD, "Button", "&Add  >", kButton, 1, 1},
                 {IDC_CHOOSER_REMOVE, "Button", "<  &Remove", kButton, 2, 1},
                 {IDC_ALERT_INSERTCOLUMN, "Button", "&Insert Column", kButton, 3, 1},
                 {IDC_CHOOSER_RIGHT, "ListBox", "", kList, 1, 2, 1, 180, {}, {}, kListRows},
                 {IDC_CHOOSER_ADDALL, "Button", "A&dd All  >>", kButton, 4, 1},
                 {IDC_CHOOSER_REMOVEALL, "Button", "<<  Re&move All", kButton, 5, 1},
                 {IDC_STATIC, "Button", "Alert Text", BS_GROUPBOX, 6, 0, 3, 0, {}, {}, 2},
                 {IDC_ALERT_TEXT, "Edit", "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 6, 0, 2},
                 {IDC_ALERT_PREVIEW, "Button", "&Preview", kButton, 6, 2},
                 {IDC_ALERT_PREVIEWLINE, "Static", "<Sec Code> has exceeded the price <Bid Price>", SS_LEFT, 7, 0, 3},
                 {IDC_STATIC, "Button", "Alert Sound", BS_GROUPBOX, 8, 0, 3, 0, {}, {}, 2},
                 {IDC_ALERT_SELECTSOUND, "Button", "&Select Sound", kButton, 8, 0},
                 {IDC_ALERT_CLEARSOUND, "Button", "C&lear Sound", kButton, 8, 1},
                 {IDC_ALERT_PLAYSOUND, "Button", "Previe&w", kButton, 8, 2},
                 {IDC_ALERT_SOUNDFILE, "Edit", "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY, 9, 0, 2},
                 {IDC_ALERT_WAVEDEVICE, "Static", "", SS_CENTER, 9, 2},
                 {IDC_STATIC, "Button", "", BS_GROUPBOX, 10, 0, 1, 0, {}, {}, 3},
                 {IDC_ALERT_NONDISPLAY, "Button", "&Non-Display", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 10, 0},
                 {IDC_ALERT_REGULAR, "Button", "&Regular", WS_TABSTOP | BS_AUTORADIOBUTTON, 11, 0},
                 {IDC_ALERT_URGENT, "Button", "&Urgent", WS_TABSTOP | BS_AUTORADIOBUTTON, 12, 0},
                 {IDC_ALERT_HIDEVIEW, "Button", "&Hide View", WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 10, 1},
                 {IDC_ALERT_CLEAR, "Button", "&Clear", kButton, 12, 2},
                 {IDOK, "Button", "&OK", kButton | BS_DEFPUSHBUTTON},
                 {IDCANCEL, "Button", "&Cancel", kButton},
             }}};
}

} // namespace matrel::detail
