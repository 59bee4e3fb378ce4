// A small type library for the tests: one dual interface with properties of
// several types and a method with named arguments, an event dispinterface,
// an enumeration and a coclass.
#pragma once

#include <com/typeinfo.h>

// The tables below need only IID_IGauge; a test that implements the interface gives struct IGauge
// its body.
COM_DECLARE_INTERFACE(IGauge, "7C3D2E10-5A6B-4C7D-8E9F-A0B1C2D3E4F5");
inline constexpr IID DIID__GaugeEvents = com::MakeGuid("7C3D2E11-5A6B-4C7D-8E9F-A0B1C2D3E4F5");
inline constexpr GUID LIBID_GaugeLib = com::MakeGuid("7C3D2E12-5A6B-4C7D-8E9F-A0B1C2D3E4F5");
inline constexpr CLSID CLSID_Gauge = com::MakeGuid("7C3D2E13-5A6B-4C7D-8E9F-A0B1C2D3E4F5");

constexpr DISPID DISPID_GAUGE_LEVEL = 1;
constexpr DISPID DISPID_GAUGE_LABEL = 2;
constexpr DISPID DISPID_GAUGE_MOVE = 3;

namespace gauge_types {
// A put lists its new value as a parameter, while a get has no parameters and names its type as
// the result.
inline constexpr com::ParamDesc level[] = {{u"pVal", VT_I4}};
inline constexpr com::ParamDesc label[] = {{u"pVal", VT_BSTR}};
// The position here is the id a named argument gets: by is 0 and slowly is 1.
inline constexpr com::ParamDesc move[] = {{u"by", VT_I4}, {u"slowly", VT_BOOL}};
// Level and Label have two rows each that share a DISPID and differ in invoke kind, so a lookup
// needs both. Row order is the function index: 0 is the Level get and 4 is Move.
inline constexpr com::FuncDesc members[] = {
    {DISPID_GAUGE_LEVEL, com::INVOKE_PROPERTYGET, u"Level", u"property Level", {}, VT_I4},
    {DISPID_GAUGE_LEVEL, com::INVOKE_PROPERTYPUT, u"Level", u"property Level", level, VT_EMPTY},
    {DISPID_GAUGE_LABEL, com::INVOKE_PROPERTYGET, u"Label", u"property Label", {}, VT_BSTR},
    {DISPID_GAUGE_LABEL, com::INVOKE_PROPERTYPUT, u"Label", u"property Label", label, VT_EMPTY},
    {DISPID_GAUGE_MOVE, com::INVOKE_FUNC, u"Move", u"method Move", move, VT_I4},
};
// The flag marks the interface as dual; the event interface passes false.
inline constexpr com::InterfaceDesc gauge{u"IGauge", &IID_IGauge, true, u"Gauge Interface", members};
inline constexpr com::FuncDesc events[] = {
    {1, com::INVOKE_FUNC, u"OnFull", u"OnFull", {}, VT_EMPTY},
};
inline constexpr com::InterfaceDesc gaugeEvents{u"_GaugeEvents", &DIID__GaugeEvents, false, u"Gauge Events", events};
inline constexpr com::EnumConstant scaleConstants[] = {
    {u"gaugeLinear", 0, u"Linear"},
    {u"gaugeLog", 1, u"Logarithmic"},
};
inline constexpr com::EnumDesc scales{u"gaugeScales", u"Values for Scale", scaleConstants};
// The default interface comes before the event source, which may be null for a class without
// events.
inline constexpr com::CoclassDesc gaugeClass{u"Gauge", &CLSID_Gauge, u"Gauge Control", &gauge, &gaugeEvents};
inline constexpr const com::InterfaceDesc* interfaces[] = {&gauge, &gaugeEvents};
inline constexpr const com::EnumDesc* enums[] = {&scales};
inline constexpr const com::CoclassDesc* coclasses[] = {&gaugeClass};
} // namespace gauge_types

inline constexpr com::TypeLibDesc GaugeLibrary{
    u"GaugeLib",        &LIBID_GaugeLib,       1, 0, 1033, u"Gauge 1.0 Type Library", gauge_types::interfaces,
    gauge_types::enums, gauge_types::coclasses};
