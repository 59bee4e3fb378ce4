/*
 * Makes one object serve as both an MFC view (CGXView) and the grid logic of COLEMatrel, with most
 * handlers passing their work to one of the two or to matrel::detail helpers. Window messages go
 * through PreGridMessage first and reach the message map only when it declines them. The object is
 * set up in two steps: the constructor runs without a document, and OnInitialUpdate attaches it
 * and arranges splitter panes. The document title is shared state that loading, the timer, the
 * title dialog and ChangeLinkText all rewrite, while m_bShowRowCount says whether it carries a row
 * count.
 */
#include "gridcommands.h"
#include "layoutchanging.h"
#include "titlecount.h"

#include <gridkit/model/param.h>
#include <gridkit/model/range.h>
#include <gridkit/view/tabwnd.h>
#include <matrel/agent.h>
#include <matrel/alertdlg.h>
#include <matrel/displaydlgs.h>
#include <matrel/library.h>
#include <matrel/oledbview.h>
#include <memory>
#include <mfc/app.h>
#include <mfc/exceptions.h>
#include <mfc/printing.h>
#include <mfc/resource.h>
#include <mfc/scroll.h>
#include <mfc/splitter.h>
#include <toolkit/doc_docking.h>
#include <toolkit/persistent_tree.h>

// MFC creates the view by class through the default constructor, so nothing can be passed in
// there; whatever depends on the document waits for OnInitialUpdate.
IMPLEMENT_DYNCREATE(COLEDBView, CGXView)

UINT COLEDBView::WR_ST_SVC_MSG = matrel::AgentMessage();

BEGIN_MESSAGE_MAP(COLEDBView, CGXView)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_SHOWWINDOW()
ON_WM_SETTINGCHANGE()
ON_WM_SYSCOLORCHANGE()
ON_WM_MOUSEACTIVATE()
ON_WM_CONTEXTMENU()
ON_REGISTERED_MESSAGE(COLEDBView::WR_ST_SVC_MSG, OnWRStingMsg)
MATREL_GRID_COMMAND_ENTRIES()
ON_COMMAND(ID_GRID_COL_COLOR, OnColColour)
ON_UPDATE_COMMAND_UI(ID_GRID_COL_COLOR, OnUpdateColColour)
ON_COMMAND(ID_GRID_SETTITLE, OnSetTitle)
END_MESSAGE_MAP()

COLEDBView::COLEDBView() : COLEMatrel(nullptr, nullptr, FALSE)
{
    SetGridWnd(this);
    COLEMatrel::m_pDocument = nullptr;
    m_bViewContext = FALSE;
    m_bShowRowCount = FALSE;
}

// OnWRStingMsg hands this object to the agent as a plain pointer, so the agent is told to forget
// it before the object is gone.
COLEDBView::~COLEDBView() { CWRAgentSvc::ForgetGrid(this); }

// A bar shared with the parent takes precedence; the view's own lookup is used only when there is
// none.
CScrollBar* COLEDBView::GetScrollBarCtrl(int bar) const
{
    if (CScrollBar* shared = const_cast<COLEDBView*>(this)->GetSharedScrollBarCtrl(bar))
        return shared;
    return CGXView::GetScrollBarCtrl(bar);
}

// The kit's message handling already takes every message first (in
// WindowProc); commands and translated messages that come this way go to
// the view's own.
BOOL COLEDBView::OnCommand(WPARAM wParam, LPARAM lParam) { return CGXView::OnCommand(wParam, lParam); }

BOOL COLEDBView::PreTranslateMessage(MSG* msg) { return CGXView::PreTranslateMessage(msg); }

// A TRUE from PreGridMessage ends the message here with its result, so the message map never sees
// it. WM_CONTEXTMENU is such a case, in spite of its map entry.
LRESULT COLEDBView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (PreGridMessage(message, wParam, lParam, result))
        return result;
    return CGXView::WindowProc(message, wParam, lParam);
}

