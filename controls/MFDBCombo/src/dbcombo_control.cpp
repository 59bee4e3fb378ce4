/*
 * Shows one column of a bound rowset in a combo box and keeps the selection and the shared row
 * position in step. Rebind fetches the row position and its rowset, and Refill loads bookmarks and
 * texts into m_cache and the list, each item carrying its cache index. A choice or typed text ends
 * in SelectRow, which moves the shared row; a move reported to OnPositionChanged selects the item
 * and refilters the target. m_currentIndex, m_indexPending and m_moving stop the two directions
 * from feeding each other. The combo box lives in the control's window or, until there is one, in
 * a parking window.
 */
#include "dbcombo_control.h"

#include <activex/events.h>
#include <com/control_registration.h>
#include <mfc/metrics.h>
#include <mfc/resource.h>
#include <oledb/helpers.h>
#include <tessaron/tessaron.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace mfdbcombo {
namespace {

// Identifies the type-ahead timer on the control's window; WM_TIMER messages with another id are
// passed on.
constexpr UINT_PTR kAutoSelectTimer = 100;

// A null text equals only another null, so null and an empty string count as different. The
// comparison ends at the first zero character.
bool SameText(BSTR a, BSTR b)
{
    if (!a || !b)
        return a == b;
    return std::u16string_view(a) == std::u16string_view(b);
}

HRESULT CopyText(const CComBSTR& field, BSTR* value)
{
    if (!value)
        return E_POINTER;
    return field.CopyTo(value);
}

// Stores a changed text; FALSE when it was the same (or could not be copied).
bool StoreText(CComBSTR& field, BSTR value)
{
    if (SameText(field, value))
        return false;
    field.Empty();
    // Copied by its stored length, so embedded zeros survive; a null value leaves the field null.
    if (value)
        field.Attach(SysAllocStringLen(value, SysStringLen(value)));
    return true;
}

// Converts pixels to hundredths of a millimetre, 2540 to the inch; adding dpi / 2 rounds to the
// nearest. At 96 dpi, 21 pixels give (53340 + 48) / 96 = 556.
LONG ToHiMetric(int pixels, int dpi) { return (pixels * 2540 + dpi / 2) / dpi; }

// Falls back to 96 when there is no screen context or it reports nothing above zero. The result is
// therefore never zero, which ToHiMetric needs because it divides by it.
void ScreenDpi(int& x, int& y)
{
    x = y = 96;
    if (HDC screen = GetDC(nullptr)) {
        if (CDC* dc = CDC::FromHandle(screen)) {
            x = dc->GetDeviceCaps(LOGPIXELSX);
            y = dc->GetDeviceCaps(LOGPIXELSY);
        }
        ReleaseDC(nullptr, screen);
    }
    if (x <= 0)
        x = 96;
    if (y <= 0)
        y = 96;
}

// The reverse of ToHiMetric, rounded with half of 2540: 556 at 96 dpi gives (53376 + 1270) / 2540
// = 21 pixels again.
int ToPixels(LONG himetric, int dpi) { return static_cast<int>((himetric * dpi + 1270) / 2540); }

// The parking window's class: a plain window nobody shows, with the
// layer's window procedure, which outlives this module when it is unloaded.
void RegisterParkingClass()
{
    // The static runs the registration once per load of the module, however many controls ask for
    // it.
    static const bool registered = [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &AfxWndProc;
        wc.hInstance = AfxModuleOf(reinterpret_cast<const void*>(&RegisterParkingClass));
        wc.lpszClassName = kParkingClass;
        // Registered already when the module was loaded before.
        RegisterClassExA(&wc);
        return true;
    }();
    (void)registered;
}

// A row accessor over the given bindings, released on every path.
class RowAccessor {
public:
    // Keeps a plain pointer without a reference of its own, so the caller's smart pointer has to
    // be declared first and thereby outlive this object.
    explicit RowAccessor(IAccessor* accessor) : m_accessor(accessor) {}
    ~RowAccessor()
    {
        if (m_handle && m_accessor)
            m_accessor->ReleaseAccessor(m_handle, nullptr);
    }
    // A copy would release the same accessor handle twice.
    RowAccessor(const RowAccessor&) = delete;
    RowAccessor& operator=(const RowAccessor&) = delete;
    HRESULT Create(const DBBINDING* bindings, DBCOUNTITEM count, DBLENGTH rowSize)
    {
        return m_accessor->CreateAccessor(DBACCESSOR_ROWDATA, count, bindings, rowSize, &m_handle, nullptr);
    }
    HACCESSOR get() const { return m_handle; }

private:
    IAccessor* m_accessor;
    HACCESSOR m_handle = 0;
};

// Binds the value part alone, in memory the caller owns: whoever reads a BSTR or VARIANT through
// it has to free it. IndexOfRow adds the length part itself.
DBBINDING ValueBinding(DBORDINAL ordinal, DBTYPE type, DBLENGTH maxLength, DBBYTEOFFSET offset)
{
    DBBINDING binding{};
    binding.iOrdinal = ordinal;
    binding.obValue = offset;
    binding.dwPart = DBPART_VALUE;
    binding.dwMemOwner = DBMEMOWNER_CLIENTOWNED;
    binding.eParamIO = DBPARAMIO_NOTPARAM;
    binding.cbMaxLen = maxLength;
    binding.wType = type;
    return binding;
}

// The bookmark length (column 0's size when it is the bookmark column) and
// the ordinal of the named column; FALSE when no column has the name.
bool DescribeColumns(IColumnsInfo* info, BSTR field, DBLENGTH& bookmarkLength, DBORDINAL& ordinal)
{
    DBORDINAL count = 0;
    DBCOLUMNINFO* columns = nullptr;
    OLECHAR* strings = nullptr;
    bookmarkLength = 0;
    if (FAILED(info->GetColumnInfo(&count, &columns, &strings)))
        return false;
    // In OLE DB, ordinal 0 is the bookmark column. Without it the length stays 0, and SelectRow
    // and IndexOfRow then do nothing.
    if (count > 0 && columns[0].iOrdinal == 0)
        bookmarkLength = columns[0].ulColumnSize;
    bool found = false;
    // The first column with the name wins. A null field matches none, but the bookmark length has
    // been reported by then.
    for (DBORDINAL i = 0; i < count && !found && field; ++i)
        if (columns[i].columnid.eKind == DBKIND_NAME && columns[i].columnid.uName.pwszName &&
            std::u16string_view(columns[i].columnid.uName.pwszName) == std::u16string_view(field)) {
            ordinal = columns[i].iOrdinal;
            found = true;
        }
    // Both blocks were allocated for the caller by GetColumnInfo. The column names lie in the
    // second, so they are freed only after the comparison.
    CoTaskMemFree(columns);
    CoTaskMemFree(strings);
    return found;
}

} // namespace

// --- The edit ---------------------------------------------------------------

