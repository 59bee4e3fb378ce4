/*
 * Raises and reports OLE errors as exceptions, and wraps a VARIANT in a class that builds, copies,
 * converts and hands over its value. The variant constructors here start with VariantInit, so they
 * write into an empty variant. A failed HRESULT from a variant call goes through
 * AfxThrowOleException, and COleException::Process turns a caught exception back into a status
 * code. Attach and Detach move the content bitwise and mark the giving side empty, so one side
 * owns it afterwards.
 */
#include <cstring>
#include <com/atl/base.h>
#include <mfc/oledisp.h>

IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

namespace {

BSTR NarrowToBstr(LPCSTR text)
{
    BSTR bstr = com::AllocBstrFromAnsi(text ? text : "");
    if (bstr == nullptr)
        AfxThrowMemoryException();
    return bstr;
}

} // namespace

SCODE COleException::Process(const CException* exception)
{
    // A null exception fails each of these casts and ends as E_UNEXPECTED.
    if (auto* ole = dynamic_cast<const COleException*>(exception))
        return ole->m_sc;
    // A dispatch exception without a status of its own (m_scError is 0) must still report failure,
    // so DISP_E_EXCEPTION stands in.
    if (auto* dispatch = dynamic_cast<const COleDispatchException*>(exception))
        return dispatch->m_scError ? dispatch->m_scError : DISP_E_EXCEPTION;
    if (dynamic_cast<const CMemoryException*>(exception))
        return E_OUTOFMEMORY;
    return E_UNEXPECTED;
}

BOOL COleException::GetErrorMessage(LPSTR buffer, UINT size, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    CString text;
    text.Format("An OLE operation failed (0x%08X).", static_cast<unsigned>(m_sc));
    AfxCopyMessage(text, buffer, size);
    return TRUE;
}

COleDispatchException::COleDispatchException(LPCSTR description, UINT helpId, WORD code)
    : m_wCode(code), m_strDescription(description), m_dwHelpContext(helpId)
{
}

BOOL COleDispatchException::GetErrorMessage(LPSTR buffer, UINT size, UINT* helpContext) const
{
    // The help context is filled in even when the description is empty and the result is FALSE.
    if (helpContext)
        *helpContext = m_dwHelpContext;
    if (m_strDescription.IsEmpty())
        return FALSE;
    AfxCopyMessage(m_strDescription, buffer, size);
    return TRUE;
}

void AfxThrowOleException(SCODE sc) { throw new COleException(sc); }

void AfxThrowOleDispatchException(WORD code, LPCSTR description, UINT helpId)
{
    throw new COleDispatchException(description, helpId, code);
}

COleVariant::COleVariant(const VARIANT& source)
{
    VariantInit(this);
    if (HRESULT hr = VariantCopy(this, &source); FAILED(hr))
        AfxThrowOleException(hr);
}

COleVariant::COleVariant(LPCSTR text)
{
    VariantInit(this);
    // The tag is set only after the allocation succeeds, so the variant is never marked VT_BSTR
    // without a string behind it.
    bstrVal = NarrowToBstr(text);
    vt = VT_BSTR;
}

COleVariant::COleVariant(LPCOLESTR text)
{
    VariantInit(this);
    bstrVal = SysAllocString(text ? text : u"");
    if (bstrVal == nullptr)
        AfxThrowMemoryException();
    vt = VT_BSTR;
}

COleVariant::COleVariant(BYTE value)
{
    VariantInit(this);
    vt = VT_UI1;
    bVal = value;
}

COleVariant::COleVariant(short value, VARTYPE type)
{
    VariantInit(this);
    if (type != VT_I2 && type != VT_BOOL)
        AfxThrowOleException(E_INVALIDARG);
    vt = type;
    // Automation's true is -1, not 1, so a value of 5 is stored as VARIANT_TRUE rather than
    // copied.
    if (type == VT_BOOL)
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    else
        iVal = value;
}

COleVariant::COleVariant(LONG value, VARTYPE type)
{
    VariantInit(this);
    if (type != VT_I4 && type != VT_ERROR && type != VT_BOOL)
        AfxThrowOleException(E_INVALIDARG);
    vt = type;
    if (type == VT_BOOL)
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    else if (type == VT_ERROR)
        scode = value;
    else
        lVal = value;
}

COleVariant::COleVariant(float value)
{
    VariantInit(this);
    vt = VT_R4;
    fltVal = value;
}

COleVariant::COleVariant(double value)
{
    VariantInit(this);
    vt = VT_R8;
    dblVal = value;
}

COleVariant::COleVariant(const COleDateTime& value)
{
    VariantInit(this);
    vt = VT_DATE;
    date = value;
}

COleVariant& COleVariant::operator=(const VARIANT& source)
{
    if (&source != this)
        if (HRESULT hr = VariantCopy(this, &source); FAILED(hr))
            AfxThrowOleException(hr);
    return *this;
}

bool COleVariant::operator==(const VARIANT& other) const { return com::VariantEquals(*this, other); }

void COleVariant::ChangeType(VARTYPE type, LPVARIANT src)
{
    // With no src the variant is converted in place.
    if (HRESULT hr = VariantChangeType(this, src ? src : this, 0, type); FAILED(hr))
        AfxThrowOleException(hr);
}

// Takes over source's content without copying what it points to. The old value is cleared first,
// and source is marked empty so that a string is not freed twice.
void COleVariant::Attach(VARIANT& source)
{
    VariantClear(this);
    std::memcpy(static_cast<VARIANT*>(this), &source, sizeof(VARIANT));
    source.vt = VT_EMPTY;
}

// The caller owns the returned content and must clear it.
VARIANT COleVariant::Detach()
{
    VARIANT out;
    std::memcpy(&out, static_cast<VARIANT*>(this), sizeof(VARIANT));
    vt = VT_EMPTY;
    return out;
}

CString COleVariant::ToString() const
{
    COleVariant text;
    if (HRESULT hr = VariantChangeType(&text, this, 0, VT_BSTR); FAILED(hr))
        AfxThrowOleException(hr);
    return CString(com::BstrToAnsi(text.bstrVal));
}
