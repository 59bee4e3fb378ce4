// The workspace manager of a main frame: it keeps the frame's desktop in a
// persistent tree so that a named workspace can bring it back. The frame's
// own part of that tree is the node "MainFrameState" under the workspace's
// root: the raw entry "WindowPlacement" (the frame's WINDOWPLACEMENT record)
// and the child "DockState" (the bars, as SECSaveDockState writes them).
#pragma once

#include <mfc/frame.h>
#include <toolkit/persistent_tree.h>
#include <toolkit/toolkit_export.h>

class TOOLKIT_API SECWorkspaceManagerEx : public CObject {
    DECLARE_DYNCREATE(SECWorkspaceManagerEx)
public:
    SECWorkspaceManagerEx();
    ~SECWorkspaceManagerEx() override;

    // The main frame whose desktop is saved and restored; not owned.
    void SetFrame(CFrameWnd* frame) { m_pFrame = frame; }
    CFrameWnd* GetFrame() const { return m_pFrame; }

    // TRUE when the last load moved a window that lay on no screen back onto
    // the desktop.
    BOOL GetOffScreenFlag() const { return m_bOffScreen; }
    void SetOffScreenFlag(BOOL offScreen) { m_bOffScreen = offScreen; }

    // Adds the frame's placement and dock state to root, the root of the tree
    // a save is making; FALSE without a frame or a root.
    virtual BOOL SaveMainFrameData(SECPTNFactory& factory, SECPersistentTreeNode* root);
    // Puts the frame back as the node under root records it. A placement
    // record that cannot be read is passed over and the dock state still
    // applied; a placement on no screen comes back on the nearest work area
    // and sets the off-screen flag. FALSE without a frame, a root or the node.
    virtual BOOL LoadMainFrameData(SECPersistentTreeNode* root);

private:
    CFrameWnd* m_pFrame = nullptr;
    BOOL m_bOffScreen = FALSE;
};
