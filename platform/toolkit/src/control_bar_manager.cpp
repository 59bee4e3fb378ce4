/*
 * Links a frame with the saved state of its bars and with the tables its menu bar is built from.
 * The base manager writes and reads the dock state through a tree node; the tool bar manager
 * stores the tables and hands them on through ApplyMenuBarTables. Tables may be set before the
 * menu bar has a window: they are then only kept, and a later setter call applies them all.
 */
#include <toolkit/control_bar_manager.h>

#include <algorithm>

#include <toolkit/dock_state.h>
#include <toolkit/docking_frame.h>

IMPLEMENT_DYNAMIC(SECControlBarManager, CObject)
IMPLEMENT_DYNAMIC(SECToolBarManager, SECControlBarManager)

SECControlBarManager::SECControlBarManager(CFrameWnd* frame) : m_pFrameWnd(frame) {}

SECControlBarManager::~SECControlBarManager() = default;

BOOL SECControlBarManager::SaveState(SECPersistentTreeNode& node)
{
    if (m_pFrameWnd == nullptr || m_pFrameWnd->m_hWnd == nullptr)
        return FALSE;
    SECSaveDockState(*m_pFrameWnd, node);
    return TRUE;
}

BOOL SECControlBarManager::LoadState(const SECPersistentTreeNode& node)
{
    if (m_pFrameWnd == nullptr || m_pFrameWnd->m_hWnd == nullptr)
        return FALSE;
    return SECLoadDockState(*m_pFrameWnd, node) > 0;
}

SECToolBarManager::SECToolBarManager(CFrameWnd* frame)
    : SECControlBarManager(frame), m_bmpMgr(std::make_unique<SECBmpMgr>())
{
}

SECToolBarManager::~SECToolBarManager() = default;

SECMenuBar* SECToolBarManager::MadeMenuBar() const
{
    auto* features = dynamic_cast<SECFrameFeatures*>(GetFrameWnd());
    SECMenuBar* bar = features ? features->GetMenuBar() : nullptr;
    return bar && bar->m_hWnd ? bar : nullptr;
}

void SECToolBarManager::SetButtonMap(const SECBtnMapEntry* map)
{
    // Only the pointer is kept, so the table has to outlive its use here; the same goes for the
    // other two tables.
    m_pButtonMap = map;
    ApplyMenuBarTables();
}

void SECToolBarManager::SetMenuMap(const SECMenuMap* map, int count)
{
    m_pMenuMap = map;
    m_nMenuMapCount = map ? std::max(count, 0) : 0;
    ApplyMenuBarTables();
}

BOOL SECToolBarManager::SetMenuBarButtons(int count, const UINT* ids)
{
    m_pMenuBarButtons = ids;
    m_nMenuBarButtons = ids ? std::max(count, 0) : 0;
    // A menu bar that is not made yet counts as success; FALSE means an existing one refused the
    // buttons.
    return ApplyMenuBarTables() || MadeMenuBar() == nullptr;
}

BOOL SECToolBarManager::ApplyMenuBarTables()
{
    SECMenuBar* bar = MadeMenuBar();
    if (bar == nullptr)
        return FALSE;
    if (m_pButtonMap)
        bar->SetButtonMap(m_pButtonMap);
    if (m_pMenuMap)
        bar->SetMenuMap(m_pMenuMap, m_nMenuMapCount);
    return m_pMenuBarButtons == nullptr || bar->SetDefaultButtons(m_pMenuBarButtons, m_nMenuBarButtons);
}
