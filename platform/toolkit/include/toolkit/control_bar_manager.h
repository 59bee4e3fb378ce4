// The manager of a frame's bars, which a derived frame sets as its
// control-bar manager: it keeps where the frame's bars are in a persistent
// tree node and brings them back. The tool bar manager adds the bitmap
// manager whose pictures the tool bars and the bitmap menus share.
#pragma once

#include <memory>
#include <mfc/frame.h>
#include <toolkit/bmp_menu.h>
#include <toolkit/persistent_tree.h>
#include <toolkit/toolkit_export.h>

class TOOLKIT_API SECControlBarManager : public CObject {
    DECLARE_DYNAMIC(SECControlBarManager)
public:
    explicit SECControlBarManager(CFrameWnd* frame = nullptr);
    ~SECControlBarManager() override;

    void SetFrameWnd(CFrameWnd* frame) { m_pFrameWnd = frame; }
    CFrameWnd* GetFrameWnd() const { return m_pFrameWnd; }

    // The frame's bars into the node, and back from it: bars the node does
    // not name, or names wrongly, stay as they are. FALSE without a frame;
    // loading is TRUE when it placed a bar.
    virtual BOOL SaveState(SECPersistentTreeNode& node);
    virtual BOOL LoadState(const SECPersistentTreeNode& node);

private:
    CFrameWnd* m_pFrameWnd = nullptr;
};

class TOOLKIT_API SECToolBarManager : public SECControlBarManager {
    DECLARE_DYNAMIC(SECToolBarManager)
public:
    explicit SECToolBarManager(CFrameWnd* frame = nullptr);
    ~SECToolBarManager() override;

    // The pictures of the tool bars' commands, the manager's own.
    SECBmpMgr* GetBmpMgr() const { return m_bmpMgr.get(); }

private:
    std::unique_ptr<SECBmpMgr> m_bmpMgr;
};
