// The test control module: a windowed dial and a windowless lamp, each with
// typed properties, a persisted property list and an event, registered as
// controls with their type library.
#include "test_controls.h"

#include <activex/control.h>
#include <activex/persist_impl.h>
#include <activex/proppage.h>
#include <com/atl.h>
#include <com/atl/typed_dispatch.h>
#include <com/control_registration.h>
#include <com/data_binding.h>
#include <mfc/dialog.h>
#include <mfc/resource.h>
#include <win32/codepage.h>

#include <algorithm>

namespace {

// Shared by the three controls. The module path is found from the address of this function, so it
// names the binary that contains this code, whichever process has loaded it.
HRESULT UpdateControlRegistry(REFCLSID clsid, const com::ControlRegistration& registration, BOOL doRegister)
{
    std::string path = com::ModulePathOf(reinterpret_cast<const void*>(&UpdateControlRegistry));
    if (!doRegister) {
        // The controls share one type library, so when several are unregistered in turn, the later
        // calls find it already gone. Its result is therefore dropped and the caller gets that of
        // the class entry alone.
        HRESULT hr = com::UnregisterControlEntry(clsid, registration);
        com::UnregisterTypeLibrary(test_controls::library);
        return hr;
    }
    HRESULT hr = com::RegisterControlEntry(clsid, registration, path);
    // The type library is registered only after the class entry has succeeded; otherwise the
    // entry's error is returned and the library is left alone.
    return SUCCEEDED(hr) ? com::RegisterTypeLibrary(test_controls::library, path) : hr;
}

// Its value can change in three ways: a property put in InvokeMember, an arrow key in
// OnTranslateAccelerator and a click in ProcessWindowMessage. Each one announces the property
// before the view, and the click alone also fires the turned event.
class CDial : public CComObjectRootEx<CComSingleThreadModel>,
              public CComCoClass<CDial, &CLSID_Dial>,
              public activex::CComControl<CDial>,
              public IDispatchTypeImpl<CDial, IDial, &test_controls::dial>,
              public IConnectionPointContainerImpl<CDial>,
              public IConnectionPointImpl<CDial, &DIID__DialEvents>,
              public IConnectionPointImpl<CDial, &IID_IPropertyNotifySink>,
              public IPersistStreamInitImpl<CDial, &test_controls::dialClass>,
              public ISupportErrorInfoImpl<&IID_IDial> {
public:
    static constexpr DWORD miscStatus = OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT |
        OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;

    // m_bWindowOnly makes the control ask for a window of its own even where the container could
    // host it without one.
    CDial() : CComControl(test_controls::dialClass, miscStatus, {120, 40}) { m_bWindowOnly = TRUE; }

    static HRESULT UpdateRegistry(BOOL doRegister)
    {
        static const com::ControlRegistration registration{
            {"VogTest.Dial.1", "VogTest.Dial", "Dial Control", "Apartment"}, &test_controls::library, "131473"};
        return UpdateControlRegistry(CLSID_Dial, registration, doRegister);
    }

    // IPersist is not a direct base. COM_INTERFACE_ENTRY2 reaches it through IPersistStreamInit,
    // so both interfaces answer from the same implementation.
    BEGIN_COM_MAP(CDial)
    COM_INTERFACE_ENTRY(IDial)
    COM_INTERFACE_ENTRY(IDispatch)
    CONTROL_BASE_INTERFACE_ENTRIES()
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    COM_INTERFACE_ENTRY(IPersistStreamInit)
    COM_INTERFACE_ENTRY2(IPersist, IPersistStreamInit)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    BEGIN_CONNECTION_POINT_MAP(CDial)
    CONNECTION_POINT_ENTRY(DIID__DialEvents)
    CONNECTION_POINT_ENTRY(IID_IPropertyNotifySink)
    END_CONNECTION_POINT_MAP()

    using Events = IConnectionPointImpl<CDial, &DIID__DialEvents>;

    // Serves reads and writes of all properties. The V_ macros read the variant without checking
    // its type, so args[0] must already have the type the member declares. A write that is vetoed
    // or rejected returns before the dirty flag is set and before anything is announced.
    HRESULT InvokeMember(const com::FuncDesc& member, VARIANT* args, VARIANT* result)
    {
        if (member.invkind == com::INVOKE_PROPERTYGET) {
            // Sets only the type from the member's description; Get then fills in the matching
            // field of the union.
            V_VT(result) = member.result;
            return Get(member.memid, *result);
        }
        // Sinks are asked before anything is stored, so a veto leaves the old value in place.
        if (FireOnRequestEdit(member.memid) == S_FALSE)
            return S_FALSE;
        switch (member.memid) {
        case DISPID_DIAL_VALUE:
            // Keeps the value at zero or above: a put of -1 gives E_INVALIDARG with an error text
            // and leaves m_value as it was.
            if (V_I4(&args[0]) < 0)
                return Error(u"A dial cannot turn below zero.", IID_IDial, E_INVALIDARG);
            m_value = V_I4(&args[0]);
            break;
        case DISPID_CAPTION: m_caption = V_BSTR(&args[0]); break;
        // Stored untranslated, so a system colour stays an index and follows the palette at each
        // drawing.
        case DISPID_BACKCOLOR: m_color = V_UI4(&args[0]); break;
        case DISPID_ENABLED: m_enabled = V_BOOL(&args[0]) != VARIANT_FALSE; break;
        case DISPID_DIAL_SOURCE: m_source = V_UNKNOWN(&args[0]); break;
        case DISPID_FONT:
            // QueryInterface writes straight into the raw pointer, so the old font has to be
            // released first or its reference would leak. A null dispatch pointer simply leaves
            // the dial without a font.
            m_font.Release();
            if (V_DISPATCH(&args[0]) && FAILED(V_DISPATCH(&args[0])->QueryInterface(&m_font.p)))
                return DISP_E_TYPEMISMATCH;
            break;
        default: return DISP_E_MEMBERNOTFOUND;
        }
        // Only an accepted put gets here. The new value is already stored, so a sink that reads
        // the property back during the notice sees it.
        SetDirty(TRUE);
        FireOnChanged(member.memid);
        FireViewChange();
        return S_OK;
    }

    HRESULT OnDraw(CDC& dc, const RECT& bounds) override
    {
        COLORREF fill = 0;
        // The stored colour may be a system colour index, which GDI cannot use as an RGB value.
        // Translating it first means that a failure returns before anything is painted.
        if (HRESULT hr = OleTranslateColor(m_color, nullptr, &fill); FAILED(hr))
            return hr;
        dc.FillSolidRect(&bounds, fill);
        CRect text(bounds);
        CString label;
        // A caption without a string has a null m_str, and building a string view from null is
        // undefined, hence the substitute. With the initial members the label reads "Dial 0".
        label.Format("%s %ld",
                     win32::WideToMultiByte(std::u16string_view(m_caption.m_str ? m_caption.m_str : u"")).c_str(),
                     static_cast<long>(m_value));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(m_enabled ? RGB(0, 0, 0) : RGB(128, 128, 128));
        HFONT font = nullptr;
        CFont* old = nullptr;
        // old stays null unless a font was really selected, and the restore below depends on that.
        // The device context belongs to the caller, so it must not go back with the dial's font
        // still in it.
        if (m_font && SUCCEEDED(m_font->get_hFont(&font)) && font)
            old = dc.SelectObject(CFont::FromHandle(font));
        dc.DrawText(label, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (old)
            dc.SelectObject(old);
        return S_OK;
    }

    // The dial takes the up and down arrows from the dialog: they turn it.
    HRESULT OnTranslateAccelerator(MSG* message) override
    {
        // S_FALSE tells the caller that the key was not used, so it can go on to its own handling;
        // S_OK below claims the key.
        if (message->message != WM_KEYDOWN || (message->wParam != VK_UP && message->wParam != VK_DOWN))
            return S_FALSE;
        // The lower limit holds here too: at 0 the down arrow gives max(-1, 0) = 0. The notices
        // are sent even so.
        m_value = std::max<LONG>(m_value + (message->wParam == VK_UP ? 1 : -1), 0);
        SetDirty(TRUE);
        FireOnChanged(DISPID_DIAL_VALUE);
        FireViewChange();
        return S_OK;
    }

    BOOL ProcessWindowMessage(UINT message, WPARAM, LPARAM, LRESULT& result) override
    {
        // A disabled dial lets the click pass as unhandled and leaves result untouched.
        if (message != WM_LBUTTONDOWN || !m_enabled)
            return FALSE;
        ++m_value;
        FireOnChanged(DISPID_DIAL_VALUE);
        FireViewChange();
        VARIANT args[2];
        VariantInit(&args[0]);
        V_VT(&args[0]) = VT_I4;
        V_I4(&args[0]) = m_value;
        VariantInit(&args[1]);
        V_VT(&args[1]) = VT_BSTR;
        // The variant only borrows the caption's string. Neither element may be cleared
        // afterwards, because VariantClear would free a string that m_caption still owns.
        V_BSTR(&args[1]) = m_caption.m_str;
        activex::FireEvent(static_cast<Events&>(*this), DISPID_DIAL_TURNED, args, 2);
        result = 0;
        return TRUE;
    }

    HRESULT QuickActivate(QACONTAINER* container, QACONTROL* control) override
    {
        // The base goes first: the container structure is read only once the base has accepted it,
        // and a failed call leaves the recorded flags as they were.
        HRESULT hr = CComControl::QuickActivate(container, control);
        if (SUCCEEDED(hr))
            m_quickFlags = static_cast<LONG>(container->dwAmbientFlags);
        return hr;
    }

    void OnSetClientSite() override
    {
        // Also runs when the site is taken away. Returning here keeps the mode seen with the last
        // site, so it can still be read afterwards.
        if (!m_spClientSite)
            return;
        BOOL userMode = TRUE;
        // 1 is user mode, 0 is design mode, and -1 means that the site did not supply the ambient
        // property.
        m_seenUserMode = SUCCEEDED(GetAmbientUserMode(userMode)) ? (userMode ? 1 : 0) : -1;
    }

private:
    // Fills in the value but not the type, which InvokeMember has set. Whatever it returns belongs
    // to the caller, so strings are copied and interface pointers carry a reference of their own.
    HRESULT Get(DISPID dispid, VARIANT& result)
    {
        switch (dispid) {
        case DISPID_DIAL_VALUE: V_I4(&result) = m_value; return S_OK;
        case DISPID_CAPTION: return m_caption.CopyTo(&V_BSTR(&result));
        case DISPID_BACKCOLOR: V_UI4(&result) = m_color; return S_OK;
        case DISPID_ENABLED: V_BOOL(&result) = m_enabled ? VARIANT_TRUE : VARIANT_FALSE; return S_OK;
        case DISPID_DIAL_SOURCE:
            // Assigning to the union copies the bare pointer, so the caller's reference has to be
            // added by hand.
            V_UNKNOWN(&result) = m_source;
            if (m_source)
                m_source->AddRef();
            return S_OK;
        case DISPID_DIAL_USERMODE: V_I4(&result) = m_seenUserMode; return S_OK;
        case DISPID_DIAL_QUICKFLAGS: V_I4(&result) = m_quickFlags; return S_OK;
        case DISPID_FONT:
            // Set to null first, so a dial without a font returns a valid empty object and S_OK.
            V_DISPATCH(&result) = nullptr;
            return m_font ? m_font->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&V_DISPATCH(&result)))
                          : S_OK;
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }

    LONG m_value = 0;
    CComBSTR m_caption{u"Dial"};
    OLE_COLOR m_color = 0x80000000u | COLOR_WINDOW;
    bool m_enabled = true;
    CComPtr<IUnknown> m_source;
    CComPtr<IFont> m_font;
    // -2 means that no site has been set yet, which keeps it apart from the three results of
    // OnSetClientSite.
    LONG m_seenUserMode = -2;
    // -1 until a quick activation succeeds.
    LONG m_quickFlags = -1;
};

// Unlike the dial it does not insist on a window, so it can run windowless. It is also the base of
// CBeacon, which takes over its drawing, properties and events.
class CLamp : public CComObjectRootEx<CComSingleThreadModel>,
              public CComCoClass<CLamp, &CLSID_Lamp>,
              public activex::CComControl<CLamp>,
              public IDispatchTypeImpl<CLamp, ILamp, &test_controls::lamp>,
              public IConnectionPointContainerImpl<CLamp>,
              public IConnectionPointImpl<CLamp, &DIID__LampEvents>,
              public IConnectionPointImpl<CLamp, &IID_IPropertyNotifySink>,
              public IPersistStreamInitImpl<CLamp, &test_controls::lampClass> {
public:
    static constexpr DWORD miscStatus = OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT |
        OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;

    CLamp() : CLamp(test_controls::lampClass, miscStatus) {}

    static HRESULT UpdateRegistry(BOOL doRegister)
    {
        static const com::ControlRegistration registration{
            {"VogTest.Lamp.1", "VogTest.Lamp", "Lamp Control", "Apartment"}, &test_controls::library, "131473"};
        return UpdateControlRegistry(CLSID_Lamp, registration, doRegister);
    }

    // A query for IID_DataSource is answered with the ILamp pointer, so the lamp can be bound as a
    // data source without a separate interface.
    BEGIN_COM_MAP(CLamp)
    COM_INTERFACE_ENTRY(ILamp)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY_IID(IID_DataSource, ILamp)
    CONTROL_BASE_INTERFACE_ENTRIES()
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    COM_INTERFACE_ENTRY(IPersistStreamInit)
    COM_INTERFACE_ENTRY2(IPersist, IPersistStreamInit)
    END_COM_MAP()

    BEGIN_CONNECTION_POINT_MAP(CLamp)
    CONNECTION_POINT_ENTRY(DIID__LampEvents)
    CONNECTION_POINT_ENTRY(IID_IPropertyNotifySink)
    END_CONNECTION_POINT_MAP()

    using Events = IConnectionPointImpl<CLamp, &DIID__LampEvents>;

    HRESULT InvokeMember(const com::FuncDesc& member, VARIANT* args, VARIANT* result)
    {
        // There are two properties, so every member other than the lit state is treated as the
        // colour. A third one would need its own branch in both the read and the write path.
        bool lit = member.memid == DISPID_LAMP_LIT;
        if (member.invkind == com::INVOKE_PROPERTYGET) {
            V_VT(result) = member.result;
            if (lit)
                V_BOOL(result) = m_lit ? VARIANT_TRUE : VARIANT_FALSE;
            else
                V_UI4(result) = m_color;
            return S_OK;
        }
        if (FireOnRequestEdit(member.memid) == S_FALSE)
            return S_FALSE;
        if (lit)
            m_lit = V_BOOL(&args[0]) != VARIANT_FALSE;
        else
            m_color = V_UI4(&args[0]);
        SetDirty(TRUE);
        FireOnChanged(member.memid);
        FireViewChange();
        return S_OK;
    }

    HRESULT OnDraw(CDC& dc, const RECT& bounds) override
    {
        // An unlit lamp is always this grey. The colour property is translated only when lit, so a
        // colour that cannot be translated does not stop an unlit lamp from drawing.
        COLORREF fill = RGB(128, 128, 128);
        if (m_lit)
            if (HRESULT hr = OleTranslateColor(m_color, nullptr, &fill); FAILED(hr))
                return hr;
        CBrush brush;
        brush.CreateSolidBrush(fill);
        CBrush* old = dc.SelectObject(&brush);
        // Inset by two on each side: bounds of 0 to 40 give an ellipse between 2 and 38.
        dc.Ellipse(bounds.left + 2, bounds.top + 2, bounds.right - 2, bounds.bottom - 2);
        // The old brush goes back before the local one is destroyed, since GDI does not delete an
        // object that is still selected.
        dc.SelectObject(old);
        return S_OK;
    }

    BOOL ProcessWindowMessage(UINT message, WPARAM, LPARAM, LRESULT& result) override
    {
        if (message != WM_LBUTTONDOWN)
            return FALSE;
        m_lit = !m_lit;
        FireOnChanged(DISPID_LAMP_LIT);
        FireViewChange();
        // Fired last, so a handler that reads the lit state finds it already switched.
        activex::FireEvent(static_cast<Events&>(*this), DISPID_LAMP_CLICKED);
        result = 0;
        return TRUE;
    }

protected:
    // Lets a derived control supply its own class description and status bits while keeping the
    // lamp's size.
    CLamp(const com::CoclassDesc& coclass, DWORD misc) : CComControl(coclass, misc, {40, 40}) {}

private:
    bool m_lit = false;
    OLE_COLOR m_color = RGB(255, 200, 0);
};

// A lamp that a container in user mode does not show, as a data source
// shows nothing at run time.
class CBeacon : public CLamp {
public:
    using _CreatorClass = CComCreator<CComObject<CBeacon>>;

