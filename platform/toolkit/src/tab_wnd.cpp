/*
 * Shows one of several child windows at a time, chosen by a row of tabs above or below them. A
 * QTabBar holds the tabs, a QStackedWidget the pages, and m_tabs runs parallel to the tab bar, so
 * one index serves both. Changes go through AddTab and RemoveAt, which set m_changing while the
 * two are out of step and end in ShowActive to bring page and scroll bar in line. Pages belong to
 * their creators and may vanish at any moment, so public calls first drop dead ones through
 * ForgetDeadPages. A page may also have a horizontal scroll bar beside the tabs.
 */
#include <toolkit/tab_wnd.h>

#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <mfc/imagelist.h>
#include <mfc/qt_text.h>
#include <mfc/resource.h>

IMPLEMENT_DYNAMIC(SECTabWnd, CWnd)

BEGIN_MESSAGE_MAP(SECTabWnd, CWnd)
ON_WM_HSCROLL()
ON_WM_DESTROY()
END_MESSAGE_MAP()

struct SECTabWnd::Tab {
    // Not owned and possibly dangling once the page is gone; whether the page lives is judged by
    // page and widget instead.
    CWnd* wnd = nullptr;
    HWND page = nullptr;
    // Becomes null by itself when Qt destroys the page's widget.
    QPointer<QWidget> widget;
    CString label;
    DWORD style = 0;
    // Made on the first GetPageScrollBar call; null while the page has no shared bar.
    std::unique_ptr<CScrollBar> bar;
};

namespace {

constexpr int kIconSize = 16;

// Converts the icon by way of a 16 by 16 image list and returns a null QIcon if any step fails.
// The result holds its own pixels, so it outlives both list and icon.
QIcon IconOf(HICON icon)
{
    CImageList list;
    if (!list.Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 1, 1))
        return QIcon();
    const int index = list.Add(icon);
    const QImage* image = index >= 0 ? list.Image(index) : nullptr;
    return image ? QIcon(QPixmap::fromImage(*image)) : QIcon();
}

} // namespace

// m_guard is the context object of the signal connections: when it is destroyed, Qt drops them,
// and disconnecting by it leaves other listeners of a page alone.
SECTabWnd::SECTabWnd() : m_guard(std::make_unique<QObject>()) {}

SECTabWnd::~SECTabWnd() = default;

BOOL SECTabWnd::Create(CWnd* parent, DWORD style, UINT id)
{
    return CWnd::Create(AFX_WND_CLASS, "", style | WS_CHILD, CRect(0, 0, 0, 0), parent, id);
}

QWidget* SECTabWnd::CreateWidget(const CREATESTRUCT& cs, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_stack = new QStackedWidget(widget);
    auto* row = new QWidget(widget);
    m_row = new QHBoxLayout(row);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_tabBar = new QTabBar(row);
    m_tabBar->setIconSize(QSize(kIconSize, kIconSize));
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    const bool bottom = (cs.style & TWS_TABS_ON_BOTTOM) != 0;
    const bool slanted = (cs.style & TWS_SLANTED_TABS) != 0;
    m_tabBar->setShape(bottom ? (slanted ? QTabBar::TriangularSouth : QTabBar::RoundedSouth)
                              : (slanted ? QTabBar::TriangularNorth : QTabBar::RoundedNorth));
    m_row->addWidget(m_tabBar, 0);
    // The stack has stretch 1 and the row 0, so the pages take all the spare height; only their
    // order depends on the tab position.
    column->addWidget(bottom ? m_stack.data() : row, bottom ? 1 : 0);
    column->addWidget(bottom ? row : m_stack.data(), bottom ? 0 : 1);
    // A click on a tab has happened when Qt tells; calls that change the
    // tabs themselves show the result once they are done.
    QObject::connect(m_tabBar, &QTabBar::currentChanged, m_guard.get(), [this](int) {
        if (m_changing)
            return;
        // A tab whose page has just been destroyed is never shown.
        ForgetDeadPages();
        ShowActive();
    });
    return widget;
}

