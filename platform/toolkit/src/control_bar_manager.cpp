#include <toolkit/control_bar_manager.h>

#include <toolkit/dock_state.h>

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
