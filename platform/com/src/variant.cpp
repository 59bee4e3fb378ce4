/*
 * Clears, copies and dereferences variants, and decides which type codes a variant may carry. The
 * public clear and copy functions check the type code before acting on it, since it decides how
 * the payload is freed or duplicated. A plain value owns its string, array or interface reference,
 * while a VT_BYREF value owns nothing. Both copy functions duplicate payloads through CopyInto;
 * VariantCopyInd first reads through the reference into a borrowed view.
 */
#include <com/variant.h>

#include <com/safearray.h>

#include "variant_types.h"

#include <cstring>

namespace com {

bool IsScalarType(VARTYPE vt)
{
    switch (vt) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_DECIMAL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT: return true;
    default: return false;
    }
}

// VT_VARIANT is accepted only behind VT_BYREF or VT_ARRAY, not alone. The reference flag is
// stripped first, so VT_BYREF | VT_ARRAY | VT_I4 recurses as VT_ARRAY | VT_I4 and then passes
// because VT_I4 is scalar.
bool IsValidVariantType(VARTYPE vt)
{
    if (vt & VT_BYREF)
        return IsValidVariantType(static_cast<VARTYPE>(vt & ~VT_BYREF)) || (vt & ~VT_BYREF) == VT_VARIANT;
    if (vt & VT_ARRAY)
        return IsScalarType(static_cast<VARTYPE>(vt & ~VT_ARRAY)) || (vt & ~VT_ARRAY) == VT_VARIANT;
    return vt == VT_EMPTY || vt == VT_NULL || IsScalarType(vt);
}

} // namespace com

void VariantInit(VARIANTARG* v)
{
    if (!v)
        return;
    std::memset(static_cast<void*>(v), 0, sizeof(VARIANT));
    v->vt = VT_EMPTY;
}

// A bad type code or a failed array destroy returns before the reset, so vt is still what it was.
HRESULT VariantClear(VARIANTARG* v)
{
    if (!v)
        return E_INVALIDARG;
    if (!com::IsValidVariantType(v->vt))
        return DISP_E_BADVARTYPE;
    // A reference points at storage owned elsewhere, so only the pointer is dropped.
    if (!(v->vt & VT_BYREF)) {
        if (v->vt & VT_ARRAY) {
            HRESULT hr = SafeArrayDestroy(v->parray);
            if (FAILED(hr))
                return hr;
        } else if (v->vt == VT_BSTR) {
            SysFreeString(v->bstrVal);
        } else if ((v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) && v->punkVal) {
            v->punkVal->Release();
        }
    }
    VariantInit(v);
    return S_OK;
}

namespace {

// Copies src into dest, which holds nothing that needs freeing.
HRESULT CopyInto(VARIANT* dest, const VARIANT& src)
{
    // Building the result locally leaves dest untouched if an allocation fails. The bitwise copy
    // is already enough for numbers and VT_BYREF pointers; only owned payloads need more work.
    VARIANT copy = src;
    if (!(src.vt & VT_BYREF)) {
        if (src.vt & VT_ARRAY) {
            copy.parray = nullptr;
            if (src.parray) {
                HRESULT hr = SafeArrayCopy(src.parray, &copy.parray);
                if (FAILED(hr))
                    return hr;
            }
        } else if (src.vt == VT_BSTR && src.bstrVal) {
            // Copying by byte length keeps embedded NULs and an odd last byte.
            copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(src.bstrVal), SysStringByteLen(src.bstrVal));
            if (!copy.bstrVal)
                return E_OUTOFMEMORY;
        } else if ((src.vt == VT_UNKNOWN || src.vt == VT_DISPATCH) && src.punkVal) {
            src.punkVal->AddRef();
        }
    }
    *dest = copy;
    return S_OK;
}

// The value a VT_BYREF variant points to, as a variant of its own (not owned).
HRESULT Dereference(const VARIANT& src, VARIANT& out)
{
    VariantInit(&out);
    VARTYPE base = static_cast<VARTYPE>(src.vt & ~VT_BYREF);
    if (!src.byref)
        return E_INVALIDARG;
    if (base == VT_VARIANT) {
        // Refusing a second VT_VARIANT reference limits the recursion to one level: the inner
        // variant may still be, say, a VT_I4 reference.
        if (src.pvarVal->vt == (VT_VARIANT | VT_BYREF))
            return E_INVALIDARG;
        return src.pvarVal->vt & VT_BYREF ? Dereference(*src.pvarVal, out) : (out = *src.pvarVal, S_OK);
    }
    out.vt = base;
    if (base & VT_ARRAY) {
        out.parray = *src.pparray;
        return S_OK;
    }
    // Types of equal width share a union member. Only the bits move; out.vt already holds the real
    // type.
    switch (base) {
    case VT_I1:
    case VT_UI1: out.bVal = *src.pbVal; break;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: out.iVal = *src.piVal; break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR: out.lVal = *src.plVal; break;
    case VT_R4: out.fltVal = *src.pfltVal; break;
    case VT_R8:
    case VT_DATE: out.dblVal = *src.pdblVal; break;
    case VT_I8:
    case VT_UI8:
    case VT_CY: out.llVal = *src.pllVal; break;
    case VT_BSTR: out.bstrVal = *src.pbstrVal; break;
    case VT_UNKNOWN:
    case VT_DISPATCH: out.punkVal = *src.ppunkVal; break;
    case VT_DECIMAL:
        out.decVal = *src.pdecVal;
        // The DECIMAL overlays the whole variant, vt included, so the type is written again after
        // the assignment.
        out.vt = VT_DECIMAL;
        break;
    default: return DISP_E_BADVARTYPE;
    }
    return S_OK;
}

} // namespace

namespace com {

HRESULT DereferenceVariant(const VARIANT& src, VARIANT& out)
{
    if (!(src.vt & VT_BYREF)) {
        out = src;
        return S_OK;
    }
    return Dereference(src, out);
}

} // namespace com

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src)
{
    if (!dest || !src)
        return E_INVALIDARG;
    if (dest == src)
        return com::IsValidVariantType(src->vt) ? S_OK : DISP_E_BADVARTYPE;
    if (!com::IsValidVariantType(src->vt))
        return DISP_E_BADVARTYPE;
    // dest is already empty when CopyInto runs, so a failed copy leaves it VT_EMPTY, not with its
    // old value.
    HRESULT hr = VariantClear(dest);
    if (FAILED(hr))
        return hr;
    return CopyInto(dest, *src);
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src)
{
    if (!dest || !src)
        return E_INVALIDARG;
    if (!com::IsValidVariantType(src->vt))
        return DISP_E_BADVARTYPE;
    if (dest == src && !(src->vt & VT_BYREF))
        return S_OK;
    VARIANT value;
    HRESULT hr = com::DereferenceVariant(*src, value);
    if (FAILED(hr))
        return hr;
    // The copy is finished before dest is cleared, because src may refer to something dest owns.
    // If src is dest itself, it is a reference at this point and owns nothing, so it is simply
    // overwritten.
    VARIANT copy;
    hr = CopyInto(&copy, value);
    if (FAILED(hr))
        return hr;
    if (dest != src) {
        hr = VariantClear(dest);
        if (FAILED(hr)) {
            VariantClear(&copy);
            return hr;
        }
    }
    *dest = copy;
    return S_OK;
}
