// The interfaces between an ActiveX-style control and its container: the
// control's object, in-place, view and control interfaces, and the site's
// client, in-place and control interfaces. Their IIDs and constants are the
// platform's; each interface carries the members our controls and our
// container call of one another.
#pragma once

#include <com/com.h>
#include <com/connection.h>
#include <com/typeinfo.h>
#include <mfc/gdi.h>
#include <mfc/oledata.h>
#include <win32/winuser.h>

struct IOleClientSite;
struct IAdviseSink;

using SIZEL = SIZE;
using LPSIZEL = SIZEL*;

struct RECTL {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPCRECTL = const RECTL*;

// Aspects of a view (DVASPECT_CONTENT comes with the data transfer's formats).
constexpr DWORD DVASPECT_THUMBNAIL = 2;
constexpr DWORD DVASPECT_ICON = 4;
constexpr DWORD DVASPECT_DOCPRINT = 8;

// Verbs.
constexpr LONG OLEIVERB_PRIMARY = 0;
constexpr LONG OLEIVERB_SHOW = -1;
constexpr LONG OLEIVERB_OPEN = -2;
constexpr LONG OLEIVERB_HIDE = -3;
constexpr LONG OLEIVERB_UIACTIVATE = -4;
constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;
constexpr LONG OLEIVERB_DISCARDUNDOSTATE = -6;
constexpr LONG OLEIVERB_PROPERTIES = -7;

// How Close treats unsaved changes.
constexpr DWORD OLECLOSE_SAVEIFDIRTY = 0;
constexpr DWORD OLECLOSE_NOSAVE = 1;
constexpr DWORD OLECLOSE_PROMPTSAVE = 2;

// Status bits a control registers as MiscStatus.
constexpr DWORD OLEMISC_RECOMPOSEONRESIZE = 0x1;
constexpr DWORD OLEMISC_ONLYICONIC = 0x2;
constexpr DWORD OLEMISC_INSERTNOTREPLACE = 0x4;
constexpr DWORD OLEMISC_STATIC = 0x8;
constexpr DWORD OLEMISC_CANTLINKINSIDE = 0x10;
constexpr DWORD OLEMISC_CANLINKBYOLE1 = 0x20;
constexpr DWORD OLEMISC_ISLINKOBJECT = 0x40;
constexpr DWORD OLEMISC_INSIDEOUT = 0x80;
constexpr DWORD OLEMISC_ACTIVATEWHENVISIBLE = 0x100;
constexpr DWORD OLEMISC_RENDERINGISDEVICEINDEPENDENT = 0x200;
constexpr DWORD OLEMISC_INVISIBLEATRUNTIME = 0x400;
constexpr DWORD OLEMISC_ALWAYSRUN = 0x800;
constexpr DWORD OLEMISC_ACTSLIKEBUTTON = 0x1000;
constexpr DWORD OLEMISC_ACTSLIKELABEL = 0x2000;
constexpr DWORD OLEMISC_NOUIACTIVATE = 0x4000;
constexpr DWORD OLEMISC_ALIGNABLE = 0x8000;
constexpr DWORD OLEMISC_SIMPLEFRAME = 0x10000;
constexpr DWORD OLEMISC_SETCLIENTSITEFIRST = 0x20000;

constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = static_cast<HRESULT>(0x80040003);
constexpr HRESULT OLE_E_NOCONNECTION = static_cast<HRESULT>(0x80040004);
constexpr HRESULT OLE_E_NOT_INPLACEACTIVE = static_cast<HRESULT>(0x80040010);
constexpr HRESULT OLE_E_BLANK = static_cast<HRESULT>(0x80040007);
constexpr HRESULT OLEOBJ_S_INVALIDVERB = static_cast<HRESULT>(0x00040180);
constexpr HRESULT OLEOBJ_E_NOVERBS = static_cast<HRESULT>(0x80040180);
constexpr HRESULT DV_E_DVASPECT = static_cast<HRESULT>(0x8004006B);
constexpr HRESULT VIEW_E_DRAW = static_cast<HRESULT>(0x80040140);

// The container's ambient properties.
constexpr DISPID DISPID_AMBIENT_BACKCOLOR = -701;
constexpr DISPID DISPID_AMBIENT_DISPLAYNAME = -702;
constexpr DISPID DISPID_AMBIENT_FONT = -703;
constexpr DISPID DISPID_AMBIENT_FORECOLOR = -704;
constexpr DISPID DISPID_AMBIENT_LOCALEID = -705;
constexpr DISPID DISPID_AMBIENT_MESSAGEREFLECT = -706;
constexpr DISPID DISPID_AMBIENT_USERMODE = -709;
constexpr DISPID DISPID_AMBIENT_UIDEAD = -710;

// Stock properties of controls.
constexpr DISPID DISPID_BACKCOLOR = -501;
constexpr DISPID DISPID_BORDERSTYLE = -504;
constexpr DISPID DISPID_FONT = -512;
constexpr DISPID DISPID_FORECOLOR = -513;
constexpr DISPID DISPID_ENABLED = -514;
constexpr DISPID DISPID_TEXT = -517;
constexpr DISPID DISPID_CAPTION = -518;

COM_DECLARE_INTERFACE(IOleContainer, "0000011B-0000-0000-C000-000000000046");
struct IOleContainer : IUnknown {
    STDMETHOD(LockContainer)(BOOL lock) = 0;

protected:
    ~IOleContainer() = default;
};

COM_DECLARE_INTERFACE(IOleClientSite, "00000118-0000-0000-C000-000000000046");
struct IOleClientSite : IUnknown {
    STDMETHOD(SaveObject)() = 0;
    STDMETHOD(GetContainer)(IOleContainer** container) = 0;
    STDMETHOD(ShowObject)() = 0;
    STDMETHOD(OnShowWindow)(BOOL show) = 0;
    STDMETHOD(RequestNewObjectLayout)() = 0;

protected:
    ~IOleClientSite() = default;
};

// The client site of a host that only holds a control: nothing to save,
// no container, nothing to show or lay out.
struct IOleClientSiteImpl : IOleClientSite {
    HRESULT SaveObject() override { return S_OK; }
    HRESULT GetContainer(IOleContainer** container) override
    {
        if (container)
            *container = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT ShowObject() override { return S_OK; }
    HRESULT OnShowWindow(BOOL) override { return S_OK; }
    HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }

protected:
    ~IOleClientSiteImpl() = default;
};

// What a view tells whoever watches it.
COM_DECLARE_INTERFACE(IAdviseSink, "0000010F-0000-0000-C000-000000000046");
struct IAdviseSink : IUnknown {
    STDMETHOD_(void, OnDataChange)() = 0;
    STDMETHOD_(void, OnViewChange)(DWORD aspect, LONG index) = 0;
    STDMETHOD_(void, OnClose)() = 0;

protected:
    ~IAdviseSink() = default;
};

COM_DECLARE_INTERFACE(IOleObject, "00000112-0000-0000-C000-000000000046");
struct IOleObject : IUnknown {
    STDMETHOD(SetClientSite)(IOleClientSite* site) = 0;
    STDMETHOD(GetClientSite)(IOleClientSite** site) = 0;
    STDMETHOD(Close)(DWORD saveOption) = 0;
    // verb OLEIVERB_*; parent is the window the control goes in, pos its
    // place there.
    STDMETHOD(DoVerb)(LONG verb, MSG* message, IOleClientSite* site, LONG index, HWND parent, LPCRECT pos) = 0;
    STDMETHOD(GetUserClassID)(CLSID* clsid) = 0;
    // HIMETRIC, for DVASPECT_CONTENT only.
    STDMETHOD(SetExtent)(DWORD aspect, SIZEL* size) = 0;
    STDMETHOD(GetExtent)(DWORD aspect, SIZEL* size) = 0;
    STDMETHOD(Advise)(IAdviseSink* sink, DWORD* cookie) = 0;
    STDMETHOD(Unadvise)(DWORD cookie) = 0;
    STDMETHOD(GetMiscStatus)(DWORD aspect, DWORD* status) = 0;

protected:
    ~IOleObject() = default;
};

COM_DECLARE_INTERFACE(IOleWindow, "00000114-0000-0000-C000-000000000046");
struct IOleWindow : IUnknown {
    STDMETHOD(GetWindow)(HWND* hwnd) = 0;
    STDMETHOD(ContextSensitiveHelp)(BOOL enterMode) = 0;

protected:
    ~IOleWindow() = default;
};

COM_DECLARE_INTERFACE(IOleInPlaceObject, "00000113-0000-0000-C000-000000000046");
struct IOleInPlaceObject : IOleWindow {
    STDMETHOD(InPlaceDeactivate)() = 0;
    STDMETHOD(UIDeactivate)() = 0;
    STDMETHOD(SetObjectRects)(LPCRECT pos, LPCRECT clip) = 0;
    STDMETHOD(ReactivateAndUndo)() = 0;

protected:
    ~IOleInPlaceObject() = default;
};

// A control without a window of its own gets its window's messages from
// the site.
COM_DECLARE_INTERFACE(IOleInPlaceObjectWindowless, "1C2056CC-5EF4-101B-8BC8-00AA003E3B29");
struct IOleInPlaceObjectWindowless : IOleInPlaceObject {
    // S_FALSE when the control leaves the message to the site.
    STDMETHOD(OnWindowMessage)(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;

protected:
    ~IOleInPlaceObjectWindowless() = default;
};

COM_DECLARE_INTERFACE(IOleInPlaceActiveObject, "00000117-0000-0000-C000-000000000046");
struct IOleInPlaceActiveObject : IOleWindow {
    // S_OK when the control took the key (as a list claims the arrows),
    // S_FALSE to let the dialog have it.
    STDMETHOD(TranslateAccelerator)(MSG* message) = 0;
    STDMETHOD(OnFrameWindowActivate)(BOOL activate) = 0;
    STDMETHOD(OnDocWindowActivate)(BOOL activate) = 0;
    STDMETHOD(EnableModeless)(BOOL enable) = 0;

protected:
    ~IOleInPlaceActiveObject() = default;
};

COM_DECLARE_INTERFACE(IOleInPlaceSite, "00000119-0000-0000-C000-000000000046");
struct IOleInPlaceSite : IOleWindow {
    STDMETHOD(CanInPlaceActivate)() = 0;
    STDMETHOD(OnInPlaceActivate)() = 0;
    STDMETHOD(OnUIActivate)() = 0;
    STDMETHOD(OnUIDeactivate)(BOOL undoable) = 0;
    STDMETHOD(OnInPlaceDeactivate)() = 0;
    STDMETHOD(OnPosRectChange)(LPCRECT pos) = 0;

protected:
    ~IOleInPlaceSite() = default;
};

constexpr DWORD ACTIVATE_WINDOWLESS = 1;

COM_DECLARE_INTERFACE(IOleInPlaceSiteEx, "9C2CAD80-3424-11CF-B670-00AA004CD6D8");
struct IOleInPlaceSiteEx : IOleInPlaceSite {
    STDMETHOD(OnInPlaceActivateEx)(BOOL* noRedraw, DWORD flags) = 0;
    STDMETHOD(OnInPlaceDeactivateEx)(BOOL noRedraw) = 0;
    STDMETHOD(RequestUIActivate)() = 0;

protected:
    ~IOleInPlaceSiteEx() = default;
};

// What a windowless control asks of the window it lives in.
COM_DECLARE_INTERFACE(IOleInPlaceSiteWindowless, "922EADA0-3424-11CF-B670-00AA004CD6D8");
struct IOleInPlaceSiteWindowless : IOleInPlaceSiteEx {
    STDMETHOD(CanWindowlessActivate)() = 0;
    STDMETHOD(GetCapture)() = 0;
    STDMETHOD(SetCapture)(BOOL capture) = 0;
    STDMETHOD(GetFocus)() = 0;
    STDMETHOD(SetFocus)(BOOL focus) = 0;
    // rect null: the control's whole place.
    STDMETHOD(InvalidateRect)(LPCRECT rect, BOOL erase) = 0;
    STDMETHOD(OnDefWindowMessage)(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;

protected:
    ~IOleInPlaceSiteWindowless() = default;
};

using HACCEL = struct HACCEL__*;

struct CONTROLINFO {
    ULONG cb;
    HACCEL hAccel;
    USHORT cAccel;
    DWORD dwFlags;
};

COM_DECLARE_INTERFACE(IOleControl, "B196B288-BAB4-101A-B69C-00AA00341D07");
struct IOleControl : IUnknown {
    STDMETHOD(GetControlInfo)(CONTROLINFO* info) = 0;
    STDMETHOD(OnMnemonic)(MSG* message) = 0;
    // DISPID_UNKNOWN: any of them may have changed.
    STDMETHOD(OnAmbientPropertyChange)(DISPID dispid) = 0;
    STDMETHOD(FreezeEvents)(BOOL freeze) = 0;

protected:
    ~IOleControl() = default;
};

COM_DECLARE_INTERFACE(IOleControlSite, "B196B289-BAB4-101A-B69C-00AA00341D07");
struct IOleControlSite : IUnknown {
    STDMETHOD(OnControlInfoChanged)() = 0;
    STDMETHOD(LockInPlaceActive)(BOOL lock) = 0;
    STDMETHOD(GetExtendedControl)(IDispatch** control) = 0;
    STDMETHOD(TranslateAccelerator)(MSG* message, DWORD modifiers) = 0;
    STDMETHOD(OnFocus)(BOOL gotFocus) = 0;
    STDMETHOD(ShowPropertyFrame)() = 0;

protected:
    ~IOleControlSite() = default;
};

COM_DECLARE_INTERFACE(IViewObject, "0000010D-0000-0000-C000-000000000046");
struct IViewObject : IUnknown {
    // Draws the aspect into the DC within bounds (device units). The
    // platform's target-device arguments have no use here: no printer
    // renders differently from the screen.
    STDMETHOD(Draw)(DWORD aspect, LONG index, HDC dc, LPCRECTL bounds) = 0;
    STDMETHOD(Freeze)(DWORD aspect, LONG index, DWORD* cookie) = 0;
    STDMETHOD(Unfreeze)(DWORD cookie) = 0;
    // One sink, told of every change of the aspects.
    STDMETHOD(SetAdvise)(DWORD aspects, DWORD flags, IAdviseSink* sink) = 0;
    STDMETHOD(GetAdvise)(DWORD* aspects, DWORD* flags, IAdviseSink** sink) = 0;

protected:
    ~IViewObject() = default;
};

COM_DECLARE_INTERFACE(IViewObject2, "00000127-0000-0000-C000-000000000046");
struct IViewObject2 : IViewObject {
    STDMETHOD(GetExtent)(DWORD aspect, LONG index, SIZEL* size) = 0;

protected:
    ~IViewObject2() = default;
};

constexpr DWORD VIEWSTATUS_OPAQUE = 1;
constexpr DWORD VIEWSTATUS_SOLIDBKGND = 2;
constexpr DWORD HITRESULT_OUTSIDE = 0;
constexpr DWORD HITRESULT_HIT = 3;

COM_DECLARE_INTERFACE(IViewObjectEx, "3AF24292-0C96-11CE-A0CF-00AA00600AB8");
struct IViewObjectEx : IViewObject2 {
    STDMETHOD(GetRect)(DWORD aspect, RECTL* rect) = 0;
    STDMETHOD(GetViewStatus)(DWORD* status) = 0;
    STDMETHOD(QueryHitPoint)(DWORD aspect, LPCRECT bounds, POINT location, LONG closeHint, DWORD* hitResult) = 0;

protected:
    ~IViewObjectEx() = default;
};

COM_DECLARE_INTERFACE(IProvideClassInfo, "B196B283-BAB4-101A-B69C-00AA00341D07");
struct IProvideClassInfo : IUnknown {
    STDMETHOD(GetClassInfo)(ITypeInfo** info) = 0;

protected:
    ~IProvideClassInfo() = default;
};

constexpr DWORD GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1;

COM_DECLARE_INTERFACE(IProvideClassInfo2, "A6BC3AC0-DBAA-11CE-9DE3-00AA004BB851");
struct IProvideClassInfo2 : IProvideClassInfo {
    // The IID of the class's event dispinterface.
    STDMETHOD(GetGUID)(DWORD kind, GUID* guid) = 0;

protected:
    ~IProvideClassInfo2() = default;
};

// Our controls' type information as the constant tables of com/typeinfo.h,
// by which the container lays out the stream of a template's properties.
COM_DECLARE_INTERFACE(IProvideClassDesc, "8F3C2B14-6A5D-4E7F-9B1C-2D3E4F5A6B71");
struct IProvideClassDesc : IUnknown {
    STDMETHOD(GetClassDesc)(const com::CoclassDesc** desc) = 0;

protected:
    ~IProvideClassDesc() = default;
};

// Property pages: the pages of a control's properties, which a design-time
// container shows. The system's stock pages for colours and fonts.
inline constexpr CLSID CLSID_StockFontPage = com::MakeGuid("7EBDAAE0-8120-11CF-899F-00AA00688B10");
inline constexpr CLSID CLSID_StockColorPage = com::MakeGuid("7EBDAAE1-8120-11CF-899F-00AA00688B10");

struct CAUUID {
    ULONG cElems;
    GUID* pElems; // the caller's, freed with CoTaskMemFree
};

COM_DECLARE_INTERFACE(ISpecifyPropertyPages, "B196B28B-BAB4-101A-B69C-00AA00341D07");
struct ISpecifyPropertyPages : IUnknown {
    STDMETHOD(GetPages)(CAUUID* pages) = 0;

protected:
    ~ISpecifyPropertyPages() = default;
};

// A property page and the frame that shows it (a design-time container's
// property frame): the frame gives the page its site and the objects it
// edits, places it in the frame's window and applies it.
constexpr DWORD PROPPAGESTATUS_DIRTY = 0x1;
constexpr DWORD PROPPAGESTATUS_VALIDATE = 0x2;
constexpr DWORD PROPPAGESTATUS_CLEAN = 0x4;

struct PROPPAGEINFO {
    ULONG cb;
    LPOLESTR pszTitle; // these texts are the caller's, freed with CoTaskMemFree
    SIZE size;
    LPOLESTR pszDocString;
    LPOLESTR pszHelpFile;
    DWORD dwHelpContext;
};

COM_DECLARE_INTERFACE(IPropertyPageSite, "B196B28C-BAB4-101A-B69C-00AA00341D07");
struct IPropertyPageSite : IUnknown {
    STDMETHOD(OnStatusChange)(DWORD flags) = 0;
    STDMETHOD(GetLocaleID)(LCID* lcid) = 0;
    STDMETHOD(GetPageContainer)(IUnknown** container) = 0;
    STDMETHOD(TranslateAccelerator)(MSG* message) = 0;

protected:
    ~IPropertyPageSite() = default;
};

COM_DECLARE_INTERFACE(IPropertyPage, "B196B28D-BAB4-101A-B69C-00AA00341D07");
struct IPropertyPage : IUnknown {
    STDMETHOD(SetPageSite)(IPropertyPageSite* site) = 0;
    STDMETHOD(Activate)(HWND parent, LPCRECT rect, BOOL modal) = 0;
    STDMETHOD(Deactivate)() = 0;
    STDMETHOD(GetPageInfo)(PROPPAGEINFO* info) = 0;
    STDMETHOD(SetObjects)(ULONG count, IUnknown** objects) = 0;
    STDMETHOD(Show)(UINT cmdShow) = 0;
    STDMETHOD(Move)(LPCRECT rect) = 0;
    STDMETHOD(IsPageDirty)() = 0;
    STDMETHOD(Apply)() = 0;
    STDMETHOD(Help)(LPCOLESTR helpDir) = 0;
    STDMETHOD(TranslateAccelerator)(MSG* message) = 0;

protected:
    ~IPropertyPage() = default;
};

COM_DECLARE_INTERFACE(IPropertyPage2, "01E44665-24AC-101B-84ED-08002B2EC713");
struct IPropertyPage2 : IPropertyPage {
    // Puts the focus on the control that edits the property.
    STDMETHOD(EditProperty)(DISPID dispid) = 0;

protected:
    ~IPropertyPage2() = default;
};

// Activation in one call: the container hands over its site, its sinks and
// its ambient properties, the control answers its status and the cookies
// of the sinks it advised.
constexpr DWORD QACONTAINER_SHOWHATCHING = 0x1;
constexpr DWORD QACONTAINER_SHOWGRABHANDLES = 0x2;
constexpr DWORD QACONTAINER_USERMODE = 0x4;
constexpr DWORD QACONTAINER_DISPLAYASDEFAULT = 0x8;
constexpr DWORD QACONTAINER_UIDEAD = 0x10;
constexpr DWORD QACONTAINER_AUTOCLIP = 0x20;
constexpr DWORD QACONTAINER_MESSAGEREFLECT = 0x40;
constexpr DWORD QACONTAINER_SUPPORTSMNEMONICS = 0x80;

struct IFont;

struct QACONTAINER {
    ULONG cbSize;
    IOleClientSite* pClientSite;
    IAdviseSink* pAdviseSink; // the view's sink
    IPropertyNotifySink* pPropertyNotifySink;
    IUnknown* pUnkEventSink; // the sink of the control's event dispinterface
    DWORD dwAmbientFlags;
    OLE_COLOR colorFore;
    OLE_COLOR colorBack;
    IFont* pFont;
    IUnknown* pUndoMgr;
    DWORD dwAppearance;
    LONG lcid;
    void* hpal;
    IUnknown* pBindHost;
    IOleControlSite* pOleControlSite;
    IUnknown* pServiceProvider;
};

struct QACONTROL {
    ULONG cbSize;
    DWORD dwMiscStatus;
    DWORD dwViewStatus;
    DWORD dwEventCookie;
    DWORD dwPropNotifyCookie;
    DWORD dwPointerActivationPolicy;
};

COM_DECLARE_INTERFACE(IQuickActivate, "CF51ED10-62FE-11CF-BF86-00A0C9034836");
struct IQuickActivate : IUnknown {
    STDMETHOD(QuickActivate)(QACONTAINER* container, QACONTROL* control) = 0;
    STDMETHOD(SetContentExtent)(LPSIZEL size) = 0;
    STDMETHOD(GetContentExtent)(LPSIZEL size) = 0;

protected:
    ~IQuickActivate() = default;
};

// The control's data and who watches it: sinks advised through DAdvise are
// told by SendOnDataChange. The controls render no data formats of their
// own (GetData answers DV_E_FORMATETC); containers use the advise.
struct STGMEDIUM {
    DWORD tymed;
    HGLOBAL hGlobal;
    IUnknown* pUnkForRelease;
};

constexpr DWORD ADVF_NODATA = 1;
constexpr DWORD ADVF_PRIMEFIRST = 2;
constexpr DWORD ADVF_ONLYONCE = 4;
constexpr DWORD ADVF_DATAONSTOP = 64;
constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064);
constexpr HRESULT DATA_S_SAMEFORMATETC = static_cast<HRESULT>(0x00040130);

COM_DECLARE_INTERFACE(IDataObject, "0000010E-0000-0000-C000-000000000046");
struct IDataObject : IUnknown {
    STDMETHOD(GetData)(FORMATETC* format, STGMEDIUM* medium) = 0;
    STDMETHOD(GetDataHere)(FORMATETC* format, STGMEDIUM* medium) = 0;
    STDMETHOD(QueryGetData)(FORMATETC* format) = 0;
    STDMETHOD(GetCanonicalFormatEtc)(FORMATETC* format, FORMATETC* canonical) = 0;
    STDMETHOD(SetData)(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
    // The platform's enumerators of formats and advises have no use here:
    // both answer E_NOTIMPL, as the platform lets them.
    STDMETHOD(EnumFormatEtc)(DWORD direction, IUnknown** formats) = 0;
    STDMETHOD(DAdvise)(FORMATETC* format, DWORD advf, IAdviseSink* sink, DWORD* cookie) = 0;
    STDMETHOD(DUnadvise)(DWORD cookie) = 0;
    STDMETHOD(EnumDAdvise)(IUnknown** advises) = 0;

protected:
    ~IDataObject() = default;
};
