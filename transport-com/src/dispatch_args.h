// Arguments of late-bound calls on the dual interfaces.
#pragma once

#include <com/dispatch.h>

namespace comwrel {

// The value of a property put: the argument named DISPID_PROPERTYPUT, else
// the only one.
inline HRESULT PutArgument(DISPPARAMS& params, VARTYPE vt, VARIANT* value)
{
    if (params.cNamedArgs == 1 && params.rgdispidNamedArgs && params.rgdispidNamedArgs[0] == DISPID_PROPERTYPUT &&
        params.cArgs == 1) {
        VariantInit(value);
        return VariantChangeType(value, &params.rgvarg[0], 0, vt);
    }
    return DispGetParam(&params, 0, vt, value, nullptr);
}

inline bool IsPut(WORD flags) { return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0; }

} // namespace comwrel