    // Adds one status bit to the lamp's. The creator declared above replaces the one inherited
    // through CLamp, which would build plain lamps.
    CBeacon() : CLamp(test_controls::beaconClass, miscStatus | OLEMISC_INVISIBLEATRUNTIME) {}

    static HRESULT UpdateRegistry(BOOL doRegister)
    {
        static const com::ControlRegistration registration{
            {"VogTest.Beacon.1", "VogTest.Beacon", "Beacon Control", "Apartment"}, &test_controls::library, "132497"};
        return UpdateControlRegistry(CLSID_Beacon, registration, doRegister);
    }

    // The inherited persistence is bound to the lamp's class description, so the beacon has to
    // name its own class, or a container would save it as a lamp.
    HRESULT GetClassID(CLSID* clsid) override
    {
        if (!clsid)
            return E_POINTER;
        *clsid = CLSID_Beacon;
        return S_OK;
    }
};

// Shows the first object's value and caption; typing makes it dirty, and
// Apply writes both to every object.
class CDialPage : public CComObjectRootEx<CComSingleThreadModel>,
                  public CComCoClass<CDialPage, &CLSID_DialPage>,
                  public activex::CPropertyPageImpl {
public:
    CDialPage()
        : CPropertyPageImpl(AfxModuleOf(reinterpret_cast<const void*>(&UpdateControlRegistry)), IDD_DIAL_PAGE,
                            {120, 40}, IDS_DIAL_PAGE_TITLE)
    {
        // A static initialiser runs once, when the first page is built, so later pages do not
        // register the strings and the template again. The base has only been given their
        // identifiers by then.
        static const bool registered = [] {
            AfxRegisterStrings(LANG_ENGLISH_US, {{IDS_DIAL_PAGE_TITLE, "Dial"}});
            AFX_DLGTEMPLATE page{IDD_DIAL_PAGE, "", WS_CHILD, {}};
            page.items.push_back(AFX_DLGITEM{IDC_STATIC, "Static", "Value:", SS_RIGHT});
            page.items.push_back(AFX_DLGITEM{IDC_PAGE_VALUE, "Edit", "", WS_BORDER | WS_TABSTOP});
            page.items.push_back(AFX_DLGITEM{IDC_STATIC, "Static", "Caption:", SS_RIGHT});
            page.items.push_back(AFX_DLGITEM{IDC_PAGE_CAPTION, "Edit", "", WS_BORDER | WS_TABSTOP});
            return AfxRegisterDialogTemplate(std::move(page));
        }();
        (void)registered;
    }

    static HRESULT UpdateRegistry(BOOL doRegister)
    {
        static const com::ClassRegistration registration{"VogTest.DialPage.1", "VogTest.DialPage", "Dial Page",
                                                         "Apartment"};
        // The page is a plain class and not a control, so it skips the helper above and registers
        // no type library.
        if (!doRegister)
            return com::UnregisterClassEntry(CLSID_DialPage, registration);
        return com::RegisterClassEntry(CLSID_DialPage, registration,
                                       com::ModulePathOf(reinterpret_cast<const void*>(&UpdateControlRegistry)));
    }

    BEGIN_COM_MAP(CDialPage)
    PROPERTY_PAGE_INTERFACE_ENTRIES()
    END_COM_MAP()

    BOOL ProcessPageMessage(UINT message, WPARAM wParam, LPARAM, LRESULT&) override
    {
        if (message == WM_INITDIALOG) {
            // Setting the text of an edit box sends EN_CHANGE at once. Without this flag, opening
            // the page would already mark it as edited.
            m_filling = true;
            CComDispatchDriver first(Object(0));
            CComVariant value, caption;
            // Both values are read and converted before either box is written, so a failure leaves
            // both blank instead of filling just one. A first object without IDispatch ends here
            // too.
            if (first.p && SUCCEEDED(first.GetProperty(DISPID_DIAL_VALUE, &value)) &&
                SUCCEEDED(first.GetProperty(DISPID_CAPTION, &caption)) && SUCCEEDED(value.ChangeType(VT_BSTR)) &&
                SUCCEEDED(caption.ChangeType(VT_BSTR))) {
                PageWindow()->SetDlgItemText(IDC_PAGE_VALUE, com::BstrToAnsi(V_BSTR(&value)).c_str());
                PageWindow()->SetDlgItemText(IDC_PAGE_CAPTION, com::BstrToAnsi(V_BSTR(&caption)).c_str());
            }
            m_filling = false;
        } else if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && !m_filling) {
            SetDirty(TRUE);
        }
        // The messages are only observed, never claimed, so the normal dialog handling still
        // follows.
        return FALSE;
    }