BOOL COLEDBView::PreGridMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_KEYDOWN:
        // Enter goes to the current cell's control before the grid's keys.
        if (wParam == VK_RETURN) {
            // Both stay unset until GetCurrentCell fills them, so they may be read only after it
            // has returned TRUE.
            ROWCOL row, col;
            CGXControl* control = GetCurrentCell(row, col) ? GetControl(row, col) : nullptr;
            // The low word of lParam is the repeat count and the high word the key flags, as
            // OnKeyDown expects. With no current cell, no control or a control that declines, the
            // result is FALSE and the grid gets Enter.
            return control && control->OnKeyDown(VK_RETURN, LOWORD(lParam), HIWORD(lParam));
        }
        return FALSE;
    case WM_RBUTTONUP: {
        // A right click makes the view the active one of its frame before
        // the grid handles it, so the context menu's commands reach it.
        CWnd* main = AfxGetMainWnd();
        auto* mainFrame = dynamic_cast<CFrameWnd*>(main);
        CFrameWnd* active = mainFrame ? mainFrame->GetActiveFrame() : nullptr;
        // Also true when the main window is no frame or has no active frame; the view's own parent
        // frame then does the activation.
        if (!active || active->GetActiveView() != this)
            if (CFrameWnd* frame = GetParentFrame())
                frame->SetActiveView(this, TRUE);
        return FALSE;
    }
    case WM_CONTEXTMENU:
        // The casts to short keep the sign of screen coordinates. On a monitor left of the primary
        // one, x = -200 arrives as the word 65336 and becomes -200 again; without the cast the
        // menu point would be far to the right.
        OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),
                      CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
        result = 0;
        return TRUE;
    case WM_GX_MOVERECORD:
        // Unlike the window, the view leaves the focus where it is.
        OnTabMoveRecord(wParam, lParam);
        result = 0;
        return TRUE;
    default: return FALSE;
    }
}

DROPEFFECT COLEDBView::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point)
{
    return matrel::detail::DragEnter(*this, data, keyState, point);
}

DROPEFFECT COLEDBView::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point)
{
    return matrel::detail::DragOver(*this, data, keyState, point);
}

void COLEDBView::OnDragLeave() { OnGridDragLeave(); }

BOOL COLEDBView::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point)
{
    return matrel::detail::Drop(*this, data, effect, point);
}

DROPEFFECT COLEDBView::OnDropEx(COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList, CPoint point)
{
    return matrel::detail::DropEx(*this, data, dropDefault, dropList, point);
}

DROPEFFECT COLEDBView::OnDragScroll(DWORD keyState, CPoint point) { return OnGridDragScroll(keyState, point); }

void COLEDBView::OnPrepareDC(CDC* dc, CPrintInfo* info) { CGXView::OnPrepareDC(dc, info); }

void COLEDBView::OnInitialUpdate()
{
    SetGridWnd(this);
    // Set before the base class's initial update, so that code called from it already finds the
    // document and the view context.
    COLEMatrel::m_pDocument = GetDocument();
    m_bViewContext = TRUE;
    auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent());
    // The splitters of the windowing layer give each pane its own bars, so
    // only a parent that shares its bars makes the grid use them.
    SetScrollBarMode(SB_BOTH, GetSharedScrollbarParentWnd() ? GX_SB_SHAREDPARENT : GX_SB_OWN, TRUE);
    // The grid core's initial update, then the kit view's.
    CGXView::OnInitialUpdate();
    // A print device that is already there is kept; a new one is handed over to the parameter
    // object, which then owns it.
    if (CGXGridParam* param = GetParam(); param && !param->GetPrintDevice())
        param->SetPrintDevice(std::make_unique<CGXPrintDevice>());
    int row = 0, col = 0;
    // Pane (0,0) is left out: it keeps its headers and is the one the others line up with.
    if (splitter && splitter->IsChildPane(this, &row, &col) && (row > 0 || col > 0)) {
        // A pane lines up with the first row's (or column's) pane and leaves
        // the headers to it.
        if (row > 0)
            if (auto* above = dynamic_cast<CGXGridCore*>(splitter->GetPane(0, col))) {
                SetTopRow(above->GetTopRow(), 0);
                SetLeftCol(above->GetLeftCol(), 0);
                HideRows(0, 0, TRUE, nullptr, 0);
            }
        if (col > 0)
            if (auto* left = dynamic_cast<CGXGridCore*>(splitter->GetPane(row, 0))) {
                SetTopRow(left->GetTopRow(), 0);
                // Pane (1,1) runs through both blocks: it takes its left column from (0,1) above,
                // then its top row from (1,0) beside it. Copying the left column here too would
                // undo the alignment with the pane above, so only panes of the first row do it.
                if (row == 0)
                    SetLeftCol(left->GetLeftCol(), 0);
                HideCols(0, 0, TRUE, nullptr, 0);
            }
    }
    // Comes last because the hidden headers and new scroll positions change what the bars must
    // show.
    UpdateScrollbars(TRUE);
}

void COLEDBView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    CGXView::OnActivateView(activate, activateView, deactiveView);
}

void COLEDBView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) { OnGridUpdate(sender, hint, hintObject); }

void COLEDBView::OnDraw(CDC* dc) { OnGridDraw(dc); }

BOOL COLEDBView::OnPreparePrinting(CPrintInfo* info)
{
    if (info) {
        info->SetMaxPage(65535);
        // PD_NOSELECTION greys out the Selection choice in the print dialog; clearing it keeps
        // that choice open. This has to happen before the base class gets the info.
        info->m_pPD->m_pd.Flags &= ~PD_NOSELECTION;
        info->m_pPD->m_pd.hInstance = AfxGetInstanceHandle();
    }
    return CGXView::OnPreparePrinting(info);
}

