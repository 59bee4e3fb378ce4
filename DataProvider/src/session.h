// The session: opens tables as rowsets or views, makes commands, serves the
// schema rowsets, hands back its data source and carries one read-only
// property. It holds no table data; every table is found in the table
// manager of its data source.
#pragma once

#include "rowsetbase.h"
#include "rowsetprops.h"

#include <memory>

namespace vogprovider {

class CDPSource;

class CDPSession : public CComObjectRootEx<CComMultiThreadModel>,
                   public CObjectLink,
                   public IGetDataSource,
                   public IOpenRowset,
                   public ISessionProperties,
                   public IDBCreateCommand,
                   public IDBSchemaRowset,
                   public ISupportErrorInfo {
public:
    BEGIN_COM_MAP(CDPSession)
    COM_INTERFACE_ENTRY(IGetDataSource)
    COM_INTERFACE_ENTRY(IOpenRowset)
    COM_INTERFACE_ENTRY(ISessionProperties)
    COM_INTERFACE_ENTRY(IDBCreateCommand)
    COM_INTERFACE_ENTRY(IDBSchemaRowset)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    HRESULT FinalConstruct();
    void FinalRelease();

    // The data source that made the session and counts it; its table
    // manager serves the session's tables.
    void SetSite(CDPSource* source);
    // A session over a table manager without a data source object.
    void SetSite(IUnknown* owner, CTableMgr* mgr);

    // IGetDataSource
    HRESULT GetDataSource(REFIID riid, IUnknown** ppDataSource) override;
    // IOpenRowset
    HRESULT OpenRowset(IUnknown* pUnkOuter, DBID* pTableID, DBID* pIndexID, REFIID riid, ULONG cPropertySets,
                       DBPROPSET rgPropertySets[], IUnknown** ppRowset) override;
    // ISessionProperties
    HRESULT GetProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
                          DBPROPSET** prgPropertySets) override;
    HRESULT SetProperties(ULONG cPropertySets, DBPROPSET rgPropertySets[]) override;
    // IDBCreateCommand
    HRESULT CreateCommand(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppCommand) override;
    // IDBSchemaRowset
    HRESULT GetRowset(IUnknown* pUnkOuter, REFGUID rguidSchema, ULONG cRestrictions, const VARIANT rgRestrictions[],
                      REFIID riid, ULONG cPropertySets, DBPROPSET rgPropertySets[], IUnknown** ppRowset) override;
    HRESULT GetSchemas(ULONG* pcSchemas, GUID** prgSchemas, ULONG** prgRestrictionSupport) override;
    // ISupportErrorInfo
    HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }

private:
    CDPSource* source_ = nullptr;
    std::unique_ptr<CPropertyObject> props_;
};

} // namespace vogprovider
