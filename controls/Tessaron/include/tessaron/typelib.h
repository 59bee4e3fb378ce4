// The type information of the Tessaron library as constant data: ITessaron
// with its members and argument names, the events, the comparison
// enumeration in the library's order with its help strings, and the
// coclass with its persisted properties.
#pragma once

#include <tessaron/tessaron.h>

#include <com/typeinfo.h>

namespace tessaron {

// Argument lists name the inputs only. A getter's out pointer, or a trailing retval pointer, is
// given as the result type at the end of the FuncDesc entry instead.
inline constexpr com::ParamDesc connectArgs[] = {{u"bstrConnection", VT_BSTR}};
// Shared by the put entries of Table, FilterValue and FilterColumn, so a change here alters the
// published signature of all three.
inline constexpr com::ParamDesc bstrArg[] = {{u"pVal", VT_BSTR}};
// Shared by the two INVOKE_PROPERTYPUTREF entries, DataProvider and Rowset, which take an object
// reference rather than a value.
inline constexpr com::ParamDesc unknownArg[] = {{u"pVal", VT_UNKNOWN}};
// dbCompareOps has LONG as its underlying type, so an automation caller passes the comparison as a
// VT_I4.
inline constexpr com::ParamDesc compareArg[] = {{u"pVal", VT_I4}};
inline constexpr com::ParamDesc addFilterArgs[] = {{u"val", VT_VARIANT}};
// get_Value is a property with a parameter: fieldName is listed here, while its pVal appears as
// the VT_BSTR result of the Value entry.
inline constexpr com::ParamDesc valueArgs[] = {{u"fieldName", VT_BSTR}};
// Find has four parameters in the vtable. These are the three inputs, in declaration order, and
// pRetval becomes the VT_BOOL result of the member's entry.
inline constexpr com::ParamDesc findArgs[] = {{u"fieldName", VT_BSTR}, {u"Value", VT_BSTR}, {u"findNext", VT_BOOL}};

// In vtable order.
inline constexpr com::FuncDesc members[] = {
    {DISPID_TESSARON_CONNECT, com::INVOKE_FUNC, u"Connect", u"Connect", connectArgs, VT_EMPTY},
    {DISPID_TESSARON_DISCONNECT, com::INVOKE_FUNC, u"Disconnect", u"Disconnect", {}, VT_EMPTY},
    {DISPID_TESSARON_TABLE, com::INVOKE_PROPERTYGET, u"Table", u"Table", {}, VT_BSTR},
    {DISPID_TESSARON_TABLE, com::INVOKE_PROPERTYPUT, u"Table", u"Table", bstrArg, VT_EMPTY},
    {DISPID_TESSARON_DATAPROVIDER, com::INVOKE_PROPERTYGET, u"DataProvider", u"DataProvider", {}, VT_UNKNOWN},
    {DISPID_TESSARON_DATAPROVIDER, com::INVOKE_PROPERTYPUTREF, u"DataProvider", u"DataProvider", unknownArg, VT_EMPTY},
    {DISPID_TESSARON_ROWSET, com::INVOKE_PROPERTYGET, u"Rowset", u"Rowset", {}, VT_UNKNOWN},
    {DISPID_TESSARON_ROWSET, com::INVOKE_PROPERTYPUTREF, u"Rowset", u"Rowset", unknownArg, VT_EMPTY},
    {DISPID_TESSARON_FILTERVALUE, com::INVOKE_PROPERTYGET, u"FilterValue", u"property FilterValue", {}, VT_BSTR},
    {DISPID_TESSARON_FILTERVALUE, com::INVOKE_PROPERTYPUT, u"FilterValue", u"property FilterValue", bstrArg, VT_EMPTY},
    {DISPID_TESSARON_FILTERCOLUMN, com::INVOKE_PROPERTYGET, u"FilterColumn", u"property FilterColumn", {}, VT_BSTR},
    {DISPID_TESSARON_FILTERCOLUMN, com::INVOKE_PROPERTYPUT, u"FilterColumn", u"property FilterColumn", bstrArg,
     VT_EMPTY},
    {DISPID_TESSARON_COMPAREOP, com::INVOKE_PROPERTYGET, u"CompareOp", u"property CompareOp", {}, VT_I4},
    {DISPID_TESSARON_COMPAREOP, com::INVOKE_PROPERTYPUT, u"CompareOp", u"property CompareOp", compareArg, VT_EMPTY},
    {DISPID_TESSARON_CLEARFILTER, com::INVOKE_FUNC, u"ClearFilter", u"method ClearFilter", {}, VT_EMPTY},
    {DISPID_TESSARON_ADDFILTER, com::INVOKE_FUNC, u"AddFilter", u"method AddFilter", addFilterArgs, VT_EMPTY},
    {DISPID_TESSARON_APPLYFILTER, com::INVOKE_FUNC, u"ApplyFilter", u"method ApplyFilter", {}, VT_EMPTY},
    {DISPID_TESSARON_VALUE, com::INVOKE_PROPERTYGET, u"Value", u"property Value", valueArgs, VT_BSTR},
    {DISPID_TESSARON_FIND, com::INVOKE_FUNC, u"Find", u"method Find", findArgs, VT_BOOL},
};
// The coclass and the library's interface list hold the address of this descriptor. As an inline
// variable at namespace scope it has static storage and one address across all translation units,
// so those pointers stay valid and equal.
inline constexpr com::InterfaceDesc itessaron{u"ITessaron", &IID_ITessaron, true, u"Tessaron Control Interface",
                                              members};

// The ids 1 and 2 are also those of Connect and Disconnect. They do not clash, because a dispatch
// id has meaning only within its own interface. Neither event carries an argument, so a listener
// has to ask the control for the new rowset or position.
inline constexpr com::FuncDesc eventMembers[] = {
    {DISPID_TESSARON_ONROWSETCHANGE, com::INVOKE_FUNC, u"OnRowsetChange", u"OnRowsetChange", {}, VT_EMPTY},
    {DISPID_TESSARON_ONPOSITIONCHANGE, com::INVOKE_FUNC, u"OnPositionChange", u"OnPositionChange", {}, VT_EMPTY},
};
// Identified by the DIID that a sink answers to. The control calls this interface on its listeners
// rather than implementing it, so it is kept apart from ITessaron and given to the coclass
// separately.
inline constexpr com::InterfaceDesc events{u"_ITessaronEvents", &DIID__ITessaronEvents, false, u"Tessaron Events",
                                           eventMembers};

// The order here is not the numeric one: dbCompareIgnore comes first although its value is 8, and
// dbCompareEQ, second, is 2. A reader must therefore take the value from the entry and not from
// its index. The numbers themselves equal the DBCOMPAREOPS values of OLE DB, so they cannot be
// renumbered to suit the list.
inline constexpr com::EnumConstant compareConstants[] = {
    {u"dbCompareIgnore", dbCompareIgnore, u"<None>"},
    {u"dbCompareEQ", dbCompareEQ, u"Equals"},
    {u"dbCompareNE", dbCompareNE, u"Not equals"},
    {u"dbCompareLT", dbCompareLT, u"Less than"},
    {u"dbCompareLE", dbCompareLE, u"Less or equals"},
    {u"dbCompareGE", dbCompareGE, u"Greater or equals"},
    {u"dbCompareGT", dbCompareGT, u"Greater than"},
    {u"dbCompareBeginsWith", dbCompareBeginsWith, u"Begins with"},
    {u"dbCompareContains", dbCompareContains, u"Contains"},
};
// The CompareOp entries of the member table say plain VT_I4 and do not refer to this enumeration,
// which reaches clients through the library's enum list.
inline constexpr com::EnumDesc compareOps{u"dbCompareOps", u"Values for CompareOp property", compareConstants};

// The properties a dialog gives the control, each edited on the control's
// own page; an invisible control saves no extent.
inline constexpr com::PersistedProperty persisted[] = {
    {u"Table", DISPID_TESSARON_TABLE, VT_BSTR, 0, nullptr, &CLSID_TessaronPropPage},
    {u"FilterValue", DISPID_TESSARON_FILTERVALUE, VT_BSTR, 0, nullptr, &CLSID_TessaronPropPage},
    {u"FilterColumn", DISPID_TESSARON_FILTERCOLUMN, VT_BSTR, 0, nullptr, &CLSID_TessaronPropPage},
    {u"CompareOp", DISPID_TESSARON_COMPAREOP, VT_I4, 0, nullptr, &CLSID_TessaronPropPage},
};
// Ties the class id to the interface it implements, the events it fires and the properties it
// persists. Table and the three filter settings are persisted; DataProvider and Rowset, which are
// live objects, are not.
inline constexpr com::CoclassDesc coclass{u"Tessaron", &CLSID_Tessaron, u"MF Tessaron Control",
                                          &itessaron,  &events,         persisted};

// The page's class answers IUnknown only (its page interfaces are the
// platform's).
inline constexpr com::InterfaceDesc iunknown{u"IUnknown", &IID_IUnknown, false, u"", {}};
// The page has no events, hence the null pointer, and the list of persisted properties is left to
// its default.
inline constexpr com::CoclassDesc propPageClass{u"TessaronPropPage", &CLSID_TessaronPropPage, u"Tessaron Property Page",
                                                &iunknown, nullptr};

// Only the interfaces this library defines are listed. The iunknown descriptor is left out
// although propPageClass points to it, since IUnknown belongs to the platform.
inline constexpr const com::InterfaceDesc* interfaces[] = {&itessaron, &events};
inline constexpr const com::EnumDesc* enums[] = {&compareOps};
// A class must be listed here to be part of the library; declaring its descriptor alone does not
// add it.
inline constexpr const com::CoclassDesc* coclasses[] = {&coclass, &propPageClass};
// The root of the description: interfaces, enumerations and classes are reached from here through
// the three lists. 1033 is the locale id of US English, the language of the help strings.
inline constexpr com::TypeLibDesc library{u"Tessaron", &LIBID_Tessaron, 1,        0, 1033, u"MF Tessaron Control",
                                          interfaces,  enums,           coclasses};

// OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INVISIBLEATRUNTIME | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
// OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE
inline constexpr DWORD kMiscStatus = 132497;
inline constexpr int kToolboxBitmap = 101;
inline constexpr int kIcon = 201;

} // namespace tessaron
