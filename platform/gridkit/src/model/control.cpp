#include <gridkit/model/control.h>

#include <gridkit/model/formatting.h>
#include <gridkit/model/gridcore.h>

BOOL CGXControl::OnKeyDown(UINT, UINT, UINT) { return FALSE; }

BOOL CGXControl::GetControlText(CString& text, ROWCOL, ROWCOL, LPCSTR value, const CGXStyle& style)
{
    text = GXGetNumberFormatting().FormatValue(style, value);
    return TRUE;
}

CRect CGXControl::GetCellRect(ROWCOL row, ROWCOL col)
{
    return m_pGrid ? m_pGrid->CalcRectFromRowCol(row, col) : CRect();
}

BOOL CGXControl::IsActive() const { return FALSE; }

BOOL CGXControl::Store() { return TRUE; }
