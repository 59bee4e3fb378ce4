/*
 * Picks the arguments out of an automation call, converts them, and hands back objects or
 * failures. The lookups return pointers into the caller's own arguments, or null when there is
 * none, and the converters take null as a failed conversion, so a lookup can be passed straight to
 * a converter. Conversions work on a copy and leave the output untouched when they fail.
 */
#include "arguments.h"

#include <com/atl.h>
#include <spreadsheet/spreadsheet.h>
#include <win32/codepage.h>

namespace spreadsheet {

namespace {

const VARIANT* Followed(const VARIANT* value)
{
    return value && value->vt == (VT_BYREF | VT_VARIANT) ? value->pvarVal : value;
}

// The error info's source is the server's ProgID, as for every class of it.
struct ErrorSource : CComCoClass<ErrorSource, &CLSID_SpreadsheetApplication> {};

} // namespace

// Arguments arrive last first, with named ones in front. With cArgs 3 and cNamedArgs 1, argument 0
// is rgvarg[2], argument 1 is rgvarg[1], and argument 2 is null.
const VARIANT* Argument(const DISPPARAMS& params, UINT i)
{
    const UINT positional = params.cArgs - params.cNamedArgs;
    if (i >= positional)
        return nullptr;
    return Followed(&params.rgvarg[params.cArgs - 1 - i]);
}

const VARIANT* PutValue(const DISPPARAMS& params)
{
    for (UINT i = 0; i < params.cNamedArgs; ++i)
        if (params.rgdispidNamedArgs[i] == DISPID_PROPERTYPUT)
            return Followed(&params.rgvarg[i]);
    return params.cArgs > 0 ? Followed(&params.rgvarg[0]) : nullptr;
}

bool Omitted(const VARIANT* value) { return !value || (value->vt == VT_ERROR && value->scode == DISP_E_PARAMNOTFOUND); }

bool TextOf(const VARIANT* value, std::string& text)
{
    if (Omitted(value))
        return false;
    CComVariant converted;
    if (FAILED(VariantChangeType(&converted, value, 0, VT_BSTR)))
        return false;
    // A null BSTR stands for an empty text, and its length is 0.
    const BSTR bstr = converted.bstrVal;
    text = win32::WideToMultiByte(std::u16string_view(bstr ? bstr : u"", SysStringLen(bstr)), CP_UTF8);
    return true;
}

bool LongOf(const VARIANT* value, long& number)
{
    // A text is a name, never a number that happens to be written out.
    if (Omitted(value) || value->vt == VT_BSTR)
        return false;
    CComVariant converted;
    if (FAILED(VariantChangeType(&converted, value, 0, VT_I4)))
        return false;
    number = converted.lVal;
    return true;
}

bool BoolOf(const VARIANT* value, bool& flag)
{
    if (Omitted(value))
        return false;
    CComVariant converted;
    if (FAILED(VariantChangeType(&converted, value, 0, VT_BOOL)))
        return false;
    flag = converted.boolVal != VARIANT_FALSE;
    return true;
}

// Callers may send the method flag, alone or with the get flag, when reading a property, so either
// one counts.
bool IsGet(WORD flags) { return (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) != 0; }
bool IsPut(WORD flags) { return (flags & DISPATCH_PROPERTYPUT) != 0; }
bool IsMethod(WORD flags) { return (flags & DISPATCH_METHOD) != 0; }

HRESULT Fail(HRESULT hr, const std::string& description)
{
    const std::u16string wide = win32::MultiByteToWide(description, CP_UTF8);
    return ErrorSource::Error(wide.c_str(), GUID_NULL, hr);
}

HRESULT ReturnDispatch(IDispatch* object, VARIANT* result)
{
    if (!result) {
        // Nobody takes it: the object goes at once.
        object->AddRef();
        object->Release();
        return S_OK;
    }
    // Referenced before the clear, because result may hold the last reference to this same object.
    object->AddRef();
    VariantClear(result);
    result->vt = VT_DISPATCH;
    result->pdispVal = object;
    return S_OK;
}

} // namespace spreadsheet