LRESULT CComboEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The control sees the edit's messages first. When it returns TRUE the message is finished and
    // result holds the answer; otherwise the edit treats it as usual.
    if (m_owner.EditMessage(*this, message, wParam, lParam, result))
        return result;
    return CEdit::WindowProc(message, wParam, lParam);
}

// --- Construction -----------------------------------------------------------

CDBCombo::CDBCombo() : CComControl(coclass, kMiscStatus, SIZE{120, 21}) { m_bWindowOnly = TRUE; }

CDBCombo::~CDBCombo() = default;

// Takes the control apart from the outside in. The source's listener goes first, so that no change
// notice can start a rebind during the teardown; the combo box goes before the parking window that
// may be its parent; and the sinks are unadvised before the objects they listen to are released.
void CDBCombo::FinalRelease()
{
    if (m_dataSource)
        m_dataSource->removeDataSourceListener(&m_listenerSink);
    StopTimer();
    if (m_combo.m_hWnd)
        m_combo.DestroyWindow();
    if (m_parking.m_hWnd)
        m_parking.DestroyWindow();
    if (m_hasBrush)
        m_brush.DeleteObject();
    UnadvisePosition();
    UnadviseFont();
    m_rowPosition.Release();
    m_rowset.Release();
    m_dataSource.Release();
    m_targetDS.Release();
    m_font.Release();
}

HRESULT CDBCombo::UpdateRegistry(BOOL doRegister)
{
    static const com::ControlRegistration registration{
        {kDBComboProgId, kDBComboIndependentProgId, "MF DBCombo Control", "Apartment"},
        &library,
        kMiscStatusText,
        kToolboxBitmap};
    std::string path = com::ModulePathOf(reinterpret_cast<const void*>(&CDBCombo::UpdateRegistry));
    if (!doRegister) {
        // The result is that of the control entry; the type library is removed whatever the
        // entry's outcome.
        HRESULT hr = com::UnregisterControlEntry(CLSID_dbCombo, registration);
        com::UnregisterTypeLibrary(library);
        return hr;
    }
    HRESULT hr = com::RegisterControlEntry(CLSID_dbCombo, registration, path);
    return SUCCEEDED(hr) ? com::RegisterTypeLibrary(library, path) : hr;
}

// A container that does not supply the ambient user mode counts as running, not designing.
bool CDBCombo::DesignMode()
{
    BOOL userMode = TRUE;
    return SUCCEEDED(GetAmbientUserMode(userMode)) && !userMode;
}

void CDBCombo::FireEvent(DISPID dispid)
{
    activex::FireEvent(static_cast<IConnectionPointImpl<CDBCombo, &DIID__IDBComboEvents>&>(*this), dispid);
}

// --- Binding ----------------------------------------------------------------

HRESULT CDBCombo::get_DataSource(DataSource** pVal)
{
    if (!pVal)
        return S_OK;
    *pVal = m_dataSource;
    if (*pVal)
        (*pVal)->AddRef();
    return S_OK;
}

HRESULT CDBCombo::putref_DataSource(DataSource* pVal)
{
    if (pVal == m_dataSource)
        return S_OK;
    // The old source is told while m_dataSource still holds a reference to it; the assignment
    // below may release the last one.
    if (m_dataSource)
        m_dataSource->removeDataSourceListener(&m_listenerSink);
    m_dataSource = pVal;
    if (m_dataSource)
        m_dataSource->addDataSourceListener(&m_listenerSink);
    Rebind(nullptr);
    return S_OK;
}

HRESULT CDBCombo::get_DataMember(DataMember* pVal) { return CopyText(m_dataMember, pVal); }

HRESULT CDBCombo::put_DataMember(DataMember pVal)
{
    if (StoreText(m_dataMember, pVal))
        Rebind(nullptr);
    return S_OK;
}

HRESULT CDBCombo::get_DataField(BSTR* pVal) { return CopyText(m_dataField, pVal); }

HRESULT CDBCombo::put_DataField(BSTR pVal)
{
    // A new column needs only a refill: the row position and rowset depend on the source and the
    // member, not on the column.
    if (StoreText(m_dataField, pVal)) {
        Refill();
        FireEvent(DISPID_DBCOMBO_ONLISTREFRESH);
    }
    return S_OK;
}

// A null name always rebinds. A given name does so only when it equals the bound member: a change
// of "Firms" is ignored by a control bound to "Accounts", and also by one with no member set.
void CDBCombo::Rebind(BSTR name)
{
    if (name && (!m_dataMember || !SameText(name, m_dataMember)))
        return;
    UnadvisePosition();
    m_rowPosition.Release();
    m_rowset.Release();
    if (m_dataSource) {
        CComPtr<IUnknown> member;
        if (SUCCEEDED(m_dataSource->getDataMember(m_dataMember, IID_IRowPosition, &member)) && member)
            member->QueryInterface(IID_IRowPosition, reinterpret_cast<void**>(&m_rowPosition));
    }
    if (m_rowPosition) {
        // Advising comes before the refill, so a move that Refill makes through SelectRow is
        // reported back to OnPositionChanged like any other. The advised object and cookie are
        // kept only on success, which is how UnadvisePosition knows whether there is something to
        // undo.
        DWORD cookie = 0;
        if (SUCCEEDED(AtlAdvise(m_rowPosition, &m_positionSink, IID_IRowPositionChange, &cookie))) {
            m_advised = m_rowPosition;
            m_positionCookie = cookie;
        }
        m_rowPosition->GetRowset(IID_IRowset, reinterpret_cast<IUnknown**>(&m_rowset));
    }
    Refill();
    FireEvent(DISPID_DBCOMBO_ONLISTREFRESH);
}

void CDBCombo::UnadvisePosition()
{
    if (!m_advised)
        return;
    AtlUnadvise(m_advised, IID_IRowPositionChange, m_positionCookie);
    m_advised.Release();
    m_positionCookie = 0;
}

// --- The list ---------------------------------------------------------------

void CDBCombo::Refill()
{
    // The old contents go before the early return below, so design mode or a lost source leaves an
    // empty list instead of stale rows.
    m_cache.Reset(0);
    if (m_combo.m_hWnd) {
        m_combo.ResetContent();
        m_combo.SetCurSel(-1);
    }
    // The index is about to become -1 although the shared position still stands on the old row.
    // The flag records that: after index 3, the SelectRow(-1) at the end would otherwise see no
    // change and leave the old row current.
    if (m_currentIndex != -1)
        m_indexPending = true;
    m_currentIndex = -1;
    if (DesignMode() || !m_combo.m_hWnd)
        return;
    LoadCache();
    // The window is tested on each pass, so the filling stops if the combo box has gone meanwhile.
    for (LONG i = 0; i < m_cache.Count() && m_combo.m_hWnd; ++i) {
        const std::optional<std::string>& text = m_cache.Text(i);
        int item = m_combo.AddString(text ? text->c_str() : "");
        // The item carries its cache index, and later lookups use that instead of the list
        // position. The two may differ, for instance after an AddString that failed.
        if (item >= 0)
            m_combo.SetItemData(item, static_cast<DWORD_PTR>(i));
    }
    // A sole row is chosen at once, which also moves the shared row to it. With none or several,
    // the shared row is cleared, though only if a row had been selected before.
    if (m_cache.Count() == 1) {
        m_combo.SetCurSel(0);
        SelectRow(0);
    } else {
        SelectRow(-1);
    }
}

