/*
 * Hosts a splitter inside a view and, in the two-pane form, puts two views side by side over an
 * optional status bar. The creation context is caught first, because the panes are made during the
 * view's own creation and need its document. Sizing then fits the splitter and the bar to the
 * client area. The first update takes the layout stored by the document template or else splits in
 * the middle, and destruction stores the layout again. Defaults and workspaces share one path:
 * each grid writes below its own child node, and the view adds the frame placement and the
 * splitter sizes.
 */
#include "window_placement.h"

#include <matrel/matrel.h>
#include <matrel/oledbview.h>
#include <mxe/doctemplate.h>
#include <mxe/library.h>
#include <mxe/splitview.h>

#include <mfc/resource.h>
#include <toolkit/persistent_tree.h>

#include <algorithm>

IMPLEMENT_DYNCREATE(CMXESplitView, CView)

BEGIN_MESSAGE_MAP(CMXESplitView, CView)
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

CMXESplitView::CMXESplitView() : m_pContext(nullptr), m_pContextDocument(nullptr) {}
CMXESplitView::~CMXESplitView() = default;

// The context is kept before the window is made, because OnCreate runs inside CWnd::Create and
// DoCreatePanes already needs the document there.
BOOL CMXESplitView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                           LPVOID context)
{
    m_pContext = static_cast<CCreateContext*>(context);
    m_pContextDocument = m_pContext ? m_pContext->m_pCurrentDoc : nullptr;
    return CWnd::Create(className, windowName, style, rect, parent, id, context);
}

void CMXESplitView::OnDraw(CDC*) {}

// The base view has no panes of its own. A derived view makes them here, and FALSE makes OnCreate
// return -1, which cancels the creation of the window.
BOOL CMXESplitView::DoCreatePanes(CREATESTRUCT*) { return TRUE; }

int CMXESplitView::OnCreate(LPCREATESTRUCT cs)
{
    // Frames and splitters make their views by CreateEx: the context comes
    // with the creation.
    if (m_pContext == nullptr) {
        m_pContext = static_cast<CCreateContext*>(cs->lpCreateParams);
        m_pContextDocument = m_pContext ? m_pContext->m_pCurrentDoc : nullptr;
    }
    if (CView::OnCreate(cs) == -1)
        return -1;
    return DoCreatePanes(cs) ? 0 : -1;
}

void CMXESplitView::OnSize(UINT, int cx, int cy)
{
    Default();
    // A size message can come before the splitter has a window, and then there is nothing to
    // place.
    if (m_wndSplitter.GetSafeHwnd() == nullptr)
        return;
    // Two pixels larger than the client area on every side, so that the splitter's outer edge is
    // clipped: a client of 300 by 200 gives a splitter of 304 by 204 at -2, -2.
    m_wndSplitter.MoveWindow(-2, -2, cx + 4, cy + 4);
    m_wndSplitter.ShowWindow(SW_SHOW);
}

IMPLEMENT_DYNCREATE(CMXE2PaneView, CMXESplitView)

BEGIN_MESSAGE_MAP(CMXE2PaneView, CMXESplitView)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr const char* kLeft = "Left";
constexpr const char* kRight = "Right";
constexpr int kDefaultFirstRowHeight = 30;
constexpr int kLeastLeftWidth = 100;

// The entry names are string resources, so a stored size is found again only while the resource
// gives the same text as when it was saved.
CString EntryName(UINT id)
{
    CString name;
    name.LoadString(id);
    return name;
}

// Null for a view without a document and for a template of another class; the callers then neither
// load nor save a default layout.
CMXEDocTemplate* TemplateOf(const CView& view)
{
    CDocument* doc = view.GetDocument();
    return doc ? dynamic_cast<CMXEDocTemplate*>(doc->GetDocTemplate()) : nullptr;
}

// Each pane's part of a default or workspace below "Left" and "Right".
template <class Save>
BOOL SavePanes(SECPersistentTreeNode* node, SECPTNFactory& factory, COLEMatrel* left, COLEMatrel* right, Save save)
{
    // Both child nodes are made even when a pane is not a grid. The result tells only whether the
    // nodes could be made, not whether the grids had anything to save.
    SECPersistentTreeNode* leftNode = factory.CreateNode(kLeft, node);
    if (leftNode && left)
        save(*left, leftNode);
    SECPersistentTreeNode* rightNode = factory.CreateNode(kRight, node);
    if (rightNode && right)
        save(*right, rightNode);
    return leftNode != nullptr && rightNode != nullptr;
}

