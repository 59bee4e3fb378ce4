// Rich error information: an object that says what went wrong, set on the
// calling thread by the failing method and taken by the caller.
#pragma once

#include <com/bstr.h>
#include <com/com_export.h>
#include <com/unknown.h>

COM_DECLARE_INTERFACE(IErrorInfo, "1CF2B120-547D-101B-8E65-08002B2BD119");
struct IErrorInfo : IUnknown {
    STDMETHOD(GetGUID)(GUID* guid) = 0;
    STDMETHOD(GetSource)(BSTR* source) = 0;
    STDMETHOD(GetDescription)(BSTR* description) = 0;
    STDMETHOD(GetHelpFile)(BSTR* helpFile) = 0;
    STDMETHOD(GetHelpContext)(DWORD* helpContext) = 0;

protected:
    ~IErrorInfo() = default;
};

COM_DECLARE_INTERFACE(ICreateErrorInfo, "22F03340-547D-101B-8E65-08002B2BD119");
struct ICreateErrorInfo : IUnknown {
    STDMETHOD(SetGUID)(REFGUID guid) = 0;
    STDMETHOD(SetSource)(LPOLESTR source) = 0;
    STDMETHOD(SetDescription)(LPOLESTR description) = 0;
    STDMETHOD(SetHelpFile)(LPOLESTR helpFile) = 0;
    STDMETHOD(SetHelpContext)(DWORD helpContext) = 0;

protected:
    ~ICreateErrorInfo() = default;
};

COM_DECLARE_INTERFACE(ISupportErrorInfo, "DF0B3D60-548F-101B-8E65-08002B2BD119");
struct ISupportErrorInfo : IUnknown {
    // S_OK when methods of iid set error info on failure, else S_FALSE.
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID iid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

extern "C" {

// A new error object (it answers IErrorInfo too); its fields start empty.
COM_API HRESULT CreateErrorInfo(ICreateErrorInfo** out);
// Replaces the thread's error object (null clears it); takes a reference.
COM_API HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
// Hands the thread's error object to the caller and clears it; S_FALSE and
// null when there is none.
COM_API HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info);

} // extern "C"

namespace com {

// Sets the thread's error info from the parts (source and description are
// texts in the active code page) and returns hr, so that a method can end
// with `return com::ReportError(...)`.
COM_API HRESULT ReportError(HRESULT hr, REFGUID interfaceId, const char* source, const char* description);

} // namespace com
