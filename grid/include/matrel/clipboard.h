// The record in which one window hands rows of named values to another: a
// grid tells its link targets the values of its current row, and dragged
// grid rows travel as its archive form under "CF_OLEMATREL". A record is
// filled row by row; entries are appended to the last row.
//
// The archive form, little-endian, with no header: the row count (32 bits);
// per row its entry count (32 bits); per entry the name and the value as
// archived strings (a length of 1, 3 or 7 bytes, then the text in the active
// code page) and the key flag (32 bits, as stored).
#pragma once

#include <Matrel/Matrel_export.h>
#include <mfc/collections.h>
#include <mfc/cstring.h>

class MATREL_API CClipBoardEntry {
public:
    CClipBoardEntry();
    CClipBoardEntry(const CClipBoardEntry& other);
    void operator=(const CClipBoardEntry& other);

    CString m_strName; // the column name as the sending grid shows it
    CString m_strValue; // the cell's value text
    BOOL m_bKey; // non-zero for a key column of the sending rowset
};

// An entry and a row in their archive form; reading a row refuses an entry
// count that the rest of the archive cannot hold.
MATREL_API CArchive& operator<<(CArchive& ar, const CClipBoardEntry& entry);
MATREL_API CArchive& operator>>(CArchive& ar, CClipBoardEntry& entry);

class CClipBoardRow;
MATREL_API CArchive& operator<<(CArchive& ar, const CClipBoardRow& row);
MATREL_API CArchive& operator>>(CArchive& ar, CClipBoardRow& row);

class MATREL_API CClipBoardRow : public CArray<CClipBoardEntry, CClipBoardEntry&> {
public:
    // i must be within GetEntrySize; outside it throws.
    CClipBoardEntry& GetAt(int i);
    // Grows with default entries or drops entries from the end.
    void SetEntrySize(int n);
    void Add(CClipBoardEntry e);
    int GetEntrySize() const;
};

class MATREL_API CClipBoardOb : public CObject {
    DECLARE_DYNCREATE(CClipBoardOb)
public:
    CClipBoardOb();
    ~CClipBoardOb() override;

    void CreateNewRow();
    // To the last row; a record without rows throws.
    void AddEntry(CString name, CString value, BOOL key);
    int GetSize() const;
    int GetEntrySize(int row) const;
    CClipBoardEntry& GetAt(int row, int entry);
    void RemoveAll();
    // A count that the rest of the archive cannot hold raises the archive
    // exception before anything is allocated for it.
    void Serialize(CArchive& ar) override;

private:
    CArray<CClipBoardRow, CClipBoardRow&> m_rows;
};