// A side without a stored node, or whose pane is not a grid, is passed over and keeps its present
// state.
template <class Load> void LoadPanes(SECPersistentTreeNode* node, COLEMatrel* left, COLEMatrel* right, Load load)
{
    if (SECPersistentTreeNode* leftNode = node->FindChildNode(kLeft); leftNode && left)
        load(*left, leftNode);
    if (SECPersistentTreeNode* rightNode = node->FindChildNode(kRight); rightNode && right)
        load(*right, rightNode);
}

} // namespace

CMXE2PaneView::CMXE2PaneView()
    : m_pLeftPane(nullptr), m_pRightPane(nullptr), m_bHasStatusBar(FALSE), m_nLeftColWidth(0), m_nFirstRowHeight(0),
      m_bSplitInTheMiddle(FALSE)
{
}

CMXE2PaneView::~CMXE2PaneView() = default;

CRuntimeClass* CMXE2PaneView::GetRightPaneClass() { return RUNTIME_CLASS(COLEDBView); }
CRuntimeClass* CMXE2PaneView::GetLeftPaneClass() { return RUNTIME_CLASS(COLEDBView); }

// Null before the panes are made and when a pane's class is not a grid, so every user of these has
// to test the result.
COLEMatrel* CMXE2PaneView::LeftGrid() const { return dynamic_cast<COLEMatrel*>(m_pLeftPane); }
COLEMatrel* CMXE2PaneView::RightGrid() const { return dynamic_cast<COLEMatrel*>(m_pRightPane); }

BOOL CMXE2PaneView::DoCreatePanes(CREATESTRUCT*)
{
    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    // The panes get a context of their own that carries just the document, so both show the same
    // document as this view.
    CCreateContext context;
    context.m_pCurrentDoc = m_pContextDocument;
    if (!m_wndSplitter.CreateView(0, 0, GetLeftPaneClass(), CSize(0, 0), &context) ||
        !m_wndSplitter.CreateView(0, 1, GetRightPaneClass(), CSize(0, 0), &context))
        return FALSE;
    m_pLeftPane = m_wndSplitter.GetPane(0, 0);
    m_pRightPane = m_wndSplitter.GetPane(0, 1);
    // A status bar that cannot be made does not fail the view: the flag makes OnSize use the plain
    // splitter layout instead.
    m_bHasStatusBar = OnCreateStatusBar();
    return TRUE;
}

BOOL CMXE2PaneView::OnCreateStatusBar()
{
    if (!m_wndStatusBar.Create(WS_CHILD | WS_VISIBLE | CCS_BOTTOM | SBARS_SIZEGRIP, CRect(0, 0, 0, 0), this, 0))
        return FALSE;
    CRect client;
    m_wndStatusBar.GetClientRect(&client);
    SetStatusBarParts(client.Width() / 2);
    return TRUE;
}

void CMXE2PaneView::SetStatusBarParts(int x)
{
    // Right edges of the two parts; -1 lets the second one run to the end of the bar.
    const int rights[2] = {x, -1};
    m_wndStatusBar.SetParts(2, rights);
}

void CMXE2PaneView::OnSize(UINT type, int cx, int cy)
{
    if (type != SIZE_RESTORED)
        return;
    if (!m_bHasStatusBar) {
        CMXESplitView::OnSize(type, cx, cy);
        if (m_bSplitInTheMiddle)
            SplitInTheMiddle();
        return;
    }
    Default();
    CRect bar;
    m_wndStatusBar.GetWindowRect(&bar);
    const int h = bar.Height();
    // The splitter ends where the bar begins: with a height of 200 and a bar of 20 it starts at
    // -2, is 182 high and so ends at 180, the top of the bar.
    m_wndSplitter.MoveWindow(-2, -2, cx + 4, cy - h + 2);
    m_wndSplitter.ShowWindow(SW_SHOW);
    m_wndStatusBar.SetWindowPos(&m_wndSplitter, 0, cy - h, cx, h, SWP_SHOWWINDOW);
    SetStatusBarParts(cx / 2);
    // A split that OnInitialUpdate could not make for want of a width is made up for here, once
    // the splitter has been sized.
    if (m_bSplitInTheMiddle)
        SplitInTheMiddle();
}

void CMXE2PaneView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CMXEDocTemplate* tmpl = TemplateOf(*this);
    if (tmpl && tmpl->LoadDefaultGridLayout(this, TRUE))
        return;
    // Set before the call, because SplitInTheMiddle clears it only when it has really split;
    // otherwise it stays set for OnSize to try again.
    m_bSplitInTheMiddle = TRUE;
    SplitInTheMiddle();
    m_wndSplitter.SetActivePane(0, 0);
}

void CMXE2PaneView::SplitInTheMiddle()
{
    CRect splitter;
    m_wndSplitter.GetWindowRect(&splitter);
    // A view may be sized only after its first update: then the split
    // waits for the size.
    if (splitter.Width() <= 0)
        return;
    // A splitter 600 wide gives a left column of 300. The flag is cleared below, so that later
    // size changes leave alone a divider the user has moved.
    m_wndSplitter.SetColumnInfo(0, splitter.Width() / 2, kLeastLeftWidth);
    m_wndSplitter.RecalcLayout();
    m_bSplitInTheMiddle = FALSE;
}

