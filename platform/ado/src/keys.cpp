/*
 * Turns row values and criteria values into keys that can be compared, and decides whether a row's
 * key meets a term. The column type picks the class of key. Both sides then pass through KeyOf or
 * Fold, so a literal and a row value that mean the same end up as equal keys. Satisfies works on
 * finished keys, using CompareKeys for order and LikeMatch for patterns.
 */
#include "keys.h"

#include <com/atl.h>
#include <oledb/helpers.h>

namespace ado {
namespace {

char16_t FoldChar(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return static_cast<char16_t>(c + 0x20);
    if (c < 0xC0)
        return c;
    // Latin-1 capitals, the multiplication sign aside.
    if (c <= 0xDE)
        return c == 0xD7 ? c : static_cast<char16_t>(c + 0x20);
    // Latin Extended-A pairs its capitals with the small letter after them:
    // on even code points in two runs, on odd ones in the others.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c % 2 == 0 ? static_cast<char16_t>(c + 1) : c;
    // These runs start on an odd code point, so 0x139 folds to 0x13A while 0x13A stays as it is.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return c % 2 == 1 ? static_cast<char16_t>(c + 1) : c;
    // This capital has its small letter back in Latin-1, so the pairing above cannot reach it.
    if (c == 0x178)
        return 0xFF;
    return c;
}

bool Convert(IDataConvert& convert, DBTYPE from, const void* source, DBLENGTH sourceLength, DBTYPE to, void* target,
             DBLENGTH targetSize)
{
    DBLENGTH length = 0;
    DBSTATUS status = DBSTATUS_S_OK;
    HRESULT hr = convert.DataConvert(from, to, sourceLength, &length, const_cast<void*>(source), target, targetSize,
                                     DBSTATUS_S_OK, &status, 0, 0, DBDATACONVERT_DEFAULT);
    // A call that succeeds can still report a truncated or null value in the status, so both are
    // checked.
    return SUCCEEDED(hr) && status == DBSTATUS_S_OK;
}

} // namespace

KeyClass ClassOf(DBTYPE type)
{
    switch (type & ~DBTYPE_BYREF) {
    case DBTYPE_I1:
    case DBTYPE_I2:
    case DBTYPE_I4:
    case DBTYPE_I8:
    case DBTYPE_UI1:
    case DBTYPE_UI2:
    case DBTYPE_UI4:
    case DBTYPE_UI8:
    case DBTYPE_R4:
    case DBTYPE_R8:
    case DBTYPE_CY:
    case DBTYPE_DECIMAL:
    case DBTYPE_NUMERIC:
    case DBTYPE_BOOL:
    case DBTYPE_DATE:
    case DBTYPE_DBDATE:
    case DBTYPE_DBTIME:
    case DBTYPE_DBTIMESTAMP: return KeyClass::Number;
    default: return KeyClass::Text;
    }
}

Key KeyOf(const VARIANT& value, KeyClass keyClass)
{
    Key key;
    // The key starts out as null, and a failed conversion below leaves it so. Such a value sorts
    // with the nulls and satisfies no term.
    if (value.vt == VT_NULL || value.vt == VT_EMPTY)
        return key;
    CComVariant changed;
    if (keyClass == KeyClass::Number) {
        if (SUCCEEDED(VariantChangeType(&changed, &value, 0, VT_R8))) {
            key.kind = Key::Kind::Number;
            key.number = changed.dblVal;
        }
        return key;
    }
    if (SUCCEEDED(VariantChangeType(&changed, &value, 0, VT_BSTR))) {
        key.kind = Key::Kind::Text;
        key.text = Fold(changed.bstrVal ? std::u16string_view(changed.bstrVal) : std::u16string_view());
    }
    return key;
}

bool LiteralKey(IDataConvert& convert, const Term& term, DBTYPE columnType, Key& out, std::string& error)
{
    out = Key{};
    // A text column takes a literal of any kind as its characters: the number 12 is compared as
    // the text "12".
    if (ClassOf(columnType) == KeyClass::Text) {
        out.kind = Key::Kind::Text;
        out.text = Fold(term.value);
        return true;
    }
    const std::u16string& text = term.value;
    const DBLENGTH textLength = text.size() * sizeof(char16_t);
    // Every type of the number class fits here.
    alignas(16) BYTE typed[32] = {};
    bool converted = false;
    // A date goes through DATE first, so its text is read as a date whatever type the column has.
    if (term.kind == ValueKind::Date) {
        DATE date = 0;
        converted = Convert(convert, DBTYPE_WSTR, text.c_str(), textLength, DBTYPE_DATE, &date, sizeof date) &&
            Convert(convert, DBTYPE_DATE, &date, sizeof date, columnType, typed, sizeof typed);
    } else {
        converted = Convert(convert, DBTYPE_WSTR, text.c_str(), textLength, columnType, typed, sizeof typed);
    }
    CComVariant value;
    // The typed value becomes a VARIANT so that KeyOf can build the key just as it does for a
    // row's value.
    if (converted)
        converted = Convert(convert, columnType, typed, sizeof typed, DBTYPE_VARIANT, &value, sizeof(VARIANT));
    if (converted)
        out = KeyOf(value, KeyClass::Number);
    // Testing the key's kind catches a failure in any of the steps above, the one inside KeyOf
    // included.
    if (out.kind != Key::Kind::Number) {
        error = "The value \"" + oledb::AnsiFromOle(text.c_str()) + "\" is not one of the column \"" +
            oledb::AnsiFromOle(term.column.c_str()) + "\"'s type, so it cannot be compared with it.";
        return false;
    }
    return true;
}

int CompareKeys(const Key& a, const Key& b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    switch (a.kind) {
    case Key::Kind::Null: return 0;
    case Key::Kind::Number: return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    case Key::Kind::Text: return a.text.compare(b.text) < 0 ? -1 : a.text == b.text ? 0 : 1;
    }
    return 0;
}

bool Satisfies(const Key& value, CompareOp op, const Key& literal)
{
    // This comes before the operators, so a null fails "<>" as well as "=".
    if (value.kind == Key::Kind::Null || value.kind != literal.kind)
        return false;
    if (op == CompareOp::Like)
        return LikeMatch(value.text, literal.text);
    const int order = CompareKeys(value, literal);
    switch (op) {
    case CompareOp::Equal: return order == 0;
    case CompareOp::NotEqual: return order != 0;
    case CompareOp::Less: return order < 0;
    case CompareOp::LessOrEqual: return order <= 0;
    case CompareOp::Greater: return order > 0;
    case CompareOp::GreaterOrEqual: return order >= 0;
    case CompareOp::Like: break;
    }
    return false;
}

std::u16string Fold(std::u16string_view text)
{
    std::u16string folded(text);
    for (char16_t& c : folded)
        c = FoldChar(c);
    return folded;
}

bool LikeMatch(std::u16string_view text, std::u16string_view pattern)
{
    // Greedy matching with one backtrack point: the last wildcard seen.
    size_t t = 0, p = 0;
    size_t star = std::u16string_view::npos, resume = 0;
    // For "abcbd" against "a*bd", the star first stands for nothing and "b" matches, but "d" fails
    // on "c". The star then takes one more character at a time until "bd" lines up at index 3.
    while (t < text.size()) {
        // Wildcards are tested before equality, so a "*" in the text cannot use up the pattern's
        // star as a plain character.
        if (p < pattern.size() && (pattern[p] == u'*' || pattern[p] == u'%')) {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::u16string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // The text is used up, and wildcards left over may stand for nothing: "ab" matches "ab*".
    while (p < pattern.size() && (pattern[p] == u'*' || pattern[p] == u'%'))
        ++p;
    return p == pattern.size();
}

} // namespace ado