// Child widgets are created inside the stack; before it exists the window's own widget serves.
QWidget* SECTabWnd::GetContainerWidget() const { return m_stack ? m_stack.data() : GetWidget(); }

void SECTabWnd::PlaceChildWidget(HWND, QWidget* widget, const CREATESTRUCT&)
{
    // m_placingBar is set only while GetPageScrollBar creates a bar, which tells bars from pages
    // here. The bar gets the stretch and fills the row beside the tabs.
    if (m_placingBar) {
        // Shown only while its page is the active one.
        m_row->addWidget(widget, 1);
        widget->hide();
        return;
    }
    // A page waits, hidden, until it gets its tab.
    widget->setParent(m_stack);
    widget->hide();
}

// Returns the new tab's index, or -1 if the page is null, has no window or widget, is not a direct
// child of this window or already has a tab.
int SECTabWnd::AddTab(CWnd* page, LPCSTR label, HICON icon)
{
    ForgetDeadPages();
    int existing = -1;
    if (!m_hWnd || page == nullptr || !page->m_hWnd || ::GetParent(page->m_hWnd) != m_hWnd ||
        page->GetWidget() == nullptr || FindTab(page, existing))
        return -1;
    auto tab = std::make_unique<Tab>();
    tab->wnd = page;
    tab->page = page->m_hWnd;
    tab->widget = page->GetWidget();
    tab->label = label ? label : "";
    // A page its owner destroys takes its tab with it.
    QObject::connect(tab->widget, &QObject::destroyed, m_guard.get(), [this] {
        // Qt clears the QPointer to the page before it emits destroyed, so ForgetDeadPages finds
        // this tab as dead.
        if (m_hWnd)
            ForgetDeadPages();
    });
    m_stack->addWidget(tab->widget);
    m_tabs.push_back(std::move(tab));
    // The first tab added becomes current at once and would signal; ShowActive runs below instead,
    // when icon and label are in place.
    m_changing = true;
    const int index = m_tabBar->addTab(AfxToQString(m_tabs.back()->label.str()));
    m_changing = false;
    if (icon)
        SetTabIcon(index, icon);
    ShowActive();
    return index;
}

// A null icon clears the tab's icon and succeeds. A failed conversion also leaves the tab without
// an icon but returns FALSE.
BOOL SECTabWnd::SetTabIcon(int index, HICON icon)
{
    ForgetDeadPages();
    if (index < 0 || index >= GetTabCount())
        return FALSE;
    const QIcon shown = icon ? IconOf(icon) : QIcon();
    m_tabBar->setTabIcon(index, shown);
    return icon == nullptr || !shown.isNull();
}

// ID 0 clears the icon. If the resource cannot be loaded, the old icon is removed as well and the
// result is FALSE.
BOOL SECTabWnd::SetTabIcon(int index, UINT iconId)
{
    if (iconId == 0)
        return SetTabIcon(index, static_cast<HICON>(nullptr));
    if (index < 0 || index >= GetTabCount())
        return FALSE;
    HICON icon = LoadIcon(AfxFindResourceHandle(iconId, RT_GROUP_ICON), MAKEINTRESOURCE(iconId));
    if (icon == nullptr) {
        SetTabIcon(index, static_cast<HICON>(nullptr));
        return FALSE;
    }
    const BOOL set = SetTabIcon(index, icon);
    // The tab shows a converted copy, so the loaded icon can be released.
    DestroyIcon(icon);
    return set;
}

BOOL SECTabWnd::RemoveTab(int index)
{
    ForgetDeadPages();
    if (index < 0 || index >= GetTabCount())
        return FALSE;
    RemoveAt(static_cast<size_t>(index));
    return TRUE;
}

void SECTabWnd::RemoveAllTabs()
{
    ForgetDeadPages();
    while (!m_tabs.empty())
        RemoveAt(m_tabs.size() - 1);
}

