// A grid's value colour rules. A rule (CValueColorFilter) is a filter of one
// condition on a field (its operator: 0 less than, 2 equals, 4 greater
// than; its value in English number notation) with a text and a background
// colour, and two flags: colour the whole row of a matching cell, or, for
// the whole-column value, the whole column. The rules of one field form a
// CFieldColorFilter, those of a grid a CFieldColorFilterArray, which counts
// how many rules colour rows and columns so that the grid can skip those
// passes for every cell it draws when no rule asks for them.
//
// In the table defaults the rules are the node "FieldColorFilter" with one
// child "FieldColor-<i>" per field ("FieldId") and in it one child
// "ValueColor-<j>" per rule ("ForegroundColor", "BackgroundColor",
// "ColorRow", "ColorColumn" and the rule's "Filter" by column name); both
// are read back until the first missing number.
#pragma once

#include <Matrel/Matrel_export.h>
#include <matrel/filter.h>
#include <mfc/collections.h>
#include <mfc/cstring.h>
#include <mfc/gdi.h>

class COLEMatrel;
class SECPersistentTreeNode;
class SECPTNFactory;

class MATREL_API CValueColorFilter : public CFilterArray {
public:
    CValueColorFilter() = default;
    CValueColorFilter(const CValueColorFilter& other);
    CValueColorFilter& operator=(const CValueColorFilter& other);
    ~CValueColorFilter() override;

    // The colours and the two flags only.
    void copy(const CValueColorFilter& other);
    // The rule's one condition (field, op, value) replaces the filter.
    void SetValueColor(WORD field, const CString& value, DWORD op, COLORREF foreground, COLORREF background,
                       BOOL colorRow, BOOL colorColumn);
    // Empty, and equals (2), when the rule has no condition.
    CString GetValue() const;
    DWORD GetOp() const;
    COLORREF GetForegroundColor() const { return m_crForeground; }
    COLORREF GetBackgroundColor() const { return m_crBackground; }
    BOOL IsColorRow() const { return m_bColorRow; }
    BOOL IsColorColumn() const { return m_bColorColumn; }
    // Whether the cell text satisfies the rule: as numbers when the rule's
    // value is one (an empty cell counting as 0, a cell that is no number
    // never matching), else as texts, case-sensitive in byte order.
    BOOL Matches(const CString& cellText) const;

    // Into and out of the rule's own node; a colour or flag that cannot be
    // read keeps its default.
    BOOL Save(SECPersistentTreeNode* node, SECPTNFactory* factory, COLEMatrel* grid);
    BOOL Load(SECPersistentTreeNode* node, COLEMatrel* grid);

    COLORREF m_crForeground = RGB(0, 0, 0);
    COLORREF m_crBackground = RGB(255, 255, 255);
    BOOL m_bColorRow = FALSE;
    BOOL m_bColorColumn = FALSE;
};

class MATREL_API CFieldColorFilter {
public:
    explicit CFieldColorFilter(WORD field = 0xFFFF);
    CFieldColorFilter(const CFieldColorFilter& other);
    CFieldColorFilter& operator=(const CFieldColorFilter& other);
    virtual ~CFieldColorFilter();

    // Replaces the rule of that exact value in place, or appends one.
    void SetValueColor(const CString& value, COLORREF foreground, COLORREF background, DWORD op, BOOL colorRow,
                       BOOL colorColumn);
    void RemoveValueColor(const CString& value);
    // The index of the rule with exactly that value, and a copy of it; -1.
    int FindValue(const CString& value, CValueColorFilter& rule) const;
    // The index of the first rule the cell text satisfies, and a copy of
    // it; -1 when none does.
    int FindMatch(const CString& cellText, CValueColorFilter& rule) const;
    int GetSize() const { return static_cast<int>(m_filters.GetSize()); }
    CValueColorFilter GetAt(int index) const { return m_filters.GetAt(index); }

    // Into and out of the field's own node ("FieldColor-<i>").
    BOOL Save(SECPersistentTreeNode* node, SECPTNFactory* factory, COLEMatrel* grid);
    BOOL Load(SECPersistentTreeNode* node, COLEMatrel* grid);

    CArray<CValueColorFilter, CValueColorFilter&> m_filters;
    WORD m_wField;
    // Rules with the colour-row (colour-column) flag.
    int m_nRowFilters = 0;
    int m_nColumnFilters = 0;
};

class MATREL_API CFieldColorFilterArray : public CArray<CFieldColorFilter, CFieldColorFilter&> {
public:
    CFieldColorFilterArray() = default;

    // The index of the field's entry and a copy of it; -1.
    int Find(WORD field, CFieldColorFilter& entry) const;
    void SetValueColor(WORD field, const CString& value, COLORREF foreground, COLORREF background, DWORD op,
                       BOOL colorRow, BOOL colorColumn);
    // An entry left without rules goes, and an array left empty clears
    // its flag and counts.
    void RemoveValueColor(WORD field, const CString& value);
    void RemoveAll();
    // The first index from `from` on whose entry has row (column) rules,
    // with a copy of the entry; -1.
    int FindNextRowFilter(int from, CFieldColorFilter& entry) const;
    int FindNextColumnFilter(int from, CFieldColorFilter& entry) const;

    // Writes nothing when there are no rules.
    BOOL Save(SECPersistentTreeNode* parent, SECPTNFactory* factory, COLEMatrel* grid);
    // Empties the rules first; without a "FieldColorFilter" node they stay
    // empty. An entry whose field cannot be read is skipped.
    BOOL Load(SECPersistentTreeNode* parent, COLEMatrel* grid);

    BOOL m_bHasFilters = FALSE;
    // Entries with row (column) rules.
    int m_nRowFields = 0;
    int m_nColumnFields = 0;
};
