// IRowsetFind: a linear match over the rowset's rows in either direction.
#include "rowsetobject.h"

#include <algorithm>
#include <cwctype>

namespace jet {

namespace {

// VT_EMPTY counts as null too, so an unset variant is matched the way a stored null is.
bool IsNull(const VARIANT& v) { return v.vt == VT_NULL || v.vt == VT_EMPTY; }

// Goes through VT_BSTR so that numbers can take part in text matches; a value that will not
// convert yields an empty text. Folding works on single UTF-16 units, so the length stays the
// same.
std::u16string TextOf(const VARIANT& v, bool fold)
{
    CComVariant text;
    if (FAILED(VariantChangeType(&text, &v, 0, VT_BSTR)))
        return {};
    std::u16string s(text.bstrVal ? text.bstrVal : u"", SysStringLen(text.bstrVal));
    if (fold)
        std::transform(s.begin(), s.end(), s.begin(),
                       [](char16_t c) { return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c))); });
    return s;
}

// -1, 0, 1; 2 when the values do not compare.
int CompareValues(const VARIANT& stored, const VARIANT& wanted, bool fold)
{
    // The stored type picks the ordering: stored text "10" sorts before a wanted 9, since "1"
    // precedes "9", while a stored number 10 sorts after a wanted text "9".
    if (stored.vt == VT_BSTR) {
        std::u16string a = TextOf(stored, fold), b = TextOf(wanted, fold);
        return a < b ? -1 : a > b ? 1 : 0;
    }
    CComVariant x, y;
    if (FAILED(VariantChangeType(&x, &stored, 0, VT_R8)) || FAILED(VariantChangeType(&y, &wanted, 0, VT_R8)))
        return 2;
    return x.dblVal < y.dblVal ? -1 : x.dblVal > y.dblVal ? 1 : 0;
}

} // namespace

bool MatchesFind(const VARIANT& stored, const VARIANT& wanted, DBCOMPAREOP op)
{
    bool fold = (op & DBCOMPAREOPS_CASEINSENSITIVE) != 0;
    DBCOMPAREOP base = op & ~(DBCOMPAREOPS_CASESENSITIVE | DBCOMPAREOPS_CASEINSENSITIVE);
    if (base == DBCOMPAREOPS_IGNORE)
        return true;
    // Must precede the conversions below. Beside a null only EQ and NE can hold; the ordering and
    // text operators are false, the NOT forms included.
    if (IsNull(stored) || IsNull(wanted)) {
        bool both = IsNull(stored) && IsNull(wanted);
        return base == DBCOMPAREOPS_EQ ? both : base == DBCOMPAREOPS_NE ? !both : false;
    }
    if (base == DBCOMPAREOPS_BEGINSWITH || base == DBCOMPAREOPS_NOTBEGINSWITH || base == DBCOMPAREOPS_CONTAINS ||
        base == DBCOMPAREOPS_NOTCONTAINS) {
        std::u16string a = TextOf(stored, fold), b = TextOf(wanted, fold);
        // compare clamps the count to the text's length, so a stored text shorter than the prefix
        // simply fails; an empty prefix matches any text.
        bool begins = a.compare(0, b.size(), b) == 0;
        bool contains = a.find(b) != std::u16string::npos;
        switch (base) {
        case DBCOMPAREOPS_BEGINSWITH: return begins;
        case DBCOMPAREOPS_NOTBEGINSWITH: return !begins;
        case DBCOMPAREOPS_CONTAINS: return contains;
        default: return !contains;
        }
    }
    int c = CompareValues(stored, wanted, fold);
    // Has to be handled before the switch, where 2 would pass for greater in GE and GT.
    if (c == 2)
        return base == DBCOMPAREOPS_NE;
    switch (base) {
    case DBCOMPAREOPS_LT: return c < 0;
    case DBCOMPAREOPS_LE: return c <= 0;
    case DBCOMPAREOPS_EQ: return c == 0;
    case DBCOMPAREOPS_GE: return c >= 0;
    case DBCOMPAREOPS_GT: return c > 0;
    default: return c != 0;
    }
}

