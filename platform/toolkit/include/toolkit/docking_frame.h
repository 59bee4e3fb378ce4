// The toolkit's frames with docking: bars dock at a dock bar in a row and
// column of that side, with a share of the side's length and an extent
// across it.
#pragma once

#include <mfc/frame.h>
#include <toolkit/menu_table.h>

class SECMenuBar;
class SECWorkspaceManagerEx;
#include <toolkit/toolkit_export.h>

// Docks bar at the dock bar dockBarId (AFX_IDW_DOCKBAR_*) of frame, in row
// (lines of bars counted from the frame's edge) and column (place along the
// line), taking pctWidth (0 to 1) of the side's length and height pixels
// across it.
TOOLKIT_API void SECDockControlBarAt(CFrameWnd* frame, CControlBar* bar, UINT dockBarId, int col, int row,
                                     float pctWidth, int height);
// The first control id from start up that no child of frame carries.
TOOLKIT_API UINT SECFreeControlBarID(const CFrameWnd* frame, UINT start);

class SECControlBarManager;
class SECBmpMenuPlugIn;

// What both toolkit frames carry, set by the frames derived from them.
class TOOLKIT_API SECFrameFeatures {
public:
    SECFrameFeatures(const SECFrameFeatures&) = delete;
    SECFrameFeatures& operator=(const SECFrameFeatures&) = delete;

    // The menus the frame can show, and the switch to one of them by id.
    SECMenuTable m_menuTable;
    // A menu bar a derived frame sets before the frame is made (and deletes
    // when it goes): made with the frame, it shows the frame's menus in
    // place of the plain menu bar.
    SECMenuBar* m_pMenuBar = nullptr;
    // The frame's menu bar; a derived frame may answer one of its own.
    virtual SECMenuBar* GetMenuBar() const { return m_pMenuBar; }
    // The manager of the frame's bars, which a derived frame sets (and
    // deletes when it goes); null for none.
    SECControlBarManager* m_pControlBarManager = nullptr;
    // The frame's bitmap-menu plug-in, plugged into it by the derived frame
    // once it is made; the frame deletes it when it goes.
    SECBmpMenuPlugIn* m_pBmpMenuPlugIn = nullptr;
    // The bitmap-menu option: whether the frame's menus are to show the
    // pictures of their commands, and whether those are the pictures of the
    // tool bars (the control-bar manager's bitmap manager).
    void EnableBmpMenus(BOOL enable = TRUE, BOOL shareToolBarImages = TRUE);
    BOOL BmpMenusEnabled() const { return m_bBmpMenus; }
    BOOL SharesToolBarImages() const { return m_bBmpMenus && m_bShareImages; }

protected:
    SECFrameFeatures() = default;
    virtual ~SECFrameFeatures();

private:
    BOOL m_bBmpMenus = FALSE;
    BOOL m_bShareImages = FALSE;
};

class TOOLKIT_API SECFrameWnd : public CFrameWnd, public SECFrameFeatures {
    DECLARE_DYNCREATE(SECFrameWnd)
public:
    BOOL ActivateMenu(UINT menuId);
    void DockControlBarEx(CControlBar* bar, UINT dockBarId = 0, int col = 0, int row = 0, float pctWidth = 1.0f,
                          int height = 150);
    // The id of the menu the frame shows: of its menu table, of a document
    // template's shared menu or of its own resource; 0 when none is known.
    UINT GetCurrentMenuId() const;
    // The frame's workspace manager, a plug-in of the frame that the frame
    // owns, made by CreateWorkspaceManager: of managerClass (a
    // SECWorkspaceManagerEx, that class itself when null), keeping its
    // workspaces under key in the registry (HKEY_CURRENT_USER) or, without
    // registry, in files; with openLast it reopens the workspace saved last
    // at once. Null when the class is not a manager or cannot be made.
    SECWorkspaceManagerEx* m_pWorkspaceMgr = nullptr;
    SECWorkspaceManagerEx* CreateWorkspaceManager(LPCSTR key, BOOL registry = TRUE,
                                                  CRuntimeClass* managerClass = nullptr, BOOL openLast = FALSE);
    ~SECFrameWnd() override;
    // Commands and their updates reach the frame's plug-ins first.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    int OnCreate(LPCREATESTRUCT cs);
    BOOL PreTranslateMessage(MSG* msg) override;
    void RefreshMenuBar() override;
    DECLARE_MESSAGE_MAP()
};

class TOOLKIT_API SECMDIFrameWnd : public CMDIFrameWnd, public SECFrameFeatures {
    DECLARE_DYNCREATE(SECMDIFrameWnd)
public:
    BOOL ActivateMenu(UINT menuId);
    void DockControlBarEx(CControlBar* bar, UINT dockBarId = 0, int col = 0, int row = 0, float pctWidth = 1.0f,
                          int height = 150);
    // The id of the menu the frame shows: of its menu table, of a document
    // template's shared menu or of its own resource; 0 when none is known.
    UINT GetCurrentMenuId() const;
    // The frame's workspace manager, a plug-in of the frame that the frame
    // owns, made by CreateWorkspaceManager: of managerClass (a
    // SECWorkspaceManagerEx, that class itself when null), keeping its
    // workspaces under key in the registry (HKEY_CURRENT_USER) or, without
    // registry, in files; with openLast it reopens the workspace saved last
    // at once. Null when the class is not a manager or cannot be made.
    SECWorkspaceManagerEx* m_pWorkspaceMgr = nullptr;
    SECWorkspaceManagerEx* CreateWorkspaceManager(LPCSTR key, BOOL registry = TRUE,
                                                  CRuntimeClass* managerClass = nullptr, BOOL openLast = FALSE);
    ~SECMDIFrameWnd() override;
    // Commands and their updates reach the frame's plug-ins first.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    int OnCreate(LPCREATESTRUCT cs);
    BOOL PreTranslateMessage(MSG* msg) override;
    void RefreshMenuBar() override;
    DECLARE_MESSAGE_MAP()
};
