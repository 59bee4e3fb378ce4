// The manager of a frame's bars, which a derived frame sets as its
// control-bar manager: it keeps where the frame's bars are in a persistent
// tree node and brings them back. The tool bar manager adds the bitmap
// manager whose pictures the tool bars and the bitmap menus share, hands
// the frame's menu bar its tables, and keeps the frame's tool bars: the
// default ones, each defined once from a toolbar resource and made by
// SetupControlBars, and the ones the user makes (ids 0xE820 to 0xE8FE).
// With the dock state it writes and reads each tool bar's record (title
// and buttons, bar_info.h), in a tree node or in the profile.
#pragma once

#include <memory>
#include <vector>
#include <mfc/frame.h>
#include <toolkit/bar_info.h>
#include <toolkit/bmp_menu.h>
#include <toolkit/control_bar.h>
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

class SECCustomToolBar;

// The control ids of the tool bars the user makes; 0xE8FF is never one.
constexpr UINT SEC_IDW_FIRST_USERTOOLBAR = 0xE820;
constexpr UINT SEC_IDW_LAST_USERTOOLBAR = 0xE8FE;
// The cool look's extended bar style: a gripper, and floating allowed.
constexpr DWORD SEC_COOLLOOK_EXSTYLE = CBRS_EX_GRIPPER | CBRS_EX_FLOATABLE;

// A default tool bar as it was defined.
struct SECDefaultToolBar {
    UINT m_nID = 0;
    CString m_strTitle;
    std::vector<UINT> m_buttons;
    DWORD m_dwAlignment = CBRS_ALIGN_ANY;
    UINT m_nDockBarID = 0;
    UINT m_nDockNextToID = 0;
    BOOL m_bDocked = TRUE;
    BOOL m_bVisible = TRUE;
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
    const SECBtnMapEntry* GetButtonMap() const { return m_pButtonMap; }
    // Hands the tables set so far to the frame's menu bar; FALSE when the
    // frame has no menu bar made or a button id is not in the map.
    BOOL ApplyMenuBarTables();

    // The pictures of a toolbar resource's buttons into the bitmap manager
    // (bitmapId 0: the strip of the toolbar's id); FALSE when the resource
    // or its strip is missing.
    BOOL LoadToolBarResource(UINT toolBarId, UINT bitmapId = 0);
    // A default tool bar, made by SetupControlBars: docked at the dock bar
    // (AFX_IDW_DOCKBAR_*) after the bar dockNextToId when it is there, or
    // floating when not docked.
    void DefineDefaultToolBar(UINT id, LPCSTR title, UINT count, const UINT* buttons, DWORD alignment = CBRS_ALIGN_ANY,
                              UINT dockBarId = AFX_IDW_DOCKBAR_TOP, UINT dockNextToId = 0, BOOL docked = TRUE,
                              BOOL visible = TRUE);
    int GetDefaultToolBarCount() const { return static_cast<int>(m_defaults.size()); }
    // Null when out of range, or when no definition has the id.
    const SECDefaultToolBar* GetDefaultToolBar(int index) const;
    const SECDefaultToolBar* FindDefaultToolBar(UINT id) const;
    // Makes the defined tool bars the frame does not have yet; run once the
    // frame allows docking.
    virtual void SetupControlBars();

    // The look of every tool bar: the cool look with its extended bar style,
    // large buttons and tips.
    void EnableCoolLook(BOOL enable = TRUE, DWORD exStyle = SEC_COOLLOOK_EXSTYLE);
    BOOL CoolLookEnabled() const { return m_bCoolLook; }
    DWORD GetCoolLookExStyle() const { return m_dwCoolExStyle; }
    void EnableLargeBtns(BOOL enable = TRUE);
    BOOL LargeBtnsEnabled() const { return m_bLargeBtns; }
    void EnableToolTips(BOOL enable = TRUE);
    BOOL ToolTipsEnabled() const { return m_bToolTips; }
    // While the tool bars are customised (the commands page shows) their
    // buttons are dragged rather than pressed.
    void SetCustomizing(BOOL customizing);
    BOOL IsCustomizing() const { return m_bCustomizing; }

    // The frame's tool bars, in the frame's order of bars, and one by id.
    std::vector<SECCustomToolBar*> GetToolBars() const;
    SECCustomToolBar* FindToolBar(UINT id) const;
    static BOOL IsUserToolBarID(UINT id);
    // A new tool bar of the user's, without buttons, shown floating; null
    // when every user id is taken or the bar cannot be made. With id 0 the
    // first free user id.
    SECCustomToolBar* CreateUserToolBar(LPCSTR title, UINT id = 0);
    // The defined tool bar's buttons back to its definition; FALSE for a
    // bar without a definition.
    BOOL ResetToolBar(UINT id);

    // The record of a bar's state: for bar kinds 14946 and 14947 a custom
    // tool bar's record, else the generic one. The caller owns it.
    virtual SECControlBarInfoEx* CreateControlBarInfoEx(SECControlBarInfo* info);

    // The dock state and, under a child node "ToolBar<id>" each, the tool
    // bars' records; loading makes a user's tool bar that the node names
    // and the frame lacks, and gives each tool bar its title and buttons.
    BOOL SaveState(SECPersistentTreeNode& node) override;
    BOOL LoadState(const SECPersistentTreeNode& node) override;
    // The tool bars' records in the profile: the list of bars in the
    // section "<profile>-ToolBars", each bar's record in "<profile>-Bar<id>".
    BOOL SaveBarState(LPCSTR profile);
    BOOL LoadBarState(LPCSTR profile);

private:
    SECCustomToolBar* MakeToolBar(UINT id, LPCSTR title, DWORD alignment, DWORD kind);
    SECControlBarInfo InfoOf(const SECCustomToolBar& bar) const;
    // Applies a read record: a user's bar the frame lacks is made first.
    void ApplyRecord(SECControlBarInfoEx& record);
    void ApplyLook();
    SECMenuBar* MadeMenuBar() const;
    std::vector<SECDefaultToolBar> m_defaults;
    BOOL m_bCoolLook = FALSE;
    DWORD m_dwCoolExStyle = 0;
    BOOL m_bLargeBtns = FALSE;
    BOOL m_bToolTips = TRUE;
    BOOL m_bCustomizing = FALSE;
    std::unique_ptr<SECBmpMgr> m_bmpMgr;
    const SECBtnMapEntry* m_pButtonMap = nullptr;
    const SECMenuMap* m_pMenuMap = nullptr;
    int m_nMenuMapCount = 0;
    const UINT* m_pMenuBarButtons = nullptr;
    int m_nMenuBarButtons = 0;
};
