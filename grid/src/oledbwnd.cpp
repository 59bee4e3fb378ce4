/*
 * Puts a rowset grid into an ordinary child window by joining the grid logic of COLEMatrel to a
 * CWnd. Messages enter at WindowProc, which settles focus and the context menu itself and passes
 * the rest to the kit's grid procedure, with CWnd's own handling, and so the message map, as the
 * fallback. Painting, printing, drag and drop and the menu commands are thin calls into the grid
 * half or the matrel::detail helpers. The object must have a parameter object before it paints,
 * and Initialize sets the scroll bar modes before the first update.
 */
#include "gridcommands.h"

#include <gridkit/model/param.h>
#include <gridkit/view/gridwnd.h>
#include <gridkit/view/gxinit.h>
#include <matrel/agent.h>
#include <matrel/library.h>
#include <matrel/oledbwnd.h>
#include <mfc/exceptions.h>
#include <mfc/gdi.h>
#include <mfc/wndclass.h>

IMPLEMENT_DYNCREATE(COLEDBWnd, CWnd)

UINT COLEDBWnd::WR_ST_SVC_MSG = matrel::AgentMessage();

// The agent's message number is obtained at run time, so it is matched by ON_REGISTERED_MESSAGE
// through the static variable instead of a constant.
BEGIN_MESSAGE_MAP(COLEDBWnd, CWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_SHOWWINDOW()
ON_WM_SETTINGCHANGE()
ON_WM_SYSCOLORCHANGE()
ON_WM_CONTEXTMENU()
ON_REGISTERED_MESSAGE(COLEDBWnd::WR_ST_SVC_MSG, OnWRStingMsg)
MATREL_GRID_COMMAND_ENTRIES()
END_MESSAGE_MAP()

namespace {

// The object of a window that was made by the class's name: it goes with
// its handle.
CWnd* MakeSelfCreated()
{
    auto* wnd = new COLEDBWnd;
    GXAddSelfCreatedWindow(wnd);
    return wnd;
}

// The focus is the window's, or one of its children's.
BOOL HasFocusWithin(CWnd& wnd)
{
    // With no focus window in this thread GetFocus gives null and the answer is FALSE. Counting
    // children keeps a click from pulling the focus away from a child that already has it.
    CWnd* focus = CWnd::GetFocus();
    return focus && (focus->m_hWnd == wnd.m_hWnd || wnd.IsChild(focus));
}

} // namespace

COLEDBWnd::COLEDBWnd() : COLEMatrel(nullptr, nullptr, FALSE) { SetGridWnd(this); }

COLEDBWnd::~COLEDBWnd()
{
    // The agent is handed this pointer in OnWRStingMsg, so it is told here, before the address
    // becomes invalid.
    CWRAgentSvc::ForgetGrid(this);
    GXRemoveSelfCreatedWindow(this);
}

CScrollBar* COLEDBWnd::GetScrollBarCtrl(int bar) const
{
    // A scroll bar shared with other windows wins over the window's own.
    if (CScrollBar* shared = const_cast<COLEDBWnd*>(this)->GetSharedScrollBarCtrl(bar))
        return shared;
    return CWnd::GetScrollBarCtrl(bar);
}

BOOL COLEDBWnd::OnCommand(WPARAM wParam, LPARAM lParam) { return CWnd::OnCommand(wParam, lParam); }

BOOL COLEDBWnd::PreTranslateMessage(MSG* msg) { return CWnd::PreTranslateMessage(msg); }

LRESULT COLEDBWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A click takes the focus before the grid handles it, so the keys that
    // follow reach the grid.
    if ((message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) && m_hWnd && !HasFocusWithin(*this))
        SetFocus();
    if (message == WM_CONTEXTMENU) {
        // Screen coordinates are signed 16-bit values: on a monitor left of the primary one, a low
        // word of 0xFFF6 must become -10, not 65526. A menu opened from the keyboard arrives as
        // (-1, -1).
        OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),
                      CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
        return 0;
    }
    // The qualified call to CWnd::WindowProc bypasses virtual dispatch; a plain wnd.WindowProc
    // would come back into this override and recurse without end.
    return GXGridWindowProc(*this, *this, message, wParam, lParam,
                            [](CWnd& wnd, UINT m, WPARAM w, LPARAM l) { return wnd.CWnd::WindowProc(m, w, l); });
}

