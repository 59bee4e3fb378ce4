// What a rowset holds: its columns (after the bookmark column 0) and its
// rows, each a value per column with its bookmark.
#pragma once

#include "types.h"

#include <com/atl.h>

#include <memory>
#include <string>
#include <vector>

namespace jet {

struct ResultColumn {
    std::u16string name;
    ColumnType type;
    bool nullable = true;
    bool writable = false;
    bool key = false;
    bool autoNumber = false; // numbered by the database; never written
};

enum class Pending { None, Changed, Inserted, Deleted };

struct Row {
    HROW handle = 0;
    LONG bookmark = 0; // 0 for a row not yet stored
    std::vector<CComVariant> values;
    std::vector<CComVariant> original; // the stored values of a pending change
    Pending pending = Pending::None;
    bool gone = false; // deleted from the store, or an undone insert
    DBREFCOUNT refs = 0;
};
using RowPtr = std::shared_ptr<Row>;

} // namespace jet
