// The toolkit's menu bar: a dockable bar of menu buttons, each dropping down
// one pop-up of a menu resource. Which buttons show follows the frame's
// current menu: every menu the bar knows has a bit in the menu map, every
// button the bits of the menus it shows in, and a button shows exactly when
// its bits hold the current menu's. A bar given no button map shows the
// pop-ups of whatever menu is current.
//
// Keyboard: Alt (or F10) alone puts the bar into menu mode, where Left and
// Right move between the buttons, Down, Up or Enter drop the button down, a
// letter drops down the button it is the mnemonic of and Escape leaves;
// Alt and a letter drops that button down at once, Alt+Space opens the
// frame's system menu and Alt+minus the active document window's. While a
// pop-up is open, Left and Right go on to the neighbouring button's.
#pragma once

#include <map>
#include <memory>
#include <mfc/frame.h>
#include <toolkit/control_bar.h>
#include <toolkit/toolkit_export.h>
#include <vector>

class QToolButton;
class SECMenuTable;

// The menu bar's control id: past the frame's tool bars (0xE800 up) and the
// ids of the tool bars the user makes (0xE820 to 0xE8FE), so that neither
// ever takes it.
constexpr UINT SEC_IDW_MENUBAR = 0xE8FF;

// A set of menu bits: one bit a menu, room for 64 menus.
using SECMenuBits = unsigned long long;

// One button of the bar's button map; a null class ends the map.
struct SECBtnMapEntry {
    CRuntimeClass* m_pBtnClass = nullptr;
    UINT m_nID = 0;
    UINT m_nStyle = 0;
    UINT m_nMenuId = 0; // the menu whose pop-up the button drops down
    UINT m_nMenuIndex = 0; // the pop-up's position in that menu
    char* m_lpszTitle = nullptr;
    SECMenuBits m_menuBits = 0; // the menus the button shows in
};

// One menu of the menu map and its bit.
struct SECMenuMap {
    UINT m_nMenuId = 0;
    SECMenuBits m_menuBit = 0;
};

// A button of a bar: its command id, style and whether it shows.
class TOOLKIT_API SECStdBtn : public CObject {
    DECLARE_DYNCREATE(SECStdBtn)
public:
    UINT m_nID = 0;
    UINT m_nStyle = 0;
    BOOL m_bHidden = FALSE;
    CString m_strTitle;
    // A picture of the style's (a QStyle::StandardPixmap), -1 for none.
    int m_nStyleIcon = -1;
    virtual void Init(const SECBtnMapEntry& entry);
};

// A button that drops down a pop-up of a menu.
class TOOLKIT_API SECTBMenuBtn : public SECStdBtn {
    DECLARE_DYNCREATE(SECTBMenuBtn)
public:
    UINT m_nMenuId = 0;
    UINT m_nMenuIndex = 0;
    SECMenuBits m_menuBits = 0;
    void Init(const SECBtnMapEntry& entry) override;
};

// The button of the active document window's system menu, at the bar's
// start while that window is maximised.
class TOOLKIT_API SECTBSysMenuBtn : public SECStdBtn {
    DECLARE_DYNCREATE(SECTBSysMenuBtn)
};

class TOOLKIT_API SECMenuBar : public SECControlBar {
    DECLARE_DYNAMIC(SECMenuBar)
    DECLARE_MESSAGE_MAP()
public:
    SECMenuBar();
    ~SECMenuBar() override;

    // Made in the frame's top dock bar, with the frame's menu table to find
    // the menus of the buttons in.
    BOOL CreateMenuBar(CFrameWnd* frame, const SECMenuTable* menus, UINT id = SEC_IDW_MENUBAR);

    // The tables are copied: the callers' arrays may go.
    void SetButtonMap(const SECBtnMapEntry* map);
    void SetMenuMap(const SECMenuMap* map, int count);
    // The buttons of the bar, in order, by their ids in the button map.
    BOOL SetDefaultButtons(const UINT* ids, int count);
    // The bit of the menu, 0 when the map lacks it.
    SECMenuBits MenuBit(UINT menuId) const;