void COLEDBWnd::PostNcDestroy()
{
    // The windowing layer deletes a window it made by the class's name once
    // its handle is gone; one made by Create stays its owner's.
    GXRemoveSelfCreatedWindow(this);
    CWnd::PostNcDestroy();
}

void COLEDBWnd::OnBeginPrinting(CDC* dc, CPrintInfo* info) { OnGridBeginPrinting(dc, info); }

void COLEDBWnd::OnEndPrinting(CDC* dc, CPrintInfo* info) { OnGridEndPrinting(dc, info); }

void COLEDBWnd::OnPrint(CDC* dc, CPrintInfo* info) { OnGridPrint(dc, info); }

void COLEDBWnd::OnInitialUpdate() { GXInitializeGrid(*this); }

DROPEFFECT COLEDBWnd::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point)
{
    return matrel::detail::DragEnter(*this, data, keyState, point);
}

DROPEFFECT COLEDBWnd::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point)
{
    return matrel::detail::DragOver(*this, data, keyState, point);
}

void COLEDBWnd::OnDragLeave() { OnGridDragLeave(); }

BOOL COLEDBWnd::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point)
{
    return matrel::detail::Drop(*this, data, effect, point);
}

DROPEFFECT COLEDBWnd::OnDropEx(COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList, CPoint point)
{
    return matrel::detail::DropEx(*this, data, dropDefault, dropList, point);
}

DROPEFFECT COLEDBWnd::OnDragScroll(DWORD keyState, CPoint point) { return OnGridDragScroll(keyState, point); }

BOOL COLEDBWnd::DoLButtonDblClk(UINT flags, CPoint point)
{
    // Sizing the column gets the first chance; the normal double-click runs only when that returns
    // FALSE.
    return matrel::detail::SizeColumnAtBoundary(*this, point) || COLEMatrel::DoLButtonDblClk(flags, point);
}

void COLEDBWnd::ChangeLinkText() {}

BOOL COLEDBWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(GX_GRIDWND_CLASS_ALT, "", style | WS_CHILD, rect, parent, id);
}

void COLEDBWnd::Initialize()
{
    // With a shared scroll bar parent both bars are taken from it. Otherwise each bar follows its
    // own style bit: WS_VSCROLL alone gives GX_SB_OWN vertically and GX_SB_NONE horizontally, and
    // without a handle the style counts as 0, so neither bar is used.
    if (GetSharedScrollbarParentWnd()) {
        SetScrollBarMode(SB_BOTH, GX_SB_SHAREDPARENT, FALSE);
    } else {
        const DWORD style = m_hWnd ? GetStyle() : 0;
        SetScrollBarMode(SB_VERT, style & WS_VSCROLL ? GX_SB_OWN : GX_SB_NONE, FALSE);
        SetScrollBarMode(SB_HORZ, style & WS_HSCROLL ? GX_SB_OWN : GX_SB_NONE, FALSE);
    }
    OnInitialUpdate();
}

LPCSTR COLEDBWnd::RegisterClassA() { return RegisterClassA(matrel::LibraryModule()); }

LPCSTR COLEDBWnd::RegisterClassA(HINSTANCE instance)
{
    // Repeated calls are harmless: a class that is already known is returned at once, and GXInit
    // runs only ahead of a registration. Failure throws, so the caller never gets a null name.
    WNDCLASSA known{};
    if (GetClassInfoA(instance, COLEDBWND_CLASS, &known))
        return COLEDBWND_CLASS;
    GXInit();
    if (!AfxRegisterWindowClass({COLEDBWND_CLASS, &GXCreateGridWidget, nullptr, &MakeSelfCreated}))
        AfxThrowResourceException();
    return COLEDBWND_CLASS;
}

