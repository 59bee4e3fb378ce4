/*
 * Moves a document's view between an MDI child window and a control bar that is docked in the main
 * frame or floats. Docking builds a bar, puts a child frame in it, reparents the view into that
 * frame and then destroys the old window; MDIChildView makes the same move the other way. Bar and
 * frame end together: closing the bar sends WM_CLOSE to its frame, and the frame's end posts
 * WM_CLOSE back to the bar, unless m_bViewMoving says that the view has moved out.
 */
#include <toolkit/doc_docking.h>

#include "qt_text.h"

#include <QWidget>
#include <mfc/app.h>

IMPLEMENT_DYNCREATE(SECMDIChildWnd, CMDIChildWnd)
IMPLEMENT_DYNCREATE(SECDockableFrame, SECFrameWnd)
IMPLEMENT_DYNAMIC(SECMultiDocTemplate, CMultiDocTemplate)

namespace {

// Bars of docked documents take control ids from here up.
constexpr UINT kFirstDocumentBarId = 0xE000;

// The bar of a docked document, which the docked frame fills. It is made
// for the document and goes when its frame goes.
class CDocumentBar : public SECControlBar {
public:
    // Closing the bar closes the document's frame in it, as closing its
    // document window would; the frame's end closes the bar again, which
    // then goes.
    void OnClose()
    {
        // The first close finds the frame, passes WM_CLOSE to it and returns, so a frame that
        // stays open keeps its bar. The second close, posted by the frame's PostNcDestroy, finds
        // no frame and falls through to DestroyWindow.
        for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
            if (dynamic_cast<SECDockableFrame*>(child)) {
                child->SendMessage(WM_CLOSE);
                return;
            }
        DestroyWindow();
    }
    // The bar owns itself, so it must be made with new, and no pointer to it may be used once its
    // window is destroyed.
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDocumentBar, SECControlBar)
ON_WM_CLOSE()
END_MESSAGE_MAP()

CFrameWnd* MainFrame() { return dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); }

// The default covers the left side and AFX_IDW_DOCKBAR_FLOAT too, so a bar made to float starts
// with left alignment.
DWORD AlignOfDockBar(UINT dockBarId)
{
    switch (dockBarId) {
    case AFX_IDW_DOCKBAR_TOP: return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_RIGHT: return CBRS_ALIGN_RIGHT;
    case AFX_IDW_DOCKBAR_BOTTOM: return CBRS_ALIGN_BOTTOM;
    default: return CBRS_ALIGN_LEFT;
    }
}

} // namespace

// Returns null, with nothing moved, when there is no active view, the view has no document, or the
// document's template is not a SECMultiDocTemplate.
CFrameWnd* SECMDIChildWnd::DockView(UINT dockBarId)
{
    CView* view = GetActiveView();
    CDocument* doc = view ? view->GetDocument() : nullptr;
    auto* tmpl = doc ? dynamic_cast<SECMultiDocTemplate*>(doc->GetDocTemplate()) : nullptr;
    return tmpl ? tmpl->DockView(view, dockBarId) : nullptr;
}

// The bar is the frame's direct parent window, as MakeDockingFrame creates it; under any other
// parent the result is null.
SECControlBar* SECDockableFrame::GetDockingBar() const
{
    CWnd* parent = GetParent();
    return parent ? dynamic_cast<SECControlBar*>(parent) : nullptr;
}

// Without addToTitle or a document the title is m_strTitle, which MakeDockingFrame set when the
// view was docked. The window text is written only when it differs, but the bar's caption is set
// on each call.
void SECDockableFrame::OnUpdateFrameTitle(BOOL addToTitle)
{
    CDocument* doc = GetActiveDocument();
    CString title = addToTitle && doc ? doc->GetTitle() : m_strTitle;
    CString now;
    GetWindowText(now);
    if (now != title)
        SetWindowText(title);
    // The bar's caption is the document's title.
    if (SECControlBar* bar = GetDockingBar())
        if (QWidget* widget = bar->GetWidget())
            widget->setWindowTitle(toolkit::ToQt(title.GetString()));
}

