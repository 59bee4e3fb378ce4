#include <mxe/navigatewnd.h>

#include <mfc/frame.h>

IMPLEMENT_DYNAMIC(CListTab, CListCtrl)
IMPLEMENT_DYNAMIC(CNavigateWnd, SECControlBar)

BEGIN_MESSAGE_MAP(CNavigateWnd, SECControlBar)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The tab window's style: a visible child with its tabs under the lists.
constexpr DWORD kNavigateTabStyle = 0x50000010;
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;

} // namespace

CListTab::~CListTab() = default;

CNavigateWnd::CNavigateWnd() = default;

CNavigateWnd::~CNavigateWnd() = default;

BOOL CNavigateWnd::Create(CWnd* parent, LPCSTR title, DWORD style, DWORD exStyle, UINT id)
{
    if (!SECControlBar::Create(parent, title, style, exStyle, id))
        return FALSE;
    return m_tabs.Create(this, kNavigateTabStyle, AFX_IDW_PANE_FIRST);
}

void CNavigateWnd::AddList(UINT titleId, CStringArray& names, UINT iconId)
{
    CString title;
    title.LoadString(titleId);
    auto list = std::make_unique<CListTab>(this);
    if (!list->Create(kListStyle, CRect(0, 0, 0, 0), &m_tabs, static_cast<UINT>(m_lists.size() + 1)))
        return;
    list->InsertColumn(0, title);
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        list->InsertItem(static_cast<int>(i), names[i]);
    const int index = m_tabs.AddTab(list.get(), title);
    if (iconId != 0)
        m_tabs.SetTabIcon(index, iconId);
    m_tabs.ActivateTab(index);
    m_lists.push_back(std::move(list));
}

void CNavigateWnd::ActivateTab(int index) { m_tabs.ActivateTab(index); }

void CNavigateWnd::Clear()
{
    if (m_tabs.GetSafeHwnd())
        m_tabs.RemoveAllTabs();
    for (auto& list : m_lists)
        list->DestroyWindow();
    m_lists.clear();
    if (GetSafeHwnd())
        Invalidate();
}

CListTab* CNavigateWnd::GetList(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_lists.size() ? m_lists[static_cast<size_t>(index)].get()
                                                                     : nullptr;
}

void CNavigateWnd::OnDestroy()
{
    Clear();
    SECControlBar::OnDestroy();
}
