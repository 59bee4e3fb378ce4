// The data conversion service. Values pass through a VARIANT wherever the
// type has one, so that numbers, Booleans and DATE texts take the English
// forms and range checks of VariantChangeType; dates and times of the
// DBDATE family, GUIDs and byte strings have their own paths.
#include "datetime.h"
#include "objects.h"

#include <oledb/components.h>
#include <oledb/errors.h>
#include <oledb/helpers.h>

#include <com/atl.h>
#include <com/memory.h>
#include <com/safearray.h>

#include <cstring>
#include <optional>
#include <string>

namespace oledb {

namespace {

using detail::TimestampParts;

// A consumer binds its buffers at whatever offset its layout gives, so a
// value is never read or stored through a typed pointer into them.
template <class T> T Load(const void* src)
{
    T value;
    std::memcpy(&value, src, sizeof(T));
    return value;
}

// The counterpart of Load: copying bytes lets dst have any alignment.
template <class T> void Store(void* dst, const T& value) { std::memcpy(dst, &value, sizeof(T)); }

// The size in bytes of a value whose type fixes it. Zero marks the types without a fixed size,
// such as STR, WSTR and BYTES, and types not handled here; PairConverts and WriteTarget rely on
// that zero.
DBLENGTH FixedSize(DBTYPE type)
{
    switch (type) {
    case DBTYPE_I1:
    case DBTYPE_UI1: return 1;
    case DBTYPE_I2:
    case DBTYPE_UI2:
    case DBTYPE_BOOL: return 2;
    case DBTYPE_I4:
    case DBTYPE_UI4:
    case DBTYPE_R4:
    case DBTYPE_ERROR: return 4;
    case DBTYPE_I8:
    case DBTYPE_UI8:
    case DBTYPE_R8:
    case DBTYPE_CY:
    case DBTYPE_DATE:
    case DBTYPE_FILETIME: return 8;
    case DBTYPE_DECIMAL: return sizeof(DECIMAL);
    case DBTYPE_NUMERIC: return sizeof(DB_NUMERIC);
    case DBTYPE_DBDATE: return sizeof(DBDATE);
    case DBTYPE_DBTIME: return sizeof(DBTIME);
    case DBTYPE_DBTIMESTAMP: return sizeof(DBTIMESTAMP);
    case DBTYPE_GUID: return sizeof(GUID);
    case DBTYPE_VARIANT: return sizeof(VARIANT);
    case DBTYPE_BSTR: return sizeof(BSTR);
    case DBTYPE_IUNKNOWN:
    case DBTYPE_IDISPATCH: return sizeof(void*);
    default: return 0;
    }
}

// Types whose value a VARIANT holds with the same type number.
bool IsScalar(DBTYPE type)
{
    switch (type) {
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
    case DBTYPE_DATE:
    case DBTYPE_BOOL:
    case DBTYPE_DECIMAL: return true;
    default: return false;
    }
}

bool IsUnsigned(DBTYPE type)
{
    return type == DBTYPE_UI1 || type == DBTYPE_UI2 || type == DBTYPE_UI4 || type == DBTYPE_UI8;
}

// BOOL counts as a number here and DATE does not. NUMERIC is added by hand because no VARIANT type
// matches it, which is why it travels as a DECIMAL.
bool IsNumber(DBTYPE type) { return (IsScalar(type) && type != DBTYPE_DATE) || type == DBTYPE_NUMERIC; }
bool IsText(DBTYPE type) { return type == DBTYPE_STR || type == DBTYPE_WSTR || type == DBTYPE_BSTR; }
bool IsDbDateTime(DBTYPE type) { return type == DBTYPE_DBDATE || type == DBTYPE_DBTIME || type == DBTYPE_DBTIMESTAMP; }

// Decides on the types alone, with BYREF already stripped by CanConvert. A yes does not promise
// success for a given value: text converts to I4 as a pair, yet the text "abc" still fails later
// in ChangeVariant.
bool PairConverts(DBTYPE src, DBTYPE dst)
{
    if (src == DBTYPE_VARIANT || dst == DBTYPE_VARIANT)
        return src != DBTYPE_EMPTY && dst != DBTYPE_EMPTY;
    if (src == dst)
        return FixedSize(src) != 0 || IsText(src) || src == DBTYPE_BYTES;
    if (IsText(src))
        return IsText(dst) || IsNumber(dst) || dst == DBTYPE_DATE || IsDbDateTime(dst) || dst == DBTYPE_GUID ||
            dst == DBTYPE_BYTES;
    if (IsNumber(src)) {
        if (IsText(dst) || IsNumber(dst) || dst == DBTYPE_BYTES)
            return true;
        // BOOL and DATE do not convert into each other in either direction; the DATE branch below
        // excludes the same pair.
        return dst == DBTYPE_DATE && src != DBTYPE_BOOL;
    }
    if (src == DBTYPE_DATE)
        return IsText(dst) || IsDbDateTime(dst) || (IsNumber(dst) && dst != DBTYPE_BOOL) || dst == DBTYPE_BYTES;
    if (IsDbDateTime(src)) {
        if (IsText(dst) || dst == DBTYPE_DATE || dst == DBTYPE_DBTIMESTAMP || dst == DBTYPE_BYTES)
            return true;
        // Only a full timestamp can be split into a date or a time. A DBDATE has no time to give
        // and a DBTIME no date, so those two do not convert into each other.
        return src == DBTYPE_DBTIMESTAMP && IsDbDateTime(dst);
    }
    if (src == DBTYPE_GUID || src == DBTYPE_BYTES)
        return IsText(dst) || dst == DBTYPE_BYTES;
    return false;
}

// A source value in one of its neutral forms.
struct Value {
    // Says which of the members below holds the value. Null arises only from an empty or null
    // VARIANT source.
    enum Kind { Null, Variant, Timestamp, Guid, Bytes } kind = Null;
    // Owns its contents: strings, arrays and interface references put here are released when the
    // Value goes out of scope.
    CComVariant variant;
    DBTIMESTAMP timestamp{};
    // Which halves of the timestamp the source really had, so that a DBDATE prints as a date
    // without a midnight time.
    TimestampParts parts = TimestampParts::Both;
    GUID guid{};
    std::string bytes;
    const void* raw = nullptr; // the source's own bytes, for byte targets
    DBLENGTH rawSize = 0;
};

// The status for the consumer's binding together with the method's return code. They can differ:
// truncation is DBSTATUS_S_TRUNCATED with S_OK, so callers test hr to see whether a step failed.
struct Result {
    DBSTATUS status = DBSTATUS_S_OK;
    HRESULT hr = S_OK;
};

// Pairs a failure status with its return code. Overflow and sign mismatch share DB_E_DATAOVERFLOW,
// so only the status tells them apart.
Result Fail(DBSTATUS status)
{
    switch (status) {
    case DBSTATUS_E_DATAOVERFLOW:
    case DBSTATUS_E_SIGNMISMATCH: return {status, DB_E_DATAOVERFLOW};
    case DBSTATUS_E_CANTCONVERTVALUE: return {status, DB_E_CANTCONVERTVALUE};
    default: return {status, DB_E_UNSUPPORTEDCONVERSION};
    }
}

// Two upper-case digits per byte, high half first: the bytes 74 and 15 become "4A0F". BytesFromHex
// reads the same form back.
std::string HexText(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Fails on an odd number of digits or on any character that is not a hex digit. On failure out may
// hold the bytes decoded so far, so it counts only when the result is true. Empty text gives empty
// bytes.
bool BytesFromHex(const std::string& text, std::string& out)
{
    if (text.size() % 2)
        return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = com::detail::HexValue(text[i]);
        int lo = com::detail::HexValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// DB_NUMERIC and DECIMAL share the magnitude; a NUMERIC wider than 96 bits
// or with a scale above 28 does not fit.
bool NumericToDecimal(const DB_NUMERIC& n, DECIMAL& out)
{
    // The magnitude is stored lowest byte first, so bytes from index 12 up lie beyond the 96 bits
    // a DECIMAL can hold.
    for (int i = 12; i < DB_MAX_NUMERIC_LEN; ++i)
        if (n.val[i])
            return false;
    if (n.scale > DECIMAL_MAX_SCALE)
        return false;
    out = DECIMAL{};
    out.scale = n.scale;
    // The two signs run opposite ways: in DB_NUMERIC 1 means positive, while DECIMAL sets a flag
    // for negative.
    out.sign = n.sign ? 0 : DECIMAL_NEG;
    uint32_t words[3] = {};
    std::memcpy(words, n.val, 12);
    out.Lo32 = words[0];
    out.Mid32 = words[1];
    out.Hi32 = words[2];
    return true;
}

// Joins the three 32-bit parts into one 96-bit number, ignoring scale and sign. With Mid32 at 1
// and the others at 0 the result is 4294967296. The 128-bit type leaves headroom for scaling up in
// DecimalToNumeric.
unsigned __int128 DecimalMagnitude(const DECIMAL& d)
{
    return (static_cast<unsigned __int128>(d.Hi32) << 64) | (static_cast<unsigned __int128>(d.Mid32) << 32) | d.Lo32;
}

// Zero counts as one digit.
int DigitCount(unsigned __int128 v)
{
    int digits = 1;
    while (v >= 10) {
        v /= 10;
        ++digits;
    }
    return digits;
}

// The DECIMAL at the target's scale (rounding half away from zero) within
// its precision; a precision or scale of 255 (or a precision of 0) means
// none was asked, so the widest precision and the value's own scale.
Result DecimalToNumeric(const DECIMAL& d, BYTE precision, BYTE scale, DB_NUMERIC& out)
{
    if (precision == 0 || precision > 38)
        precision = 38;
    if (scale == 255)
        scale = d.scale;
    if (scale > precision)
        scale = precision;
    unsigned __int128 m = DecimalMagnitude(d);
    int s = d.scale;
    bool rounded = false;
    while (s < scale) {
        // Tested before multiplying, since the product would otherwise wrap round without notice.
        if (m > (~static_cast<unsigned __int128>(0)) / 10)
            return Fail(DBSTATUS_E_DATAOVERFLOW);
        m *= 10;
        ++s;
    }
    // Drops one digit per pass, and only the last one dropped, the highest of them, decides the
    // rounding. This avoids rounding twice: 1.2345 at scale 2 drops 5 and then 4, giving 1.23,
    // where rounding at each step would give 1.24.
    while (s > scale) {
        unsigned digit = static_cast<unsigned>(m % 10);
        m /= 10;
        if (s == scale + 1 && digit >= 5)
            ++m;
        rounded = rounded || digit;
        --s;
    }
    // Checked after rounding, because a carry can add a digit: 9.99 at precision 2 and scale 1
    // becomes 10.0, which needs three digits and overflows.
    if (m != 0 && DigitCount(m) > precision)
        return Fail(DBSTATUS_E_DATAOVERFLOW);
    out = DB_NUMERIC{};
    out.precision = precision;
    out.scale = scale;
    // A negative value that rounds to zero is stored as positive, so there is no negative zero.
    out.sign = (d.sign & DECIMAL_NEG) && m != 0 ? 0 : 1;
    for (int i = 0; i < DB_MAX_NUMERIC_LEN; ++i) {
        out.val[i] = static_cast<BYTE>(m & 0xFF);
        m >>= 8;
    }
    return {};
}

// Brings a source value into one of the forms of Value, which WriteTarget then turns into the
// target type. The length matters only for STR, WSTR and BYTES; other types have a fixed size or
// carry their own length. src must not be null, which both callers check after following a BYREF
// pointer.
HRESULT ReadSource(DBTYPE type, const void* src, DBLENGTH length, DBDATACONVERT flags, Value& v)
{
    v.raw = src;
    v.rawSize = FixedSize(type);
    if (IsScalar(type)) {
        v.kind = Value::Variant;
        if (type == DBTYPE_DECIMAL) {
            std::memcpy(&v.variant.decVal, src, sizeof(DECIMAL));
        } else {
            std::memcpy(&v.variant.llVal, src, FixedSize(type));
        }
        // Set after the copy, because a DECIMAL fills the whole VARIANT and its reserved word lies
        // over vt. Setting the type first would let the copied bytes overwrite it.
        v.variant.vt = type;
        return S_OK;
    }
    switch (type) {
    case DBTYPE_STR: {
        const char* text = static_cast<const char*>(src);
        size_t n = (flags & DBDATACONVERT_LENGTHFROMNTS) ? std::strlen(text) : length;
        v.kind = Value::Variant;
        v.variant = CComVariant(CComBSTR(std::string_view(text, n)));
        v.raw = src;
        v.rawSize = n;
        return S_OK;
    }
    case DBTYPE_WSTR: {
        const char* bytes = static_cast<const char*>(src);
        // The length is in bytes, so an odd last byte is dropped: 7 bytes give 3 characters.
        size_t n = length / sizeof(OLECHAR);
        if (flags & DBDATACONVERT_LENGTHFROMNTS) {
            n = 0;
            // Each unit is loaded by copy because the text may start at an odd address.
            while (Load<OLECHAR>(bytes + n * sizeof(OLECHAR)) != 0)
                ++n;
        }
        std::u16string text(n, u'\0');
        std::memcpy(text.data(), bytes, n * sizeof(OLECHAR));
        v.kind = Value::Variant;
        v.variant.vt = VT_BSTR;
        v.variant.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(n));
        return S_OK;
    }
    case DBTYPE_BSTR: {
        BSTR text = Load<BSTR>(src);
        v.kind = Value::Variant;
        v.variant.vt = VT_BSTR;
        // The length comes from the BSTR itself, so embedded null characters survive. The copy
        // leaves the consumer's string untouched when the Value is destroyed.
        v.variant.bstrVal = SysAllocStringLen(text, SysStringLen(text));
        return S_OK;
    }
    case DBTYPE_VARIANT: {
        // A bitwise copy the consumer still owns: copied from, never cleared.
        const VARIANT in = Load<VARIANT>(src);
        // Follows a VT_BYREF VARIANT to the value it points at, so the rest of the code meets no
        // references, and makes a copy that the Value owns.
        HRESULT hr = VariantCopyInd(&v.variant, &in);
        if (FAILED(hr))
            return hr;
        if (v.variant.vt == VT_EMPTY || v.variant.vt == VT_NULL)
            v.kind = Value::Null;
        else if (v.variant.vt == (VT_ARRAY | VT_UI1)) {
            // An array of bytes takes the same form as a BYTES source, so both convert to text as
            // hex and to byte targets alike. The data is copied out while the array is locked.
            SAFEARRAY* array = v.variant.parray;
            void* data = nullptr;
            if (FAILED(SafeArrayAccessData(array, &data)))
                return DB_E_CANTCONVERTVALUE;
            v.bytes.assign(static_cast<const char*>(data), array->rgsabound[0].cElements);
            SafeArrayUnaccessData(array);
            v.kind = Value::Bytes;
        } else
            v.kind = Value::Variant;
        return S_OK;
    }
    case DBTYPE_NUMERIC: {
        DECIMAL d{};
        // DataConvert turns this particular code into DBSTATUS_E_DATAOVERFLOW; other failures from
        // here become DBSTATUS_E_CANTCONVERTVALUE.
        if (!NumericToDecimal(Load<DB_NUMERIC>(src), d))
            return DB_E_DATAOVERFLOW;
        v.kind = Value::Variant;
        v.variant.decVal = d;
        v.variant.vt = VT_DECIMAL;
        return S_OK;
    }
    case DBTYPE_DBTIMESTAMP:
        v.kind = Value::Timestamp;
        v.timestamp = Load<DBTIMESTAMP>(src);
        v.parts = TimestampParts::Both;
        return detail::IsValidTimestamp(v.timestamp) ? S_OK : DB_E_CANTCONVERTVALUE;
    case DBTYPE_DBDATE: {
        const auto d = Load<DBDATE>(src);
        v.kind = Value::Timestamp;
        v.timestamp = DBTIMESTAMP{d.year, d.month, d.day, 0, 0, 0, 0};
        v.parts = TimestampParts::Date;
        return detail::IsValidTimestamp(v.timestamp) ? S_OK : DB_E_CANTCONVERTVALUE;
    }
    case DBTYPE_DBTIME: {
        const auto t = Load<DBTIME>(src);
        v.kind = Value::Timestamp;
        // December 30, 1899 is day zero of the DATE type, so a time of day turns into a pure
        // fraction: 06:00:00 becomes 0.25.
        v.timestamp = DBTIMESTAMP{1899, 12, 30, t.hour, t.minute, t.second, 0};
        v.parts = TimestampParts::Time;
        return detail::IsValidTimestamp(v.timestamp) ? S_OK : DB_E_CANTCONVERTVALUE;
    }
    case DBTYPE_GUID:
        v.kind = Value::Guid;
        v.guid = Load<GUID>(src);
        return S_OK;
    case DBTYPE_BYTES:
        v.kind = Value::Bytes;
        v.bytes.assign(static_cast<const char*>(src), length);
        v.raw = src;
        v.rawSize = length;
        return S_OK;
    case DBTYPE_IUNKNOWN:
        v.kind = Value::Variant;
        v.variant.vt = VT_UNKNOWN;
        v.variant.punkVal = Load<IUnknown*>(src);
        // Balances the Release that the CComVariant makes when the Value is destroyed; the
        // consumer keeps its own reference.
        if (v.variant.punkVal)
            v.variant.punkVal->AddRef();
        return S_OK;
    default: return DB_E_UNSUPPORTEDCONVERSION;
    }
}

// The value as the VARIANT type vt, with the status a failure means.
Result ChangeVariant(const Value& v, VARTYPE vt, CComVariant& out)
{
    CComVariant in;
    switch (v.kind) {
    case Value::Variant: in = v.variant; break;
    case Value::Timestamp: {
        DATE date = 0;
        if (!detail::TimestampToDate(v.timestamp, date))
            return Fail(DBSTATUS_E_DATAOVERFLOW);
        in = CComVariant(date, VT_DATE);
        break;
    }
    default: return Fail(DBSTATUS_E_CANTCONVERTVALUE);
    }
    // Makes a Boolean read "True" or "False" as text; without the flag it would come out as the
    // number -1 or 0.
    USHORT flags = (vt == VT_BSTR && in.vt == VT_BOOL) ? VARIANT_ALPHABOOL : 0;
    HRESULT hr = VariantChangeType(&out, &in, flags, vt);
    if (SUCCEEDED(hr))
        return {};
    // An overflow caused by a negative value and an unsigned target is reported as a sign
    // mismatch. For UI1, -5 gives DBSTATUS_E_SIGNMISMATCH and 300 gives DBSTATUS_E_DATAOVERFLOW.
    // Reading the value as a real finds its sign whatever type it came in.
    if (hr == DISP_E_OVERFLOW) {
        CComVariant asReal;
        bool negative = SUCCEEDED(VariantChangeType(&asReal, &in, 0, VT_R8)) && asReal.dblVal < 0;
        return Fail(negative && IsUnsigned(vt) ? DBSTATUS_E_SIGNMISMATCH : DBSTATUS_E_DATAOVERFLOW);
    }
    return Fail(DBSTATUS_E_CANTCONVERTVALUE);
}

// The value's text in the active code page (texts of 16-bit sources too).
Result TextOf(const Value& v, std::u16string& out)
{
    std::string ansi;
    switch (v.kind) {
    // A timestamp is printed with just the halves its source had, chosen by parts.
    case Value::Timestamp:
        ansi = v.parts == TimestampParts::Date
            ? detail::DateText(DBDATE{v.timestamp.year, v.timestamp.month, v.timestamp.day})
            : v.parts == TimestampParts::Time
            ? detail::TimeText(DBTIME{v.timestamp.hour, v.timestamp.minute, v.timestamp.second})
            : detail::TimestampText(v.timestamp);
        break;
    case Value::Guid: ansi = com::GuidToString(v.guid); break;
    case Value::Bytes: ansi = HexText(v.bytes); break;
    default: {
        CComVariant text;
        Result r = ChangeVariant(v, VT_BSTR, text);
        if (r.hr != S_OK)
            return r;
        // A null BSTR has length 0, so it gives empty text. Taking the length from the BSTR keeps
        // embedded null characters.
        out.assign(text.bstrVal ? text.bstrVal : u"", SysStringLen(text.bstrVal));
        return {};
    }
    }
    CComBSTR wide(std::string_view{ansi});
    out = std::u16string(wide.View());
    return {};
}

// Timestamp from any source that has one.
Result TimestampOf(const Value& v, DBTIMESTAMP& out, TimestampParts& parts)
{
    if (v.kind == Value::Timestamp) {
        out = v.timestamp;
        parts = v.parts;
        return {};
    }
    if (v.kind != Value::Variant)
        return Fail(DBSTATUS_E_CANTCONVERTVALUE);
    if (v.variant.vt == VT_BSTR) {
        // Text is tried first as one of the DBDATE family's own forms, which also tells whether it
        // held a date, a time or both. Text that does not parse falls through to the VARIANT
        // conversion, which accepts the forms of DATE texts.
        std::string text = com::BstrToAnsi(v.variant.bstrVal);
        parts = detail::ParseTimestamp(text, out);
        if (parts != TimestampParts::None)
            return {};
    }
    CComVariant date;
    Result r = ChangeVariant(v, VT_DATE, date);
    if (r.hr != S_OK)
        return r;
    if (!detail::DateToTimestamp(date.date, out))
        return Fail(DBSTATUS_E_DATAOVERFLOW);
    // A DATE always stands for a day and a time, so the result counts as having both halves.
    parts = TimestampParts::Both;
    return {};
}

// Stores text as BSTR, WSTR or STR. For WSTR and STR, *length is the full size in bytes without
// the terminator, set before any cut so that the consumer can tell how much room was needed. With
// byRef, dst receives a pointer to a task memory copy, max is not consulted and nothing is
// truncated.
Result WriteText(const std::u16string& text, DBTYPE target, bool byRef, void* dst, DBLENGTH max, DBLENGTH* length)
{
    if (target == DBTYPE_BSTR) {
        BSTR copy = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (!copy)
            return {DBSTATUS_E_CANTCREATE, E_OUTOFMEMORY};
        // The string now belongs to the caller, who frees it.
        Store(dst, copy);
        *length = sizeof(BSTR);
        return {};
    }
    if (target == DBTYPE_WSTR) {
        DBLENGTH bytes = text.size() * sizeof(OLECHAR);
        *length = bytes;
        if (byRef) {
            LPOLESTR copy = TaskStringDup(text.c_str());
            Store(dst, copy);
            return copy ? Result{} : Result{DBSTATUS_E_CANTCREATE, E_OUTOFMEMORY};
        }
        // Without room for even a terminator nothing is written. The test also keeps the
        // subtraction below from wrapping round to a huge size.
        if (max < sizeof(OLECHAR))
            return {DBSTATUS_S_TRUNCATED, S_OK};
        // One character is kept back for the terminator. With max at 10 bytes, room is 4, so
        // "Hello" is stored as "Hell" with DBSTATUS_S_TRUNCATED while *length says 10.
        size_t room = max / sizeof(OLECHAR) - 1;
        size_t n = std::min(room, text.size());
        std::memcpy(dst, text.data(), n * sizeof(OLECHAR));
        Store(static_cast<char*>(dst) + n * sizeof(OLECHAR), OLECHAR{0});
        return {n < text.size() ? DBSTATUS_S_TRUNCATED : DBSTATUS_S_OK, S_OK};
    }
    // Converted before measuring, because the byte count in the code page can differ from the
    // number of 16-bit characters.
    std::string ansi = com::BstrToAnsi(CComBSTR(static_cast<UINT>(text.size()), text.c_str()));
    *length = ansi.size();
    if (byRef) {
        auto* copy = static_cast<char*>(CoTaskMemAlloc(ansi.size() + 1));
        if (!copy)
            return {DBSTATUS_E_CANTCREATE, E_OUTOFMEMORY};
        std::memcpy(copy, ansi.c_str(), ansi.size() + 1);
        Store(dst, copy);
        return {};
    }
    // As for WSTR, a buffer of no bytes cannot take a terminator, and max - 1 would wrap round.
    if (max == 0)
        return {DBSTATUS_S_TRUNCATED, S_OK};
    size_t n = std::min<size_t>(max - 1, ansi.size());
    std::memcpy(dst, ansi.data(), n);
    static_cast<char*>(dst)[n] = 0;
    return {n < ansi.size() ? DBSTATUS_S_TRUNCATED : DBSTATUS_S_OK, S_OK};
}

// Like WriteText but without a terminator, so the whole of max is available for data.
Result WriteBytes(const std::string& bytes, bool byRef, void* dst, DBLENGTH max, DBLENGTH* length)
{
    *length = bytes.size();
    if (byRef) {
        // At least one byte is asked for, so an empty value still gives the caller a real pointer,
        // and null means that the allocation failed.
        void* copy = CoTaskMemAlloc(bytes.size() ? bytes.size() : 1);
        if (!copy)
            return {DBSTATUS_E_CANTCREATE, E_OUTOFMEMORY};
        std::memcpy(copy, bytes.data(), bytes.size());
        Store(dst, copy);
        return {};
    }
    size_t n = std::min<size_t>(max, bytes.size());
    std::memcpy(dst, bytes.data(), n);
    return {n < bytes.size() ? DBSTATUS_S_TRUNCATED : DBSTATUS_S_OK, S_OK};
}

Result WriteVariant(const Value& v, VARIANT* out)
{
    // out arrives uninitialised from WriteTarget, so it is made empty before anything can read or
    // return it.
    VariantInit(out);
    switch (v.kind) {
    case Value::Null:
    // A null value is copied as it stands, which keeps the difference between VT_EMPTY and
    // VT_NULL.
    case Value::Variant: return SUCCEEDED(VariantCopy(out, &v.variant)) ? Result{} : Fail(DBSTATUS_E_CANTCONVERTVALUE);
    case Value::Timestamp: {
        DATE date = 0;
        if (!detail::TimestampToDate(v.timestamp, date))
            return Fail(DBSTATUS_E_DATAOVERFLOW);
        out->vt = VT_DATE;
        out->date = date;
        return {};
    }
    case Value::Guid:
        out->vt = VT_BSTR;
        out->bstrVal = com::AllocBstrFromAnsi(com::GuidToString(v.guid));
        return {};
    case Value::Bytes: {
        // ReadSource turns this same array type back into bytes, so a byte string survives the way
        // through a VARIANT.
        SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(v.bytes.size()));
        if (!array)
            return {DBSTATUS_E_CANTCREATE, E_OUTOFMEMORY};
        void* data = nullptr;
        SafeArrayAccessData(array, &data);
        std::memcpy(data, v.bytes.data(), v.bytes.size());
        SafeArrayUnaccessData(array);
        out->vt = VT_ARRAY | VT_UI1;
        out->parray = array;
        return {};
    }
    }
    return Fail(DBSTATUS_E_CANTCONVERTVALUE);
}

// Dispatches on the target type once BYREF is split off. precision and scale matter only for
// NUMERIC, and max only for STR, WSTR and BYTES.
Result WriteTarget(const Value& v, DBTYPE target, void* dst, DBLENGTH max, DBLENGTH* length, BYTE precision, BYTE scale)
{
    bool byRef = (target & DBTYPE_BYREF) != 0;
    target &= ~DBTYPE_BYREF;
    *length = FixedSize(target);
    if (target == DBTYPE_VARIANT) {
        // Built in a local and stored by copy, since dst may not be aligned for a VARIANT.
        // Whatever dst held is overwritten, not cleared.
        VARIANT out;
        Result r = WriteVariant(v, &out);
        Store(dst, out);
        return r;
    }
    if (IsText(target)) {
        std::u16string text;
        Result r = TextOf(v, text);
        return r.hr == S_OK ? WriteText(text, target, byRef, dst, max, length) : r;
    }
    if (target == DBTYPE_BYTES) {
        if (v.kind == Value::Bytes)
            return WriteBytes(v.bytes, byRef, dst, max, length);
        // Text becomes bytes by reading it as hex digits: "4A0F" gives two bytes, and text of any
        // other form fails.
        if (v.kind == Value::Variant && v.variant.vt == VT_BSTR) {
            std::string bytes;
            if (!BytesFromHex(com::BstrToAnsi(v.variant.bstrVal), bytes))
                return Fail(DBSTATUS_E_CANTCONVERTVALUE);
            return WriteBytes(bytes, byRef, dst, max, length);
        }
        if (!v.raw || !v.rawSize)
            return Fail(DBSTATUS_E_CANTCONVERTVALUE);
        // Other sources hand over their memory image unchanged, so an I4 gives its 4 bytes in the
        // machine's order.
        return WriteBytes(std::string(static_cast<const char*>(v.raw), v.rawSize), byRef, dst, max, length);
    }
    if (IsScalar(target)) {
        CComVariant out;
        Result r = ChangeVariant(v, target, out);
        if (r.hr != S_OK)
            return r;
        if (target == DBTYPE_DECIMAL) {
            DECIMAL d = out.decVal;
            // The reserved word still holds the VARIANT's type number, because the two share the
            // same bytes.
            d.wReserved = 0;
            std::memcpy(dst, &d, sizeof d);
        } else {
            std::memcpy(dst, &out.llVal, FixedSize(target));
        }
        return {};
    }
    if (target == DBTYPE_NUMERIC) {
        CComVariant out;
        // NUMERIC is reached by way of DECIMAL, so it is limited to what 96 bits can hold. dst is
        // written only when the value also fits the precision asked for.
        Result r = ChangeVariant(v, VT_DECIMAL, out);
        if (r.hr != S_OK)
            return r;
        DB_NUMERIC numeric{};
        r = DecimalToNumeric(out.decVal, precision, scale, numeric);
        if (r.hr == S_OK)
            Store(dst, numeric);
        return r;
    }
    if (IsDbDateTime(target)) {
        DBTIMESTAMP t{};
        TimestampParts parts = TimestampParts::Both;
        Result r = TimestampOf(v, t, parts);
        if (r.hr != S_OK)
            return r;
        bool lost = false;
        if (target == DBTYPE_DBTIMESTAMP) {
            Store(dst, t);
        } else if (target == DBTYPE_DBDATE) {
            // Losing a time other than midnight counts as truncation: 10:20:30 on some day gives
            // the date with DBSTATUS_S_TRUNCATED, while 00:00:00 gives DBSTATUS_S_OK.
            lost = parts != TimestampParts::Date && (t.hour || t.minute || t.second || t.fraction);
            Store(dst, DBDATE{t.year, t.month, t.day});
        } else {
            // Only a lost fraction of a second is reported; dropping the date is not.
            lost = t.fraction != 0;
            Store(dst, DBTIME{t.hour, t.minute, t.second});
        }
        return {lost ? DBSTATUS_S_TRUNCATED : DBSTATUS_S_OK, S_OK};
    }
    if (target == DBTYPE_GUID) {
        if (v.kind == Value::Guid) {
            Store(dst, v.guid);
            return {};
        }
        if (v.kind == Value::Variant && v.variant.vt == VT_BSTR) {
            bool ok = false;
            GUID g = com::ParseGuid(com::BstrToAnsi(v.variant.bstrVal), ok);
            if (!ok)
                return Fail(DBSTATUS_E_CANTCONVERTVALUE);
            Store(dst, g);
            return {};
        }
        return Fail(DBSTATUS_E_CANTCONVERTVALUE);
    }
    if (target == DBTYPE_IUNKNOWN && v.kind == Value::Variant && v.variant.vt == VT_UNKNOWN) {
        Store(dst, v.variant.punkVal);
        // This reference is the caller's; the Value gives up its own when it is destroyed.
        if (v.variant.punkVal)
            v.variant.punkVal->AddRef();
        return {};
    }
    return Fail(DBSTATUS_E_CANTCONVERTVALUE);
}

// Holds no state of its own: each conversion works on locals, and the multithreaded model covers
// the reference count.
class CDataConvert : public CComObjectRootEx<CComMultiThreadModel>, public IDataConvert {
public:
    BEGIN_COM_MAP(CDataConvert)
    COM_INTERFACE_ENTRY(IDataConvert)
    END_COM_MAP()