void CDBCombo::LoadCache()
{
    if (!m_rowset || !m_dataField)
        return;
    CComPtr<IColumnsInfo> info;
    CComPtr<IAccessor> accessors;
    if (FAILED(m_rowset->QueryInterface(IID_IColumnsInfo, reinterpret_cast<void**>(&info))) ||
        FAILED(m_rowset->QueryInterface(IID_IAccessor, reinterpret_cast<void**>(&accessors))))
        return;
    DBLENGTH length = 0;
    DBORDINAL ordinal = 0;
    bool found = DescribeColumns(info, m_dataField, length, ordinal);
    // The cache learns the bookmark length even when the column is not found; in that case it just
    // stays without rows.
    m_cache.Reset(length);
    if (!found)
        return;
    DBBINDING bindings[2];
    DBCOUNTITEM count = 0;
    if (length > 0)
        bindings[count++] = ValueBinding(0, DBTYPE_BYTES, length, 0);
    // The provider stores the BSTR in place, so it goes on a pointer boundary past the bookmark.
    const DBLENGTH textAt = (length + alignof(BSTR) - 1) / alignof(BSTR) * alignof(BSTR);
    // With 8-byte pointers, a 9-byte bookmark puts the text pointer at offset 16 and makes a row
    // 24 bytes.
    bindings[count++] = ValueBinding(ordinal, DBTYPE_BSTR, sizeof(BSTR), textAt);
    RowAccessor accessor(accessors);
    if (FAILED(accessor.Create(bindings, count, textAt + sizeof(BSTR))))
        return;
    std::vector<BYTE> row(textAt + sizeof(BSTR));
    if (FAILED(m_rowset->RestartPosition(DB_NULL_HCHAPTER)))
        return;
    for (;;) {
        HROW handle = DB_NULL_HROW;
        HROW* rows = &handle;
        DBCOUNTITEM obtained = 0;
        // Rows come one at a time into the local handle. The end of the rowset is reported by a
        // success code other than S_OK, hence the exact comparison.
        if (m_rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &obtained, &rows) != S_OK || obtained != 1)
            break;
        // Zeroed for each row, so that a text the provider leaves unwritten reads as null and not
        // as the previous row's pointer, which has been freed.
        std::fill(row.begin(), row.end(), 0);
        HRESULT hr = m_rowset->GetData(handle, accessor.get(), row.data());
        // Released before the result is looked at, so a failed read does not keep the row handle.
        m_rowset->ReleaseRows(1, &handle, nullptr, nullptr, nullptr);
        if (FAILED(hr))
            break;
        BSTR value = nullptr;
        // Copied out bytewise, because the buffer is an array of bytes and not of pointers.
        std::memcpy(&value, row.data() + textAt, sizeof value);
        std::optional<std::string> text;
        if (value)
            text = oledb::AnsiFromOle(value);
        SysFreeString(value);
        if (!m_cache.Append(row.data(), text))
            break;
    }
}

// Makes a cache row the shared current row; -1 stands for no row. Without bookmarks a cached row
// cannot be found again in the rowset, so nothing is moved.
void CDBCombo::SelectRow(LONG index)
{
    if (m_cache.BookmarkLength() == 0)
        return;
    // An unchanged index ends here, which stops the echo of a move already followed;
    // m_indexPending overrides this after a refill.
    if (index == m_currentIndex && !m_indexPending)
        return;
    m_currentIndex = index;
    m_indexPending = false;
    if (!m_rowset || !m_rowPosition)
        return;
    CComPtr<IRowsetLocate> locate;
    if (FAILED(m_rowset->QueryInterface(IID_IRowsetLocate, reinterpret_cast<void**>(&locate))))
        return;
    HROW row = DB_NULL_HROW;
    // An index outside the cache, or a bookmark that no longer leads to a row, leaves the null
    // handle, and the position is then set to no row.
    if (index >= 0 && index < m_cache.Count()) {
        HROW* rows = &row;
        DBLENGTH length = m_cache.BookmarkLength();
        const BYTE* bookmark = m_cache.Bookmark(index);
        DBROWSTATUS status = DBROWSTATUS_S_OK;
        if (FAILED(locate->GetRowsByBookmark(DB_NULL_HCHAPTER, 1, &length, &bookmark, rows, &status)))
            row = DB_NULL_HROW;
    }
    // While this is above zero, OnPositionChanged leaves the list selection alone. Otherwise the
    // intermediate clearing could deselect the item the user has just chosen. The target is still
    // refiltered and the event still fired.
    ++m_moving;
    // OLE DB wants the old position cleared before a new one is set; if a listener refuses the
    // clearing, the position is not set.
    if (SUCCEEDED(m_rowPosition->ClearRowPosition()))
        m_rowPosition->SetRowPosition(DB_NULL_HCHAPTER, row, row != DB_NULL_HROW ? DBPOSITION_OK : DBPOSITION_NOROW);
    --m_moving;
    // Gives back the reference that GetRowsByBookmark handed out.
    if (row != DB_NULL_HROW)
        m_rowset->ReleaseRows(1, &row, nullptr, nullptr, nullptr);
}

// --- Following the shared current row --------------------------------------

HRESULT CDBCombo::OnPositionChanged(DBREASON reason, DBEVENTPHASE phase)
{
    // Only a completed move of the row or chapter is followed. The two answers tell the sender
    // that this listener does not want the other reasons or phases.
    if (reason != DBREASON_ROWPOSITION_CHANGED && reason != DBREASON_ROWPOSITION_CHAPTERCHANGED)
        return DB_S_UNWANTEDREASON;
    if (phase != DBEVENTPHASE_SYNCHAFTER)
        return DB_S_UNWANTEDPHASE;
    LONG index = -1;
    HROW row = DB_NULL_HROW;
    HCHAPTER chapter = DB_NULL_HCHAPTER;
    // GetRowPosition returns the row with a reference, which has to last through IndexOfRow and
    // Refilter and is released after both.
    if (m_rowPosition && SUCCEEDED(m_rowPosition->GetRowPosition(&chapter, &row, nullptr))) {
        index = IndexOfRow(row);
        Refilter(row);
        if (row != DB_NULL_HROW && m_rowset)
            m_rowset->ReleaseRows(1, &row, nullptr, nullptr, nullptr);
    }
    if (!m_moving && m_combo.m_hWnd) {
        int item = -1;
        // Looks for the item whose data is the cache index; with index -1 the loop does not run
        // and the selection is cleared.
        for (int i = 0; index >= 0 && i < m_combo.GetCount(); ++i)
            if (static_cast<LONG>(m_combo.GetItemData(i)) == index)
                item = i;
        m_combo.SetCurSel(item);
    }
    // Recorded for moves of the control's own as well, so a later SelectRow with the same index
    // has nothing to do.
    m_currentIndex = index;
    FireEvent(DISPID_DBCOMBO_ONPOSITIONCHANGE);
    return S_OK;
}

