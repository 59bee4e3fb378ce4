#include "strings.h"

#include <iterator>
#include <matrel/choosers.h>
#include <matrel/colordlgs.h>
#include <matrel/displaydlgs.h>

namespace matrel::detail {

namespace {

// The texts of the library's dialogs.
const LibraryString kStrings[] = {
    {IDS_CHOOSER_VISIBLE, "Visible:", "Látható:"},
    {IDS_FILTERCOLOR_CAPTION, "Filter %s Color", "Színek %s"},
    {IDS_COLORS_REOPEN, "Color changes require reopening of existing windows",
     "A színek változása a már nyitott ablakokban azok újranyitása után látszik"},
};

} // namespace

const StringTable kDialogStrings{kStrings, std::size(kStrings)};

} // namespace matrel::detail
