/*
 * Implements the OLE side of an ActiveX control: site, verbs, in-place activation, extent,
 * drawing, advises, property pages and the saved size. A client site has to be set, by
 * SetClientSite, DoVerb or QuickActivate, before InPlaceActivate can run. That method settles
 * whether the control gets a window or runs windowless, and InPlaceDeactivate takes the same state
 * down again. FireViewChange picks the way to ask for a repaint from that state. Painting,
 * messages, accelerators and ambient changes end in OnDraw, ProcessWindowMessage,
 * OnTranslateAccelerator and OnAmbientChanged.
 */
#include "control_window.h"

#include <activex/control.h>
#include <activex/proppage.h>
#include <com/stream.h>
#include <com/typeinfo_object.h>

#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace activex {

CComControlBase::CComControlBase(const com::CoclassDesc& coclass, DWORD miscStatus, SIZE pixels)
    : m_coclass(coclass), m_miscStatus(miscStatus)
{
    // The extent is kept in HIMETRIC, hundredths of a millimetre, as the OLE extent calls expect:
    // 96 pixels at 96 to the inch become 2540.
    AtlPixelToHiMetric(&pixels, &m_sizeExtent);
}

// Defined here, where control_window.h makes CControlWindow a complete type, which the owning
// m_window needs in order to delete it.
CComControlBase::~CComControlBase() = default;

// Null for a windowless or inactive control, and also while m_window exists without an HWND, so
// callers need to test only the pointer.
CWnd* CComControlBase::ControlWindow() const { return m_window && m_window->m_hWnd ? m_window.get() : nullptr; }

HRESULT CComControlBase::SetClientSite(IOleClientSite* site)
{
    // The site is stored before OnSetClientSite runs, so the hook can already reach the new one. A
    // null site detaches the control.
    m_spClientSite = site;
    OnSetClientSite();
    return S_OK;
}

HRESULT CComControlBase::GetClientSite(IOleClientSite** site)
{
    if (!site)
        return E_POINTER;
    *site = m_spClientSite;
    // No site is a valid answer with S_OK; otherwise the caller gets a reference of its own to
    // release.
    if (*site)
        (*site)->AddRef();
    return S_OK;
}

HRESULT CComControlBase::Close(DWORD saveOption)
{
    // Saving comes first, while the control is still active and its sinks are still connected. Any
    // other save option closes without saving.
    if (saveOption == OLECLOSE_SAVEIFDIRTY && m_spClientSite) {
        CComQIPtr<IPersistStreamInit> persist(ControlUnknown());
        if (persist && persist->IsDirty() == S_OK)
            m_spClientSite->SaveObject();
    }
    InPlaceDeactivate();
    // The sinks are let go, so no cycle through the container outlives the close.
    auto sinks = std::move(m_oleSinks);
    // The loop runs over the moved list, so a sink that calls Unadvise from OnClose cannot disturb
    // it: it finds m_oleSinks empty and gets OLE_E_NOCONNECTION.
    for (auto& sink : sinks)
        sink.second->OnClose();
    m_spAdviseSink.Release();
    m_dataSinks.clear();
    return S_OK;
}

HRESULT CComControlBase::DoVerb(LONG verb, MSG*, IOleClientSite* site, LONG, HWND parent, LPCRECT pos)
{
    // The passed site only fills a gap: one set earlier stays in force even if the container
    // passes another.
    if (site && !m_spClientSite)
        SetClientSite(site);
    switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE: return InPlaceActivate(verb, parent, pos);
    case OLEIVERB_HIDE:
        UIDeactivate();
        if (CWnd* window = ControlWindow())
            window->ShowWindow(SW_HIDE);
        return S_OK;
    case OLEIVERB_DISCARDUNDOSTATE: return S_OK;
    case OLEIVERB_PROPERTIES: {
        // The container shows the frame when it can, else the control does.
        if (CComQIPtr<IOleControlSite> controlSite(m_spClientSite.p); controlSite)
            if (SUCCEEDED(controlSite->ShowPropertyFrame()))
                return S_OK;
        return ShowPropertyFrame(parent, ControlUnknown(), m_coclass.name);
    }
    // This is a success code, so a container that tests with FAILED does not see an unknown verb
    // as an error.
    default: return OLEOBJ_S_INVALIDVERB;
    }
}

