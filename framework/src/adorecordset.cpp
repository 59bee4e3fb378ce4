/*
 * Binds an ADO recordset to an OLE DB rowset or to a data source object and gives typed access to
 * its current row. Binding first drops whatever was held, creates the recordset and advises the
 * listener on its events; closing and destruction undo this through the same release. Navigation,
 * searching and field reads reach ADO through one accessor that raises an error while nothing is
 * bound, and ADO's failure codes go through OLEDB_Check. The typed getters share one path: read
 * the variant, decide whether it counts as a value, convert it. Of the recordset's events, just a
 * completed record change is passed on to the owner.
 */
#include <mxe/adorecordset.h>

#include <matrel/oledbcheck.h>
#include <mfc/exceptions.h>
#include <oledb/databinding.h>
#include <tessaron/tessaron.h>

namespace {

// In-process or in a local server process; remote activation is left out.
constexpr CLSCTX kContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;

// Automation's marker for an omitted optional argument. Find passes it as the start bookmark to
// mean "from the current row".
CComVariant Missing()
{
    CComVariant missing;
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    return missing;
}

} // namespace

// The query for DataSource only decides the kind of binding; the source itself is what gets bound.
// A null source leaves the wrapper unbound.
CAdoRecordset::CAdoRecordset(IUnknown* source)
{
    if (!source)
        return;
    CComPtr<DataSource> dataSource;
    if (SUCCEEDED(source->QueryInterface(IID_DataSource, reinterpret_cast<void**>(&dataSource))) && dataSource)
        SetDataSource(source);
    else
        SetRowset(source);
}

CAdoRecordset::~CAdoRecordset() { Release(); }

// Lets callers chain a call without testing for null. The pointer is returned without an added
// reference, so callers must not release it.
_ADORecordset* CAdoRecordset::Recordset() const
{
    if (!m_pRecordset)
        OLEDB_Check(com::ReportError(adErrObjectClosed, IID__ADORecordset, "CAdoRecordset",
                                     "The recordset wrapper holds no recordset: it is bound to no rowset."));
    return m_pRecordset;
}

void CAdoRecordset::Advise()
{
    // The listener implements RecordsetEventsVt, so that is the point it
    // is advised on, and the one Unadvise leaves.
    DWORD cookie = 0;
    // A failed advise is tolerated: m_spSource stays null, the recordset still works without
    // notifications, and Unadvise has nothing to undo.
    if (SUCCEEDED(AtlAdvise(m_pRecordset, &m_listener, IID_RecordsetEventsVt, &cookie))) {
        m_listener.m_spSource = m_pRecordset;
        m_listener.m_dwCookie = cookie;
    }
}

// A set m_spSource doubles as the sign that the listener is advised.
void CAdoRecordset::Unadvise()
{
    if (!m_listener.m_spSource)
        return;
    AtlUnadvise(m_listener.m_spSource, IID_RecordsetEventsVt, m_listener.m_dwCookie);
    m_listener.m_spSource.Release();
    m_listener.m_dwCookie = 0;
}

// The listener is detached while the recordset still exists, and the recordset goes before the
// control that feeds it. Nulling both pointers lets this run again with nothing to do, as when the
// destructor follows Close.
void CAdoRecordset::Release()
{
    Unadvise();
    if (m_pRecordset)
        m_pRecordset->Release();
    m_pRecordset = nullptr;
    if (m_pControl)
        m_pControl->Release();
    m_pControl = nullptr;
}

