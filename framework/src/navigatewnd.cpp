/*
 * Shows lists of names as tabs in a control bar and reports the item the user picks to the main
 * frame. AddList makes one CListTab for each list; the tab window shows it, while m_lists owns it
 * until Clear. A double-click or the Return key leads to Navigate, which looks up the list's own
 * tab label and hands label and item to OnNavigate. Ctrl with Page Up or Page Down changes the tab
 * before the bar sees the key.
 */
#include <mxe/app.h>
#include <mxe/mainframe.h>
#include <mxe/navigatewnd.h>

#include <mfc/frame.h>
#include <mfc/gdi.h>
#include <mfc/keyboard.h>
#include <mfc/mouse.h>
#include <mfc/winconst.h>

#include <memory>

IMPLEMENT_DYNAMIC(CListTab, CListCtrl)
IMPLEMENT_DYNAMIC(CNavigateWnd, SECControlBar)

BEGIN_MESSAGE_MAP(CListTab, CListCtrl)
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblclk)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CNavigateTabWnd, SECTabWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CNavigateWnd, SECControlBar)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The tab window's style: a visible child with its tabs under the lists.
constexpr DWORD kNavigateTabStyle = 0x50000010;
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;

} // namespace

BOOL CycleTabsByKey(SECTabWnd& tabs, const MSG& msg)
{
    // GetKeyState is negative while the key is held down. Once the keys match, the message is
    // consumed even when there are no tabs.
    if (msg.message != WM_KEYDOWN || (msg.wParam != VK_NEXT && msg.wParam != VK_PRIOR) ||
        GetKeyState(VK_CONTROL) >= 0 || !tabs.GetSafeHwnd())
        return FALSE;
    const int count = tabs.GetTabCount();
    if (count > 0) {
        // A step back is count - 1 forward, so the remainder cannot become negative: with three
        // tabs and tab 0 active, Page Up gives (0 + 2) % 3 = 2, the last tab.
        const int step = msg.wParam == VK_NEXT ? 1 : count - 1;
        tabs.ActivateTab((tabs.GetActiveTab() + step) % count);
    }
    return TRUE;
}

// --- CListTab ------------------------------------------------------------------

CListTab::~CListTab() = default;

// The title is the label of the tab that holds this list, and is empty while the list has no owner
// or no tab.
CString CListTab::GetTabTitle() const
{
    int index = -1;
    if (m_pNavigateWnd == nullptr || !m_pNavigateWnd->GetTabWnd().FindTab(this, index))
        return CString();
    return m_pNavigateWnd->GetTabWnd().GetTabLabel(index);
}

void CListTab::Navigate(CString item)
{
    CString title = GetTabTitle();
    if (CMXEMainFrame* frame = GetMainFrame())
        frame->OnNavigate(title, item);
}

void CListTab::OnDblclk(NMHDR*, LRESULT* result)
{
    // The item under the mouse, not the one the notification names: a
    // double-click beside the items opens nothing.
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    const int item = HitTest(point);
    if (item >= 0)
        Navigate(GetItemText(item, 0));
    *result = 0;
}

BOOL CListTab::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        const int mark = GetSelectionMark();
        // Return is consumed even without a marked item; the frame is then told of an empty name.
        Navigate(mark >= 0 ? GetItemText(mark, 0) : CString());
        return TRUE;
    }
    return CListCtrl::PreTranslateMessage(msg);
}

// --- CNavigateWnd --------------------------------------------------------------

CNavigateWnd::CNavigateWnd() = default;

CNavigateWnd::~CNavigateWnd() { Clear(); }

BOOL CNavigateWnd::Create(CWnd* parent, LPCSTR title, DWORD style, DWORD exStyle, UINT id)
{
    if (!SECControlBar::Create(parent, title, style, exStyle, id))
        return FALSE;
    // The bar lays the tab window over its inner rectangle as it resizes.
    return m_tabs.Create(this, kNavigateTabStyle, AFX_IDW_PANE_FIRST);
}

void CNavigateWnd::AddList(UINT titleId, CStringArray& names, UINT iconId)
{
    CString title;
    title.LoadString(titleId);
    auto list = std::make_unique<CListTab>(this);
    // The child ids count from 1 in the order of adding. On this return and the one after AddTab,
    // the unique_ptr deletes the list.
    if (!list->Create(kListStyle, CRect(0, 0, 0, 0), &m_tabs, static_cast<UINT>(m_lists.GetSize() + 1)))
        return;
    list->InsertColumn(0, title, LVCFMT_LEFT, 200);
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        list->InsertItem(static_cast<int>(i), names[i]);
    const int index = m_tabs.AddTab(list.get(), title);
    if (index < 0)
        return;
    if (iconId != 0)
        m_tabs.SetTabIcon(index, iconId);
    m_tabs.ActivateTab(index);
    // From here m_lists owns the raw pointer, and Clear must delete it.
    m_lists.Add(list.release());
}

void CNavigateWnd::ActivateTab(int index) { m_tabs.ActivateTab(index); }

void CNavigateWnd::Clear()
{
    // The tabs go before the lists, so the tab window never holds a deleted list. The handle is
    // tested because the destructor also comes here, when the window may be gone or was never
    // created.
    if (m_tabs.GetSafeHwnd())
        m_tabs.RemoveAllTabs();
    for (INT_PTR i = 0; i < m_lists.GetSize(); ++i) {
        m_lists[i]->DestroyWindow();
        delete m_lists[i];
    }
    m_lists.RemoveAll();
    if (GetSafeHwnd())
        Invalidate();
}

CListTab* CNavigateWnd::GetList(int index) const
{
    return index >= 0 && index < m_lists.GetSize() ? static_cast<CListTab*>(m_lists[index]) : nullptr;
}

BOOL CNavigateWnd::PreTranslateMessage(MSG* msg)
{
    return CycleTabsByKey(m_tabs, *msg) || SECControlBar::PreTranslateMessage(msg);
}

void CNavigateWnd::OnExtendContextMenu(CMenu* menu)
{
    SECControlBar::OnExtendContextMenu(menu);
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, ID_NAVIGATE_CONTEXT, "");
}

// --- CNavigateTabWnd -----------------------------------------------------------

void CNavigateTabWnd::OnPaint()
{
    // The paint DC is made before the test because its construction validates the update region;
    // without it Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (GetTabCount() > 0)
        return;
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_3DFACE));
}

void CNavigateWnd::OnDestroy()
{
    // The lists are destroyed while the child windows still exist. The destructor's later call
    // then finds an empty array.
    Clear();
    SECControlBar::OnDestroy();
}
