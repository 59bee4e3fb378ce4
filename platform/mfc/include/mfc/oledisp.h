// Automation from the MFC side: COleVariant, the OLE exceptions, and
// COleDispatchDriver calling an object's IDispatch by DISPID with the VTS_*
// parameter lists. Texts the caller gives and gets are in the active code
// page; they cross as BSTRs.
#pragma once

#include <com/com.h>
#include <cstdarg>
#include <mfc/exceptions.h>
#include <mfc/timevalues.h>

class MFC_API COleException : public CException {
    DECLARE_DYNAMIC(COleException)
public:
    explicit COleException(SCODE sc = S_OK) : m_sc(sc) {}
    SCODE m_sc;
    // The status an exception stands for: an OLE exception's own, E_OUTOFMEMORY
    // for a memory exception, E_UNEXPECTED for any other.
    static SCODE Process(const CException* exception);
    BOOL GetErrorMessage(LPSTR buffer, UINT size, UINT* helpContext = nullptr) const override;
};

// A failure the called object described: its code, text, source and help.
class MFC_API COleDispatchException : public CException {
    DECLARE_DYNAMIC(COleDispatchException)
public:
    COleDispatchException(LPCSTR description, UINT helpId, WORD code);
    WORD m_wCode;
    CString m_strDescription;
    DWORD m_dwHelpContext;
    CString m_strHelpFile;
    CString m_strSource;
    SCODE m_scError = S_OK;
    BOOL GetErrorMessage(LPSTR buffer, UINT size, UINT* helpContext = nullptr) const override;
};

// The object through which other programs would create a program's
// documents; a program that serves none only constructs one.
class COleTemplateServer : public CObject {};

[[noreturn]] MFC_API void AfxThrowOleException(SCODE sc);
[[noreturn]] MFC_API void AfxThrowOleDispatchException(WORD code, LPCSTR description, UINT helpId = 0);

// A VARIANT that clears itself; failed conversions throw COleException.
class MFC_API COleVariant : public VARIANT {
public:
    COleVariant() { VariantInit(this); }
    COleVariant(const VARIANT& source);
    COleVariant(const COleVariant& source) : COleVariant(static_cast<const VARIANT&>(source)) {}
    // A text in the active code page, as a BSTR.
    COleVariant(LPCSTR text);
    COleVariant(const CString& text) : COleVariant(text.GetString()) {}
    COleVariant(LPCOLESTR text);
    COleVariant(BYTE value);
    // VT_I2 or VT_BOOL.
    COleVariant(short value, VARTYPE vt = VT_I2);
    // VT_I4, VT_ERROR or VT_BOOL.
    COleVariant(LONG value, VARTYPE vt = VT_I4);
    COleVariant(float value);
    COleVariant(double value);
    COleVariant(const COleDateTime& value);
    ~COleVariant() { VariantClear(this); }
    COleVariant& operator=(const VARIANT& source);
    COleVariant& operator=(const COleVariant& source) { return *this = static_cast<const VARIANT&>(source); }
    COleVariant& operator=(LPCSTR text) { return *this = COleVariant(text); }
    COleVariant& operator=(LONG value) { return *this = COleVariant(value); }
    COleVariant& operator=(double value) { return *this = COleVariant(value); }
    bool operator==(const VARIANT& other) const;

    void Clear() { VariantClear(this); }
    // Converts src (this when null) into this variant.
    void ChangeType(VARTYPE vt, LPVARIANT src = nullptr);
    void Attach(VARIANT& source);
    VARIANT Detach();
    // The value as text in the active code page (converted from any type).
    CString ToString() const;
    operator LPVARIANT() { return this; }
    operator const VARIANT*() const { return this; }
};

// Parameter kinds of a VTS_* list, one byte each; VT_MFCBYREF marks a
// pointer to the value the callee may change.
constexpr BYTE VT_MFCBYREF = 0x40;
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_CY "\x06"
#define VTS_DATE "\x07"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_SCODE "\x0A"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"
#define VTS_WBSTR "\x0E"
#define VTS_I1 "\x10"
#define VTS_UI1 "\x11"
#define VTS_UI2 "\x12"
#define VTS_UI4 "\x13"
#define VTS_I8 "\x14"
#define VTS_UI8 "\x15"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PR4 "\x44"
#define VTS_PR8 "\x45"
#define VTS_PDATE "\x47"
#define VTS_PBSTR "\x48"
#define VTS_PDISPATCH "\x49"
#define VTS_PBOOL "\x4B"
#define VTS_PVARIANT "\x4C"
#define VTS_PUNKNOWN "\x4D"

class MFC_API COleDispatchDriver {
public:
    COleDispatchDriver() = default;
    explicit COleDispatchDriver(LPDISPATCH dispatch, BOOL autoRelease = TRUE);
    COleDispatchDriver(const COleDispatchDriver& other);
    COleDispatchDriver& operator=(const COleDispatchDriver& other);
    virtual ~COleDispatchDriver() { ReleaseDispatch(); }

    // Creates the class's object, its IDispatch kept; FALSE with the reason
    // in *error (or not) when it cannot.
    BOOL CreateDispatch(REFCLSID clsid, COleException* error = nullptr);
    BOOL CreateDispatch(LPCSTR progId, COleException* error = nullptr);
    void AttachDispatch(LPDISPATCH dispatch, BOOL autoRelease = TRUE);
    LPDISPATCH DetachDispatch();
    void ReleaseDispatch();

    // Calls dispid with the arguments the list describes (first to last);
    // the result, of vtResult (VT_EMPTY for none; VT_BSTR into a CString),
    // goes to *result. A failure the object describes throws
    // COleDispatchException, any other COleException.
    void InvokeHelper(DISPID dispid, WORD flags, VARTYPE vtResult, void* result, const BYTE* paramInfo, ...);
    void InvokeHelperV(DISPID dispid, WORD flags, VARTYPE vtResult, void* result, const BYTE* paramInfo, va_list args);
    void GetProperty(DISPID dispid, VARTYPE vt, void* result) const;
    // The value, of vt, follows as the one variable argument.
    void SetProperty(DISPID dispid, VARTYPE vt, ...);

    operator LPDISPATCH() { return m_lpDispatch; }
    LPDISPATCH m_lpDispatch = nullptr;
    BOOL m_bAutoRelease = TRUE;
};
