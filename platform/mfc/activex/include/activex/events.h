// How a control tells its event sinks and its container what happened.
// Events are IDispatch::Invoke calls with DISPATCH_METHOD and LCID 1024 on
// every sink of the event connection point, in connection order; property
// notifications go to the IPropertyNotifySink connections. Both take the
// sinks one at a time from the point (IConnectionPointImpl::NextSink), with a
// reference held on each during its call, so a sink may unadvise itself or
// another meanwhile: one unadvised before its turn is not called, and none
// is freed under the caller.
#pragma once

#include <activex/activex_export.h>
#include <com/atl/base.h>
#include <com/connection.h>
#include <com/dispatch.h>

namespace activex {

constexpr LCID EVENT_LCID = 1024;

ACTIVEX_API HRESULT InvokeEventSink(IUnknown* sink, DISPID dispid, const VARIANT* args, UINT count);
// S_FALSE when the sink refuses the change.
ACTIVEX_API HRESULT RequestEditOf(IUnknown* sink, DISPID dispid);
ACTIVEX_API HRESULT ChangedOf(IUnknown* sink, DISPID dispid);

// Calls every sink; args first to last. Every sink is called; the first
// failure is returned.
template <class Point> HRESULT FireEvent(Point& point, DISPID dispid, const VARIANT* args = nullptr, UINT count = 0)
{
    HRESULT result = S_OK;
    DWORD position = 0;
    CComPtr<IUnknown> sink;
    while (point.NextSink(position, sink)) {
        HRESULT hr = InvokeEventSink(sink, dispid, args, count);
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    }
    return result;
}

// S_OK when every sink allows the change; S_FALSE at the first refusal (the
// property's setter then answers S_FALSE and changes nothing).
template <class Point> HRESULT FireOnRequestEdit(Point& propertySinks, DISPID dispid)
{
    DWORD position = 0;
    CComPtr<IUnknown> sink;
    while (propertySinks.NextSink(position, sink))
        if (RequestEditOf(sink, dispid) == S_FALSE)
            return S_FALSE;
    return S_OK;
}

template <class Point> HRESULT FireOnChanged(Point& propertySinks, DISPID dispid)
{
    DWORD position = 0;
    CComPtr<IUnknown> sink;
    while (propertySinks.NextSink(position, sink))
        ChangedOf(sink, dispid);
    return S_OK;
}

} // namespace activex