// Finds a row's cache index by comparing bookmarks, since a row handle says nothing about the
// place in the cache. Answers -1 for no row, no bookmarks or a failed read.
LONG CDBCombo::IndexOfRow(HROW row)
{
    DBLENGTH length = m_cache.BookmarkLength();
    if (row == DB_NULL_HROW || length == 0 || !m_rowset)
        return -1;
    CComPtr<IAccessor> accessors;
    if (FAILED(m_rowset->QueryInterface(IID_IAccessor, reinterpret_cast<void**>(&accessors))))
        return -1;
    // The length part says whether the row's bookmark has the cache's length.
    DBBINDING binding = ValueBinding(0, DBTYPE_BYTES, length, sizeof(DBLENGTH));
    // The length lies at the start of the buffer and the bookmark right after it: with an 8-byte
    // length and a 4-byte bookmark, bytes 0 to 7 and 8 to 11.
    binding.dwPart = DBPART_VALUE | DBPART_LENGTH;
    binding.obLength = 0;
    RowAccessor accessor(accessors);
    if (FAILED(accessor.Create(&binding, 1, sizeof(DBLENGTH) + length)))
        return -1;
    std::vector<BYTE> buffer(sizeof(DBLENGTH) + length, 0);
    if (FAILED(m_rowset->GetData(row, accessor.get(), buffer.data())))
        return -1;
    DBLENGTH actual = 0;
    std::memcpy(&actual, buffer.data(), sizeof actual);
    return m_cache.Find(buffer.data() + sizeof(DBLENGTH), actual);
}

// Filters the target on the key column of the given row. Without a target that supports ITessaron,
// or without a key field, it does nothing.
void CDBCombo::Refilter(HROW row)
{
    CComQIPtr<ITessaron> target(m_targetDS.p);
    if (!target || !m_keyField)
        return;
    // The old filter is cleared before the key is read, and ApplyFilter runs in any case. With no
    // row or an unreadable key, the target is therefore applied without a condition instead of
    // keeping the last row's.
    target->ClearFilter();
    CComPtr<IColumnsInfo> info;
    CComPtr<IAccessor> accessors;
    DBORDINAL ordinal = 0;
    DBLENGTH unused = 0;
    if (row != DB_NULL_HROW && m_rowset &&
        SUCCEEDED(m_rowset->QueryInterface(IID_IColumnsInfo, reinterpret_cast<void**>(&info))) &&
        SUCCEEDED(m_rowset->QueryInterface(IID_IAccessor, reinterpret_cast<void**>(&accessors))) &&
        DescribeColumns(info, m_keyField, unused, ordinal)) {
        // Bound as a VARIANT, so the key reaches the filter in the type the provider gives it.
        DBBINDING binding = ValueBinding(ordinal, DBTYPE_VARIANT, sizeof(VARIANT), 0);
        RowAccessor accessor(accessors);
        VARIANT value;
        // Initialised first, because VariantClear below also runs when the accessor or the read
        // has failed.
        VariantInit(&value);
        if (SUCCEEDED(accessor.Create(&binding, 1, sizeof(VARIANT))) &&
            SUCCEEDED(m_rowset->GetData(row, accessor.get(), &value)))
            target->AddFilter(value);
        VariantClear(&value);
    }
    target->ApplyFilter();
}

// --- Sinks ------------------------------------------------------------------