    HRESULT DataConvert(DBTYPE wSrcType, DBTYPE wDstType, DBLENGTH cbSrcLength, DBLENGTH* pcbDstLength, void* pSrc,
                        void* pDst, DBLENGTH cbDstMaxLength, DBSTATUS dbsSrcStatus, DBSTATUS* pdbsStatus,
                        BYTE bPrecision, BYTE bScale, DBDATACONVERT dwFlags) override
    {
        DBLENGTH ignoredLength = 0;
        DBSTATUS ignoredStatus = 0;
        DBLENGTH* length = pcbDstLength ? pcbDstLength : &ignoredLength;
        DBSTATUS* status = pdbsStatus ? pdbsStatus : &ignoredStatus;
        *length = 0;
        // These statuses mean there is no value to convert. They pass straight through before
        // types and pointers are looked at, so pSrc may be null here.
        if (dbsSrcStatus == DBSTATUS_S_ISNULL || dbsSrcStatus == DBSTATUS_S_DEFAULT ||
            dbsSrcStatus == DBSTATUS_S_IGNORE) {
            *status = dbsSrcStatus;
            return S_OK;
        }
        if (dbsSrcStatus != DBSTATUS_S_OK) {
            *status = DBSTATUS_E_BADSTATUS;
            return DB_E_BADSTATUSVALUE;
        }
        if (CanConvert(wSrcType, wDstType) != S_OK) {
            *status = DBSTATUS_E_CANTCONVERTVALUE;
            return DB_E_UNSUPPORTEDCONVERSION;
        }
        if (!pDst || !pSrc) {
            *status = DBSTATUS_E_CANTCONVERTVALUE;
            return E_INVALIDARG;
        }
        DBTYPE source = wSrcType & ~DBTYPE_BYREF;
        // With BYREF, pSrc points at a pointer to the value. A null pointer there is a null value,
        // not an error.
        const void* src = (wSrcType & DBTYPE_BYREF) ? Load<const void*>(pSrc) : pSrc;
        if (!src) {
            *status = DBSTATUS_S_ISNULL;
            return S_OK;
        }
        Value value;
        HRESULT hr = ReadSource(source, src, cbSrcLength, dwFlags, value);
        if (FAILED(hr)) {
            *status = hr == DB_E_DATAOVERFLOW ? DBSTATUS_E_DATAOVERFLOW : DBSTATUS_E_CANTCONVERTVALUE;
            return hr;
        }
        // Only a VARIANT target can hold an empty or null value itself; for any other type the
        // status carries it and pDst is left alone.
        if (value.kind == Value::Null && (wDstType & ~DBTYPE_BYREF) != DBTYPE_VARIANT) {
            *status = DBSTATUS_S_ISNULL;
            return S_OK;
        }
        Result r = WriteTarget(value, wDstType, pDst, cbDstMaxLength, length, bPrecision, bScale);
        *status = r.status;
        return r.hr;
    }

