// In-place editing of the current cell: starting it, ending it with the
// text stored or dropped, and the hooks a grid overrides to follow it.
#include <gridkit/model/gridcore.h>

BOOL CGXGridCore::StartEditing(const CString* typed)
{
    ROWCOL row, col;
    if (IsEditing() || m_bEnding || !GetCurrentCell(row, col))
        return FALSE;
    CGXStyle style = LookupStyleRowCol(row, col);
    CGXControl* control = GetRegisteredControl(style.GetControl());
    if (!control || !control->CanEdit() || (style.GetIncludeReadOnly() && style.GetReadOnly()))
        return FALSE;
    if (!OnStartEditing(row, col))
        return FALSE;
    // What the user typed replaces the value, as typing over a cell does.
    CString text = typed ? *typed : style.GetValue();
    if (!control->Activate(row, col, text, style))
        return FALSE;
    m_pEditing = control;
    if (typed)
        OnModifyCell(row, col);
    return TRUE;
}

BOOL CGXGridCore::EndEditing(BOOL store)
{
    ROWCOL row, col;
    if (!m_pEditing || m_bEnding)
        return !m_pEditing;
    GetCurrentCell(row, col);
    CGXControl* control = m_pEditing;
    if (!store) {
        m_pEditing = nullptr;
        control->Deactivate();
        RedrawRowCol(row, col, GX_INVALIDATE, FALSE);
        OnCanceledEditing(row, col);
        return TRUE;
    }
    CString text;
    control->GetCurrentText(text);
    if (!control->OnValidate(text, LookupStyleRowCol(row, col)) || !OnValidateCell(row, col))
        return FALSE;
    // The store may repaint and call back; the edit counts as ended from
    // here, so nothing starts or ends it again meanwhile.
    m_bEnding = TRUE;
    BOOL stored = FALSE;
    try {
        stored = control->Store();
    } catch (...) {
        m_bEnding = FALSE;
        throw;
    }
    m_bEnding = FALSE;
    if (!stored)
        return FALSE;
    m_pEditing = nullptr;
    control->Deactivate();
    RedrawRowCol(row, col, GX_INVALIDATE, FALSE);
    return OnEndEditing(row, col);
}

BOOL CGXGridCore::OnStartEditing(ROWCOL, ROWCOL) { return TRUE; }

void CGXGridCore::OnModifyCell(ROWCOL, ROWCOL) {}

BOOL CGXGridCore::OnValidateCell(ROWCOL, ROWCOL) { return TRUE; }

BOOL CGXGridCore::OnEndEditing(ROWCOL, ROWCOL) { return TRUE; }

void CGXGridCore::OnCanceledEditing(ROWCOL, ROWCOL) {}

BOOL CGXGridCore::StoreValueRowCol(ROWCOL row, ROWCOL col, LPCSTR value, UINT flags)
{
    return SetValueRange(CGXRange(row, col), value, gxOverride, flags);
}
