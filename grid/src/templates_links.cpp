// The filter link dialog's template: the grids that may become targets on
// the left, the buttons that move names between the lists, the targets on
// the right; both lists sorted, each click toggling a name.
#include "templates.h"

#include <matrel/filterlinkdlg.h>
#include <mfc/winconst.h>

namespace matrel::detail {

namespace {

constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kList = WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_MULTIPLESEL | LBS_SORT;
constexpr int kListWidth = 130;
constexpr int kListRows = 3;

} // namespace

std::vector<AFX_DLGTEMPLATE> LinkTemplates()
{
    return {{IDD_FILTER_LINK,
             "Filter Link",
             0,
             {
                 {IDC_STATIC, "Static", "Available Grids:", SS_LEFT, 0, 0},
                 {IDC_LINK_AVAILABLE, "ListBox", "", kList, 1, 0, 1, kListWidth, {}, {}, kListRows},
                 {IDC_LINK_ADD, "Button", "&Add  >>", kButton, 1, 1},
                 {IDC_LINK_REMOVE, "Button", "<<  &Remove", kButton, 2, 1},
                 {IDC_STATIC, "Static", "Target Grids:", SS_LEFT, 0, 2},
                 {IDC_LINK_TARGET, "ListBox", "", kList, 1, 2, 1, kListWidth, {}, {}, kListRows},
                 {IDOK, "Button", "&OK", kButton | BS_DEFPUSHBUTTON},
                 {IDCANCEL, "Button", "&Cancel", kButton},
             }}};
}

} // namespace matrel::detail