// Takes the tab out of both lists and leaves the page itself alive but hidden. It must not call
// ForgetDeadPages, which calls it.
void SECTabWnd::RemoveAt(size_t index)
{
    // Read before removeTab, since the tab bar may pick a new current tab itself. Of three tabs,
    // removing active tab 1 activates the new tab 1, and removing active tab 2 gives min(2, 1) =
    // 1, the one before it.
    const int active = m_tabBar->currentIndex();
    std::unique_ptr<Tab> tab = std::move(m_tabs[index]);
    m_tabs.erase(m_tabs.begin() + static_cast<std::ptrdiff_t>(index));
    m_changing = true;
    m_tabBar->removeTab(static_cast<int>(index));
    // The active tab's neighbour after it, else the one before it.
    if (active == static_cast<int>(index) && !m_tabs.empty())
        m_tabBar->setCurrentIndex(std::min(active, static_cast<int>(m_tabs.size()) - 1));
    m_changing = false;
    if (tab->widget) {
        // The page may live on without a tab, so its later destruction no longer concerns this
        // window.
        QObject::disconnect(tab->widget, &QObject::destroyed, m_guard.get(), nullptr);
        m_stack->removeWidget(tab->widget);
        tab->widget->hide();
    }
    ShowActive();
}

// Runs backwards so that removing a tab does not shift those still to be checked. It is const
// because the getters need it; the cast lets them tidy the list before they answer.
void SECTabWnd::ForgetDeadPages() const
{
    for (size_t i = m_tabs.size(); i-- > 0;)
        if (!m_tabs[i]->widget || !::IsWindow(m_tabs[i]->page))
            const_cast<SECTabWnd*>(this)->RemoveAt(i);
}

// Makes stack and scroll bars follow the tab bar's current index. With no tab bar or no current
// tab the index is -1, so no page is raised and every bar is hidden.
void SECTabWnd::ShowActive()
{
    // A tab bar that changes while hidden keeps the height it had in the
    // row's layout until told.
    if (m_tabBar)
        m_tabBar->updateGeometry();
    const int active = m_tabBar ? m_tabBar->currentIndex() : -1;
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        Tab& tab = *m_tabs[i];
        const bool current = static_cast<int>(i) == active;
        if (current && tab.widget) {
            m_stack->setCurrentWidget(tab.widget);
            tab.widget->show();
        }
        if (tab.bar)
            tab.bar->ShowWindow(current ? SW_SHOW : SW_HIDE);
    }
}

// Drops dead pages before counting, so an index checked against this count can be used on m_tabs
// right after.
int SECTabWnd::GetTabCount() const
{
    ForgetDeadPages();
    return static_cast<int>(m_tabs.size());
}

// Both pointer and window handle must match, so a CWnd that has since been given another window
// does not match its old tab. On FALSE, index stays unchanged.
BOOL SECTabWnd::FindTab(const CWnd* page, int& index) const
{
    ForgetDeadPages();
    for (size_t i = 0; page != nullptr && i < m_tabs.size(); ++i)
        if (m_tabs[i]->wnd == page && m_tabs[i]->page == page->m_hWnd) {
            index = static_cast<int>(i);
            return TRUE;
        }
    return FALSE;
}

BOOL SECTabWnd::ActivateTab(int index)
{
    if (index < 0 || index >= GetTabCount())
        return FALSE;
    m_tabBar->setCurrentIndex(index);
    // The tab bar signals only a real change, so the page is also shown here in case the tab was
    // current already.
    ShowActive();
    return TRUE;
}

BOOL SECTabWnd::ActivateTab(const CWnd* page)
{
    int index = -1;
    return FindTab(page, index) && ActivateTab(index);
}

// The count is taken first because it removes dead tabs, which can move the current index.
int SECTabWnd::GetActiveTab() const { return GetTabCount() > 0 ? m_tabBar->currentIndex() : -1; }

CWnd* SECTabWnd::GetActiveWnd() const { return GetTabWnd(GetActiveTab()); }

