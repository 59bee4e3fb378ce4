// The connection string a design-mode instance connects with by itself.
#pragma once

#include <string>

namespace tessaron {

// False when no design-time connection string is stored.
bool ReadDesignTimeConnection(std::u16string& connection);

} // namespace tessaron
