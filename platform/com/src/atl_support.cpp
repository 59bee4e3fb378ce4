/*
 * Helpers behind the ATL-style classes: comparison of two VARIANTs, conversion between ANSI text
 * and BSTRs, and the connecting of event sinks. AtlAdvise and AtlUnadvise both reach the
 * connection point through FindPoint, and the cookie one hands out is what the other needs to end
 * the connection.
 */
#include <com/atl/base.h>

#include <win32/codepage.h>

#include <cstring>

namespace com {

// Nothing is converted first: a VT_I2 of 5 and a VT_I4 of 5 differ.
bool VariantEquals(const VARIANT& a, const VARIANT& b)
{
    if (a.vt != b.vt)
        return false;
    switch (a.vt) {
    case VT_EMPTY:
    case VT_NULL: return true;
    // Lengths are in bytes, so embedded nulls count, and a null BSTR equals an empty one.
    case VT_BSTR:
        return SysStringByteLen(a.bstrVal) == SysStringByteLen(b.bstrVal) &&
            (SysStringByteLen(a.bstrVal) == 0 || std::memcmp(a.bstrVal, b.bstrVal, SysStringByteLen(a.bstrVal)) == 0);
    // Compares the representation, not the number: 10 with scale 1 and 1 with scale 0 differ.
    case VT_DECIMAL:
        return a.decVal.scale == b.decVal.scale && a.decVal.sign == b.decVal.sign && a.decVal.Hi32 == b.decVal.Hi32 &&
            a.decVal.Lo64 == b.decVal.Lo64;
    // Narrow types compare only their own bytes; the rest of the union may hold leftovers.
    case VT_I1:
    case VT_UI1: return a.bVal == b.bVal;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: return a.uiVal == b.uiVal;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR: return a.ulVal == b.ulVal;
    case VT_R4: return a.fltVal == b.fltVal;
    case VT_R8:
    case VT_DATE: return a.dblVal == b.dblVal;
    default:
        // 64-bit integers, currency, pointers and references.
        return a.ullVal == b.ullVal;
    }
}

BSTR AllocBstrFromAnsi(std::string_view text)
{
    std::u16string wide = win32::MultiByteToWide(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::string BstrToAnsi(BSTR text)
{
    return win32::WideToMultiByte(std::u16string_view(text ? text : u"", SysStringLen(text)));
}

} // namespace com

namespace {

HRESULT FindPoint(IUnknown* container, REFIID iid, CComPtr<IConnectionPoint>& point)
{
    if (!container)
        return E_INVALIDARG;
    CComPtr<IConnectionPointContainer> points;
    HRESULT hr = container->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points));
    return FAILED(hr) ? hr : points->FindConnectionPoint(iid, &point);
}

} // namespace

HRESULT AtlAdvise(IUnknown* container, IUnknown* sink, REFIID iid, DWORD* cookie)
{
    if (!cookie)
        return E_INVALIDARG;
    CComPtr<IConnectionPoint> point;
    HRESULT hr = FindPoint(container, iid, point);
    return FAILED(hr) ? hr : point->Advise(sink, cookie);
}

HRESULT AtlUnadvise(IUnknown* container, REFIID iid, DWORD cookie)
{
    CComPtr<IConnectionPoint> point;
    HRESULT hr = FindPoint(container, iid, point);
    return FAILED(hr) ? hr : point->Unadvise(cookie);
}
