/*
 * Calls one connected sink, either with an event or with a property notification. The sink must
 * already be the interface cast to, as no query is made.
 */
#include <activex/events.h>

#include <algorithm>
#include <vector>

namespace activex {

HRESULT InvokeEventSink(IUnknown* sink, DISPID dispid, const VARIANT* args, UINT count)
{
    // The point holds each sink as its own interface, an IDispatch for an
    // event dispinterface.
    auto* dispatch = static_cast<IDispatch*>(sink);
    // DISPPARAMS wants the last argument first. The copies are shallow, so the caller still owns
    // the contents.
    std::vector<VARIANT> reversed(args ? args : nullptr, args ? args + count : nullptr);
    std::reverse(reversed.begin(), reversed.end());
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, count, 0};
    return dispatch->Invoke(dispid, IID_NULL, EVENT_LCID, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

HRESULT RequestEditOf(IUnknown* sink, DISPID dispid)
{
    // Only S_FALSE vetoes; a sink that fails counts as consent.
    return static_cast<IPropertyNotifySink*>(sink)->OnRequestEdit(dispid) == S_FALSE ? S_FALSE : S_OK;
}

HRESULT ChangedOf(IUnknown* sink, DISPID dispid) { return static_cast<IPropertyNotifySink*>(sink)->OnChanged(dispid); }

} // namespace activex
