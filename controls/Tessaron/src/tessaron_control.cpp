#include "tessaron_control.h"

#include "design_time.h"
#include "resources.h"
#include "rowset_helpers.h"
#include "shared_connection.h"

#include <activex/events.h>
#include <com/control_registration.h>
#include <mfc/gdi.h>
#include <mfc/imagelist.h>
#include <oledb/helpers.h>
#include <win32/debug.h>
#include <win32/registry.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace tessaron {
namespace {

bool SameText(BSTR a, BSTR b)
{
    if (!a || !b)
        return a == b;
    return std::u16string_view(a) == std::u16string_view(b);
}

bool Empty(BSTR text) { return !text || !*text; }

// 16 screen pixels in HIMETRIC, rounded.
LONG HiMetricOf16(int dpi) { return (16 * 2540 + dpi / 2) / dpi; }

SIZEL AutoExtent()
{
    int dpiX = 96, dpiY = 96;
    if (HDC screen = GetDC(nullptr)) {
        if (CDC* dc = CDC::FromHandle(screen)) {
            dpiX = dc->GetDeviceCaps(LOGPIXELSX);
            dpiY = dc->GetDeviceCaps(LOGPIXELSY);
        }
        ReleaseDC(nullptr, screen);
    }
    if (dpiX <= 0)
        dpiX = 96;
    if (dpiY <= 0)
        dpiY = 96;
    return SIZEL{HiMetricOf16(dpiX), HiMetricOf16(dpiY)};
}

// The registered name of an interface, else "(CLSID???) " and the class's.
std::string InterfaceName(REFIID riid)
{
    OLECHAR wide[40] = {};
    StringFromGUID2(riid, wide, 40);
    std::string id = oledb::AnsiFromOle(wide);
    char name[100] = {};
    LONG size = sizeof name;
    if (RegQueryValue(HKEY_CLASSES_ROOT, ("Interface\\" + id).c_str(), name, &size) == ERROR_SUCCESS)
        return std::string(name, strnlen(name, sizeof name));
    size = sizeof name;
    std::string text = "(CLSID?\?\?) ";
    if (RegQueryValue(HKEY_CLASSES_ROOT, ("CLSID\\" + id).c_str(), name, &size) == ERROR_SUCCESS)
        text += std::string(name, strnlen(name, sizeof name));
    return text;
}

// The named field of a rowset bound as a BSTR.
HRESULT BindField(IRowset* rowset, BSTR field, Accessor& accessor)
{
    DBORDINAL ordinal = 0;
    HRESULT hr = MapColumn(rowset, field, ordinal);
    return FAILED(hr) ? hr : accessor.Create(ordinal, DBTYPE_BSTR, sizeof(BSTR));
}

// The bookmark of a row, by the bookmark column's size.
HRESULT ReadBookmark(IRowset* rowset, IAccessor* accessor, HROW row, std::vector<BYTE>& bookmark)
{
    CComPtr<IColumnsInfo> info;
    if (FAILED(rowset->QueryInterface(IID_IColumnsInfo, reinterpret_cast<void**>(&info))))
        return E_NOINTERFACE;
    DBORDINAL count = 0;
    DBCOLUMNINFO* columns = nullptr;
    OLECHAR* strings = nullptr;
    HRESULT hr = info->GetColumnInfo(&count, &columns, &strings);
    if (FAILED(hr))
        return hr;
    DBLENGTH length = 0;
    bool hasBookmark = count > 0 && columns[0].iOrdinal == 0 && (columns[0].dwFlags & DBCOLUMNFLAGS_ISBOOKMARK);
    if (hasBookmark)
        length = columns[0].ulColumnSize;
    CoTaskMemFree(columns);
    CoTaskMemFree(strings);
    if (!hasBookmark || length == 0)
        return E_FAIL;
    Accessor bookmarkAccessor(accessor);
    hr = bookmarkAccessor.Create(0, DBTYPE_BYTES, length);
    if (FAILED(hr))
        return hr;
    bookmark.assign(length, 0);
    return rowset->GetData(row, bookmarkAccessor.get(), bookmark.data());
}

} // namespace

