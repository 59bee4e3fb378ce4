// The session: for now the link back to its data source, which counts it as
// a child so that the data source is not uninitialised under it.
#pragma once

#include <com/atl.h>
#include <oledb/interfaces.h>

namespace vogprovider {

class CDPSource;

class CDPSession : public CComObjectRootEx<CComMultiThreadModel>, public IGetDataSource, public ISupportErrorInfo {
public:
    BEGIN_COM_MAP(CDPSession)
    COM_INTERFACE_ENTRY(IGetDataSource)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    void SetSite(CDPSource* source);
    void FinalRelease();

    HRESULT GetDataSource(REFIID iid, IUnknown** dataSource) override;
    HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }

private:
    CDPSource* source_ = nullptr;
    CComPtr<IUnknown> hold_;
};

} // namespace vogprovider
