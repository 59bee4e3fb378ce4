// The COM objects of a control's site: the site object the control talks to
// (client, in-place, windowless and control site, ambient properties, view
// and property notifications) and the sink of the control's events. Both
// point back at their COleControlSite, which cuts them loose when it goes.
#pragma once

#include <activex/container.h>

#include <com/atl.h>

namespace activex {

class CSiteObject : public CComObjectRootEx<CComSingleThreadModel>,
                    public IOleClientSite,
                    public IOleInPlaceSiteWindowless,
                    public IOleControlSite,
                    public IDispatch,
                    public IAdviseSink,
                    public IPropertyNotifySink {
public:
    BEGIN_COM_MAP(CSiteObject)
    COM_INTERFACE_ENTRY(IOleClientSite)
    COM_INTERFACE_ENTRY(IOleInPlaceSiteWindowless)
    COM_INTERFACE_ENTRY2(IOleInPlaceSiteEx, IOleInPlaceSiteWindowless)
    COM_INTERFACE_ENTRY2(IOleInPlaceSite, IOleInPlaceSiteWindowless)
    COM_INTERFACE_ENTRY2(IOleWindow, IOleInPlaceSiteWindowless)
    COM_INTERFACE_ENTRY(IOleControlSite)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY(IAdviseSink)
    COM_INTERFACE_ENTRY(IPropertyNotifySink)
    END_COM_MAP()

    COleControlSite* m_owner = nullptr;

    // IOleClientSite
    HRESULT SaveObject() override { return S_OK; }
    HRESULT GetContainer(IOleContainer** container) override;
    HRESULT ShowObject() override { return S_OK; }
    HRESULT OnShowWindow(BOOL) override { return S_OK; }
    HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceSite, IOleInPlaceSiteEx, IOleInPlaceSiteWindowless
    HRESULT GetWindow(HWND* hwnd) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT CanInPlaceActivate() override { return m_owner ? S_OK : S_FALSE; }
    HRESULT OnInPlaceActivate() override;
    HRESULT OnUIActivate() override { return S_OK; }
    HRESULT OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT OnInPlaceDeactivate() override;
    HRESULT OnPosRectChange(LPCRECT pos) override;
    HRESULT OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) override;
    HRESULT OnInPlaceDeactivateEx(BOOL) override { return OnInPlaceDeactivate(); }
    HRESULT RequestUIActivate() override { return S_OK; }
    HRESULT CanWindowlessActivate() override { return S_OK; }
    HRESULT GetCapture() override;
    HRESULT SetCapture(BOOL capture) override;
    HRESULT GetFocus() override;
    HRESULT SetFocus(BOOL focus) override;
    HRESULT InvalidateRect(LPCRECT rect, BOOL erase) override;
    HRESULT OnDefWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // IOleControlSite
    HRESULT OnControlInfoChanged() override { return S_OK; }
    HRESULT LockInPlaceActive(BOOL) override { return S_OK; }
    HRESULT GetExtendedControl(IDispatch** control) override;
    HRESULT TranslateAccelerator(MSG*, DWORD) override { return S_FALSE; }
    HRESULT OnFocus(BOOL) override { return S_OK; }
    // The pages the control names, for the control, over the container's window.
    HRESULT ShowPropertyFrame() override;

    // IDispatch: the ambient properties, by dispid.
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID dispid, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                   UINT*) override;

    // IAdviseSink
    void OnDataChange() override {}
    void OnViewChange(DWORD aspect, LONG index) override;
    void OnClose() override {}

    // IPropertyNotifySink
    HRESULT OnChanged(DISPID dispid) override;
    HRESULT OnRequestEdit(DISPID dispid) override;

    BOOL m_bWindowless = FALSE;
};

class CEventSink : public CComObjectRootEx<CComSingleThreadModel>, public IDispatch {
public:
    // The control's event dispinterface, known only once the control is,
    // is answered as this IDispatch.
    IUnknown* GetUnknown() { return static_cast<IDispatch*>(this); }
    HRESULT _InternalQueryInterface(REFIID iid, void** out);

    COleControlSite* m_owner = nullptr;
    IID m_events{};

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID dispid, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                   UINT*) override;
};

} // namespace activex
