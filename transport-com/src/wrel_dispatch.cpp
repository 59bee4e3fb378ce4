// Late-bound calls of IWrel and IWrelTarget, by dispatch identifier.
#include "dispatch_args.h"
#include "wrel_object.h"
#include "wrel_target.h"

using comwrel::IsPut;
using comwrel::PutArgument;

namespace {

// Takes over value: the string either moves into result or is freed here, because the call failed
// or the caller wants no result. A null value is harmless, as SysFreeString ignores it.
HRESULT ReturnBstr(HRESULT hr, BSTR value, VARIANT* result)
{
    if (SUCCEEDED(hr) && result) {
        result->vt = VT_BSTR;
        result->bstrVal = value;
    } else {
        SysFreeString(value);
    }
    return hr;
}

// A number owns nothing, so on failure, or without a result, hr is simply passed on and result
// stays as it was.
HRESULT ReturnLong(HRESULT hr, LONG value, VARIANT* result)
{
    if (SUCCEEDED(hr) && result) {
        result->vt = VT_I4;
        result->lVal = value;
    }
    return hr;
}

// value arrives with a reference already counted for the caller. It moves into result or is
// released here, so InvokeById has none to release itself. Interface must derive from IDispatch
// for pdispVal to accept it.
template <class Interface> HRESULT ReturnObject(HRESULT hr, Interface* value, VARIANT* result)
{
    if (SUCCEEDED(hr) && result) {
        result->vt = VT_DISPATCH;
        result->pdispVal = value;
    } else if (value) {
        value->Release();
    }
    return hr;
}

} // namespace

const DispatchName* CWrel::GetDispatchNames()
{
    // The entry with the null name ends the list. Each id listed needs its case in InvokeById, or
    // a call to it ends in DISP_E_MEMBERNOTFOUND.
    static const DispatchName names[] = {{u"Login", DISPID_WREL_LOGIN},
                                         {u"Logout", DISPID_WREL_LOGOUT},
                                         {u"NewTarget", DISPID_WREL_NEWTARGET},
                                         {u"PollNow", DISPID_WREL_POLLNOW},
                                         {u"User", DISPID_WREL_USER},
                                         {u"Polling", DISPID_WREL_POLLING},
                                         {u"MinPollPeriod", DISPID_WREL_MINPOLLPERIOD},
                                         {u"MaxPollPeriod", DISPID_WREL_MAXPOLLPERIOD},
                                         {u"LoginHint", DISPID_WREL_LOGINHINT},
                                         {u"ConfigFile", DISPID_WREL_CONFIGFILE},
                                         {nullptr, 0}};
    return names;
}

HRESULT CWrel::InvokeById(DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result)
{
    // These own the converted arguments and free them on every return path, so the strings taken
    // from them stay valid through the call they are passed to.
    CComVariant first;
    CComVariant second;
    HRESULT hr = S_OK;
    switch (id) {
    case DISPID_WREL_LOGIN:
        // DispGetParam counts from the left although rgvarg is stored in reverse: for
        // Login("trader", "secret"), position 0 reads rgvarg[1], "trader". A missing or
        // unconvertible argument returns before Login runs.
        if (FAILED(hr = DispGetParam(&params, 0, VT_BSTR, &first, nullptr)) ||
            FAILED(hr = DispGetParam(&params, 1, VT_BSTR, &second, nullptr)))
            return hr;
        return Login(first.bstrVal, second.bstrVal);
    case DISPID_WREL_LOGOUT: return Logout();
    case DISPID_WREL_NEWTARGET: {
        IWrelTarget* target = nullptr;
        hr = NewTarget(&target);
        return ReturnObject(hr, target, result);
    }
    case DISPID_WREL_POLLNOW: return PollNow();
    case DISPID_WREL_USER: {
        BSTR user = nullptr;
        hr = get_User(&user);
        return ReturnBstr(hr, user, result);
    }
    case DISPID_WREL_POLLING: {
        // A put ends here, with the conversion's error or the setter's result; only a read goes on
        // to fill result.
        if (IsPut(flags))
            return FAILED(hr = PutArgument(params, VT_BOOL, &first)) ? hr : put_Polling(first.boolVal);
        VARIANT_BOOL on = VARIANT_FALSE;
        hr = get_Polling(&on);
        if (SUCCEEDED(hr) && result) {
            result->vt = VT_BOOL;
            result->boolVal = on;
        }
        return hr;
    }
    case DISPID_WREL_MINPOLLPERIOD:
    case DISPID_WREL_MAXPOLLPERIOD: {
        // The two periods differ only in the accessor called, so one branch serves both.
        const bool min = id == DISPID_WREL_MINPOLLPERIOD;
        if (IsPut(flags)) {
            if (FAILED(hr = PutArgument(params, VT_I4, &first)))
                return hr;
            return min ? put_MinPollPeriod(first.lVal) : put_MaxPollPeriod(first.lVal);
        }
        int period = 0;
        hr = min ? get_MinPollPeriod(&period) : get_MaxPollPeriod(&period);
        return ReturnLong(hr, period, result);
    }
    case DISPID_WREL_LOGINHINT: {
        LONG hint = 0;
        hr = get_LoginHint(&hint);
        return ReturnLong(hr, hint, result);
    }
    case DISPID_WREL_CONFIGFILE: {
        if (IsPut(flags))
            return FAILED(hr = PutArgument(params, VT_BSTR, &first)) ? hr : put_ConfigFile(first.bstrVal);
        BSTR config = nullptr;
        hr = get_ConfigFile(&config);
        return ReturnBstr(hr, config, result);
    }
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

const DispatchName* CWrelTarget::GetDispatchNames()
{
    static const DispatchName names[] = {
        {u"Parent", DISPID_WRELTARGET_PARENT}, {u"SendMsg", DISPID_WRELTARGET_SENDMSG}, {nullptr, 0}};
    return names;
}

HRESULT CWrelTarget::InvokeById(DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result)
{
    switch (id) {
    case DISPID_WRELTARGET_PARENT: {
        IWrel* parent = nullptr;
        // Without a parent get_Parent still succeeds, and result becomes a VT_DISPATCH that holds
        // null.
        const HRESULT hr = get_Parent(&parent);
        return ReturnObject(hr, parent, result);
    }
    case DISPID_WRELTARGET_SENDMSG: {
        CComVariant type;
        CComVariant data;
        CComVariant blocking;
        // Each conversion runs only if the one before it succeeded, so hr keeps the first error
        // and SendMsg is reached only with all three arguments converted.
        HRESULT hr = DispGetParam(&params, 0, VT_I4, &type, nullptr);
        if (SUCCEEDED(hr))
            hr = DispGetParam(&params, 1, VT_ARRAY | VT_UI1, &data, nullptr);
        if (SUCCEEDED(hr))
            hr = DispGetParam(&params, 2, VT_BOOL, &blocking, nullptr);
        if (FAILED(hr))
            return hr;
        // data still owns the byte array and destroys it after SendMsg has returned.
        return SendMsg(type.lVal, &data.parray, blocking.boolVal);
    }
    default: return DISP_E_MEMBERNOTFOUND;
    }
}
