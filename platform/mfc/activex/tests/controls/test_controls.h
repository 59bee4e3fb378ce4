// The test control module's identities: a windowed dial with a font, a
// windowless lamp, and a beacon (a lamp invisible at run time), with their
// type library, properties and events.
#pragma once

#include <activex/font.h>
#include <activex/ole.h>
#include <com/typeinfo.h>

// This declaration also supplies the IID_IDial constant whose address the dial's descriptor takes
// further down, as the ILamp line does for IID_ILamp.
COM_DECLARE_INTERFACE(IDial, "6C1D2E30-A4B5-4C6D-8E7F-901A2B3C4D01");
COM_DECLARE_INTERFACE(ILamp, "6C1D2E31-A4B5-4C6D-8E7F-901A2B3C4D01");
// The event sets have ids but no C++ interface: a sink implements plain IDispatch and is connected
// under one of these ids.
inline constexpr IID DIID__DialEvents = com::MakeGuid("6C1D2E32-A4B5-4C6D-8E7F-901A2B3C4D01");
inline constexpr IID DIID__LampEvents = com::MakeGuid("6C1D2E33-A4B5-4C6D-8E7F-901A2B3C4D01");
inline constexpr CLSID CLSID_Dial = com::MakeGuid("6C1D2E34-A4B5-4C6D-8E7F-901A2B3C4D01");
inline constexpr CLSID CLSID_Lamp = com::MakeGuid("6C1D2E35-A4B5-4C6D-8E7F-901A2B3C4D01");
inline constexpr CLSID CLSID_Beacon = com::MakeGuid("6C1D2E37-A4B5-4C6D-8E7F-901A2B3C4D01");
// The dial's own page: its value and caption, written to every object on Apply.
inline constexpr CLSID CLSID_DialPage = com::MakeGuid("6C1D2E38-A4B5-4C6D-8E7F-901A2B3C4D01");
constexpr UINT IDD_DIAL_PAGE = 9150;
constexpr UINT IDS_DIAL_PAGE_TITLE = 9151;
constexpr int IDC_PAGE_VALUE = 9152;
constexpr int IDC_PAGE_CAPTION = 9153;
inline constexpr GUID LIBID_VogTestControls = com::MakeGuid("6C1D2E36-A4B5-4C6D-8E7F-901A2B3C4D01");

// Adds no methods to IDispatch, so the members in dialMembers are reached by dispid through Invoke
// and not through the vtable. The protected destructor stops code from deleting a control through
// an interface pointer; lifetime belongs to AddRef and Release.
struct IDial : IDispatch {
protected:
    ~IDial() = default;
};
// Bare like IDial, and shared by the lamp and the beacon.
struct ILamp : IDispatch {
protected:
    ~ILamp() = default;
};

// A dispid has meaning only within its own interface, so 1 can be Value in IDial, Turned in the
// dial's events, Lit in ILamp and Clicked in the lamp's events without a clash. Within IDial the
// numbers must stay distinct, also from the stock ones such as DISPID_CAPTION.
constexpr DISPID DISPID_DIAL_VALUE = 1;
constexpr DISPID DISPID_DIAL_SOURCE = 3;
constexpr DISPID DISPID_DIAL_TURNED = 1;
constexpr DISPID DISPID_LAMP_LIT = 1;
constexpr DISPID DISPID_LAMP_CLICKED = 1;
// What the dial was told of its ambient UserMode: 1 TRUE, 0 FALSE, -1 not answered.
constexpr DISPID DISPID_DIAL_USERMODE = 4;
// The ambient flags its container's quick activation gave; -1 without one.
constexpr DISPID DISPID_DIAL_QUICKFLAGS = 5;

