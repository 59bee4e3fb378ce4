// Converting one value with the conversion service and showing the result
// as text, for tables of conversion cases.
#pragma once

#include <oledb/components.h>
#include <oledb/helpers.h>
#include <oledb/oledb.h>

#include <com/atl.h>
#include <com/memory.h>

#include <cstring>
#include <string>
#include <vector>

namespace oledb_test {

// A source value: its type and bytes (texts without their terminator).
struct Source {
    DBTYPE type = DBTYPE_EMPTY;
    std::vector<unsigned char> bytes;
    DBSTATUS status = DBSTATUS_S_OK;
};

template <class T> Source Fixed(DBTYPE type, const T& value)
{
    Source s{type, std::vector<unsigned char>(sizeof(T))};
    std::memcpy(s.bytes.data(), &value, sizeof(T));
    return s;
}

inline Source I4(LONG v) { return Fixed(DBTYPE_I4, v); }
inline Source UI4(ULONG v) { return Fixed(DBTYPE_UI4, v); }
inline Source I8(LONGLONG v) { return Fixed(DBTYPE_I8, v); }
inline Source I2(SHORT v) { return Fixed(DBTYPE_I2, v); }
inline Source R8(double v) { return Fixed(DBTYPE_R8, v); }
inline Source R4(float v) { return Fixed(DBTYPE_R4, v); }
inline Source Bool(bool v) { return Fixed(DBTYPE_BOOL, static_cast<VARIANT_BOOL>(v ? VARIANT_TRUE : VARIANT_FALSE)); }
inline Source Cy(LONGLONG tenThousandths) { return Fixed(DBTYPE_CY, tenThousandths); }
inline Source Date(DATE v) { return Fixed(DBTYPE_DATE, v); }
inline Source DbDate(SHORT y, USHORT m, USHORT d) { return Fixed(DBTYPE_DBDATE, DBDATE{y, m, d}); }
inline Source DbTime(USHORT h, USHORT m, USHORT s) { return Fixed(DBTYPE_DBTIME, DBTIME{h, m, s}); }
inline Source Stamp(SHORT y, USHORT mo, USHORT d, USHORT h, USHORT mi, USHORT s, ULONG f = 0)
{
    return Fixed(DBTYPE_DBTIMESTAMP, DBTIMESTAMP{y, mo, d, h, mi, s, f});
}
inline Source Str(const std::string& text)
{
    return Source{DBTYPE_STR, std::vector<unsigned char>(text.begin(), text.end())};
}
inline Source WStr(const std::u16string& text)
{
    Source s{DBTYPE_WSTR, std::vector<unsigned char>(text.size() * 2)};
    std::memcpy(s.bytes.data(), text.data(), s.bytes.size());
    return s;
}
inline Source Bytes(const std::string& bytes)
{
    return Source{DBTYPE_BYTES, std::vector<unsigned char>(bytes.begin(), bytes.end())};
}
inline Source Null(DBTYPE type)
{
    Source s{type, std::vector<unsigned char>(16)};
    s.status = DBSTATUS_S_ISNULL;
    return s;
}
// A DECIMAL or NUMERIC from its English text.
inline DECIMAL DecimalOf(const char* text)
{
    CComVariant in(text);
    CComVariant out;
    VariantChangeType(&out, &in, 0, VT_DECIMAL);
    DECIMAL d = out.decVal;
    d.wReserved = 0;
    return d;
}
inline Source Dec(const char* text) { return Fixed(DBTYPE_DECIMAL, DecimalOf(text)); }
inline Source Numeric(BYTE precision, BYTE scale, bool negative, unsigned long long magnitude)
{
    DB_NUMERIC n{};
    n.precision = precision;
    n.scale = scale;
    n.sign = negative ? 0 : 1;
    std::memcpy(n.val, &magnitude, sizeof magnitude);
    return Fixed(DBTYPE_NUMERIC, n);
}

struct Outcome {
    HRESULT hr = S_OK;
    DBSTATUS status = DBSTATUS_S_OK;
    DBLENGTH length = 0;
    std::string shown; // the converted value as text
};

// The text of a value of type in buffer (a BSTR or VARIANT there is freed).
std::string Show(DBTYPE type, void* buffer);

// Converts s to target into a buffer of max bytes; source and buffer start
// offset bytes past an aligned address, as a consumer's packed row may bind.
Outcome Convert(IDataConvert* convert, const Source& s, DBTYPE target, DBLENGTH max = 64, BYTE precision = 0,
                BYTE scale = 0, size_t offset = 0);

} // namespace oledb_test
