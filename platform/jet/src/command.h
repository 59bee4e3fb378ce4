// The provider's command: a statement of the local database's dialect,
// translated and issued as one parameterised SQLite statement, committed on
// return; a SELECT gives a changeable rowset over its table.
#pragma once

#include "connection.h"

#include <oledb/oledb.h>

namespace jet {

HRESULT CreateCommand(IUnknown* session, const ConnectionPtr& connection, REFIID riid, IUnknown** out);

} // namespace jet
