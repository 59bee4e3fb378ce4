// The manager of a frame's bars, which a derived frame sets as its
// control-bar manager: it keeps where the frame's bars are in a persistent
// tree node and brings them back. The tool bar manager adds the bitmap
// manager whose pictures the tool bars and the bitmap menus share, and hands
// the frame's menu bar its tables.
#pragma once

#include <memory>
#include <mfc/frame.h>
#include <toolkit/bmp_menu.h>
#include <toolkit/menu_bar.h>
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

    // The tables of the frame's menu bar: its button map (ended by an entry
    // without a class), its menu map and its buttons by id, in order. The
    // manager keeps the pointers, so the tables stay the caller's and must
    // not change; each reaches the frame's menu bar at once when the bar is
    // made, else when ApplyMenuBarTables is called once it is. Setting the
    // buttons is FALSE when an id is not in the button map.
    void SetButtonMap(const SECBtnMapEntry* map);
    void SetMenuMap(const SECMenuMap* map, int count);
    BOOL SetMenuBarButtons(int count, const UINT* ids);
    // Hands the tables set so far to the frame's menu bar; FALSE when the
    // frame has no menu bar made or a button id is not in the map.
    BOOL ApplyMenuBarTables();

private:
    SECMenuBar* MadeMenuBar() const;
    std::unique_ptr<SECBmpMgr> m_bmpMgr;
    const SECBtnMapEntry* m_pButtonMap = nullptr;
    const SECMenuMap* m_pMenuMap = nullptr;
    int m_nMenuMapCount = 0;
    const UINT* m_pMenuBarButtons = nullptr;
    int m_nMenuBarButtons = 0;
};
