// A delimited text file of the data source's folder as a read-only rowset:
// every column text, named from the header row (or F1, F2, …), empty fields
// null, the bookmarks the records' numbers. The file is read at each open,
// so a reopened rowset sees lines appended since.
#pragma once

#include "rowset.h"

#include <string>

namespace jet {

// The rows of table (a file name of the folder; "name#ext" also names
// "name.ext"); names that reach outside the folder are refused.
HRESULT TextTableRows(const std::string& folder, const std::string& table, RowsetContent& content);

} // namespace jet
