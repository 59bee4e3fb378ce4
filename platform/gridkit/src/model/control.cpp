/*
 * Gives a cell control its defaults: it shows the formatted value, cannot edit and handles no keys
 * or clicks. A control that edits overrides IsActive and GetCurrentText, from which Store takes
 * the text for the current cell.
 */
#include <gridkit/model/control.h>

#include <gridkit/model/formatting.h>
#include <gridkit/model/gridcore.h>

BOOL CGXControl::OnKeyDown(UINT, UINT, UINT) { return FALSE; }

BOOL CGXControl::OnClicked(ROWCOL, ROWCOL) { return FALSE; }

BOOL CGXControl::GetControlText(CString& text, ROWCOL, ROWCOL, LPCSTR value, const CGXStyle& style)
{
    text = GXGetNumberFormatting().FormatValue(style, value);
    return TRUE;
}

CRect CGXControl::GetCellRect(ROWCOL row, ROWCOL col)
{
    return m_pGrid ? m_pGrid->CalcRectFromRowCol(row, col) : CRect();
}

BOOL CGXControl::CanEdit() const { return FALSE; }

BOOL CGXControl::Activate(ROWCOL, ROWCOL, const CString&, const CGXStyle&) { return FALSE; }

void CGXControl::Deactivate() {}

BOOL CGXControl::IsActive() const { return FALSE; }

BOOL CGXControl::GetCurrentText(CString&) { return FALSE; }

BOOL CGXControl::OnValidate(const CString&, const CGXStyle&) { return TRUE; }

BOOL CGXControl::Store()
{
    ROWCOL row, col;
    CString text;
    // Having nothing to store counts as success, so FALSE comes only from the grid's refusal of
    // the value. An active control must have a grid.
    if (!IsActive() || !m_pGrid->GetCurrentCell(row, col) || !GetCurrentText(text))
        return TRUE;
    return m_pGrid->StoreValueRowCol(row, col, text, GX_INVALIDATE);
}

void CGXControl::Reposition() {}

BOOL CGXControl::IsChangeNotification(UINT, WPARAM, LPARAM) { return FALSE; }
