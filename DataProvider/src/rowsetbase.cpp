/*
 * Reports a method's failure through the thread's error object, and ties an object to the one that
 * made it by a reference, a child count and an inherited table manager.
 */
#include "rowsetbase.h"

#include <oledb/errorrecords.h>

namespace vogprovider {

void ClearError() { SetErrorInfo(0, nullptr); }

HRESULT ReportError(HRESULT hr, const char* text)
{
    if (SUCCEEDED(hr))
        return hr;
    std::string description;
    if (text) {
        description = text;
    } else {
        CComPtr<IErrorInfo> current;
        // GetErrorInfo also takes the object off the thread, so its description must be saved here
        // to survive into the new record.
        if (GetErrorInfo(0, &current) == S_OK && current) {
            CComBSTR bstr;
            if (SUCCEEDED(current->GetDescription(&bstr)))
                description = com::BstrToAnsi(bstr);
        }
        if (description.empty())
            description = oledb::StandardErrorText(hr);
        if (description.empty())
            description = "Unknown Error (TODO: Fix this)";
    }
    return oledb::ReportErrorRecord(hr, IID_NULL, kProviderSource, description);
}

void CObjectLink::SetSite(IUnknown* owner, CObjectLink* ownerLink)
{
    owner_ = owner;
    ownerLink_ = ownerLink;
    if (ownerLink_) {
        ++ownerLink_->children_;
        if (!mgr_)
            mgr_ = ownerLink_->mgr_;
    }
}

void CObjectLink::ReleaseSite()
{
    // Uncount before owner_ is released: that release may destroy the owner, and ownerLink_ with
    // it.
    if (ownerLink_)
        --ownerLink_->children_;
    ownerLink_ = nullptr;
    owner_.Release();
}

} // namespace vogprovider
