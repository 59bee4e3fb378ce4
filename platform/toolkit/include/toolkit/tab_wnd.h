// The toolkit's tab window: pages under tabs with a label and an optional
// 16 x 16 icon. A page is a window the caller makes as a child of the tab
// window and keeps owning: removing its tab hides it and destroys nothing,
// and a page destroyed by its owner loses its tab.
//
// Style bits of the window, besides the WS_* ones:
//   TWS_TABS_ON_BOTTOM (0x0010)  the tabs in a row under the pages
//   TWS_SLANTED_TABS   (0x0002)  the tabs in the slanted shape of sheet tabs
//   WS_HSCROLL                   pages may share a horizontal scroll bar in
//                                the tabs' row (see TWS_TAB_SHAREDHSCROLL)
// WS_VSCROLL adds nothing: pages keep their own vertical bars.
//
// Style bits of a tab (SetTabStyle):
//   TWS_TAB_SHAREDHSCROLL (0x100000)  the page's horizontal scroll bar is one
//     in the tabs' row, shown while the page is active (GetPageScrollBar).
//     Each such page has a bar of its own there, so a page that scrolls
//     while another is active changes nothing on screen, and the row shows
//     the active page's bar. Its actions reach the page as WM_HSCROLL.
#pragma once

#include <QPointer>
#include <memory>
#include <mfc/frame.h>
#include <mfc/scroll.h>
#include <toolkit/toolkit_export.h>
#include <vector>

class QStackedWidget;
class QTabBar;
class QHBoxLayout;

constexpr DWORD TWS_SLANTED_TABS = 0x0002;
constexpr DWORD TWS_TABS_ON_BOTTOM = 0x0010;
constexpr DWORD TWS_TAB_SHAREDHSCROLL = 0x00100000;

class TOOLKIT_API SECTabWnd : public CWnd {
    DECLARE_DYNAMIC(SECTabWnd)
public:
    SECTabWnd();
    ~SECTabWnd() override;

    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | TWS_TABS_ON_BOTTOM, UINT id = AFX_IDW_PANE_FIRST);

    // A tab at the end for the page, a child window of this one; the first
    // tab becomes the active one. The index, or -1 for a page that is no
    // child of the tab window or has a tab already.
    int AddTab(CWnd* page, LPCSTR label, HICON icon = nullptr);
    // The module's icon of the id on the tab, drawn 16 x 16; 0 takes the
    // icon away. FALSE (and no icon) when no module has the icon.
    BOOL SetTabIcon(int index, UINT iconId);
    // A copy of the icon on the tab; null takes it away.
    BOOL SetTabIcon(int index, HICON icon);
    // Hides the page and forgets its tab; the page stays the caller's. The
    // active tab's neighbour (the next, else the previous) becomes active;
    // without tabs none is.
    BOOL RemoveTab(int index);
    void RemoveAllTabs();

    int GetTabCount() const;
    // The index of the page's tab in index; FALSE when it has none.
    BOOL FindTab(const CWnd* page, int& index) const;
    BOOL ActivateTab(int index);
    BOOL ActivateTab(const CWnd* page);
    // -1 and null while there is no tab.
    int GetActiveTab() const;
    CWnd* GetActiveWnd() const;
    CWnd* GetTabWnd(int index) const;
    CString GetTabLabel(int index) const;
    BOOL SetTabLabel(int index, LPCSTR label);
    DWORD GetTabStyle(int index) const;
    BOOL SetTabStyle(int index, DWORD style);

    // The horizontal bar the page shares (TWS_TAB_SHAREDHSCROLL on its tab,
    // WS_HSCROLL on the window), made on first use; null otherwise, and for
    // SB_VERT. A page answers it from its GetScrollBarCtrl.
    CScrollBar* GetPageScrollBar(const CWnd* page, int bar);
    // The window's own horizontal bar: the one of the active page.
    CScrollBar* GetScrollBarCtrl(int bar) const override;

    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;
    QWidget* GetContainerWidget() const override;
    void PlaceChildWidget(HWND child, QWidget* widget, const CREATESTRUCT& cs) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    struct Tab;
    // Tabs whose pages were destroyed go; every call sees live pages only.
    void ForgetDeadPages() const;
    void ShowActive();
    void RemoveAt(size_t index);
    std::vector<std::unique_ptr<Tab>> m_tabs;
    QPointer<QTabBar> m_tabBar;
    QPointer<QStackedWidget> m_stack;
    QPointer<QHBoxLayout> m_row;
    bool m_placingBar = false;
    bool m_changing = false;
    // What Qt tells the tab window goes with the object.
    std::unique_ptr<QObject> m_guard;
};
