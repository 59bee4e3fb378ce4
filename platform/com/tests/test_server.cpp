// A small COM server: a counter with a dual interface, error info and an event.
#include "test_server.h"

#include <com/atl.h>

namespace {

// Calls arrive through the vtable, straight to Increment, get_Value and Fail, or through
// IDispatch, for which GetDispatchNames supplies the names and InvokeById converts the arguments
// and calls the same methods.
class CCounter : public CComObjectRootEx<CComMultiThreadModel>,
                 public CComCoClass<CCounter, &CLSID_TestCounter>,
                 public IDispatchImpl<CCounter, ICounter>,
                 public ISupportErrorInfoImpl<&IID_ICounter>,
                 public IConnectionPointContainerImpl<CCounter>,
                 public IConnectionPointImpl<CCounter, &IID_ICounterEvents> {
public:
    DECLARE_REGISTRY("VogTest.Counter.1", "VogTest.Counter", "Test counter", "Apartment")

    BEGIN_COM_MAP(CCounter)
    COM_INTERFACE_ENTRY(ICounter)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    END_COM_MAP()

    BEGIN_CONNECTION_POINT_MAP(CCounter)
    CONNECTION_POINT_ENTRY(IID_ICounterEvents)
    END_CONNECTION_POINT_MAP()

    static const DispatchName* GetDispatchNames()
    {
        // The null name ends the table, so new rows go before it.
        static const DispatchName names[] = {{u"Value", DISPID_VALUE},
                                             {u"Increment", DISPID_COUNTER_INCREMENT},
                                             {u"Fail", DISPID_COUNTER_FAIL},
                                             {nullptr, 0}};
        return names;
    }

    HRESULT InvokeById(DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result)
    {
        // Owns the converted argument and frees it on return, so the BSTR passed to Fail is valid
        // only during that call.
        CComVariant arg;
        switch (id) {
        case DISPID_VALUE: {
            // Value is read-only: a put, or a get with no place for the result, is answered as an
            // unknown member.
            if (!(flags & DISPATCH_PROPERTYGET) || !result)
                return DISP_E_MEMBERNOTFOUND;
            LONG value = 0;
            get_Value(&value);
            result->vt = VT_I4;
            result->lVal = value;
            return S_OK;
        }
        case DISPID_COUNTER_INCREMENT: {
            // A failed conversion returns before the counter changes.
            HRESULT hr = DispGetParam(&params, 0, VT_I4, &arg, nullptr);
            return FAILED(hr) ? hr : Increment(arg.lVal);
        }
        case DISPID_COUNTER_FAIL: {
            HRESULT hr = DispGetParam(&params, 0, VT_BSTR, &arg, nullptr);
            return FAILED(hr) ? hr : Fail(arg.bstrVal);
        }
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }

    HRESULT Increment(LONG by) override
    {
        LONG now = 0;
        {
            ObjectLock lock(this);
            now = value_ += by;
        }
        // Sinks are called after the lock is released, so one may call back into the counter. Each
        // is told the total of this increment, even if value_ has moved on since.
        ForEachSink<ICounterEvents>([now](ICounterEvents* sink) { sink->OnChanged(now); });
        return S_OK;
    }
    HRESULT get_Value(LONG* value) override
    {
        if (!value)
            return E_POINTER;
        ObjectLock lock(this);
        *value = value_;
        return S_OK;
    }
    // A null BSTR counts as an empty string, so it is replaced before it reaches Error.
    HRESULT Fail(BSTR why) override { return Error(why ? static_cast<LPCOLESTR>(why) : u"", IID_ICounter, E_FAIL); }

private:
    LONG value_ = 0;
};

// Must be defined before initialised, which uses it: within one file such objects are set up in
// order of definition.
CComModule _Module;

BEGIN_OBJECT_MAP(ObjectMap)
OBJECT_ENTRY(CLSID_TestCounter, CCounter)
END_OBJECT_MAP()

// The map is installed when the module is loaded, as DllMain would.
[[maybe_unused]] const bool initialised = (_Module.Init(ObjectMap), true);

} // namespace

DECLARE_COM_SERVER_EXPORTS(_Module)
