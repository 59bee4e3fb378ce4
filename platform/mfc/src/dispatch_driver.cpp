/*
 * Calls the methods and properties of an automation object from C++ variable arguments, guided by
 * type codes. InvokeHelper and SetProperty open the argument list and pass it to InvokeHelperV,
 * which turns each argument into a variant, invokes the object and writes the converted result to
 * the caller's variable. Failures along that path leave as exceptions, while the CreateDispatch
 * overloads report theirs by FALSE and an optional error object. The driver holds one interface
 * pointer and a flag saying whether it must release it, and a call needs that pointer set first.
 */
#include <cstring>
#include <com/atl/base.h>
#include <mfc/oledisp.h>
#include <vector>
#include <win32/codepage.h>

namespace {

// A parameter byte that marks a wide text argument; it selects how the argument is read and is not
// stored as the variant's type.
constexpr VARTYPE wideText = 0x0E;

CString FromBstr(BSTR text) { return CString(com::BstrToAnsi(text)); }

// One argument of the list, taken from the variable arguments.
void TakeArgument(BYTE kind, va_list& args, COleVariant& arg)
{
    // A by-reference argument is a plain pointer whatever it points to, so the variant only
    // borrows the caller's variable, which must outlive the call.
    if (kind & VT_MFCBYREF) {
        VARTYPE vt = kind & ~VT_MFCBYREF;
        if (vt == VT_VARIANT || vt == VT_BSTR || vt == VT_I2 || vt == VT_I4 || vt == VT_R4 || vt == VT_R8 ||
            vt == VT_DATE || vt == VT_DISPATCH || vt == VT_BOOL || vt == VT_UNKNOWN) {
            arg.byref = va_arg(args, void*);
            arg.vt = static_cast<VARTYPE>(vt | VT_BYREF);
            return;
        }
        AfxThrowOleException(DISP_E_BADVARTYPE);
    }
    // Variable arguments arrive promoted, small integers as int and FLOAT as double, so they are
    // read in that type and narrowed afterwards.
    switch (kind) {
    case VT_I2: arg.iVal = static_cast<SHORT>(va_arg(args, int)); break;
    case VT_I4: arg.lVal = va_arg(args, LONG); break;
    case VT_R4: arg.fltVal = static_cast<FLOAT>(va_arg(args, double)); break;
    case VT_R8:
    case VT_DATE: arg.dblVal = va_arg(args, double); break;
    case VT_CY: arg.cyVal = va_arg(args, CY); break;
    case VT_BSTR:
        // A narrow text, handed over as a BSTR.
        arg = COleVariant(va_arg(args, LPCSTR));
        return;
    case wideText: arg = COleVariant(va_arg(args, LPCOLESTR)); return;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        arg.punkVal = va_arg(args, IUnknown*);
        // The variant releases its interface when destroyed, so it takes a reference of its own
        // and leaves the caller's alone.
        if (arg.punkVal)
            arg.punkVal->AddRef();
        break;
    case VT_ERROR: arg.scode = va_arg(args, SCODE); break;
    // BOOL and VARIANT_BOOL differ in size and in their true value: an argument of 1 is stored as
    // VARIANT_TRUE, which is -1.
    case VT_BOOL: arg.boolVal = va_arg(args, BOOL) ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_VARIANT:
        // A null pointer leaves the argument as it was constructed.
        if (const VARIANT* value = va_arg(args, const VARIANT*))
            arg = *value;
        return;
    case VT_I1: arg.cVal = static_cast<CHAR>(va_arg(args, int)); break;
    case VT_UI1: arg.bVal = static_cast<BYTE>(va_arg(args, int)); break;
    case VT_UI2: arg.uiVal = static_cast<USHORT>(va_arg(args, int)); break;
    case VT_UI4: arg.ulVal = va_arg(args, ULONG); break;
    case VT_I8: arg.llVal = va_arg(args, LONGLONG); break;
    case VT_UI8: arg.ullVal = va_arg(args, ULONGLONG); break;
    default: AfxThrowOleException(DISP_E_BADVARTYPE);
    }
    // Set last, once the matching member holds its value; the cases that assign a whole variant
    // return earlier because the assignment brings its own type.
    arg.vt = kind;
}

// Moves the result, converted to vt, to where the caller wants it.
void StoreResult(COleVariant& value, VARTYPE vt, void* result)
{
    if (vt == VT_VARIANT) {
        // Overwritten without being cleared, as callers pass fresh variables.
        *static_cast<VARIANT*>(result) = value.Detach();
        return;
    }
    // The object may answer in another type than the caller asked for, say VT_I2 for VT_I4; the
    // member read below must match the type.
    if (value.vt != vt)
        value.ChangeType(vt);
    switch (vt) {
    case VT_I2: *static_cast<SHORT*>(result) = value.iVal; break;
    case VT_I4: *static_cast<LONG*>(result) = value.lVal; break;
    case VT_R4: *static_cast<FLOAT*>(result) = value.fltVal; break;
    case VT_R8:
    case VT_DATE: *static_cast<DOUBLE*>(result) = value.dblVal; break;
    case VT_CY: *static_cast<CY*>(result) = value.cyVal; break;
    // The result must point to a constructed CString; the text is copied, and the BSTR stays with
    // the variant.
    case VT_BSTR: *static_cast<CString*>(result) = FromBstr(value.bstrVal); break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        // The reference moves to the caller.
        *static_cast<IUnknown**>(result) = value.punkVal;
        // Marked empty, the variant does not release the reference the caller now holds.
        value.vt = VT_EMPTY;
        break;
    case VT_ERROR: *static_cast<SCODE*>(result) = value.scode; break;
    case VT_BOOL: *static_cast<BOOL*>(result) = value.boolVal != VARIANT_FALSE; break;
    case VT_I1: *static_cast<CHAR*>(result) = value.cVal; break;
    case VT_UI1: *static_cast<BYTE*>(result) = value.bVal; break;
    case VT_UI2: *static_cast<USHORT*>(result) = value.uiVal; break;
    case VT_UI4: *static_cast<ULONG*>(result) = value.ulVal; break;
    case VT_I8: *static_cast<LONGLONG*>(result) = value.llVal; break;
    case VT_UI8: *static_cast<ULONGLONG*>(result) = value.ullVal; break;
    default: AfxThrowOleException(DISP_E_BADVARTYPE);
    }
}

[[noreturn]] void ThrowDescribed(EXCEPINFO& info)
{
    // A server may postpone filling in the texts, so this has to run before any of them is read.
    if (info.pfnDeferredFillIn)
        info.pfnDeferredFillIn(&info);
    auto* e = new COleDispatchException(FromBstr(info.bstrDescription), info.dwHelpContext, info.wCode);
    e->m_strSource = FromBstr(info.bstrSource);
    e->m_strHelpFile = FromBstr(info.bstrHelpFile);
    e->m_scError = info.scode;
    // The exception has its own copies by now, and the receiver of an EXCEPINFO must free its
    // strings.
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    throw e;
}

} // namespace