void CMXE2PaneView::OnDestroy()
{
    // Before the base class's handling, while the panes and the splitter still have windows from
    // which the layout can be read.
    if (CMXEDocTemplate* tmpl = TemplateOf(*this))
        tmpl->SaveDefaultGridLayout(this, TRUE);
    CView::OnDestroy();
}

// The panes paint themselves; a draw of this view only asks the grids among them to repaint.
void CMXE2PaneView::OnDraw(CDC*)
{
    for (COLEMatrel* grid : {LeftGrid(), RightGrid()})
        if (grid)
            grid->Redraw(GX_INVALIDATE, TRUE);
}

BOOL CMXE2PaneView::SaveDefaultInfo(SECPersistentTreeNode* node, SECPTNFactory& factory)
{
    const BOOL made =
        SavePanes(node, factory, LeftGrid(), RightGrid(),
                  [&](COLEMatrel& grid, SECPersistentTreeNode* n) { grid.SaveTableDefaultInfo(n, factory); });
    DoSaveInfo(node, factory);
    return made;
}

BOOL CMXE2PaneView::LoadDefaultInfo(SECPersistentTreeNode* node)
{
    LoadPanes(node, LeftGrid(), RightGrid(),
              [](COLEMatrel& grid, SECPersistentTreeNode* n) { grid.LoadTableDefaultInfo(n); });
    return DoLoadInfo(node);
}

// Differs from SaveDefaultInfo only in what each grid writes; the view's own entries are the same,
// so both kinds are read back by DoLoadInfo.
BOOL CMXE2PaneView::SaveWorkspaceInfo(SECPersistentTreeNode* node, SECPTNFactory& factory)
{
    const BOOL made =
        SavePanes(node, factory, LeftGrid(), RightGrid(),
                  [&](COLEMatrel& grid, SECPersistentTreeNode* n) { grid.SaveWorkspaceInfo(n, factory); });
    DoSaveInfo(node, factory);
    return made;
}

BOOL CMXE2PaneView::LoadWorkspaceInfo(SECPersistentTreeNode* node)
{
    LoadPanes(node, LeftGrid(), RightGrid(),
              [](COLEMatrel& grid, SECPersistentTreeNode* n) { grid.LoadWorkspaceInfo(n); });
    DoLoadInfo(node);
    return TRUE;
}

BOOL CMXE2PaneView::DoSaveInfo(SECPersistentTreeNode* node, SECPTNFactory&)
{
    mxe::detail::SaveFramePlacement(*node, GetParentFrame());
    int minimum = 0;
    // Takes the sizes from the splitter at the moment of saving, as the user may have dragged the
    // divider since the members were last set. The minimum is needed for the call but is not
    // stored.
    m_wndSplitter.GetColumnInfo(0, m_nLeftColWidth, minimum);
    m_wndSplitter.GetRowInfo(0, m_nFirstRowHeight, minimum);
    node->SetIntValue(EntryName(IDS_MXE_WIDTH), m_nLeftColWidth);
    node->SetIntValue(EntryName(IDS_MXE_HEIGHT), m_nFirstRowHeight);
    return TRUE;
}

BOOL CMXE2PaneView::DoLoadInfo(SECPersistentTreeNode* node)
{
    // The frame comes first, because a missing width falls back to half the splitter as measured
    // after it: 800 wide gives a left column of 400.
    mxe::detail::LoadFramePlacement(*node, GetParentFrame());
    CRect splitter;
    m_wndSplitter.GetWindowRect(&splitter);
    m_nLeftColWidth = node->GetIntValue(EntryName(IDS_MXE_WIDTH), splitter.Width() / 2);
    m_nFirstRowHeight = node->GetIntValue(EntryName(IDS_MXE_HEIGHT), kDefaultFirstRowHeight);
    m_wndSplitter.SetRowInfo(0, m_nFirstRowHeight, 0);
    m_wndSplitter.SetColumnInfo(0, m_nLeftColWidth, 0);
    m_wndSplitter.RecalcLayout();
    return TRUE;
}

// The plain two-pane view does nothing for links: the arrays are left as they were passed in.
void CMXE2PaneView::ChangeLinkText() {}
void CMXE2PaneView::OnLinkNotify(CClipBoardOb&) {}
void CMXE2PaneView::NotifyTargets() {}
void CMXE2PaneView::GetLinkKeyNames(CStringArray&) {}
void CMXE2PaneView::GetLinkColNames(CStringArray&) {}
