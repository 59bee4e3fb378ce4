// The list the colour dialog edits: the distinct values of one field, each
// with the colours it is shown in and whether it colours the row or the
// column. The rowset object fills it with a field's values.
#pragma once

#include <Matrel/Matrel_export.h>
#include <mfc/collections.h>
#include <mfc/cstring.h>
#include <mfc/gdi.h>

class MATREL_API CValueColor {
public:
    CValueColor() = default;
    explicit CValueColor(const CString& value) : m_strValue(value) {}

    CString m_strValue;
    COLORREF m_crText = RGB(0, 0, 0);
    COLORREF m_crBack = RGB(255, 255, 255);
    // The colours the dialog opened with, so that it can tell a change.
    COLORREF m_crInitialText = RGB(0, 0, 0);
    COLORREF m_crInitialBack = RGB(255, 255, 255);
    BOOL m_bRow = FALSE;
    BOOL m_bCol = FALSE;
    DWORD m_dwCompareOp = 2; // DBCOMPAREOPS_EQ
    BOOL m_bSet = FALSE;
};

class MATREL_API CValueColorList : public CArray<CValueColor, CValueColor&> {
public:
    // Appends the value unless the list holds it already (exact text);
    // TRUE when it was appended.
    BOOL AddValue(const CString& value);
    BOOL Contains(const CString& value) const;

    short m_nField = -1;
    BOOL m_bChanged = FALSE;
};