HRESULT CJetRowset::FindNextRow(HCHAPTER, HACCESSOR hAccessor, void* pFindValue, DBCOMPAREOP CompareOp,
                                DBBKMARK cbBookmark, const BYTE* pBookmark, DBROWOFFSET lRowsOffset, DBROWCOUNT cRows,
                                DBCOUNTITEM* pcRowsObtained, HROW** prghRows)
{
    if (!pcRowsObtained || !prghRows || (cbBookmark && !pBookmark))
        return E_INVALIDARG;
    *pcRowsObtained = 0;
    const Accessor* a = accessors_.Find(hAccessor);
    if (!a)
        return DB_E_BADACCESSORHANDLE;
    if (a->bindings.size() != 1)
        return DB_E_BADBINDINFO;
    const DBBINDING& b = a->bindings[0];
    // Ordinals count from 1 and ordinal 0 has no entry in columns, hence the -1 on each lookup.
    if (b.iOrdinal == 0 || b.iOrdinal > content_.columns.size())
        return DB_E_BADORDINAL;
    if ((CompareOp & ~(DBCOMPAREOPS_CASESENSITIVE | DBCOMPAREOPS_CASEINSENSITIVE)) > DBCOMPAREOPS_NOTCONTAINS)
        return DB_E_BADCOMPAREOP;
    bool set = false;
    CComVariant wanted;
    HRESULT hr =
        ReadBinding(convert_, b, static_cast<BYTE*>(pFindValue), content_.columns[b.iOrdinal - 1], set, wanted);
    if (FAILED(hr))
        return hr;
    // No value read from the binding means a search for null, so EQ then finds null rows.
    if (!set)
        wanted.vt = VT_NULL;
    if (cRows == 0)
        return S_OK;
    bool forward = cRows > 0;
    long size = static_cast<long>(list_.size());
    long start = 0;
    // A search from a bookmark neither reads nor moves the fetch position.
    if (cbBookmark) {
        long index = IndexOf(cbBookmark, pBookmark);
        if (index < 0)
            return cbBookmark == 1 && list_.empty() ? DB_S_ENDOFROWSET : DB_E_BADBOOKMARK;
        start = index + static_cast<long>(lRowsOffset);
        if (start < 0 || start >= size)
            return DB_S_ENDOFROWSET;
    } else {
        // The position lies between rows: at 3, a forward search starts at row 3 and a backward
        // one at row 2. In the initial state a backward search starts at the last row.
        long base = fetchAtStart_ ? (forward ? 0 : size) : static_cast<long>(fetchPosition_);
        start = base + static_cast<long>(lRowsOffset) - (forward ? 0 : 1);
        // -1 and size are allowed through: the loop then scans nothing, but the position is still
        // updated. Anything further out returns with the position untouched.
        if (start < -1 || start > size)
            return DB_S_ENDOFROWSET;
    }
    long found = -1;
    // Rows with a pending deletion are still in the list, so they count towards offsets though
    // they cannot match.
    for (long i = start; i >= 0 && i < size; i += forward ? 1 : -1)
        if (list_[i]->pending != Pending::Deleted && MatchesFind(list_[i]->values[b.iOrdinal - 1], wanted, CompareOp)) {
            found = i;
            break;
        }
    if (!cbBookmark) {
        fetchAtStart_ = false;
        // Leaves the position beyond the match in the search direction: a hit at row 4 stores 5
        // going forward and 4 going backward, so a repeated search does not find it again.
        fetchPosition_ = static_cast<size_t>(found < 0 ? (forward ? size : 0) : (forward ? found + 1 : found));
    }
    if (found < 0)
        return DB_S_ENDOFROWSET;
    return Deliver(Collect(found, forward ? 1 : -1), forward ? 1 : -1, pcRowsObtained, prghRows);
}

} // namespace jet
