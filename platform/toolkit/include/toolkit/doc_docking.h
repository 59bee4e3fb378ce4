// Documents that dock: a document's view shows in an MDI child frame or,
// docked, in a dockable frame inside a control bar of the main frame, which
// docks at a side or floats like any bar. The view moves between the two
// (its window is reparented, never made again), so its state goes with it.
//
// The template's frame-state query tells the frames apart: -1 for a plain
// MDI child, and for a docked frame the side of its bar, counted as the
// dock bars are (top 0, left 1, right 2, bottom 3) or 4 while the bar
// floats. A floating docked view is one the workspace brings back by
// floating its bar at the stored placement, so no initial frame update is
// wanted for state 4 either.
#pragma once

#include <mfc/doc.h>
#include <toolkit/control_bar.h>
#include <toolkit/docking_frame.h>
#include <toolkit/toolkit_export.h>

constexpr int SEC_FRAMESTATE_MDICHILD = -1;
constexpr int SEC_FRAMESTATE_DOCKED_TOP = 0;
constexpr int SEC_FRAMESTATE_DOCKED_LEFT = 1;
constexpr int SEC_FRAMESTATE_DOCKED_RIGHT = 2;
constexpr int SEC_FRAMESTATE_DOCKED_BOTTOM = 3;
constexpr int SEC_FRAMESTATE_FLOATING = 4;

class SECMultiDocTemplate;

// The toolkit's MDI child frame: one that can hand its view to a docking
// bar.
class TOOLKIT_API SECMDIChildWnd : public CMDIChildWnd {
    DECLARE_DYNCREATE(SECMDIChildWnd)
public:
    // Docks the frame's view at the main frame's dock bar (AFX_IDW_DOCKBAR_*);
    // the child frame goes. The new frame, or null when the view's template
    // docks nothing.
    CFrameWnd* DockView(UINT dockBarId);
};

// The frame of a docked document, inside its control bar. When it goes
// (its document closed) the bar goes with it.
class TOOLKIT_API SECDockableFrame : public SECFrameWnd {
    DECLARE_DYNCREATE(SECDockableFrame)
public:
    // The bar that holds the frame.
    SECControlBar* GetDockingBar() const;
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    void PostNcDestroy() override;

private:
    friend class SECMultiDocTemplate;
    // The bar, still known as the frame's window goes.
    HWND m_hWndBar = nullptr;
    // Set while the view moves out, so the frame's end leaves the bar to
    // the template.
    BOOL m_bViewMoving = FALSE;
};

class TOOLKIT_API SECMultiDocTemplate : public CMultiDocTemplate {
    DECLARE_DYNAMIC(SECMultiDocTemplate)
public:
    SECMultiDocTemplate(UINT idResource, CRuntimeClass* docClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass,
                        CRuntimeClass* dockingFrameClass = nullptr);

    // The class of the frames of docked documents (a SECDockableFrame).
    CRuntimeClass* m_pDockingFrameClass;
    void SetDockingFrameClass(CRuntimeClass* frameClass) { m_pDockingFrameClass = frameClass; }

    // The frame's state: SEC_FRAMESTATE_*.
    virtual int GetFrameState(CFrameWnd* frame) const;
    // Moves the view into a docking frame whose bar docks at the dock bar
    // of the main frame, or into a floating one at the screen rectangle;
    // back into an MDI child of the template's frame class. Each answers the
    // view's new frame (its present one when it is there already), or null
    // when the move cannot be made (and the view stays where it was).
    CFrameWnd* DockView(CView* view, UINT dockBarId);
    CFrameWnd* FloatView(CView* view, const CRect& placement);
    CFrameWnd* MDIChildView(CView* view);

private:
    SECDockableFrame* MakeDockingFrame(CView* view, UINT dockBarId, const CRect& extent);
    static void MoveView(CView* view, CFrameWnd* from, CFrameWnd* to);
};
