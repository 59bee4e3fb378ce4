/*
 * Turns stored numbers into descriptions, and back, through one lookup rowset per field.
 * SetEnumRowset binds a rowset and files it under its field's index; the other methods fetch it
 * with GetAt and cope with a field that has none. A search moves the rowset's position and reads
 * the record found there, so a result has to be taken before the next search.
 */
#include <matrel/enumrowset.h>
#include <matrel/oledbcheck.h>

#include <cstring>
#include <string_view>

namespace {

// A description ends at its terminator or with its bytes.
CString Description(const CEnumRecord& record)
{
    return CString(
        std::string_view(record.m_szDescription, strnlen(record.m_szDescription, sizeof record.m_szDescription)));
}

CString Number(DWORD value)
{
    CString text;
    text.Format("%lu", static_cast<unsigned long>(value));
    return text;
}

} // namespace

CEnumRowset::CEnumRowset(IRowset* rowset) { m_spRowset = rowset; }

CEnumRowset::~CEnumRowset() = default;

// The value's own four bytes serve as the bookmark. Only S_OK with a row in hand counts as found;
// other success codes do not.
BOOL CEnumRowset::Locate(DWORD value)
{
    ATL::CBookmark<sizeof(DWORD)> bookmark(reinterpret_cast<const BYTE*>(&value));
    const HRESULT hr = OLEDB_Check(MoveToBookmark(bookmark));
    // Without a row the record still holds the row read before.
    return hr == S_OK && m_hRow != DB_NULL_HROW;
}

CEnumRowsetList::CEnumRowsetList() = default;

CEnumRowsetList::~CEnumRowsetList() = default;

void CEnumRowsetList::SetEnumRowset(int field, IRowset* rowset)
{
    if (rowset == nullptr || field < 0)
        return;
    // A rowset that fails to bind is dropped, and a lookup the field already had stays in use.
    auto lookup = std::make_unique<CEnumRowset>(rowset);
    if (FAILED(lookup->Bind()))
        return;
    // Skipped fields get empty slots: storing field 3 in an empty list makes four slots, 0 to 2
    // null. GetSize therefore counts slots, not lookups.
    if (m_lookups.size() < static_cast<size_t>(field) + 1)
        m_lookups.resize(static_cast<size_t>(field) + 1);
    m_lookups[static_cast<size_t>(field)] = std::move(lookup);
}

void CEnumRowsetList::GetEnumText(int field, DWORD value, CString& text)
{
    CEnumRowset* lookup = GetAt(field);
    text = lookup && lookup->Locate(value) ? Description(*lookup) : Number(value);
}

void CEnumRowsetList::GetEnumValue(int field, DWORD value, DWORD* result)
{
    CEnumRowset* lookup = GetAt(field);
    *result = lookup && lookup->Locate(value) ? static_cast<DWORD>(lookup->m_lValue) : value;
}

// Reads the rows from the first until a description matches exactly; the first match wins. -1
// stands for no lookup or no match.
long CEnumRowsetList::FindValue(short field, CString text)
{
    CEnumRowset* lookup = GetAt(field);
    if (lookup == nullptr)
        return -1;
    for (HRESULT hr = lookup->MoveFirst(); hr == S_OK; hr = lookup->MoveNext())
        if (Description(*lookup) == text)
            return lookup->m_lValue;
    return -1;
}

// Compares the value with each row's m_lValue, whereas GetEnumText uses it as a bookmark. A miss
// gives an empty text here, not the number.
CString CEnumRowsetList::FindText(DWORD value, int field)
{
    CEnumRowset* lookup = GetAt(field);
    if (lookup == nullptr)
        return CString();
    for (HRESULT hr = lookup->MoveFirst(); hr == S_OK; hr = lookup->MoveNext())
        if (static_cast<DWORD>(lookup->m_lValue) == value)
            return Description(*lookup);
    return CString();
}

void CEnumRowsetList::RemoveAll()
{
    m_lookups.clear();
    m_lookups.shrink_to_fit();
}

int CEnumRowsetList::GetSize() const { return static_cast<int>(m_lookups.size()); }

CEnumRowset* CEnumRowsetList::GetAt(int field) const
{
    return field >= 0 && static_cast<size_t>(field) < m_lookups.size() ? m_lookups[static_cast<size_t>(field)].get()
                                                                       : nullptr;
}
