// The list the colour dialog edits: the distinct values of one field, each
// with the colours it is shown in, its compare operator and whether it
// colours the row or the column. The rowset object fills it with a field's
// values; the reserved value "#ENTIRE COLUMN#" stands for the whole column.
#pragma once

#include <Matrel/Matrel_export.h>
#include <mfc/collections.h>
#include <mfc/cstring.h>
#include <mfc/gdi.h>

// The value of the rule that colours a whole column.
inline constexpr const char* kEntireColumnValue = "#ENTIRE COLUMN#";

class MATREL_API CValueColor {
public:
    CValueColor() = default;
    explicit CValueColor(const CString& value) : m_strValue(value) {}
    CValueColor(const CValueColor&) = default;
    CValueColor& operator=(const CValueColor&) = default;
    virtual ~CValueColor() = default;

    // Back to the default colours, operator and flags, marked as changed;
    // the value and the colours the dialog opened with stay.
    void Reset();
    // Black on white, equals: the flags do not count.
    BOOL IsDefault() const;
    // Values are told apart by their exact text.
    bool operator==(const CValueColor& other) const { return m_strValue == other.m_strValue; }

    CString m_strValue;
    // The colours the dialog opened with, so that it can tell a change.
    COLORREF m_crInitialText = RGB(0, 0, 0);
    COLORREF m_crText = RGB(0, 0, 0);
    COLORREF m_crInitialBack = RGB(255, 255, 255);
    COLORREF m_crBack = RGB(255, 255, 255);
    DWORD m_dwCompareOp = 2; // DBCOMPAREOPS_EQ
    BOOL m_bChanged = FALSE;
    BOOL m_bRow = FALSE;
    BOOL m_bCol = FALSE;
};

class MATREL_API CValueColorList : public CArray<CValueColor, CValueColor&> {
public:
    // Appends a default entry for the value unless the list holds it
    // already (exact text); TRUE when it was appended.
    BOOL AddValue(const CString& value);
    BOOL Contains(const CString& value) const;
    // The index of the value's entry; -1 when the list has none.
    INT_PTR Find(const CString& value) const;

    WORD m_nField = 0;
    // Set by the dialog when any value changed.
    BOOL m_bModified = FALSE;
    // Set when a value's colour-row flag was changed.
    BOOL m_bRowFlagsChanged = FALSE;
    // Set while the first value is the whole-column entry.
    BOOL m_bColumnMode = FALSE;
};