// An inactive control is bound to its in-place site and given a window if it needs one; an active
// one is only moved. UI activation and the show request then follow in both cases.
HRESULT CComControlBase::InPlaceActivate(LONG verb, HWND parent, LPCRECT pos)
{
    if (!m_spClientSite)
        return E_UNEXPECTED;
    if (!m_bInPlaceActive) {
        CComQIPtr<IOleInPlaceSite> site(m_spClientSite.p);
        if (!site)
            return E_NOINTERFACE;
        // Only S_OK permits activation. S_FALSE means no although SUCCEEDED would accept it.
        if (site->CanInPlaceActivate() != S_OK)
            return E_FAIL;
        CComQIPtr<IOleInPlaceSiteWindowless> windowless(m_spClientSite.p);
        CComQIPtr<IOleInPlaceSiteEx> extended(m_spClientSite.p);
        BOOL noRedraw = FALSE;
        // Windowless needs three things: the control allows it, the site has the interface, and
        // the site agrees now. Otherwise a window is made below.
        m_bWndLess = !m_bWindowOnly && windowless && windowless->CanWindowlessActivate() == S_OK;
        // One of the three notifications is sent, by the richest interface that applies. A site
        // that refuses windowless activation can still get the extended call, with flags 0.
        HRESULT hr = m_bWndLess ? windowless->OnInPlaceActivateEx(&noRedraw, ACTIVATE_WINDOWLESS)
            : extended          ? extended->OnInPlaceActivateEx(&noRedraw, 0)
                                : site->OnInPlaceActivate();
        if (FAILED(hr)) {
            m_bWndLess = FALSE;
            return hr;
        }
        // Recorded only once the site has accepted. From here on a failure must go through
        // InPlaceDeactivate, so that the site gets the matching deactivation call.
        m_spInPlaceSite = site;
        m_bInPlaceActive = TRUE;
        if (pos)
            m_rcPos = *pos;
        if (!m_bWndLess) {
            // A caller may leave out the parent, and the site's own window then serves. If that
            // gives none either, activation fails below.
            if (!parent)
                site->GetWindow(&parent);
            // The member is set before CreateEx, so that messages sent during creation find
            // ControlWindow working as soon as the handle is attached.
            m_window = std::make_unique<CControlWindow>(*this);
            if (!parent ||
                !m_window->CreateEx(0, AFX_WND_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, m_rcPos,
                                    CWnd::FromHandle(parent), 0)) {
                // The window object goes first, then InPlaceDeactivate clears the flags set above
                // and tells the site.
                m_window.reset();
                InPlaceDeactivate();
                return E_FAIL;
            }
        }
    } else if (pos) {
        // The same rectangle serves as position and clip, so for a non-empty one SetObjectRects
        // also clears a mask left from an earlier clip.
        SetObjectRects(pos, pos);
    }
    // The flag is set before the site is called, so a nested UI activation from OnUIActivate does
    // not notify a second time.
    if (verb == OLEIVERB_UIACTIVATE && !m_bUIActive) {
        m_bUIActive = TRUE;
        m_spInPlaceSite->OnUIActivate();
        if (CWnd* window = ControlWindow())
            window->SetFocus();
        else if (CComQIPtr<IOleInPlaceSiteWindowless> windowless(m_spInPlaceSite.p); windowless)
            windowless->SetFocus(TRUE);
    }
    // Only these two verbs ask the container to bring the object into view; the plain in-place and
    // UI verbs leave its scrolling alone.
    if (verb == OLEIVERB_SHOW || verb == OLEIVERB_PRIMARY)
        m_spClientSite->ShowObject();
    return S_OK;
}

HRESULT CComControlBase::GetUserClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = *m_coclass.clsid;
    return S_OK;
}

HRESULT CComControlBase::SetExtent(DWORD aspect, SIZEL* size)
{
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (!size)
        return E_POINTER;
    // An unchanged size succeeds here even under auto-size, and neither marks the control dirty
    // nor repaints it.
    if (size->cx == m_sizeExtent.cx && size->cy == m_sizeExtent.cy)
        return S_OK;
    // With auto-size on, the container may not impose a different size.
    if (m_bAutoSize)
        return E_FAIL;
    m_sizeExtent = *size;
    MarkDirty();
    FireViewChange();
    return S_OK;
}

