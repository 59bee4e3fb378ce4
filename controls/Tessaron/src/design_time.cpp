#include "design_time.h"

namespace tessaron {

// The string is written by the property page's data link, which stores it
// without any password; this build has no such page, so none is ever
// stored and a design-mode instance without a data source reports E_FAIL.
bool ReadDesignTimeConnection(std::u16string& connection)
{
    connection.clear();
    return false;
}

} // namespace tessaron
