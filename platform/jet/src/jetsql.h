// The statements the local database's consumers write, read by the
// tokenizer and issued as SQLite statements that say the same and nothing
// more: one statement per command, of the kinds SELECT (one table, WHERE
// with AND, OR, NOT, parentheses, the six comparisons, LIKE and NOT LIKE
// with ESCAPE, IS NULL and IS NOT NULL; ORDER BY with ASC and DESC),
// INSERT … VALUES, DELETE … WHERE and CREATE TABLE. Every literal and
// every "?" becomes a bound value and every name a quoted one; any other
// text is refused with the token that is not understood.
#pragma once

#include "tablequery.h"

#include <functional>
#include <string>
#include <vector>

namespace jet {

// One bound value of a statement: a literal of the text, or the consumer's
// parameter of that index (from 0).
struct BoundValue {
    bool parameter = false;
    size_t index = 0;
    CComVariant literal;
};

struct JetStatement {
    enum class Kind { Select, Insert, Delete, CreateTable };
    Kind kind = Kind::Select;
    std::string table; // the stored name
    std::string sql; // SQLite text with one "?" per value
    std::vector<BoundValue> values; // in marker order
    size_t parameters = 0; // the "?" markers of the text
    TableQuery query; // a selection (its where values left to bind)
};

// The stored names of a table's columns; false with why when the table is
// not there.
using DescribeColumnsFn =
    std::function<bool(const std::string& table, std::vector<std::string>& columns, std::string& why)>;

// Reads the statement; false with why naming the offending token.
bool TranslateJet(std::u16string_view text, const DescribeColumnsFn& describe, JetStatement& out, std::string& why);

// Parses the text of a "#…#" date literal into an OLE date: ISO
// ("2006-01-31 15:04:05"), the Hungarian form ("2006.01.31." with an
// optional time), or the English form ("1/31/2006 3:04:05 PM").
bool ParseDateLiteral(std::u16string_view text, DATE& out);

} // namespace jet
