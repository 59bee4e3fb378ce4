// The values the recordset filters and sorts by, reduced to what compares:
// a number (numbers, booleans and dates), a text folded to one letter case,
// or null. A criteria value is converted to its column's type first, so a
// value compares as that column's values do.
#pragma once

#include "criteria.h"

#include <oledb/oledb.h>

#include <string>
#include <string_view>

namespace ado {

enum class KeyClass { Number, Text };

// Texts (and what has no order of its own) compare as texts.
KeyClass ClassOf(DBTYPE type);

struct Key {
    enum class Kind : unsigned char { Null, Number, Text };
    Kind kind = Kind::Null;
    double number = 0;
    std::u16string text; // folded
};

// A value of a row; a null, or one that does not convert, is a null key.
Key KeyOf(const VARIANT& value, KeyClass keyClass);

// A criteria value for a column of the given type; false, with error set,
// when the value is not one of that type.
bool LiteralKey(IDataConvert& convert, const Term& term, DBTYPE columnType, Key& out, std::string& error);

// Nulls first; keys of different kinds by kind.
int CompareKeys(const Key& a, const Key& b);

// Whether a row's key satisfies a term; a null matches nothing.
bool Satisfies(const Key& value, CompareOp op, const Key& literal);

// The text in one letter case, so that comparisons ignore case.
std::u16string Fold(std::u16string_view text);

// "*" and "%" stand for any run of characters; both texts folded.
bool LikeMatch(std::u16string_view text, std::u16string_view pattern);

} // namespace ado
