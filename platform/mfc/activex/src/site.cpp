/*
 * Hosts one control in a site window inside a container window. Create makes the control with its
 * site object and event sink, loads its properties, makes the window, hands the new site to
 * AddSite, and then connects events and activates the control in place. After that, messages,
 * painting and ambient changes pass through this object to the control, while ambient queries and
 * events go to the container window. Teardown, run on WM_DESTROY and by the destructor, cuts these
 * links in a fixed order and empties the pointers that other methods test.
 */
#include "site_objects.h"
#include "sites.h"

#include <activex/font.h>
#include <activex/persist.h>
#include <com/errorinfo.h>
#include <com/stream.h>
#include <win32/codepage.h>
#include <win32/locale.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The raw entries of a template's defaults: `_cx` and `_cy`, the new
// control's extent.
class ExtentDefaults : public activex::RawProperties {
public:
    explicit ExtentDefaults(IOleObject* object) : m_object(object) {}
    // Answers for the two extent entries, in the HIMETRIC units of GetExtent, and only when the
    // entry is the size of a LONG. Another raw entry makes the encoding fail.
    HRESULT GetRaw(const com::PersistedProperty& entry, void* bytes) override
    {
        SIZEL size{};
        HRESULT hr = m_object->GetExtent(DVASPECT_CONTENT, &size);
        if (FAILED(hr))
            return hr;
        bool cx = com::SameMemberName(entry.name, u"_cx");
        if (entry.rawSize != sizeof(LONG) || (!cx && !com::SameMemberName(entry.name, u"_cy")))
            return E_UNEXPECTED;
        std::memcpy(bytes, cx ? &size.cx : &size.cy, sizeof(LONG));
        return S_OK;
    }
    // Encoding only reads defaults, so there is nothing to put back.
    HRESULT SetRaw(const com::PersistedProperty&, const void*) override { return E_UNEXPECTED; }

private:
    // Borrowed: COleControlSite::Load builds this on its stack while the site holds the object.
    IOleObject* m_object;
};

// The container window's font as a standard font object: the font it was
// given, else the one its widget shows.
HRESULT AmbientFont(CWnd* parent, VARIANT& value)
{
    LOGFONT font{};
    CFont* given = parent ? parent->GetFont() : nullptr;
    // The widget's font is used when there is no parent, no font was given, or its description
    // cannot be read.
    if (!given || !given->GetLogFont(&font)) {
        QWidget* widget = parent ? parent->GetWidget() : nullptr;
        QFont shown = widget ? widget->font() : QApplication::font();
        QByteArray family = shown.family().toUtf8();
        // Cuts a long family name to fit the field and still terminates it.
        std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", family.constData());
        // Qt reports a pixel size of -1 for a font set in points, which is then converted at 96
        // dpi with rounding: 10 points give (960 + 36) / 72 = 13 pixels. An unset point size is
        // raised to 1.
        int pixels = shown.pixelSize() > 0 ? shown.pixelSize() : (std::max(shown.pointSize(), 1) * 96 + 36) / 72;
        font.lfHeight = -pixels;
        font.lfWeight = shown.bold() ? FW_BOLD : FW_NORMAL;
        font.lfItalic = shown.italic();
        font.lfUnderline = shown.underline();
        font.lfStrikeOut = shown.strikeOut();
    }
    // A height below zero is the character height in pixels, at 96 dpi here.
    LONG pixels = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
    std::u16string name = win32::MultiByteToWide(font.lfFaceName);
    // desc points at name, which must live until the font is created. A weight of 0 means no
    // preference and becomes FW_NORMAL.
    FONTDESC desc{sizeof(FONTDESC),
                  name.data(),
                  {},
                  static_cast<SHORT>(font.lfWeight ? font.lfWeight : FW_NORMAL),
                  static_cast<SHORT>(font.lfCharSet),
                  font.lfItalic != 0,
                  font.lfUnderline != 0,
                  font.lfStrikeOut != 0};
    // Pixels to points in ten-thousandths, with 48 as half the divisor: 12 pixels give 90000,
    // which is 9 points. The 64-bit cast comes first so that the product cannot overflow a LONG.
    desc.cySize.int64 = (static_cast<LONGLONG>(pixels) * 72 * 10000 + 48) / 96;
    IDispatch* made = nullptr;
    HRESULT hr = OleCreateFontIndirect(&desc, IID_IFontDisp, reinterpret_cast<void**>(&made));
    if (FAILED(hr))
        return hr;
    // Set only on success; the variant takes over the new reference, and its holder releases the
    // font.
    V_VT(&value) = VT_DISPATCH;
    V_DISPATCH(&value) = made;
    return S_OK;
}

