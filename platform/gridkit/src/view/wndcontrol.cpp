/*
 * Keeps one child window as a cell editor and reuses it from cell to cell. Activate creates it
 * when needed, has LoadEditor fill it and places it over the cell; Deactivate hides it without
 * destroying it. The active flag tells an editor in use from one kept for later, and ActiveEditor
 * joins that flag with the window test for the other methods.
 */
#include "editor.h"

#include <gridkit/view/wndcontrol.h>
#include <mfc/notify.h>

CGXWndControl::CGXWndControl(CGXGridCore* grid, UINT editorId) : CGXControl(grid), m_nEditorId(editorId) {}

CGXWndControl::~CGXWndControl() = default;

BOOL CGXWndControl::Activate(ROWCOL row, ROWCOL col, const CString& text, const CGXStyle& style)
{
    CWnd* parent = Grid()->GridWnd();
    if (!parent || !parent->m_hWnd)
        return FALSE;
    if (!m_editor || !m_editor->m_hWnd) {
        std::unique_ptr<CWnd> editor = CreateEditor(*parent, m_nEditorId);
        if (!editor || !editor->m_hWnd)
            return FALSE;
        m_editor = std::move(editor);
    }
    if (!LoadEditor(*m_editor, text, style))
        return FALSE;
    m_bActive = TRUE;
    gxview::PlaceEditor(*Grid(), *m_editor, row, col, TRUE);
    return TRUE;
}

void CGXWndControl::Deactivate()
{
    if (!m_bActive)
        return;
    // Cleared before hiding, so that messages sent while the window goes away find no active
    // editor.
    m_bActive = FALSE;
    if (m_editor && m_editor->m_hWnd)
        gxview::HideEditor(*Grid(), *m_editor);
}

void CGXWndControl::Reposition()
{
    ROWCOL row, col;
    if (CWnd* editor = ActiveEditor(); editor && Grid()->GetCurrentCell(row, col))
        gxview::PlaceEditor(*Grid(), *editor, row, col, FALSE);
}

CWnd* CGXWndControl::ActiveEditor() const
{
    return m_bActive && m_editor && m_editor->m_hWnd ? m_editor.get() : nullptr;
}

BOOL CGXWndControl::IsEditorNotification(UINT message, WPARAM wParam, LPARAM lParam, UINT code) const
{
    CWnd* editor = ActiveEditor();
    if (!editor)
        return FALSE;
    if (message == WM_COMMAND)
        return HIWORD(wParam) == code && reinterpret_cast<HWND>(lParam) == editor->m_hWnd;
    // The header is read only after the message is known to be WM_NOTIFY, since lParam need not be
    // a pointer otherwise.
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    return message == WM_NOTIFY && header && header->hwndFrom == editor->m_hWnd && header->code == code;
}
