// The Hungarian versions of the choosers', the alert dialog's and the colour
// dialogs' templates. Each is made from its English template with only the
// texts replaced, so that ids, classes, styles, order and layout cannot drift
// apart between the languages; the texts are given in the template's order.
#include "templates.h"

#include <algorithm>
#include <initializer_list>
#include <matrel/alertdlg.h>
#include <matrel/choosers.h>
#include <matrel/colordlgs.h>
#include <matrel/filterdlg.h>
#include <matrel/filterlinkdlg.h>

namespace matrel::detail {

namespace {

// Makes Hungarian dialog templates by pairing texts with the items of the English ones by
// position. The entry point gathers the English templates from five builder functions, finds the
// one for each table entry by id, and appends a copy with the texts replaced. An unknown id or a
// differing number of texts ends the work with false. A changed order of items is not noticed and
// would put texts on the wrong controls, so moving an item in an English template means moving its
// text here too.
struct HungarianTexts {
    UINT id;
    const char* caption;
    // An item without a text still needs its "" to hold the place. The list does not own its
    // strings' array; the arrays live as long as the static table, so entries belong there and not
    // in short-lived copies.
    std::initializer_list<const char*> items;
};

// The order of entries is the order of the output, and an English template without an entry gets
// no Hungarian version. IDD_FILTER shows the pairing: its five texts fall on the tab window (""),
// OK, Cancel, Apply Filter and Clear Filter.
const HungarianTexts kTexts[] = {
    {IDD_BASE_CHOOSER,
     "Alapválasztó",
     {"", "", "&Hozzáadás  >>", "Min&d hozzáadása  >>", "<<  &Eltávolítás", "<<  Mind eltá&volítása", "", "&OK",
      "&Mégse"}},
    {IDD_COLUMN_CHOOSER,
     "Oszlopválasztó",
     {"Rejtett:", "", "&Hozzáadás  >", "Min&d hozzáadása  >>", "<  &Eltávolítás", "<<  Mind eltá&volítása", "",
      "&Alapértelmezés visszaállítása", "Al&kalmazás", "Oszlopazonosítók...", "Alapértelmezés men&tése", "&OK",
      "&Mégse"}},
    {IDD_COLUMN_CHOOSER_EX,
     "Oszlopválasztó",
     {"Rejtett:", "", "&Hozzáadás  >", "Min&d hozzáadása  >>", "<  &Eltávolítás", "<<  Mind eltá&volítása", "",
      "&Alapértelmezés visszaállítása", "Al&kalmazás", "Oszlopazonosítók...", "Alapértelmezés men&tése",
      "Mindkét olda&l", "Két oldal tükrözése", "&OK", "&Mégse"}},
    {IDD_COLUMN_IDS, "Oszlopazonosítók", {"", "OK"}},
    {IDD_ALERT,
     "Riasztás",
     {"Oszlopok",
      "",
      "&Hozzáadás  >",
      "<  &Eltávolítás",
      "Oszlop &beszúrása",
      "",
      "Min&d hozzáadása  >>",
      "<<  Mind eltá&volítása",
      "Riasztás szövege",
      "",
      "Előné&zet",
      "<Sec Code> túllépte az árat: <Bid Price>",
      "Riasztás hangja",
      "Hang &kiválasztása",
      "Hang &törlése",
      "Megh&allgatás",
      "",
      "",
      "",
      "Megjelenítés &nélkül",
      "Normá&l",
      "&Sürgős",
      "Nézet elre&jtése",
      "Tö&rlés",
      "&OK",
      "&Mégse"}},
    {IDD_FILTER_COLORS,
     "Oszlopszínek szűrése",
     {"Jelenlegi szűrőértékek", "", "Szín", "E&lőtér", "&Háttér", "&Sor színezése", "Oszlop s&zínezése", "Művelet",
      "&Egyenlő", "&Nagyobb, mint", "&Kisebb, mint", "", "Ú&j hozzáadása", "Kijelölés ala&phelyzetbe",
      "Minde&t alaphelyzetbe", "&OK", "Mégse"}},
    {IDD_COLORS, "Színek", {"", "OK", "Mégse"}},
    {IDD_FILTER_LINK,
     "Összekapcsolás",
     {"Elérhető elrendezések:", "", "Felvesz  >>", "<<  Levesz", "Cél elrendezés:", "", "OK", "Mégse"}},
    {IDD_FILTER, "Szűrés", {"", "OK", "Mégse", "Szűrés alkalmazása", "Szűrés törlése"}},
};

// FALSE when the texts do not fit the English template item for item.
bool Translate(const AFX_DLGTEMPLATE& english, const HungarianTexts& texts, std::vector<AFX_DLGTEMPLATE>& out)
{
    // Checked before anything is copied, since the loop below steps through the texts without
    // testing for their end.
    if (english.items.size() != texts.items.size())
        return false;
    // A full copy, so that the English template stays as it was and everything not replaced below
    // carries over.
    AFX_DLGTEMPLATE hungarian = english;
    hungarian.caption = texts.caption;
    hungarian.language = LANG_HUNGARIAN_HU;
    auto text = texts.items.begin();
    for (AFX_DLGITEM& item : hungarian.items)
        item.caption = *text++;
    out.push_back(std::move(hungarian));
    return true;
}

} // namespace

// Appends to what out already holds. After false, the templates of the entries before the failing
// one are still in out, so it must not be taken as complete.
bool HungarianTemplates(std::vector<AFX_DLGTEMPLATE>& out)
{
    std::vector<AFX_DLGTEMPLATE> english;
    // Should two builders return the same id, the search below takes the one from the builder
    // listed first.
    for (auto family : {&AlertTemplates, &ChooserTemplates, &ColorTemplates, &LinkTemplates, &FilterTemplates})
        for (AFX_DLGTEMPLATE& tmpl : family())
            english.push_back(std::move(tmpl));
    for (const HungarianTexts& texts : kTexts) {
        auto tmpl = std::find_if(english.begin(), english.end(),
                                 [&](const AFX_DLGTEMPLATE& candidate) { return candidate.id == texts.id; });
        // The test for end must come first, as Translate is handed the dereferenced iterator.
        if (tmpl == english.end() || !Translate(*tmpl, texts, out))
            return false;
    }
    return true;
}

} // namespace matrel::detail
