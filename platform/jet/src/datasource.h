// The provider's data source: initialised on an existing database file (or,
// with the extended property "Text", on a folder of delimited text files),
// or made by IDBDataSourceAdmin::CreateDataSource on a new database file.
#pragma once

#include "source.h"

#include <jet/jet.h>
#include <oledb/oledb.h>

#include <com/atl.h>

#include <map>

namespace jet {

// Declares the OLE DB data source object, the COM class a consumer creates first and then asks for
// sessions. The usual path is SetProperties, Initialize, then CreateSession; CreateDataSource is
// the other way in and can hand back a session itself. These calls share the property values, a
// SourceState, an initialised flag and a count of sessions, all kept per object. Interfaces are
// found through the COM map, so a newly inherited interface also needs an entry there.
class CJetSource : public CComObjectRootEx<CComSingleThreadModel>,
                   public CComCoClass<CJetSource, &CLSID_JetProvider>,
                   public IDBInitialize,
                   public IDBProperties,
                   public IDBCreateSession,
                   public IDBDataSourceAdmin,
                   public IPersist,
                   public ISupportErrorInfo {
public:
    DECLARE_REGISTRY(kJetProgId, kJetIndependentProgId, kJetDescription, "Both")
    BEGIN_COM_MAP(CJetSource)
    COM_INTERFACE_ENTRY(IDBInitialize)
    COM_INTERFACE_ENTRY(IDBProperties)
    COM_INTERFACE_ENTRY(IDBCreateSession)
    COM_INTERFACE_ENTRY(IDBDataSourceAdmin)
    COM_INTERFACE_ENTRY(IPersist)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    // IDBInitialize
    HRESULT Initialize() override;
    HRESULT Uninitialize() override;
    // IDBProperties
    HRESULT GetProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
                          DBPROPSET** prgPropertySets) override;
    HRESULT GetPropertyInfo(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertyInfoSets,
                            DBPROPINFOSET** prgPropertyInfoSets, OLECHAR** ppDescBuffer) override;
    // The array is not const because OLE DB reports the outcome of each property in that
    // property's dwStatus.
    HRESULT SetProperties(ULONG cPropertySets, DBPROPSET rgPropertySets[]) override;
    // IDBCreateSession
    HRESULT CreateSession(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppDBSession) override;
    // IDBDataSourceAdmin
    HRESULT CreateDataSource(ULONG cPropertySets, DBPROPSET rgPropertySets[], IUnknown* pUnkOuter, REFIID riid,
                             IUnknown** ppDBSession) override;
    HRESULT DestroyDataSource() override;
    HRESULT GetCreationProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[],
                                  ULONG* pcPropertyInfoSets, DBPROPINFOSET** prgPropertyInfoSets,
                                  OLECHAR** ppDescBuffer) override;
    HRESULT ModifyDataSource(ULONG cPropertySets, DBPROPSET rgPropertySets[]) override;
    // IPersist
    HRESULT GetClassID(CLSID* pClassID) override;
    // ISupportErrorInfo
    HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }

    // Calls must come in pairs: the count is a plain int with no lower bound, so an unmatched
    // SessionClosed would take it below zero.
    void SessionOpened() { ++sessions_; }
    void SessionClosed() { --sessions_; }

private:
    std::string Text(DBPROPID id) const;

    // Keyed by the property id alone, without the GUID of its property set, so equal ids from two
    // sets would share one entry.
    std::map<DBPROPID, CComVariant> values_;
    SourceState state_;
    bool initialized_ = false;
    int sessions_ = 0;
};

} // namespace jet
