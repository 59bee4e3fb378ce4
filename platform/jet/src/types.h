// The one table of column types: the type words a table definition may use
// (Jet's and SQLite's), the declared type that is stored for each, and the
// OLE DB type, size and flags a rowset reports for a declared type. The
// statement translator and the rowsets read the same table, so a column
// reads back as the type it was created with.
#pragma once

#include <oledb/oledb.h>

#include <optional>
#include <string>
#include <string_view>

namespace jet {

struct ColumnType {
    DBTYPE type = DBTYPE_WSTR;
    DBLENGTH size = 0; // characters for texts, bytes for the others
    bool isLong = false; // a long text, bound by consumers as a stream
    BYTE precision = 255;
    BYTE scale = 255;
    VARTYPE vt = VT_BSTR; // how its values are kept in memory
};

// The size reported for a long text.
constexpr DBLENGTH kLongTextSize = 1073741823;
// A VarChar without a size.
constexpr DBLENGTH kDefaultTextSize = 255;

// The type of a declared SQLite type (as PRAGMA table_info gives it; empty:
// an untyped column, which holds short texts).
ColumnType TypeOfDeclared(std::string_view declared);

// The declared type stored for a type word of a table definition with its
// optional size ("VarChar", 50); nothing when the word names no type here.
std::optional<std::string> DeclaredTypeOf(std::string_view word, std::optional<long> size);

} // namespace jet
