#include "editor.h"

#include <gridkit/model/gridcore.h>
#include <gridkit/view/editcontrol.h>
#include <gridkit/view/paint.h>
#include <mfc/controls.h>

CGXEditControl::CGXEditControl(CGXGridCore* grid, UINT editId) : CGXControl(grid), m_nEditId(editId) {}

CGXEditControl::~CGXEditControl() = default;

void CGXEditControl::Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle*)
{
    CString text;
    GetControlText(text, row, col, nullptr, style);
    GXDrawCellFace(*dc, rect, style, text, Grid()->GetZoom());
}

BOOL CGXEditControl::Activate(ROWCOL row, ROWCOL col, const CString& text, const CGXStyle& style)
{
    CWnd* parent = Grid()->GridWnd();
    if (!parent || !parent->m_hWnd)
        return FALSE;
    if (!m_edit) {
        auto edit = std::make_unique<gxview::EditorWnd<CEdit>>(*Grid());
        if (!edit->Create(WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 1, 1), parent, m_nEditId))
            return FALSE;
        m_edit = std::move(edit);
    }
    m_edit->LimitText(style.GetIncludeMaxLength() ? static_cast<int>(style.GetMaxLength()) : 0);
    m_edit->SetWindowText(text);
    m_edit->SetSel(text.GetLength(), text.GetLength());
    m_bActive = TRUE;
    gxview::PlaceEditor(*Grid(), *m_edit, row, col, TRUE);
    return TRUE;
}

void CGXEditControl::Deactivate()
{
    if (!m_bActive)
        return;
    m_bActive = FALSE;
    if (m_edit && m_edit->m_hWnd)
        gxview::HideEditor(*Grid(), *m_edit);
}

BOOL CGXEditControl::GetCurrentText(CString& text)
{
    if (!m_bActive || !m_edit || !m_edit->m_hWnd)
        return FALSE;
    m_edit->GetWindowText(text);
    return TRUE;
}

void CGXEditControl::Reposition()
{
    ROWCOL row, col;
    if (m_bActive && m_edit && m_edit->m_hWnd && Grid()->GetCurrentCell(row, col))
        gxview::PlaceEditor(*Grid(), *m_edit, row, col, FALSE);
}

BOOL CGXEditControl::IsChangeNotification(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_bActive && m_edit && message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE &&
        reinterpret_cast<HWND>(lParam) == m_edit->m_hWnd;
}
