// The filter dialog's template: the tab window of the pages over the row of
// its four buttons.
#include "templates.h"

#include <gridkit/view/tabwnd.h>
#include <matrel/filterdlg.h>
#include <mfc/winconst.h>

namespace matrel::detail {

namespace {

constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
// The tab window's 322 dialog units in pixels of the template's font.
constexpr int kTabsWidth = 322 * 3 / 2;

} // namespace

std::vector<AFX_DLGTEMPLATE> FilterTemplates()
{
    return {{IDD_FILTER,
             "Filter",
             DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
             {
                 {IDC_FILTER_TABS, GX_TABWND_CLASS, "", WS_TABSTOP, 0, 0, 4, kTabsWidth},
                 {IDOK, "Button", "&OK", kButton | BS_DEFPUSHBUTTON, 1, 0},
                 {IDCANCEL, "Button", "&Cancel", kButton, 1, 1},
                 {IDC_FILTER_APPLY, "Button", "&Apply Filter", kButton, 1, 2},
                 {IDC_FILTER_CLEAR, "Button", "Clear &Filter", kButton, 1, 3},
             }}};
}

} // namespace matrel::detail
