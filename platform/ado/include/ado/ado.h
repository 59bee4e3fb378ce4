// The recordset facade: an ADO-shaped recordset over an OLE DB rowset that
// a data-binding source hands out. Its current record is the source's row
// position, so every consumer of that source sees the same row; it filters
// and sorts the rowset's rows itself, follows the rowset's row notifications
// and tells its event sinks of every row inserted, updated or deleted.
//
// The recordset is reached by class id through the class registry (the
// facade's module registered with vogregsvr), never by linking.
#pragma once

#include <com/bstr.h>
#include <com/dispatch.h>
#include <com/guid.h>
#include <com/variant.h>

inline constexpr CLSID CLSID_Recordset = com::MakeGuid("00000535-0000-0010-8000-00AA006D2EA4");
inline constexpr const char* kRecordsetProgId = "ADODB.Recordset.2.0";
inline constexpr const char* kRecordsetIndependentProgId = "ADODB.Recordset";

// The dispatch event interface; its sinks are called through IDispatch::Invoke.
inline constexpr IID DIID_RecordsetEvents = com::MakeGuid("00000266-0000-0010-8000-00AA006D2EA4");

enum CursorTypeEnum : LONG {
    adOpenUnspecified = -1,
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3,
};

enum CursorLocationEnum : LONG {
    adUseNone = 1,
    adUseServer = 2,
    adUseClient = 3,
};

enum SearchDirectionEnum : LONG {
    adSearchForward = 1,
    adSearchBackward = -1,
};

enum FilterGroupEnum : LONG {
    adFilterNone = 0,
    adFilterPendingRecords = 1,
    adFilterAffectedRecords = 2,
    adFilterFetchedRecords = 3,
    adFilterConflictingRecords = 5,
};

enum EventStatusEnum : LONG {
    adStatusOK = 1,
    adStatusErrorsOccurred = 2,
    adStatusCantDeny = 3,
    adStatusCancel = 4,
    adStatusUnwantedEvent = 5,
};

enum EventReasonEnum : LONG {
    adRsnAddNew = 1,
    adRsnDelete = 2,
    adRsnUpdate = 3,
    adRsnUndoUpdate = 4,
    adRsnUndoAddNew = 5,
    adRsnUndoDelete = 6,
    adRsnRequery = 7,
    adRsnResynch = 8,
    adRsnClose = 9,
    adRsnMove = 10,
    adRsnFirstChange = 11,
    adRsnMoveFirst = 12,
    adRsnMoveNext = 13,
    adRsnMovePrevious = 14,
    adRsnMoveLast = 15,
};

// The failures the recordset reports, each with error info whose text says
// what was wrong.
constexpr HRESULT adErrInvalidArgument = static_cast<HRESULT>(0x800A0BB9); // 3001
constexpr HRESULT adErrNoCurrentRecord = static_cast<HRESULT>(0x800A0BCD); // 3021
constexpr HRESULT adErrFeatureNotAvailable = static_cast<HRESULT>(0x800A0CB3); // 3251
constexpr HRESULT adErrItemNotFound = static_cast<HRESULT>(0x800A0CC1); // 3265
constexpr HRESULT adErrObjectClosed = static_cast<HRESULT>(0x800A0E78); // 3704
constexpr HRESULT adErrObjectOpen = static_cast<HRESULT>(0x800A0E79); // 3705

// The DISPIDs of RecordsetEvents, in the order of RecordsetEventsVt.
constexpr DISPID DISPID_RS_WILLCHANGEFIELD = 9;
constexpr DISPID DISPID_RS_FIELDCHANGECOMPLETE = 10;
constexpr DISPID DISPID_RS_WILLCHANGERECORD = 11;
constexpr DISPID DISPID_RS_RECORDCHANGECOMPLETE = 12;
constexpr DISPID DISPID_RS_WILLCHANGERECORDSET = 13;
constexpr DISPID DISPID_RS_RECORDSETCHANGECOMPLETE = 14;
constexpr DISPID DISPID_RS_WILLMOVE = 15;
constexpr DISPID DISPID_RS_MOVECOMPLETE = 16;
constexpr DISPID DISPID_RS_ENDOFRECORDSET = 17;
constexpr DISPID DISPID_RS_FETCHPROGRESS = 18;
constexpr DISPID DISPID_RS_FETCHCOMPLETE = 19;

// An error of an event; the facade's events carry none (a null pointer).
COM_DECLARE_INTERFACE(ADOError, "00000500-0000-0010-8000-00AA006D2EA4");
struct ADOError : IUnknown {
protected:
    ~ADOError() = default;
};

COM_DECLARE_INTERFACE(ADOField, "0000054C-0000-0010-8000-00AA006D2EA4");
struct ADOField : IUnknown {
    STDMETHOD(get_Name)(BSTR* pbstr) = 0;
    // The current record's value (VT_NULL for a null); adErrNoCurrentRecord
    // at BOF or EOF.
    STDMETHOD(get_Value)(VARIANT* pvar) = 0;

protected:
    ~ADOField() = default;
};