HRESULT CComControlBase::GetExtent(DWORD aspect, SIZEL* size)
{
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (!size)
        return E_POINTER;
    *size = m_sizeExtent;
    return S_OK;
}

HRESULT CComControlBase::Advise(IAdviseSink* sink, DWORD* cookie)
{
    if (!sink || !cookie)
        return E_POINTER;
    *cookie = m_nextCookie++;
    // Advise and DAdvise draw on one counter, so a cookie from one list does not name an entry in
    // the other unless the counter wraps.
    m_oleSinks.emplace_back(*cookie, sink);
    return S_OK;
}

HRESULT CComControlBase::Unadvise(DWORD cookie)
{
    auto found = std::find_if(m_oleSinks.begin(), m_oleSinks.end(), [cookie](auto& s) { return s.first == cookie; });
    if (found == m_oleSinks.end())
        return OLE_E_NOCONNECTION;
    m_oleSinks.erase(found);
    return S_OK;
}

HRESULT CComControlBase::GetMiscStatus(DWORD aspect, DWORD* status)
{
    if (!status)
        return E_POINTER;
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    *status = m_miscStatus;
    return S_OK;
}

HRESULT CComControlBase::GetWindow(HWND* hwnd)
{
    if (!hwnd)
        return E_POINTER;
    CWnd* window = ControlWindow();
    *hwnd = window ? window->m_hWnd : nullptr;
    // A windowless control answers E_FAIL with a null handle, which is how a container learns that
    // there is no window to ask for.
    return window ? S_OK : E_FAIL;
}

HRESULT CComControlBase::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT CComControlBase::InPlaceDeactivate()
{
    // Makes a repeated call do nothing, and guards the site calls below, which use the in-place
    // site without a null test.
    if (!m_bInPlaceActive)
        return S_OK;
    // The UI goes first, because UIDeactivate needs m_spInPlaceSite, which is given up further
    // down.
    UIDeactivate();
    // Cleared before the window is destroyed and the site is called, so a nested call from either
    // returns at once.
    m_bInPlaceActive = FALSE;
    if (m_window) {
        if (m_window->m_hWnd)
            m_window->DestroyWindow();
        m_window.reset();
    }
    // The local keeps the site alive through its last call while the member is already empty.
    CComPtr<IOleInPlaceSite> site = std::move(m_spInPlaceSite);
    CComQIPtr<IOleInPlaceSiteEx> extended(site.p);
    if (extended)
        extended->OnInPlaceDeactivateEx(TRUE);
    else
        site->OnInPlaceDeactivate();
    m_bWndLess = FALSE;
    return S_OK;
}

HRESULT CComControlBase::UIDeactivate()
{
    if (!m_bUIActive)
        return S_OK;
    // Cleared before the site is told, so that a nested call does not notify twice.
    m_bUIActive = FALSE;
    if (m_spInPlaceSite)
        m_spInPlaceSite->OnUIDeactivate(FALSE);
    return S_OK;
}

HRESULT CComControlBase::SetObjectRects(LPCRECT pos, LPCRECT clip)
{
    if (!pos)
        return E_POINTER;
    // Remembered in the windowless case too, where Draw falls back on it when no bounds are
    // passed.
    m_rcPos = *pos;
    CWnd* window = ControlWindow();
    if (!window) {
        FireViewChange();
        return S_OK;
    }
    window->MoveWindow(pos);
    // Only the part the container shows is the window's: where the clip
    // leaves some of it out, the rest is masked away (in window coordinates).
    if (QWidget* widget = window->GetWidget()) {
        // With pos (10, 10, 110, 60) and clip (0, 0, 60, 100) the shared part is (10, 10, 60, 60).
        // Shifted by the window's origin it becomes (0, 0, 50, 50), so the mask is 50 by 50.
        CRect shown;
        bool some = clip && shown.IntersectRect(pos, clip);
        // No clip, or one that covers the whole control, must also remove the mask of an earlier
        // call.
        if (!clip || (some && shown == CRect(*pos))) {
            widget->clearMask();
        } else if (some) {
            shown.OffsetRect(-pos->left, -pos->top);
            widget->setMask(QRegion(shown.left, shown.top, shown.Width(), shown.Height()));
        } else {
            // An empty mask would show it all: one outside it shows nothing.
            widget->setMask(QRegion(-1, -1, 1, 1));
        }
    }
    return S_OK;
}

