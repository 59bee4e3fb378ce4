#include "strings.h"

#include <iterator>
#include <matrel/resource.h>

namespace matrel::detail {

namespace {

// The column commands' prompts (status bar text, then the tool tip) stand
// under their command ids.
const LibraryString kStrings[] = {
    {ID_GRID_SIZETOCONTENT, "Size all columns to content\nSize to content",
     "Minden oszlop méretezése a tartalomhoz\nMéretezés a tartalomhoz"},
    {ID_GRID_SHRINKWINDOW, "Shrink window to size of grid\nShrink window",
     "Az ablak zsugorítása a rács méretére\nAblak zsugorítása"},
    {IDS_COL_FREEZE, "&Freeze", "&Rögzítés"},
    {IDS_COL_UNFREEZE, "&UnFreeze", "Rögzítés &feloldása"},
    {ID_GRID_COL_FREEZE, "Freeze column\nFreeze", "Oszlop rögzítése\nRögzítés"},
    {ID_GRID_COL_HIDE, "Hide column\nHide", "Oszlop elrejtése\nElrejtés"},
    {ID_GRID_COL_SIZETOCONTENT, "Size to content column\nSize to content",
     "Oszlop méretezése a tartalomhoz\nMéretezés a tartalomhoz"},
};

} // namespace

const StringTable kColumnStrings{kStrings, std::size(kStrings)};

} // namespace matrel::detail
