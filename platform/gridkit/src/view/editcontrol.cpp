/*
 * Edits a cell as plain text in a single-line edit window and draws it in the fitted text mode,
 * which can spread over several lines. LoadEditor fills the window, GetCurrentText reads it back,
 * and OnValidate checks the text against the style's value type.
 */
#include "editor.h"

#include <gridkit/model/formatting.h>
#include <gridkit/model/gridcore.h>
#include <gridkit/view/editcontrol.h>
#include <gridkit/view/paint.h>
#include <mfc/controls.h>

void CGXEditControl::Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle*)
{
    CString text;
    GetControlText(text, row, col, nullptr, style);
    GXDrawCellFace(*dc, rect, style, text, Grid()->GetZoom(), GX_DRAWTEXT_FITTED);
}

CEdit* CGXEditControl::GetEditWnd() const { return static_cast<CEdit*>(GetEditorWnd()); }

std::unique_ptr<CWnd> CGXEditControl::CreateEditor(CWnd& parent, UINT id)
{
    auto edit = std::make_unique<gxview::EditorWnd<CEdit>>(*Grid());
    if (!edit->Create(WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 1, 1), &parent, id))
        return nullptr;
    return edit;
}

BOOL CGXEditControl::LoadEditor(CWnd& editor, const CString& text, const CGXStyle& style)
{
    auto& edit = static_cast<CEdit&>(editor);
    // A limit of 0 asks a Windows edit for its largest length, so a style without a maximum does
    // not restrict typing.
    edit.LimitText(style.GetIncludeMaxLength() ? static_cast<int>(style.GetMaxLength()) : 0);
    edit.SetWindowText(text);
    // Equal start and end select nothing and put the caret behind the text: "12.5" gives 4 and 4.
    edit.SetSel(text.GetLength(), text.GetLength());
    return TRUE;
}

BOOL CGXEditControl::GetCurrentText(CString& text)
{
    CWnd* editor = ActiveEditor();
    if (!editor)
        return FALSE;
    editor->GetWindowText(text);
    return TRUE;
}

BOOL CGXEditControl::OnValidate(const CString& text, const CGXStyle& style)
{
    double number = 0;
    if (text.IsEmpty() || !style.GetIncludeValueType() || style.GetValueType() != GX_VT_NUMERIC)
        return TRUE;
    // Only whether the text parses matters; the number itself is dropped.
    return GXGetNumberFormatting().ParseNumber(text, number);
}

BOOL CGXEditControl::IsChangeNotification(UINT message, WPARAM wParam, LPARAM lParam)
{
    return IsEditorNotification(message, wParam, lParam, EN_CHANGE);
}
