/*
 * Presents static descriptions of interfaces, enumerations and classes as ITypeInfo objects. A
 * common base gives the answers for what a kind does not have, and each derived class overrides
 * what its description can tell. The objects refer to the descriptions without copying them, so
 * these must outlive them. What is handed out belongs to the caller: descriptors go back through
 * the matching Release call of ITypeInfo, strings through SysFreeString. A class leads on to its
 * interfaces, for which a new object is made on each request.
 */
#include "single_interface.h"

#include <com/memory.h>
#include <com/typeinfo_object.h>

#include <cstring>
#include <new>

namespace com {
namespace {

// Enumeration constants are numbered as the type library compiler numbers
// module and enumeration members.
constexpr MEMBERID kFirstConstant = 0x40000000;

// The descriptions handed out are single blocks the Release* calls free.
template <class Head> Head* AllocateWith(size_t tailBytes)
{
    // The tail lies right behind the head, at head + 1, and holds what the head points to: a
    // function with two parameters gets a FUNCDESC followed by two ELEMDESC.
    void* block = CoTaskMemAlloc(sizeof(Head) + tailBytes);
    if (!block)
        return nullptr;
    // The callers set only some of the fields; the others must read as zero or null and not as
    // leftover memory.
    std::memset(block, 0, sizeof(Head) + tailBytes);
    return static_cast<Head*>(block);
}

HRESULT CopyText(const char16_t* text, BSTR* out)
{
    // A null out means the caller does not want this string, and a null text gives a null BSTR.
    // Both count as success, so only a failed allocation is an error.
    if (!out)
        return S_OK;
    *out = nullptr;
    if (!text)
        return S_OK;
    *out = SysAllocString(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT Document(const char16_t* name, const char16_t* help, BSTR* outName, BSTR* docString, DWORD* helpContext,
                 BSTR* helpFile)
{
    // The descriptions carry no help file, so the answer is context 0 and no file name.
    if (helpContext)
        *helpContext = 0;
    if (helpFile)
        *helpFile = nullptr;
    HRESULT hr = CopyText(name, outName);
    if (SUCCEEDED(hr))
        hr = CopyText(help, docString);
    // The name may have been made before the help text failed. It is freed here so that a failed
    // call leaves the caller nothing to free.
    if (FAILED(hr) && outName && *outName) {
        SysFreeString(*outName);
        *outName = nullptr;
    }
    return hr;
}

// What every kind answers alike; the kinds below fill in their own.
class TableTypeInfo : public SingleInterfaceObject<ITypeInfo, &IID_ITypeInfo> {
public:
    HRESULT GetTypeAttr(TYPEATTR** attributes) override
    {
        if (!attributes)
            return E_POINTER;
        *attributes = AllocateWith<TYPEATTR>(0);
        if (!*attributes)
            return E_OUTOFMEMORY;
        (*attributes)->memidConstructor = MEMBERID_NIL;
        (*attributes)->memidDestructor = MEMBERID_NIL;
        (*attributes)->cbAlignment = alignof(void*);
        (*attributes)->tdescAlias.vt = VT_EMPTY;
        // The common defaults are set first so that a derived class can replace them, as the
        // enumeration does with cbAlignment.
        FillAttributes(**attributes);
        return S_OK;
    }
    HRESULT GetTypeComp(ITypeComp** comp) override
    {
        if (comp)
            *comp = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetFuncDesc(UINT, FUNCDESC** desc) override
    {
        // The out pointer is nulled on failure too, so a caller that looks at it finds no stale
        // address.
        if (desc)
            *desc = nullptr;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT GetVarDesc(UINT, VARDESC** desc) override
    {
        if (desc)
            *desc = nullptr;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT GetRefTypeOfImplType(UINT, HREFTYPE*) override { return TYPE_E_ELEMENTNOTFOUND; }
    HRESULT GetImplTypeFlags(UINT, INT*) override { return TYPE_E_ELEMENTNOTFOUND; }
    HRESULT GetRefTypeInfo(HREFTYPE, ITypeInfo** info) override
    {
        if (info)
            *info = nullptr;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT Invoke(void*, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT GetDllEntry(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) override { return TYPE_E_ELEMENTNOTFOUND; }
    HRESULT AddressOfMember(MEMBERID, INVOKEKIND, void** address) override
    {
        if (address)
            *address = nullptr;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT CreateInstance(IUnknown*, REFIID, void** object) override
    {
        if (object)
            *object = nullptr;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    // Passing no text sets mops to null and answers S_OK.
    HRESULT GetMops(MEMBERID, BSTR* mops) override { return CopyText(nullptr, mops); }
    HRESULT GetContainingTypeLib(ITypeLib** library, UINT* index) override
    {
        if (library)
            *library = nullptr;
        if (index)
            *index = 0;
        return E_NOTIMPL;
    }
    void ReleaseTypeAttr(TYPEATTR* attributes) override { CoTaskMemFree(attributes); }
    // One free is enough, because the parameter descriptions lie in the same block and own nothing
    // themselves.
    void ReleaseFuncDesc(FUNCDESC* desc) override { CoTaskMemFree(desc); }
    void ReleaseVarDesc(VARDESC* desc) override { CoTaskMemFree(desc); }

protected:
    // Called by GetTypeAttr on a zeroed block with the defaults in place; an implementation sets
    // typekind and the counts of its kind.
    virtual void FillAttributes(TYPEATTR& attributes) = 0;
};

// Describes a dispatch interface from its member table. A property's get and put are two rows with
// one memid, so GetFuncDesc, which goes by row, describes both, while GetNames, which goes by id,
// has to choose one.
class InterfaceTypeInfo final : public TableTypeInfo {
public:
    explicit InterfaceTypeInfo(const InterfaceDesc& type) : type_(type) {}

    HRESULT GetFuncDesc(UINT index, FUNCDESC** desc) override
    {
        if (!desc)
            return E_POINTER;
        *desc = nullptr;
        if (index >= type_.members.size())
            return TYPE_E_ELEMENTNOTFOUND;
        const FuncDesc& member = type_.members[index];
        FUNCDESC* made = AllocateWith<FUNCDESC>(member.params.size() * sizeof(ELEMDESC));
        if (!made)
            return E_OUTOFMEMORY;
        made->memid = member.memid;
        made->funckind = FUNC_DISPATCH;
        made->invkind = static_cast<INVOKEKIND>(member.invkind);
        made->callconv = CC_STDCALL;
        made->cParams = static_cast<SHORT>(member.params.size());
        // A member without a result has VT_EMPTY in the table, which a FUNCDESC expresses as
        // VT_VOID.
        made->elemdescFunc.tdesc.vt = member.result == VT_EMPTY ? static_cast<VARTYPE>(VT_VOID) : member.result;
        if (!member.params.empty()) {
            // Without parameters there is no tail to point to, and the pointer stays null from the
            // zeroing.
            made->lprgelemdescParam = reinterpret_cast<ELEMDESC*>(made + 1);
            for (size_t i = 0; i < member.params.size(); ++i) {
                made->lprgelemdescParam[i].tdesc.vt = member.params[i].vt;
                made->lprgelemdescParam[i].paramdesc.wParamFlags = PARAMFLAG_FIN;
            }
        }
        *desc = made;
        return S_OK;
    }

    // The member's name, then its argument names (a property's are its put's).
    HRESULT GetNames(MEMBERID memid, BSTR* names, UINT maxNames, UINT* count) override
    {
        if (!names || !count)
            return E_POINTER;
        *count = 0;
        // The row with the most parameters has the most argument names, and the first wins a tie.
        // For a property with an index, the get has one parameter and the put two, index and
        // value, so the put is chosen.
        const FuncDesc* named = nullptr;
        for (const FuncDesc& member : type_.members)
            if (member.memid == memid && (!named || member.params.size() > named->params.size()))
                named = &member;
        if (!named)
            return TYPE_E_ELEMENTNOTFOUND;
        const bool putsValue = named->invkind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF);
        // A put's value has no name of its own to callers.
        size_t arguments = named->params.size() - (putsValue && !named->params.empty() ? 1 : 0);
        // Index 0 is the member itself, hence the inclusive bound. For the put with index and
        // value, 2 - 1 = 1 argument is left, which makes two names. A smaller maxNames cuts the
        // list short, and count tells how many were written.
        for (size_t i = 0; i <= arguments && *count < maxNames; ++i) {
            HRESULT hr = CopyText(i == 0 ? named->name : named->params[i - 1].name, &names[*count]);
            if (FAILED(hr)) {
                // Counting down frees the strings already made and leaves count at zero, so a
                // failed call hands out none.
                while (*count > 0)
                    SysFreeString(names[--*count]);
                return hr;
            }
            ++*count;
        }
        return S_OK;
    }

    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* memids) override
    {
        return GetIDsOfNamesFromType(type_, names, count, memids);
    }

    HRESULT Invoke(void* instance, MEMBERID memid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override
    {
        if (!instance)
            return E_INVALIDARG;
        // Every member is reached through dispatch: the instance is an
        // interface pointer of this type, which begins as IDispatch does.
        auto* dispatch = static_cast<IDispatch*>(instance);
        // The interface id is a reserved parameter that must be IID_NULL. The locale is 0 because
        // ITypeInfo::Invoke receives none to pass on.
        return dispatch->Invoke(memid, IID_NULL, 0, flags, params, result, exception, argError);
    }

    HRESULT GetDocumentation(MEMBERID memid, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) override
    {
        // MEMBERID_NIL asks about the type itself. For other ids the first matching row answers,
        // so a property's help text is that of whichever accessor stands first in the table.
        if (memid == MEMBERID_NIL)
            return Document(type_.name, type_.helpString, name, docString, helpContext, helpFile);
        for (const FuncDesc& member : type_.members)
            if (member.memid == memid)
                return Document(member.name, member.helpString, name, docString, helpContext, helpFile);
        return TYPE_E_ELEMENTNOTFOUND;
    }

protected:
    void FillAttributes(TYPEATTR& attributes) override
    {
        attributes.guid = *type_.iid;
        attributes.typekind = TKIND_DISPATCH;
        attributes.cFuncs = static_cast<WORD>(type_.members.size());
        // The size is that of IDispatch, three IUnknown methods and four of its own, however many
        // members the table lists: 7 * 8 = 56 bytes with 8-byte pointers.
        attributes.cbSizeVft = static_cast<WORD>(7 * sizeof(void*));
        attributes.cbSizeInstance = sizeof(void*);
        attributes.wTypeFlags = TYPEFLAG_FDISPATCHABLE | (type_.dual ? TYPEFLAG_FDUAL : 0);
    }

private:
    const InterfaceDesc& type_;
};

// Describes an enumeration. Ids are not stored: a constant's id is kFirstConstant plus its index,
// so the third is 0x40000002, and reordering the table changes the ids.
class EnumTypeInfo final : public TableTypeInfo {
public:
    explicit EnumTypeInfo(const EnumDesc& type) : type_(type) {}

    HRESULT GetVarDesc(UINT index, VARDESC** desc) override
    {
        if (!desc)
            return E_POINTER;
        *desc = nullptr;
        if (index >= type_.constants.size())
            return TYPE_E_ELEMENTNOTFOUND;
        VARDESC* made = AllocateWith<VARDESC>(sizeof(VARIANT));
        if (!made)
            return E_OUTOFMEMORY;
        made->memid = kFirstConstant + static_cast<MEMBERID>(index);
        made->varkind = VAR_CONST;
        made->elemdescVar.tdesc.vt = VT_I4;
        // The value sits in the same block, behind the VARDESC. A VT_I4 owns nothing, so
        // ReleaseVarDesc can free the block without clearing the VARIANT.
        made->lpvarValue = reinterpret_cast<VARIANT*>(made + 1);
        V_VT(made->lpvarValue) = VT_I4;
        V_I4(made->lpvarValue) = type_.constants[index].value;
        *desc = made;
        return S_OK;
    }

    HRESULT GetNames(MEMBERID memid, BSTR* names, UINT maxNames, UINT* count) override
    {
        if (!names || !count)
            return E_POINTER;
        *count = 0;
        const EnumConstant* constant = Constant(memid);
        if (!constant)
            return TYPE_E_ELEMENTNOTFOUND;
        // With no room for a name the call still succeeds: the id is known, count is 0 and names
        // is not touched.
        if (maxNames == 0)
            return S_OK;
        HRESULT hr = CopyText(constant->name, names);
        if (SUCCEEDED(hr))
            *count = 1;
        return hr;
    }

    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* memids) override
    {
        if (!names || !memids || count == 0)
            return E_INVALIDARG;
        for (UINT i = 0; i < count; ++i)
            memids[i] = MEMBERID_NIL;
        for (size_t i = 0; i < type_.constants.size(); ++i)
            if (names[0] && SameMemberName(type_.constants[i].name, names[0]))
                memids[0] = kFirstConstant + static_cast<MEMBERID>(i);
        // A constant has no arguments, so names after the first stay at MEMBERID_NIL and make the
        // call fail. The first one's id is filled in even then.
        return memids[0] == MEMBERID_NIL || count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
    }

    HRESULT GetDocumentation(MEMBERID memid, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) override
    {
        if (memid == MEMBERID_NIL)
            return Document(type_.name, type_.helpString, name, docString, helpContext, helpFile);
        const EnumConstant* constant = Constant(memid);
        if (!constant)
            return TYPE_E_ELEMENTNOTFOUND;
        return Document(constant->name, constant->helpString, name, docString, helpContext, helpFile);
    }

protected:
    void FillAttributes(TYPEATTR& attributes) override
    {
        attributes.typekind = TKIND_ENUM;
        attributes.cVars = static_cast<WORD>(type_.constants.size());
        attributes.cbSizeInstance = sizeof(LONG);
        // Replaces the pointer alignment set by the base, since a value is a LONG. No guid is set
        // here, so it stays all zero from the allocation.
        attributes.cbAlignment = alignof(LONG);
    }

private:
    const EnumConstant* Constant(MEMBERID memid) const
    {
        // The lower bound is tested first so that the subtraction cannot go below zero;
        // MEMBERID_NIL, which is -1, ends here. With 3 constants, 0x40000002 is the last id
        // accepted.
        if (memid < kFirstConstant || static_cast<size_t>(memid - kFirstConstant) >= type_.constants.size())
            return nullptr;
        return &type_.constants[static_cast<size_t>(memid - kFirstConstant)];
    }

    const EnumDesc& type_;
};

// Describes a class by its id and up to two implemented types. The methods that take an index or a
// reference all ask Implemented, so they agree on which ones are valid.
class ClassTypeInfo final : public TableTypeInfo {
public:
    ClassTypeInfo(const CoclassDesc& coclass, bool control) : coclass_(coclass), control_(control) {}

    // Implemented type 0 is the default interface, 1 the default source;
    // each one's reference is its index.
    HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* type) override
    {
        if (!type)
            return E_POINTER;
        if (!Implemented(index))
            return TYPE_E_ELEMENTNOTFOUND;
        *type = index;
        return S_OK;
    }
    // IMPLTYPEFLAG_FSOURCE marks an interface the class calls on its clients instead of
    // implementing; this is how a client tells the event interface from the default one.
    HRESULT GetImplTypeFlags(UINT index, INT* flags) override
    {
        if (!flags)
            return E_POINTER;
        if (!Implemented(index))
            return TYPE_E_ELEMENTNOTFOUND;
        *flags = index == 0 ? IMPLTYPEFLAG_FDEFAULT : IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE;
        return S_OK;
    }
    HRESULT GetRefTypeInfo(HREFTYPE type, ITypeInfo** info) override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        // A reference is simply the index, so there is nothing to look up or release for it, but a
        // caller can pass any number and it is checked again.
        const InterfaceDesc* implemented = Implemented(type);
        if (!implemented)
            return TYPE_E_ELEMENTNOTFOUND;
        return CreateInterfaceTypeInfo(*implemented, info);
    }
    HRESULT GetNames(MEMBERID, BSTR* names, UINT, UINT* count) override
    {
        if (!names || !count)
            return E_POINTER;
        *count = 0;
        // A class has no members of its own; names are found through the type infos of its
        // interfaces.
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* memids) override
    {
        if (!names || !memids || count == 0)
            return E_INVALIDARG;
        for (UINT i = 0; i < count; ++i)
            memids[i] = MEMBERID_NIL;
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT GetDocumentation(MEMBERID memid, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) override
    {
        if (memid != MEMBERID_NIL)
            return TYPE_E_ELEMENTNOTFOUND;
        return Document(coclass_.name, coclass_.helpString, name, docString, helpContext, helpFile);
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // The description does not hold a factory: the object is made by class id, from an
        // in-process server, and outer and iid follow the rules of CoCreateInstance.
        return CoCreateInstance(*coclass_.clsid, outer, CLSCTX_INPROC_SERVER, iid, object);
    }

protected:
    void FillAttributes(TYPEATTR& attributes) override
    {
        attributes.guid = *coclass_.clsid;
        attributes.typekind = TKIND_COCLASS;
        // Counts the indexes that Implemented accepts: 2 with interface and source, 1 with the
        // interface alone, and 0 without an interface even if there is a source.
        attributes.cImplTypes = static_cast<WORD>((coclass_.defaultInterface ? 1 : 0) + (Implemented(1) ? 1 : 0));
        attributes.wTypeFlags = TYPEFLAG_FCANCREATE | (control_ ? TYPEFLAG_FCONTROL : 0);
    }

private:
    const InterfaceDesc* Implemented(UINT index) const
    {
        if (index == 0)
            return coclass_.defaultInterface;
        // A source without a default interface is not offered, since index 1 would then be valid
        // while index 0 is not.
        return index == 1 && coclass_.defaultInterface ? coclass_.defaultSource : nullptr;
    }

    const CoclassDesc& coclass_;
    // Only adds TYPEFLAG_FCONTROL to the attributes.
    bool control_;
};

// The arguments are forwarded as references, so the object refers to the caller's own description.
// It starts with one reference, which passes to the caller with the pointer.
template <class Made, class... Args> HRESULT Hand(ITypeInfo** info, Args&&... args)
{
    if (!info)
        return E_POINTER;
    *info = new (std::nothrow) Made(std::forward<Args>(args)...);
    return *info ? S_OK : E_OUTOFMEMORY;
}

} // namespace

HRESULT CreateClassTypeInfo(const CoclassDesc& coclass, bool control, ITypeInfo** info)
{
    return Hand<ClassTypeInfo>(info, coclass, control);
}

// GetRefTypeInfo of a class also comes through here, so an interface is described alike whether
// reached directly or from its class.
HRESULT CreateInterfaceTypeInfo(const InterfaceDesc& type, ITypeInfo** info)
{
    return Hand<InterfaceTypeInfo>(info, type);
}

HRESULT CreateEnumTypeInfo(const EnumDesc& type, ITypeInfo** info) { return Hand<EnumTypeInfo>(info, type); }

} // namespace com