CWnd* SECTabWnd::GetTabWnd(int index) const
{
    return index >= 0 && index < GetTabCount() ? m_tabs[static_cast<size_t>(index)]->wnd : nullptr;
}

CString SECTabWnd::GetTabLabel(int index) const
{
    return index >= 0 && index < GetTabCount() ? m_tabs[static_cast<size_t>(index)]->label : CString();
}

BOOL SECTabWnd::SetTabLabel(int index, LPCSTR label)
{
    if (index < 0 || index >= GetTabCount())
        return FALSE;
    Tab& tab = *m_tabs[static_cast<size_t>(index)];
    // The label is kept here in the toolkit's own text form, and the tab bar gets a converted
    // copy.
    tab.label = label ? label : "";
    m_tabBar->setTabText(index, AfxToQString(tab.label.str()));
    return TRUE;
}

DWORD SECTabWnd::GetTabStyle(int index) const
{
    return index >= 0 && index < GetTabCount() ? m_tabs[static_cast<size_t>(index)]->style : 0;
}

BOOL SECTabWnd::SetTabStyle(int index, DWORD style)
{
    if (index < 0 || index >= GetTabCount())
        return FALSE;
    Tab& tab = *m_tabs[static_cast<size_t>(index)];
    tab.style = style;
    // A page that no longer shares the bar scrolls with its own again.
    if (!(style & TWS_TAB_SHAREDHSCROLL))
        tab.bar.reset();
    ShowActive();
    return TRUE;
}

// Gives a page its shared bar, or nullptr unless the horizontal bar is asked for, this window has
// WS_HSCROLL and the page's tab has TWS_TAB_SHAREDHSCROLL. The tab keeps ownership; the pointer
// ends with the tab or when SetTabStyle takes the style away.
CScrollBar* SECTabWnd::GetPageScrollBar(const CWnd* page, int bar)
{
    int index = -1;
    if (bar != SB_HORZ || !(GetStyle() & WS_HSCROLL) || !FindTab(page, index))
        return nullptr;
    Tab& tab = *m_tabs[static_cast<size_t>(index)];
    if (!(tab.style & TWS_TAB_SHAREDHSCROLL))
        return nullptr;
    if (!tab.bar) {
        auto made = std::make_unique<CScrollBar>();
        // PlaceChildWidget is called during Create and needs the flag to put the bar into the tab
        // row.
        m_placingBar = true;
        const BOOL created = made->Create(WS_CHILD | SBS_HORZ, CRect(0, 0, 0, 0), this, 0);
        m_placingBar = false;
        if (!created)
            return nullptr;
        tab.bar = std::move(made);
        ShowActive();
    }
    return tab.bar.get();
}

// Answers for the active page only, and never creates a bar: nullptr until GetPageScrollBar has
// made one.
CScrollBar* SECTabWnd::GetScrollBarCtrl(int bar) const
{
    const int active = GetActiveTab();
    if (bar != SB_HORZ || active < 0)
        return nullptr;
    return m_tabs[static_cast<size_t>(active)]->bar.get();
}

void SECTabWnd::OnDestroy()
{
    // The pages go with the window; their tabs and the bars with them.
    for (const auto& tab : m_tabs)
        if (tab->widget)
            QObject::disconnect(tab->widget, &QObject::destroyed, m_guard.get(), nullptr);
    // The connections are cut before this, so pages destroyed later with the window do not call
    // back into the emptied list.
    m_tabs.clear();
    CWnd::OnDestroy();
}

// A shared bar is this window's child, so its messages arrive here and are passed on to the page
// whose tab owns it. The position is cut to 16 bits, as WM_HSCROLL carries it; messages of other
// bars get the default handling.
void SECTabWnd::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    for (const auto& tab : m_tabs)
        if (bar && tab->bar && tab->bar->m_hWnd == bar->m_hWnd && ::IsWindow(tab->page)) {
            ::SendMessageA(tab->page, WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                           reinterpret_cast<LPARAM>(bar->m_hWnd));
            return;
        }
    Default();
}
