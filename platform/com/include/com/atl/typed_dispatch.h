// IDispatch over a type-information table: names come from the interface's
// members and argument names, and each Invoke reaches the class with its
// arguments already converted to the declared types. The class implements
//   HRESULT InvokeMember(const com::FuncDesc& member, VARIANT* args, VARIANT* result);
// with args first to last (as many as the member declares) and result of the
// member's declared type when it has one.
#pragma once

#include <com/atl/dispatch.h>
#include <com/typeinfo.h>

#include <vector>

template <class T, class Dual, const com::InterfaceDesc* type>
class IDispatchTypeImpl : public com::detail::DispatchWithoutTypeInfo<Dual> {
public:
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* dispids) override
    {
        if (iid != IID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        return com::GetIDsOfNamesFromType(*type, names, count, dispids);
    }
    HRESULT Invoke(DISPID dispid, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override
    {
        if (iid != IID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        // A property get may come as a method call with the same dispid.
        WORD kinds = flags & DISPATCH_METHOD ? flags | DISPATCH_PROPERTYGET : flags;
        const com::FuncDesc* member = com::FindMember(*type, dispid, kinds);
        if (!member)
            return DISP_E_MEMBERNOTFOUND;
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        std::vector<VARIANT> args(member->params.size());
        HRESULT hr = com::ConvertArguments(*member, params ? *params : none, args.data(), argError);
        if (FAILED(hr))
            return hr;
        VARIANT value;
        VariantInit(&value);
        SetErrorInfo(0, nullptr);
        hr = static_cast<T*>(this)->InvokeMember(*member, args.data(), member->result != VT_EMPTY ? &value : nullptr);
        for (size_t i = 0; i < member->params.size(); ++i)
            VariantClear(&args[i]);
        if (SUCCEEDED(hr) && result)
            *result = value;
        else
            VariantClear(&value);
        return com::detail::ReportDispatchFailure(hr, exception);
    }

protected:
    ~IDispatchTypeImpl() = default;
};
