/*
 * Offers a cell a fixed list of texts, one per line of the style's choice list, and draws it with
 * a drop-down button. Choices is the one place that splits the list; the editor is filled from it
 * and validation compares against it. The text to edit is matched to an entry in LoadEditor, and
 * GetCurrentText hands back the entry picked.
 */
#include "editor.h"

#include <gridkit/model/gridcore.h>
#include <gridkit/view/combobox.h>
#include <gridkit/view/paint.h>
#include <mfc/controls.h>

std::vector<CString> CGXComboBox::Choices(const CGXStyle& style)
{
    std::vector<CString> choices;
    CString list = style.GetChoiceList();
    int start = 0;
    // The test includes the length so that the last line, which has no newline after it, is still
    // taken; start then becomes length + 1 and ends the loop. "A\r\n\nB" gives "A" and "B", and an
    // empty list gives no choices.
    while (start <= list.GetLength()) {
        int end = list.Find('\n', start);
        if (end < 0)
            end = list.GetLength();
        CString choice = list.Mid(start, end - start);
        choice.TrimRight("\r");
        if (!choice.IsEmpty())
            choices.push_back(choice);
        start = end + 1;
    }
    return choices;
}

BOOL CGXComboBox::Accepts(const CGXStyle& style, const CString& text)
{
    // The whole text must match a choice; a beginning is not enough here, unlike in LoadEditor.
    for (const CString& choice : Choices(style))
        if (choice == text)
            return TRUE;
    return FALSE;
}

void CGXComboBox::Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle*)
{
    int zoom = Grid()->GetZoom();
    // The button is 16 pixels wide at zoom 100 but never wider than the cell, so the text area
    // cannot get a negative width from it.
    int width = std::min<int>(rect.Width(), 16 * zoom / 100);
    CRect text = rect;
    text.right -= width;
    CString shown;
    GetControlText(shown, row, col, nullptr, style);
    GXDrawCellFace(*dc, text, style, shown, zoom);
    // The button that opens the list, with its arrow.
    CRect button(rect.right - width, rect.top, rect.right, rect.bottom);
    const CGXGridCore& grid = *Grid();
    dc->FillSolidRect(&button, GXPrintGroundColor(grid, GetSysColor(COLOR_BTNFACE)));
    dc->Draw3dRect(&button, GXPrintInkColor(grid, GetSysColor(COLOR_3DHIGHLIGHT)),
                   GXPrintInkColor(grid, GetSysColor(COLOR_3DSHADOW)));
    int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    int half = std::max(2, width / 4);
    CPen pen(PS_SOLID, 1, GXPrintInkColor(grid, GetSysColor(COLOR_BTNTEXT)));
    CPen* old = dc->SelectObject(&pen);
    // Each row starts one pixel further in and ends one earlier. A width of 16 gives half = 4 and
    // rows of 8, 6, 4 and 2 pixels, an arrow pointing down.
    for (int i = 0; i < half; ++i) {
        dc->MoveTo(cx - half + i, cy - half / 2 + i);
        dc->LineTo(cx + half - i, cy - half / 2 + i);
    }
    dc->SelectObject(old);
}

CComboBox* CGXComboBox::GetComboBoxWnd() const { return static_cast<CComboBox*>(GetEditorWnd()); }

std::unique_ptr<CWnd> CGXComboBox::CreateEditor(CWnd& parent, UINT id)
{
    auto combo = std::make_unique<gxview::EditorWnd<CComboBox>>(*Grid());
    if (!combo->Create(WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, 1, 1), &parent, id))
        return nullptr;
    return combo;
}

BOOL CGXComboBox::LoadEditor(CWnd& editor, const CString& text, const CGXStyle& style)
{
    auto& combo = static_cast<CComboBox&>(editor);
    combo.ResetContent();
    for (const CString& choice : Choices(style))
        combo.AddString(choice);
    // A typed letter picks the first choice it begins.
    int picked = text.IsEmpty() ? -1 : combo.FindStringExact(-1, text);
    if (picked < 0 && !text.IsEmpty())
        picked = combo.FindString(-1, text);
    // An index of -1 clears the selection, and GetCurrentText then returns FALSE.
    combo.SetCurSel(picked);
    return TRUE;
}

BOOL CGXComboBox::GetCurrentText(CString& text)
{
    auto* combo = static_cast<CComboBox*>(ActiveEditor());
    if (!combo)
        return FALSE;
    // Nothing picked leaves the cell as it was.
    int picked = combo->GetCurSel();
    if (picked < 0)
        return FALSE;
    combo->GetLBText(picked, text);
    return TRUE;
}

BOOL CGXComboBox::OnValidate(const CString& text, const CGXStyle& style)
{
    // Empty text passes though it is not among the choices, so a cell can be cleared.
    return text.IsEmpty() || Accepts(style, text);
}

BOOL CGXComboBox::IsChangeNotification(UINT message, WPARAM wParam, LPARAM lParam)
{
    return IsEditorNotification(message, wParam, lParam, CBN_SELCHANGE);
}
