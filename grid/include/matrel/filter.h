// The filter and sort model of the grids: a filter is an OR of alternatives,
// each an AND of conditions, kept as a matrix in which every alternative has
// the same number of slots; a slot is a condition or free (operator 8,
// DBCOMPAREOPS_IGNORE). Slots in one position of different alternatives
// normally hold conditions on one field, so that the rowset object binds one
// accessor column per position and hands every alternative to the
// provider's view filter in one call.
//
// In the workspace a filter is the node "Filter" with one child "Or-<i>" per
// alternative and, in each, one child "Entry-<j>" per condition with
// "Column" (the column's name), "CompareOp", "Value" and "Link". Slot
// positions are not stored; a loaded filter takes them from the placement
// rule, and its case flag stays what it was.
#pragma once

#include <Matrel/Matrel_export.h>
#include <functional>
#include <mfc/collections.h>
#include <mfc/cstring.h>

class SECPersistentTreeNode;
class SECPTNFactory;
class COLEMatrel;
class NonOLEMatrelMixin;

// The operator of a free slot.
constexpr DWORD kFilterIgnore = 8;

class MATREL_API CFilterEntry {
public:
    // A free slot: no field, operator 8, no link, empty value.
    CFilterEntry();
    CFilterEntry(short field, unsigned long op, CString value, int link);
    CFilterEntry(const CFilterEntry& other);
    CFilterEntry& operator=(const CFilterEntry& other);

    BOOL IsUsed() const { return m_dwCompareOp != kFilterIgnore; }

    int m_bLink; // set when a filter link put the condition there
    short m_nField; // the rowset object's field number; -1 for none
    DWORD m_dwCompareOp; // DBCOMPAREOPS: 0 LT ... 7 NE, 8 free, 9, 10
    CString m_strValue; // numbers in English form; empty compares with NULL
};

class MATREL_API CFilterRow : public CArray<CFilterEntry, CFilterEntry&> {
public:
    CFilterRow();
    CFilterRow(const CFilterRow& other);
    CFilterRow& operator=(const CFilterRow& other);
};

class MATREL_API CFilterArray : public CArray<CFilterRow, CFilterRow&> {
public:
    CFilterArray();
    CFilterArray(const CFilterArray& other);
    CFilterArray& operator=(const CFilterArray& other);
    ~CFilterArray() override;

    // Each takes a copy of the condition. A link condition on a field that
    // already has one replaces it in every alternative (And, Or).
    void And(CFilterEntry& e);
    void Or(CFilterEntry& e);
    void AndAll(CFilterEntry& e);

    // 0x1000 (DBCOMPAREOPS_CASESENSITIVE) or 0x2000 (CASEINSENSITIVE).
    void SetCaseSensitive(BOOL caseSensitive);
    long GetCaseSensitiveValue() const;

    int GetRowCount() const;
    int IsFiltered() const;
    int GetColCount() const;
    // Whether a condition of the user's own (not a link's) filters.
    BOOL IsNormalFiltered() const;
    // The first position used for field in the first alternative; -1.
    int FindFieldPos(int field) const;
    // The first alternative whose slot pos is used and holds value; -1.
    int FindStringInPos(int pos, CString value) const;
    BOOL IsValue(int row, int pos, CString value) const;
    // The first alternative whose slot pos names a field; -1.
    short GetValidFieldPtr(unsigned long pos) const;

    // Frees every link condition; a filter left without conditions becomes
    // empty. TRUE when a link condition was freed.
    BOOL ChangeLinks();

    // By the grid's column names; a field no column shows is written with
    // an empty name.
    BOOL Save(SECPersistentTreeNode* parent, SECPTNFactory* factory, COLEMatrel* grid);
    // Writes nothing.
    BOOL Save(SECPersistentTreeNode* parent, COLEMatrel* grid);
    // By the names of the mixin's column list; a condition whose field is
    // not in the list is not written.
    BOOL Save(SECPersistentTreeNode* parent, SECPTNFactory* factory, NonOLEMatrelMixin* mixin);
    // Each empties the filter first. An entry that cannot be read, or whose
    // column the grid or the mixin does not have, is skipped.
    BOOL Load(SECPersistentTreeNode* parent, COLEMatrel* grid);
    BOOL Load(SECPersistentTreeNode* parent, NonOLEMatrelMixin* mixin);