CTessaron::CTessaron() : CComControl(coclass, kMiscStatus, SIZE{16, 16})
{
    m_sizeExtent = AutoExtent();
    m_bAutoSize = TRUE;
    SharedConnection::Register(this);
}

CTessaron::~CTessaron()
{
    if (m_icon)
        DestroyIcon(m_icon);
}

void CTessaron::FinalRelease()
{
    SharedConnection::Unregister(this);
    Unadvise();
    m_rowPosition.Release();
}

HRESULT CTessaron::UpdateRegistry(BOOL doRegister)
{
    static const com::ControlRegistration registration{
        {kTessaronProgId, kTessaronIndependentProgId, "MF Tessaron Control", "Apartment"},
        &library,
        "132497",
        kToolboxBitmap};
    std::string path = com::ModulePathOf(reinterpret_cast<const void*>(&CTessaron::UpdateRegistry));
    if (!doRegister) {
        HRESULT hr = com::UnregisterControlEntry(CLSID_Tessaron, registration);
        com::UnregisterTypeLibrary(library);
        return hr;
    }
    HRESULT hr = com::RegisterControlEntry(CLSID_Tessaron, registration, path);
    return SUCCEEDED(hr) ? com::RegisterTypeLibrary(library, path) : hr;
}

// --- Shared connection ------------------------------------------------------

HRESULT CTessaron::Connect(BSTR bstrConnection)
{
    return SharedConnection::Get()->Connect(bstrConnection ? bstrConnection : u"", true);
}

HRESULT CTessaron::Disconnect() { return SharedConnection::Get()->Disconnect(true); }

HRESULT CTessaron::get_DataProvider(IUnknown** pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = nullptr;
    SharedConnection* connection = SharedConnection::Get();
    if (!connection->DataSource())
        if (HRESULT hr = ConnectForDesign(); FAILED(hr))
            return hr;
    *pVal = connection->DataSource();
    (*pVal)->AddRef();
    return S_OK;
}

HRESULT CTessaron::putref_DataProvider(IUnknown* pVal) { return SharedConnection::Get()->Set(pVal, true); }

HRESULT CTessaron::ConnectForDesign()
{
    BOOL userMode = TRUE;
    if (FAILED(GetAmbientUserMode(userMode)) || userMode)
        return E_UNEXPECTED;
    std::u16string connection;
    if (!ReadDesignTimeConnection(connection) || connection.empty())
        return E_FAIL;
    return SharedConnection::Get()->Connect(connection.c_str(), false);
}

// --- The rowset -------------------------------------------------------------

bool CTessaron::FilterActive() const { return !Empty(m_filterColumn) && m_compareOp != dbCompareIgnore; }

HRESULT CTessaron::OpenRowset()
{
    if (m_rowPosition)
        return S_OK;
    SharedConnection* connection = SharedConnection::Get();
    if (!connection->DataSource())
        if (HRESULT hr = ConnectForDesign(); FAILED(hr))
            return hr;
    CComPtr<IRowset> rowset;
    HRESULT hr = S_OK;
    if (FilterActive()) {
        FilterSpec filter{m_table, m_filterColumn, m_compareOp, &m_filterValues};
        hr = OpenFilteredRowset(connection->DataSource(), connection->Session(), filter, &rowset);
    } else {
        hr = OpenTable(connection->Session(), m_table, &rowset);
    }
    if (FAILED(hr))
        return hr;
    return Attach(rowset);
}

