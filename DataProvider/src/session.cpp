#include "session.h"

#include "datasource.h"

namespace vogprovider {

void CDPSession::SetSite(CDPSource* source)
{
    source_ = source;
    hold_ = source->GetUnknown();
}

void CDPSession::FinalRelease()
{
    if (source_)
        source_->SessionClosed();
    hold_.Release();
}

HRESULT CDPSession::GetDataSource(REFIID iid, IUnknown** dataSource)
{
    SetErrorInfo(0, nullptr);
    if (!dataSource)
        return E_INVALIDARG;
    *dataSource = nullptr;
    return hold_ ? hold_->QueryInterface(iid, reinterpret_cast<void**>(dataSource)) : E_UNEXPECTED;
}

} // namespace vogprovider
