// A small control for the control base's tests: a swatch of one colour, 16
// pixels square, with an event dispinterface and property notifications.
#pragma once

#include <activex/control.h>
#include <activex/persist_impl.h>

#include <com/atl.h>
#include <com/atl/typed_dispatch.h>
#include <com/typeinfo.h>

COM_DECLARE_INTERFACE(ISwatch, "5B0E3A20-91C4-4D57-8E2A-3F6B7C8D9E01");
inline constexpr IID DIID__SwatchEvents = com::MakeGuid("5B0E3A21-91C4-4D57-8E2A-3F6B7C8D9E01");
inline constexpr CLSID CLSID_Swatch = com::MakeGuid("5B0E3A22-91C4-4D57-8E2A-3F6B7C8D9E01");

struct ISwatch : IDispatch {
protected:
    // Protected so that nobody can delete the object through the interface; its life ends with
    // Release.
    ~ISwatch() = default;
};

namespace swatch_types {
inline constexpr com::ParamDesc color[] = {{u"pVal", VT_UI4}};
// Getter and setter share one dispatch id and differ by the kind of invocation, which is what
// InvokeMember tests.
inline constexpr com::FuncDesc members[] = {
    {DISPID_BACKCOLOR, com::INVOKE_PROPERTYGET, u"BackColor", u"property BackColor", {}, VT_UI4},
    {DISPID_BACKCOLOR, com::INVOKE_PROPERTYPUT, u"BackColor", u"property BackColor", color, VT_EMPTY},
};
inline constexpr com::InterfaceDesc swatch{u"ISwatch", &IID_ISwatch, true, u"Swatch Interface", members};
inline constexpr com::InterfaceDesc events{u"_SwatchEvents", &DIID__SwatchEvents, false, u"Swatch Events", {}};
// The list that saving and loading follow; its order is the order in the stream.
inline constexpr com::PersistedProperty persisted[] = {
    {u"BackColor", DISPID_BACKCOLOR, VT_UI4, 0, nullptr, &CLSID_StockColorPage},
};
inline constexpr com::CoclassDesc swatchClass{u"Swatch", &CLSID_Swatch, u"Swatch Control", &swatch, &events, persisted};
} // namespace swatch_types

// Connects the descriptor tables above to the control base: a dispatch call arrives in
// InvokeMember, and painting arrives in OnDraw. Both work on the one field color.
class CSwatch : public CComObjectRootEx<CComSingleThreadModel>,
                public activex::CComControl<CSwatch>,
                public IDispatchTypeImpl<CSwatch, ISwatch, &swatch_types::swatch>,
                public IConnectionPointContainerImpl<CSwatch>,
                public IConnectionPointImpl<CSwatch, &IID_IPropertyNotifySink>,
                public IPersistStreamInitImpl<CSwatch, &swatch_types::swatchClass> {
public:
    CSwatch()
        : CComControl(swatch_types::swatchClass, OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST, {16, 16})
    {
    }

    BEGIN_COM_MAP(CSwatch)
    COM_INTERFACE_ENTRY(ISwatch)
    COM_INTERFACE_ENTRY(IDispatch)
    CONTROL_BASE_INTERFACE_ENTRIES()
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    COM_INTERFACE_ENTRY(IPersistStreamInit)
    END_COM_MAP()

    BEGIN_CONNECTION_POINT_MAP(CSwatch)
    CONNECTION_POINT_ENTRY(IID_IPropertyNotifySink)
    END_CONNECTION_POINT_MAP()

    HRESULT InvokeMember(const com::FuncDesc& member, VARIANT* args, VARIANT* result)
    {
        if (member.invkind == com::INVOKE_PROPERTYGET) {
            V_VT(result) = VT_UI4;
            V_UI4(result) = color;
            return S_OK;
        }
        // Sinks are asked before anything changes. On a refusal the colour and dirty state stay as
        // they were, and the S_FALSE returned is a success code that SUCCEEDED does not tell from
        // S_OK.
        if (FireOnRequestEdit(DISPID_BACKCOLOR) == S_FALSE)
            return S_FALSE;
        // Stored before the notifications go out, so a sink that reads the property back gets the
        // new colour. The argument is read as VT_UI4, the type declared in the member table.
        color = V_UI4(&args[0]);
        SetDirty(TRUE);
        FireOnChanged(DISPID_BACKCOLOR);
        FireViewChange();
        SendOnDataChange();
        return S_OK;
    }

    HRESULT OnDraw(CDC& dc, const RECT& bounds) override
    {
        COLORREF fill = 0;
        // An OLE_COLOR may name a system colour, such as 0x80000005 for the window background, so
        // it must become a real RGB value before painting. If that fails, nothing is drawn.
        HRESULT hr = OleTranslateColor(color, nullptr, &fill);
        if (SUCCEEDED(hr))
            dc.FillSolidRect(&bounds, fill);
        return hr;
    }

    // Public, so tests can set it directly; doing so skips the edit request and the notifications.
    OLE_COLOR color = RGB(0, 128, 0);
    using CComControl::m_bAutoSize;
};
