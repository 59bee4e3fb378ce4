// The answer of a GetProperties call over one property set: the ids it
// asks for, and the set handed out in task memory.
#pragma once

#include <oledb/oledb.h>

#include <functional>
#include <vector>

namespace jet {

// The ids asked of the set; every known id when the call asks for all of
// its properties (no id sets, or an id set of the set without ids).
std::vector<DBPROPID> AskedIds(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], const GUID& set,
                               const std::vector<DBPROPID>& known);

// Hands out one set of the ids; fill sets a property's value and returns
// false for one not supported (which is then marked so).
HRESULT HandOutSet(const GUID& set, const std::vector<DBPROPID>& ids, const std::function<bool(DBPROP&)>& fill,
                   ULONG* pcPropertySets, DBPROPSET** prgPropertySets);

} // namespace jet
