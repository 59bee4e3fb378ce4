// IDispatch by DISPID: Invoke with DISPPARAMS (arguments last to first, as
// Automation passes them), and the helpers to read an argument and to call
// through an IDispatch. No type libraries: GetTypeInfo answers E_NOTIMPL.
#pragma once

#include <com/bstr.h>
#include <com/com_export.h>
#include <com/unknown.h>
#include <com/variant.h>

using DISPID = LONG;
using MEMBERID = DISPID;

constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr DISPID DISPID_NEWENUM = -4;
constexpr DISPID DISPID_EVALUATE = -5;
constexpr DISPID DISPID_CONSTRUCTOR = -6;
constexpr DISPID DISPID_DESTRUCTOR = -7;
constexpr DISPID DISPID_COLLECT = -8;

constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

struct DISPPARAMS {
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};

// Declared whole in com/typeinfo_object.h, with the objects made from the
// constant type tables.
COM_DECLARE_INTERFACE(ITypeInfo, "00020401-0000-0000-C000-000000000046");

COM_DECLARE_INTERFACE(IDispatch, "00020400-0000-0000-C000-000000000046");
struct IDispatch : IUnknown {
    STDMETHOD(GetTypeInfoCount)(UINT* count) = 0;
    STDMETHOD(GetTypeInfo)(UINT index, LCID lcid, ITypeInfo** info) = 0;
    STDMETHOD(GetIDsOfNames)(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* dispids) = 0;
    STDMETHOD(Invoke)
    (DISPID dispid, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
     UINT* argError) = 0;

protected:
    ~IDispatch() = default;
};
using LPDISPATCH = IDispatch*;

extern "C" {

// Argument `position` (0 = first; a named argument with that DISPID is taken
// first) converted to vt into *result, which is overwritten without being
// cleared and which the caller clears afterwards.
// DISP_E_PARAMNOTFOUND when absent, DISP_E_TYPEMISMATCH / DISP_E_OVERFLOW
// with *argError set when it does not convert.
COM_API HRESULT DispGetParam(DISPPARAMS* params, UINT position, VARTYPE vt, VARIANT* result, UINT* argError);

} // extern "C"

namespace com {

// Calls dispid with args given first to last (they are passed reversed, as
// Automation expects); a property put passes its value as DISPID_PROPERTYPUT.
COM_API HRESULT InvokeDispatch(IDispatch* target, DISPID dispid, WORD flags, const VARIANT* args, UINT count,
                               VARIANT* result, EXCEPINFO* exception = nullptr);

} // namespace com
