// IDispatch for dual interfaces without type libraries, and a caller-side
// driver in the shape of ATL's CComDispatchDriver.
//
// The class lists its members' names and DISPIDs and dispatches by DISPID:
//   static const DispatchName* GetDispatchNames();   // ends with {nullptr, 0}
//   HRESULT InvokeById(DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result);
// A failure with error info set is passed to the caller as DISP_E_EXCEPTION
// with the EXCEPINFO filled, as Automation callers expect.
#pragma once

#include <com/atl/base.h>
#include <com/dispatch.h>
#include <com/errorinfo.h>
#include <com/typeinfo.h>

struct DispatchName {
    const char16_t* name;
    DISPID dispid;
};

namespace com::detail {
inline bool SameDispatchName(const char16_t* a, const char16_t* b) { return com::SameMemberName(a, b); }

// A member's failure with the thread's error info, as the caller's EXCEPINFO.
inline HRESULT ReportDispatchFailure(HRESULT hr, EXCEPINFO* exception)
{
    if (SUCCEEDED(hr) || !exception || hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_BADPARAMCOUNT ||
        hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTFOUND)
        return hr;
    IErrorInfo* info = nullptr;
    *exception = EXCEPINFO{};
    exception->scode = hr;
    if (GetErrorInfo(0, &info) == S_OK) {
        info->GetSource(&exception->bstrSource);
        info->GetDescription(&exception->bstrDescription);
        info->GetHelpFile(&exception->bstrHelpFile);
        info->GetHelpContext(&exception->dwHelpContext);
        info->Release();
    }
    return DISP_E_EXCEPTION;
}
} // namespace com::detail

namespace com::detail {
// The dispatch of a dual interface that hands out no ITypeInfo.
template <class Dual> class DispatchWithoutTypeInfo : public Dual {
public:
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }

protected:
    ~DispatchWithoutTypeInfo() = default;
};
} // namespace com::detail

template <class T, class Dual> class IDispatchImpl : public com::detail::DispatchWithoutTypeInfo<Dual> {
public:
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* dispids) override
    {
        if (iid != IID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        if (!names || !dispids || count == 0)
            return E_INVALIDARG;
        HRESULT hr = S_OK;
        dispids[0] = DISPID_UNKNOWN;
        for (const DispatchName* n = T::GetDispatchNames(); n && n->name; ++n) {
            if (names[0] && com::detail::SameDispatchName(n->name, names[0])) {
                dispids[0] = n->dispid;
                break;
            }
        }
        if (dispids[0] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
        // Named parameters are not known.
        for (UINT i = 1; i < count; ++i) {
            dispids[i] = DISPID_UNKNOWN;
            hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    HRESULT Invoke(DISPID dispid, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT*) override
    {
        if (iid != IID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        SetErrorInfo(0, nullptr);
        HRESULT hr = static_cast<T*>(this)->InvokeById(dispid, flags, params ? *params : none, result);
        return com::detail::ReportDispatchFailure(hr, exception);
    }

protected:
    ~IDispatchImpl() = default;
};

// Calls through an IDispatch by DISPID (or by name).
class CComDispatchDriver {
public:
    CComDispatchDriver() = default;
    CComDispatchDriver(IDispatch* dispatch) : p(dispatch) {}
    CComDispatchDriver(IUnknown* unknown)
    {
        if (unknown)
            unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&p));
    }

    HRESULT GetIDOfName(LPCOLESTR name, DISPID* dispid)
    {
        if (!p)
            return E_POINTER;
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        return p->GetIDsOfNames(IID_NULL, names, 1, 0, dispid);
    }
    HRESULT GetProperty(DISPID dispid, VARIANT* value)
    {
        return com::InvokeDispatch(p, dispid, DISPATCH_PROPERTYGET, nullptr, 0, value);
    }
    HRESULT PutProperty(DISPID dispid, const VARIANT* value)
    {
        return com::InvokeDispatch(p, dispid, DISPATCH_PROPERTYPUT, value, 1, nullptr);
    }
    HRESULT Invoke0(DISPID dispid, VARIANT* result = nullptr)
    {
        return com::InvokeDispatch(p, dispid, DISPATCH_METHOD, nullptr, 0, result);
    }
    HRESULT Invoke1(DISPID dispid, const VARIANT* arg, VARIANT* result = nullptr)
    {
        return com::InvokeDispatch(p, dispid, DISPATCH_METHOD, arg, 1, result);
    }
    HRESULT Invoke2(DISPID dispid, const VARIANT* arg1, const VARIANT* arg2, VARIANT* result = nullptr)
    {
        VARIANT args[2] = {*arg1, *arg2};
        return com::InvokeDispatch(p, dispid, DISPATCH_METHOD, args, 2, result);
    }
    // args first to last.
    HRESULT InvokeN(DISPID dispid, const VARIANT* args, UINT count, VARIANT* result = nullptr)
    {
        return com::InvokeDispatch(p, dispid, DISPATCH_METHOD, args, count, result);
    }

    // The same by member name (looked up with GetIDsOfNames each time).
    HRESULT GetPropertyByName(LPCOLESTR name, VARIANT* value)
    {
        DISPID dispid = DISPID_UNKNOWN;
        HRESULT hr = GetIDOfName(name, &dispid);
        return FAILED(hr) ? hr : GetProperty(dispid, value);
    }
    HRESULT PutPropertyByName(LPCOLESTR name, const VARIANT* value)
    {
        DISPID dispid = DISPID_UNKNOWN;
        HRESULT hr = GetIDOfName(name, &dispid);
        return FAILED(hr) ? hr : PutProperty(dispid, value);
    }
    HRESULT InvokeN(LPCOLESTR name, const VARIANT* args, UINT count, VARIANT* result = nullptr)
    {
        DISPID dispid = DISPID_UNKNOWN;
        HRESULT hr = GetIDOfName(name, &dispid);
        return FAILED(hr) ? hr : InvokeN(dispid, args, count, result);
    }

    CComPtr<IDispatch> p;
};