HRESULT CTessaron::Attach(IUnknown* object)
{
    CComPtr<IRowPosition> position;
    if (object) {
        if (SUCCEEDED(object->QueryInterface(IID_IRowPosition, reinterpret_cast<void**>(&position)))) {
            if (position == m_rowPosition)
                return S_OK;
        } else {
            if (m_rowPosition) {
                CComPtr<IUnknown> held, given;
                m_rowPosition->GetRowset(IID_IUnknown, &held);
                object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&given));
                if (held && held == given)
                    return S_OK;
            }
            HRESULT hr = CoCreateInstance(CLSID_OLEDB_ROWPOSITIONLIBRARY, nullptr, CLSCTX_ALL, IID_IRowPosition,
                                          reinterpret_cast<void**>(&position));
            if (FAILED(hr))
                return hr;
            hr = position->Initialize(object);
            if (FAILED(hr))
                return hr;
        }
    }
    m_rowPosition = position;
    Unadvise();
    if (m_rowPosition) {
        CComPtr<IConnectionPointContainer> container;
        CComPtr<IConnectionPoint> point;
        DWORD cookie = 0;
        if (SUCCEEDED(
                m_rowPosition->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) &&
            SUCCEEDED(container->FindConnectionPoint(IID_IRowPositionChange, &point)) &&
            SUCCEEDED(point->Advise(&m_sink, &cookie))) {
            m_advised = m_rowPosition;
            m_cookie = cookie;
        }
    }
    return S_OK;
}

void CTessaron::Unadvise()
{
    if (!m_advised)
        return;
    CComPtr<IConnectionPointContainer> container;
    CComPtr<IConnectionPoint> point;
    if (SUCCEEDED(m_advised->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) &&
        SUCCEEDED(container->FindConnectionPoint(IID_IRowPositionChange, &point)))
        point->Unadvise(m_cookie);
    m_advised.Release();
    m_cookie = 0;
}

void CTessaron::DropRowset()
{
    m_rowPosition.Release();
    Unadvise();
    TellListeners();
    FireRowsetChange();
}

void CTessaron::TellListeners()
{
    // A listener may remove itself (or another) while it is told.
    std::vector<DataSourceListener*> listeners(m_listeners.get(), m_listeners.get() + m_listenerCount);
    for (DataSourceListener* listener : listeners) {
        auto* begin = m_listeners.get();
        if (std::find(begin, begin + m_listenerCount, listener) != begin + m_listenerCount)
            listener->dataMemberChanged(nullptr);
    }
}

void CTessaron::FireRowsetChange()
{
    activex::FireEvent(static_cast<IConnectionPointImpl<CTessaron, &DIID__ITessaronEvents>&>(*this),
                       DISPID_TESSARON_ONROWSETCHANGE);
}

void CTessaron::FirePositionChange()
{
    activex::FireEvent(static_cast<IConnectionPointImpl<CTessaron, &DIID__ITessaronEvents>&>(*this),
                       DISPID_TESSARON_ONPOSITIONCHANGE);
}

HRESULT CTessaron::get_Rowset(IUnknown** pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = nullptr;
    HRESULT hr = OpenRowset();
    if (FAILED(hr))
        return hr;
    return m_rowPosition->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(pVal));
}

HRESULT CTessaron::putref_Rowset(IUnknown* pVal)
{
    HRESULT hr = Attach(pVal);
    if (FAILED(hr))
        return hr;
    TellListeners();
    FireRowsetChange();
    return S_OK;
}

HRESULT CTessaron::CurrentRowset(IRowset** rowset)
{
    HRESULT hr = OpenRowset();
    if (FAILED(hr))
        return hr;
    return m_rowPosition->GetRowset(IID_IRowset, reinterpret_cast<IUnknown**>(rowset));
}

// --- Properties -------------------------------------------------------------

HRESULT CTessaron::GetText(const CComBSTR& field, BSTR* value)
{
    if (!value)
        return E_POINTER;
    return field.CopyTo(value);
}

