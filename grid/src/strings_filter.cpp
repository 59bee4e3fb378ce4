/*
 * Puts the filter texts of both languages into one table, whose rows are told apart by id and not
 * by position. A line break means different things by row. In the complex query question it only
 * splits the message into two lines. In a command prompt it separates the status bar text from the
 * tool tip, so both languages need it at the same point. The prompts for default colours and for
 * colouring a column have no line break and therefore give no tool tip text.
 */
#include "strings.h"

#include <iterator>
#include <matrel/compareops.h>
#include <matrel/filterdlg.h>
#include <matrel/resource.h>

namespace matrel::detail {

namespace {

// The compare operators' words, the filter dialog's texts, the questions
// of the filter and colour commands and the prompts of those commands.
const LibraryString kStrings[] = {
    {IDS_OP_BEGINSWITH, "Begins with", "Kezdődjön"},
    {IDS_OP_CONTAINS, "Contains", "Tartalmazza"},
    {IDS_OP_NOTBEGINSWITH, "Doesn't begin with", "Ne kezdődjön"},
    {IDS_OP_NOTCONTAINS, "Doesn't contain", "Ne tartalmazza"},
    {IDS_OP_LIKE, "LIKE", "LIKE"},
    {IDS_FILTER_FIRSTPAGE, "Filter By", "Szűrési kritérium"},
    {IDS_FILTER_ORPAGE, "Or", "Vagy"},
    {IDS_FILTER_AND, "And", "És"},
    {IDS_FILTER_FIELD, "Field", "Mező"},
    {IDS_FILTER_OPERATION, "Operation", "Művelet"},
    {IDS_FILTER_VALUE, "Value", "Érték"},
    {IDS_FILTER_TITLE, "Filter:", "Szűrés:"},
    {IDS_QUICKFILTER_COMPLEX, "The filter you have selected results in a complex query\nDo you want to continue?",
     "A kiválasztott szűrés összetett lekérdezést eredményez\nFolytatja?"},
    {IDS_DEFAULTCOLORS_ASK, "Are you sure you want to restore the default colors ?",
     "Biztosan visszaállítja az alapértelmezett színeket?"},
    {ID_GRID_QUICKFILTER, "Quick filter rows based on selection\nQuick Filter",
     "Sorok gyorsszűrése a kijelölés alapján\nGyorsszűrés"},
    {ID_GRID_FILTER, "Filter rows of this window\nFilter", "Az ablak sorainak szűrése\nSzűrés"},
    {ID_GRID_NOFILTER, "Remove filtering of rows\nNo Filter", "A sorok szűrésének megszüntetése\nSzűrés nélkül"},
    {ID_GRID_FILTERLINK, "Filter other windows based on this window\nLink",
     "Más ablakok szűrése ezen ablak alapján\nKapcsolás"},
    {ID_GRID_COLUMNS, "Setup visible columns\nColumns", "A látható oszlopok beállítása\nOszlopok"},
    {ID_GRID_DEFAULTCOLORS, "Reset to default colours on the vew", "Az alapértelmezett színek visszaállítása"},
    {ID_GRID_COL_COLOR, "Colour Selected Column", "A kijelölt oszlop színezése"},
};

} // namespace

// The count comes from the array itself, so a row can be added or removed above without a second
// edit. The table only points at the rows, which live as long as the program.
const StringTable kFilterStrings{kStrings, std::size(kStrings)};

} // namespace matrel::detail
