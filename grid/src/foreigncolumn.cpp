/*
 * Shows in a grid cell a value looked up in another rowset by a key from the grid's current row
 * buffer. Bind creates two accessors, one that describes the key as it lies in the grid's buffer
 * and one that writes the found value into this object's own buffer. GetStyle searches on first
 * use and then formats from that buffer. The result is kept until Invalidate is called, so a
 * changed key shows its new value only after that call.
 */
#include <matrel/foreigncolumn.h>

#include <matrel/numberstyle.h>
#include <matrel/oledbcheck.h>
#include <matrel/sharedgrid.h>

#include <gridkit/model/gxdefs.h>
#include <mfc/exceptions.h>
#include <oledb/helpers.h>
#include <oledb/interfaces.h>
#include <string>

CForeignColumn::CForeignColumn() = default;

CForeignColumn::~CForeignColumn()
{
    Release();
    Clear();
}

void CForeignColumn::Release()
{
    if (m_spAccessor) {
        // The handles belong to this accessor interface and must be given back before the pointer
        // to it is dropped.
        if (m_hKeyAccessor)
            m_spAccessor->ReleaseAccessor(m_hKeyAccessor, nullptr);
        if (m_hValueAccessor)
            m_spAccessor->ReleaseAccessor(m_hValueAccessor, nullptr);
    }
    // Clearing the handles makes a second call harmless, which matters because Bind may call this
    // on failure and the destructor calls it again.
    m_hKeyAccessor = m_hValueAccessor = DB_NULL_HACCESSOR;
    m_spRowset.Release();
    m_spRowsetFind.Release();
    m_spAccessor.Release();
    m_bFetched = FALSE;
}

BOOL CForeignColumn::Bind(CRowBind* gridBind, int localField, IRowset* rowset, LPCSTR keyColumn, LPCSTR valueColumn)
{
    Release();
    Clear();
    m_spRowset = rowset;
    // The query leaves a null pointer when the rowset lacks the interface. The test below then
    // refuses the binding, since GetStyle cannot search without IRowsetFind.
    m_spRowsetFind = CComQIPtr<IRowsetFind>(rowset);
    m_spAccessor = CComQIPtr<IAccessor>(rowset);
    m_pGridBind = gridBind;
    m_nLocalField = localField;
    CComQIPtr<IColumnsInfo> info(rowset);
    if (!gridBind || !keyColumn || !valueColumn || !rowset || !m_spRowsetFind || !m_spAccessor || !info ||
        localField < 0 || localField >= gridBind->GetEntryCount()) {
        Release();
        return FALSE;
    }
    DBCOLUMNINFO* columns = nullptr;
    OLECHAR* strings = nullptr;
    // The column array and its string block are allocated for the caller, so each way out from
    // here frees both. The names point into that block and may be read only before then.
    try {
        DBORDINAL count = 0;
        OLEDB_Check(info->GetColumnInfo(&count, &columns, &strings));
        const CComBSTR key(keyColumn), value(valueColumn);
        const DBCOLUMNINFO* keyInfo = nullptr;
        const DBCOLUMNINFO* valueInfo = nullptr;
        // Names must match exactly, including case. Unnamed columns are skipped, and with
        // duplicate names the last one wins.
        for (DBORDINAL i = 0; i < count; ++i) {
            if (!columns[i].pwszName)
                continue;
            const std::u16string_view name(columns[i].pwszName);
            if (name == std::u16string_view(key.m_str))
                keyInfo = &columns[i];
            if (name == std::u16string_view(value.m_str))
                valueInfo = &columns[i];
        }
        if (!keyInfo || !valueInfo) {
            CoTaskMemFree(columns);
            CoTaskMemFree(strings);
            Release();
            return FALSE;
        }
        m_wValueType = valueInfo->wType;
        // The value is the sole entry in this object's own row buffer, hence index 0 in all later
        // calls.
        AddEntry(valueInfo->wType);
        AllocBuffer();

        // Type and size come from the grid's field, not from the key column, because the search
        // reads the key in place from the grid's buffer. The value offset stays 0, so GetStyle has
        // to pass a pointer to the data itself.
        DBBINDING binding{};
        binding.iOrdinal = keyInfo->iOrdinal;
        binding.dwPart = DBPART_VALUE;
        binding.dwMemOwner = DBMEMOWNER_CLIENTOWNED;
        binding.eParamIO = DBPARAMIO_NOTPARAM;
        binding.cbMaxLen = static_cast<DBLENGTH>(gridBind->GetSize(localField));
        binding.wType = gridBind->GetType(localField);
        binding.bPrecision = binding.bScale = 255;
        OLEDB_Check(
            m_spAccessor->CreateAccessor(DBACCESSOR_ROWDATA, 1, &binding, binding.cbMaxLen, &m_hKeyAccessor, nullptr));

        binding.iOrdinal = valueInfo->iOrdinal;
        binding.dwPart = DBPART_VALUE | DBPART_STATUS;
        // Offsets count from the start of the buffer, as GetData is handed the whole buffer. The
        // status is bound too, so that GetStyle can tell NULL and truncated values apart.
        binding.obValue = static_cast<DBBYTEOFFSET>(GetDataPtr(0) - GetBuffer());
        binding.obStatus = static_cast<DBBYTEOFFSET>(GetStatusPtr(0) - GetBuffer());
        binding.cbMaxLen = static_cast<DBLENGTH>(GetSize(0));
        binding.wType = GetType(0);
        OLEDB_Check(m_spAccessor->CreateAccessor(DBACCESSOR_ROWDATA, 1, &binding,
                                                 static_cast<DBLENGTH>(GetBufferSize()), &m_hValueAccessor, nullptr));
    } catch (CException* e) {
        e->Delete();
        CoTaskMemFree(columns);
        CoTaskMemFree(strings);
        Release();
        Clear();
        return FALSE;
    }
    CoTaskMemFree(columns);
    CoTaskMemFree(strings);
    return TRUE;
}