// ADO cannot take the bare rowset as its data source here, so a Tessaron control is put between
// them and kept in m_pControl until Release.
void CAdoRecordset::SetRowset(IUnknown* rowset)
{
    Release();
    OLEDB_Check(CoCreateInstance(CLSID_Recordset, nullptr, kContext, IID__ADORecordset,
                                 reinterpret_cast<void**>(&m_pRecordset)));
    // Cursor type and location can be set only while the recordset is closed, hence before the
    // data source is attached.
    OLEDB_Check(m_pRecordset->put_CursorType(adOpenDynamic));
    OLEDB_Check(m_pRecordset->put_CursorLocation(adUseServer));
    Advise();
    OLEDB_Check(
        CoCreateInstance(CLSID_Tessaron, nullptr, kContext, IID_ITessaron, reinterpret_cast<void**>(&m_pControl)));
    // The control must have its rowset before the recordset binds to the control.
    OLEDB_Check(m_pControl->putref_Rowset(rowset));
    OLEDB_Check(m_pRecordset->putref_DataSource(m_pControl));
}

// The source feeds the recordset directly, so m_pControl stays null and the cursor settings stay
// at ADO's defaults.
void CAdoRecordset::SetDataSource(IUnknown* source)
{
    Release();
    OLEDB_Check(CoCreateInstance(CLSID_Recordset, nullptr, kContext, IID__ADORecordset,
                                 reinterpret_cast<void**>(&m_pRecordset)));
    Advise();
    OLEDB_Check(m_pRecordset->putref_DataSource(source));
}

void CAdoRecordset::Close() { Release(); }

void CAdoRecordset::MoveFirst() { OLEDB_Check(Recordset()->MoveFirst()); }
void CAdoRecordset::MoveLast() { OLEDB_Check(Recordset()->MoveLast()); }
void CAdoRecordset::MoveNext() { OLEDB_Check(Recordset()->MoveNext()); }
void CAdoRecordset::MovePrev() { OLEDB_Check(Recordset()->MovePrevious()); }

bool CAdoRecordset::Bof()
{
    VARIANT_BOOL bof = VARIANT_FALSE;
    OLEDB_Check(Recordset()->get_BOF(&bof));
    return bof != VARIANT_FALSE;
}

bool CAdoRecordset::Eof()
{
    VARIANT_BOOL eof = VARIANT_FALSE;
    OLEDB_Check(Recordset()->get_EOF(&eof));
    return eof != VARIANT_FALSE;
}

// With skip 0 the search starts at the first row, or the last when going backward. Any other skip
// moves exactly one row in the search direction, whatever its size or sign: skip 5 on row 3 going
// forward starts at row 4.
BOOL CAdoRecordset::Find(const char* criteria, int skip, SearchDirectionEnum direction)
{
    const bool forward = direction == adSearchForward;
    // Both flags set together mean an empty recordset, on which MoveFirst or MoveLast would fail.
    if (Bof() && Eof())
        return FALSE;
    CComVariant start = Missing();
    if (skip != 0) {
        if (forward ? Eof() : Bof())
            return FALSE;
        forward ? MoveNext() : MovePrev();
        // Past the last (or first) record there is no bookmark to start at.
        try {
            start.Clear();
            OLEDB_Check(Recordset()->get_Bookmark(&start));
        } catch (CException* e) {
            // An MFC exception caught by pointer must be deleted by its handler. The cursor stays
            // where the move left it.
            e->Delete();
            return FALSE;
        }
    } else {
        forward ? MoveFirst() : MoveLast();
    }
    CComBSTR text(criteria);
    // ADO's own skip count is 0 because the move above has already been made.
    OLEDB_Check(Recordset()->Find(text, 0, direction, start));
    // A search without a match leaves the cursor past the end it was heading for.
    return forward ? !Eof() : !Bof();
}

void CAdoRecordset::Filter(const char* criteria)
{
    CComVariant filter;
    filter.vt = VT_BSTR;
    // Detach hands the string to the variant, which frees it; without it both objects would free
    // the same string.
    filter.bstrVal = CComBSTR(criteria).Detach();
    OLEDB_Check(Recordset()->put_Filter(filter));
}

void CAdoRecordset::Sort(const char* criteria) { OLEDB_Check(Recordset()->put_Sort(CComBSTR(criteria))); }

int CAdoRecordset::GetFieldCount()
{
    CComPtr<ADOFields> fields;
    OLEDB_Check(Recordset()->get_Fields(&fields));
    LONG count = 0;
    OLEDB_Check(fields->get_Count(&count));
    return static_cast<int>(count);
}