COM_DECLARE_INTERFACE(ADOFields, "00000564-0000-0010-8000-00AA006D2EA4");
struct ADOFields : IUnknown {
    STDMETHOD(get_Count)(LONG* c) = 0;
    // By a 0-based number or by a name (without regard to case);
    // adErrItemNotFound for neither.
    STDMETHOD(get_Item)(VARIANT Index, ADOField** ppvObject) = 0;

protected:
    ~ADOFields() = default;
};

COM_DECLARE_INTERFACE(_ADORecordset, "0000054F-0000-0010-8000-00AA006D2EA4");
struct _ADORecordset : IUnknown {
    STDMETHOD(get_CursorType)(CursorTypeEnum* plCursorType) = 0;
    // adErrObjectOpen while bound.
    STDMETHOD(put_CursorType)(CursorTypeEnum lCursorType) = 0;
    STDMETHOD(get_CursorLocation)(CursorLocationEnum* plCursorLoc) = 0;
    STDMETHOD(put_CursorLocation)(CursorLocationEnum lCursorLoc) = 0;
    STDMETHOD(get_DataSource)(IUnknown** ppunkDataSource) = 0;
    // A DataSource: its row position object, else its rowset, becomes the
    // recordset's; null closes the recordset.
    STDMETHOD(putref_DataSource)(IUnknown* punkDataSource) = 0;
    // On an empty recordset MoveFirst and MoveLast leave BOF and EOF true.
    STDMETHOD(MoveFirst)() = 0;
    STDMETHOD(MoveLast)() = 0;
    // adErrNoCurrentRecord at EOF (MoveNext) or BOF (MovePrevious).
    STDMETHOD(MoveNext)() = 0;
    STDMETHOD(MovePrevious)() = 0;
    STDMETHOD(get_BOF)(VARIANT_BOOL* pb) = 0;
    STDMETHOD(get_EOF)(VARIANT_BOOL* pb) = 0;
    // The current record's bookmark; adErrNoCurrentRecord at BOF or EOF.
    STDMETHOD(get_Bookmark)(VARIANT* pvBookmark) = 0;
    STDMETHOD(put_Bookmark)(VARIANT vBookmark) = 0;
    // One term; from start (a bookmark; missing: the current record) moved
    // by SkipRecords, the first record that matches becomes current, else
    // the recordset is at EOF (forward) or BOF (backward).
    STDMETHOD(Find)(BSTR Criteria, LONG SkipRecords, SearchDirectionEnum SearchDirection, VARIANT Start) = 0;
    // A criteria text (empty: no filter) or adFilterNone.
    STDMETHOD(get_Filter)(VARIANT* Criteria) = 0;
    STDMETHOD(put_Filter)(VARIANT Criteria) = 0;
    // "column [ASC|DESC]" separated by commas; empty: the rowset's order.
    STDMETHOD(get_Sort)(BSTR* Criteria) = 0;
    STDMETHOD(put_Sort)(BSTR Criteria) = 0;
    STDMETHOD(get_Fields)(ADOFields** ppvObject) = 0;
    STDMETHOD(Close)() = 0;

protected:
    ~_ADORecordset() = default;
};

// The events in their slot order; every one answers S_OK.
COM_DECLARE_INTERFACE(RecordsetEventsVt, "00000403-0000-0010-8000-00AA006D2EA4");
struct RecordsetEventsVt : IUnknown {
    STDMETHOD(WillChangeField)(LONG cFields, VARIANT Fields, EventStatusEnum* adStatus, _ADORecordset* pRecordset) = 0;
    STDMETHOD(FieldChangeComplete)
    (LONG cFields, VARIANT Fields, ADOError* pError, EventStatusEnum* adStatus, _ADORecordset* pRecordset) = 0;
    STDMETHOD(WillChangeRecord)
    (EventReasonEnum adReason, LONG cRecords, EventStatusEnum* adStatus, _ADORecordset* pRecordset) = 0;
    STDMETHOD(RecordChangeComplete)
    (EventReasonEnum adReason, LONG cRecords, ADOError* pError, EventStatusEnum* adStatus,
     _ADORecordset* pRecordset) = 0;
    STDMETHOD(WillChangeRecordset)(EventReasonEnum adReason, EventStatusEnum* adStatus, _ADORecordset* pRecordset) = 0;
    STDMETHOD(RecordsetChangeComplete)
    (EventReasonEnum adReason, ADOError* pError, EventStatusEnum* adStatus, _ADORecordset* pRecordset) = 0;
    STDMETHOD(WillMove)(EventReasonEnum adReason, EventStatusEnum* adStatus, _ADORecordset* pRecordset) = 0;
    STDMETHOD(MoveComplete)
    (EventReasonEnum adReason, ADOError* pError, EventStatusEnum* adStatus, _ADORecordset* pRecordset) = 0;
    STDMETHOD(EndOfRecordset)(VARIANT_BOOL* fMoreData, EventStatusEnum* adStatus, _ADORecordset* pRecordset) = 0;
    STDMETHOD(FetchProgress)(LONG Progress, LONG MaxProgress, EventStatusEnum* adStatus, _ADORecordset* pRecordset) = 0;
    STDMETHOD(FetchComplete)(ADOError* pError, EventStatusEnum* adStatus, _ADORecordset* pRecordset) = 0;

protected:
    ~RecordsetEventsVt() = default;
};
