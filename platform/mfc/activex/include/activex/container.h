// The control container: ActiveX-style controls in dialogs and windows.
// AfxEnableControlContainer installs it in the core layer (mfc/occ.h);
// from then on a dialog template item naming a control by ProgID or
// "{class id}" makes that control, with the item's persisted properties
// encoded into its stream and loaded through IPersistStreamInit::Load, and
// CWnd::CreateControl makes one anywhere.
//
// Each control has a site: a window of the class AFX_CONTROL_SITE_CLASS
// with the control's id (what GetDlgItem answers and DDX_Control attaches
// to), and the site object the control talks to (client site, in-place
// site with its windowless form, control site, ambient properties, view
// and property notifications). A windowed control's window fills its site
// window; a windowless one is drawn by the site through IViewObject::Draw
// and gets the site window's input through OnWindowMessage. A control
// invisible at run time shows nothing in user mode. The control's events
// and property notifications go to the parent's event sink map.
//
// Ambient properties: the parent window's OnAmbientProperty answers first
// (a design-mode container answers UserMode FALSE; one that leaves the
// value empty does not answer it); otherwise UserMode is what the
// container's mode says (SetContainerMode: TRUE by default), BackColor and
// ForeColor the dialog's system colours, Font a standard font object of the
// dialog's font, DisplayName the item's caption.
//
// A key message in a dialog goes first to the control that has the focus
// (IOleInPlaceActiveObject::TranslateAccelerator): a key it takes, as a
// combo box takes the arrows, never moves the dialog's focus.
#pragma once

#include <activex/activex_export.h>
#include <activex/ole.h>
#include <com/atl.h>
#include <mfc/occ.h>

#include <memory>
#include <string>

namespace activex {
class CSiteObject;
class CEventSink;
} // namespace activex

inline constexpr const char* AFX_CONTROL_SITE_CLASS = "AfxOleControlSite";

ACTIVEX_API void AfxEnableControlContainer();

namespace activex {

// What the container answers for UserMode where the window does not: run
// time (TRUE), design time (FALSE, as a form designer hosts controls), or
// no answer at all (the control then decides). Changing it tells every
// hosted control and shows or hides those invisible at run time.
enum class ContainerMode { run, design, unanswered };
ACTIVEX_API void SetContainerMode(ContainerMode mode);
ACTIVEX_API ContainerMode GetContainerMode();

} // namespace activex

class ACTIVEX_API COleControlSite {
public:
    ~COleControlSite();
    COleControlSite(const COleControlSite&) = delete;
    COleControlSite& operator=(const COleControlSite&) = delete;

    // The site of a window of the class, or null.
    static COleControlSite* FromHandle(HWND hwnd);

    UINT GetID() const { return m_id; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The window the control lives in (the dialog).
    CWnd* GetContainerWindow() const;
    IUnknown* GetControlUnknown() const { return m_control; }
    const CLSID& GetClassID() const { return m_clsid; }
    DWORD GetMiscStatus() const { return m_miscStatus; }
    const std::string& GetDisplayName() const { return m_name; }
    BOOL IsWindowless() const;
    // Whether the site shows the control: not for one invisible at run time in user mode.
    BOOL IsShown() const { return m_shown; }
    // The control's extent in pixels.
    SIZE ExtentInPixels() const;

    // Makes the control in parent as the window of wnd (null: a plain window),
    // loading persist or the named properties; null, with the reason
    // reported, when it cannot be made.
    static COleControlSite* Create(CWnd* wnd, CWnd& parent, REFCLSID clsid, LPCSTR name, DWORD style, const RECT& rect,
                                   UINT id, IStream* persist, const std::vector<AFX_DLGPROPERTY>& properties);

    // The site window's messages the site keeps (its size, painting of a
    // windowless control, input for it); handled says whether it took one.
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    void Paint(CDC& dc, const RECT& bounds);
    // The ambient property dispid; DISP_E_MEMBERNOTFOUND for one not answered.
    HRESULT GetAmbient(DISPID dispid, VARIANT& value);
    // An event or property notification of the control, to the parent's map.
    void Dispatch(AFX_EVENT& event);
    // The key message offered to the control; TRUE when it took it.
    BOOL TranslateAccelerator(MSG* msg);
    // An ambient property changed (DISPID_UNKNOWN: any): the control is
    // told, and a control invisible at run time shown or hidden.
    void AmbientChanged(DISPID dispid);

private:
    COleControlSite() = default;
    HRESULT Load(IStream* persist, const std::vector<AFX_DLGPROPERTY>& properties);
    // The site and every sink in one call, when the control offers it.
    HRESULT QuickActivate(bool& done);
    HRESULT Connect();
    void Teardown();
    BOOL UserMode();

    HWND m_hWnd = nullptr;
    HWND m_parent = nullptr;
    UINT m_id = 0;
    CLSID m_clsid{};
    DWORD m_miscStatus = 0;
    BOOL m_shown = TRUE;
    BOOL m_visible = FALSE; // the style asked for it
    std::string m_name;
    CComPtr<IUnknown> m_control;
    CComPtr<IOleObject> m_object;
    CComObject<activex::CSiteObject>* m_site = nullptr;
    CComObject<activex::CEventSink>* m_events = nullptr;
    CComPtr<IUnknown> m_siteHold;
    CComPtr<IUnknown> m_eventsHold;
    CComPtr<IConnectionPoint> m_eventPoint;
    CComPtr<IConnectionPoint> m_propertyPoint;
    DWORD m_eventCookie = 0;
    DWORD m_propertyCookie = 0;

    friend class activex::CSiteObject;
};