// A LONG index selects by position from 0, a string by field name.
CComPtr<ADOField> CAdoRecordset::Field(const CComVariant& index)
{
    CComPtr<ADOFields> fields;
    OLEDB_Check(Recordset()->get_Fields(&fields));
    CComPtr<ADOField> field;
    OLEDB_Check(fields->get_Item(index, &field));
    return field;
}

CString CAdoRecordset::GetFieldName(int index)
{
    CComBSTR name;
    OLEDB_Check(Field(CComVariant(static_cast<LONG>(index)))->get_Name(&name));
    return CString(name.ToAnsi());
}

// Without a current row the result is VT_EMPTY, which the getters tell apart from the VT_NULL of a
// null field.
CComVariant CAdoRecordset::Value(const CComVariant& index)
{
    CComVariant value;
    if (Bof() || Eof())
        return value;
    OLEDB_Check(Field(index)->get_Value(&value));
    return value;
}

CComVariant CAdoRecordset::GetFieldValueVariant(int index) { return Value(CComVariant(static_cast<LONG>(index))); }

CComVariant CAdoRecordset::GetFieldValueVariant(const char* name) { return Value(CComVariant(name)); }

// No current row gives an empty string, but a null field cannot be converted to text and raises an
// error.
CString CAdoRecordset::GetFieldValue(int index)
{
    CComVariant value = GetFieldValueVariant(index);
    OLEDB_Check(value.ChangeType(VT_BSTR));
    return CString(com::BstrToAnsi(value.bstrVal));
}

CString CAdoRecordset::GetFieldValue(const char* name)
{
    CComVariant value = GetFieldValueVariant(name);
    OLEDB_Check(value.ChangeType(VT_BSTR));
    return CString(com::BstrToAnsi(value.bstrVal));
}

// FALSE tells the caller to use its zero. A null with nullIsZero off goes on to ChangeType, which
// fails on it, as it does on a value out of range: 40000 does not fit VT_I2.
bool CAdoRecordset::Typed(const CComVariant& index, VARTYPE vt, bool nullIsZero, CComVariant& value)
{
    value = Value(index);
    if (value.vt == VT_EMPTY || (nullIsZero && value.vt == VT_NULL))
        return false;
    OLEDB_Check(value.ChangeType(vt));
    return true;
}

// By index a null field raises an error; the overload by name returns 0 for it. The char, short,
// float and double pairs differ in the same way.
int CAdoRecordset::GetFieldValueAsInt(int index)
{
    CComVariant value;
    return Typed(CComVariant(static_cast<LONG>(index)), VT_I4, false, value) ? static_cast<int>(value.lVal) : 0;
}

int CAdoRecordset::GetFieldValueAsInt(const char* name)
{
    CComVariant value;
    return Typed(CComVariant(name), VT_I4, true, value) ? static_cast<int>(value.lVal) : 0;
}

// The conversion is numeric: a text field holding "7" gives the value 7, not the character code
// 55.
char CAdoRecordset::GetFieldValueAsChar(int index)
{
    CComVariant value;
    return Typed(CComVariant(static_cast<LONG>(index)), VT_UI1, false, value) ? static_cast<char>(value.bVal) : 0;
}

char CAdoRecordset::GetFieldValueAsChar(const char* name)
{
    CComVariant value;
    return Typed(CComVariant(name), VT_UI1, true, value) ? static_cast<char>(value.bVal) : 0;
}

short CAdoRecordset::GetFieldValueAsShort(int index)
{
    CComVariant value;
    return Typed(CComVariant(static_cast<LONG>(index)), VT_I2, false, value) ? value.iVal : 0;
}

short CAdoRecordset::GetFieldValueAsShort(const char* name)
{
    CComVariant value;
    return Typed(CComVariant(name), VT_I2, true, value) ? value.iVal : 0;
}

