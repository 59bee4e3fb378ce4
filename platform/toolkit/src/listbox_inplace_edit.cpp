/*
 * Ends an in-place edit: Enter and loss of focus keep the text, Escape drops it, and each of them
 * goes through End.
 */
#include "listbox_inplace_edit.h"

BEGIN_MESSAGE_MAP(SECListBoxInPlaceEdit, CEdit)
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

UINT SECListBoxInPlaceEdit::OnGetDlgCode() { return CEdit::OnGetDlgCode() | DLGC_WANTALLKEYS; }

void SECListBoxInPlaceEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags)
{
    if (ch == VK_RETURN)
        return End(TRUE);
    if (ch == VK_ESCAPE)
        return End(FALSE);
    CEdit::OnKeyDown(ch, repeat, flags);
}

void SECListBoxInPlaceEdit::OnKillFocus(CWnd* next)
{
    CEdit::OnKillFocus(next);
    End(TRUE);
}

void SECListBoxInPlaceEdit::End(BOOL keep)
{
    // Only the first way out counts: Escape takes the focus away as well.
    if (m_ended)
        return;
    // Set before posting, so a focus loss that follows Enter or Escape cannot send a second,
    // contrary answer.
    m_ended = true;
    ::PostMessage(m_editor, SECLBE_EDIT_ENDED, keep, 0);
}
