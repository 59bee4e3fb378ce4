/*
 * Keeps a filter as a table of conditions: the rows are alternatives joined by OR, the slots of a
 * row are joined by AND, and a slot position stands for one field throughout the table. And, Or
 * and AndAll first let a link condition replace an earlier one on its field, then open a row if
 * needed and pass the condition to Place. Place takes its position from FindField, which may widen
 * the table. SetColCount keeps the rows at one width, so a position found in one row can index
 * another.
 */
#include <matrel/filter.h>

namespace {

constexpr long kCaseSensitive = 0x1000;
constexpr long kCaseInsensitive = 0x2000;

} // namespace

CFilterEntry::CFilterEntry() : m_bLink(0), m_nField(-1), m_dwCompareOp(kFilterIgnore) {}

CFilterEntry::CFilterEntry(short field, unsigned long op, CString value, int link)
    : m_bLink(link), m_nField(field), m_dwCompareOp(static_cast<DWORD>(op)), m_strValue(value)
{
}

CFilterEntry::CFilterEntry(const CFilterEntry& other) = default;

CFilterEntry& CFilterEntry::operator=(const CFilterEntry& other) = default;

CFilterRow::CFilterRow() = default;

CFilterRow::CFilterRow(const CFilterRow& other) : CArray(other) {}

CFilterRow& CFilterRow::operator=(const CFilterRow& other)
{
    // Without this test, assigning a row to itself would empty it before Append could read it.
    if (this != &other) {
        RemoveAll();
        Append(other);
    }
    return *this;
}

CFilterArray::CFilterArray() : m_lCaseSensitive(kCaseInsensitive) {}

CFilterArray::CFilterArray(const CFilterArray& other) : CArray(other), m_lCaseSensitive(other.m_lCaseSensitive) {}

CFilterArray& CFilterArray::operator=(const CFilterArray& other)
{
    if (this != &other) {
        Copy(other);
        m_lCaseSensitive = other.m_lCaseSensitive;
    }
    return *this;
}

CFilterArray::~CFilterArray() = default;

void CFilterArray::SetCaseSensitive(BOOL caseSensitive)
{
    m_lCaseSensitive = caseSensitive ? kCaseSensitive : kCaseInsensitive;
}

long CFilterArray::GetCaseSensitiveValue() const { return m_lCaseSensitive; }

int CFilterArray::GetRowCount() const { return static_cast<int>(GetSize()); }

int CFilterArray::IsFiltered() const { return GetRowCount(); }

int CFilterArray::GetColCount() const { return GetSize() ? static_cast<int>(GetAt(0).GetSize()) : 0; }

void CFilterArray::SetColCount(int n)
{
    for (INT_PTR r = 0; r < GetSize(); ++r)
        ElementAt(r).SetSize(n);
}

// Sizes only the last row, to the width of row 0. The callers here add one row at a time, so no
// row in between is left without slots.
void CFilterArray::SetRowCount(int n)
{
    const int columns = GetColCount();
    SetSize(n);
    if (n > 0)
        ElementAt(n - 1).SetSize(columns);
}

void CFilterArray::AppendFreeRow() { SetRowCount(GetRowCount() + 1); }

// Looks for a position that is unused in the given row and already carries the field in some row;
// failing that, it widens every row by one. With field 3 at position 0 of row 0, another condition
// on field 3 in row 0 goes to position 1, while one in a new row 1 goes to position 0.
int CFilterArray::FindField(short field, unsigned long row)
{
    if (GetSize() == 0 || row >= static_cast<unsigned long>(GetSize()))
        return -1;
    const int columns = GetColCount();
    const CFilterRow& own = GetAt(static_cast<INT_PTR>(row));
    for (int p = 0; p < columns; ++p) {
        if (own.GetAt(p).IsUsed())
            continue;
        for (INT_PTR r = 0; r < GetSize(); ++r)
            if (GetAt(r).GetAt(p).m_nField == field)
                return p;
    }
    SetColCount(columns + 1);
    return columns;
}

void CFilterArray::Place(int row, const CFilterEntry& e)
{
    const int p = FindField(e.m_nField, static_cast<unsigned long>(row));
    ElementAt(row).ElementAt(p) = e;
}

// Overwrites the first link condition on the same field in each row. FALSE tells the caller that
// nothing was replaced and the condition must still be placed.
BOOL CFilterArray::UpdateLinkFilter(CFilterEntry& e)
{
    if (e.m_bLink == 0 || GetSize() == 0)
        return FALSE;
    BOOL replaced = FALSE;
    for (INT_PTR r = 0; r < GetSize(); ++r) {
        CFilterRow& row = ElementAt(r);
        for (INT_PTR p = 0; p < row.GetSize(); ++p) {
            CFilterEntry& slot = row.ElementAt(p);
            if (slot.m_bLink != 0 && slot.m_nField == e.m_nField) {
                slot = e;
                replaced = TRUE;
                // Leaves this row only; the rows after it are still searched.
                break;
            }
        }
    }
    return replaced;
}