    long m_lCaseSensitive;

protected:
    void SetColCount(int n);
    void SetRowCount(int n);
    // A position of alternative row for field: the first that some
    // alternative uses for the field and that is free in row, else a new
    // one; -1 without alternatives.
    int FindField(short field, unsigned long row);
    BOOL UpdateLinkFilter(CFilterEntry& e);

private:
    // Writes the "Filter" node; nameOf gives the column name of a field,
    // false for a condition that is not to be written.
    BOOL SaveNode(SECPersistentTreeNode* parent, SECPTNFactory* factory,
                  const std::function<bool(short, CString&)>& nameOf);
    // Reads the "Filter" node; fieldOf gives the field of a column name,
    // -1 for none.
    BOOL LoadNode(SECPersistentTreeNode* parent, const std::function<short(const CString&)>& fieldOf);
    void Place(int row, const CFilterEntry& e);
    // Appends an alternative of free slots.
    void AppendFreeRow();
};

class MATREL_API CSortEntry {
public:
    CSortEntry() = default;
    CSortEntry(short field, unsigned long order);
    CSortEntry& operator=(const CSortEntry& other) = default;

    short m_nField = 0; // the rowset object's field number
    DWORD m_dwOrder = 0; // 0 ascending, 1 descending (DBSORT)
};

// The grid's sort keys, the primary key first; copies are deep.
//
// In the workspace the keys are the node "Sort" with "NumEntries" and one
// child "Entry-<i>" per key with "Column" (the column's name) and "Order".
class MATREL_API CSortArray : public CArray<CSortEntry, CSortEntry&> {
public:
    CSortArray() = default;
    CSortArray(const CSortArray& other);
    CSortArray& operator=(const CSortArray& other);

    // The first key on the field: TRUE with its order, else FALSE with
    // order untouched.
    BOOL IsSorted(short field, DWORD& order) const;
    // The number of keys.
    int IsSorted() const;

    BOOL Save(SECPersistentTreeNode* node, SECPTNFactory& factory, COLEMatrel* grid);
    // Empties the keys first. An entry that cannot be read, or whose column
    // the grid does not have, is skipped.
    BOOL Load(SECPersistentTreeNode* node, COLEMatrel* grid);
};

struct MATREL_API CGridColumnInfo {
    CString m_strName;
    CString m_strDescription;
    WORD m_wType = 0; // the column's DBTYPE
};

using CGridColumnList = CArray<CGridColumnInfo, CGridColumnInfo&>;

// The filter of a grid-like object that is no OLE DB grid; its field n is
// the n-th column (from 1) of its column list.
class MATREL_API NonOLEMatrelMixin {
public:
    NonOLEMatrelMixin();
    NonOLEMatrelMixin(const NonOLEMatrelMixin& other);
    NonOLEMatrelMixin& operator=(const NonOLEMatrelMixin& other);

    virtual CGridColumnList GetColumns() = 0;
    virtual void SetFilter(CFilterArray& filter);
    virtual const CFilterArray& GetFilter();

    // The filter as an ADO filter text, as in "(a = 1) OR (b LIKE 'x*')":
    // the user's conditions that the ADO syntax can say, a text value in
    // quotes (a quote in it doubled), any other value only when it reads as
    // a number, so that no value changes what the text means. Empty for no
    // filter.
    CString FilterToString();

    // The index (from 0) of the column named exactly so; -1 for none.
    static int FindColumn(const CGridColumnList& columns, const CString& name);
    // The column at the index; null for one outside the list.
    static const CGridColumnInfo* GetColumnAt(const CGridColumnList& columns, int index);

    CFilterArray m_filter;

protected:
    ~NonOLEMatrelMixin();
};
