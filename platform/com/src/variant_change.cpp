/*
 * Converts a variant from one type to another. The source is first read through any VT_BYREF, then
 * Convert picks a route: a plain copy for equal types, raw bytes for arrays, the default property
 * for objects, and text or number handling for the rest. Numeric sources are normalised into a
 * Number, which is signed, unsigned, real or exact decimal, and NumberInto then range-checks it
 * for the target type. The result is built in a separate variant, and the caller's destination is
 * replaced only once that has succeeded.
 */
#include <com/dispatch.h>
#include <com/safearray.h>
#include <com/variant.h>

#include "number.h"
#include "variant_types.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace com {
namespace {

// Widens each byte to one UTF-16 unit. The step through unsigned char avoids sign extension where
// char is signed. Returns null when the allocation fails, which the caller must check.
BSTR AllocAscii(const std::string& text)
{
    BSTR out = SysAllocStringLen(nullptr, static_cast<UINT>(text.size()));
    if (out)
        for (size_t i = 0; i < text.size(); ++i)
            out[i] = static_cast<OLECHAR>(static_cast<unsigned char>(text[i]));
    return out;
}

// Number and date texts are ASCII; anything else is no number.
bool AsciiOf(BSTR text, std::string& out)
{
    // A null BSTR has length 0, so it yields an empty text and succeeds. An embedded NUL is
    // refused along with characters above 0x7F.
    UINT n = SysStringLen(text);
    out.clear();
    out.reserve(n);
    for (UINT i = 0; i < n; ++i) {
        if (text[i] == 0 || text[i] > 0x7F)
            return false;
        out += static_cast<char>(text[i]);
    }
    return true;
}

// Compares after trimming spaces and tabs, ignoring ASCII case: setting bit 0x20 maps 'T' (0x54)
// and 't' (0x74) to the same value, so " TRUE " matches "True". A blank text matches nothing.
bool SameWord(const std::string& text, const char* word)
{
    size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
    if (b == std::string::npos)
        return false;
    size_t n = e - b + 1;
    if (n != std::strlen(word))
        return false;
    for (size_t i = 0; i < n; ++i)
        if ((text[b + i] | 0x20) != (word[i] | 0x20))
            return false;
    return true;
}

bool IsObject(VARTYPE vt) { return vt == VT_UNKNOWN || vt == VT_DISPATCH; }

// Convert uses this to test the target type. VT_EMPTY and VT_BSTR are absent although both can be
// the source of a number.
bool IsNumberType(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_INT:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_DECIMAL:
    case VT_BOOL: return true;
    default: return false;
    }
}

Decimal DecimalOfInteger(bool negative, uint128 magnitude)
{
    Decimal d;
    // Zero drops its sign, so no negative zero arises here.
    d.negative = negative && magnitude;
    d.mantissa = magnitude;
    return d;
}

// Picks the Number kind that holds the source without loss, leaving rounding and range checks to
// the later steps. VT_EMPTY counts as 0, and types with no numeric meaning give
// DISP_E_TYPEMISMATCH.
HRESULT ToNumber(const VARIANT& v, Number& n)
{
    switch (v.vt) {
    case VT_EMPTY:
        n.kind = Number::Signed;
        n.s = 0;
        return S_OK;
    case VT_I1:
        n.kind = Number::Signed;
        n.s = v.cVal;
        return S_OK;
    case VT_I2:
        n.kind = Number::Signed;
        n.s = v.iVal;
        return S_OK;
    case VT_I4:
    case VT_INT:
        n.kind = Number::Signed;
        n.s = v.lVal;
        return S_OK;
    case VT_I8:
        n.kind = Number::Signed;
        n.s = v.llVal;
        return S_OK;
    case VT_BOOL:
        n.kind = Number::Signed;
        // Any nonzero boolVal becomes -1, the numeric form of VARIANT_TRUE.
        n.s = v.boolVal ? -1 : 0;
        return S_OK;
    case VT_UI1:
        n.kind = Number::Unsigned;
        n.u = v.bVal;
        return S_OK;
    case VT_UI2:
        n.kind = Number::Unsigned;
        n.u = v.uiVal;
        return S_OK;
    case VT_UI4:
    case VT_UINT:
        n.kind = Number::Unsigned;
        n.u = v.ulVal;
        return S_OK;
    case VT_UI8:
        n.kind = Number::Unsigned;
        n.u = v.ullVal;
        return S_OK;
    case VT_R4:
        n.kind = Number::Real;
        n.r = v.fltVal;
        // A float carries about seven significant digits. TextInto passes this count to
        // RealToText, since 0.1f widened to double is really 0.100000001490116.
        n.realDigits = 7;
        return S_OK;
    case VT_R8:
    case VT_DATE:
        n.kind = Number::Real;
        n.r = v.dblVal;
        return S_OK;
    case VT_CY: {
        n.kind = Number::Exact;
        bool negative = v.cyVal.int64 < 0;
        // Adding 1 before negating avoids overflow for the smallest int64, whose magnitude does
        // not fit in int64. For -5 this is -(-4) + 1 = 5.
        uint128 magnitude =
            negative ? static_cast<uint128>(-(v.cyVal.int64 + 1)) + 1 : static_cast<uint128>(v.cyVal.int64);
        n.d = DecimalOfInteger(negative, magnitude);
        // Currency is stored in ten-thousandths, so int64 12345 with scale 4 means 1.2345.
        n.d.scale = 4;
        return S_OK;
    }
    case VT_DECIMAL:
        if (v.decVal.scale > DECIMAL_MAX_SCALE)
            return E_INVALIDARG;
        n.kind = Number::Exact;
        n.d = DecimalFromVariant(v.decVal);
        return S_OK;
    case VT_BSTR: {
        std::string text;
        if (!AsciiOf(v.bstrVal, text) || !ParseNumber(text, n))
            return DISP_E_TYPEMISMATCH;
        return S_OK;
    }
    default: return DISP_E_TYPEMISMATCH;
    }
}

