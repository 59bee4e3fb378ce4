/*
 * Maps type words to OLE DB types in both directions through one table. DeclaredTypeOf turns a
 * word of a table definition into the text to be stored, and TypeOfDeclared turns such a text back
 * into a type, size and flags. Both look words up with FindWord, which ignores case, so a word
 * added to kTypes is known to both.
 */
#include "types.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace jet {

namespace {

struct TypeWord {
    const char* word; // upper case
    DBTYPE type;
    DBLENGTH size;
    bool sized; // takes a size in characters
    bool isLong; // without a size
    VARTYPE vt;
};

// Words must be in upper case, since FindWord raises only the word it is given and then compares
// exactly.
const TypeWord kTypes[] = {
    {"LONG", DBTYPE_I4, 4, false, false, VT_I4},
    {"INTEGER", DBTYPE_I4, 4, false, false, VT_I4},
    {"INT", DBTYPE_I4, 4, false, false, VT_I4},
    {"COUNTER", DBTYPE_I4, 4, false, false, VT_I4},
    {"SHORT", DBTYPE_I2, 2, false, false, VT_I2},
    {"SMALLINT", DBTYPE_I2, 2, false, false, VT_I2},
    {"BIGINT", DBTYPE_I8, 8, false, false, VT_I8},
    {"DOUBLE", DBTYPE_R8, 8, false, false, VT_R8},
    {"FLOAT", DBTYPE_R8, 8, false, false, VT_R8},
    {"REAL", DBTYPE_R8, 8, false, false, VT_R8},
    {"CURRENCY", DBTYPE_CY, 8, false, false, VT_CY},
    {"MONEY", DBTYPE_CY, 8, false, false, VT_CY},
    {"DECIMAL", DBTYPE_DECIMAL, 16, false, false, VT_DECIMAL},
    {"NUMERIC", DBTYPE_DECIMAL, 16, false, false, VT_DECIMAL},
    {"DATETIME", DBTYPE_DATE, 8, false, false, VT_DATE},
    {"DATE", DBTYPE_DATE, 8, false, false, VT_DATE},
    {"TIME", DBTYPE_DATE, 8, false, false, VT_DATE},
    {"TIMESTAMP", DBTYPE_DATE, 8, false, false, VT_DATE},
    {"BIT", DBTYPE_BOOL, 2, false, false, VT_BOOL},
    {"YESNO", DBTYPE_BOOL, 2, false, false, VT_BOOL},
    {"BOOLEAN", DBTYPE_BOOL, 2, false, false, VT_BOOL},
    {"LOGICAL", DBTYPE_BOOL, 2, false, false, VT_BOOL},
    {"VARCHAR", DBTYPE_WSTR, kDefaultTextSize, true, false, VT_BSTR},
    {"CHAR", DBTYPE_WSTR, kDefaultTextSize, true, false, VT_BSTR},
    {"NVARCHAR", DBTYPE_WSTR, kDefaultTextSize, true, false, VT_BSTR},
    {"NCHAR", DBTYPE_WSTR, kDefaultTextSize, true, false, VT_BSTR},
    {"TEXT", DBTYPE_WSTR, kLongTextSize, true, true, VT_BSTR},
    {"LONGTEXT", DBTYPE_WSTR, kLongTextSize, false, true, VT_BSTR},
    {"MEMO", DBTYPE_WSTR, kLongTextSize, false, true, VT_BSTR},
    {"NTEXT", DBTYPE_WSTR, kLongTextSize, false, true, VT_BSTR},
};

// The parameter is an unsigned char because toupper is undefined for negative values, which a
// plain char outside ASCII may have.
std::string Upper(std::string_view text)
{
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

const TypeWord* FindWord(std::string_view word)
{
    std::string upper = Upper(word);
    for (const TypeWord& t : kTypes)
        if (upper == t.word)
            return &t;
    return nullptr;
}

} // namespace

ColumnType TypeOfDeclared(std::string_view declared)
{
    ColumnType result;
    // An empty or blank declaration keeps the default type, a text, with the short size of 255.
    size_t start = declared.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        result.size = kDefaultTextSize;
        return result;
    }
    declared.remove_prefix(start);
    size_t open = declared.find('(');
    // The word ends at the first space or parenthesis, or at the end when there is neither, since
    // npos is then the smaller of the two. "VARCHAR (50)" and "VARCHAR(50)" therefore give the
    // same word.
    std::string_view word = declared.substr(0, std::min(open, declared.find(' ')));
    const TypeWord* known = FindWord(word);
    if (!known) {
        // A file made elsewhere: its values are shown as long texts.
        result.size = kLongTextSize;
        result.isLong = true;
        return result;
    }
    result.type = known->type;
    result.size = known->size;
    result.isLong = known->isLong;
    result.vt = known->vt;
    // Types not listed here keep the default 255 for precision and scale.
    if (known->type == DBTYPE_DECIMAL) {
        result.precision = 28;
        result.scale = 0;
    } else if (known->type == DBTYPE_R8) {
        result.precision = 15;
    } else if (known->type == DBTYPE_I4) {
        result.precision = 10;
    }
    if (known->sized && open != std::string_view::npos) {
        // strtol stops at the closing parenthesis, so "50)" gives 50. Anything that is not a
        // positive number gives no usable size and keeps the table's. A size also makes a long
        // type short: "TEXT(100)" is a text of 100 characters with isLong cleared.
        long size = std::strtol(std::string(declared.substr(open + 1)).c_str(), nullptr, 10);
        if (size > 0) {
            result.size = static_cast<DBLENGTH>(size);
            result.isLong = false;
        }
    }
    return result;
}

std::optional<std::string> DeclaredTypeOf(std::string_view word, std::optional<long> size)
{
    const TypeWord* known = FindWord(word);
    // A size is refused for a word that takes none, as in Long(4), and outside 1 to 65535.
    if (!known || (size && (!known->sized || *size <= 0 || *size > 65535)))
        return std::nullopt;
    std::string declared = Upper(word);
    // Short texts always get their size written out: VarChar alone becomes "VARCHAR(255)". TEXT is
    // long unless sized, so alone it stays "TEXT", and with 50 it becomes "TEXT(50)".
    if (known->sized && !known->isLong)
        declared += "(" + std::to_string(size.value_or(kDefaultTextSize)) + ")";
    else if (size)
        declared += "(" + std::to_string(*size) + ")";
    return declared;
}

} // namespace jet