void COLEDBView::OnBeginPrinting(CDC* dc, CPrintInfo* info) { CGXView::OnBeginPrinting(dc, info); }

void COLEDBView::OnPrint(CDC* dc, CPrintInfo* info) { OnGridPrint(dc, info); }

void COLEDBView::OnEndPrinting(CDC* dc, CPrintInfo* info) { OnGridEndPrinting(dc, info); }

BOOL COLEDBView::SaveTableDefaultInfo(SECPersistentTreeNode* node, SECPTNFactory& factory)
{
    COLEMatrel::SaveTableDefaultInfo(node, factory);
    return TRUE;
}

BOOL COLEDBView::LoadTableDefaultInfo(SECPersistentTreeNode* node)
{
    COLEMatrel::LoadTableDefaultInfo(node);
    return TRUE;
}

using matrel::detail::LayoutChanging;

BOOL COLEDBView::SaveWorkspaceInfo(SECPersistentTreeNode* node, SECPTNFactory& factory)
{
    COLEMatrel::SaveWorkspaceInfo(node, factory);
    LayoutChanging layout(GetParam());
    if (node && GetDocument()) {
        node->SetStringValue("WindowTitle", GetDocument()->GetTitle());
        // Written only when on; LoadWorkspaceInfo reads a missing entry as 0, which means off.
        if (m_bShowRowCount)
            node->SetIntValue("DisplayRows", m_bShowRowCount);
    }
    return TRUE;
}

BOOL COLEDBView::LoadWorkspaceInfo(SECPersistentTreeNode* node)
{
    COLEMatrel::LoadWorkspaceInfo(node);
    LayoutChanging layout(GetParam());
    if (node) {
        if (CDocument* document = GetDocument())
            document->SetTitle(node->GetStringValue("WindowTitle", GetMyName()));
        m_bShowRowCount = node->GetIntValue("DisplayRows", 0) != 0;
    }
    return TRUE;
}

// If the helper takes the double-click at a column boundary, the short circuit keeps it from the
// normal double-click handling.
BOOL COLEDBView::DoLButtonDblClk(UINT flags, CPoint point)
{
    return matrel::detail::SizeColumnAtBoundary(*this, point) || COLEMatrel::DoLButtonDblClk(flags, point);
}

// Builds the title anew from the bare name. For a name Sales with sources A and B and an active
// filter it gives "Sales:  (", the link text, " A, B)", then ": " and the filter text. ExtractName
// must cut the earlier additions first, or they would pile up with each call.
void COLEDBView::ChangeLinkText()
{
    CDocument* document = GetDocument();
    if (!document)
        return;
    CString title = document->GetTitle();
    ExtractName(title);
    if (IsTarget()) {
        title += ":  (";
        title += CString(AfxFindString(IDS_LINK_TO));
        CStringArray sources;
        GetLinkSources(sources);
        for (INT_PTR i = 0; i < sources.GetSize(); ++i) {
            if (i > 0)
                title += ",";
            title += " " + sources[i];
        }
        title += ")";
    }
    if (IsFiltered())
        title += CString(": ") + AfxFindString(IDS_TITLE_FILTERED);
    if (IsAlert())
        title += CString(": ") + AfxFindString(IDS_ALERT_TITLE);
    document->SetTitle(title);
}

void COLEDBView::OnTimer(UINT_PTR id)
{
    OnGridTimer(id);
    UpdateRowDisplay();
    // The old count is removed before the new one is added, otherwise every tick would put one
    // more count into the title.
    if (m_bShowRowCount)
        if (CDocument* document = GetDocument())
            document->SetTitle(matrel::detail::TitleWithRowCount(
                GetVisibleRowCount(), matrel::detail::TitleWithoutRowCount(document->GetTitle())));
    CGXView::OnTimer(id);
}

void COLEDBView::OnSetTitle()
{
    CDocument* document = GetDocument();
    if (!document)
        return;
    const CString title = document->GetTitle();
    // The user edits the name without the count. When no count is shown the title goes in whole,
    // so a name that merely looks as if it had one is not cut.
    CSetTitleDlg dialog(nullptr, m_bShowRowCount ? matrel::detail::TitleWithoutRowCount(title) : title,
                        m_bShowRowCount);
    if (dialog.DoModal() != IDOK)
        return;
    m_bShowRowCount = dialog.m_bDisplayRows;
    CString shown;
    // With 12 visible rows and the name Sales the title becomes "(12) Sales"; with the count off
    // the prefix stays empty.
    if (m_bShowRowCount)
        shown.Format("(%u) ", static_cast<unsigned>(GetVisibleRowCount()));
    document->SetTitle(shown + dialog.m_strTitle);
    // Must follow SetTitle, because it reads the title back from the document before adding link,
    // filter and alert texts.
    ChangeLinkText();
}