HRESULT CComControlBase::ReactivateAndUndo() { return E_NOTIMPL; }

HRESULT CComControlBase::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (!result)
        return E_POINTER;
    *result = 0;
    // S_FALSE tells the windowless site that the message was not handled, so that default
    // processing can follow.
    return ProcessWindowMessage(message, wParam, lParam, *result) ? S_OK : S_FALSE;
}

HRESULT CComControlBase::TranslateAccelerator(MSG* message)
{
    if (!message)
        return E_POINTER;
    return OnTranslateAccelerator(message);
}

HRESULT CComControlBase::OnFrameWindowActivate(BOOL) { return S_OK; }
HRESULT CComControlBase::OnDocWindowActivate(BOOL) { return S_OK; }
HRESULT CComControlBase::EnableModeless(BOOL) { return S_OK; }

HRESULT CComControlBase::GetControlInfo(CONTROLINFO* info)
{
    if (!info)
        return E_POINTER;
    // The caller sets cb, and it is checked before any other field is written.
    if (info->cb < sizeof(CONTROLINFO))
        return E_INVALIDARG;
    info->hAccel = nullptr;
    info->cAccel = 0;
    info->dwFlags = 0;
    return S_OK;
}

HRESULT CComControlBase::OnMnemonic(MSG*) { return E_NOTIMPL; }

HRESULT CComControlBase::OnAmbientPropertyChange(DISPID dispid)
{
    OnAmbientChanged(dispid);
    return S_OK;
}

HRESULT CComControlBase::FreezeEvents(BOOL freeze)
{
    // Freezes nest: after two freezes and one unfreeze the count is 1 and events are still frozen.
    // A surplus unfreeze is ignored, so the count does not go below zero.
    if (freeze)
        ++m_nFreezeEvents;
    else if (m_nFreezeEvents > 0)
        --m_nFreezeEvents;
    return S_OK;
}

HRESULT CComControlBase::Draw(DWORD aspect, LONG, HDC dc, LPCRECTL bounds)
{
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    CDC* target = CDC::FromHandle(dc);
    if (!target)
        return E_INVALIDARG;
    // Only a windowless control may be drawn without bounds, at its stored position. One with a
    // window, or an inactive one, must be given them.
    RECT rect = m_rcPos;
    if (bounds)
        rect = RECT{bounds->left, bounds->top, bounds->right, bounds->bottom};
    else if (!m_bWndLess)
        return E_INVALIDARG;
    return OnDraw(*target, rect);
}

HRESULT CComControlBase::Freeze(DWORD, LONG, DWORD*) { return E_NOTIMPL; }
HRESULT CComControlBase::Unfreeze(DWORD) { return E_NOTIMPL; }

HRESULT CComControlBase::SetAdvise(DWORD aspects, DWORD, IAdviseSink* sink)
{
    // There is one view sink: a new one replaces the old, and null ends the connection. The flags
    // are not kept, which is why GetAdvise reports 0.
    m_adviseAspects = aspects;
    m_spAdviseSink = sink;
    return S_OK;
}

HRESULT CComControlBase::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink)
{
    // Each out pointer is optional; a caller asks only for the parts it wants.
    if (aspects)
        *aspects = m_adviseAspects;
    if (flags)
        *flags = 0;
    if (sink) {
        *sink = m_spAdviseSink;
        if (*sink)
            (*sink)->AddRef();
    }
    return S_OK;
}

HRESULT CComControlBase::GetExtent(DWORD aspect, LONG, SIZEL* size) { return GetExtent(aspect, size); }

HRESULT CComControlBase::GetRect(DWORD aspect, RECTL* rect)
{
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (!rect)
        return E_POINTER;
    *rect = RECTL{0, 0, m_sizeExtent.cx, m_sizeExtent.cy};
    return S_OK;
}

HRESULT CComControlBase::GetViewStatus(DWORD* status)
{
    if (!status)
        return E_POINTER;
    *status = m_dwViewStatus;
    return S_OK;
}

