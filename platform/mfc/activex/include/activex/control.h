// The control base: what every ActiveX-style control offers its container,
// windowed or windowless, on the core layer's windows and CDC. A control
// derives from CComControl<T> (with its IDispatch, persistence and
// connection points beside it), lists the interfaces in its COM map and
// draws in OnDraw. The extent is kept in HIMETRIC; in place, a windowed
// control has a child window of the site's window, a windowless one is
// drawn by its site through IViewObject::Draw and gets the site window's
// messages through OnWindowMessage.
#pragma once

#include <activex/activex_export.h>
#include <activex/events.h>
#include <activex/ole.h>
#include <activex/persist.h>
#include <com/atl.h>
#include <com/typeinfo.h>

#include <memory>
#include <vector>

class CWnd;

namespace activex {

class CControlWindow;

class ACTIVEX_API CComControlBase : public IOleObject,
                                    public IOleInPlaceObjectWindowless,
                                    public IOleInPlaceActiveObject,
                                    public IOleControl,
                                    public IViewObjectEx,
                                    public IProvideClassInfo2,
                                    public IProvideClassDesc,
                                    public ISpecifyPropertyPages,
                                    public IQuickActivate,
                                    public IDataObject,
                                    public RawProperties {
public:
    // IOleObject
    HRESULT SetClientSite(IOleClientSite* site) override;
    HRESULT GetClientSite(IOleClientSite** site) override;
    HRESULT Close(DWORD saveOption) override;
    HRESULT DoVerb(LONG verb, MSG* message, IOleClientSite* site, LONG index, HWND parent, LPCRECT pos) override;
    HRESULT GetUserClassID(CLSID* clsid) override;
    HRESULT SetExtent(DWORD aspect, SIZEL* size) override;
    HRESULT GetExtent(DWORD aspect, SIZEL* size) override;
    HRESULT Advise(IAdviseSink* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;
    HRESULT GetMiscStatus(DWORD aspect, DWORD* status) override;

    // IOleWindow, IOleInPlaceObject(Windowless)
    HRESULT GetWindow(HWND* hwnd) override;
    HRESULT ContextSensitiveHelp(BOOL enterMode) override;
    HRESULT InPlaceDeactivate() override;
    HRESULT UIDeactivate() override;
    HRESULT SetObjectRects(LPCRECT pos, LPCRECT clip) override;
    HRESULT ReactivateAndUndo() override;
    HRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // IOleInPlaceActiveObject
    HRESULT TranslateAccelerator(MSG* message) override;
    HRESULT OnFrameWindowActivate(BOOL activate) override;
    HRESULT OnDocWindowActivate(BOOL activate) override;
    HRESULT EnableModeless(BOOL enable) override;

    // IOleControl
    HRESULT GetControlInfo(CONTROLINFO* info) override;
    HRESULT OnMnemonic(MSG* message) override;
    HRESULT OnAmbientPropertyChange(DISPID dispid) override;
    HRESULT FreezeEvents(BOOL freeze) override;

    // IViewObject, IViewObject2, IViewObjectEx
    HRESULT Draw(DWORD aspect, LONG index, HDC dc, LPCRECTL bounds) override;
    HRESULT Freeze(DWORD aspect, LONG index, DWORD* cookie) override;
    HRESULT Unfreeze(DWORD cookie) override;
    HRESULT SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
    HRESULT GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
    HRESULT GetExtent(DWORD aspect, LONG index, SIZEL* size) override;
    HRESULT GetRect(DWORD aspect, RECTL* rect) override;
    HRESULT GetViewStatus(DWORD* status) override;
    HRESULT QueryHitPoint(DWORD aspect, LPCRECT bounds, POINT location, LONG closeHint, DWORD* hitResult) override;

    // IProvideClassInfo2: the class's type information, made from its
    // constant tables (com/typeinfo_object.h), and its event dispinterface.
    HRESULT GetClassInfo(ITypeInfo** info) override;
    HRESULT GetGUID(DWORD kind, GUID* guid) override;
    HRESULT GetClassDesc(const com::CoclassDesc** desc) override;

    // ISpecifyPropertyPages: the pages the persisted properties name, each
    // once, in list order.
    HRESULT GetPages(CAUUID* pages) override;

    // IQuickActivate: the client site, the view's sink, and the property
    // and event sinks advised on their connection points.
    HRESULT QuickActivate(QACONTAINER* container, QACONTROL* control) override;
    HRESULT SetContentExtent(LPSIZEL size) override;
    HRESULT GetContentExtent(LPSIZEL size) override;

    // IDataObject with its data advise holder.
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT QueryGetData(FORMATETC* format) override;
    HRESULT GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical) override;
    HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT EnumFormatEtc(DWORD direction, IUnknown** formats) override;
    HRESULT DAdvise(FORMATETC* format, DWORD advf, IAdviseSink* sink, DWORD* cookie) override;
    HRESULT DUnadvise(DWORD cookie) override;
    HRESULT EnumDAdvise(IUnknown** advises) override;

    // The raw entries `_cx` and `_cy`: the extent in HIMETRIC.
    HRESULT GetRaw(const com::PersistedProperty& entry, void* bytes) override;
    HRESULT SetRaw(const com::PersistedProperty& entry, const void* bytes) override;

    // Ambient properties of the site; the site's failure when it does not
    // answer (the control then decides, usually user mode).
    HRESULT GetAmbientProperty(DISPID dispid, VARIANT& value);
    HRESULT GetAmbientUserMode(BOOL& userMode);
    HRESULT GetAmbientBackColor(OLE_COLOR& color);
    HRESULT GetAmbientForeColor(OLE_COLOR& color);
    HRESULT GetAmbientFontDisp(IDispatch** font);
    HRESULT GetAmbientDisplayName(BSTR& name);

    // Redraws: through the site while in place, else told to the view's sink.
    HRESULT FireViewChange();
    // Tells the data sinks the control's data changed.
    HRESULT SendOnDataChange();

    BOOL InPlaceActive() const { return m_bInPlaceActive; }
    BOOL UIActive() const { return m_bUIActive; }
    BOOL Windowless() const { return m_bWndLess; }
    // The control's window while it is active in place with one.
    CWnd* ControlWindow() const;
    const RECT& PositionRect() const { return m_rcPos; }
    LONG EventsFrozen() const { return m_nFreezeEvents; }

    // The control's own work: drawing into bounds (device units), the
    // messages of its window (or of its site's, when windowless; FALSE
    // leaves one to the default), the keys it claims from the dialog.
    virtual HRESULT OnDraw(CDC& dc, const RECT& bounds) = 0;
    virtual BOOL ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    virtual HRESULT OnTranslateAccelerator(MSG* message);
    virtual void OnAmbientChanged(DISPID dispid);
    virtual void OnSetClientSite() {}

protected:
    // extent in pixels at 96 dpi; miscStatus as the class registers it.
    CComControlBase(const com::CoclassDesc& coclass, DWORD miscStatus, SIZE pixels);
    virtual ~CComControlBase();
    virtual IUnknown* ControlUnknown() = 0;
    // What a save has to write changed.
    virtual void MarkDirty() = 0;

    CComPtr<IOleClientSite> m_spClientSite;
    CComPtr<IOleInPlaceSite> m_spInPlaceSite;
    CComPtr<IAdviseSink> m_spAdviseSink;
    SIZEL m_sizeExtent{};
    RECT m_rcPos{};
    // Only a window of its own; never windowless.
    BOOL m_bWindowOnly = FALSE;
    // The extent stays what the control gives: other sizes are refused.
    BOOL m_bAutoSize = FALSE;
    DWORD m_dwViewStatus = VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND;

private:
    HRESULT InPlaceActivate(LONG verb, HWND parent, LPCRECT pos);

    const com::CoclassDesc& m_coclass;
    DWORD m_miscStatus;
    BOOL m_bInPlaceActive = FALSE;
    BOOL m_bUIActive = FALSE;
    BOOL m_bWndLess = FALSE;
    LONG m_nFreezeEvents = 0;
    DWORD m_adviseAspects = 0;
    std::unique_ptr<CControlWindow> m_window;
    std::vector<std::pair<DWORD, CComPtr<IAdviseSink>>> m_oleSinks;
    struct DataSink {
        DWORD cookie;
        DWORD advf;
        CComPtr<IAdviseSink> sink;
    };
    std::vector<DataSink> m_dataSinks;
    DWORD m_nextCookie = 1;
};

// The control base's interfaces, in a control's COM map.
#define CONTROL_BASE_INTERFACE_ENTRIES()                                                                               \
    COM_INTERFACE_ENTRY(IOleObject)                                                                                    \
    COM_INTERFACE_ENTRY(IOleControl)                                                                                   \
    COM_INTERFACE_ENTRY(IViewObjectEx)                                                                                 \
    COM_INTERFACE_ENTRY2(IViewObject2, IViewObjectEx)                                                                  \
    COM_INTERFACE_ENTRY2(IViewObject, IViewObjectEx)                                                                   \
    COM_INTERFACE_ENTRY(IOleInPlaceObjectWindowless)                                                                   \
    COM_INTERFACE_ENTRY2(IOleInPlaceObject, IOleInPlaceObjectWindowless)                                               \
    COM_INTERFACE_ENTRY2(IOleWindow, IOleInPlaceObjectWindowless)                                                      \
    COM_INTERFACE_ENTRY(IOleInPlaceActiveObject)                                                                       \
    COM_INTERFACE_ENTRY(IProvideClassInfo2)                                                                            \
    COM_INTERFACE_ENTRY2(IProvideClassInfo, IProvideClassInfo2)                                                        \
    COM_INTERFACE_ENTRY(IProvideClassDesc)                                                                             \
    COM_INTERFACE_ENTRY(ISpecifyPropertyPages)                                                                         \
    COM_INTERFACE_ENTRY(IQuickActivate)                                                                                \
    COM_INTERFACE_ENTRY(IDataObject)

// T derives from IConnectionPointImpl<T, &IID_IPropertyNotifySink> for the
// property notifications and from IPersistStreamInitImpl for SetDirty.
template <class T> class CComControl : public CComControlBase {
public:
    using PropertySinks = IConnectionPointImpl<T, &IID_IPropertyNotifySink>;

    // S_FALSE when a sink refuses; the setter then changes nothing.
    HRESULT FireOnRequestEdit(DISPID dispid) { return activex::FireOnRequestEdit(Sinks(), dispid); }
    HRESULT FireOnChanged(DISPID dispid) { return activex::FireOnChanged(Sinks(), dispid); }

protected:
    using CComControlBase::CComControlBase;
    IUnknown* ControlUnknown() override { return static_cast<T*>(this)->GetUnknown(); }
    void MarkDirty() override { static_cast<T*>(this)->SetDirty(TRUE); }

private:
    PropertySinks& Sinks() { return static_cast<PropertySinks&>(*static_cast<T*>(this)); }
};

} // namespace activex
