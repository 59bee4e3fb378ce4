// The modes of the grid's scroll bars and the bars a parent shares.
#include <gridkit/model/gridcore.h>

#include <mfc/wnd.h>

int CGXGridCore::GetScrollBarMode(int bar) const { return bar == SB_VERT ? m_nVertScrollMode : m_nHorzScrollMode; }

void CGXGridCore::SetScrollBarMode(int bar, int mode, BOOL redraw)
{
    if (bar == SB_HORZ || bar == SB_BOTH)
        m_nHorzScrollMode = mode;
    if (bar == SB_VERT || bar == SB_BOTH)
        m_nVertScrollMode = mode;
    UpdateScrollbars(redraw);
}

CWnd* CGXGridCore::GetSharedScrollbarParentWnd()
{
    CWnd* wnd = GridWnd();
    CWnd* parent = wnd && wnd->m_hWnd ? wnd->GetParent() : nullptr;
    if (parent && (parent->GetScrollBarCtrl(SB_HORZ) || parent->GetScrollBarCtrl(SB_VERT)))
        return parent;
    return nullptr;
}

CScrollBar* CGXGridCore::GetSharedScrollBarCtrl(int bar)
{
    if (!(GetScrollBarMode(bar) & GX_SB_SHARED))
        return nullptr;
    CWnd* parent = GetSharedScrollbarParentWnd();
    return parent ? parent->GetScrollBarCtrl(bar) : nullptr;
}