BOOL COLEDBWnd::UnregisterClassA() { return UnregisterClassA(matrel::LibraryModule()); }

BOOL COLEDBWnd::UnregisterClassA(HINSTANCE) { return AfxUnregisterWindowClass(COLEDBWND_CLASS); }

UINT COLEDBWnd::GetParentTabViewID(const CWnd* wnd)
{
    // Only the low 16 bits of the control ID count, so 0xE902 less the base 0xE900 gives 2. A null
    // window gives 0, the same as the first pane.
    return wnd ? (static_cast<UINT>(wnd->GetDlgCtrlID()) & 0xFFFF) - AFX_IDW_PANE_FIRST : 0;
}

LRESULT COLEDBWnd::OnWRStingMsg(WPARAM command, LPARAM)
{
    return CWRAgentSvc::GetAgent()->HandleCommand(static_cast<int>(command), this);
}

void COLEDBWnd::OnPaint()
{
    // The check stands before CPaintDC, so the exception leaves before painting has begun.
    if (!GetParam())
        AfxThrowNotSupportedException();
    CPaintDC dc(this);
    OnGridDraw(&dc);
}

// TRUE tells Windows the background is done, which avoids flicker but leaves OnGridDraw to cover
// the whole area.
BOOL COLEDBWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void COLEDBWnd::OnDestroy() { CWnd::OnDestroy(); }

void COLEDBWnd::OnTimer(UINT_PTR id)
{
    OnGridTimer(id);
    CWnd::OnTimer(id);
}

void COLEDBWnd::OnSetFocus(CWnd* oldWnd) { CWnd::OnSetFocus(oldWnd); }

void COLEDBWnd::OnKillFocus(CWnd* newWnd)
{
    CWnd::OnKillFocus(newWnd);
    OnGridKillFocus(newWnd);
}

void COLEDBWnd::OnShowWindow(BOOL show, UINT status) { CWnd::OnShowWindow(show, status); }

void COLEDBWnd::OnSettingChange(UINT flags, LPCSTR section)
{
    OnGridWinIniChange(section);
    CWnd::OnSettingChange(flags, section);
}

void COLEDBWnd::OnSysColorChange()
{
    Redraw(GX_INVALIDATE, FALSE);
    CWnd::OnSysColorChange();
}

void COLEDBWnd::OnContextMenu(CWnd*, CPoint point)
{
    // WindowProc calls this directly and returns, so the message does not reach the map's entry by
    // that route. The frame is activated before the menu opens, if there is one.
    if (CFrameWnd* frame = GetParentFrame())
        frame->ActivateFrame();
    DoContextMenu(matrel::detail::ContextMenuPoint(*this, *this, point));
}

void COLEDBWnd::OnColors() { matrel::detail::ShowColors(*this); }

void COLEDBWnd::OnRowDetails() { matrel::detail::ShowRowDetails(*this); }

void COLEDBWnd::OnUpdateRowDetails(CCmdUI* cmdUI) { matrel::detail::UpdateRowDetails(*this, cmdUI); }

// A window has no spreadsheet link.
void COLEDBWnd::OnExcelLink() {}

// Stays disabled to match the empty OnExcelLink.
void COLEDBWnd::OnUpdateExcelLink(CCmdUI* cmdUI) { cmdUI->Enable(FALSE); }

void COLEDBWnd::OnUpdateShrinkWindow(CCmdUI* cmdUI) { cmdUI->Enable(matrel::detail::CanShrinkWindow(*this)); }

void COLEDBWnd::OnUpdateSetTitle(CCmdUI* cmdUI) { cmdUI->Enable(FALSE); }