// The bar is kept as a handle and tested with IsWindow, because it may be gone before the frame.
// WM_CLOSE is posted, not sent, so that the parent bar is destroyed after this frame has finished
// its own end. The base call stays last, as the frame may delete itself there.
void SECDockableFrame::PostNcDestroy()
{
    if (!m_bViewMoving && m_hWndBar && ::IsWindow(m_hWndBar))
        ::PostMessageA(m_hWndBar, WM_CLOSE, 0, 0);
    SECFrameWnd::PostNcDestroy();
}

SECMultiDocTemplate::SECMultiDocTemplate(UINT idResource, CRuntimeClass* docClass, CRuntimeClass* frameClass,
                                         CRuntimeClass* viewClass, CRuntimeClass* dockingFrameClass)
    : CMultiDocTemplate(idResource, docClass, frameClass, viewClass),
      m_pDockingFrameClass(dockingFrameClass ? dockingFrameClass : RUNTIME_CLASS(SECDockableFrame))
{
}

// Floating is tested before the alignment bits, since a floating bar still carries some: FloatView
// passes CBRS_ALIGN_TOP. A null frame, or one outside a bar, counts as an MDI child.
int SECMultiDocTemplate::GetFrameState(CFrameWnd* frame) const
{
    auto* docked = frame ? dynamic_cast<SECDockableFrame*>(frame) : nullptr;
    SECControlBar* bar = docked ? docked->GetDockingBar() : nullptr;
    if (bar == nullptr)
        return SEC_FRAMESTATE_MDICHILD;
    if (bar->IsFloating())
        return SEC_FRAMESTATE_FLOATING;
    const DWORD style = bar->GetBarStyle();
    if (style & CBRS_ALIGN_LEFT)
        return SEC_FRAMESTATE_DOCKED_LEFT;
    if (style & CBRS_ALIGN_RIGHT)
        return SEC_FRAMESTATE_DOCKED_RIGHT;
    if (style & CBRS_ALIGN_BOTTOM)
        return SEC_FRAMESTATE_DOCKED_BOTTOM;
    return SEC_FRAMESTATE_DOCKED_TOP;
}

// Returns a frame that holds no view yet; MoveView brings the existing one in. The bar comes first
// because its window is the frame's parent, and each failure after that destroys the bar, which
// deletes itself.
SECDockableFrame* SECMultiDocTemplate::MakeDockingFrame(CView* view, UINT dockBarId, const CRect& extent)
{
    CFrameWnd* main = MainFrame();
    CDocument* doc = view->GetDocument();
    if (main == nullptr || m_pDockingFrameClass == nullptr)
        return nullptr;
    const CString title = doc ? doc->GetTitle() : CString();
    auto* bar = new CDocumentBar;
    const DWORD exStyle = CBRS_EX_STDCONTEXTMENU | CBRS_EX_GRIPPER | CBRS_EX_FLOATABLE | CBRS_EX_MOVABLE;
    if (!bar->Create(main, title, WS_CHILD | WS_VISIBLE | AlignOfDockBar(dockBarId) | CBRS_SIZE_DYNAMIC, exStyle,
                     SECFreeControlBarID(main, kFirstDocumentBarId))) {
        // With no window PostNcDestroy will not run, so the object has to be deleted here.
        if (bar->m_hWnd == nullptr)
            delete bar;
        return nullptr;
    }
    bar->EnableDocking(CBRS_ALIGN_ANY);
    CObject* object = m_pDockingFrameClass->CreateObject();
    auto* frame = dynamic_cast<SECDockableFrame*>(object);
    if (frame == nullptr) {
        delete object;
        bar->DestroyWindow();
        return nullptr;
    }
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    context.m_pNewDocTemplate = this;
    frame->m_strTitle = title;
    if (!frame->CreateEx(0, AFX_FRAME_CLASS, title, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, bar->m_hWnd, nullptr,
                         &context)) {
        // A frame whose window was made deletes itself as the window goes.
        if (frame->m_hWnd == nullptr)
            delete frame;
        bar->DestroyWindow();
        return nullptr;
    }
    // Set only after the frame is made, because PostNcDestroy posts WM_CLOSE to this handle and
    // the failure path above destroys the bar itself.
    frame->m_hWndBar = bar->m_hWnd;
    if (dockBarId != AFX_IDW_DOCKBAR_FLOAT)
        main->DockControlBar(bar, dockBarId, extent.IsRectEmpty() ? nullptr : &extent);
    return frame;
}

