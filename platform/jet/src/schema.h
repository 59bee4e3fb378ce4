// The schema rowsets of a database: its tables, their columns (from
// PRAGMA table_info) and their foreign keys (from PRAGMA foreign_key_list),
// each narrowed by the standard restrictions.
#pragma once

#include "rowset.h"

#include <utility>
#include <vector>

namespace jet {

// The schemas offered, with one bit per restriction each takes.
const std::vector<std::pair<GUID, ULONG>>& OfferedSchemas();

// The rows of a schema rowset; DB_E_NOTSUPPORTED (with a record) for a
// schema not offered, E_INVALIDARG for a restriction it does not take.
HRESULT SchemaRows(Database& db, REFGUID schema, ULONG cRestrictions, const VARIANT rgRestrictions[],
                   RowsetContent& content);

} // namespace jet
