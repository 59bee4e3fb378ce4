/*
 * Helps both sides of an IDispatch call with the argument order of DISPPARAMS, which stores
 * positional arguments last first. DispGetParam lets a callee fetch one argument by its natural
 * position, converted to the type it wants. InvokeDispatch lets a caller pass arguments in natural
 * order and reverses them for the call.
 */
#include <com/dispatch.h>

#include <vector>

HRESULT DispGetParam(DISPPARAMS* params, UINT position, VARTYPE vt, VARIANT* result, UINT* argError)
{
    if (!params || !result)
        return E_INVALIDARG;
    // Named arguments come first in rgvarg; positional ones follow, last first.
    const VARIANT* source = nullptr;
    UINT index = 0;
    for (UINT i = 0; i < params->cNamedArgs && params->rgdispidNamedArgs; ++i) {
        if (params->rgdispidNamedArgs[i] == static_cast<DISPID>(position)) {
            source = &params->rgvarg[i];
            index = i;
        }
    }
    if (!source) {
        UINT positional = params->cArgs - params->cNamedArgs;
        if (position >= positional)
            return DISP_E_PARAMNOTFOUND;
        // With three arguments of which one is named, position 0 is at index 2 and position 1 at
        // index 1; position 2 was already refused above.
        index = params->cArgs - 1 - position;
        source = &params->rgvarg[index];
    }
    // Overwrites result without freeing it, so the caller must not pass a variant that still owns
    // something.
    VariantInit(result);
    HRESULT hr = VariantChangeType(result, source, 0, vt);
    if (FAILED(hr) && argError)
        *argError = index;
    return hr;
}

namespace com {

HRESULT InvokeDispatch(IDispatch* target, DISPID dispid, WORD flags, const VARIANT* args, UINT count, VARIANT* result,
                       EXCEPINFO* exception)
{
    if (!target || (count && !args))
        return E_INVALIDARG;
    std::vector<VARIANT> reversed(args ? args : nullptr, args ? args + count : nullptr);
    // These are plain copies of the VARIANT structures. Whatever they point to still belongs to
    // the caller, so nothing is cleared here.
    for (UINT i = 0; i < count; ++i)
        reversed[i] = args[count - 1 - i];
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, count, 0};
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        // A property put must name its new value. That value is the last in args and so the first
        // after reversal, which is where the one named argument is expected.
        params.rgdispidNamedArgs = &put;
        params.cNamedArgs = 1;
    }
    if (result)
        VariantInit(result);
    UINT argError = 0;
    return target->Invoke(dispid, IID_NULL, 0, flags, &params, result, exception, &argError);
}

} // namespace com