// The old frame gives up its active view before the view leaves it. Callers destroy the old frame
// only after this returns, since a view still parented to it would be destroyed with it.
void SECMultiDocTemplate::MoveView(CView* view, CFrameWnd* from, CFrameWnd* to)
{
    from->SetActiveView(nullptr, FALSE);
    view->SetParent(to);
    to->SetActiveView(view, FALSE);
    to->OnUpdateFrameTitle(TRUE);
}

// A view that is already docked keeps its frame and only its bar moves; for AFX_IDW_DOCKBAR_FLOAT
// even the bar stays put, and FloatView floats it afterwards. A null result leaves the view where
// it was.
CFrameWnd* SECMultiDocTemplate::DockView(CView* view, UINT dockBarId)
{
    CFrameWnd* from = view ? view->GetParentFrame() : nullptr;
    if (from == nullptr || AfxGetMainWnd() == nullptr)
        return nullptr;
    if (auto* docked = dynamic_cast<SECDockableFrame*>(from)) {
        if (dockBarId != AFX_IDW_DOCKBAR_FLOAT)
            MainFrame()->DockControlBar(docked->GetDockingBar(), dockBarId);
        return docked;
    }
    // Only a view that is its frame's own pane moves; one in a splitter
    // stays with it.
    if (view->GetParent() != from)
        return nullptr;
    // The bar takes the size the document's window had.
    CRect extent;
    from->GetWindowRect(&extent);
    SECDockableFrame* frame = MakeDockingFrame(view, dockBarId, extent);
    if (frame == nullptr)
        return nullptr;
    MoveView(view, from, frame);
    from->DestroyWindow();
    return frame;
}

// A placement from (100, 80) to (500, 380) puts the bar's corner at 100, 80 and makes it 400 by
// 300. With an empty width or height the bar is moved but keeps its size.
CFrameWnd* SECMultiDocTemplate::FloatView(CView* view, const CRect& placement)
{
    CFrameWnd* frame = DockView(view, AFX_IDW_DOCKBAR_FLOAT);
    auto* docked = frame ? dynamic_cast<SECDockableFrame*>(frame) : nullptr;
    SECControlBar* bar = docked ? docked->GetDockingBar() : nullptr;
    if (bar == nullptr)
        return nullptr;
    MainFrame()->FloatControlBar(bar, placement.TopLeft(), CBRS_ALIGN_TOP);
    if (QWidget* widget = bar->GetWidget(); widget && placement.Width() > 0 && placement.Height() > 0)
        widget->resize(placement.Width(), placement.Height());
    return frame;
}

// A view that is not docked is left alone and its present frame returned. If the new child window
// cannot be made, the view stays docked and the result is null.
CFrameWnd* SECMultiDocTemplate::MDIChildView(CView* view)
{
    CFrameWnd* from = view ? view->GetParentFrame() : nullptr;
    auto* docked = from ? dynamic_cast<SECDockableFrame*>(from) : nullptr;
    if (docked == nullptr)
        return from;
    CObject* object = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto* child = dynamic_cast<CFrameWnd*>(object);
    if (child == nullptr) {
        delete object;
        return nullptr;
    }
    CCreateContext context;
    context.m_pCurrentDoc = view->GetDocument();
    context.m_pNewDocTemplate = this;
    if (!AfxLoadNewFrame(child, m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, &context))
        return nullptr;
    MoveView(view, docked, child);
    // Must be set before the bar is destroyed: the docked frame goes with the bar, and its
    // PostNcDestroy would otherwise post WM_CLOSE to a bar already on its way out.
    docked->m_bViewMoving = TRUE;
    docked->GetDockingBar()->DestroyWindow();
    child->ActivateFrame();
    return child;
}
