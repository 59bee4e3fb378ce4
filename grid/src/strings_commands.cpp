#include "strings.h"

#include <iterator>
#include <matrel/resource.h>
#include <mfc/frame.h>

namespace matrel::detail {

namespace {

// The grid commands' prompts (status bar text, then the tool tip) under
// their command ids, and the title's decoration of a filtered grid.
const LibraryString kStrings[] = {
    {ID_GRID_SORT, "Setup row sorting\nSort", "Sorrendezés beállítása\nRendezés"},
    {ID_GRID_ZOOMIN, "Zoom-in\nZoom-in", "Nagyított megjelenítés\nNagyít"},
    {ID_GRID_ZOOMOUT, "Zoom-out\nZoom-out", "Kicsinyített megjelenítés\nKicsinyít"},
    {ID_GRID_NOZOOM, "No Zoom\nNo Zoom", "Méretazonos megjelenítés\nMéretazonos"},
    {ID_GRID_NOSORT, "Remove sorting\nNo sorting", "Rendezés megszüntetése\nRendezés nélkül"},
    {ID_GRID_COLORS, "Setup row colors\nColors", "Sorok színeinek beállítása\nSzínek"},
    {ID_GRID_DETAILS, "Show all details of row\nDetails", "A sor minden részletének megmutatása\nRészletek"},
    {ID_GRID_COL_SORTASCENDING, "Sort column, smallest at top\nSort Ascending",
     "Oszlop növekvő rendezése\nNövekvő sorrend "},
    {ID_GRID_COL_SORTDESCENDING, "Sort column, largest at top\nSort Descending",
     "Oszlop csökkenő rendezése\nCsökkenő sorrend"},
    {ID_GRID_SETTITLE, "Customise the title of the view", "Cím"},
    {IDS_TITLE_FILTERED, "(Filtered)", "(Szűrt)"},
    // The record commands on the library's tool bar are the platform's.
    {ID_RECORD_FIRST, "Move to the first record\nFirst Record", "Ugrás az első rekordra\nElső rekord"},
    {ID_RECORD_PREV, "Move to the previous record\nPrevious Record", "Ugrás az előző rekordra\nElőző rekord"},
    {ID_RECORD_NEXT, "Move to the next record\nNext Record", "Ugrás a következő rekordra\nKövetkező rekord"},
    {ID_RECORD_LAST, "Move to the last record\nLast Record", "Ugrás az utolsó rekordra\nUtolsó rekord"},
    // The title of the library's tool bar.
    {IDR_GRID_TOOLBAR, "Grid", "Táblázat"},
};

} // namespace

const StringTable kCommandStrings{kStrings, std::size(kStrings)};

} // namespace matrel::detail
