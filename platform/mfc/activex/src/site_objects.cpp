/*
 * Answers the calls a control makes on its site and passes its events and notifications to the
 * owning COleControlSite. Capture, focus and painting requests act on the site's window, looked up
 * afresh by SiteWindow on each call, while ambient property reads go to GetAmbient. Events,
 * property changes and edit requests travel as an AFX_EVENT through Dispatch, and where an answer
 * is needed it is read back from the same struct. Both classes test m_owner before using it: once
 * it is null, a call ends in an error or a neutral answer.
 */
#include "site_objects.h"

#include <activex/proppage.h>

#include <mfc/wnd.h>

namespace activex {

namespace {

// Null both for a missing owner and for a site without a window, so callers need to test one
// pointer only.
CWnd* SiteWindow(COleControlSite* owner)
{
    return owner && owner->GetSafeHwnd() ? CWnd::FromHandle(owner->GetSafeHwnd()) : nullptr;
}

} // namespace

HRESULT CSiteObject::GetContainer(IOleContainer** container)
{
    if (!container)
        return E_POINTER;
    *container = nullptr;
    return E_NOINTERFACE;
}

HRESULT CSiteObject::GetWindow(HWND* hwnd)
{
    if (!hwnd)
        return E_POINTER;
    *hwnd = m_owner ? m_owner->GetSafeHwnd() : nullptr;
    return *hwnd ? S_OK : E_FAIL;
}

HRESULT CSiteObject::OnInPlaceActivate()
{
    m_bWindowless = FALSE;
    return m_owner ? S_OK : E_UNEXPECTED;
}

HRESULT CSiteObject::OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags)
{
    if (noRedraw)
        *noRedraw = FALSE;
    // The other flag bits are ignored. The mode is recorded even when the missing owner makes the
    // call fail.
    m_bWindowless = (flags & ACTIVATE_WINDOWLESS) != 0;
    return m_owner ? S_OK : E_UNEXPECTED;
}

HRESULT CSiteObject::OnInPlaceDeactivate()
{
    m_bWindowless = FALSE;
    return S_OK;
}

HRESULT CSiteObject::OnPosRectChange(LPCRECT pos)
{
    if (!pos)
        return E_POINTER;
    // With no owner the query starts from null and object stays null, which gives E_UNEXPECTED
    // below.
    CComQIPtr<IOleInPlaceObject> object(m_owner ? m_owner->GetControlUnknown() : nullptr);
    // The same rectangle serves as position and clip, so the control may draw over its whole area.
    return object ? object->SetObjectRects(pos, pos) : E_UNEXPECTED;
}

HRESULT CSiteObject::GetCapture()
{
    CWnd* window = SiteWindow(m_owner);
    return window && CWnd::GetCapture() == window ? S_OK : S_FALSE;
}

HRESULT CSiteObject::SetCapture(BOOL capture)
{
    CWnd* window = SiteWindow(m_owner);
    if (!window)
        return E_UNEXPECTED;
    // Capture is released only while this site's window holds it; otherwise a control letting go
    // would take it from another window.
    if (capture)
        window->SetCapture();
    else if (CWnd::GetCapture() == window)
        CWnd::ReleaseCapture();
    return S_OK;
}

HRESULT CSiteObject::GetFocus()
{
    CWnd* window = SiteWindow(m_owner);
    return window && CWnd::GetFocus() == window ? S_OK : S_FALSE;
}

HRESULT CSiteObject::SetFocus(BOOL focus)
{
    CWnd* window = SiteWindow(m_owner);
    if (!window)
        return E_UNEXPECTED;
    // FALSE succeeds without moving the focus anywhere.
    if (focus)
        window->SetFocus();
    return S_OK;
}

HRESULT CSiteObject::InvalidateRect(LPCRECT rect, BOOL erase)
{
    CWnd* window = SiteWindow(m_owner);
    if (!window)
        return E_UNEXPECTED;
    window->InvalidateRect(rect, erase);
    return S_OK;
}

HRESULT CSiteObject::OnDefWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (!result)
        return E_POINTER;
    CWnd* window = SiteWindow(m_owner);
    if (!window)
        return E_UNEXPECTED;
    *result = window->DefWindowProc(message, wParam, lParam);
    return S_OK;
}

HRESULT CSiteObject::GetExtendedControl(IDispatch** control)
{
    if (!control)
        return E_POINTER;
    *control = nullptr;
    return E_NOTIMPL;
}

HRESULT CSiteObject::ShowPropertyFrame()
{
    if (!m_owner || !m_owner->GetControlUnknown())
        return E_UNEXPECTED;
    CWnd* container = m_owner->GetContainerWindow();
    CComBSTR name(m_owner->GetDisplayName().c_str());
    return activex::ShowPropertyFrame(container ? container->m_hWnd : nullptr, m_owner->GetControlUnknown(), name);
}

HRESULT CSiteObject::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT CSiteObject::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

HRESULT CSiteObject::Invoke(DISPID dispid, REFIID iid, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                            UINT*)
{
    if (iid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    // flags is a bit mask, so a caller that combines DISPATCH_METHOD with DISPATCH_PROPERTYGET (1
    // | 2 = 3) still passes.
    if (!(flags & DISPATCH_PROPERTYGET) || !m_owner)
        return DISP_E_MEMBERNOTFOUND;
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = m_owner->GetAmbient(dispid, value);
    // On success the bits are handed over together with ownership of any string or object inside,
    // so value must not be cleared then. On failure, or when the caller wants no result, it is
    // cleared here instead. The old content of *result is overwritten without being freed.
    if (SUCCEEDED(hr) && result)
        *result = value;
    else
        VariantClear(&value);
    return hr;
}

void CSiteObject::OnViewChange(DWORD, LONG)
{
    if (CWnd* window = SiteWindow(m_owner))
        window->Invalidate();
}

HRESULT CSiteObject::OnChanged(DISPID dispid)
{
    if (m_owner) {
        AFX_EVENT event{AFX_EVENT::propChanged, dispid, nullptr};
        m_owner->Dispatch(event);
    }
    return S_OK;
}

HRESULT CSiteObject::OnRequestEdit(DISPID dispid)
{
    if (!m_owner)
        return S_OK;
    AFX_EVENT event{AFX_EVENT::propRequest, dispid, nullptr};
    m_owner->Dispatch(event);
    // A handler refuses the edit by setting readOnly during Dispatch, and S_FALSE tells the
    // control to keep its value. Without an owner nobody objects and the edit is allowed.
    return event.readOnly ? S_FALSE : S_OK;
}

HRESULT CEventSink::_InternalQueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != m_events)
        return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

HRESULT CEventSink::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT CEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

HRESULT CEventSink::Invoke(DISPID dispid, REFIID iid, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    if (iid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    // Events fired after the owner is gone are dropped and reported as success.
    if (!m_owner)
        return S_OK;
    AFX_EVENT event{AFX_EVENT::event, dispid, params};
    m_owner->Dispatch(event);
    return event.result;
}

} // namespace activex