namespace test_controls {

// One-parameter lists for the setters in the member tables. The type given here is the one a
// setter's argument is declared with, so a row must pair it with the same type in its getter:
// color goes with VT_UI4, boolean with VT_BOOL.
inline constexpr com::ParamDesc i4[] = {{u"pVal", VT_I4}};
inline constexpr com::ParamDesc bstr[] = {{u"pVal", VT_BSTR}};
inline constexpr com::ParamDesc color[] = {{u"pVal", VT_UI4}};
inline constexpr com::ParamDesc boolean[] = {{u"pVal", VT_BOOL}};
inline constexpr com::ParamDesc unknown[] = {{u"pVal", VT_UNKNOWN}};
inline constexpr com::ParamDesc dispatch[] = {{u"pVal", VT_DISPATCH}};

// A property takes one row per kind of access, all under the same dispid and told apart by the
// invoke kind. A getter has no parameters and names its type in the last column; a setter has one
// parameter and VT_EMPTY there. SeenUserMode and QuickFlags have no setter row and are read-only.
// DataSource can be set by reference only, while Font accepts both a plain put and a put by
// reference.
inline constexpr com::FuncDesc dialMembers[] = {
    {DISPID_DIAL_VALUE, com::INVOKE_PROPERTYGET, u"Value", u"property Value", {}, VT_I4},
    {DISPID_DIAL_VALUE, com::INVOKE_PROPERTYPUT, u"Value", u"property Value", i4, VT_EMPTY},
    {DISPID_CAPTION, com::INVOKE_PROPERTYGET, u"Caption", u"property Caption", {}, VT_BSTR},
    {DISPID_CAPTION, com::INVOKE_PROPERTYPUT, u"Caption", u"property Caption", bstr, VT_EMPTY},
    {DISPID_BACKCOLOR, com::INVOKE_PROPERTYGET, u"BackColor", u"property BackColor", {}, VT_UI4},
    {DISPID_BACKCOLOR, com::INVOKE_PROPERTYPUT, u"BackColor", u"property BackColor", color, VT_EMPTY},
    {DISPID_ENABLED, com::INVOKE_PROPERTYGET, u"Enabled", u"property Enabled", {}, VT_BOOL},
    {DISPID_ENABLED, com::INVOKE_PROPERTYPUT, u"Enabled", u"property Enabled", boolean, VT_EMPTY},
    {DISPID_DIAL_SOURCE, com::INVOKE_PROPERTYGET, u"DataSource", u"property DataSource", {}, VT_UNKNOWN},
    {DISPID_DIAL_SOURCE, com::INVOKE_PROPERTYPUTREF, u"DataSource", u"property DataSource", unknown, VT_EMPTY},
    {DISPID_DIAL_USERMODE, com::INVOKE_PROPERTYGET, u"SeenUserMode", u"property SeenUserMode", {}, VT_I4},
    {DISPID_DIAL_QUICKFLAGS, com::INVOKE_PROPERTYGET, u"QuickFlags", u"property QuickFlags", {}, VT_I4},
    {DISPID_FONT, com::INVOKE_PROPERTYGET, u"Font", u"property Font", {}, VT_DISPATCH},
    {DISPID_FONT, com::INVOKE_PROPERTYPUT, u"Font", u"property Font", dispatch, VT_EMPTY},
    {DISPID_FONT, com::INVOKE_PROPERTYPUTREF, u"Font", u"property Font", dispatch, VT_EMPTY},
};
// The flag is true for the interfaces the controls implement and false for the event sets, which a
// sink implements.
inline constexpr com::InterfaceDesc dial{u"IDial", &IID_IDial, true, u"Dial Interface", dialMembers};
// Listed in declared order. IDispatch passes arguments last first, so a sink that reads DISPPARAMS
// itself finds Caption in rgvarg[0] and Value in rgvarg[1].
inline constexpr com::ParamDesc turned[] = {{u"Value", VT_I4}, {u"Caption", VT_BSTR}};
inline constexpr com::FuncDesc dialEventMembers[] = {
    {DISPID_DIAL_TURNED, com::INVOKE_FUNC, u"Turned", u"The value changed by the user", turned, VT_EMPTY},
};
inline constexpr com::InterfaceDesc dialEvents{u"_DialEvents", &DIID__DialEvents, false, u"Dial Events",
                                               dialEventMembers};
// The extents have no dispid, so they are raw entries with a size of 4 bytes; the others name a
// dispid and a type and leave the size 0. The last column is the property page that edits the
// entry, null for Enabled. Font also names the class of the object it holds. DataSource,
// SeenUserMode and QuickFlags are absent and so are not persisted.
inline constexpr com::PersistedProperty dialPersisted[] = {
    {u"_cx", DISPID_UNKNOWN, VT_EMPTY, 4, nullptr, nullptr},
    {u"_cy", DISPID_UNKNOWN, VT_EMPTY, 4, nullptr, nullptr},
    {u"Value", DISPID_DIAL_VALUE, VT_I4, 0, nullptr, &CLSID_DialPage},
    {u"Caption", DISPID_CAPTION, VT_BSTR, 0, nullptr, &CLSID_DialPage},
    {u"BackColor", DISPID_BACKCOLOR, VT_UI4, 0, nullptr, &CLSID_StockColorPage},
    {u"Enabled", DISPID_ENABLED, VT_BOOL, 0, nullptr, nullptr},
    {u"Font", DISPID_FONT, VT_DISPATCH, 0, &CLSID_StdFont, &CLSID_StockFontPage},
};
inline constexpr com::CoclassDesc dialClass{u"Dial", &CLSID_Dial, u"Dial Control", &dial, &dialEvents, dialPersisted};

// Reuses the shared parameter lists; both lamp properties can be read and written.
inline constexpr com::FuncDesc lampMembers[] = {
    {DISPID_LAMP_LIT, com::INVOKE_PROPERTYGET, u"Lit", u"property Lit", {}, VT_BOOL},
    {DISPID_LAMP_LIT, com::INVOKE_PROPERTYPUT, u"Lit", u"property Lit", boolean, VT_EMPTY},
    {DISPID_BACKCOLOR, com::INVOKE_PROPERTYGET, u"BackColor", u"property BackColor", {}, VT_UI4},
    {DISPID_BACKCOLOR, com::INVOKE_PROPERTYPUT, u"BackColor", u"property BackColor", color, VT_EMPTY},
};
inline constexpr com::InterfaceDesc lamp{u"ILamp", &IID_ILamp, true, u"Lamp Interface", lampMembers};
inline constexpr com::FuncDesc lampEventMembers[] = {
    {DISPID_LAMP_CLICKED, com::INVOKE_FUNC, u"Clicked", u"The lamp was clicked", {}, VT_EMPTY},
};
inline constexpr com::InterfaceDesc lampEvents{u"_LampEvents", &DIID__LampEvents, false, u"Lamp Events",
                                               lampEventMembers};
// No entry names a property page, unlike the dial's list.
inline constexpr com::PersistedProperty lampPersisted[] = {
    {u"_cx", DISPID_UNKNOWN, VT_EMPTY, 4, nullptr, nullptr},
    {u"_cy", DISPID_UNKNOWN, VT_EMPTY, 4, nullptr, nullptr},
    {u"Lit", DISPID_LAMP_LIT, VT_BOOL, 0, nullptr, nullptr},
    {u"BackColor", DISPID_BACKCOLOR, VT_UI4, 0, nullptr, nullptr},
};
inline constexpr com::CoclassDesc lampClass{u"Lamp", &CLSID_Lamp, u"Lamp Control", &lamp, &lampEvents, lampPersisted};
// Differs from the lamp only in name, class id and description. Interface, events and persisted
// list are the same objects, so a change to any of them changes both controls.
inline constexpr com::CoclassDesc beaconClass{u"Beacon", &CLSID_Beacon, u"Beacon Control",
                                              &lamp,     &lampEvents,   lampPersisted};

// An interface or class described above becomes part of the library only by being listed here. The
// tables refer to one another by address, which works across source files because an inline
// constexpr variable is one object in the whole program.
inline constexpr const com::InterfaceDesc* interfaces[] = {&dial, &dialEvents, &lamp, &lampEvents};
inline constexpr const com::CoclassDesc* coclasses[] = {&dialClass, &lampClass, &beaconClass};
inline constexpr com::TypeLibDesc library{
    u"VogTestControls", &LIBID_VogTestControls, 1, 0, 0, u"Vog test controls", interfaces, {}, coclasses};

} // namespace test_controls