HRESULT CTessaron::PutText(CComBSTR& field, BSTR value, DISPID dispid, bool drops)
{
    if (SameText(field, value))
        return S_OK;
    BSTR copy = nullptr;
    if (value) {
        copy = SysAllocStringLen(value, SysStringLen(value));
        if (!copy)
            return E_OUTOFMEMORY;
    }
    field.Empty();
    field.Attach(copy);
    SetDirty(TRUE);
    if (dispid == DISPID_TESSARON_FILTERVALUE) {
        m_filterValues.clear();
        if (!Empty(field))
            m_filterValues.emplace_back(static_cast<LPCOLESTR>(field.m_str));
    }
    if (drops)
        DropRowset();
    FireOnChanged(dispid);
    return S_OK;
}

HRESULT CTessaron::get_Table(BSTR* pVal) { return GetText(m_table, pVal); }

HRESULT CTessaron::put_Table(BSTR pVal) { return PutText(m_table, pVal, DISPID_TESSARON_TABLE, true); }

HRESULT CTessaron::get_FilterColumn(BSTR* pVal) { return GetText(m_filterColumn, pVal); }

HRESULT CTessaron::put_FilterColumn(BSTR pVal)
{
    return PutText(m_filterColumn, pVal, DISPID_TESSARON_FILTERCOLUMN, m_compareOp != dbCompareIgnore);
}

HRESULT CTessaron::get_CompareOp(dbCompareOps* pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = m_compareOp;
    return S_OK;
}

HRESULT CTessaron::put_CompareOp(dbCompareOps pVal)
{
    if (pVal == m_compareOp)
        return S_OK;
    m_compareOp = pVal;
    SetDirty(TRUE);
    if (!Empty(m_filterColumn))
        DropRowset();
    return S_OK;
}

HRESULT CTessaron::get_FilterValue(BSTR* pVal) { return GetText(m_filterValue, pVal); }

HRESULT CTessaron::put_FilterValue(BSTR pVal)
{
    return PutText(m_filterValue, pVal, DISPID_TESSARON_FILTERVALUE, FilterActive());
}

HRESULT CTessaron::ClearFilter()
{
    m_filterValues.clear();
    return S_OK;
}

HRESULT CTessaron::AddFilter(VARIANT val)
{
    CComVariant copy;
    HRESULT hr = VariantCopyInd(&copy, &val);
    if (FAILED(hr))
        return hr;
    m_filterValues.push_back(copy);
    return S_OK;
}

HRESULT CTessaron::ApplyFilter()
{
    DropRowset();
    return S_OK;
}

// --- The current row --------------------------------------------------------

HRESULT CTessaron::get_Value(BSTR fieldName, BSTR* pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = nullptr;
    CComPtr<IRowset> rowset;
    HRESULT hr = CurrentRowset(&rowset);
    if (FAILED(hr))
        return hr;
    CComPtr<IAccessor> accessors;
    if (FAILED(rowset->QueryInterface(IID_IAccessor, reinterpret_cast<void**>(&accessors))))
        return E_NOINTERFACE;
    Accessor accessor(accessors);
    hr = BindField(rowset, fieldName, accessor);
    if (FAILED(hr))
        return hr;
    HeldRow row(rowset);
    HCHAPTER chapter = DB_NULL_HCHAPTER;
    hr = m_rowPosition->GetRowPosition(&chapter, &row, nullptr);
    if (FAILED(hr) || row.get() == DB_NULL_HROW)
        return FAILED(hr) ? hr : S_OK;
    BSTR value = nullptr;
    hr = rowset->GetData(row.get(), accessor.get(), &value);
    if (FAILED(hr))
        return hr;
    *pVal = value;
    return S_OK;
}

