// The label object: IDBLabel, the ActiveX interfaces of the control base,
// and the two sinks through which it follows its source: the listener the
// source tells of a new rowset, and the row position sink that hears the
// shared current row move.
#pragma once

#include <activex/control.h>
#include <activex/persist_impl.h>
#include <com/atl.h>
#include <com/atl/typed_dispatch.h>
#include <mfdblabel/typelib.h>
#include <oledb/databinding.h>
#include <oledb/databinding_sink.h>
#include <oledb/oledb.h>

namespace mfdblabel {

class CDBLabel : public CComObjectRootEx<CComSingleThreadModel>,
                 public CComCoClass<CDBLabel, &CLSID_DBLabel>,
                 public activex::CComControl<CDBLabel>,
                 public IDispatchTypeImpl<CDBLabel, IDBLabel, &idblabel>,
                 public IConnectionPointContainerImpl<CDBLabel>,
                 public IConnectionPointImpl<CDBLabel, &DIID__IDBLabelEvents>,
                 public IConnectionPointImpl<CDBLabel, &IID_IPropertyNotifySink>,
                 public IPersistStreamInitImpl<CDBLabel, &coclass>,
                 public IPersistStorageImpl<CDBLabel>,
                 public ISupportErrorInfoImpl<&IID_IDBLabel> {
public:
    CDBLabel();

    static HRESULT UpdateRegistry(BOOL doRegister);

    BEGIN_COM_MAP(CDBLabel)
    COM_INTERFACE_ENTRY(IDBLabel)
    COM_INTERFACE_ENTRY(IDispatch)
    CONTROL_BASE_INTERFACE_ENTRIES()
    COM_INTERFACE_ENTRY(IPersistStreamInit)
    COM_INTERFACE_ENTRY2(IPersist, IPersistStreamInit)
    COM_INTERFACE_ENTRY(IPersistStorage)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    END_COM_MAP()

    BEGIN_CONNECTION_POINT_MAP(CDBLabel)
    CONNECTION_POINT_ENTRY(DIID__IDBLabelEvents)
    CONNECTION_POINT_ENTRY(IID_IPropertyNotifySink)
    END_CONNECTION_POINT_MAP()

    void FinalRelease();

    // IDBLabel
    HRESULT put_BackColor(OLE_COLOR pclr) override;
    HRESULT get_BackColor(OLE_COLOR* pclr) override;
    HRESULT put_BorderStyle(BorderStyleConstants pstyle) override;
    HRESULT get_BorderStyle(BorderStyleConstants* pstyle) override;
    HRESULT putref_Font(IFontDisp* ppFont) override;
    HRESULT get_Font(IFontDisp** ppFont) override;
    HRESULT put_ForeColor(OLE_COLOR pclr) override;
    HRESULT get_ForeColor(OLE_COLOR* pclr) override;
    HRESULT put_Caption(BSTR pstrCaption) override;
    HRESULT get_Caption(BSTR* pstrCaption) override;
    HRESULT get_Align(AlignConstants* pVal) override;
    HRESULT put_Align(AlignConstants pVal) override;
    HRESULT get_DataSource(DataSource** pVal) override;
    HRESULT putref_DataSource(DataSource* pVal) override;
    HRESULT get_DataMember(BSTR* pVal) override;
    HRESULT put_DataMember(BSTR pVal) override;
    HRESULT get_DataField(BSTR* pVal) override;
    HRESULT put_DataField(BSTR pVal) override;

    // The dispatch of IDBLabel's members.
    HRESULT InvokeMember(const com::FuncDesc& member, VARIANT* args, VARIANT* result);

    HRESULT OnDraw(CDC& dc, const RECT& bounds) override;

private:
    // The sinks are parts of the label and count no references of their own.
    class PositionSink : public IRowPositionChange {
    public:
        explicit PositionSink(CDBLabel& owner) : owner_(owner) {}
        HRESULT QueryInterface(REFIID iid, void** out) override;
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        HRESULT OnRowPositionChange(DBREASON eReason, DBEVENTPHASE ePhase, BOOL fCantDeny) override;

    private:
        CDBLabel& owner_;
    };

    HRESULT PutColor(OLE_COLOR& field, OLE_COLOR value, DISPID dispid);
    // Binds again to the source's member; a name other than DataMember is
    // another member's news and changes nothing.
    void Rebind(BSTR name);
    void Unadvise();
    // The shown text follows DataField of the current row.
    void Refresh();
    // The field of the current row, or null.
    CComBSTR ReadField();

    LONG m_align = mfdbAlignLeft;
    LONG m_borderStyle = mfdb3DBorder;
    OLE_COLOR m_backColor = 0x80000000u | COLOR_3DFACE;
    OLE_COLOR m_foreColor = 0x80000000u | COLOR_WINDOWTEXT;
    CComBSTR m_caption;
    CComBSTR m_shown;
    CComPtr<IFontDisp> m_font;
    CComPtr<DataSource> m_dataSource;
    CComBSTR m_dataMember;
    CComBSTR m_dataField;
    CComPtr<IRowPosition> m_rowPosition;
    CComPtr<IRowset> m_rowset;
    CComPtr<IConnectionPoint> m_advised;
    DWORD m_cookie = 0;
    PositionSink m_positionSink{*this};
    DataSourceListenerSink<CDBLabel, &CDBLabel::Rebind> m_listenerSink{*this};
};

} // namespace mfdblabel
