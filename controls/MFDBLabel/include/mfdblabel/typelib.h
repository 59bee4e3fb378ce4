// The type information of the MFDBLabel library as constant data: IDBLabel
// with its members in vtable order, the event, the two enumerations and the
// coclass with its persisted properties and the pages they name.
#pragma once

#include <mfdblabel/mfdblabel.h>

#include <activex/font.h>
#include <activex/ole.h>
#include <com/typeinfo.h>

namespace mfdblabel {

// These argument lists are shared by the put and putref entries below. A get entry has an empty
// list, because its out parameter becomes the result type: BackColor's get takes nothing and
// returns VT_UI4, while its put takes this list and returns VT_EMPTY. InvokeMember reads args[0]
// by these types without looking at the tag, so a type changed here must be changed there too.
inline constexpr com::ParamDesc colorArg[] = {{u"pclr", VT_UI4}};
inline constexpr com::ParamDesc styleArg[] = {{u"pstyle", VT_I4}};
// The font travels as a plain VT_DISPATCH, so InvokeMember has to ask the object for IFontDisp
// itself.
inline constexpr com::ParamDesc fontArg[] = {{u"ppFont", VT_DISPATCH}};
inline constexpr com::ParamDesc captionArg[] = {{u"pstrCaption", VT_BSTR}};
inline constexpr com::ParamDesc longArg[] = {{u"pVal", VT_I4}};
// Likewise the source arrives as a bare VT_UNKNOWN, and InvokeMember refuses an object that does
// not offer DataSource.
inline constexpr com::ParamDesc unknownArg[] = {{u"pVal", VT_UNKNOWN}};
inline constexpr com::ParamDesc bstrArg[] = {{u"pVal", VT_BSTR}};

// In vtable order; no member has a help string.
inline constexpr com::FuncDesc members[] = {
    {DISPID_DBLABEL_BACKCOLOR, com::INVOKE_PROPERTYPUT, u"BackColor", nullptr, colorArg, VT_EMPTY},
    {DISPID_DBLABEL_BACKCOLOR, com::INVOKE_PROPERTYGET, u"BackColor", nullptr, {}, VT_UI4},
    {DISPID_DBLABEL_BORDERSTYLE, com::INVOKE_PROPERTYPUT, u"BorderStyle", nullptr, styleArg, VT_EMPTY},
    {DISPID_DBLABEL_BORDERSTYLE, com::INVOKE_PROPERTYGET, u"BorderStyle", nullptr, {}, VT_I4},
    {DISPID_DBLABEL_FONT, com::INVOKE_PROPERTYPUTREF, u"Font", nullptr, fontArg, VT_EMPTY},
    {DISPID_DBLABEL_FONT, com::INVOKE_PROPERTYGET, u"Font", nullptr, {}, VT_DISPATCH},
    {DISPID_DBLABEL_FORECOLOR, com::INVOKE_PROPERTYPUT, u"ForeColor", nullptr, colorArg, VT_EMPTY},
    {DISPID_DBLABEL_FORECOLOR, com::INVOKE_PROPERTYGET, u"ForeColor", nullptr, {}, VT_UI4},
    {DISPID_DBLABEL_CAPTION, com::INVOKE_PROPERTYPUT, u"Caption", nullptr, captionArg, VT_EMPTY},
    {DISPID_DBLABEL_CAPTION, com::INVOKE_PROPERTYGET, u"Caption", nullptr, {}, VT_BSTR},
    {DISPID_DBLABEL_ALIGN, com::INVOKE_PROPERTYGET, u"Align", nullptr, {}, VT_I4},
    {DISPID_DBLABEL_ALIGN, com::INVOKE_PROPERTYPUT, u"Align", nullptr, longArg, VT_EMPTY},
    {DISPID_DBLABEL_DATASOURCE, com::INVOKE_PROPERTYGET, u"DataSource", nullptr, {}, VT_UNKNOWN},
    {DISPID_DBLABEL_DATASOURCE, com::INVOKE_PROPERTYPUTREF, u"DataSource", nullptr, unknownArg, VT_EMPTY},
    {DISPID_DBLABEL_DATAMEMBER, com::INVOKE_PROPERTYGET, u"DataMember", nullptr, {}, VT_BSTR},
    {DISPID_DBLABEL_DATAMEMBER, com::INVOKE_PROPERTYPUT, u"DataMember", nullptr, bstrArg, VT_EMPTY},
    {DISPID_DBLABEL_DATAFIELD, com::INVOKE_PROPERTYGET, u"DataField", nullptr, {}, VT_BSTR},
    {DISPID_DBLABEL_DATAFIELD, com::INVOKE_PROPERTYPUT, u"DataField", nullptr, bstrArg, VT_EMPTY},
};
// CDBLabel gives this description to IDispatchTypeImpl. InvokeMember then picks the property by
// memid and tells a get from a put by invkind, which is why both entries of a property share one
// DISPID.
inline constexpr com::InterfaceDesc idblabel{u"IDBLabel", &IID_IDBLabel, true, u"IDBLabel Interface", members};

// The event carries no arguments: a handler learns the new text by reading Caption, which returns
// what is shown.
inline constexpr com::FuncDesc eventMembers[] = {
    {DISPID_DBLABEL_ONCHANGE, com::INVOKE_FUNC, u"OnChange", u"method OnChange", {}, VT_EMPTY},
};
inline constexpr com::InterfaceDesc events{u"_IDBLabelEvents", &DIID__IDBLabelEvents, false,
                                           u"_IDBLabelEvents Interface", eventMembers};

// The values are taken from the enumerators themselves, so the type information stays in step with
// what OnDraw compares against.
inline constexpr com::EnumConstant borderConstants[] = {
    {u"mfdbNoBorder", mfdbNoBorder, u"None"},
    {u"mfdbFlatBorder", mfdbFlatBorder, u"Flat"},
    {u"mfdb3DBorder", mfdb3DBorder, u"3D"},
};
inline constexpr com::EnumDesc borderStyles{u"BorderStyleConstants", u"BorderStyle values", borderConstants};
inline constexpr com::EnumConstant alignConstants[] = {
    {u"mfdbAlignLeft", mfdbAlignLeft, u"Left"},
    {u"mfdbAlignRight", mfdbAlignRight, u"Right"},
    {u"mfdbAlignCenter", mfdbAlignCenter, u"Center"},
};
inline constexpr com::EnumDesc alignments{u"AlignConstants", u"Align values", alignConstants};

// The stream's entries in order: the extent, then the properties a dialog
// gives the label.
inline constexpr com::PersistedProperty persisted[] = {
    {u"_cx", DISPID_UNKNOWN, VT_EMPTY, 4, nullptr, nullptr},
    {u"_cy", DISPID_UNKNOWN, VT_EMPTY, 4, nullptr, nullptr},
    {u"BorderStyle", DISPID_DBLABEL_BORDERSTYLE, VT_I4, 0, nullptr, nullptr},
    {u"BackColor", DISPID_DBLABEL_BACKCOLOR, VT_UI4, 0, nullptr, &CLSID_StockColorPage},
    {u"ForeColor", DISPID_DBLABEL_FORECOLOR, VT_UI4, 0, nullptr, &CLSID_StockColorPage},
    {u"Font", DISPID_DBLABEL_FONT, VT_DISPATCH, 0, &CLSID_StdFont, &CLSID_StockFontPage},
    {u"Caption", DISPID_DBLABEL_CAPTION, VT_BSTR, 0, nullptr, nullptr},
    {u"Align", DISPID_DBLABEL_ALIGN, VT_I4, 0, nullptr, nullptr},
    {u"DataField", DISPID_DBLABEL_DATAFIELD, VT_BSTR, 0, nullptr, nullptr},
};
// The control base and the stream persistence of CDBLabel both take this one description, so a
// property added to the persisted table reaches them through it.
inline constexpr com::CoclassDesc coclass{u"DBLabel", &CLSID_DBLabel, u"MF DBLabel Control",
                                          &idblabel,  &events,        persisted};

// The lists hold addresses, so what they point to needs static storage; inline constexpr also
// gives each description one address in all source files that include it.
inline constexpr const com::InterfaceDesc* interfaces[] = {&idblabel, &events};
inline constexpr const com::EnumDesc* enums[] = {&borderStyles, &alignments};
inline constexpr const com::CoclassDesc* coclasses[] = {&coclass};
// UpdateRegistry passes this description both to register and to unregister the type library.
inline constexpr com::TypeLibDesc library{u"MFDBLabel",          &LIBID_MFDBLabel, 1,     0,        1033,
                                          u"MF DBLabel Control", interfaces,       enums, coclasses};

// OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTSLIKELABEL | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
// OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE
inline constexpr DWORD kMiscStatus = 139665;
// The id joins two places: RegisterResources files the drawn picture under it, and the control's
// registration names it.
inline constexpr int kToolboxBitmap = 101;
// RegisterResources also uses this string id as its mark: if the string loads, the resources are
// already there.
inline constexpr UINT kProjectName = 100;

} // namespace mfdblabel
