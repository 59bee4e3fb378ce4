/*
 * Carries single values across the border between SQLite's storage classes and VARIANTs.
 * ReadColumn starts from what is actually stored and then converts to the column's type, while
 * BindValue picks the storage class from the VARIANT's own type and knows nothing of the column.
 * Neither throws away a value it cannot convert silently: reading returns it as stored, and
 * binding fails with a reason.
 */
#include "values.h"

#include <win32/codepage.h>

namespace jet {

std::string Utf8(std::u16string_view text) { return win32::WideToMultiByte(text, CP_UTF8); }

// The length is passed on, so zero characters inside the text survive. Attach hands the new string
// to result without a second copy.
CComBSTR BstrFromUtf8(std::string_view text)
{
    std::u16string wide = win32::MultiByteToWide(text, CP_UTF8);
    CComBSTR result;
    result.Attach(SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size())));
    return result;
}

// The index i is 0-based here, as SQLite counts result columns, whereas BindValue's is 1-based.
CComVariant ReadColumn(sqlite3_stmt* statement, int i, const ColumnType& type)
{
    CComVariant stored;
    switch (sqlite3_column_type(statement, i)) {
    case SQLITE_NULL: stored.vt = VT_NULL; return stored;
    case SQLITE_INTEGER: stored = static_cast<long long>(sqlite3_column_int64(statement, i)); break;
    case SQLITE_FLOAT: stored = sqlite3_column_double(statement, i); break;
    default: {
        // The text must be fetched before its byte count, because fetching may convert the value
        // to UTF-8 and the count is that of the converted form.
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        stored = BstrFromUtf8(std::string_view(text ? text : "", sqlite3_column_bytes(statement, i)));
        break;
    }
    }
    if (stored.vt == type.vt)
        return stored;
    CComVariant typed;
    if (type.vt == VT_DATE && stored.vt != VT_BSTR) {
        // An OLE date is kept as its number of days.
        if (SUCCEEDED(VariantChangeType(&typed, &stored, 0, VT_R8))) {
            // Relabelling is enough because a date is a double in the VARIANT: a stored 38748.5
            // becomes noon of 31 January 2006. A date stored as text takes the ordinary conversion
            // below.
            typed.vt = VT_DATE;
            return typed;
        }
    } else if (SUCCEEDED(VariantChangeType(&typed, &stored, 0, type.vt))) {
        return typed;
    }
    return stored;
}

bool BindValue(sqlite3_stmt* statement, int i, const VARIANT& value, std::string& why)
{
    int rc = SQLITE_OK;
    switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL: rc = sqlite3_bind_null(statement, i); break;
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_INT:
    case VT_I8:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UINT: {
        CComVariant wide;
        if (FAILED(VariantChangeType(&wide, &value, 0, VT_I8))) {
            why = "an integer out of range";
            return false;
        }
        rc = sqlite3_bind_int64(statement, i, wide.llVal);
        break;
    }
    // A true VARIANT boolean is -1 in memory; it is stored as 1.
    case VT_BOOL: rc = sqlite3_bind_int64(statement, i, value.boolVal ? 1 : 0); break;
    case VT_R4:
    case VT_R8:
    case VT_CY: {
        CComVariant real;
        if (FAILED(VariantChangeType(&real, &value, 0, VT_R8))) {
            why = "a number out of range";
            return false;
        }
        rc = sqlite3_bind_double(statement, i, real.dblVal);
        break;
    }
    case VT_DATE: rc = sqlite3_bind_double(statement, i, value.date); break;
    case VT_BSTR: {
        // A null BSTR has length 0 and is stored as an empty text, not as a null.
        std::string text = Utf8(std::u16string_view(value.bstrVal ? value.bstrVal : u"", SysStringLen(value.bstrVal)));
        // SQLITE_TRANSIENT makes SQLite take its own copy, which it needs because text ends with
        // this block.
        rc = sqlite3_bind_text(statement, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        // Decimals and the rest are kept as their English text.
        CComVariant text;
        if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR))) {
            why = "a value of a kind that cannot be stored";
            return false;
        }
        // Recurses once at most, as the converted value is a VT_BSTR and has its own case.
        return BindValue(statement, i, text, why);
    }
    }
    if (rc != SQLITE_OK) {
        why = sqlite3_errstr(rc);
        return false;
    }
    return true;
}

} // namespace jet