void CFilterArray::And(CFilterEntry& e)
{
    if (UpdateLinkFilter(e))
        return;
    if (GetSize() == 0)
        SetRowCount(1);
    Place(GetRowCount() - 1, e);
}

// A link condition that replaced an earlier one opens no new row.
void CFilterArray::Or(CFilterEntry& e)
{
    if (UpdateLinkFilter(e))
        return;
    AppendFreeRow();
    Place(GetRowCount() - 1, e);
}

// Looks for an earlier link condition row by row instead of through UpdateLinkFilter, so a row
// that has none still gets the condition even when other rows had theirs replaced.
void CFilterArray::AndAll(CFilterEntry& e)
{
    if (GetSize() == 0)
        SetRowCount(1);
    for (int r = 0; r < GetRowCount(); ++r) {
        CFilterRow& row = ElementAt(r);
        bool replaced = false;
        if (e.m_bLink != 0) {
            for (INT_PTR p = 0; p < row.GetSize() && !replaced; ++p) {
                CFilterEntry& slot = row.ElementAt(p);
                if (slot.m_bLink != 0 && slot.m_nField == e.m_nField) {
                    slot = e;
                    replaced = true;
                }
            }
        }
        if (!replaced)
            Place(r, e);
    }
}

BOOL CFilterArray::IsNormalFiltered() const
{
    for (INT_PTR r = 0; r < GetSize(); ++r)
        for (INT_PTR p = 0; p < GetAt(r).GetSize(); ++p) {
            const CFilterEntry& slot = GetAt(r).GetAt(p);
            if (slot.IsUsed() && slot.m_bLink == 0)
                return TRUE;
        }
    return FALSE;
}

// Looks in row 0 alone; a field used only in a later row gives -1.
int CFilterArray::FindFieldPos(int field) const
{
    if (GetSize() == 0)
        return -1;
    const CFilterRow& first = GetAt(0);
    for (INT_PTR p = 0; p < first.GetSize(); ++p)
        if (first.GetAt(p).IsUsed() && first.GetAt(p).m_nField == static_cast<short>(field))
            return static_cast<int>(p);
    return -1;
}

// A negative pos, as FindFieldPos returns for no match, is accepted; any other must lie below the
// column count.
int CFilterArray::FindStringInPos(int pos, CString value) const
{
    if (pos < 0)
        return -1;
    for (int r = 0; r < GetRowCount(); ++r)
        if (IsValue(r, pos, value))
            return r;
    return -1;
}

BOOL CFilterArray::IsValue(int row, int pos, CString value) const
{
    const CFilterEntry& slot = GetAt(row).GetAt(pos);
    return slot.IsUsed() && slot.m_strValue == value;
}

short CFilterArray::GetValidFieldPtr(unsigned long pos) const
{
    for (INT_PTR r = 0; r < GetSize(); ++r)
        if (GetAt(r).GetAt(static_cast<INT_PTR>(pos)).m_nField != -1)
            return static_cast<short>(r);
    return -1;
}

// Turns link slots into ignored ones but leaves their m_nField, so FindField can still match the
// position by that field. The result stays TRUE for a changed link even when the whole table is
// then emptied.
BOOL CFilterArray::ChangeLinks()
{
    BOOL changed = FALSE;
    for (INT_PTR r = 0; r < GetSize(); ++r) {
        CFilterRow& row = ElementAt(r);
        for (INT_PTR p = 0; p < row.GetSize(); ++p) {
            CFilterEntry& slot = row.ElementAt(p);
            if (slot.m_bLink != 0) {
                slot.m_bLink = 0;
                slot.m_dwCompareOp = kFilterIgnore;
                changed = TRUE;
            }
        }
    }
    if (!IsNormalFiltered())
        RemoveAll();
    return changed;
}

CSortEntry::CSortEntry(short field, unsigned long order) : m_nField(field), m_dwOrder(static_cast<DWORD>(order)) {}

NonOLEMatrelMixin::NonOLEMatrelMixin() = default;

NonOLEMatrelMixin::NonOLEMatrelMixin(const NonOLEMatrelMixin& other) : m_filter(other.m_filter) {}

NonOLEMatrelMixin& NonOLEMatrelMixin::operator=(const NonOLEMatrelMixin& other)
{
    m_filter = other.m_filter;
    return *this;
}

NonOLEMatrelMixin::~NonOLEMatrelMixin() = default;

void NonOLEMatrelMixin::SetFilter(CFilterArray& filter) { m_filter = filter; }

const CFilterArray& NonOLEMatrelMixin::GetFilter() { return m_filter; }