void COLEDBView::OnUpdateSetTitle(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }

void COLEDBView::OnDestroy() { CGXView::OnDestroy(); }

void COLEDBView::OnPaint()
{
    if (!GetParam())
        AfxThrowNotSupportedException();
    CGXView::OnPaint();
}

// Returning TRUE tells Windows that the background is done, so painting is left wholly to OnPaint
// and the grid does not flicker.
BOOL COLEDBView::OnEraseBkgnd(CDC*) { return TRUE; }

// The bar is null for the window's own scroll bar and set for a separate control. What the grid
// declines goes to the default window procedure with the original message.
void COLEDBView::OnVScroll(UINT code, UINT, CScrollBar* bar)
{
    if (!OnGridScroll(SB_VERT, code, bar ? bar->m_hWnd : nullptr))
        Default();
}

void COLEDBView::OnHScroll(UINT code, UINT, CScrollBar* bar)
{
    if (!OnGridScroll(SB_HORZ, code, bar ? bar->m_hWnd : nullptr))
        Default();
}

void COLEDBView::OnSize(UINT type, int cx, int cy) { CGXView::OnSize(type, cx, cy); }

void COLEDBView::OnSetFocus(CWnd* oldWnd) { CGXView::OnSetFocus(oldWnd); }

void COLEDBView::OnKillFocus(CWnd* newWnd)
{
    CGXView::OnKillFocus(newWnd);
    OnGridKillFocus(newWnd);
}

void COLEDBView::OnShowWindow(BOOL show, UINT status) { CGXView::OnShowWindow(show, status); }

void COLEDBView::OnSettingChange(UINT flags, LPCSTR section)
{
    OnGridWinIniChange(section);
    CGXView::OnSettingChange(flags, section);
}

void COLEDBView::OnSysColorChange()
{
    Redraw(GX_INVALIDATE, FALSE);
    CGXView::OnSysColorChange();
}

int COLEDBView::OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message)
{
    const int result = CGXView::OnMouseActivate(desktop, hitTest, message);
    // Runs after the base class and only if another view is still active, which avoids a needless
    // second activation.
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() != this)
        frame->SetActiveView(this, TRUE);
    return result;
}

void COLEDBView::OnContextMenu(CWnd*, CPoint point)
{
    if (CFrameWnd* frame = GetParentFrame())
        frame->ActivateFrame();
    DoContextMenu(matrel::detail::ContextMenuPoint(*this, *this, point));
}

CString COLEDBView::GetTabName() { return CGXGridCore::GetTabName(); }

void COLEDBView::SetTabName(CString name) { CGXGridCore::SetTabName(name); }

// FALSE without a document, with a template of another type, or when the frame is in any state
// other than MDI child.
BOOL COLEDBView::IsMDIState()
{
    auto* tmpl = GetDocument() ? dynamic_cast<SECMultiDocTemplate*>(GetDocument()->GetDocTemplate()) : nullptr;
    return tmpl && tmpl->GetFrameState(GetParentFrame()) == SEC_FRAMESTATE_MDICHILD;
}

LRESULT COLEDBView::OnWRStingMsg(WPARAM command, LPARAM)
{
    return CWRAgentSvc::GetAgent()->HandleCommand(static_cast<int>(command), this);
}

void COLEDBView::OnColors() { matrel::detail::ShowColors(*this); }

void COLEDBView::OnRowDetails() { matrel::detail::ShowRowDetails(*this); }

void COLEDBView::OnUpdateRowDetails(CCmdUI* cmdUI) { matrel::detail::UpdateRowDetails(*this, cmdUI); }

void COLEDBView::OnExcelLink()
{
    COLEMatrel::OnExcelLink();
    // Ticks once a second and arrives in OnTimer. Setting the same id again replaces the timer, so
    // repeated calls do not add more.
    SetTimer(101, 1000, nullptr);
}

void COLEDBView::OnUpdateExcelLink(CCmdUI* cmdUI)
{
    cmdUI->Enable(TRUE);
    // The menu pointer is null for toolbar buttons, whose text is left alone. The menu text names
    // what the command will do next, so a linked grid offers to unlink.
    if (cmdUI->m_pMenu)
        cmdUI->SetText(AfxFindString(IsLinked() ? IDS_EXCEL_UNLINK : IDS_EXCEL_LINK));
}

void COLEDBView::OnUpdateShrinkWindow(CCmdUI* cmdUI)
{
    cmdUI->Enable(matrel::detail::CanShrinkWindow(*this) && IsMDIState());
}
