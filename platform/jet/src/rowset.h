// The provider's rowsets: rows held in memory with 4-byte ordered
// bookmarks in column 0, fetched both ways, located, scrolled and found;
// over a stored table they are changeable in delayed-update mode, store
// each Update in one transaction and follow the changes other rowsets store.
#pragma once

#include "columns.h"
#include "connection.h"
#include "tablequery.h"

#include <oledb/oledb.h>

#include <optional>

namespace jet {

struct RowsetContent {
    std::vector<ResultColumn> columns;
    std::vector<Row> rows;
    ConnectionPtr connection; // null for rows that are not stored
    std::optional<TableQuery> query; // set: the rows of one stored table, changeable
    CComPtr<IUnknown> owner; // what GetSpecification answers (a command or a session)
};

// Checks the creation properties against what the rowset offers (each
// status set) and makes it.
HRESULT CreateRowset(RowsetContent content, ULONG cPropertySets, DBPROPSET* sets, REFIID riid, IUnknown** out);

} // namespace jet
