#include "strings.h"

#include <iterator>
#include <matrel/resource.h>

namespace matrel::detail {

namespace {

const LibraryString kStrings[] = {
    {IDS_NOERRORINFO, "An error occurred.  However, no specific error information was available.",
     "Hiba lépett fel. Nincs további információ a hibáról."},
};

} // namespace

const StringTable kErrorStrings{kStrings, std::size(kStrings)};

} // namespace matrel::detail
