/*
 * Looks up members, classes and names in static type tables and turns a DISPPARAMS into arguments
 * of the declared order and types. The get and put of a property are separate members with one
 * memid, so a lookup by id also needs the kind of call or a pass over all members. Pointers
 * returned lead into the tables and own nothing.
 */
#include <com/typeinfo.h>

#include <vector>

namespace com {

// invkind is a mask: INVOKE_FUNC | INVOKE_PROPERTYGET finds the first member with this id that is
// either.
const FuncDesc* FindMember(const InterfaceDesc& type, DISPID memid, WORD invkind)
{
    for (const FuncDesc& member : type.members)
        if (member.memid == memid && (member.invkind & invkind))
            return &member;
    return nullptr;
}

const CoclassDesc* FindCoclass(const TypeLibDesc& library, REFCLSID clsid)
{
    for (const CoclassDesc* coclass : library.coclasses)
        if (*coclass->clsid == clsid)
            return coclass;
    return nullptr;
}

bool SameMemberName(const char16_t* a, const char16_t* b)
{
    auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    for (; *a && *b; ++a, ++b)
        if (upper(*a) != upper(*b))
            return false;
    // The loop stops when either name ends, so this is true only if both did: "Val" against
    // "Value" compares the terminator with u.
    return *a == *b;
}

HRESULT GetIDsOfNamesFromType(const InterfaceDesc& type, LPOLESTR* names, UINT count, DISPID* dispids)
{
    if (!names || !dispids || count == 0)
        return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i)
        dispids[i] = DISPID_UNKNOWN;
    const FuncDesc* found = nullptr;
    for (const FuncDesc& member : type.members) {
        if (names[0] && SameMemberName(member.name, names[0])) {
            found = &member;
            break;
        }
    }
    if (!found)
        return DISP_E_UNKNOWNNAME;
    dispids[0] = found->memid;
    HRESULT hr = S_OK;
    for (UINT i = 1; i < count; ++i) {
        // A property's get and put share a name; its arguments are in the put.
        for (const FuncDesc& member : type.members) {
            if (member.memid != found->memid)
                continue;
            for (size_t p = 0; p < member.params.size(); ++p)
                if (names[i] && SameMemberName(member.params[p].name, names[i]))
                    dispids[i] = static_cast<DISPID>(p);
        }
        // The search goes on after a miss, so the caller still gets the ids of the names that are
        // known.
        if (dispids[i] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT ConvertArguments(const FuncDesc& member, const DISPPARAMS& params, VARIANT* args, UINT* argError)
{
    const UINT wanted = static_cast<UINT>(member.params.size());
    // args needs room for one VARIANT per parameter. Emptying them first lets the clean-up below
    // clear slots not yet filled.
    for (UINT i = 0; i < wanted; ++i)
        VariantInit(&args[i]);
    if (params.cArgs != wanted || params.cNamedArgs > params.cArgs || (params.cArgs && !params.rgvarg) ||
        (params.cNamedArgs && !params.rgdispidNamedArgs))
        return DISP_E_BADPARAMCOUNT;
    const UINT positional = params.cArgs - params.cNamedArgs;
    std::vector<bool> given(wanted, false);
    for (UINT i = 0; i < params.cArgs; ++i) {
        UINT position = 0;
        if (i < params.cNamedArgs) {
            DISPID named = params.rgdispidNamedArgs[i];
            bool isPut = member.invkind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF);
            if (named == DISPID_PROPERTYPUT && isPut && wanted > 0)
                position = wanted - 1;
            else if (named >= 0 && static_cast<UINT>(named) < wanted)
                position = static_cast<UINT>(named);
            else
                return DISP_E_PARAMNOTFOUND;
        } else {
            // Positional arguments follow the named ones, last first. With 3 arguments, 1 of them
            // named, i = 1 gives position 1 and i = 2 gives position 0.
            position = positional - 1 - (i - params.cNamedArgs);
        }
        // The count matches the parameters, so refusing duplicates means a finished loop has
        // filled each one.
        if (given[position])
            return DISP_E_BADPARAMCOUNT;
        given[position] = true;
        VARIANT plain;
        VariantInit(&plain);
        HRESULT hr = VariantCopyInd(&plain, &params.rgvarg[i]);
        VARTYPE vt = member.params[position].vt;
        if (SUCCEEDED(hr) && vt != VT_VARIANT) {
            hr = VariantChangeType(&args[position], &plain, 0, vt);
            VariantClear(&plain);
        } else if (SUCCEEDED(hr)) {
            // The contents pass to args, so plain must not be cleared here.
            args[position] = plain;
        }
        if (FAILED(hr)) {
            for (UINT k = 0; k < wanted; ++k)
                VariantClear(&args[k]);
            // This is the index in rgvarg, not the parameter's position.
            if (argError)
                *argError = i;
            return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
        }
    }
    return S_OK;
}

} // namespace com