    HRESULT OnApply() override
    {
        CString value, caption;
        PageWindow()->GetDlgItemText(IDC_PAGE_VALUE, value);
        PageWindow()->GetDlgItemText(IDC_PAGE_CAPTION, caption);
        // atol reads leading digits and yields 0 when there are none: "12ab" becomes 12 and "ab"
        // becomes 0.
        CComVariant number(static_cast<LONG>(atol(value.GetString())));
        CComVariant text(caption.GetString());
        for (ULONG i = 0; i < ObjectCount(); ++i) {
            CComDispatchDriver object(Object(i));
            // The first failure ends the loop, and objects already written keep their new values.
            // With -5 the first dial refuses the value, so its caption is not written either.
            HRESULT hr = object.p ? object.PutProperty(DISPID_DIAL_VALUE, &number) : E_NOINTERFACE;
            if (SUCCEEDED(hr))
                hr = object.PutProperty(DISPID_CAPTION, &text);
            if (FAILED(hr))
                return hr;
        }
        return S_OK;
    }

private:
    bool m_filling = false;
};

CComModule _Module;

// Ties each class identifier to the C++ class that is created for it; a new control needs a line
// here to be creatable. The table is passed to _Module.Init during static initialisation, before
// the exported functions can be called.
BEGIN_OBJECT_MAP(ObjectMap)
OBJECT_ENTRY(CLSID_Dial, CDial)
OBJECT_ENTRY(CLSID_Lamp, CLamp)
OBJECT_ENTRY(CLSID_Beacon, CBeacon)
OBJECT_ENTRY(CLSID_DialPage, CDialPage)
END_OBJECT_MAP()

[[maybe_unused]] const bool initialised = (_Module.Init(ObjectMap), true);

} // namespace

// Stands outside the unnamed namespace because exported functions need external linkage. _Module
// is still visible from here within this source.
DECLARE_COM_SERVER_EXPORTS(_Module)
