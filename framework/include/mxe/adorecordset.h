// The wrapper through which the program's data classes read provider
// tables row by row: an ADO recordset bound, through a private shared
// data-source control, to a rowset the caller opened (or bound to any
// data-binding source), with moves, Find, Filter, Sort, fields read as
// text, VARIANT or typed values, and a virtual notification of every
// changed record.
//
// Every failure, a call while no recordset is held among them, is thrown
// as the OLE DB error exception (see matrel/oledbcheck.h); only Find
// catches one case itself.
#pragma once

#include <MXE/MXE_export.h>

#include <ado/ado.h>
#include <com/atl.h>
#include <matrel/notify.h>
#include <mfc/cstring.h>
#include <mfc/timevalues.h>

struct ITessaron;

class MXE_API CAdoRecordset {
public:
    // A source offering DataSource is bound as by SetDataSource, any
    // other by SetRowset; null leaves the wrapper empty.
    explicit CAdoRecordset(IUnknown* source = nullptr);
    virtual ~CAdoRecordset();
    CAdoRecordset(const CAdoRecordset&) = delete;
    CAdoRecordset& operator=(const CAdoRecordset&) = delete;

    // A new recordset over the rowset, through a private shared
    // data-source control whose row position is the current record.
    void SetRowset(IUnknown* rowset);
    // A new recordset over a data-binding source.
    void SetDataSource(IUnknown* source);
    BOOL IsOpen() const { return m_pRecordset != nullptr; }
    // Without a reference.
    operator _ADORecordset*() const { return m_pRecordset; }

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrev();
    bool Bof();
    bool Eof();
    // The first record matching the one-term criteria from the first (or,
    // backwards, the last) record, or with skip from the next (previous)
    // one; FALSE when none matches.
    BOOL Find(const char* criteria, int skip, SearchDirectionEnum direction);
    // Criteria in the active code page; null or empty clears the filter.
    void Filter(const char* criteria);
    void Sort(const char* criteria);

    int GetFieldCount();
    CString GetFieldName(int index);
    // VT_EMPTY at BOF or EOF.
    CComVariant GetFieldValueVariant(int index);
    CComVariant GetFieldValueVariant(const char* name);
    // "" at BOF or EOF; a value that is no text (a null among them) fails.
    CString GetFieldValue(int index);
    CString GetFieldValue(const char* name);
    // The type's zero at BOF or EOF; by name (and as a date by index) also
    // for a null, which by index fails.
    int GetFieldValueAsInt(int index);
    int GetFieldValueAsInt(const char* name);
    char GetFieldValueAsChar(int index);
    char GetFieldValueAsChar(const char* name);
    short GetFieldValueAsShort(int index);
    short GetFieldValueAsShort(const char* name);
    float GetFieldValueAsFloat(int index);
    float GetFieldValueAsFloat(const char* name);
    double GetFieldValueAsDouble(int index);
    double GetFieldValueAsDouble(const char* name);
    COleDateTime GetFieldValueAsDate(int index);
    COleDateTime GetFieldValueAsDate(const char* name);

    void Close();

    // Called on every RecordChangeComplete of the recordset.
    virtual void OnRecordChanged();

    // The recordset's event sink; the recordset it is advised on is
    // m_spSource, its cookie m_dwCookie.
    class MXE_API CRecordsetListener : public CNotify<RecordsetEventsVt> {
    public:
        explicit CRecordsetListener(CAdoRecordset& owner) : m_pOwner(&owner) {}

        STDMETHOD(WillChangeField)
        (LONG cFields, VARIANT Fields, EventStatusEnum* adStatus, _ADORecordset* pRecordset) override;
        STDMETHOD(FieldChangeComplete)
        (LONG cFields, VARIANT Fields, ADOError* pError, EventStatusEnum* adStatus, _ADORecordset* pRecordset) override;
        STDMETHOD(WillChangeRecord)
        (EventReasonEnum adReason, LONG cRecords, EventStatusEnum* adStatus, _ADORecordset* pRecordset) override;
        STDMETHOD(RecordChangeComplete)
        (EventReasonEnum adReason, LONG cRecords, ADOError* pError, EventStatusEnum* adStatus,
         _ADORecordset* pRecordset) override;
        STDMETHOD(WillChangeRecordset)
        (EventReasonEnum adReason, EventStatusEnum* adStatus, _ADORecordset* pRecordset) override;
        STDMETHOD(RecordsetChangeComplete)
        (EventReasonEnum adReason, ADOError* pError, EventStatusEnum* adStatus, _ADORecordset* pRecordset) override;
        STDMETHOD(WillMove)(EventReasonEnum adReason, EventStatusEnum* adStatus, _ADORecordset* pRecordset) override;
        STDMETHOD(MoveComplete)
        (EventReasonEnum adReason, ADOError* pError, EventStatusEnum* adStatus, _ADORecordset* pRecordset) override;
        STDMETHOD(EndOfRecordset)
        (VARIANT_BOOL* fMoreData, EventStatusEnum* adStatus, _ADORecordset* pRecordset) override;
        STDMETHOD(FetchProgress)
        (LONG Progress, LONG MaxProgress, EventStatusEnum* adStatus, _ADORecordset* pRecordset) override;
        STDMETHOD(FetchComplete)(ADOError* pError, EventStatusEnum* adStatus, _ADORecordset* pRecordset) override;

    private:
        CAdoRecordset* m_pOwner;
    };

private:
    // The held recordset; without one, the OLE DB error exception.
    _ADORecordset* Recordset() const;
    void Advise();
    void Unadvise();
    // Unadvises and lets the recordset and the control go.
    void Release();
    CComPtr<ADOField> Field(const CComVariant& index);
    // The field's value, VT_EMPTY at BOF or EOF.
    CComVariant Value(const CComVariant& index);
    // The value converted to vt; false at BOF or EOF, and for a null when
    // nullIsZero.
    bool Typed(const CComVariant& index, VARTYPE vt, bool nullIsZero, CComVariant& value);

    _ADORecordset* m_pRecordset = nullptr;
    ITessaron* m_pControl = nullptr;
    CRecordsetListener m_listener{*this};
};
