/*
 * Holds a table of clipboard rows, each a list of entries with a name, a value and a key flag, and
 * moves it through an archive. A writer calls CreateNewRow and then AddEntry for each entry of
 * that row. Serialize writes the row count, then for each row its entry count and its entries;
 * reading follows the same order and checks each count before making room for it.
 */
#include <matrel/clipboard.h>

#include <algorithm>

IMPLEMENT_DYNCREATE(CClipBoardOb, CObject)

namespace {

// The fewest bytes a row (its entry count) and an entry (two empty texts
// and the flag) take in the archive.
constexpr ULONGLONG kLeastRowBytes = 4;
constexpr ULONGLONG kLeastEntryBytes = 1 + 1 + 4;

// A count read from the archive, refused when the rest of the archive cannot
// hold that many items: the data may come from another process.
INT_PTR ReadBoundedCount(CArchive& ar, ULONGLONG leastItemBytes)
{
    DWORD count = 0;
    ar >> count;
    CFile* file = ar.GetFile();
    // The minimum keeps the unsigned subtraction at zero when the position lies past the end of
    // the file.
    ULONGLONG left = file->GetLength() - std::min(file->GetLength(), file->GetPosition());
    // With 20 bytes left and at least 6 bytes per entry, a count of 3 passes and 4 throws, before
    // SetSize could allocate for it.
    if (count > left / leastItemBytes)
        throw new CArchiveException(CArchiveException::endOfFile, file->GetFilePath());
    return static_cast<INT_PTR>(count);
}

} // namespace

CClipBoardEntry::CClipBoardEntry() : m_bKey(0) {}

CClipBoardEntry::CClipBoardEntry(const CClipBoardEntry& other)
    : m_strName(other.m_strName), m_strValue(other.m_strValue), m_bKey(other.m_bKey)
{
}

void CClipBoardEntry::operator=(const CClipBoardEntry& other)
{
    m_strName = other.m_strName;
    m_strValue = other.m_strValue;
    m_bKey = other.m_bKey;
}

CClipBoardEntry& CClipBoardRow::GetAt(int i) { return ElementAt(i); }

void CClipBoardRow::SetEntrySize(int n) { SetSize(n); }

// The qualified call reaches the base array; a plain Add would call this method again.
void CClipBoardRow::Add(CClipBoardEntry e) { CArray::Add(e); }

int CClipBoardRow::GetEntrySize() const { return static_cast<int>(GetSize()); }

CClipBoardOb::CClipBoardOb() = default;

CClipBoardOb::~CClipBoardOb() = default;

// The new row starts empty and becomes the one AddEntry appends to.
void CClipBoardOb::CreateNewRow() { m_rows.SetSize(m_rows.GetSize() + 1); }

void CClipBoardOb::AddEntry(CString name, CString value, BOOL key)
{
    CClipBoardEntry entry;
    entry.m_strName = name;
    entry.m_strValue = value;
    entry.m_bKey = key;
    // Appends to the last row, so CreateNewRow must have been called first; with no rows the index
    // would be -1.
    m_rows.ElementAt(m_rows.GetSize() - 1).Add(entry);
}

int CClipBoardOb::GetSize() const { return static_cast<int>(m_rows.GetSize()); }

int CClipBoardOb::GetEntrySize(int row) const { return m_rows.GetAt(row).GetEntrySize(); }

// The reference points into the row's storage and does not outlive a change of that row's size or
// of the row count.
CClipBoardEntry& CClipBoardOb::GetAt(int row, int entry) { return m_rows.ElementAt(row).GetAt(entry); }

void CClipBoardOb::RemoveAll()
{
    m_rows.RemoveAll();
    m_rows.FreeExtra();
}

void CClipBoardOb::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_rows.GetSize());
        for (INT_PTR r = 0; r < m_rows.GetSize(); ++r)
            ar << m_rows.GetAt(r);
        return;
    }
    // Rows already present are reused, but each is resized and each of its entries overwritten, so
    // no old content survives a full load. An exception midway leaves the table partly filled.
    m_rows.SetSize(ReadBoundedCount(ar, kLeastRowBytes));
    for (INT_PTR r = 0; r < m_rows.GetSize(); ++r)
        ar >> m_rows.ElementAt(r);
}

CArchive& operator<<(CArchive& ar, const CClipBoardEntry& entry)
{
    // The flag is written as a DWORD, the 4 bytes counted in kLeastEntryBytes; changing its type
    // means changing that constant and the reader too.
    return ar << entry.m_strName << entry.m_strValue << static_cast<DWORD>(entry.m_bKey);
}

CArchive& operator>>(CArchive& ar, CClipBoardEntry& entry)
{
    DWORD key = 0;
    ar >> entry.m_strName >> entry.m_strValue >> key;
    entry.m_bKey = static_cast<BOOL>(key);
    return ar;
}

CArchive& operator<<(CArchive& ar, const CClipBoardRow& row)
{
    ar << static_cast<DWORD>(row.GetSize());
    // The row's own GetAt is not const, so a const row is read through the base array.
    for (INT_PTR e = 0; e < row.GetSize(); ++e)
        ar << row.CArray::GetAt(e);
    return ar;
}

CArchive& operator>>(CArchive& ar, CClipBoardRow& row)
{
    row.SetSize(ReadBoundedCount(ar, kLeastEntryBytes));
    for (int e = 0; e < row.GetEntrySize(); ++e)
        ar >> row.GetAt(e);
    return ar;
}
