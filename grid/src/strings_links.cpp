#include "strings.h"

#include <iterator>
#include <matrel/filterlinkdlg.h>

namespace matrel::detail {

namespace {

// The texts of links between grids.
const LibraryString kStrings[] = {
    {IDS_LINK_SOURCE, "Link Source:", "Kapcsolat forrása:"},
};

} // namespace

const StringTable kLinkStrings{kStrings, std::size(kStrings)};

} // namespace matrel::detail