HRESULT CTessaron::Find(BSTR fieldName, BSTR Value, VARIANT_BOOL findNext, VARIANT_BOOL* pRetval)
{
    if (!pRetval)
        return E_POINTER;
    *pRetval = VARIANT_FALSE;
    CComPtr<IRowset> rowset;
    HRESULT hr = CurrentRowset(&rowset);
    if (FAILED(hr))
        return hr;
    CComPtr<IRowsetFind> finder;
    CComPtr<IAccessor> accessors;
    if (FAILED(rowset->QueryInterface(IID_IRowsetFind, reinterpret_cast<void**>(&finder))) ||
        FAILED(rowset->QueryInterface(IID_IAccessor, reinterpret_cast<void**>(&accessors))))
        return E_NOINTERFACE;

    std::vector<BYTE> bookmark{DBBMK_FIRST};
    DBROWOFFSET offset = 0;
    if (findNext) {
        HeldRow current(rowset);
        HCHAPTER chapter = DB_NULL_HCHAPTER;
        hr = m_rowPosition->GetRowPosition(&chapter, &current, nullptr);
        if (FAILED(hr))
            return hr;
        if (current.get() != DB_NULL_HROW) {
            hr = ReadBookmark(rowset, accessors, current.get(), bookmark);
            if (FAILED(hr))
                return hr;
            offset = 1;
        }
    }

    Accessor accessor(accessors);
    hr = BindField(rowset, fieldName, accessor);
    if (FAILED(hr))
        return hr;
    HeldRow found(rowset);
    HROW* rows = &found;
    DBCOUNTITEM obtained = 0;
    hr = finder->FindNextRow(DB_NULL_HCHAPTER, accessor.get(), &Value, DBCOMPAREOPS_EQ, bookmark.size(),
                             bookmark.data(), offset, 1, &obtained, &rows);
    // After the last row there is no row to find, which is no failure.
    if (hr == DB_E_BADSTARTPOSITION && offset == 1)
        return S_OK;
    if (FAILED(hr) || obtained == 0 || found.get() == DB_NULL_HROW)
        return FAILED(hr) ? hr : S_OK;
    hr = m_rowPosition->ClearRowPosition();
    if (FAILED(hr))
        return hr;
    hr = m_rowPosition->SetRowPosition(DB_NULL_HCHAPTER, found.get(), DBPOSITION_OK);
    if (FAILED(hr))
        return hr;
    *pRetval = VARIANT_TRUE;
    return S_OK;
}

// --- Data binding -----------------------------------------------------------

HRESULT CTessaron::getDataMember(DataMember, REFIID riid, IUnknown** ppunk)
{
    OutputDebugString(("getDataMember - " + InterfaceName(riid) + "\n").c_str());
    if (!ppunk)
        return E_POINTER;
    *ppunk = nullptr;
    HRESULT hr = OpenRowset();
    if (FAILED(hr))
        return hr;
    if (SUCCEEDED(m_rowPosition->QueryInterface(riid, reinterpret_cast<void**>(ppunk))))
        return S_OK;
    return m_rowPosition->GetRowset(riid, ppunk);
}

HRESULT CTessaron::getDataMemberName(LONG, DataMember*) { return E_INVALIDARG; }

HRESULT CTessaron::getDataMemberCount(LONG* plCount)
{
    if (!plCount)
        return E_POINTER;
    *plCount = 0;
    return S_OK;
}

HRESULT CTessaron::addDataSourceListener(DataSourceListener* pDSL)
{
    if (!pDSL)
        return E_POINTER;
    if (m_listenerCount == m_listenerCapacity) {
        LONG capacity = m_listenerCapacity ? m_listenerCapacity * 2 : 1;
        if (capacity <= m_listenerCapacity)
            return E_OUTOFMEMORY;
        std::unique_ptr<DataSourceListener*[]> grown(new (std::nothrow) DataSourceListener*[capacity]);
        if (!grown)
            return E_OUTOFMEMORY;
        std::copy(m_listeners.get(), m_listeners.get() + m_listenerCount, grown.get());
        m_listeners = std::move(grown);
        m_listenerCapacity = capacity;
    }
    m_listeners[m_listenerCount++] = pDSL;
    return S_OK;
}