// Reports a failure together with the description the control may have left as error information,
// and returns hr unchanged. GetErrorInfo takes that information off the thread, so a later failure
// does not repeat it.
HRESULT Failed(HRESULT hr, const CLSID& clsid, const std::string& what)
{
    std::string text = "control " + com::GuidToString(clsid) + ": " + what;
    CComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, &info) == S_OK && info) {
        CComBSTR description;
        if (SUCCEEDED(info->GetDescription(&description)) && description.m_str)
            text += ": " + win32::WideToMultiByte(std::u16string_view(description.m_str, description.Length()));
    }
    activex::ReportContainerFailure(text, hr);
    return hr;
}

} // namespace

// Also runs for a site that Create gave up on before it had a window. After WM_DESTROY it finds
// the pointers already empty.
COleControlSite::~COleControlSite() { Teardown(); }

COleControlSite* COleControlSite::FromHandle(HWND hwnd) { return activex::FindSite(hwnd); }

CWnd* COleControlSite::GetContainerWindow() const { return m_parent ? CWnd::FromHandle(m_parent) : nullptr; }

BOOL COleControlSite::IsWindowless() const { return m_site && m_site->m_bWindowless; }

// Zero by zero when there is no control or it gives no extent. HIMETRIC has 2540 units to the
// inch, so an extent of 2540 is 96 pixels at 96 dpi.
SIZE COleControlSite::ExtentInPixels() const
{
    SIZEL extent{};
    SIZE pixels{};
    if (m_object && SUCCEEDED(m_object->GetExtent(DVASPECT_CONTENT, &extent)))
        AtlHiMetricToPixel(&extent, &pixels);
    return pixels;
}

