// Lookups of enumerated columns: the provider describes each enumerated
// type in a system table of "Value" and "Description" whose bookmarks are
// the values, so one positioned fetch turns a cell's number into its text.
// The rowset object keeps one lookup per field that has one.
#pragma once

#include <Matrel/Matrel_export.h>
#include <memory>
#include <mfc/cstring.h>
#include <oledb/consumer.h>
#include <vector>

// The current row of a lookup: Value from ordinal 1, Description (at most
// 39 characters) from ordinal 2.
struct CEnumRecord {
    LONG m_lValue = 0;
    char m_szDescription[40] = {};

    BEGIN_COLUMN_MAP(CEnumRecord)
    COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_I4, sizeof(LONG), m_lValue)
    COLUMN_ENTRY_TYPE_SIZE(2, DBTYPE_STR, 40, m_szDescription)
    END_COLUMN_MAP()
};

class MATREL_API CEnumRowset : public ATL::CAccessorRowset<ATL::CAccessor<CEnumRecord>, ATL::CRowset> {
public:
    // Takes a reference to the rowset.
    explicit CEnumRowset(IRowset* rowset);
    ~CEnumRowset() override;
    CEnumRowset(const CEnumRowset&) = delete;
    CEnumRowset& operator=(const CEnumRowset&) = delete;

    // The row whose bookmark is value into the record: TRUE when there is
    // one, FALSE when the table has no such row. A failure is thrown
    // through OLEDB_Check.
    BOOL Locate(DWORD value);
};

class MATREL_API CEnumRowsetList {
public:
    CEnumRowsetList();
    ~CEnumRowsetList();
    CEnumRowsetList(const CEnumRowsetList&) = delete;
    CEnumRowsetList& operator=(const CEnumRowsetList&) = delete;

    // A lookup for the field over the rowset (null: nothing changes). A
    // rowset whose accessor cannot be made gives no lookup, so the field
    // keeps showing numbers.
    void SetEnumRowset(int field, IRowset* rowset);
    // The Description of the row whose bookmark is value; the number itself
    // when the table has no such row or the field no lookup. Failures are
    // thrown through OLEDB_Check.
    void GetEnumText(int field, DWORD value, CString& text);
    // The Value of that row; value itself when there is none.
    void GetEnumValue(int field, DWORD value, DWORD* result);
    // The Value of the first row whose Description is text exactly; -1 when
    // none is or the lookup cannot be read. Never throws.
    long FindValue(short field, CString text);
    // The Description of the first row whose Value is value; empty when none.
    CString FindText(DWORD value, int field);
    void RemoveAll();

    int GetSize() const;
    // The lookup of the field; null for a field without one or beyond the list.
    CEnumRowset* GetAt(int field) const;

private:
    std::vector<std::unique_ptr<CEnumRowset>> m_lookups;
};
