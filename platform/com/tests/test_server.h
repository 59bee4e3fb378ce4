// The test server module's interfaces and class, shared with the tests.
#pragma once

#include <com/com.h>

COM_DECLARE_INTERFACE(ICounter, "6A1F3C20-8B4D-4E57-9C1A-2D3E4F506172");
struct ICounter : IDispatch {
    STDMETHOD(Increment)(LONG by) = 0;
    STDMETHOD(get_Value)(LONG* value) = 0;
    // Fails with E_FAIL and error info carrying why.
    STDMETHOD(Fail)(BSTR why) = 0;

protected:
    ~ICounter() = default;
};

COM_DECLARE_INTERFACE(ICounterEvents, "6A1F3C21-8B4D-4E57-9C1A-2D3E4F506172");
struct ICounterEvents : IUnknown {
    STDMETHOD(OnChanged)(LONG value) = 0;

protected:
    ~ICounterEvents() = default;
};

inline constexpr CLSID CLSID_TestCounter = com::MakeGuid("{6A1F3C22-8B4D-4E57-9C1A-2D3E4F506172}");

constexpr DISPID DISPID_COUNTER_INCREMENT = 1;
constexpr DISPID DISPID_COUNTER_FAIL = 2;
