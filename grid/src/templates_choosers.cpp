// The choosers' templates: the sorted list on the left, the buttons that
// move entries between the lists, the ordered list on the right (whose
// caption the list-box editor shows), then each dialog's own buttons.
#include "templates.h"

#include <matrel/choosers.h>
#include <mfc/winconst.h>

namespace matrel::detail {

namespace {

constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
// The right list uses this as it stands, since its order carries meaning; only the left one adds
// LBS_SORT.
constexpr DWORD kList = WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_MULTIPLESEL;
constexpr int kListWidth = 180;
// Lists cover rows 1 to 6, so the first free row below them is 1 + kListRows, that is 7, where the
// extended chooser puts its check boxes.
constexpr int kListRows = 6;

// The two lists with the move buttons between them; the left list sorted.
std::vector<AFX_DLGITEM> Lists(const char* leftCaption, const char* add, const char* addAll, const char* remove,
                               const char* removeAll)
{
    // Column 0 holds the left list, column 1 the move buttons and column 2 the right list; callers
    // may use column 3 or the rows below.
    return {
        {IDC_STATIC, "Static", leftCaption, SS_LEFT, 0, 0},
        {IDC_CHOOSER_LEFT, "ListBox", "", kList | LBS_SORT, 1, 0, 1, kListWidth, {}, {}, kListRows},
        {IDC_CHOOSER_ADD, "Button", add, kButton, 1, 1},
        {IDC_CHOOSER_ADDALL, "Button", addAll, kButton, 2, 1},
        {IDC_CHOOSER_REMOVE, "Button", remove, kButton, 3, 1},
        {IDC_CHOOSER_REMOVEALL, "Button", removeAll, kButton, 4, 1},
        {IDC_CHOOSER_RIGHT, "ListBox", "", kList, 1, 2, 1, kListWidth, {}, {}, kListRows},
    };
}

// Returns a new vector at each call, so the extended chooser can add to its copy while the plain
// one stays unchanged.
std::vector<AFX_DLGITEM> ColumnChooserItems()
{
    std::vector<AFX_DLGITEM> items = Lists("Hidden:", "&Add  >", "A&dd All  >>", "<  &Remove", "<<  Re&move All");
    // OK and Cancel must stay the last two items, because ChooserTemplates inserts in front of
    // them by counting back from the end.
    items.insert(items.end(),
                 {
                     {IDC_CHOOSER_RESTOREDEFAULT, "Button", "Restore De&fault", kButton, 1, 3},
                     {IDC_CHOOSER_APPLY, "Button", "A&pply", kButton, 2, 3},
                     {IDC_CHOOSER_COLUMNIDS, "Button", "Column Ids...", kButton, 3, 3},
                     {IDC_CHOOSER_SAVEDEFAULT, "Button", "&Save Default", kButton, 4, 3},
                     {IDOK, "Button", "&OK", kButton | BS_DEFPUSHBUTTON},
                     {IDCANCEL, "Button", "&Cancel", kButton},
                 });
    return items;
}

} // namespace

std::vector<AFX_DLGTEMPLATE> ChooserTemplates()
{
    // The base chooser passes an empty left caption but keeps the static item.
    std::vector<AFX_DLGITEM> base = Lists("", "&Add  >>", "A&dd All  >>", "<<  &Remove", "<<  Re&move All");
    base.insert(base.end(),
                {
                    {IDOK, "Button", "&OK", kButton | BS_DEFPUSHBUTTON},
                    {IDCANCEL, "Button", "&Cancel", kButton},
                });
    std::vector<AFX_DLGITEM> pair = ColumnChooserItems();
    // The column chooser has 13 items, 7 from Lists and 6 of its own. The check boxes go in at
    // index 11, which keeps OK and Cancel last in the tab order, now at 13 and 14.
    pair.insert(pair.end() - 2,
                {
                    {IDC_CHOOSER_BOTHSIDE, "Button", "&Both side", WS_TABSTOP | BS_AUTOCHECKBOX, 1 + kListRows, 0},
                    {IDC_CHOOSER_MIRROR, "Button", "Mirror two sides", WS_TABSTOP | BS_AUTOCHECKBOX, 1 + kListRows, 2},
                });
    // The two column choosers share a title and differ by id and the check boxes. The column id
    // list spells out its style because, unlike kList, it is sorted and takes a single selection.
    return {
        {IDD_BASE_CHOOSER, "Base Chooser", 0, std::move(base)},
        {IDD_COLUMN_CHOOSER, "Column Chooser", 0, ColumnChooserItems()},
        {IDD_COLUMN_CHOOSER_EX, "Column Chooser", 0, std::move(pair)},
        {IDD_COLUMN_IDS,
         "Column ID's",
         0,
         {
             {IDC_COLUMNIDS_LIST, "ListBox", "", WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT, -1, -1, 1,
              kListWidth},
             {IDOK, "Button", "OK", kButton | BS_DEFPUSHBUTTON},
         }},
    };
}

} // namespace matrel::detail