HRESULT CComControlBase::QueryHitPoint(DWORD aspect, LPCRECT bounds, POINT location, LONG, DWORD* hitResult)
{
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    // PtInRect takes the left and top edges as inside and the right and bottom as outside: in (0,
    // 0, 10, 10) the point (0, 0) hits and (10, 10) does not.
    if (!bounds || !hitResult)
        return E_POINTER;
    *hitResult = PtInRect(bounds, location) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
    return S_OK;
}

HRESULT CComControlBase::GetClassInfo(ITypeInfo** info) { return com::CreateClassTypeInfo(m_coclass, true, info); }

HRESULT CComControlBase::GetGUID(DWORD kind, GUID* guid)
{
    if (!guid)
        return E_POINTER;
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID)
        return E_INVALIDARG;
    // A class without a default event interface has no GUID to give, which is a failure rather
    // than a bad argument.
    if (!m_coclass.defaultSource)
        return E_FAIL;
    *guid = *m_coclass.defaultSource->iid;
    return S_OK;
}

HRESULT CComControlBase::GetClassDesc(const com::CoclassDesc** desc)
{
    if (!desc)
        return E_POINTER;
    *desc = &m_coclass;
    return S_OK;
}

namespace {

// Ties the persisted names _cx and _cy to the two halves of the extent and gives null for other
// entries. The size test matters because GetRaw and SetRaw copy exactly sizeof(LONG) bytes.
LONG* ExtentEntry(SIZEL& extent, const com::PersistedProperty& entry)
{
    if (entry.rawSize != sizeof(LONG))
        return nullptr;
    if (com::SameMemberName(entry.name, u"_cx"))
        return &extent.cx;
    if (com::SameMemberName(entry.name, u"_cy"))
        return &extent.cy;
    return nullptr;
}

} // namespace

HRESULT CComControlBase::GetRaw(const com::PersistedProperty& entry, void* bytes)
{
    LONG* value = ExtentEntry(m_sizeExtent, entry);
    if (!value)
        return E_UNEXPECTED;
    std::memcpy(bytes, value, sizeof(LONG));
    return S_OK;
}

HRESULT CComControlBase::SetRaw(const com::PersistedProperty& entry, const void* bytes)
{
    LONG* value = ExtentEntry(m_sizeExtent, entry);
    if (!value)
        return E_UNEXPECTED;
    // Written straight into the extent, past the checks, the dirty mark and the repaint of
    // SetExtent.
    std::memcpy(value, bytes, sizeof(LONG));
    return S_OK;
}

HRESULT CComControlBase::GetAmbientProperty(DISPID dispid, VARIANT& value)
{
    CComQIPtr<IDispatch> ambients(m_spClientSite.p);
    if (!ambients)
        return E_FAIL;
    // The old content is freed here, so the caller must pass an initialised variant.
    VariantClear(&value);
    return com::InvokeDispatch(ambients, dispid, DISPATCH_PROPERTYGET, nullptr, 0, &value);
}

namespace {

// Reads an ambient, converts it if the container used another type, and calls take only on
// success. On failure the caller's output is therefore left as take would have found it.
template <class Out> HRESULT Ambient(CComControlBase& control, DISPID dispid, VARTYPE vt, Out&& take)
{
    CComVariant value;
    HRESULT hr = control.GetAmbientProperty(dispid, value);
    if (SUCCEEDED(hr) && V_VT(&value) != vt)
        hr = VariantChangeType(&value, &value, 0, vt);
    if (SUCCEEDED(hr))
        take(value);
    return hr;
}

} // namespace

HRESULT CComControlBase::GetAmbientUserMode(BOOL& userMode)
{
    // VARIANT_TRUE is -1, so the value is compared with VARIANT_FALSE to give a plain TRUE or
    // FALSE.
    return Ambient(*this, DISPID_AMBIENT_USERMODE, VT_BOOL,
                   [&](VARIANT& v) { userMode = V_BOOL(&v) != VARIANT_FALSE; });
}

HRESULT CComControlBase::GetAmbientBackColor(OLE_COLOR& color)
{
    return Ambient(*this, DISPID_AMBIENT_BACKCOLOR, VT_UI4, [&](VARIANT& v) { color = V_UI4(&v); });
}