float CAdoRecordset::GetFieldValueAsFloat(int index)
{
    CComVariant value;
    return Typed(CComVariant(static_cast<LONG>(index)), VT_R4, false, value) ? value.fltVal : 0.0f;
}

float CAdoRecordset::GetFieldValueAsFloat(const char* name)
{
    CComVariant value;
    return Typed(CComVariant(name), VT_R4, true, value) ? value.fltVal : 0.0f;
}

double CAdoRecordset::GetFieldValueAsDouble(int index)
{
    CComVariant value;
    return Typed(CComVariant(static_cast<LONG>(index)), VT_R8, false, value) ? value.dblVal : 0.0;
}

double CAdoRecordset::GetFieldValueAsDouble(const char* name)
{
    CComVariant value;
    return Typed(CComVariant(name), VT_R8, true, value) ? value.dblVal : 0.0;
}

// Both date overloads turn a null field or a missing row into date 0.0, which is midnight on 30
// December 1899.
COleDateTime CAdoRecordset::GetFieldValueAsDate(int index)
{
    CComVariant value;
    return COleDateTime(Typed(CComVariant(static_cast<LONG>(index)), VT_DATE, true, value) ? value.date : 0.0);
}

COleDateTime CAdoRecordset::GetFieldValueAsDate(const char* name)
{
    CComVariant value;
    return COleDateTime(Typed(CComVariant(name), VT_DATE, true, value) ? value.date : 0.0);
}

void CAdoRecordset::OnRecordChanged() {}

// --- The listener -------------------------------------------------------------

HRESULT CAdoRecordset::CRecordsetListener::WillChangeField(LONG, VARIANT, EventStatusEnum*, _ADORecordset*)
{
    // Returning S_OK with the status untouched lets the pending change go ahead; the other Will...
    // handlers do the same.
    return S_OK;
}

HRESULT CAdoRecordset::CRecordsetListener::FieldChangeComplete(LONG, VARIANT, ADOError*, EventStatusEnum*,
                                                               _ADORecordset*)
{
    return S_OK;
}

HRESULT CAdoRecordset::CRecordsetListener::WillChangeRecord(EventReasonEnum, LONG, EventStatusEnum*, _ADORecordset*)
{
    return S_OK;
}

HRESULT CAdoRecordset::CRecordsetListener::RecordChangeComplete(EventReasonEnum, LONG, ADOError*, EventStatusEnum*,
                                                                _ADORecordset*)
{
    // Neither the reason nor the error is looked at, so the owner is also told of a change that
    // failed.
    m_pOwner->OnRecordChanged();
    return S_OK;
}

HRESULT CAdoRecordset::CRecordsetListener::WillChangeRecordset(EventReasonEnum, EventStatusEnum*, _ADORecordset*)
{
    return S_OK;
}

HRESULT CAdoRecordset::CRecordsetListener::RecordsetChangeComplete(EventReasonEnum, ADOError*, EventStatusEnum*,
                                                                   _ADORecordset*)
{
    return S_OK;
}

HRESULT CAdoRecordset::CRecordsetListener::WillMove(EventReasonEnum, EventStatusEnum*, _ADORecordset*) { return S_OK; }

HRESULT CAdoRecordset::CRecordsetListener::MoveComplete(EventReasonEnum, ADOError*, EventStatusEnum*, _ADORecordset*)
{
    // Moves are not passed on, so OnRecordChanged does not follow navigation.
    return S_OK;
}

HRESULT CAdoRecordset::CRecordsetListener::EndOfRecordset(VARIANT_BOOL*, EventStatusEnum*, _ADORecordset*)
{
    return S_OK;
}

HRESULT CAdoRecordset::CRecordsetListener::FetchProgress(LONG, LONG, EventStatusEnum*, _ADORecordset*) { return S_OK; }

HRESULT CAdoRecordset::CRecordsetListener::FetchComplete(ADOError*, EventStatusEnum*, _ADORecordset*) { return S_OK; }
