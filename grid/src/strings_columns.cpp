#include "strings.h"

#include <iterator>
#include <matrel/resource.h>

namespace matrel::detail {

namespace {

// The column commands' prompts (status bar text, then the tool tip) stand
// under their command ids.
const LibraryString kStrings[] = {
    {ID_GRID_SIZETOCONTENT, "Size all columns to content\nSize to content",
     "Az összes oszlopot a tartalmához igazítja\nÖsszes oszlopot igazít"},
    {ID_GRID_SHRINKWINDOW, "Shrink window to size of grid\nShrink window",
     "Az ablakot a táblázat méretéhez igazítja\nAblakot igazít"},
    {IDS_COL_FREEZE, "&Freeze", "Rögzít"},
    {IDS_COL_UNFREEZE, "&UnFreeze", "Felenged"},
    {ID_GRID_COL_FREEZE, "Freeze column\nFreeze", "Oszlopok rögzítése\nRögzít"},
    {ID_GRID_COL_HIDE, "Hide column\nHide", "Oszlop rejtése\nRejtés"},
    {ID_GRID_COL_SIZETOCONTENT, "Size to content column\nSize to content",
     "Az oszlop tartalmához igazít\nTartalomhoz igazít"},
};

} // namespace

const StringTable kColumnStrings{kStrings, std::size(kStrings)};

} // namespace matrel::detail