// Adopts the pointer without AddRef; with autoRelease set, the caller's reference becomes the
// driver's to release.
COleDispatchDriver::COleDispatchDriver(LPDISPATCH dispatch, BOOL autoRelease)
    : m_lpDispatch(dispatch), m_bAutoRelease(autoRelease)
{
}

// The copy takes its own reference, so it releases it even when the other driver does not release
// its own.
COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& other)
    : m_lpDispatch(other.m_lpDispatch), m_bAutoRelease(TRUE)
{
    if (m_lpDispatch)
        m_lpDispatch->AddRef();
}

COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& other)
{
    if (this != &other) {
        // Taken before the old pointer is released: if both drivers hold the same object, the
        // release could otherwise destroy it.
        if (other.m_lpDispatch)
            other.m_lpDispatch->AddRef();
        ReleaseDispatch();
        m_lpDispatch = other.m_lpDispatch;
        m_bAutoRelease = TRUE;
    }
    return *this;
}

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* error)
{
    // The old object is let go first, so a failed creation leaves the driver empty.
    ReleaseDispatch();
    IUnknown* unknown = nullptr;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown));
    if (SUCCEEDED(hr)) {
        hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_lpDispatch));
        // Only the reference that QueryInterface gave remains, and the driver owns it.
        unknown->Release();
    }
    if (FAILED(hr)) {
        m_lpDispatch = nullptr;
        if (error)
            error->m_sc = hr;
        return FALSE;
    }
    m_bAutoRelease = TRUE;
    return TRUE;
}