    // The frame's current menu changed: its id (0 when none is known) and
    // handle.
    void SwitchMenu(UINT menuId, HMENU menu);
    UINT GetCurrentMenuId() const { return m_currentMenuId; }

    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    SECStdBtn* GetButton(int index) const;
    int CommandToIndex(UINT id) const;
    BOOL IsButtonVisible(int index) const;
    // The visible button whose title has the mnemonic ch (any case), or -1.
    int FindMnemonicButton(char ch) const;
    // The pop-up a menu button drops down, null for any other button.
    CMenu* GetButtonMenu(int index);

    // Drops down the button at index (only a menu button), closing the one
    // that is down first. A click on a button does what the bar's own
    // DropDownButton does.
    virtual void DropDownButton(int index);
    // The button's place in the bar's client area; FALSE for a button that
    // does not show.
    BOOL GetItemRect(int index, LPRECT rect) const;
    // The index of the button that is down, -1 when none is.
    int GetDroppedButton() const { return m_dropped; }
    // Opens the system menu of the frame (or, for the document window, of
    // the active MDI child).
    virtual void OpenSystemMenu(BOOL documentWindow = FALSE);

    // Menu mode, in which the keyboard moves between the buttons.
    BOOL InMenuMode() const { return m_hot >= 0; }
    int GetHotButton() const { return m_hot; }
    // The frame's keys before anybody else's; TRUE when the bar took it.
    virtual BOOL PreTranslateFrameMessage(MSG* msg);

    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;
    QWidget* GetContainerWidget() const override;

    // A press of the mouse on the bar presses the button under it.
    void OnLButtonDown(UINT flags, CPoint point);

protected:
    // Closes the pop-up of the button that is down and forgets that it was.
    void CloseDroppedButton();
    // The buttons' widgets anew; the bar's buttons changed.
    void RefreshButtons();
    // The frame, or for the document window the active MDI child.
    virtual CWnd* SystemMenuWindow(BOOL documentWindow) const;
    // Puts the extra buttons of the current state (the MDI bar's) in place.
    virtual void UpdateExtraButtons() {}
    // A button that drops nothing down was pressed.
    virtual void OnPlainButton(const SECStdBtn& button);
    void InsertButton(int index, std::unique_ptr<SECStdBtn> button);
    void RemoveButton(int index);

private:
    friend class SECMenuBarPopupKeys;
    void Track(int index);
    void EnterMenuMode(int hot);
    void LeaveMenuMode();
    void SetHot(int index);
    // The next visible button after (or before) index, wrapping round.
    int NextVisible(int index, int step) const;
    HMENU FindMenu(UINT menuId);
    QToolButton* ButtonWidget(int index) const;
    void OnButtonPressed(int index);

    std::vector<SECBtnMapEntry> m_map;
    std::vector<CString> m_titles; // owned copies of the map's titles
    std::vector<SECMenuMap> m_menuMap;
    std::vector<std::unique_ptr<SECStdBtn>> m_buttons;
    std::map<UINT, std::unique_ptr<CMenu>> m_loaded; // menus the bar loaded itself
    const SECMenuTable* m_menus = nullptr;
    UINT m_currentMenuId = 0;
    HMENU m_currentMenu = nullptr;
    BOOL m_bFollowMenu = TRUE; // no button map: the current menu's pop-ups
    int m_dropped = -1;
    int m_next = -1; // the button to drop down once the open pop-up closed
    int m_hot = -1;
    BOOL m_altDown = FALSE;
};

// The MDI frame's menu bar: while the active document window is maximised
// it shows that window's system-menu button first and its minimise, restore
// and close buttons last.
class TOOLKIT_API SECMDIMenuBar : public SECMenuBar {
    DECLARE_DYNCREATE(SECMDIMenuBar)
public:
    // The ids of the document window's buttons: its system command each.
    static constexpr UINT ID_MDI_SYSMENU = 0xF100;
    static constexpr UINT ID_MDI_MINIMIZE = 0xF020;
    static constexpr UINT ID_MDI_RESTORE = 0xF120;
    static constexpr UINT ID_MDI_CLOSE = 0xF060;
    // Shows or takes away the document window's buttons as the active
    // child is maximised or not; also at every idle pass.
    void OnChildStateChanged();
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

protected:
    void UpdateExtraButtons() override;
    void OnPlainButton(const SECStdBtn& button) override;

private:
    HWND m_childShown = nullptr;
};
