/*
 * Provides MDI child frames: one that can refuse to be maximized and that Enter restores from its
 * minimized state, and one built on it that shows two views of the same class side by side. The
 * split frame's choice to stay centred lives in the splitter, which halves the width again after a
 * resize or a tracking call.
 */
#include <mxe/childframe.h>

#include <mfc/doc.h>
#include <mfc/frame.h>
#include <mfc/menu.h>
#include <mfc/winconst.h>
#include <win32/winuser.h>

#include <algorithm>

IMPLEMENT_DYNCREATE(CMXEChildFrame, SECMDIChildWnd)

BEGIN_MESSAGE_MAP(CMXEChildFrame, SECMDIChildWnd)
ON_WM_CREATE()
ON_WM_SYSCOMMAND()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {

// The system command without the bits that tell how it was given.
constexpr UINT kCommandMask = 0xFFF0;

} // namespace

CMXEChildFrame::CMXEChildFrame() : m_bDisableMaximize(false) {}
CMXEChildFrame::~CMXEChildFrame() = default;

int CMXEChildFrame::OnCreate(LPCREATESTRUCT cs) { return SECMDIChildWnd::OnCreate(cs) == -1 ? -1 : 0; }

void CMXEChildFrame::OnSysCommand(UINT id, LPARAM lParam)
{
    // Deleting the menu item is not enough, as a double click on the caption still sends the
    // command, as 0xF032. The mask turns that into 0xF030, which is SC_MAXIMIZE.
    if (m_bDisableMaximize && (id & kCommandMask) == SC_MAXIMIZE)
        return;
    SECMDIChildWnd::OnSysCommand(id, lParam);
}

// Goes straight to the default window procedure, past the base class's handler.
void CMXEChildFrame::OnKeyDown(UINT, UINT, UINT) { Default(); }

BOOL CMXEChildFrame::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        if (GetWindowPlacement(&placement) && placement.showCmd == SW_SHOWMINIMIZED) {
            ShowWindow(SW_RESTORE);
            // TRUE ends the key's handling here, so Enter does not also reach a control in the
            // restored window.
            return TRUE;
        }
    }
    return SECMDIChildWnd::PreTranslateMessage(msg);
}

void CMXEChildFrame::SetDisableMaximize(bool disable)
{
    if (disable == m_bDisableMaximize)
        return;
    if (disable) {
        if (CMenu* menu = GetSystemMenu(FALSE))
            menu->DeleteMenu(SC_MAXIMIZE, MF_BYCOMMAND);
    } else {
        // TRUE makes Windows restore the standard system menu, which also undoes other changes
        // made to it.
        GetSystemMenu(TRUE);
    }
    m_bDisableMaximize = disable;
}

CMXESplitWnd::CMXESplitWnd() : m_bGlueToCenter(FALSE) {}
CMXESplitWnd::~CMXESplitWnd() = default;

void CMXESplitWnd::GlueToCenter()
{
    if (!m_bGlueToCenter || GetColumnCount() < 2)
        return;
    CWnd* left = GetPane(0, 0);
    CWnd* right = GetPane(0, 1);
    if (left == nullptr || right == nullptr)
        return;
    CRect leftRect, rightRect;
    left->GetWindowRect(&leftRect);
    right->GetWindowRect(&rightRect);
    // Panes 130 and 270 wide become 200 each; an odd sum loses its last pixel in the division.
    const int half = (leftRect.Width() + rightRect.Width()) / 2;
    SetColumnInfo(0, half, 0);
    SetColumnInfo(1, half, 0);
    RecalcLayout();
}

// Left empty, so the splitter's own tracking never begins and the bar cannot be dragged, whether
// it is glued or not.
void CMXESplitWnd::StartTracking(int) {}

void CMXESplitWnd::StopTracking(BOOL) { GlueToCenter(); }

IMPLEMENT_DYNCREATE(CMXESplitChildFrame, CMXEChildFrame)

BEGIN_MESSAGE_MAP(CMXESplitChildFrame, CMXEChildFrame)
ON_WM_SIZE()
END_MESSAGE_MAP()

CMXESplitChildFrame::CMXESplitChildFrame() = default;
CMXESplitChildFrame::~CMXESplitChildFrame() = default;

void CMXESplitChildFrame::GlueSplitToCenter(int glue)
{
    m_wndSplitter.m_bGlueToCenter = glue != 0;
    m_wndSplitter.GlueToCenter();
}

BOOL CMXESplitChildFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* context)
{
    if (context == nullptr || !m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    if (!m_wndSplitter.CreateView(0, 0, context->m_pNewViewClass, CSize(130, 50), context) ||
        !m_wndSplitter.CreateView(0, 1, context->m_pNewViewClass, CSize(0, 0), context))
        return FALSE;
    // The right pane starts as the active view.
    SetActiveView(dynamic_cast<CView*>(m_wndSplitter.GetPane(0, 1)));
    return TRUE;
}

void CMXESplitChildFrame::OnSize(UINT type, int cx, int cy)
{
    SECMDIChildWnd::OnSize(type, cx, cy);
    // After the base has laid out the panes, so that the halves come from the new widths.
    m_wndSplitter.GlueToCenter();
}
