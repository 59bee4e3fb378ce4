// The provider's data source: its initialisation properties, the log-on
// with or without the log-in dialog, the download's progress and status,
// sessions, the transport object for the workstation, and replies that no
// table expected.
#pragma once

#include "tablemgr.h"

#include <vogprovider/vogprovider.h>

#include <com/atl.h>
#include <com/atl/connection.h>
#include <oledb/interfaces.h>
#include <oledb/properties.h>

#include <map>
#include <mutex>

namespace vogprovider {

// Lets a consumer initialise the provider as a COM object and open sessions on it, with the
// download's state reported back as it changes. Data tables report to the table manager that the
// source owns by value, and the manager's reference back to the source gives these reports a way
// to its notification methods. Asynchronous status, status text, a session count and two property
// maps are the state they share.
class CDPSource;

class CSourceTableMgr : public CTableMgr {
public:
    explicit CSourceTableMgr(CDPSource& source) : source_(source) {}
    void OnLoadProgress(ULONG loaded, ULONG toLoad, const std::string& text) override;
    void OnLoadComplete(HRESULT status, const std::string& text) override;
    // CDataTable::OnReceive calls this for a reply type that is neither 0, which ends a reply, nor
    // the table's own choice id; no row changes.
    void OnUnexpectedReply(LONG type, const char* bytes, size_t length) override;
    void OnCriticalError(LONG code, const std::string& text) override;
    // A table passes E_FAIL for a reply that does not decode and E_OUTOFMEMORY for a row it could
    // not store, then goes on with later replies.
    void OnBadReply(CDataTable& table, HRESULT hr) override;

private:
    CDPSource& source_;
};

class CDPSource : public CComObjectRootEx<CComMultiThreadModel>,
                  public CComCoClass<CDPSource, &CLSID_VogDataProvider>,
                  public IDBCreateSession,
                  public IDBInitialize,
                  public IDBAsynchStatus,
                  public IDBProperties,
                  public IPersist,
                  public IConnectionPointContainerImpl<CDPSource>,
                  public IGetWrel,
                  public ISupportErrorInfo,
                  public IConnectionPointImpl<CDPSource, &IID_IDBAsynchNotify>,
                  public IConnectionPointImpl<CDPSource, &IID_IErrorReplyNotify> {
public:
    static HRESULT UpdateRegistry(BOOL doRegister);

    // QueryInterface answers only for what is listed here, so a new base interface needs its entry
    // too. The two connection points are reached through their container instead.
    BEGIN_COM_MAP(CDPSource)
    COM_INTERFACE_ENTRY(IDBCreateSession)
    COM_INTERFACE_ENTRY(IDBInitialize)
    COM_INTERFACE_ENTRY(IDBAsynchStatus)
    COM_INTERFACE_ENTRY(IDBProperties)
    COM_INTERFACE_ENTRY(IPersist)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    COM_INTERFACE_ENTRY(IGetWrel)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    BEGIN_CONNECTION_POINT_MAP(CDPSource)
    CONNECTION_POINT_ENTRY(IID_IDBAsynchNotify)
    CONNECTION_POINT_ENTRY(IID_IErrorReplyNotify)
    END_CONNECTION_POINT_MAP()

    CDPSource();
    ~CDPSource();
    // ATL runs this after the constructor, and a failure returned here makes the creation fail.
    HRESULT FinalConstruct();
    void FinalRelease();

    HRESULT CreateSession(IUnknown* outer, REFIID iid, IUnknown** session) override;
    HRESULT Initialize() override;
    HRESULT Uninitialize() override;
    HRESULT Abort(HCHAPTER chapter, DBASYNCHOP operation) override;
    HRESULT GetStatus(HCHAPTER chapter, DBASYNCHOP operation, DBCOUNTITEM* progress, DBCOUNTITEM* progressMax,
                      DBASYNCHPHASE* phase, LPOLESTR* statusText) override;
    HRESULT GetProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
                          DBPROPSET** prgPropertySets) override;
    HRESULT GetPropertyInfo(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertyInfoSets,
                            DBPROPINFOSET** prgPropertyInfoSets, OLECHAR** ppDescBuffer) override;
    HRESULT SetProperties(ULONG cPropertySets, DBPROPSET rgPropertySets[]) override;
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT get_Wrel(IUnknown** wrel) override;
    HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }

    // The table manager's notifications.
    void LoadProgress(ULONG loaded, ULONG toLoad, const std::string& text);
    void LoadComplete(HRESULT status, const std::string& text);
    void UnexpectedReply(LONG type, const char* bytes, size_t length);
    void CriticalError(LONG code, const std::string& text);
    void BadReply(CDataTable& table, HRESULT hr);

    // Each call must match one session counted before, or the count falls below zero.
    void SessionClosed() { --children_; }
    CTableMgr& TableMgr() { return mgr_; }

private:
    HRESULT Logon(const std::string& user, const std::string& password, const std::string& location);
    HRESULT InitProperty(DBPROPID id, VARTYPE vt, CComVariant& out) const;
    // Replaces a value already held for the id; takes no lock itself.
    void SetInfo(DBPROPID id, const CComVariant& value) { info_[id] = value; }

    std::recursive_mutex lock_;
    // Built from *this before the members below exist, and destroyed after them, so neither its
    // constructor nor its destructor may lead back into their state.
    CSourceTableMgr mgr_;
    DWORD flags_ = 0;
    // Reads as a failure until a first status is set.
    HRESULT asynchStatus_ = E_UNEXPECTED;
    std::string statusText_;
    bool hasStatusText_ = false;
    long children_ = 0;
    std::map<DBPROPID, CComVariant> init_;
    std::map<DBPROPID, CComVariant> info_;
};

} // namespace vogprovider
