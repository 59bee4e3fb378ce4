// The find and replace dialog of a grid and what its requests do.
#include <gridkit/model/gridcore.h>
#include <mfc/findreplace.h>
#include <mfc/services.h>

namespace {

// Where `text` stands in `in`, with or without regard to case.
int FindIn(const CString& in, const CString& text, BOOL matchCase, int from = 0)
{
    // The result is an index into `in`. The lower-case copies keep its length, so the index also
    // holds for the text as it was passed, which OnReplaceCurrent relies on.
    if (matchCase)
        return in.Find(text, from);
    CString lowerIn = in, lowerText = text;
    lowerIn.MakeLower();
    lowerText.MakeLower();
    return lowerIn.Find(lowerText, from);
}

} // namespace

BOOL CGXGridCore::OnShowFindReplaceDialog(BOOL findOnly)
{
    CWnd* wnd = GridWnd();
    if (!m_pParam || !wnd || !wnd->m_hWnd)
        return FALSE;
    // One dialog per grid: a second request brings the open one forward, whatever `findOnly` says
    // this time.
    if (m_pFindDialog) {
        m_pFindDialog->SetFocus();
        return TRUE;
    }
    // The dialog deletes itself when its window goes; it tells the grid so.
    auto* dialog = new CFindReplaceDialog;
    DWORD flags = (m_find.down ? FR_DOWN : 0) | (m_find.matchCase ? FR_MATCHCASE : 0);
    // With no window there is no window end at which the dialog could delete itself, so it is
    // deleted here and m_pFindDialog stays null.
    if (!dialog->Create(findOnly, m_find.text, nullptr, flags, wnd)) {
        delete dialog;
        return FALSE;
    }
    m_pFindDialog = dialog;
    return TRUE;
}

void CGXGridCore::OnFindReplace(CFindReplaceDialog* dialog)
{
    if (!dialog)
        return;
    // Must come first: a closing dialog carries no request, and the pointer has to be dropped
    // before the object deletes itself.
    if (dialog->IsTerminating()) {
        if (dialog == m_pFindDialog)
            m_pFindDialog = nullptr;
        return;
    }
    CString text = dialog->GetFindString();
    if (dialog->ReplaceAll()) {
        if (OnReplaceAll(text, dialog->GetReplaceString(), dialog->MatchCase()) == 0)
            OnTextNotFound(text);
        return;
    }
    // Replacing also moves on: the current cell is changed if it can be, then the next match is
    // sought. The notice depends on that search alone.
    if (dialog->ReplaceCurrent())
        OnReplaceCurrent(text, dialog->GetReplaceString(), dialog->MatchCase());
    if ((dialog->FindNext() || dialog->ReplaceCurrent()) &&
        !OnFindNext(text, dialog->SearchDown(), dialog->MatchCase()))
        OnTextNotFound(text);
}

BOOL CGXGridCore::OnEditRepeat()
{
    if (m_find.text.IsEmpty())
        return FALSE;
    // A copy, so the notice names the text searched for whatever OnFindNext does to m_find.
    CString text = m_find.text;
    if (OnFindNext(text, TRUE, m_find.matchCase))
        return TRUE;
    OnTextNotFound(text);
    return FALSE;
}

BOOL CGXGridCore::OnReplaceCurrent(LPCSTR text, LPCSTR replacement, BOOL matchCase)
{
    ROWCOL row, col;
    CString wanted = text ? text : "";
    // The match is sought in the displayed text, but the replacement works on the stored value. If
    // only the display holds the text, the value stays the same and the answer is FALSE.
    if (wanted.IsEmpty() || !GetCurrentCell(row, col) || FindIn(GetDisplayText(row, col), wanted, matchCase) < 0)
        return FALSE;
    CGXStyle style = LookupStyleRowCol(row, col);
    // The order matters: a read-only cell is refused before a running edit is ended, and
    // OnStartEditing is asked last.
    if ((style.GetIncludeReadOnly() && style.GetReadOnly()) || !EndEditing(TRUE) || !OnStartEditing(row, col))
        return FALSE;
    CString value = style.GetValue(), with = replacement ? replacement : "";
    CString replaced;
    int at = 0;
    // The search goes on in the old value, after the match, so inserted text is not searched
    // again: "cat cat" with "cat" to "cats" matches at 0 and 4 and gives "cats cats".
    for (int found; (found = FindIn(value, wanted, matchCase, at)) >= 0; at = found + wanted.GetLength())
        replaced += value.Mid(at, found - at) + with;
    replaced += value.Mid(at);
    if (replaced == value || !StoreValueRowCol(row, col, replaced))
        return FALSE;
    OnEndEditing(row, col);
    return TRUE;
}

ROWCOL CGXGridCore::OnReplaceAll(LPCSTR text, LPCSTR replacement, BOOL matchCase)
{
    if (!m_pParam || !text || !*text)
        return 0;
    // From before the first cell, down to the last; each cell once.
    StoreCurrentCell(FALSE);
    // Counts changed cells, not matches. A cell that refuses the change adds 0, and the loop still
    // moves on to the next find.
    ROWCOL replaced = 0;
    while (OnFindNext(text, TRUE, matchCase))
        replaced += OnReplaceCurrent(text, replacement, matchCase) ? 1 : 0;
    return replaced;
}

void CGXGridCore::OnTextNotFound(LPCSTR text)
{
    CString notice;
    notice.Format("Cannot find \"%s\".", text ? text : "");
    CWnd* wnd = GridWnd();
    AfxServices().MessageBox(wnd && wnd->m_hWnd ? wnd : nullptr, notice, "Find", MB_OK | MB_ICONINFORMATION);
}