// Returns null after reporting the failure. The pointer returned on success is not the caller's to
// delete, because ownership has gone to AddSite. If wnd is given it becomes the site window,
// otherwise a plain window of the same class is created.
COleControlSite* COleControlSite::Create(CWnd* wnd, CWnd& parent, REFCLSID clsid, LPCSTR name, DWORD style,
                                         const RECT& rect, UINT id, IStream* persist,
                                         const std::vector<AFX_DLGPROPERTY>& properties)
{
    // Owned here until AddSite, so an early return destroys the half-made site and its destructor
    // undoes what was set up so far.
    std::unique_ptr<COleControlSite> site(new COleControlSite);
    site->m_parent = parent.m_hWnd;
    site->m_id = id;
    site->m_clsid = clsid;
    site->m_name = name ? name : "";
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                  reinterpret_cast<void**>(&site->m_control.p));
    if (FAILED(hr))
        return Failed(hr, clsid, "cannot be created"), nullptr;
    if (FAILED(hr = site->m_control->QueryInterface(&site->m_object.p)))
        return Failed(hr, clsid, "is no control (no IOleObject)"), nullptr;
    site->m_object->GetMiscStatus(DVASPECT_CONTENT, &site->m_miscStatus);

    if (FAILED(hr = CComObject<activex::CSiteObject>::CreateInstance(&site->m_site)))
        return Failed(hr, clsid, "no site"), nullptr;
    // The hold takes the first reference to the new object; m_site stays as a plain pointer of the
    // class type. The back pointer m_owner is not counted either, and Teardown clears it.
    site->m_siteHold = static_cast<IOleClientSite*>(site->m_site);
    site->m_site->m_owner = site.get();
    if (FAILED(hr = CComObject<activex::CEventSink>::CreateInstance(&site->m_events)))
        return Failed(hr, clsid, "no event sink"), nullptr;
    site->m_eventsHold = static_cast<IDispatch*>(site->m_events);
    site->m_events->m_owner = site.get();

    // The site and its sinks go over in one call where the control takes
    // them so, else one by one (the sinks once the site window exists).
    bool siteFirst = (site->m_miscStatus & OLEMISC_SETCLIENTSITEFIRST) != 0;
    bool quick = false;
    // Tries the combined call first and uses SetClientSite when the control did not take it. This
    // runs once, either before or after loading, and quick records which way was used.
    auto giveSite = [&]() -> HRESULT {
        HRESULT given = site->QuickActivate(quick);
        return FAILED(given) || quick ? given : site->m_object->SetClientSite(site->m_site);
    };
    // Controls with OLEMISC_SETCLIENTSITEFIRST want the site before their properties load,
    // typically to ask it for ambient values; the others receive it after loading.
    if (siteFirst && FAILED(hr = giveSite()))
        return Failed(hr, clsid, "does not take its site"), nullptr;
    if (FAILED(hr = site->Load(persist, properties)))
        return Failed(hr, clsid, "its properties do not load"), nullptr;
    if (!siteFirst && FAILED(hr = giveSite()))
        return Failed(hr, clsid, "does not take its site"), nullptr;

    // Two separate conditions for showing: m_shown is false for a control that is invisible at run
    // time while in user mode, and m_visible is what the caller's style asked for. Both must hold.
    site->m_shown = !(site->UserMode() && (site->m_miscStatus & OLEMISC_INVISIBLEATRUNTIME));
    site->m_visible = (style & WS_VISIBLE) != 0;

    CWnd* window = wnd;
    // The window starts hidden whatever the style says, and is shown at the end, when the control
    // has been activated.
    DWORD windowStyle = (style | WS_CHILD) & ~WS_VISIBLE;
    // For a child window the menu argument carries its id. The WORD cast keeps the low 16 bits, so
    // an id of -1 becomes 65535.
    auto menuId = reinterpret_cast<HMENU>(static_cast<uintptr_t>(static_cast<WORD>(id)));
    HWND hwnd = window
        ? (window->CreateEx(0, AFX_CONTROL_SITE_CLASS, name, windowStyle, rect.left, rect.top, rect.right - rect.left,
                            rect.bottom - rect.top, parent.m_hWnd, menuId)
               ? window->m_hWnd
               : nullptr)
        : CreateWindowExA(0, AFX_CONTROL_SITE_CLASS, name, windowStyle, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, parent.m_hWnd, menuId, nullptr, nullptr);
    if (!hwnd)
        return Failed(E_FAIL, clsid, "its site window cannot be made"), nullptr;
    site->m_hWnd = hwnd;
    COleControlSite* made = site.get();
    // Ownership leaves this function here, hence the raw pointer taken just before. Failures from
    // now on destroy the window instead of relying on the unique_ptr.
    activex::AddSite(hwnd, std::move(site));

    // After a quick activation the sinks have already been handed over, and connecting again could
    // deliver each event twice.
    if (!quick && FAILED(hr = made->Connect())) {
        ::DestroyWindow(hwnd);
        // Uses only hr and clsid, since made may be gone once its window is destroyed.
        return Failed(hr, clsid, "its events cannot be connected"), nullptr;
    }
    CWnd* siteWindow = CWnd::FromHandle(hwnd);
    CRect client;
    siteWindow->GetClientRect(&client);
    // Activation follows Connect, so events fired while the control activates already have a sink.
    hr = made->m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, made->m_site, 0, hwnd, &client);
    if (FAILED(hr)) {
        ::DestroyWindow(hwnd);
        return Failed(hr, clsid, "cannot be activated in place"), nullptr;
    }
    if (made->m_shown && made->m_visible)
        siteWindow->ShowWindow(SW_SHOW);
    return made;
}

BOOL COleControlSite::UserMode()
{
    // A container that does not answer leaves the control in user mode.
    BOOL userMode = TRUE;
    VARIANT mode;
    VariantInit(&mode);
    // The container may answer in another type, such as a VT_I4 of 1, so the value is converted
    // before it is read. If the conversion fails the default stands.
    if (SUCCEEDED(GetAmbient(DISPID_AMBIENT_USERMODE, mode)) && SUCCEEDED(VariantChangeType(&mode, &mode, 0, VT_BOOL)))
        userMode = V_BOOL(&mode) != VARIANT_FALSE;
    VariantClear(&mode);
    return userMode;
}

