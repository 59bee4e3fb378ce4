/*
 * Provides the error messages in both languages as one table.
 */
#include "strings.h"

#include <iterator>
#include <matrel/resource.h>

namespace matrel::detail {

namespace {

// The %s are filled by position, value first and column second, so a translation must keep that
// order or the message names them the wrong way round.
const LibraryString kStrings[] = {
    {IDS_NOERRORINFO, "An error occurred.  However, no specific error information was available.",
     "Hiba lépett fel. Nincs további információ a hibáról."},
    {IDS_JET_NOT_A_NUMBER, "The value \"%s\" is not a number for the column %s.",
     "A(z) \"%s\" érték nem szám a(z) %s oszlopban."},
    {IDS_JET_NOT_A_DATE, "The value \"%s\" is not a date for the column %s.",
     "A(z) \"%s\" érték nem dátum a(z) %s oszlopban."},
};

} // namespace

const StringTable kErrorStrings{kStrings, std::size(kStrings)};

} // namespace matrel::detail
