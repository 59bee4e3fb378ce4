#include "strings.h"

#include <iterator>
#include <matrel/resource.h>

namespace matrel::detail {

namespace {

// What a search that went past the end, or found nothing, tells the user.
const LibraryString kStrings[] = {
    {IDS_FIND_PASSED_END, "Passed the end of the search area.", "A keresés területének végéhez ért."},
    {IDS_FIND_NOT_FOUND, "Cannot find the string \"%s\"", "Nem található a \"%s\" szöveg"},
};

} // namespace

const StringTable kFindStrings{kStrings, std::size(kStrings)};

} // namespace matrel::detail