void COleControlSite::AmbientChanged(DISPID dispid)
{
    if (!m_object)
        return;
    // DISPID_UNKNOWN announces that several ambient values may have changed, so user mode is
    // checked again for it too.
    if (dispid == DISPID_AMBIENT_USERMODE || dispid == DISPID_UNKNOWN) {
        BOOL shown = !(UserMode() && (m_miscStatus & OLEMISC_INVISIBLEATRUNTIME));
        // Acts only on a real change and only with a window. The control comes back only if
        // m_visible also allows it.
        if (shown != m_shown && m_hWnd) {
            m_shown = shown;
            CWnd::FromHandle(m_hWnd)->ShowWindow(shown && m_visible ? SW_SHOW : SW_HIDE);
        }
    }
    // The control hears of every change, not just of user mode, and after its window has been
    // shown or hidden.
    if (CComQIPtr<IOleControl> control(m_control.p); control)
        control->OnAmbientPropertyChange(dispid);
}

BOOL COleControlSite::TranslateAccelerator(MSG* msg)
{
    // Asked for on each call, because a control need not offer this interface; one without it
    // leaves the key to the caller.
    CComQIPtr<IOleInPlaceActiveObject> active(m_control.p);
    return active && active->TranslateAccelerator(msg) == S_OK;
}

// Initializes the control from one of three sources: a saved stream, which wins over template
// properties, the template's text values, or its own defaults.
HRESULT COleControlSite::Load(IStream* persist, const std::vector<AFX_DLGPROPERTY>& properties)
{
    CComQIPtr<IPersistStreamInit> init(m_control.p);
    // A control that cannot persist is acceptable as long as there is nothing to load into it.
    if (!init)
        return persist || !properties.empty() ? E_NOINTERFACE : S_OK;
    if (persist)
        return init->Load(persist);
    // Defaults come first even when the template gives values, because EncodePropertyStream reads
    // the properties not given from this same control.
    HRESULT hr = init->InitNew();
    if (FAILED(hr) || properties.empty())
        return hr;
    CComQIPtr<IProvideClassDesc> typed(m_control.p);
    CComQIPtr<IDispatch> dispatch(m_control.p);
    const com::CoclassDesc* desc = nullptr;
    if (!typed || !dispatch || FAILED(typed->GetClassDesc(&desc)) || !desc)
        return com::ReportError(E_INVALIDARG, GUID_NULL, "dialog template",
                                "the control gives no persisted property list for the template's properties");
    // These pairs only point into properties, which stays alive for the whole call.
    std::vector<activex::TemplateProperty> values;
    for (const AFX_DLGPROPERTY& property : properties)
        values.push_back({property.name.c_str(), property.value.c_str()});
    CComPtr<IStream> stream;
    if (FAILED(hr = com::CreateMemoryStream(nullptr, 0, &stream)))
        return hr;
    ExtentDefaults defaults(m_object);
    if (FAILED(hr = activex::EncodePropertyStream(desc->persisted, values, dispatch, defaults, stream)))
        return hr;
    // The finished bytes are copied into a second stream because the first one's position is at
    // the end of what was written, while the control has to read from the start.
    std::string bytes;
    if (FAILED(hr = com::StreamContents(stream, bytes)))
        return hr;
    CComPtr<IStream> encoded;
    if (FAILED(hr = com::CreateMemoryStream(bytes.data(), bytes.size(), &encoded)))
        return hr;
    return init->Load(encoded);
}

