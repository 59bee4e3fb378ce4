// Comparing values for sorting, finding and filtering.
#include "internal.h"

#include <cctype>
#include <string>

namespace vogtesting::provider::detail {

namespace {

// Anything but a BSTR gives an empty string; numbers are not turned into text here.
std::string TextOf(const VARIANT& v) { return v.vt == VT_BSTR ? com::BstrToAnsi(v.bstrVal) : std::string(); }

std::string Folded(std::string text)
{
    // Folds byte by byte. The cast to unsigned char matters because std::tolower is undefined for
    // negative values, which bytes above 127 would be where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A value that cannot be converted counts as 0 instead of failing the comparison.
double NumberOf(const VARIANT& v)
{
    CComVariant real;
    return SUCCEEDED(VariantChangeType(&real, &v, 0, VT_R8)) ? real.dblVal : 0.0;
}

int Sign(int r) { return r < 0 ? -1 : r > 0 ? 1 : 0; }

int ComparePresent(const VARIANT& a, const VARIANT& b, bool foldCase)
{
    if (a.vt == VT_BSTR || b.vt == VT_BSTR) {
        std::string x = TextOf(a), y = TextOf(b);
        if (foldCase) {
            x = Folded(x);
            y = Folded(y);
        }
        return Sign(x.compare(y));
    }
    // Large 64-bit integers are compared directly because a double holds only 53 bits:
    // 9007199254740992 and 9007199254740993 would come out equal.
    if (a.vt == VT_I8 && b.vt == VT_I8)
        return a.llVal < b.llVal ? -1 : a.llVal > b.llVal ? 1 : 0;
    double x = NumberOf(a), y = NumberOf(b);
    // Booleans: false before true (VARIANT_TRUE is -1).
    if (a.vt == VT_BOOL) {
        // Converted to a double, true is -1 and would sort first. Negated, false against true
        // becomes 0 against 1, which gives -1 as wanted.
        x = -x;
        y = -y;
    }
    return x < y ? -1 : x > y ? 1 : 0;
}

} // namespace

bool IsNull(const VARIANT& v) { return v.vt == VT_NULL || v.vt == VT_EMPTY; }

int CompareValues(const VARIANT& a, const VARIANT& b)
{
    bool an = IsNull(a), bn = IsNull(b);
    // Two nulls are equal, and a single null comes first: null against 5 gives -1, 5 against null
    // gives 1.
    if (an || bn)
        return an == bn ? 0 : an ? -1 : 1;
    return ComparePresent(a, b, false);
}

bool Matches(const VARIANT& value, const Criterion& c)
{
    // The case flags are bits added to the operator, so they are masked off before it is compared
    // with the plain constants. Without the case-insensitive flag, text is compared with case.
    DBCOMPAREOP op = c.op & ~(DBCOMPAREOPS_CASESENSITIVE | DBCOMPAREOPS_CASEINSENSITIVE);
    bool foldCase = (c.op & DBCOMPAREOPS_CASEINSENSITIVE) != 0;
    if (op == DBCOMPAREOPS_IGNORE)
        return true;
    bool textOp = op == DBCOMPAREOPS_BEGINSWITH || op == DBCOMPAREOPS_CONTAINS || op == DBCOMPAREOPS_NOTBEGINSWITH ||
        op == DBCOMPAREOPS_NOTCONTAINS;
    bool valueNull = IsNull(value), operandNull = IsNull(c.value);
    if (textOp) {
        // A null on either side fails the negated operators too, so a null value does not pass
        // "does not contain".
        if (valueNull || operandNull)
            return false;
        std::string v = TextOf(value), o = TextOf(c.value);
        if (foldCase) {
            v = Folded(v);
            o = Folded(o);
        }
        // A value shorter than the operand is compared as it is and fails: "B" does not begin with
        // "Bo". An empty operand matches every text.
        bool begins = v.compare(0, o.size(), o) == 0;
        bool contains = v.find(o) != std::string::npos;
        switch (op) {
        case DBCOMPAREOPS_BEGINSWITH: return begins;
        case DBCOMPAREOPS_NOTBEGINSWITH: return !begins;
        case DBCOMPAREOPS_CONTAINS: return contains;
        default: return !contains;
        }
    }
    // Nulls must go through CompareValues, as ComparePresent would read them as 0 or empty text. A
    // null row value therefore passes EQ against a null criterion, and also LT against 5.
    int r = valueNull || operandNull ? CompareValues(value, c.value) : ComparePresent(value, c.value, foldCase);
    switch (op) {
    case DBCOMPAREOPS_LT: return r < 0;
    case DBCOMPAREOPS_LE: return r <= 0;
    case DBCOMPAREOPS_EQ: return r == 0;
    case DBCOMPAREOPS_GE: return r >= 0;
    case DBCOMPAREOPS_GT: return r > 0;
    case DBCOMPAREOPS_NE: return r != 0;
    default: return false;
    }
}

// Groups are alternatives, and the criteria within one must all hold. For (a = 1 and b = 2) or (a
// = 3), a row with a = 3 fails the first group and passes by the second. Ordinals start at 1,
// hence the subtraction, so ordinal 0 must not appear here.
bool Passes(const Row& row, const ViewShape& shape)
{
    if (shape.groups.empty())
        return true;
    for (const Group& g : shape.groups) {
        bool all = true;
        for (const Criterion& c : g)
            if (!Matches(row.values[c.ordinal - 1], c)) {
                all = false;
                break;
            }
        if (all)
            return true;
    }
    return false;
}

// The first key that differs decides. Equal rows give false both ways round, as a strict ordering
// requires. A descending key also turns the nulls round, putting them last.
bool SortsBefore(const Row& a, const Row& b, const std::vector<SortKey>& sort)
{
    for (const SortKey& k : sort) {
        int r = CompareValues(a.values[k.ordinal - 1], b.values[k.ordinal - 1]);
        if (r != 0)
            return k.descending ? r > 0 : r < 0;
    }
    return false;
}

HRESULT ReadValue(IDataConvert* convert, const DBBINDING& binding, const BYTE* data, const ColumnDef& c,
                  CComVariant& out)
{
    out.Clear();
    DBSTATUS status = DBSTATUS_S_OK;
    if (binding.dwPart & DBPART_STATUS)
        status = *reinterpret_cast<const DBSTATUS*>(data + binding.obStatus);
    // Checked before the value part, so a binding with only a status can still deliver a null.
    if (status == DBSTATUS_S_ISNULL) {
        out.vt = VT_NULL;
        return S_OK;
    }
    if (!(binding.dwPart & DBPART_VALUE))
        return E_FAIL;
    DBLENGTH length = binding.cbMaxLen;
    if (binding.dwPart & DBPART_LENGTH)
        length = *reinterpret_cast<const DBLENGTH*>(data + binding.obLength);
    DBTYPE source = binding.wType;
    // The BYREF bit is masked off so that strings passed by pointer count as text too. Without a
    // bound length, the flag makes the converter look for the terminator instead of relying on
    // cbMaxLen.
    bool text = (source & ~DBTYPE_BYREF) == DBTYPE_STR || (source & ~DBTYPE_BYREF) == DBTYPE_WSTR;
    DBDATACONVERT flags = text && !(binding.dwPart & DBPART_LENGTH) ? DBDATACONVERT_LENGTHFROMNTS : 0;
    VARIANT value;
    VariantInit(&value);
    DBSTATUS converted = DBSTATUS_S_OK;
    DBLENGTH outLength = 0;
    HRESULT hr =
        convert->DataConvert(source, DBTYPE_VARIANT, length, &outLength, const_cast<BYTE*>(data + binding.obValue),
                             &value, sizeof value, status, &converted, binding.bPrecision, binding.bScale, flags);
    if (FAILED(hr))
        return hr;
    if (converted == DBSTATUS_S_ISNULL || IsNull(value)) {
        VariantClear(&value);
        out.vt = VT_NULL;
        return S_OK;
    }
    // Two steps: the buffer becomes a VARIANT of its natural type, then that becomes the column's
    // type. For a VT_I4 column the text "42" ends as 42, while "abc" gives DB_E_CANTCONVERTVALUE.
    // The intermediate value is cleared either way, as it may own a string.
    hr = VariantChangeType(&out, &value, 0, c.vt);
    VariantClear(&value);
    return FAILED(hr) ? DB_E_CANTCONVERTVALUE : S_OK;
}

} // namespace vogtesting::provider::detail
