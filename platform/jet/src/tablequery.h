// Reading and writing one stored table by row id: its columns as PRAGMA
// table_info describes them, the rows a selection gives, and a batch of
// pending changes stored in one transaction.
#pragma once

#include "columns.h"
#include "sqlite.h"

#include <optional>
#include <string>
#include <vector>

namespace jet {

// A selection over one table; names are the stored names (UTF-8).
struct TableQuery {
    std::string table;
    std::vector<std::string> columns; // in the rowset's order
    std::string where; // SQLite text with "?" markers; empty: every row
    std::vector<CComVariant> whereValues;
    std::string order; // SQLite ORDER BY text; empty: the row id
};

// A name quoted for SQLite, embedded quotes doubled.
std::string QuoteName(const std::string& name);

// The SQLite text of the selection: the row id, then the columns.
std::string SelectText(const TableQuery& query);

// The table's columns and stored names; false with why when it does not exist.
bool DescribeTable(Database& db, const std::string& table, std::vector<ResultColumn>& columns,
                   std::vector<std::string>& names, std::string& why);

// The rows of the selection (only the row with that bookmark, when given).
bool LoadRows(Database& db, const TableQuery& query, const std::vector<ResultColumn>& columns, std::vector<Row>& rows,
              std::string& why, std::optional<LONG> only = std::nullopt);

// Stores the pending rows in one transaction: inserts (whose bookmarks and
// database-numbered values are filled in), changes and deletes. Nothing is
// stored when any fails; failed is the index of the row that failed.
bool StoreRows(Database& db, const TableQuery& query, const std::vector<ResultColumn>& columns,
               const std::vector<RowPtr>& rows, size_t& failed, std::string& why);

} // namespace jet
