// The Navigate window: a docked bar with one tab per list of the open data
// source (tables, views, procedures). The main frame fills it after log-in
// and empties it at log-out; the user opens an entry with a double-click
// or with Enter.
#pragma once

#include <MXE/MXE_export.h>

#include <mfc/collections.h>
#include <mfc/commctrl.h>
#include <toolkit/control_bar.h>
#include <toolkit/tab_wnd.h>

class CNavigateWnd;

// The Navigate bar's own context item; the framework gives it no text and
// no action, the program may.
constexpr UINT ID_NAVIGATE_CONTEXT = 25006;

// One list of the Navigate window. It hands the user's choice, with the
// title of the tab that holds it, to the main frame's OnNavigate.
class MXE_API CListTab : public CListCtrl {
    DECLARE_DYNAMIC(CListTab)
public:
    explicit CListTab(CNavigateWnd* owner = nullptr) : m_pNavigateWnd(owner) {}
    ~CListTab() override;

    BOOL PreTranslateMessage(MSG* msg) override;
    void OnDblclk(NMHDR* notify, LRESULT* result);
    // The title of the tab that holds this list.
    CString GetTabTitle() const;

    CNavigateWnd* m_pNavigateWnd;

    DECLARE_MESSAGE_MAP()

private:
    void Navigate(CString item);
};

// The Navigate bar's tab window. While the bar holds no list it shows the
// 3D face over the bar's inside: painted by the bar itself, the face would
// cover the bar's title.
class MXE_API CNavigateTabWnd : public SECTabWnd {
public:
    void OnPaint();
    DECLARE_MESSAGE_MAP()
};

class MXE_API CNavigateWnd : public SECControlBar {
    DECLARE_DYNAMIC(CNavigateWnd)
public:
    CNavigateWnd();
    ~CNavigateWnd() override;

    // The bar, then its tab window over the bar; FALSE when either cannot
    // be made.
    BOOL Create(CWnd* parent, LPCSTR title, DWORD style, DWORD exStyle, UINT id);

    // A tab titled with the string titleId, holding a list of the names in
    // their order, with the icon iconId on the tab (none for 0); the new
    // tab becomes the active one.
    void AddList(UINT titleId, CStringArray& names, UINT iconId);
    void ActivateTab(int index);
    // Removes every tab and destroys its list, then repaints the bar.
    void Clear();

    SECTabWnd& GetTabWnd() { return m_tabs; }
    int GetListCount() const { return static_cast<int>(m_lists.GetSize()); }
    CListTab* GetList(int index) const;

    // Ctrl+Page Down and Ctrl+Page Up step through the tabs, round.
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnExtendContextMenu(CMenu* menu) override;
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CNavigateTabWnd m_tabs;
    // The lists, one a tab in the tabs' order; the bar owns them.
    CArray<CWnd*, CWnd*> m_lists;
};

// Ctrl+Page Down (next) and Ctrl+Page Up (previous) on the tab window,
// wrapping at the ends; FALSE for every other key. The Navigate and Output
// bars share it.
MXE_API BOOL CycleTabsByKey(SECTabWnd& tabs, const MSG& msg);
