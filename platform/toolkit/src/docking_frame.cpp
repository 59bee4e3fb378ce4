/*
 * Places control bars by row and column on a frame's sides and shows the frame's current menu in
 * its own menu bar. Rows and columns are kept as properties on the Qt dock widgets, and a bar
 * finds its neighbour through them, so the order in which bars are docked matters. The plain and
 * MDI frame classes share the helpers: OnCreate makes the menu bar once the base window exists,
 * RefreshMenuBar then switches its menu, and PreTranslateMessage lets it see messages before the
 * base class.
 */
#include <toolkit/docking_frame.h>

#include "dock_place.h"

#include <QDockWidget>
#include <QMainWindow>
#include <algorithm>
#include <mfc/app.h>
#include <mfc/doc.h>
#include <toolkit/bmp_menu.h>
#include <toolkit/menu_bar.h>

IMPLEMENT_DYNCREATE(SECFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(SECMDIFrameWnd, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(SECFrameWnd, CFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(SECMDIFrameWnd, CMDIFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

using toolkit::kDockCol;
using toolkit::kDockRow;

namespace {

// Looks for the shown menu in the frame's own table first, then among the document templates'
// shared menus, and last compares it with the frame's default menu. The result is 0 both for no
// menu and for a menu found in none of these.
UINT MenuIdOf(const CFrameWnd& frame, const SECMenuTable& table)
{
    CMenu* shown = frame.GetMenu();
    HMENU menu = shown ? shown->m_hMenu : nullptr;
    if (menu == nullptr)
        return 0;
    if (UINT id = table.FindId(menu))
        return id;
    if (CWinApp* app = AfxGetApp())
        for (size_t i = 0; i < app->GetDocTemplateCount(); ++i)
            if (CDocTemplate* tmpl = app->GetDocTemplate(i); tmpl->m_hMenuShared == menu)
                return tmpl->m_nIDResource;
    return menu == frame.m_hMenuDefault ? frame.m_nIDHelp : 0;
}

// Having no menu bar, or one whose window already exists, counts as success, so OnCreate fails
// only when making the window fails.
BOOL CreateMenuBar(CFrameWnd& frame, SECMenuBar* bar, const SECMenuTable& table)
{
    return bar == nullptr || bar->m_hWnd != nullptr || bar->CreateMenuBar(&frame, &table);
}

// TRUE when the frame has a menu bar of its own, which now shows the menu.
BOOL ShowInMenuBar(CFrameWnd& frame, SECMenuBar* bar, const SECMenuTable& table)
{
    if (bar == nullptr || bar->m_hWnd == nullptr)
        return FALSE;
    // The main window's plain menu is hidden so that the menu does not appear twice.
    if (auto* window = qobject_cast<QMainWindow*>(frame.GetWidget()))
        if (QWidget* plain = window->menuWidget())
            plain->hide();
    CMenu* shown = frame.GetMenu();
    bar->SwitchMenu(MenuIdOf(frame, table), shown ? shown->m_hMenu : nullptr);
    return TRUE;
}

// FALSE without a menu bar window, which leaves the message to the base class.
BOOL MenuBarKeys(SECMenuBar* bar, MSG* msg) { return bar && bar->m_hWnd && bar->PreTranslateFrameMessage(msg); }

} // namespace

// Docks the bar the ordinary way, then refines its place and size through Qt. If the frame is not
// a QMainWindow, or the bar has no dock widget or still floats, the ordinary docking stands and no
// row or column is stored. pctWidth is a share of the side's length, height the extent across it.
void SECDockControlBarAt(CFrameWnd* frame, CControlBar* bar, UINT dockBarId, int col, int row, float pctWidth,
                         int height)
{
    if (frame == nullptr || bar == nullptr)
        return;
    frame->DockControlBar(bar, dockBarId);
    auto* window = qobject_cast<QMainWindow*>(frame->GetWidget());
    auto* dock = qobject_cast<QDockWidget*>(bar->GetWidget());
    if (window == nullptr || dock == nullptr || dock->isFloating())
        return;
    // From here on the side is the one the dock widget really landed on, not the one dockBarId
    // asked for.
    const Qt::DockWidgetArea area = window->dockWidgetArea(dock);
    const bool horizontalSide = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
    const Qt::Orientation along = horizontalSide ? Qt::Horizontal : Qt::Vertical;
    const Qt::Orientation across = horizontalSide ? Qt::Vertical : Qt::Horizontal;
    // A bar of the same row goes beside the last one of lower column; a bar
    // of a row of its own starts a new line.
    QDockWidget* before = nullptr;
    // Keeps the highest column that is not above col: with visible bars of this row at columns 0,
    // 2 and 5, a bar for column 3 goes beside the one at 2.
    for (QDockWidget* other : window->findChildren<QDockWidget*>()) {
        if (other == dock || other->isFloating() || other->isHidden() || window->dockWidgetArea(other) != area)
            continue;
        if (other->property(kDockRow).toInt() == row && other->property(kDockCol).toInt() <= col &&
            (before == nullptr || before->property(kDockCol).toInt() < other->property(kDockCol).toInt()))
            before = other;
    }
    dock->setProperty(kDockRow, row);
    dock->setProperty(kDockCol, col);
    if (before)
        window->splitDockWidget(before, dock, along);
    else
        window->addDockWidget(area, dock, across);
    // The main window sizes only the docks it lays out; a hidden bar takes
    // its extent now so that it has it when it is shown.
    const bool hidden = dock->isHidden();
    if (hidden)
        dock->show();
    const int length = horizontalSide ? window->width() : window->height();
    // Only a share strictly between 0 and 1, for a bar with a neighbour, sets the length: 0.25 in
    // a window 800 wide asks for 200. At 0 or 1 the length is left to Qt's layout.
    const float share = std::clamp(pctWidth, 0.0f, 1.0f);
    if (before && share > 0.0f && share < 1.0f)
        window->resizeDocks({dock}, {static_cast<int>(share * static_cast<float>(length))}, along);
    // The bar has the last word on its extent across the side.
    int extent = height;
    if (auto* sec = dynamic_cast<SECControlBar*>(bar)) {
        // The requested extent is handed over before the layout is asked for. If height is 40 and
        // the layout answers 26 across the side, 26 is used; an answer of 0 keeps 40.
        sec->SetDockedExtent(height);
        const CSize size = sec->CalcFixedLayout(share >= 1.0f, horizontalSide);
        if (const int wanted = horizontalSide ? size.cy : size.cx; wanted > 0)
            extent = wanted;
    }
    if (extent > 0)
        window->resizeDocks({dock}, {extent}, across);
    if (hidden)
        dock->hide();
}

// The frame features own the plug-in, so nothing else may delete it.
SECFrameFeatures::~SECFrameFeatures() { delete m_pBmpMenuPlugIn; }

void SECFrameFeatures::EnableBmpMenus(BOOL enable, BOOL shareToolBarImages)
{
    m_bBmpMenus = enable;
    m_bShareImages = shareToolBarImages;
}

// Counts up from start until no child of the frame has the id. Nothing is reserved: two calls with
// no bar created between them return the same id. A null frame gets start back unchecked, and 0
// means that the count wrapped round.
UINT SECFreeControlBarID(const CFrameWnd* frame, UINT start)
{
    UINT id = start;
    while (frame && id != 0 && frame->GetDlgItem(static_cast<int>(id)) != nullptr)
        ++id;
    return id;
}

void SECFrameWnd::DockControlBarEx(CControlBar* bar, UINT dockBarId, int col, int row, float pctWidth, int height)
{
    SECDockControlBarAt(this, bar, dockBarId, col, row, pctWidth, height);
}

void SECMDIFrameWnd::DockControlBarEx(CControlBar* bar, UINT dockBarId, int col, int row, float pctWidth, int height)
{
    SECDockControlBarAt(this, bar, dockBarId, col, row, pctWidth, height);
}

BOOL SECFrameWnd::ActivateMenu(UINT menuId) { return SECActivateMenu(*this, m_menuTable, menuId); }

BOOL SECMDIFrameWnd::ActivateMenu(UINT menuId)
{
    // The menu becomes the frame's own, shown whenever no document window
    // with a menu of its template's is active.
    HMENU menu = m_menuTable.Find(menuId);
    // An unknown id changes nothing, so the frame keeps the menu it had.
    if (menu == nullptr)
        return FALSE;
    m_hMenuDefault = menu;
    CMDIChildWnd* child = MDIGetActive();
    // An active document window's own menu still takes precedence; null makes the frame fall back
    // to the default just set.
    OnUpdateFrameMenu(child ? child->m_hMenuShared : nullptr);
    return TRUE;
}

UINT SECFrameWnd::GetCurrentMenuId() const { return MenuIdOf(*this, m_menuTable); }

UINT SECMDIFrameWnd::GetCurrentMenuId() const { return MenuIdOf(*this, m_menuTable); }

// The base class goes first because the menu bar is created as part of this frame. Returning -1
// makes the creation of the window fail.
int SECFrameWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    return CreateMenuBar(*this, GetMenuBar(), m_menuTable) ? 0 : -1;
}

int SECMDIFrameWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CMDIFrameWnd::OnCreate(cs) == -1)
        return -1;
    return CreateMenuBar(*this, GetMenuBar(), m_menuTable) ? 0 : -1;
}

// The menu bar is asked first, and a message it takes does not reach the base class.
BOOL SECFrameWnd::PreTranslateMessage(MSG* msg)
{
    return MenuBarKeys(GetMenuBar(), msg) || CFrameWnd::PreTranslateMessage(msg);
}

BOOL SECMDIFrameWnd::PreTranslateMessage(MSG* msg)
{
    return MenuBarKeys(GetMenuBar(), msg) || CMDIFrameWnd::PreTranslateMessage(msg);
}

// The base class shows the menu only while there is no menu bar window, as in a frame without a
// menu bar or before OnCreate has made it.
void SECFrameWnd::RefreshMenuBar()
{
    if (!ShowInMenuBar(*this, GetMenuBar(), m_menuTable))
        CFrameWnd::RefreshMenuBar();
}

void SECMDIFrameWnd::RefreshMenuBar()
{
    if (!ShowInMenuBar(*this, GetMenuBar(), m_menuTable))
        CMDIFrameWnd::RefreshMenuBar();
}
