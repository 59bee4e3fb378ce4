// The control object: ITessaron over the shared connection, the data
// source of its consumers, the ActiveX interfaces of the control base, and
// the row position sink that turns a moved row into OnPositionChange.
#pragma once

#include "filtered_rowset.h"

#include <activex/control.h>
#include <activex/persist_impl.h>
#include <com/atl.h>
#include <com/atl/typed_dispatch.h>
#include <oledb/oledb.h>
#include <tessaron/typelib.h>

#include <memory>
#include <vector>

namespace tessaron {

class CTessaron : public CComObjectRootEx<CComSingleThreadModel>,
                  public CComCoClass<CTessaron, &CLSID_Tessaron>,
                  public activex::CComControl<CTessaron>,
                  public IDispatchTypeImpl<CTessaron, ITessaron, &itessaron>,
                  public DataSource,
                  public IConnectionPointContainerImpl<CTessaron>,
                  public IConnectionPointImpl<CTessaron, &DIID__ITessaronEvents>,
                  public IConnectionPointImpl<CTessaron, &IID_IPropertyNotifySink>,
                  public IPersistStreamInitImpl<CTessaron, &coclass>,
                  public IPersistStorageImpl<CTessaron>,
                  public ISupportErrorInfoImpl<&IID_ITessaron> {
public:
    CTessaron();
    ~CTessaron();

    static HRESULT UpdateRegistry(BOOL doRegister);

    BEGIN_COM_MAP(CTessaron)
    COM_INTERFACE_ENTRY(ITessaron)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY(DataSource)
    CONTROL_BASE_INTERFACE_ENTRIES()
    COM_INTERFACE_ENTRY(IPersistStreamInit)
    COM_INTERFACE_ENTRY2(IPersist, IPersistStreamInit)
    COM_INTERFACE_ENTRY(IPersistStorage)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    END_COM_MAP()

    BEGIN_CONNECTION_POINT_MAP(CTessaron)
    CONNECTION_POINT_ENTRY(DIID__ITessaronEvents)
    CONNECTION_POINT_ENTRY(IID_IPropertyNotifySink)
    END_CONNECTION_POINT_MAP()

    void FinalRelease();

    // ITessaron
    HRESULT Connect(BSTR bstrConnection) override;
    HRESULT Disconnect() override;
    HRESULT get_Table(BSTR* pVal) override;
    HRESULT put_Table(BSTR pVal) override;
    HRESULT get_DataProvider(IUnknown** pVal) override;
    HRESULT putref_DataProvider(IUnknown* pVal) override;
    HRESULT get_Rowset(IUnknown** pVal) override;
    HRESULT putref_Rowset(IUnknown* pVal) override;
    HRESULT get_FilterValue(BSTR* pVal) override;
    HRESULT put_FilterValue(BSTR pVal) override;
    HRESULT get_FilterColumn(BSTR* pVal) override;
    HRESULT put_FilterColumn(BSTR pVal) override;
    HRESULT get_CompareOp(dbCompareOps* pVal) override;
    HRESULT put_CompareOp(dbCompareOps pVal) override;
    HRESULT ClearFilter() override;
    HRESULT AddFilter(VARIANT val) override;
    HRESULT ApplyFilter() override;
    HRESULT get_Value(BSTR fieldName, BSTR* pVal) override;
    HRESULT Find(BSTR fieldName, BSTR Value, VARIANT_BOOL findNext, VARIANT_BOOL* pRetval) override;

    // DataSource
    HRESULT getDataMember(DataMember bstrDM, REFIID riid, IUnknown** ppunk) override;
    HRESULT getDataMemberName(LONG lIndex, DataMember* pbstrDM) override;
    HRESULT getDataMemberCount(LONG* plCount) override;
    HRESULT addDataSourceListener(DataSourceListener* pDSL) override;
    HRESULT removeDataSourceListener(DataSourceListener* pDSL) override;

    // The dispatch of ITessaron's members.
    HRESULT InvokeMember(const com::FuncDesc& member, VARIANT* args, VARIANT* result);

    HRESULT OnDraw(CDC& dc, const RECT& bounds) override;

    // Back to no rowset; the listeners and the event sinks hear of it.
    void DropRowset();

private:
    // The sink the row position object calls; part of the instance, so it
    // counts no references of its own.
    class PositionSink : public IRowPositionChange {
    public:
        explicit PositionSink(CTessaron& owner) : owner_(owner) {}
        HRESULT QueryInterface(REFIID iid, void** out) override;
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        HRESULT OnRowPositionChange(DBREASON eReason, DBEVENTPHASE ePhase, BOOL fCantDeny) override;

    private:
        CTessaron& owner_;
    };

    HRESULT OpenRowset();
    // In design mode the design-time connection; E_UNEXPECTED in user mode.
    HRESULT ConnectForDesign();
    HRESULT Attach(IUnknown* object);
    void Unadvise();
    void TellListeners();
    void FireRowsetChange();
    void FirePositionChange();
    bool FilterActive() const;
    HRESULT CurrentRowset(IRowset** rowset);
    static HRESULT GetText(const CComBSTR& field, BSTR* value);
    // Stores a changed text, marks the control dirty, drops the rowset when
    // asked and tells the property's sinks.
    HRESULT PutText(CComBSTR& field, BSTR value, DISPID dispid, bool drops);

    CComBSTR m_table;
    CComBSTR m_filterColumn;
    dbCompareOps m_compareOp = dbCompareIgnore;
    CComBSTR m_filterValue;
    std::vector<CComVariant> m_filterValues;
    CComPtr<IRowPosition> m_rowPosition;
    CComPtr<IRowPosition> m_advised;
    DWORD m_cookie = 0;
    // Not counted; grows from none to one slot, then doubles.
    std::unique_ptr<DataSourceListener*[]> m_listeners;
    LONG m_listenerCount = 0;
    LONG m_listenerCapacity = 0;
    PositionSink m_sink{*this};
    HICON m_icon = nullptr;
};

} // namespace tessaron
