#include "strings.h"

#include <iterator>
#include <matrel/sorting.h>

namespace matrel::detail {

namespace {

// The texts of sorting.
const LibraryString kStrings[] = {
    {IDS_SORT_NONE, "<None>", "<Nincs>"},
};

} // namespace

const StringTable kSortStrings{kStrings, std::size(kStrings)};

} // namespace matrel::detail
