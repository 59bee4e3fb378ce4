// The recordset object: _ADORecordset over a data source's rowset, its
// current record kept in the source's row position object, its rows those
// of a RowView; both event connection points.
#pragma once

#include "rowview.h"

#include <ado/ado.h>
#include <com/atl.h>
#include <oledb/databinding_sink.h>
#include <oledb/oledb.h>

#include <memory>
#include <string>

namespace ado {

class CRecordset : public CComObjectRootEx<CComSingleThreadModel>,
                   public CComCoClass<CRecordset, &CLSID_Recordset>,
                   public _ADORecordset,
                   public IConnectionPointContainerImpl<CRecordset>,
                   public IConnectionPointImpl<CRecordset, &IID_RecordsetEventsVt>,
                   public IConnectionPointImpl<CRecordset, &DIID_RecordsetEvents>,
                   public ISupportErrorInfoImpl<&IID__ADORecordset> {
public:
    DECLARE_REGISTRY(kRecordsetProgId, kRecordsetIndependentProgId, "Recordset", "Apartment")

    BEGIN_COM_MAP(CRecordset)
    COM_INTERFACE_ENTRY(_ADORecordset)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    BEGIN_CONNECTION_POINT_MAP(CRecordset)
    CONNECTION_POINT_ENTRY(IID_RecordsetEventsVt)
    CONNECTION_POINT_ENTRY(DIID_RecordsetEvents)
    END_CONNECTION_POINT_MAP()

    void FinalRelease();

    HRESULT get_CursorType(CursorTypeEnum* plCursorType) override;
    HRESULT put_CursorType(CursorTypeEnum lCursorType) override;
    HRESULT get_CursorLocation(CursorLocationEnum* plCursorLoc) override;
    HRESULT put_CursorLocation(CursorLocationEnum lCursorLoc) override;
    HRESULT get_DataSource(IUnknown** ppunkDataSource) override;
    HRESULT putref_DataSource(IUnknown* punkDataSource) override;
    HRESULT MoveFirst() override;
    HRESULT MoveLast() override;
    HRESULT MoveNext() override;
    HRESULT MovePrevious() override;
    HRESULT get_BOF(VARIANT_BOOL* pb) override;
    HRESULT get_EOF(VARIANT_BOOL* pb) override;
    HRESULT get_Bookmark(VARIANT* pvBookmark) override;
    HRESULT put_Bookmark(VARIANT vBookmark) override;
    HRESULT Find(BSTR Criteria, LONG SkipRecords, SearchDirectionEnum SearchDirection, VARIANT Start) override;
    HRESULT get_Filter(VARIANT* Criteria) override;
    HRESULT put_Filter(VARIANT Criteria) override;
    HRESULT get_Sort(BSTR* Criteria) override;
    HRESULT put_Sort(BSTR Criteria) override;
    HRESULT get_Fields(ADOFields** ppvObject) override;
    HRESULT Close() override;

    // For the fields collection.
    HRESULT FieldCount(LONG* count);
    HRESULT FieldIndex(const VARIANT& index, size_t& field);
    HRESULT FieldName(size_t field, BSTR* name);
    HRESULT FieldValue(size_t field, VARIANT* value);

private:
    class RowsetSink : public IRowsetNotify {
    public:
        explicit RowsetSink(CRecordset& owner) : owner_(owner) {}
        HRESULT QueryInterface(REFIID iid, void** out) override;
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        HRESULT OnFieldChange(IRowset*, HROW, DBORDINAL, DBORDINAL[], DBREASON, DBEVENTPHASE, BOOL) override;
        HRESULT OnRowChange(IRowset*, DBCOUNTITEM cRows, const HROW rghRows[], DBREASON eReason, DBEVENTPHASE ePhase,
                            BOOL) override;
        HRESULT OnRowsetChange(IRowset*, DBREASON eReason, DBEVENTPHASE ePhase, BOOL) override;

    private:
        CRecordset& owner_;
    };
    class PositionSink : public IRowPositionChange {
    public:
        explicit PositionSink(CRecordset& owner) : owner_(owner) {}
        HRESULT QueryInterface(REFIID iid, void** out) override;
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        HRESULT OnRowPositionChange(DBREASON eReason, DBEVENTPHASE ePhase, BOOL fCantDeny) override;

    private:
        CRecordset& owner_;
    };
    static HRESULT Fail(HRESULT hr, const std::string& text);
    HRESULT CheckOpen() const;
    HRESULT CheckCurrent() const;

    // The data member of the source (its row position object, else its
    // rowset under a row position object of the recordset's own) and the
    // rows the criteria let through, the current record where the row
    // position already was, else on the first.
    void AttachMember();
    void DetachMember();
    // The filter and sort texts as they stand, applied to the rowset again.
    void Requery();
    // The rows read again after new criteria, the first one current.
    HRESULT Reapply();

    bool AtBOF() const { return view_.Count() == 0 || position_ < 0; }
    bool AtEOF() const { return view_.Count() == 0 || position_ >= static_cast<long>(view_.Count()); }
    long EndPosition() const { return static_cast<long>(view_.Count()); }
    // Moves the current record and the row position with it; on a refusal
    // of the row position the record stays.
    HRESULT MoveTo(long position);
    // The current record from the row position.
    void FollowRowPosition();

    void OnRowChanged(HROW row, DBREASON reason);
    // The source's member was replaced: the recordset binds to it again.
    void OnDataMemberChanged(DataMember name);
    void FireRecordChangeComplete(EventReasonEnum reason);
    void FireRecordsetChangeComplete(EventReasonEnum reason);
    void FireDispatch(DISPID dispid, std::vector<CComVariant>& args);

    CursorTypeEnum cursorType_ = adOpenForwardOnly;
    CursorLocationEnum cursorLocation_ = adUseServer;
    CComPtr<DataSource> source_;
    CComPtr<IRowPosition> rowPosition_;
    CComPtr<IRowset> rowset_;
    DWORD rowsetCookie_ = 0;
    bool rowsetAdvised_ = false;
    DWORD positionCookie_ = 0;
    bool positionAdvised_ = false;
    bool moving_ = false;

    RowView view_;
    long position_ = -1;
    std::u16string filterText_;
    std::unique_ptr<Criteria> filter_;
    std::u16string sortText_;
    std::vector<SortKey> sort_;

    RowsetSink rowsetSink_{*this};
    PositionSink positionSink_{*this};
    DataSourceListenerSink<CRecordset, &CRecordset::OnDataMemberChanged> listenerSink_{*this};
};

} // namespace ado