// Offers the control its site, sinks and ambient values in one call. Lack of support and refusal
// both return S_OK with done left false, so the caller must look at done to know whether the site
// was taken.
HRESULT COleControlSite::QuickActivate(bool& done)
{
    done = false;
    CComQIPtr<IQuickActivate> quick(m_control.p);
    if (!quick)
        return S_OK;
    // The event interface has to be known before the call, because the sink goes over with it. A
    // control that names none gets no event sink.
    CComQIPtr<IProvideClassInfo2> info(m_control.p);
    if (info)
        info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &m_events->m_events);
    QACONTAINER container{};
    container.cbSize = sizeof container;
    container.pClientSite = m_site;
    container.pAdviseSink = m_site;
    container.pPropertyNotifySink = m_site;
    container.pUnkEventSink = m_events->m_events == GUID_NULL ? nullptr : static_cast<IDispatch*>(m_events);
    container.pOleControlSite = m_site;
    container.lcid = LOCALE_USER_DEFAULT;
    if (UserMode())
        container.dwAmbientFlags |= QACONTAINER_USERMODE;
    // The ambient values as the site answers them; the control may still ask.
    VARIANT value;
    // One variant serves all three queries, as GetAmbient clears it on entry. A colour that fails
    // or is no VT_UI4 leaves its field at zero.
    VariantInit(&value);
    if (SUCCEEDED(GetAmbient(DISPID_AMBIENT_FORECOLOR, value)) && V_VT(&value) == VT_UI4)
        container.colorFore = V_UI4(&value);
    if (SUCCEEDED(GetAmbient(DISPID_AMBIENT_BACKCOLOR, value)) && V_VT(&value) == VT_UI4)
        container.colorBack = V_UI4(&value);
    CComPtr<IFont> font;
    // The font pointer takes its own reference, so the font outlasts VariantClear and stays alive
    // during the call.
    if (SUCCEEDED(GetAmbient(DISPID_AMBIENT_FONT, value)) && V_VT(&value) == VT_DISPATCH && V_DISPATCH(&value))
        V_DISPATCH(&value)->QueryInterface(&font.p);
    VariantClear(&value);
    container.pFont = font;
    QACONTROL control{};
    control.cbSize = sizeof control;
    HRESULT hr = quick->QuickActivate(&container, &control);
    // A control that refuses the call is given its site the usual way.
    if (FAILED(hr))
        return S_OK;
    done = true;
    CComQIPtr<IConnectionPointContainer> points(m_control.p);
    // A nonzero cookie means the control connected the sink itself. The matching connection point
    // is looked up so that Teardown can end that connection with the cookie.
    if (points && control.dwPropNotifyCookie &&
        SUCCEEDED(points->FindConnectionPoint(IID_IPropertyNotifySink, &m_propertyPoint.p)))
        m_propertyCookie = control.dwPropNotifyCookie;
    if (points && control.dwEventCookie && SUCCEEDED(points->FindConnectionPoint(m_events->m_events, &m_eventPoint.p)))
        m_eventCookie = control.dwEventCookie;
    return S_OK;
}

// Connects the two sinks one by one when quick activation was not used. A control without
// connection points, or without a default event interface, is accepted and simply sends nothing.
HRESULT COleControlSite::Connect()
{
    CComQIPtr<IConnectionPointContainer> points(m_control.p);
    if (!points)
        return S_OK;
    HRESULT hr = S_OK;
    // A missing property point is fine, but a point that exists and refuses the sink is an error;
    // hr changes only through Advise.
    if (SUCCEEDED(points->FindConnectionPoint(IID_IPropertyNotifySink, &m_propertyPoint.p)) &&
        FAILED(hr = m_propertyPoint->Advise(static_cast<IPropertyNotifySink*>(m_site), &m_propertyCookie))) {
        // Dropped so that Teardown does not call Unadvise with a cookie that was never issued.
        m_propertyPoint.Release();
        return hr;
    }
    CComQIPtr<IProvideClassInfo2> info(m_control.p);
    if (!info || FAILED(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &m_events->m_events)))
        return S_OK;
    // Unlike a missing property point, this is an error: the control named the interface as its
    // event source and so should have a point for it.
    if (FAILED(hr = points->FindConnectionPoint(m_events->m_events, &m_eventPoint.p)))
        return hr;
    if (FAILED(hr = m_eventPoint->Advise(static_cast<IDispatch*>(m_events), &m_eventCookie)))
        m_eventPoint.Release();
    return hr;
}

// May run twice, on WM_DESTROY and from the destructor; the emptied pointers make the second run
// do nothing. Connections end first, so that closing the control sends no more events here.
void COleControlSite::Teardown()
{
    if (m_eventPoint)
        m_eventPoint->Unadvise(m_eventCookie);
    m_eventPoint.Release();
    if (m_propertyPoint)
        m_propertyPoint->Unadvise(m_propertyCookie);
    m_propertyPoint.Release();
    if (m_object) {
        // The control closes while it still has its site, which it may call during Close; only
        // then is the site taken away.
        m_object->Close(OLECLOSE_NOSAVE);
        m_object->SetClientSite(nullptr);
    }
    // The control or others may still hold references to these objects, so they are told that
    // their owner is gone before the holds are released.
    if (m_site)
        m_site->m_owner = nullptr;
    if (m_events)
        m_events->m_owner = nullptr;
    m_site = nullptr;
    m_events = nullptr;
    m_object.Release();
    m_control.Release();
    m_siteHold.Release();
    m_eventsHold.Release();
    // Without a handle, Dispatch drops events and AmbientChanged no longer touches a window.
    m_hWnd = nullptr;
}

