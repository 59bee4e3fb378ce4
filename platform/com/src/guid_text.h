// Inside the library: the strict braced form that the registry holds.
#pragma once

#include <com/guid.h>

namespace com {

bool ParseBracedGuid(LPCOLESTR text, GUID& guid);

} // namespace com
