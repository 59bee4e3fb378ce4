/*
 * An edit control that keeps its text a number, or the start of one, under its rules. m_kept holds
 * the last accepted text: Show sets it together with the window's text, and OnChildNotify puts it
 * back when a change such as a paste leaves something Accepts refuses. OnChar tests typed
 * characters before they go in. The setters for the rules end in Refit, which shows the present
 * value anew.
 */
#include "accelerators.h"
#include "formats.h"
#include "numberentry.h"

#include <utilities/numedit.h>

#include <algorithm>
#include <cfloat>

IMPLEMENT_DYNAMIC(CNumEdit, CEdit)

BEGIN_MESSAGE_MAP(CNumEdit, CEdit)
ON_WM_CHAR()
END_MESSAGE_MAP()

namespace {

constexpr int mostDecimals = 15;

} // namespace

BOOL CNumEdit::Accepts(LPCSTR text, BOOL* holdsNumber, double* value) const
{
    utilities::EntryRules rules{m_max, m_decimals, m_negative != FALSE};
    utilities::EntryText entry = utilities::ReadEntry(text, rules, utilities::CurrentFormats().decimal);
    if (holdsNumber)
        *holdsNumber = entry.value.has_value();
    if (value)
        *value = entry.value.value_or(0);
    return entry.acceptable;
}

void CNumEdit::Show(const CString& text)
{
    // m_kept comes first, so the EN_CHANGE raised by SetWindowText already finds the new text
    // there. An equal text is not set again, which spares a change notice and the caret.
    m_kept = text;
    if (m_hWnd == nullptr)
        return;
    CString shown;
    GetWindowText(shown);
    if (shown != text)
        SetWindowText(text);
}

void CNumEdit::PreSubclassWindow()
{
    CString text;
    GetWindowText(text);
    Show(Accepts(text) ? text : CString());
}

void CNumEdit::Refit()
{
    if (m_hWnd == nullptr)
        return;
    CString text;
    GetWindowText(text);
    // Read as any number at all, so a value the new rules refuse empties
    // the edit rather than staying half shown.
    utilities::EntryRules loose{DBL_MAX, -1, true};
    utilities::EntryText before =
        utilities::ReadEntry(static_cast<LPCSTR>(text), loose, utilities::CurrentFormats().decimal);
    // After SetDecimals(2) a shown "12,347" is read as 12.347 and written as "12,35". A lone "-"
    // holds no value and is emptied once negative numbers are refused.
    if (before.value)
        SetValue(*before.value);
    else if (!Accepts(text))
        Show(CString());
}

void CNumEdit::SetMax(double max)
{
    m_max = max;
    Refit();
}

void CNumEdit::SetDecimals(int decimals)
{
    m_decimals = std::clamp(decimals, 0, mostDecimals);
    Refit();
}

void CNumEdit::AllowNegative(BOOL allow)
{
    m_negative = allow;
    Refit();
}

void CNumEdit::SetValue(double value, BOOL valid)
{
    utilities::EntryRules rules{m_max, m_decimals, m_negative != FALSE};
    CString text;
    // 9.96 passes a maximum of 9.98, but with one decimal it is written as 10.0, which Accepts
    // then refuses, so the edit is left empty.
    if (valid && utilities::Fits(value, rules))
        text = utilities::WriteFixed(value, m_decimals, utilities::CurrentFormats().decimal);
    // Rounded to the decimals shown, a value may pass the maximum.
    Show(Accepts(text) ? text : CString());
}

void CNumEdit::SetValid(BOOL valid)
{
    if (!valid)
        Show(CString());
    else if (!IsValid())
        SetValue(0);
}

BOOL CNumEdit::IsValid() const
{
    if (m_hWnd == nullptr)
        return FALSE;
    CString text;
    GetWindowText(text);
    BOOL holds = FALSE;
    return Accepts(text, &holds) && holds;
}

double CNumEdit::GetValue() const
{
    if (m_hWnd == nullptr)
        return 0;
    CString text;
    GetWindowText(text);
    double value = 0;
    // 0 also stands for an empty or half-typed text; IsValid tells these from a real zero.
    return Accepts(text, nullptr, &value) ? value : 0;
}

BOOL CNumEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_COMMAND || HIWORD(wParam) != EN_CHANGE)
        return CEdit::OnChildNotify(message, wParam, lParam, result);
    // The text is put back, and the parent never sees what was refused.
    if (m_restoring)
        return TRUE;
    CString text;
    GetWindowText(text);
    if (Accepts(text)) {
        m_kept = text;
        return CEdit::OnChildNotify(message, wParam, lParam, result);
    }
    // SetWindowText raises EN_CHANGE again inside this call, and the flag has that one swallowed
    // above. The caret is moved to the end afterwards, since a new text puts it at the start.
    m_restoring = TRUE;
    SetWindowText(m_kept);
    SetSel(m_kept.GetLength(), m_kept.GetLength());
    m_restoring = FALSE;
    return TRUE;
}

void CNumEdit::OnChar(UINT ch, UINT, UINT)
{
    // Compared as unsigned below, since a signed char would make letters above 0x7F negative and
    // pass them off as control characters.
    auto typed = static_cast<char>(ch);
    // Backspace, the clipboard's keys and the like are the edit's own, and
    // so is all typing into a read-only edit, which takes none.
    if (static_cast<unsigned char>(typed) < 0x20 || (GetStyle() & ES_READONLY)) {
        Default();
        return;
    }
    CString text;
    GetWindowText(text);
    int start = 0;
    int end = 0;
    GetSel(start, end);
    CString typedText(typed);
    // What the text would become with the selection replaced by the character, so a refused
    // character never reaches the edit.
    CString candidate = text.Left(start) + typedText + text.Mid(end);
    if (Accepts(candidate)) {
        ReplaceSel(typedText);
        return;
    }
    // Only a character refused as text is tried as an accelerator. With a power of 3, "1,5"
    // becomes "1500"; a result outside the rules changes nothing.
    std::optional<int> power = utilities::AcceleratorPower(typed);
    if (!power)
        return;
    utilities::EntryRules rules{m_max, m_decimals, m_negative != FALSE};
    std::optional<std::string> scaled =
        utilities::ScaleEntry(static_cast<LPCSTR>(text), *power, rules, utilities::CurrentFormats().decimal);
    if (!scaled)
        return;
    Show(CString(*scaled));
    SetSel(GetWindowTextLength(), GetWindowTextLength());
}