HRESULT CComControlBase::GetAmbientForeColor(OLE_COLOR& color)
{
    return Ambient(*this, DISPID_AMBIENT_FORECOLOR, VT_UI4, [&](VARIANT& v) { color = V_UI4(&v); });
}

HRESULT CComControlBase::GetAmbientFontDisp(IDispatch** font)
{
    if (!font)
        return E_POINTER;
    *font = nullptr;
    return Ambient(*this, DISPID_AMBIENT_FONT, VT_DISPATCH, [&](VARIANT& v) {
        *font = V_DISPATCH(&v);
        // The reference passes to the caller, so the variant is emptied; otherwise its destructor
        // would release it as well.
        V_DISPATCH(&v) = nullptr;
        V_VT(&v) = VT_EMPTY;
    });
}

HRESULT CComControlBase::GetAmbientDisplayName(BSTR& name)
{
    return Ambient(*this, DISPID_AMBIENT_DISPLAYNAME, VT_BSTR, [&](VARIANT& v) {
        // The string itself is handed over and the variant emptied, so it is freed once, by the
        // caller. A string already in name is overwritten, not freed.
        name = V_BSTR(&v);
        V_BSTR(&v) = nullptr;
        V_VT(&v) = VT_EMPTY;
    });
}

// An active control invalidates its window, or asks the windowless site to do so. An inactive one
// can only tell the view sink, whose container then redraws it.
HRESULT CComControlBase::FireViewChange()
{
    if (m_bInPlaceActive) {
        if (CWnd* window = ControlWindow())
            window->Invalidate();
        else if (CComQIPtr<IOleInPlaceSiteWindowless> windowless(m_spInPlaceSite.p); windowless)
            windowless->InvalidateRect(nullptr, TRUE);
    } else if (m_spAdviseSink) {
        // The index -1 stands for the whole view.
        m_spAdviseSink->OnViewChange(DVASPECT_CONTENT, -1);
    }
    return S_OK;
}

HRESULT CComControlBase::GetPages(CAUUID* pages)
{
    if (!pages)
        return E_POINTER;
    *pages = CAUUID{0, nullptr};
    // Properties may share a page, and each page is listed once, in order of first use: pages A,
    // B, A give A, B.
    std::vector<CLSID> named;
    for (const com::PersistedProperty& entry : m_coclass.persisted)
        if (entry.propertyPage && std::find(named.begin(), named.end(), *entry.propertyPage) == named.end())
            named.push_back(*entry.propertyPage);
    if (named.empty())
        return S_OK;
    // Allocated with CoTaskMemAlloc because the caller frees the array with CoTaskMemFree. The
    // count is set only after the array is filled, so a failure leaves zero pages.
    pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(named.size() * sizeof(GUID)));
    if (!pages->pElems)
        return E_OUTOFMEMORY;
    std::copy(named.begin(), named.end(), pages->pElems);
    pages->cElems = static_cast<ULONG>(named.size());
    return S_OK;
}

HRESULT CComControlBase::QuickActivate(QACONTAINER* container, QACONTROL* control)
{
    if (!container || !control)
        return E_POINTER;
    if (container->cbSize < sizeof(QACONTAINER) || control->cbSize < sizeof(QACONTROL))
        return E_INVALIDARG;
    // The whole structure is zeroed next, so the caller's size is kept aside and put back.
    ULONG size = control->cbSize;
    *control = QACONTROL{};
    control->cbSize = size;
    HRESULT hr = SetClientSite(container->pClientSite);
    if (FAILED(hr))
        return hr;
    if (container->pAdviseSink)
        SetAdvise(DVASPECT_CONTENT, 0, container->pAdviseSink);
    CComQIPtr<IConnectionPointContainer> points(ControlUnknown());
    // A missing sink or connection point is not an error: the cookie stays 0 from the zeroing
    // above. Only a failing Advise stops the activation.
    auto advise = [&](REFIID iid, IUnknown* sink, DWORD& cookie) -> HRESULT {
        CComPtr<IConnectionPoint> point;
        if (!sink || !points || FAILED(points->FindConnectionPoint(iid, &point)))
            return S_OK;
        return point->Advise(sink, &cookie);
    };
    if (FAILED(hr = advise(IID_IPropertyNotifySink, container->pPropertyNotifySink, control->dwPropNotifyCookie)))
        return hr;
    if (m_coclass.defaultSource &&
        FAILED(hr = advise(*m_coclass.defaultSource->iid, container->pUnkEventSink, control->dwEventCookie)))
        return hr;
    control->dwMiscStatus = m_miscStatus;
    control->dwViewStatus = m_dwViewStatus;
    return S_OK;
}