HRESULT CDBCombo::PositionSink::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    // The sink counts no reference here: it is part of the control, which ends the subscription in
    // FinalRelease.
    if (iid == IID_IUnknown || iid == IID_IRowPositionChange) {
        *out = static_cast<IRowPositionChange*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT CDBCombo::PositionSink::OnRowPositionChange(DBREASON eReason, DBEVENTPHASE ePhase, BOOL)
{
    return owner_.OnPositionChanged(eReason, ePhase);
}

HRESULT CDBCombo::FontSink::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPropertyNotifySink) {
        *out = static_cast<IPropertyNotifySink*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT CDBCombo::FontSink::OnChanged(DISPID)
{
    // The changed property is not looked at, since any of them can alter the font handle or the
    // height.
    owner_.FontChanged();
    return S_OK;
}

// --- Text and typing --------------------------------------------------------

HRESULT CDBCombo::get_Text(BSTR* pstrText)
{
    if (DesignMode())
        return CTL_E_GETNOTSUPPORTED;
    if (!pstrText)
        return E_POINTER;
    CString text;
    if (m_combo.m_hWnd)
        m_combo.GetWindowText(text);
    *pstrText = CComBSTR(static_cast<LPCSTR>(text)).Detach();
    return S_OK;
}

HRESULT CDBCombo::put_Text(BSTR pstrText)
{
    if (DesignMode())
        return CTL_E_SETNOTSUPPORTED;
    // Text may be set before the control has a window; the combo box is then created in the
    // parking window.
    EnsureCombo();
    std::string text = pstrText ? oledb::AnsiFromOle(pstrText) : std::string();
    if (m_combo.m_hWnd) {
        // In list style a text without an equal item gives -1 and so removes the selection.
        if (ListStyle())
            m_combo.SetCurSel(ExactItem(text.c_str()));
        else
            m_combo.SetWindowText(text.c_str());
    }
    // Commits the text at once instead of waiting for the timer, so the shared row has moved by
    // the time the call returns.
    AutoSelect();
    return S_OK;
}

int CDBCombo::ExactItem(const CString& text)
{
    // The search starts after the given item and wraps; -1 searches from the first.
    int found = m_combo.FindStringExact(-1, text);
    return found == CB_ERR ? -1 : found;
}

void CDBCombo::StopTimer()
{
    CWnd* window = ControlWindow();
    if (!window)
        return;
    // KillTimer leaves ticks already in the queue, and a late one would commit text the user is
    // still typing. They are removed here; the ticks of other timers caught by the same range are
    // dispatched.
    window->KillTimer(kAutoSelectTimer);
    MSG msg;
    while (PeekMessage(&msg, window->m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE))
        if (msg.wParam != kAutoSelectTimer)
            DispatchMessage(&msg);
}

// Each key starts the delay afresh, so it runs from the last one. With a delay of 0 or less the
// timer just stays off.
void CDBCombo::RestartTimer()
{
    StopTimer();
    if (m_autoSelectDelay > 0)
        if (CWnd* window = ControlWindow())
            window->SetTimer(kAutoSelectTimer, static_cast<UINT>(m_autoSelectDelay), nullptr);
}

// Commits the text shown: the item equal to it is selected and its row made current, and a text
// without such an item clears both. The timer, the loss of the focus and put_Text all end here.
void CDBCombo::AutoSelect()
{
    m_typedLength = 0;
    StopTimer();
    if (!m_combo.m_hWnd)
        return;
    char buffer[256] = {};
    // At most 255 characters are read, so a longer item cannot be matched by its full text.
    m_combo.GetWindowText(buffer, 256);
    int item = ExactItem(buffer);
    m_combo.SetCurSel(item);
    SelectRow(item >= 0 ? static_cast<LONG>(m_combo.GetItemData(item)) : -1);
}

void CDBCombo::OnSelChange()
{
    m_typedLength = 0;
    StopTimer();
    int item = m_combo.GetCurSel();
    // At this notification the edit may still show the old text. Selecting the item again updates
    // it before SelectRow fires the position event.
    m_combo.SetCurSel(item);
    SelectRow(item >= 0 ? static_cast<LONG>(m_combo.GetItemData(item)) : -1);
}

void CDBCombo::OnEditChange()
{
    if (ListStyle())
        return;
    // Completion follows only a typed character. After a backspace or a paste it would put back at
    // once what the user has just removed or replaced.
    if (m_typing || m_typedPending) {
        m_typedPending = false;
        CString typed;
        m_combo.GetWindowText(typed);
        int item = typed.IsEmpty() ? CB_ERR : m_combo.FindString(-1, typed);
        if (item != CB_ERR) {
            CString whole;
            m_combo.GetLBText(item, whole);
            m_combo.SetWindowText(whole);
            // Selects the completed tail, so that the next character overwrites it: after "Bu"
            // completed to "Budapest", the selection runs from position 2 to the end.
            m_combo.SetEditSel(typed.GetLength(), -1);
        }
    }
    RestartTimer();
    NoteText();
}

// Fires the event only when the text differs from the last one noted, so the several paths that
// lead here report a change once. A new combo box has none noted, so its first text is reported.
void CDBCombo::NoteText()
{
    CString text;
    m_combo.GetWindowText(text);
    std::string now(static_cast<LPCSTR>(text));
    if (m_lastText && *m_lastText == now)
        return;
    // Stored before the event, so a listener that causes another call with the same text does not
    // get the event again.
    m_lastText = now;
    FireEvent(DISPID_DBCOMBO_ONTEXTCHANGE);
}

void CDBCombo::SelectTypedItem()
{
    // Cuts the typed text at its current length; after a backspace from "Bud" to length 2 the
    // search is for "Bu".
    m_typed[m_typedLength] = 0;
    int item = m_combo.FindString(-1, m_typed);
    if (item == CB_ERR)
        return;
    m_combo.SetCurSel(item);
    m_combo.SetEditSel(m_typedLength, -1);
}

BOOL CDBCombo::EditChar(CComboEdit& edit, WPARAM ch, LRESULT& result)
{
    result = 0;
    if (!ListStyle()) {
        // Left to the edit without setting the typing marks, so the shortened text is not
        // completed again.
        if (ch == '\b')
            return FALSE;
        // m_typing covers a change notice that arrives during the call, and m_typedPending one
        // that arrives after it.
        ++m_typing;
        m_typedPending = true;
        // Calls the base procedure directly; going through CComboEdit would lead straight back
        // here.
        result = edit.CEdit::WindowProc(WM_CHAR, ch, 0);
        --m_typing;
        return TRUE;
    }
    if (ch == '\b') {
        // In list style a backspace shortens the typed prefix, not the shown text; when nothing is
        // left, the selection goes. The shared row follows only when the text is committed.
        if (m_typedLength > 0)
            --m_typedLength;
        if (m_typedLength == 0) {
            m_combo.SetCurSel(-1);
            return TRUE;
        }
        SelectTypedItem();
        return TRUE;
    }
    if (ch == 27)
        return FALSE;
    // The last accepted character goes to index 254 and its terminator to 255; further ones are
    // swallowed.
    if (m_typedLength >= 255)
        return TRUE;
    m_typed[m_typedLength] = static_cast<char>(ch);
    m_typed[m_typedLength + 1] = 0;
    // A character that no item continues with is dropped. With "Alpha" and "Beta", B is accepted,
    // and a following x makes "Bx", which matches nothing, so the prefix stays "B".
    if (m_combo.FindString(-1, m_typed) == CB_ERR) {
        m_typed[m_typedLength] = 0;
        return TRUE;
    }
    ++m_typedLength;
    SelectTypedItem();
    return TRUE;
}

BOOL CDBCombo::EditMessage(CComboEdit& edit, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_KEYDOWN:
        if (DesignMode())
            return FALSE;
        // Restarted for keys in both styles, before any of them is swallowed, so the delay counts
        // from the last key of either kind.
        RestartTimer();
        if (!ListStyle())
            return FALSE;
        // In list style the caret marks the end of the typed prefix, so keys that would move it
        // are swallowed.
        if (wParam == VK_END || wParam == VK_HOME || wParam == VK_LEFT || wParam == VK_RIGHT)
            return TRUE;
        if (wParam == VK_DELETE) {
            m_typedLength = 0;
            m_combo.SetCurSel(-1);
            return TRUE;
        }
        return FALSE;
    case WM_CHAR:
        if (DesignMode())
            return FALSE;
        return EditChar(edit, wParam, result);
    case WM_SETTEXT:
        // The edit takes the text first, because NoteText reads it back from the window. List
        // style reports no text change.
        result = edit.CEdit::WindowProc(message, wParam, lParam);
        if (!ListStyle())
            NoteText();
        return TRUE;
    case WM_CUT:
    case WM_PASTE:
    // Swallowed in list style, where the text may only be that of an item; in combo style they go
    // through, and the change is not completed.
    case WM_CLEAR: m_typedPending = false; return ListStyle();
    default: return FALSE;
    }
}

// --- Messages of the control's window ---------------------------------------

BOOL CDBCombo::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_CREATE:
        if (CWnd* window = ControlWindow()) {
            // A combo box made earlier in the parking window is replaced by one in the control's
            // own window; the new one is empty, hence the refill.
            if (m_combo.m_hWnd)
                m_combo.DestroyWindow();
            CreateCombo(*window);
            Refill();
        }
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) != kComboId || reinterpret_cast<HWND>(lParam) != m_combo.m_hWnd)
            return FALSE;
        switch (HIWORD(wParam)) {
        case CBN_SELCHANGE: OnSelChange(); break;
        case CBN_EDITCHANGE: OnEditChange(); break;
        case CBN_KILLFOCUS: AutoSelect(); break;
        default: break;
        }
        result = 0;
        return TRUE;
    case WM_TIMER:
        if (wParam != kAutoSelectTimer)
            return FALSE;
        AutoSelect();
        result = 0;
        return TRUE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC: result = reinterpret_cast<LRESULT>(ColorMessage(wParam)); return TRUE;
    case WM_SETFOCUS: {
        CWnd* window = ControlWindow();
        CWnd* focus = CWnd::GetFocus();
        // When the focus already is on a child, such as the edit, it stays there.
        bool inside = focus && window && focus != window && window->IsChild(focus);
        if (m_combo.m_hWnd && !inside)
            m_combo.SetFocus();
        result = 0;
        return TRUE;
    }
    default: return FALSE;
    }
}

