// The Navigate window: a docked bar with one tab per list of the open data
// source (tables, views, procedures). The main frame fills it after log-in
// and empties it at log-out.
#pragma once

#include <MXE/MXE_export.h>

#include <mfc/collections.h>
#include <mfc/commctrl.h>
#include <toolkit/control_bar.h>
#include <toolkit/tab_wnd.h>

#include <memory>
#include <vector>

class CNavigateWnd;

// One list of the Navigate window.
class MXE_API CListTab : public CListCtrl {
    DECLARE_DYNAMIC(CListTab)
public:
    explicit CListTab(CNavigateWnd* owner = nullptr) : m_pNavigateWnd(owner) {}
    ~CListTab() override;

    CNavigateWnd* m_pNavigateWnd;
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
    // Removes every tab and destroys its list.
    void Clear();

    SECTabWnd& GetTabWnd() { return m_tabs; }
    int GetListCount() const { return static_cast<int>(m_lists.size()); }
    CListTab* GetList(int index) const;

    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    SECTabWnd m_tabs;
    std::vector<std::unique_ptr<CListTab>> m_lists;
};
