// The type information of the MFDBCombo library as constant data: IDBCombo
// in vtable order with its argument names, the events, the style
// enumeration, and the coclass with the properties a dialog gives it.
#pragma once

#include <mfdbcombo/mfdbcombo.h>

#include <activex/font.h>
#include <activex/ole.h>
#include <com/typeinfo.h>

namespace mfdbcombo {

// The argument types here must agree with the VARIANT members that CDBCombo::InvokeMember reads: a
// colour is declared VT_UI4 and read with V_UI4. A type changed on one side alone would make it
// read the wrong union member.
inline constexpr com::ParamDesc colorArg[] = {{u"pclr", VT_UI4}};
// Declared as a plain dispatch pointer; InvokeMember asks the object for IFontDisp and answers a
// type mismatch when it has none.
inline constexpr com::ParamDesc fontArg[] = {{u"ppFont", VT_DISPATCH}};
inline constexpr com::ParamDesc boolArg[] = {{u"pbool", VT_BOOL}};
inline constexpr com::ParamDesc textArg[] = {{u"pstrText", VT_BSTR}};
inline constexpr com::ParamDesc bstrArg[] = {{u"pVal", VT_BSTR}};
// Shared by DataSource and TargetDS. InvokeMember queries the first for the DataSource interface,
// while the second is passed on as the IUnknown it is.
inline constexpr com::ParamDesc unknownArg[] = {{u"pVal", VT_UNKNOWN}};
// Style travels as a long as well and is cast to dbComboStyles on arrival.
inline constexpr com::ParamDesc longArg[] = {{u"pVal", VT_I4}};

// In vtable order; the stock members have no help strings.
inline constexpr com::FuncDesc members[] = {
    {DISPID_BACKCOLOR, com::INVOKE_PROPERTYPUT, u"BackColor", nullptr, colorArg, VT_EMPTY},
    {DISPID_BACKCOLOR, com::INVOKE_PROPERTYGET, u"BackColor", nullptr, {}, VT_UI4},
    {DISPID_FONT, com::INVOKE_PROPERTYPUTREF, u"Font", nullptr, fontArg, VT_EMPTY},
    {DISPID_FONT, com::INVOKE_PROPERTYPUT, u"Font", nullptr, fontArg, VT_EMPTY},
    {DISPID_FONT, com::INVOKE_PROPERTYGET, u"Font", nullptr, {}, VT_DISPATCH},
    {DISPID_FORECOLOR, com::INVOKE_PROPERTYPUT, u"ForeColor", nullptr, colorArg, VT_EMPTY},
    {DISPID_FORECOLOR, com::INVOKE_PROPERTYGET, u"ForeColor", nullptr, {}, VT_UI4},
    {DISPID_ENABLED, com::INVOKE_PROPERTYPUT, u"Enabled", nullptr, boolArg, VT_EMPTY},
    {DISPID_ENABLED, com::INVOKE_PROPERTYGET, u"Enabled", nullptr, {}, VT_BOOL},
    {DISPID_DBCOMBO_WINDOW, com::INVOKE_PROPERTYGET, u"Window", nullptr, {}, VT_I4},
    {DISPID_TEXT, com::INVOKE_PROPERTYPUT, u"Text", nullptr, textArg, VT_EMPTY},
    {DISPID_TEXT, com::INVOKE_PROPERTYGET, u"Text", nullptr, {}, VT_BSTR},
    {DISPID_DBCOMBO_DATASOURCE, com::INVOKE_PROPERTYGET, u"DataSource", u"property DataSource", {}, VT_UNKNOWN},
    {DISPID_DBCOMBO_DATASOURCE, com::INVOKE_PROPERTYPUTREF, u"DataSource", u"property DataSource", unknownArg,
     VT_EMPTY},
    {DISPID_DBCOMBO_DATAMEMBER, com::INVOKE_PROPERTYGET, u"DataMember", u"property DataMember", {}, VT_BSTR},
    {DISPID_DBCOMBO_DATAMEMBER, com::INVOKE_PROPERTYPUT, u"DataMember", u"property DataMember", bstrArg, VT_EMPTY},
    {DISPID_DBCOMBO_DATAFIELD, com::INVOKE_PROPERTYGET, u"DataField", u"property DataField", {}, VT_BSTR},
    {DISPID_DBCOMBO_DATAFIELD, com::INVOKE_PROPERTYPUT, u"DataField", u"property DataField", bstrArg, VT_EMPTY},
    {DISPID_DBCOMBO_STYLE, com::INVOKE_PROPERTYGET, u"Style", u"property Style", {}, VT_I4},
    {DISPID_DBCOMBO_STYLE, com::INVOKE_PROPERTYPUT, u"Style", u"property Style", longArg, VT_EMPTY},
    {DISPID_DBCOMBO_KEYFIELD, com::INVOKE_PROPERTYGET, u"KeyField", u"property KeyField", {}, VT_BSTR},
    {DISPID_DBCOMBO_KEYFIELD, com::INVOKE_PROPERTYPUT, u"KeyField", u"property KeyField", bstrArg, VT_EMPTY},
    {DISPID_DBCOMBO_TARGETDS, com::INVOKE_PROPERTYGET, u"TargetDS", u"property TargetDS", {}, VT_UNKNOWN},
    {DISPID_DBCOMBO_TARGETDS, com::INVOKE_PROPERTYPUTREF, u"TargetDS", u"property TargetDS", unknownArg, VT_EMPTY},
    {DISPID_DBCOMBO_AUTOSELECTDELAY,
     com::INVOKE_PROPERTYGET,
     u"AutoSelectDelay",
     u"property AutoSelectDelay",
     {},
     VT_I4},
    {DISPID_DBCOMBO_AUTOSELECTDELAY, com::INVOKE_PROPERTYPUT, u"AutoSelectDelay", u"property AutoSelectDelay", longArg,
     VT_EMPTY},
};
// The flag is true here and false for the events, for which mfdbcombo.h declares an interface id
// and dispids but no vtable.
inline constexpr com::InterfaceDesc idbcombo{u"IDBCombo", &IID_IDBCombo, true, u"IDBCombo Interface", members};

// The events carry no arguments, so a listener reads the new state back from the control. Their
// ids 1 to 3 are also those of DataSource, DataMember and DataField; they do not clash because
// they belong to another interface.
inline constexpr com::FuncDesc eventMembers[] = {
    {DISPID_DBCOMBO_ONLISTREFRESH, com::INVOKE_FUNC, u"OnListRefresh", u"method OnListRefresh", {}, VT_EMPTY},
    {DISPID_DBCOMBO_ONPOSITIONCHANGE, com::INVOKE_FUNC, u"OnPositionChange", u"method OnPositionChange", {}, VT_EMPTY},
    {DISPID_DBCOMBO_ONTEXTCHANGE, com::INVOKE_FUNC, u"OnTextChange", u"method OnTextChange", {}, VT_EMPTY},
};
inline constexpr com::InterfaceDesc events{u"_IDBComboEvents", &DIID__IDBComboEvents, false,
                                           u"_IDBComboEvents Interface", eventMembers};

// The values come from the header's enumeration, so that the type information and the code agree:
// List is 0 and Combo is 1.
inline constexpr com::EnumConstant styleConstants[] = {
    {u"dbList", dbList, u"List"},
    {u"dbCombo", dbCombo, u"Combo"},
};
inline constexpr com::EnumDesc styles{u"dbComboStyles", u"Values for Style property", styleConstants};

// The value types repeat those of the member table and have to change with them. The two size
// entries have no dispid and give a size of 4 bytes instead of a type. DataSource, DataMember,
// TargetDS and AutoSelectDelay have no entry.
inline constexpr com::PersistedProperty persisted[] = {
    {u"_cx", DISPID_UNKNOWN, VT_EMPTY, 4, nullptr, nullptr},
    {u"_cy", DISPID_UNKNOWN, VT_EMPTY, 4, nullptr, nullptr},
    {u"BackColor", DISPID_BACKCOLOR, VT_UI4, 0, nullptr, &CLSID_StockColorPage},
    {u"ForeColor", DISPID_FORECOLOR, VT_UI4, 0, nullptr, &CLSID_StockColorPage},
    {u"Font", DISPID_FONT, VT_DISPATCH, 0, &CLSID_StdFont, &CLSID_StockFontPage},
    {u"Enabled", DISPID_ENABLED, VT_BOOL, 0, nullptr, nullptr},
    {u"DataField", DISPID_DBCOMBO_DATAFIELD, VT_BSTR, 0, nullptr, nullptr},
    {u"Style", DISPID_DBCOMBO_STYLE, VT_I4, 0, nullptr, nullptr},
    {u"KeyField", DISPID_DBCOMBO_KEYFIELD, VT_BSTR, 0, nullptr, nullptr},
};
// CDBCombo's constructor takes this description, so the running control and its type information
// share one member table.
inline constexpr com::CoclassDesc coclass{u"dbCombo", &CLSID_dbCombo, u"MF DBCombo", &idbcombo, &events, persisted};

inline constexpr const com::InterfaceDesc* interfaces[] = {&idbcombo, &events};
inline constexpr const com::EnumDesc* enums[] = {&styles};
inline constexpr const com::CoclassDesc* coclasses[] = {&coclass};
// UpdateRegistry passes this one object both to register and to unregister, so the two work from
// the same ids.
inline constexpr com::TypeLibDesc library{u"MFDBCombo",      &LIBID_MFDBCombo, 1,     0,        1033,
                                          u"MF DBCombo 1.0", interfaces,       enums, coclasses};

// OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ALWAYSRUN | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
// OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE; the registry writes it with a leading blank.
inline constexpr DWORD kMiscStatus = 133521;
// Holds the same number as kMiscStatus and must change with it: the constructor uses the number,
// the registration this text.
inline constexpr const char* kMiscStatusText = " 133521";
inline constexpr int kToolboxBitmap = 101;
inline constexpr int kProjectName = 100;
// The contained combo box and its edit.
inline constexpr int kComboId = 100;
// The id under which CreateCombo finds the edit inside the combo box in order to subclass it.
inline constexpr int kComboEditId = 1001;
// The class of the hidden window that holds the combo box while the control has no window of its
// own.
inline constexpr const char* kParkingClass = "DBComboParkingWndClass";

} // namespace mfdbcombo