HRESULT CDBCombo::OnTranslateAccelerator(MSG* message)
{
    // S_FALSE leaves a key to the container; only presses of the four arrow keys are taken.
    if (message->message != WM_KEYDOWN)
        return S_FALSE;
    switch (message->wParam) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        // The list takes them; the dialog's navigation never sees them.
        ::SendMessage(message->hwnd, message->message, message->wParam, message->lParam);
        return S_OK;
    default: return S_FALSE;
    }
}

HBRUSH CDBCombo::ColorMessage(WPARAM wParam)
{
    COLORREF text = 0, back = 0;
    // A colour that cannot be translated is replaced by the system's own for windows.
    if (FAILED(OleTranslateColor(m_foreColor, nullptr, &text)))
        text = GetSysColor(COLOR_WINDOWTEXT);
    if (FAILED(OleTranslateColor(m_backColor, nullptr, &back)))
        back = GetSysColor(COLOR_WINDOW);
    if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam))) {
        dc->SetTextColor(text);
        dc->SetBkColor(back);
    }
    // The brush is kept between messages, because the window paints with the returned handle after
    // this call, and is made anew only when the background colour changes.
    if (!m_hasBrush || m_brushColor != back) {
        if (m_hasBrush)
            m_brush.DeleteObject();
        m_hasBrush = m_brush.CreateSolidBrush(back) != FALSE;
        m_brushColor = back;
    }
    return m_hasBrush ? static_cast<HBRUSH>(m_brush.GetSafeHandle()) : nullptr;
}

// --- Colours, enabling, style and the other properties ----------------------

HRESULT CDBCombo::PutColor(OLE_COLOR& field, OLE_COLOR value, DISPID dispid)
{
    HRESULT hr = S_OK;
    // S_FALSE is the container's refusal: the colour stays as it was and the caller gets S_FALSE.
    if (FireOnRequestEdit(dispid) == S_FALSE) {
        hr = S_FALSE;
    } else {
        field = value;
        SetDirty(TRUE);
        FireOnChanged(dispid);
        FireViewChange();
        SendOnDataChange();
    }
    if (m_edit.m_hWnd)
        m_edit.Invalidate();
    return hr;
}

HRESULT CDBCombo::put_BackColor(OLE_COLOR pclr) { return PutColor(m_backColor, pclr, DISPID_BACKCOLOR); }

HRESULT CDBCombo::get_BackColor(OLE_COLOR* pclr)
{
    if (!pclr)
        return E_POINTER;
    *pclr = m_backColor;
    return S_OK;
}

HRESULT CDBCombo::put_ForeColor(OLE_COLOR pclr) { return PutColor(m_foreColor, pclr, DISPID_FORECOLOR); }

HRESULT CDBCombo::get_ForeColor(OLE_COLOR* pclr)
{
    if (!pclr)
        return E_POINTER;
    *pclr = m_foreColor;
    return S_OK;
}

HRESULT CDBCombo::put_Enabled(VARIANT_BOOL pbool)
{
    if (pbool == m_enabled)
        return S_OK;
    if (FireOnRequestEdit(DISPID_ENABLED) == S_FALSE)
        return S_FALSE;
    m_enabled = pbool;
    FireOnChanged(DISPID_ENABLED);
    SetDirty(TRUE);
    // Without windows only m_enabled is kept; CreateCombo then gives the new combo box the
    // disabled style.
    if (CWnd* window = ControlWindow())
        window->EnableWindow(m_enabled != 0);
    if (m_combo.m_hWnd)
        m_combo.EnableWindow(m_enabled != 0);
    return S_OK;
}

HRESULT CDBCombo::get_Enabled(VARIANT_BOOL* pbool)
{
    if (!pbool)
        return E_POINTER;
    *pbool = m_enabled;
    return S_OK;
}

HRESULT CDBCombo::get_Window(LONG* phwnd)
{
    if (!phwnd)
        return E_POINTER;
    // The control's own window only: while the combo box is parked, the answer is 0.
    CWnd* window = ControlWindow();
    *phwnd = static_cast<LONG>(reinterpret_cast<intptr_t>(window ? window->m_hWnd : nullptr));
    return S_OK;
}

HRESULT CDBCombo::get_Style(dbComboStyles* pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = m_style ? dbCombo : dbList;
    return S_OK;
}

HRESULT CDBCombo::put_Style(dbComboStyles pVal)
{
    // Any value but 0 means combo style. No window has to be rebuilt, since both styles use the
    // same kind of combo box and differ in how its messages are treated.
    m_style = pVal ? dbCombo : dbList;
    return S_OK;
}

HRESULT CDBCombo::get_KeyField(BSTR* pVal) { return CopyText(m_keyField, pVal); }

HRESULT CDBCombo::put_KeyField(BSTR pVal)
{
    if (StoreText(m_keyField, pVal))
        SetDirty(TRUE);
    return S_OK;
}

HRESULT CDBCombo::get_TargetDS(IUnknown** pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = m_targetDS;
    if (*pVal)
        (*pVal)->AddRef();
    return S_OK;
}

HRESULT CDBCombo::putref_TargetDS(IUnknown* pVal)
{
    CComPtr<IUnknown> identity;
    // Stores the object's IUnknown, the pointer by which COM tells objects apart, so another
    // interface of the same object counts as no change. Null removes the target. The filter itself
    // is first set at the next move of the row.
    if (pVal)
        pVal->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
    if (identity != m_targetDS)
        m_targetDS = identity;
    return S_OK;
}

HRESULT CDBCombo::get_AutoSelectDelay(LONG* pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = m_autoSelectDelay;
    return S_OK;
}

HRESULT CDBCombo::put_AutoSelectDelay(LONG pVal)
{
    if (pVal != m_autoSelectDelay) {
        // A timer already running keeps its old delay; the next key uses the new one.
        m_autoSelectDelay = pVal;
        SetDirty(TRUE);
    }
    return S_OK;
}

// --- Font -------------------------------------------------------------------

HRESULT CDBCombo::get_Font(IFontDisp** ppFont)
{
    if (!ppFont)
        return E_POINTER;
    *ppFont = nullptr;
    // The first read copies the container's font and keeps the copy, so later reads return the
    // same object and changes to it do not touch the container's.
    if (!m_font) {
        CComPtr<IDispatch> ambient;
        if (SUCCEEDED(GetAmbientFontDisp(&ambient)) && ambient) {
            CComQIPtr<IFont> font(ambient.p);
            CComPtr<IFont> clone;
            if (font && SUCCEEDED(font->Clone(&clone)) && clone)
                clone->QueryInterface(IID_IFontDisp, reinterpret_cast<void**>(&m_font));
        }
    }
    *ppFont = m_font;
    if (*ppFont)
        (*ppFont)->AddRef();
    return S_OK;
}