void CForeignColumn::Invalidate() { m_bFetched = FALSE; }

void CForeignColumn::GetStyle(CGXStyle& style)
{
    if (!GetBuffer() || !m_spRowsetFind)
        return;
    if (!m_bFetched) {
        ClearData();
        // A NULL key matches nothing here, so the search is skipped.
        if (m_pGridBind->GetStatus(m_nLocalField) != DBSTATUS_S_ISNULL) {
            // A one-byte standard bookmark: the search starts at the first row with no offset and
            // asks for one row, so the first match wins when keys repeat.
            const BYTE first = DBBMK_FIRST;
            HROW row = DB_NULL_HROW;
            HROW* rows = &row;
            DBCOUNTITEM obtained = 0;
            const HRESULT hr =
                m_spRowsetFind->FindNextRow(DB_NULL_HCHAPTER, m_hKeyAccessor, m_pGridBind->GetDataPtr(m_nLocalField),
                                            DBCOMPAREOPS_EQ, 1, &first, 0, 1, &obtained, &rows);
            // A search that runs off the end can still return a success code, so the row count is
            // tested as well.
            if (SUCCEEDED(hr) && obtained == 1) {
                m_spRowset->GetData(row, m_hValueAccessor, GetBuffer());
                // The value is already in the buffer, so the row handle can go at once.
                m_spRowset->ReleaseRows(1, &row, nullptr, nullptr, nullptr);
            }
        }
        // Set even when no row was found, which keeps a missing key from being searched for again
        // at each call.
        m_bFetched = TRUE;
    }
    // For a NULL or failed value the style is left untouched.
    const DWORD status = GetStatus(0);
    if (status != DBSTATUS_S_OK && status != DBSTATUS_S_TRUNCATED)
        return;
    const bool truncated = status == DBSTATUS_S_TRUNCATED;
    // Types bound as integers are handled first. The 64-bit types go through a double with no
    // decimal places, while real, currency and decimal types take their places from the binding.
    if (IsBoundAsInteger(m_wValueType)) {
        FormatNumberStyle(style, GetIntValue(0), 0, FALSE);
        return;
    }
    switch (m_wValueType) {
    case DBTYPE_I8:
    case DBTYPE_UI8: FormatNumberStyle(style, GetDoubleValue(0), 0, FALSE); return;
    case DBTYPE_R4:
    case DBTYPE_R8:
    case DBTYPE_CY:
    case DBTYPE_DECIMAL:
    case DBTYPE_NUMERIC: FormatNumberStyle(style, GetDoubleValue(0), GetPlaces(0), TRUE); return;
    default: break;
    }
    CString text = GetValue(0);
    // Marks text that was cut to fit the buffer, so "abc" appears as "abc...".
    if (truncated)
        text += "...";
    if (m_wValueType == DBTYPE_BSTR && !IsRichText(text))
        style.SetBaseStyle(CSharedGrid::m_bsText);
    style.SetValue(text).SetIncludeValueType(FALSE);
}
