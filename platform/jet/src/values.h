// Values between SQLite and the VARIANTs rowsets keep: texts are UTF-8 in
// the file and 16-bit in memory; numbers, dates (OLE dates) and booleans
// keep their kind.
#pragma once

#include "types.h"

#include <com/atl.h>
#include <sqlite3.h>

#include <string>

namespace jet {

// Column i of the statement's current row as a value of the column type;
// a stored value that is not of that type is kept as stored, so that the
// consumer's conversion reports it for that cell alone.
CComVariant ReadColumn(sqlite3_stmt* statement, int i, const ColumnType& type);

// Binds a value to parameter i (1-based); false with why set for a value
// SQLite cannot hold.
bool BindValue(sqlite3_stmt* statement, int i, const VARIANT& value, std::string& why);

// UTF-8 and 16-bit texts.
std::string Utf8(std::u16string_view text);
CComBSTR BstrFromUtf8(std::string_view text);

} // namespace jet
