// Connection points: how an object calls back the sinks its clients advise,
// and the enumerators of connections and points.
#pragma once

#include <com/unknown.h>

struct CONNECTDATA {
    IUnknown* pUnk;
    DWORD dwCookie;
};
using LPCONNECTDATA = CONNECTDATA*;

struct IConnectionPointContainer;
using DISPID = LONG;

COM_DECLARE_INTERFACE(IEnumConnections, "B196B287-BAB4-101A-B69C-00AA00341D07");
struct IEnumConnections : IUnknown {
    // Each CONNECTDATA handed out carries a reference on its pUnk.
    STDMETHOD(Next)(ULONG count, CONNECTDATA* items, ULONG* fetched) = 0;
    STDMETHOD(Skip)(ULONG count) = 0;
    STDMETHOD(Reset)() = 0;
    STDMETHOD(Clone)(IEnumConnections** out) = 0;

protected:
    ~IEnumConnections() = default;
};

COM_DECLARE_INTERFACE(IConnectionPoint, "B196B286-BAB4-101A-B69C-00AA00341D07");
struct IConnectionPoint : IUnknown {
    STDMETHOD(GetConnectionInterface)(IID* iid) = 0;
    STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer** container) = 0;
    STDMETHOD(Advise)(IUnknown* sink, DWORD* cookie) = 0;
    STDMETHOD(Unadvise)(DWORD cookie) = 0;
    STDMETHOD(EnumConnections)(IEnumConnections** out) = 0;

protected:
    ~IConnectionPoint() = default;
};

COM_DECLARE_INTERFACE(IEnumConnectionPoints, "B196B285-BAB4-101A-B69C-00AA00341D07");
struct IEnumConnectionPoints : IUnknown {
    STDMETHOD(Next)(ULONG count, IConnectionPoint** items, ULONG* fetched) = 0;
    STDMETHOD(Skip)(ULONG count) = 0;
    STDMETHOD(Reset)() = 0;
    STDMETHOD(Clone)(IEnumConnectionPoints** out) = 0;

protected:
    ~IEnumConnectionPoints() = default;
};

COM_DECLARE_INTERFACE(IConnectionPointContainer, "B196B284-BAB4-101A-B69C-00AA00341D07");
struct IConnectionPointContainer : IUnknown {
    STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints** out) = 0;
    STDMETHOD(FindConnectionPoint)(REFIID iid, IConnectionPoint** point) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

// The sink through which an object tells its container that a property changed.
COM_DECLARE_INTERFACE(IPropertyNotifySink, "9BFBBC02-EFF1-101A-84ED-00AA00341D07");
struct IPropertyNotifySink : IUnknown {
    STDMETHOD(OnChanged)(DISPID dispid) = 0;
    // S_OK lets the change happen, S_FALSE refuses it.
    STDMETHOD(OnRequestEdit)(DISPID dispid) = 0;

protected:
    ~IPropertyNotifySink() = default;
};
