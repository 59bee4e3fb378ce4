// The texts callers filter, find and sort by. A criteria text is terms of
// a column, an operator and a value, joined by AND and OR with parentheses
// (Find takes one term); a sort text is columns with ASC or DESC, separated
// by commas.
//
//   column   name of letters, digits and "_", ".", "#", "$", or [any text]
//   operator =  <>  <  <=  >  >=  LIKE (a quoted text with "*" or "%")
//   value    'text' ("''" for a quote), a number in English form
//            (-12.5, 1e3), or #date#
//
// Keywords are taken without regard to case; AND binds tighter than OR.
// Parsing knows nothing of the columns: the recordset matches the names
// and converts the values when it applies the text.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ado {

enum class CompareOp { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Like };
enum class ValueKind { Text, Number, Date };

struct Term {
    std::u16string column;
    CompareOp op = CompareOp::Equal;
    ValueKind kind = ValueKind::Text;
    std::u16string value; // the text between the quotes or hashes, or the number
};

struct Criteria {
    enum class Kind { Term, And, Or };
    Kind kind = Kind::Term;
    Term term; // Kind::Term
    std::unique_ptr<Criteria> left; // And, Or
    std::unique_ptr<Criteria> right; // And, Or
};

struct SortKey {
    std::u16string column;
    bool descending = false;
};

// A parse that failed says why, in a sentence naming where.
struct ParseError {
    std::string message;
};

// A filter text: null with error set when it is malformed.
std::unique_ptr<Criteria> ParseFilter(std::u16string_view text, ParseError& error);
// One term, as Find takes it.
std::optional<Term> ParseFindTerm(std::u16string_view text, ParseError& error);
// The keys of a sort text, first key first; empty for a blank text.
std::optional<std::vector<SortKey>> ParseSort(std::u16string_view text, ParseError& error);

// The filter as text again, every term and group in parentheses, so a
// parse's structure can be seen (and a text with it parses the same).
std::string Describe(const Criteria& criteria);

} // namespace ado
