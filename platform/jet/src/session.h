// The provider's session: tables opened by name, commands, and the schema
// rowsets.
#pragma once

#include "source.h"

#include <oledb/oledb.h>

namespace jet {

class CJetSource;

// A session over the data source's state; owner counts its sessions.
HRESULT CreateSession(IUnknown* dataSource, CJetSource* owner, const SourceState& state, REFIID riid, IUnknown** out);

// The rowset of a stored table by its name, changeable; in a folder of
// text files, the rows of a file, read-only.
HRESULT OpenTable(const SourceState& state, const std::string& table, IUnknown* owner, ULONG cPropertySets,
                  DBPROPSET* sets, REFIID riid, IUnknown** out);

} // namespace jet