// The number as a rounded integer magnitude and sign.
HRESULT ToInteger(const Number& n, bool& negative, uint128& magnitude)
{
    switch (n.kind) {
    case Number::Signed:
        negative = n.s < 0;
        magnitude = negative ? static_cast<uint128>(-(n.s + 1)) + 1 : static_cast<uint128>(n.s);
        return S_OK;
    case Number::Unsigned:
        negative = false;
        magnitude = n.u;
        return S_OK;
    case Number::Real: {
        if (!std::isfinite(n.r))
            return DISP_E_OVERFLOW;
        double rounded = std::nearbyint(n.r); // the default mode rounds half to even
        // The bound lies just under 2^127, so the cast to uint128 below stays in range.
        // IntegerInto applies the target's own limit afterwards.
        if (std::fabs(rounded) >= 1.7e38)
            return DISP_E_OVERFLOW;
        // The sign is taken after rounding: -0.4 becomes a zero that is not negative, so it still
        // fits an unsigned target.
        negative = rounded < 0;
        magnitude = static_cast<uint128>(std::fabs(rounded));
        return S_OK;
    }
    case Number::Exact: DecimalRoundToInteger(n.d, negative, magnitude); return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

double ToDouble(const Number& n)
{
    switch (n.kind) {
    case Number::Signed: return static_cast<double>(n.s);
    case Number::Unsigned: return static_cast<double>(n.u);
    case Number::Real: return n.r;
    case Number::Exact: return DecimalToDouble(n.d);
    }
    return 0;
}

HRESULT ToDecimal(const Number& n, Decimal& d)
{
    switch (n.kind) {
    case Number::Signed:
    case Number::Unsigned: {
        bool negative = false;
        uint128 magnitude = 0;
        // The result needs no check because ToInteger cannot fail for the signed and unsigned
        // kinds.
        ToInteger(n, negative, magnitude);
        d = DecimalOfInteger(negative, magnitude);
        return S_OK;
    }
    case Number::Real: return DecimalFromDouble(n.r, d) ? S_OK : DISP_E_OVERFLOW;
    case Number::Exact: d = n.d; return d.mantissa <= kDecimalMax ? S_OK : DISP_E_OVERFLOW;
    }
    return DISP_E_TYPEMISMATCH;
}

// Checks magnitude and sign against the target's width before anything is written to out. For
// example, -5 into VT_I2 passes the limit of 32768 and is stored as 0xFFFB.
HRESULT IntegerInto(const Number& n, VARTYPE vt, VARIANT& out)
{
    bool negative = false;
    uint128 magnitude = 0;
    HRESULT hr = ToInteger(n, negative, magnitude);
    if (FAILED(hr))
        return hr;
    bool isSigned = vt == VT_I1 || vt == VT_I2 || vt == VT_I4 || vt == VT_INT || vt == VT_I8;
    int bits = vt == VT_I1 || vt == VT_UI1 ? 8
        : vt == VT_I2 || vt == VT_UI2      ? 16
        : vt == VT_I8 || vt == VT_UI8      ? 64
                                           : 32;
    // A signed type reaches one further below zero than above it: for 8 bits the limit is 128 when
    // negative and 127 otherwise. The unsigned limit is 255. Shifting in 128 bits keeps 1 << 64
    // defined for the 64-bit types.
    uint128 limit =
        isSigned ? (static_cast<uint128>(1) << (bits - 1)) - (negative ? 0 : 1) : (static_cast<uint128>(1) << bits) - 1;
    if ((negative && !isSigned) || magnitude > limit)
        return DISP_E_OVERFLOW;
    // Two's complement of the magnitude, truncated to the target's width by the stores below.
    auto bitsValue = static_cast<uint64_t>(negative ? ~magnitude + 1 : magnitude);
    out.vt = vt;
    switch (vt) {
    case VT_I1:
    case VT_UI1: out.bVal = static_cast<BYTE>(bitsValue); break;
    case VT_I2:
    case VT_UI2: out.uiVal = static_cast<USHORT>(bitsValue); break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT: out.ulVal = static_cast<ULONG>(bitsValue); break;
    default: out.ullVal = bitsValue; break;
    }
    return S_OK;
}

// Writes n to out as type vt. Each case sets out.vt only after its checks have passed, so a
// failure leaves out as it was and the caller has nothing to free.
HRESULT NumberInto(const Number& n, VARTYPE vt, VARIANT& out)
{
    switch (vt) {
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_INT:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_UINT: return IntegerInto(n, vt, out);
    case VT_BOOL: {
        // Truth is tested on the unrounded value: 0.3 is true here although it would become 0 as
        // an integer.
        bool truth = n.kind == Number::Signed ? n.s != 0
            : n.kind == Number::Unsigned      ? n.u != 0
            : n.kind == Number::Real          ? n.r != 0
                                              : n.d.mantissa != 0;
        out.vt = VT_BOOL;
        out.boolVal = truth ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    case VT_R8:
        out.vt = VT_R8;
        out.dblVal = ToDouble(n);
        return S_OK;
    case VT_R4: {
        double d = ToDouble(n);
        // Only finite values can overflow; infinities and NaN pass through to the float.
        if (std::isfinite(d) && std::fabs(d) > FLT_MAX)
            return DISP_E_OVERFLOW;
        out.vt = VT_R4;
        out.fltVal = static_cast<float>(d);
        return S_OK;
    }
    case VT_DATE: {
        double d = ToDouble(n);
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // refused too. The upper bound leaves one second, 1/86400 of a day, beyond kMaxDate.
        if (!(d >= kMinDate && d < kMaxDate + 1.0 / 86400))
            return DISP_E_OVERFLOW;
        out.vt = VT_DATE;
        out.date = d;
        return S_OK;
    }
    case VT_CY: {
        Decimal d, scaled;
        if (n.kind == Number::Real) {
            // A coarse bound that keeps the scaled value small enough for the integer cast. 9.3e14
            // times 10000 is 9.3e18, slightly above the int64 maximum of about 9.22e18, so the
            // exact test against limit is still needed below.
            if (!std::isfinite(n.r) || std::fabs(n.r) >= 9.3e14)
                return DISP_E_OVERFLOW;
            // Real values are scaled and rounded directly, without passing through a Decimal: 1.5
            // becomes 15000 units.
            double units = std::nearbyint(n.r * 10000.0);
            scaled = DecimalOfInteger(units < 0, static_cast<uint128>(std::fabs(units)));
            scaled.scale = 4;
        } else {
            HRESULT hr = ToDecimal(n, d);
            if (FAILED(hr))
                return hr;
            if (!DecimalRescale(d, 4, scaled))
                return DISP_E_OVERFLOW;
        }
        // A negative amount may have a magnitude of 2^63, one more than a positive one.
        uint128 limit = static_cast<uint128>(std::numeric_limits<int64_t>::max()) + (scaled.negative ? 1 : 0);
        if (scaled.mantissa > limit)
            return DISP_E_OVERFLOW;
        out.vt = VT_CY;
        out.cyVal.int64 = static_cast<int64_t>(scaled.negative ? ~scaled.mantissa + 1 : scaled.mantissa);
        return S_OK;
    }
    case VT_DECIMAL: {
        Decimal d;
        HRESULT hr = ToDecimal(n, d);
        if (FAILED(hr))
            return hr;
        out.decVal = DecimalToVariant(d);
        // Set after decVal, because the DECIMAL covers the vt field and assigning it overwrites
        // the type.
        out.vt = VT_DECIMAL;
        return S_OK;
    }
    default: return DISP_E_TYPEMISMATCH;
    }
}

// Formats booleans and dates here and sends every other type through ToNumber. VT_EMPTY gives an
// allocated string of length zero, not a null BSTR. The string in out belongs to the caller.
HRESULT TextInto(const VARIANT& v, USHORT flags, VARIANT& out)
{
    std::string text;
    switch (v.vt) {
    case VT_EMPTY: break;
    case VT_BOOL:
        // Either flag selects the words; with neither, the text is the numeric form, "-1" or "0".
        text = (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL)) ? (v.boolVal ? "True" : "False")
                                                                 : (v.boolVal ? "-1" : "0");
        break;
    case VT_DATE:
        if (!(v.date >= kMinDate && v.date < kMaxDate + 1.0 / 86400))
            return DISP_E_OVERFLOW;
        text = DateToText(v.date, flags);
        break;
    default: {
        Number n;
        HRESULT hr = ToNumber(v, n);
        if (FAILED(hr))
            return hr;
        switch (n.kind) {
        case Number::Signed: text = std::to_string(n.s); break;
        case Number::Unsigned: text = std::to_string(n.u); break;
        case Number::Real: text = RealToText(n.r, n.realDigits); break;
        case Number::Exact: text = DecimalToText(n.d); break;
        }
    }
    }
    out.bstrVal = AllocAscii(text);
    if (!out.bstrVal)
        return E_OUTOFMEMORY;
    out.vt = VT_BSTR;
    return S_OK;
}

// Reads text according to the target: a date parser for VT_DATE, the words True and False for
// VT_BOOL, and otherwise a number that NumberInto fits to vt. Text that cannot be read is a type
// mismatch, while a number too large for the target is an overflow.
HRESULT FromText(const VARIANT& v, VARTYPE vt, VARIANT& out)
{
    std::string text;
    if (!AsciiOf(v.bstrVal, text))
        return DISP_E_TYPEMISMATCH;
    if (vt == VT_DATE) {
        double date = 0;
        if (!ParseDate(text, date))
            return DISP_E_TYPEMISMATCH;
        out.vt = VT_DATE;
        out.date = date;
        return S_OK;
    }
    if (vt == VT_BOOL && (SameWord(text, "True") || SameWord(text, "False"))) {
        out.vt = VT_BOOL;
        out.boolVal = SameWord(text, "True") ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    Number n;
    if (!ParseNumber(text, n))
        return DISP_E_TYPEMISMATCH;
    // A text read as floating point did not fit a DECIMAL's 96 bits; one
    // beyond a double's range fits nothing.
    if (n.kind == Number::Real && (vt == VT_DECIMAL || !std::isfinite(n.r)))
        return DISP_E_OVERFLOW;
    return NumberInto(n, vt, out);
}

// Moves raw bytes with no character conversion. The string "ab" becomes the four bytes 61 00 62 00
// on a little-endian machine, and a byte array of odd length gives a string of that odd byte
// length. Other array conversions are refused.
HRESULT BytesBetweenArrayAndText(const VARIANT& v, VARTYPE vt, VARIANT& out)
{
    if (v.vt == VT_BSTR && vt == (VT_ARRAY | VT_UI1)) {
        UINT bytes = SysStringByteLen(v.bstrVal);
        SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, bytes);
        if (!array)
            return E_OUTOFMEMORY;
        // A null or empty string has no bytes to copy, so memcpy is not called with a null source.
        if (bytes)
            std::memcpy(array->pvData, v.bstrVal, bytes);
        out.vt = vt;
        out.parray = array;
        return S_OK;
    }
    // Only a one-dimensional array qualifies, since the element count is read from the first bound
    // alone.
    if (v.vt == (VT_ARRAY | VT_UI1) && vt == VT_BSTR && v.parray && SafeArrayGetDim(v.parray) == 1) {
        out.bstrVal = SysAllocStringByteLen(static_cast<LPCSTR>(v.parray->pvData), v.parray->rgsabound[0].cElements);
        if (!out.bstrVal)
            return E_OUTOFMEMORY;
        out.vt = VT_BSTR;
        return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

// Declared ahead because FromObject and Convert call each other.
HRESULT Convert(const VARIANT& v, LCID lcid, USHORT flags, VARTYPE vt, VARIANT& out);

HRESULT FromObject(const VARIANT& v, LCID lcid, USHORT flags, VARTYPE vt, VARIANT& out)
{
    if (!v.punkVal)
        return DISP_E_TYPEMISMATCH;
    // Between object types the conversion is a QueryInterface, and out takes over the reference it
    // returns. VARIANT_NOVALUEPROP does not block this, as no property is read.
    if (IsObject(vt)) {
        IUnknown* target = nullptr;
        HRESULT hr = v.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                                               reinterpret_cast<void**>(&target));
        if (FAILED(hr))
            return hr;
        out.vt = vt;
        out.punkVal = target;
        return S_OK;
    }
    if (flags & VARIANT_NOVALUEPROP)
        return DISP_E_TYPEMISMATCH;
    // For any other target, the object stands for its default property, fetched with DISPID_VALUE
    // and no arguments. An object without IDispatch, or a failed Invoke, is reported as a type
    // mismatch whatever the original error was.
    IDispatch* dispatch = nullptr;
    if (FAILED(v.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
        return DISP_E_TYPEMISMATCH;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = dispatch->Invoke(DISPID_VALUE, IID_NULL, lcid, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
    dispatch->Release();
    if (FAILED(hr))
        return DISP_E_TYPEMISMATCH;
    VARIANT plain;
    hr = DereferenceVariant(value, plain);
    // Adding VARIANT_NOVALUEPROP stops the recursion after one step: if the property value is
    // itself an object, its own default property is not read.
    if (SUCCEEDED(hr))
        hr = Convert(plain, lcid, static_cast<USHORT>(flags | VARIANT_NOVALUEPROP), vt, out);
    // plain only borrows from value, so value must live until Convert has made its own copy in
    // out.
    VariantClear(&value);
    return hr;
}

// The order of the tests matters: equal types are copied before any refusal, so VT_NULL to VT_NULL
// or a null object to its own type succeeds. out must be initialised on entry, since VariantCopy
// clears it first.
HRESULT Convert(const VARIANT& v, LCID lcid, USHORT flags, VARTYPE vt, VARIANT& out)
{
    if (v.vt == vt)
        return VariantCopy(&out, &v);
    if ((vt & VT_ARRAY) || (v.vt & VT_ARRAY))
        return BytesBetweenArrayAndText(v, vt, out);
    if (IsObject(v.vt))
        return FromObject(v, lcid, flags, vt, out);
    if (vt == VT_NULL && v.vt == VT_EMPTY) {
        out.vt = VT_NULL;
        return S_OK;
    }
    // What remains has no meaningful conversion: VT_NULL and VT_ERROR sources, and targets that
    // hold no number or text. VT_EMPTY still gets past as a source and becomes 0 or an empty
    // string.
    if (vt == VT_EMPTY || vt == VT_NULL || vt == VT_ERROR || IsObject(vt) || v.vt == VT_NULL || v.vt == VT_ERROR)
        return DISP_E_TYPEMISMATCH;
    if (vt == VT_BSTR)
        return TextInto(v, flags, out);
    if (!IsNumberType(vt))
        return DISP_E_TYPEMISMATCH;
    if (v.vt == VT_BSTR)
        return FromText(v, vt, out);
    Number n;
    HRESULT hr = ToNumber(v, n);
    if (FAILED(hr))
        return hr;
    return NumberInto(n, vt, out);
}

// A reference cannot be a target, because a converted value would have no storage for it to point
// to. VT_EMPTY and VT_NULL pass here and are decided by Convert.
bool IsValidTarget(VARTYPE vt)
{
    if (vt & VT_BYREF)
        return false;
    return IsValidVariantType(vt);
}

} // namespace
} // namespace com

HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* src, LCID lcid, USHORT flags, VARTYPE vt)
{
    if (!dest || !src)
        return E_INVALIDARG;
    if (!com::IsValidVariantType(src->vt) || !com::IsValidTarget(vt))
        return DISP_E_BADVARTYPE;
    // value is a borrowed view of the source and must not be cleared.
    VARIANT value;
    HRESULT hr = com::DereferenceVariant(*src, value);
    if (FAILED(hr))
        return hr;
    // Converting into a separate result lets dest and src be the same variant, and a failed
    // conversion leaves dest unchanged.
    VARIANT result;
    VariantInit(&result);
    hr = com::Convert(value, lcid, flags, vt, result);
    if (FAILED(hr))
        return hr;
    hr = VariantClear(dest);
    if (FAILED(hr)) {
        // dest could not be emptied, so the finished result has to be freed here.
        VariantClear(&result);
        return hr;
    }
    *dest = result;
    return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt)
{
    return VariantChangeTypeEx(dest, src, 0, flags, vt);
}