// Both font setters come here. The old font is unadvised first and, if the container refuses the
// change, advised again, so a subscription matches the font held.
HRESULT CDBCombo::SetFont(IFontDisp* font, bool clone)
{
    UnadviseFont();
    if (FireOnRequestEdit(DISPID_FONT) != S_FALSE) {
        // Stays null when the given font cannot be cloned; the control then holds no font, and
        // get_Font falls back to the container's.
        CComPtr<IFontDisp> held;
        if (font && clone) {
            CComQIPtr<IFont> given(font);
            CComPtr<IFont> copy;
            if (given && SUCCEEDED(given->Clone(&copy)) && copy)
                copy->QueryInterface(IID_IFontDisp, reinterpret_cast<void**>(&held));
        } else {
            held = font;
        }
        m_font = held;
        SetDirty(TRUE);
        FireOnChanged(DISPID_FONT);
        AdviseFont();
        ApplyFont();
    } else {
        AdviseFont();
    }
    return S_OK;
}

HRESULT CDBCombo::put_Font(IFontDisp* pFont) { return SetFont(pFont, true); }

HRESULT CDBCombo::putref_Font(IFontDisp* pFont) { return SetFont(pFont, false); }

void CDBCombo::AdviseFont()
{
    if (!m_font)
        return;
    DWORD cookie = 0;
    // Font and cookie are noted only on success, so UnadviseFont ends exactly the subscription
    // that exists.
    if (SUCCEEDED(AtlAdvise(m_font, &m_fontSink, IID_IPropertyNotifySink, &cookie))) {
        m_fontAdvised = m_font;
        m_fontCookie = cookie;
    }
}

void CDBCombo::UnadviseFont()
{
    if (!m_fontAdvised)
        return;
    AtlUnadvise(m_fontAdvised, IID_IPropertyNotifySink, m_fontCookie);
    m_fontAdvised.Release();
    m_fontCookie = 0;
}

void CDBCombo::FontChanged() { ApplyFont(); }

void CDBCombo::ApplyFont()
{
    // Creates the combo box if need be, since the height of the control is measured from it.
    if (!EnsureCombo())
        return;
    HFONT handle = nullptr;
    CComQIPtr<IFont> font(m_font.p);
    if (!font || FAILED(font->get_hFont(&handle)) || !handle)
        handle = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    m_combo.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(handle), TRUE);
    // The closed height follows the font, so the extent is computed anew before the container is
    // told below: an inactive control asks for a new layout, an active one reports its new
    // rectangle.
    Resize();
    if (!InPlaceActive()) {
        if (m_spClientSite)
            m_spClientSite->RequestNewObjectLayout();
        FireViewChange();
    } else if (m_spInPlaceSite) {
        RECT pos = PositionRect();
        int dpiX = 96, dpiY = 96;
        ScreenDpi(dpiX, dpiY);
        pos.right = pos.left + ToPixels(m_sizeExtent.cx, dpiX);
        pos.bottom = pos.top + ToPixels(m_sizeExtent.cy, dpiY);
        m_spInPlaceSite->OnPosRectChange(&pos);
    }
}

// --- Windows and size -------------------------------------------------------

CWnd* CDBCombo::Host()
{
    // The control's own window has precedence over the parking window; null when neither exists.
    if (CWnd* window = ControlWindow())
        return window;
    return m_parking.m_hWnd ? &m_parking : nullptr;
}

bool CDBCombo::EnsureCombo()
{
    if (m_combo.m_hWnd)
        return true;
    CWnd* host = ControlWindow();
    if (!host) {
        if (!m_parking.m_hWnd) {
            RegisterParkingClass();
            int dpiX = 96, dpiY = 96;
            ScreenDpi(dpiX, dpiY);
            // The extent holds the border frame the parked box does not have.
            RECT frame{0, 0, 0, 0};
            AdjustWindowRectEx(&frame, WS_BORDER, FALSE, 0);
            // Takes off the border and keeps at least one pixel, so a tiny extent still gives a
            // valid window.
            int width = std::max(1, ToPixels(m_sizeExtent.cx, dpiX) - static_cast<int>(frame.right - frame.left));
            int height = std::max(1, ToPixels(m_sizeExtent.cy, dpiY) - static_cast<int>(frame.bottom - frame.top));
            if (!m_parking.CreateEx(0, kParkingClass, "", WS_POPUP, 0, 0, width, height, nullptr, nullptr))
                return false;
        }
        host = &m_parking;
    }
    CreateCombo(*host);
    return m_combo.m_hWnd != nullptr;
}

void CDBCombo::CreateCombo(CWnd& host)
{
    CRect client;
    host.GetClientRect(&client);
    // A drop-down with an edit is used in list style too, because the type-ahead shows its prefix
    // there; EditMessage enforces the limits of that style.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | CBS_DROPDOWN |
        CBS_AUTOHSCROLL | (m_enabled ? 0 : WS_DISABLED);
    if (!m_combo.Create(style, client, &host, kComboId))
        return;
    // Subclassing routes the edit's messages through CComboEdit and so to EditMessage; without it
    // neither type-ahead nor completion would see a key.
    if (CWnd* edit = m_combo.GetDlgItem(kComboEditId))
        m_edit.SubclassWindow(edit->m_hWnd);
    HFONT handle = nullptr;
    CComQIPtr<IFont> font(m_font.p);
    if (!font || FAILED(font->get_hFont(&handle)) || !handle)
        handle = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    m_combo.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(handle), FALSE);
    Resize();
    // A new combo box has no items, selection or typed text, so what was remembered about the
    // previous one is dropped.
    m_typedLength = 0;
    m_currentIndex = -1;
    m_indexPending = false;
    m_lastText.reset();
}

// Item -1 asks for the height of the closed selection field, not of a list item.
int CDBCombo::ClosedHeight() { return m_combo.m_hWnd ? m_combo.GetItemHeight(-1) : 0; }