HRESULT CComControlBase::SetContentExtent(LPSIZEL size) { return SetExtent(DVASPECT_CONTENT, size); }
HRESULT CComControlBase::GetContentExtent(LPSIZEL size) { return GetExtent(DVASPECT_CONTENT, size); }

HRESULT CComControlBase::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    if (!format || !medium)
        return E_POINTER;
    // The control renders no formats, so a valid request gets the format error, and QueryGetData
    // agrees.
    return DV_E_FORMATETC;
}

HRESULT CComControlBase::GetDataHere(FORMATETC* format, STGMEDIUM* medium) { return GetData(format, medium); }

HRESULT CComControlBase::QueryGetData(FORMATETC* format) { return format ? DV_E_FORMATETC : E_POINTER; }

HRESULT CComControlBase::GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical)
{
    if (!format || !canonical)
        return E_POINTER;
    *canonical = *format;
    // The target device makes no difference here, so the canonical format drops it and is
    // otherwise the same.
    canonical->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT CComControlBase::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

HRESULT CComControlBase::EnumFormatEtc(DWORD, IUnknown** formats)
{
    if (formats)
        *formats = nullptr;
    return E_NOTIMPL;
}

HRESULT CComControlBase::DAdvise(FORMATETC* format, DWORD advf, IAdviseSink* sink, DWORD* cookie)
{
    if (!format || !sink || !cookie)
        return E_POINTER;
    *cookie = m_nextCookie++;
    m_dataSinks.push_back({*cookie, advf, sink});
    if (advf & ADVF_PRIMEFIRST) {
        // The sink needs a reference of its own, since the removal below may drop the one in the
        // list.
        CComPtr<IAdviseSink> hold(sink);
        // Priming counts as the single notification, so the sink is removed before it is told. The
        // returned cookie then no longer names a connection.
        if (advf & ADVF_ONLYONCE)
            DUnadvise(*cookie);
        hold->OnDataChange();
    }
    return S_OK;
}

HRESULT CComControlBase::DUnadvise(DWORD cookie)
{
    auto found = std::find_if(m_dataSinks.begin(), m_dataSinks.end(),
                              [cookie](const DataSink& s) { return s.cookie == cookie; });
    if (found == m_dataSinks.end())
        return OLE_E_NOCONNECTION;
    m_dataSinks.erase(found);
    return S_OK;
}

HRESULT CComControlBase::EnumDAdvise(IUnknown** advises)
{
    if (advises)
        *advises = nullptr;
    return E_NOTIMPL;
}

HRESULT CComControlBase::SendOnDataChange()
{
    // A snapshot, each sink held through its call: a sink may unadvise
    // itself or another; one advised only once goes before it is told.
    std::vector<DataSink> sinks = m_dataSinks;
    for (const DataSink& sink : sinks) {
        // Searched again by cookie, since an earlier sink's call may have removed or moved entries
        // in the live list.
        auto still = std::find_if(m_dataSinks.begin(), m_dataSinks.end(),
                                  [&](const DataSink& s) { return s.cookie == sink.cookie; });
        if (still == m_dataSinks.end())
            continue;
        if (sink.advf & ADVF_ONLYONCE)
            m_dataSinks.erase(still);
        sink.sink->OnDataChange();
    }
    return S_OK;
}

// FALSE means unhandled: the window then goes on to CWnd::WindowProc, and OnWindowMessage returns
// S_FALSE.
BOOL CComControlBase::ProcessWindowMessage(UINT, WPARAM, LPARAM, LRESULT&) { return FALSE; }

HRESULT CComControlBase::OnTranslateAccelerator(MSG*) { return S_FALSE; }

// Repaints on a change of any ambient, without looking at which one it was.
void CComControlBase::OnAmbientChanged(DISPID) { FireViewChange(); }

} // namespace activex