    HRESULT CanConvert(DBTYPE wSrcType, DBTYPE wDstType) override
    {
        DBTYPE src = wSrcType & ~DBTYPE_BYREF;
        DBTYPE dst = wDstType & ~DBTYPE_BYREF;
        // A target by reference is a block allocated for the caller, which only these three types
        // support. A source may be by reference for any type that converts.
        if ((wDstType & DBTYPE_BYREF) && dst != DBTYPE_STR && dst != DBTYPE_WSTR && dst != DBTYPE_BYTES)
            return S_FALSE;
        if ((wSrcType | wDstType) & (DBTYPE_ARRAY | DBTYPE_VECTOR | DBTYPE_RESERVED))
            return S_FALSE;
        return PairConverts(src, dst) ? S_OK : S_FALSE;
    }

    HRESULT GetConversionSize(DBTYPE wSrcType, DBTYPE wDstType, DBLENGTH* pcbSrcLength, DBLENGTH* pcbDstLength,
                              void* pSrc) override
    {
        if (!pcbDstLength)
            return E_INVALIDARG;
        *pcbDstLength = 0;
        if (CanConvert(wSrcType, wDstType) != S_OK)
            return DB_E_UNSUPPORTEDCONVERSION;
        DBTYPE target = wDstType & ~DBTYPE_BYREF;
        // The size of these targets follows from the type alone, so pSrc may be null for them.
        if (!IsText(target) && target != DBTYPE_BYTES) {
            *pcbDstLength = FixedSize(target);
            return S_OK;
        }
        if (target == DBTYPE_BSTR) {
            *pcbDstLength = sizeof(BSTR);
            return S_OK;
        }
        if (!pSrc)
            return E_INVALIDARG;
        DBTYPE source = wSrcType & ~DBTYPE_BYREF;
        const void* src = (wSrcType & DBTYPE_BYREF) ? Load<const void*>(pSrc) : pSrc;
        if (!src)
            return S_OK;
        Value value;
        // Without a source length the text is taken to end at its terminator.
        DBLENGTH srcLength = pcbSrcLength ? *pcbSrcLength : 0;
        HRESULT hr = ReadSource(source, src, srcLength, pcbSrcLength ? 0 : DBDATACONVERT_LENGTHFROMNTS, value);
        if (FAILED(hr))
            return hr;
        if (target == DBTYPE_BYTES) {
            *pcbDstLength = value.kind == Value::Bytes ? value.bytes.size() : value.rawSize;
            return S_OK;
        }
        std::u16string text;
        Result r = TextOf(value, text);
        if (r.hr != S_OK)
            return r.hr;
        if (target == DBTYPE_WSTR) {
            *pcbDstLength = (text.size() + 1) * sizeof(OLECHAR);
        } else {
            *pcbDstLength = com::BstrToAnsi(CComBSTR(static_cast<UINT>(text.size()), text.c_str())).size() + 1;
        }
        return S_OK;
    }
};

} // namespace

HRESULT CreateDataConvert(IDataConvert** out) { return detail::CreateObject<CDataConvert>(out); }

} // namespace oledb