// Keeps the current width and sets the height to that of the closed box, for the combo box and the
// window around it. Callers wanting another width must move the combo box first.
void CDBCombo::Resize()
{
    if (!m_combo.m_hWnd)
        return;
    CRect box;
    m_combo.GetWindowRect(&box);
    int width = box.Width();
    int closed = ClosedHeight();
    if (CWnd* host = Host())
        host->SetWindowPos(nullptr, 0, 0, width, closed, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The window is the closed box; the open list shows the visible items.
    m_combo.MoveWindow(0, 0, width, closed, TRUE);
    m_combo.SetMinVisibleItems(m_visibleItems);
    // The extent includes the border: a closed height of 19 pixels with a one-pixel border gives
    // 21, which is 556 at 96 dpi.
    RECT frame{0, 0, width, closed};
    AdjustWindowRectEx(&frame, WS_BORDER, FALSE, 0);
    int dpiX = 96, dpiY = 96;
    ScreenDpi(dpiX, dpiY);
    m_sizeExtent.cx = ToHiMetric(frame.right - frame.left, dpiX);
    m_sizeExtent.cy = ToHiMetric(frame.bottom - frame.top, dpiY);
}

HRESULT CDBCombo::SetExtent(DWORD aspect, SIZEL* size)
{
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (!size)
        return E_POINTER;
    // The combo box has to exist, because the height comes from it and not from the caller.
    EnsureCombo();
    int dpiX = 96, dpiY = 96;
    ScreenDpi(dpiX, dpiY);
    RECT frame{0, 0, 0, ClosedHeight()};
    AdjustWindowRectEx(&frame, WS_BORDER, FALSE, 0);
    // The width is taken as asked; the height is always that of the closed box and its border. The
    // requested height only sizes the parking window.
    m_sizeExtent.cx = size->cx;
    m_sizeExtent.cy = ToHiMetric(frame.bottom - frame.top, dpiY);
    if (!InPlaceActive() && m_combo.m_hWnd) {
        int width = ToPixels(size->cx, dpiX);
        int height = ToPixels(size->cy, dpiY);
        m_combo.MoveWindow(0, 0, width, ClosedHeight(), TRUE);
        if (m_parking.m_hWnd)
            m_parking.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetDirty(TRUE);
    return S_OK;
}

HRESULT CDBCombo::GetExtent(DWORD aspect, SIZEL* size)
{
    if (aspect != DVASPECT_CONTENT)
        return E_FAIL;
    if (!size)
        return E_POINTER;
    *size = m_sizeExtent;
    return S_OK;
}

HRESULT CDBCombo::SetObjectRects(LPCRECT pos, LPCRECT clip)
{
    HRESULT hr = CComControlBase::SetObjectRects(pos, clip);
    if (FAILED(hr))
        return hr;
    if (m_combo.m_hWnd) {
        // Resize takes the width from the combo box itself, so the new width has to be set before
        // it.
        m_combo.MoveWindow(0, 0, pos->right - pos->left, ClosedHeight(), TRUE);
        Resize();
    }
    return S_OK;
}

HRESULT CDBCombo::OnDraw(CDC& dc, const RECT& bounds)
{
    // In place, the windows paint themselves.
    if (InPlaceActive() && ControlWindow())
        return S_OK;
    // Without active windows the picture is printed from a combo box, parked if necessary.
    if (!EnsureCombo())
        return S_OK;
    m_combo.SetWindowText("Sample");
    int saved = dc.SaveDC();
    dc.SetMapMode(MM_TEXT);
    // WM_PRINT draws from 0,0, so the origin is moved to the corner of the bounds; the saved state
    // brings back the caller's mapping.
    CPoint origin = dc.SetViewportOrg(bounds.left, bounds.top);
    m_combo.SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), PRF_NONCLIENT | PRF_CLIENT | PRF_CHILDREN);
    dc.SetViewportOrg(origin.x, origin.y);
    dc.RestoreDC(saved);
    return S_OK;
}

// --- Dispatch ---------------------------------------------------------------

HRESULT CDBCombo::InvokeMember(const com::FuncDesc& member, VARIANT* args, VARIANT* result)
{
    // The arguments must already have the types of the member table, since the union members are
    // read without a look at the VARIANT's type.
    const bool get = member.invkind == com::INVOKE_PROPERTYGET;
    const bool putref = member.invkind == com::INVOKE_PROPERTYPUTREF;
    // The type is set first and the getter fills the matching member; a getter that fails may
    // leave it as it was.
    if (result)
        V_VT(result) = member.result;
    switch (member.memid) {
    case DISPID_BACKCOLOR: return get ? get_BackColor(&V_UI4(result)) : put_BackColor(V_UI4(&args[0]));
    case DISPID_FORECOLOR: return get ? get_ForeColor(&V_UI4(result)) : put_ForeColor(V_UI4(&args[0]));
    case DISPID_FONT: {
        if (get) {
            CComPtr<IFontDisp> font;
            HRESULT hr = get_Font(&font);
            // Detach passes the reference on to the result, whose receiver then has to release it.
            V_DISPATCH(result) = font.Detach();
            return hr;
        }
        CComQIPtr<IFontDisp> font(V_DISPATCH(&args[0]));
        // An object without the interface is refused, while a null pointer goes through and
        // removes the font.
        if (V_DISPATCH(&args[0]) && !font)
            return DISP_E_TYPEMISMATCH;
        return putref ? putref_Font(font) : put_Font(font);
    }
    case DISPID_ENABLED: return get ? get_Enabled(&V_BOOL(result)) : put_Enabled(V_BOOL(&args[0]));
    case DISPID_DBCOMBO_WINDOW: return get_Window(&V_I4(result));
    case DISPID_TEXT: return get ? get_Text(&V_BSTR(result)) : put_Text(V_BSTR(&args[0]));
    case DISPID_DBCOMBO_DATASOURCE: {
        if (get) {
            CComPtr<DataSource> source;
            HRESULT hr = get_DataSource(&source);
            V_UNKNOWN(result) = source.Detach();
            return hr;
        }
        CComQIPtr<DataSource> source(V_UNKNOWN(&args[0]));
        // The same rule as for the font: null unbinds the control, a foreign object is a type
        // mismatch.
        if (V_UNKNOWN(&args[0]) && !source)
            return DISP_E_TYPEMISMATCH;
        return putref_DataSource(source);
    }
    case DISPID_DBCOMBO_DATAMEMBER: return get ? get_DataMember(&V_BSTR(result)) : put_DataMember(V_BSTR(&args[0]));
    case DISPID_DBCOMBO_DATAFIELD: return get ? get_DataField(&V_BSTR(result)) : put_DataField(V_BSTR(&args[0]));
    case DISPID_DBCOMBO_STYLE: {
        if (!get)
            return put_Style(static_cast<dbComboStyles>(V_I4(&args[0])));
        // Read through a local of the enumeration type, since the result's member is a LONG.
        dbComboStyles style = dbList;
        HRESULT hr = get_Style(&style);
        V_I4(result) = style;
        return hr;
    }
    case DISPID_DBCOMBO_KEYFIELD: return get ? get_KeyField(&V_BSTR(result)) : put_KeyField(V_BSTR(&args[0]));
    case DISPID_DBCOMBO_TARGETDS: return get ? get_TargetDS(&V_UNKNOWN(result)) : putref_TargetDS(V_UNKNOWN(&args[0]));
    case DISPID_DBCOMBO_AUTOSELECTDELAY:
        return get ? get_AutoSelectDelay(&V_I4(result)) : put_AutoSelectDelay(V_I4(&args[0]));
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

} // namespace mfdbcombo