HRESULT CTessaron::removeDataSourceListener(DataSourceListener* pDSL)
{
    if (!pDSL)
        return E_POINTER;
    auto* begin = m_listeners.get();
    auto* end = begin + m_listenerCount;
    auto* found = std::find(begin, end, pDSL);
    if (found != end) {
        std::copy(found + 1, end, found);
        --m_listenerCount;
    }
    return S_OK;
}

// --- Row position changes ---------------------------------------------------

HRESULT CTessaron::PositionSink::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IRowPositionChange) {
        *out = static_cast<IRowPositionChange*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT CTessaron::PositionSink::OnRowPositionChange(DBREASON eReason, DBEVENTPHASE ePhase, BOOL)
{
    if (eReason != DBREASON_ROWPOSITION_CHANGED && eReason != DBREASON_ROWPOSITION_CHAPTERCHANGED)
        return DB_S_UNWANTEDREASON;
    if (ePhase != DBEVENTPHASE_DIDEVENT)
        return DB_S_UNWANTEDPHASE;
    owner_.FirePositionChange();
    return S_OK;
}

// --- Dispatch and drawing ---------------------------------------------------

HRESULT CTessaron::InvokeMember(const com::FuncDesc& member, VARIANT* args, VARIANT* result)
{
    const bool get = member.invkind == com::INVOKE_PROPERTYGET;
    if (result)
        V_VT(result) = member.result;
    switch (member.memid) {
    case DISPID_TESSARON_CONNECT: return Connect(V_BSTR(&args[0]));
    case DISPID_TESSARON_DISCONNECT: return Disconnect();
    case DISPID_TESSARON_TABLE: return get ? get_Table(&V_BSTR(result)) : put_Table(V_BSTR(&args[0]));
    case DISPID_TESSARON_DATAPROVIDER:
        return get ? get_DataProvider(&V_UNKNOWN(result)) : putref_DataProvider(V_UNKNOWN(&args[0]));
    case DISPID_TESSARON_ROWSET: return get ? get_Rowset(&V_UNKNOWN(result)) : putref_Rowset(V_UNKNOWN(&args[0]));
    case DISPID_TESSARON_FILTERVALUE: return get ? get_FilterValue(&V_BSTR(result)) : put_FilterValue(V_BSTR(&args[0]));
    case DISPID_TESSARON_FILTERCOLUMN:
        return get ? get_FilterColumn(&V_BSTR(result)) : put_FilterColumn(V_BSTR(&args[0]));
    case DISPID_TESSARON_COMPAREOP: {
        if (!get)
            return put_CompareOp(static_cast<dbCompareOps>(V_I4(&args[0])));
        dbCompareOps op = dbCompareIgnore;
        HRESULT hr = get_CompareOp(&op);
        V_I4(result) = op;
        return hr;
    }
    case DISPID_TESSARON_CLEARFILTER: return ClearFilter();
    case DISPID_TESSARON_ADDFILTER: return AddFilter(args[0]);
    case DISPID_TESSARON_APPLYFILTER: return ApplyFilter();
    case DISPID_TESSARON_VALUE: return get_Value(V_BSTR(&args[0]), &V_BSTR(result));
    case DISPID_TESSARON_FIND: return Find(V_BSTR(&args[0]), V_BSTR(&args[1]), V_BOOL(&args[2]), &V_BOOL(result));
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

HRESULT CTessaron::OnDraw(CDC& dc, const RECT& bounds)
{
    if (!m_icon) {
        RegisterResources();
        m_icon = LoadIcon(AfxModuleOf(reinterpret_cast<const void*>(&RegisterResources)), MAKEINTRESOURCE(kIcon));
    }
    if (m_icon)
        DrawIconEx(dc.GetSafeHdc(), bounds.left, bounds.top, m_icon, 0, 0, 0, nullptr, DI_NORMAL);
    return S_OK;
}

} // namespace tessaron