// Sets handled only when a windowless control has used an input message. Resizing and destruction
// are acted on here but left unhandled, so the caller can go on with its default processing.
LRESULT COleControlSite::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    handled = false;
    if (!m_object)
        return 0;
    if (message == WM_SIZE) {
        // The low word is the width and the high word the height: 0x006400C8 means 200 by 100. The
        // control fills the whole site window, so position and clip rectangle are the same.
        RECT place{0, 0, LOWORD(lParam), HIWORD(lParam)};
        if (CComQIPtr<IOleInPlaceObject> object(m_control.p); object)
            object->SetObjectRects(&place, &place);
        return 0;
    }
    if (message == WM_DESTROY) {
        Teardown();
        return 0;
    }
    bool input = (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
        (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_SETFOCUS || message == WM_KILLFOCUS;
    // A control with a window of its own receives its input directly; only a windowless one
    // depends on this forwarding.
    if (!input || !IsWindowless())
        return 0;
    CComQIPtr<IOleInPlaceObjectWindowless> windowless(m_control.p);
    LRESULT result = 0;
    handled = windowless && windowless->OnWindowMessage(message, wParam, lParam, &result) == S_OK;
    return result;
}

// Draws a windowless control into the container's device context. A control with a window paints
// itself.
void COleControlSite::Paint(CDC& dc, const RECT& bounds)
{
    if (!m_shown || !IsWindowless())
        return;
    if (CComQIPtr<IViewObject> view(m_control.p); view) {
        RECTL place{bounds.left, bounds.top, bounds.right, bounds.bottom};
        view->Draw(DVASPECT_CONTENT, -1, dc.GetSafeHdc(), &place);
    }
}

// Asks the container window first and uses the values below only when it does not answer. The
// variant is cleared on entry, so it must be initialized and may be reused from one call to the
// next.
HRESULT COleControlSite::GetAmbient(DISPID dispid, VARIANT& value)
{
    VariantClear(&value);
    CWnd* parent = GetContainerWindow();
    // A container that claims the property but leaves the value empty hides it: the control is
    // told it does not exist, and the default below is not used.
    if (parent && parent->OnAmbientProperty(this, dispid, &value))
        return V_VT(&value) == VT_EMPTY ? DISP_E_MEMBERNOTFOUND : S_OK;
    switch (dispid) {
    case DISPID_AMBIENT_USERMODE:
        // This failure is what makes UserMode fall back on its own default of TRUE.
        if (activex::GetContainerMode() == activex::ContainerMode::unanswered)
            return DISP_E_MEMBERNOTFOUND;
        V_VT(&value) = VT_BOOL;
        V_BOOL(&value) = activex::GetContainerMode() == activex::ContainerMode::run ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    case DISPID_AMBIENT_FONT: return AmbientFont(parent, value);
    case DISPID_AMBIENT_BACKCOLOR:
        V_VT(&value) = VT_UI4;
        // The high bit marks the rest as a system colour index instead of an RGB value:
        // COLOR_BTNFACE is 15, which gives 0x8000000F.
        V_UI4(&value) = 0x80000000u | COLOR_BTNFACE;
        return S_OK;
    case DISPID_AMBIENT_FORECOLOR:
        V_VT(&value) = VT_UI4;
        V_UI4(&value) = 0x80000000u | COLOR_BTNTEXT;
        return S_OK;
    case DISPID_AMBIENT_DISPLAYNAME:
        V_VT(&value) = VT_BSTR;
        V_BSTR(&value) = SysAllocString(win32::MultiByteToWide(m_name).c_str());
        return V_BSTR(&value) ? S_OK : E_OUTOFMEMORY;
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

void COleControlSite::Dispatch(AFX_EVENT& event)
{
    // While the control is being made, what it tells reaches nobody: the
    // dialog hears of changes after its template's values are in.
    if (!m_hWnd)
        return;
    // The container tells its controls apart by m_id, the id that Create was given.
    if (CWnd* parent = GetContainerWindow())
        parent->OnEvent(m_id, event);
}
