// Type information as constant data, one table per type library: the
// library's identity, its interfaces with their members (dispid, kind, help
// string, argument names and types), its enumerations and its coclasses.
// The tables serve IDispatch (names to dispids, arguments converted to the
// declared types before a member runs), class information and registration.
#pragma once

#include <com/com_export.h>
#include <com/dispatch.h>
#include <com/guid.h>

#include <span>

namespace com {

// Member kinds, as the DISPATCH_* flags of Invoke.
constexpr WORD INVOKE_FUNC = DISPATCH_METHOD;
constexpr WORD INVOKE_PROPERTYGET = DISPATCH_PROPERTYGET;
constexpr WORD INVOKE_PROPERTYPUT = DISPATCH_PROPERTYPUT;
constexpr WORD INVOKE_PROPERTYPUTREF = DISPATCH_PROPERTYPUTREF;

// An [in] argument; VT_VARIANT takes any value as it comes.
struct ParamDesc {
    const char16_t* name;
    VARTYPE vt;
};

struct FuncDesc {
    DISPID memid;
    WORD invkind;
    const char16_t* name;
    const char16_t* helpString;
    std::span<const ParamDesc> params; // a put's value is the last
    VARTYPE result; // the [out, retval] type; VT_EMPTY for none
};

struct InterfaceDesc {
    const char16_t* name;
    const IID* iid;
    bool dual; // false: a dispinterface
    const char16_t* helpString;
    std::span<const FuncDesc> members;
};

struct EnumConstant {
    const char16_t* name;
    LONG value;
    const char16_t* helpString;
};

struct EnumDesc {
    const char16_t* name;
    const char16_t* helpString;
    std::span<const EnumConstant> constants;
};

// One entry of a control's persisted property list, in stream order. A raw
// entry (rawSize > 0: `_cx`, `_cy`) is bytes the control keeps; any other is
// the property with this dispid, saved as a VARIANT of type vt. An object
// property names the one class its stream entry may create.
struct PersistedProperty {
    const char16_t* name;
    DISPID dispid;
    VARTYPE vt;
    ULONG rawSize;
    const CLSID* objectClass;
    const CLSID* propertyPage; // null: none
};

struct CoclassDesc {
    const char16_t* name;
    const CLSID* clsid;
    const char16_t* helpString;
    const InterfaceDesc* defaultInterface;
    const InterfaceDesc* defaultSource; // null: the class fires no events
    std::span<const PersistedProperty> persisted{};
};

struct TypeLibDesc {
    const char16_t* name;
    const GUID* libid;
    WORD majorVersion;
    WORD minorVersion;
    LCID lcid;
    const char16_t* helpString;
    std::span<const InterfaceDesc* const> interfaces;
    std::span<const EnumDesc* const> enums;
    std::span<const CoclassDesc* const> coclasses;
};

// The member with this dispid and one of the kinds in invkind; null when none.
COM_API const FuncDesc* FindMember(const InterfaceDesc& type, DISPID memid, WORD invkind);
COM_API const CoclassDesc* FindCoclass(const TypeLibDesc& library, REFCLSID clsid);
// True when the two names are equal ignoring ASCII case, as Automation compares.
COM_API bool SameMemberName(const char16_t* a, const char16_t* b);

// names[0] is a member, names[1..] its argument names, whose dispids are
// their positions. DISP_E_UNKNOWNNAME (the unknown ones DISPID_UNKNOWN) when
// any is not found.
COM_API HRESULT GetIDsOfNamesFromType(const InterfaceDesc& type, LPOLESTR* names, UINT count, DISPID* dispids);

// The arguments of an Invoke of member, first to last, each converted to its
// declared type into args[0 .. member.params.size()), which the caller clears.
// Named arguments go by position; a put's value is DISPID_PROPERTYPUT.
// DISP_E_BADPARAMCOUNT when the count differs, DISP_E_PARAMNOTFOUND for a
// named argument the member lacks, DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW
// with *argError (Automation's index, last argument 0) for one that does not
// convert.
COM_API HRESULT ConvertArguments(const FuncDesc& member, const DISPPARAMS& params, VARIANT* args, UINT* argError);

} // namespace com
