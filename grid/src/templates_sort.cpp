// The sort dialog's template in both languages: three rows of a column and
// an order, the first row the primary key.
#include "templates.h"

#include <matrel/sorting.h>
#include <mfc/winconst.h>

namespace matrel::detail {

namespace {

// Lays out the sort dialog in one function and calls it once per language, with the texts passed
// in a struct. Each row holds a label, a combo box and two radio buttons; the closing buttons
// follow.
constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kCombo = WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST;
// WS_GROUP starts a new group, and the descending button without it joins the same one, so the
// pair excludes each other. The next row's combo box, or OK after the last row, ends the group.
constexpr DWORD kFirstRadio = WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON;
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;

struct SortTexts {
    LANGID language;
    const char* caption;
    const char* sortBy;
    const char* thenBy;
    const char* ascending;
    const char* descending;
    const char* ok;
    const char* cancel;
};

AFX_DLGTEMPLATE Sort(const SortTexts& t)
{
    // Index k picks the ids of row k from all three arrays, so their orders must agree.
    const int fields[] = {IDC_SORT_FIELD1, IDC_SORT_FIELD2, IDC_SORT_FIELD3};
    const int ascending[] = {IDC_SORT_ORDER1, IDC_SORT_ORDER2, IDC_SORT_ORDER3};
    const int descending[] = {IDC_SORT_DESCENDING1, IDC_SORT_DESCENDING2, IDC_SORT_DESCENDING3};
    AFX_DLGTEMPLATE tmpl{IDD_SORT, t.caption, 0, {}, t.language};
    for (int k = 0; k < 3; ++k) {
        // Row 0 gets "Sort by", rows 1 and 2 "Then by".
        tmpl.items.push_back({IDC_STATIC, "Static", k == 0 ? t.sortBy : t.thenBy, SS_LEFT, k, 0});
        tmpl.items.push_back({fields[k], "ComboBox", "", kCombo, k, 1, 1, 220});
        tmpl.items.push_back({ascending[k], "Button", t.ascending, kFirstRadio, k, 2});
        tmpl.items.push_back({descending[k], "Button", t.descending, kRadio, k, 3});
    }
    tmpl.items.push_back({IDOK, "Button", t.ok, kButton | BS_DEFPUSHBUTTON | WS_GROUP});
    tmpl.items.push_back({IDCANCEL, "Button", t.cancel, kButton});
    return tmpl;
}

} // namespace

// Both templates have the id IDD_SORT and are told apart by language.
std::vector<AFX_DLGTEMPLATE> SortTemplates()
{
    return {
        Sort({LANG_ENGLISH_US, "Sort By...", "Sort by", "Then by", "Ascending", "Descending", "OK", "Cancel"}),
        Sort({LANG_HUNGARIAN_HU, "Rendezés...", "Rendezés", "Majd", "Növekvő", "Csökkenő", "OK", "Mégse"}),
    };
}

} // namespace matrel::detail