BOOL COleDispatchDriver::CreateDispatch(LPCSTR progId, COleException* error)
{
    CLSID clsid{};
    std::u16string wide = win32::MultiByteToWide(progId ? progId : "", CP_ACP);
    // An unknown name returns here, before the object held so far is released.
    if (HRESULT hr = CLSIDFromProgID(wide.c_str(), &clsid); FAILED(hr)) {
        if (error)
            error->m_sc = hr;
        return FALSE;
    }
    return CreateDispatch(clsid, error);
}

void COleDispatchDriver::AttachDispatch(LPDISPATCH dispatch, BOOL autoRelease)
{
    ReleaseDispatch();
    m_lpDispatch = dispatch;
    m_bAutoRelease = autoRelease;
}

LPDISPATCH COleDispatchDriver::DetachDispatch()
{
    // The reference goes to the caller together with the duty to release it.
    LPDISPATCH dispatch = m_lpDispatch;
    m_lpDispatch = nullptr;
    return dispatch;
}

void COleDispatchDriver::ReleaseDispatch()
{
    if (m_lpDispatch && m_bAutoRelease)
        m_lpDispatch->Release();
    // Cleared even when nothing was released, so a second call does nothing.
    m_lpDispatch = nullptr;
}

void COleDispatchDriver::InvokeHelper(DISPID dispid, WORD flags, VARTYPE vtResult, void* result, const BYTE* paramInfo,
                                      ...)
{
    va_list args;
    va_start(args, paramInfo);
    try {
        InvokeHelperV(dispid, flags, vtResult, result, paramInfo, args);
    } catch (...) {
        // An exception would skip the closing va_end, so the list is ended here before it travels
        // on.
        va_end(args);
        throw;
    }
    va_end(args);
}

void COleDispatchDriver::InvokeHelperV(DISPID dispid, WORD flags, VARTYPE vtResult, void* result, const BYTE* paramInfo,
                                       va_list args)
{
    if (m_lpDispatch == nullptr)
        AfxThrowOleException(E_POINTER);
    // The parameter bytes end with a zero, one byte for each argument: {VT_I4, VT_BSTR, 0} gives a
    // count of 2.
    size_t count = paramInfo ? std::strlen(reinterpret_cast<const char*>(paramInfo)) : 0;
    std::vector<COleVariant> values(count);
    // TakeArgument advances the list by reference; a va_list parameter may have decayed to a
    // pointer on some platforms, so a local copy is used.
    va_list taken;
    va_copy(taken, args);
    try {
        for (size_t i = 0; i < count; ++i)
            TakeArgument(paramInfo[i], taken, values[i]);
    } catch (...) {
        va_end(taken);
        throw;
    }
    va_end(taken);
    COleVariant value;
    EXCEPINFO info{};
    HRESULT hr = com::InvokeDispatch(m_lpDispatch, dispid, flags, values.data(), static_cast<UINT>(count),
                                     vtResult == VT_EMPTY ? nullptr : static_cast<VARIANT*>(&value), &info);
    // Tested before the general failure, since this code is a failure too and would lose the
    // server's description.
    if (hr == DISP_E_EXCEPTION)
        ThrowDescribed(info);
    if (FAILED(hr))
        AfxThrowOleException(hr);
    if (vtResult != VT_EMPTY)
        StoreResult(value, vtResult, result);
}

void COleDispatchDriver::GetProperty(DISPID dispid, VARTYPE vt, void* result) const
{
    const_cast<COleDispatchDriver*>(this)->InvokeHelper(dispid, DISPATCH_PROPERTYGET, vt, result, nullptr);
}

void COleDispatchDriver::SetProperty(DISPID dispid, VARTYPE vt, ...)
{
    // A list of one argument, built from the type and closed by the zero that InvokeHelperV counts
    // up to.
    const BYTE paramInfo[2] = {static_cast<BYTE>(vt), 0};
    // An object is assigned by reference, other types by value.
    WORD flags = vt == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    va_list args;
    va_start(args, vt);
    try {
        InvokeHelperV(dispid, flags, VT_EMPTY, nullptr, paramInfo, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}
