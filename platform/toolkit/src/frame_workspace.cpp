// The toolkit frames' workspace manager and the routing of their commands
// through their plug-ins.
#include <toolkit/docking_frame.h>
#include <toolkit/workspace_manager.h>

#include <memory>

namespace {

// Both frame classes share this helper and pass their own member by reference so that it can be
// replaced. A null class means the default manager. If the class is of the wrong kind, cannot be
// created or does not plug in, the result is null and the member keeps its earlier manager.
SECWorkspaceManagerEx* MakeManager(CFrameWnd& frame, SECWorkspaceManagerEx*& member, LPCSTR key, BOOL registry,
                                   CRuntimeClass* managerClass, BOOL openLast)
{
    if (managerClass == nullptr)
        managerClass = RUNTIME_CLASS(SECWorkspaceManagerEx);
    if (!managerClass->IsDerivedFrom(RUNTIME_CLASS(SECWorkspaceManagerEx)))
        return nullptr;
    std::unique_ptr<CObject> object(managerClass->CreateObject());
    auto* manager = dynamic_cast<SECWorkspaceManagerEx*>(object.get());
    if (manager == nullptr || !manager->PlugInTo(&frame))
        return nullptr;
    // The manager is plugged in, so ownership moves from the unique_ptr to the frame's member; up
    // to here an early return deletes the new object.
    object.release();
    delete member;
    member = manager;
    manager->SetRegistryKey(key, registry, HKEY_CURRENT_USER);
    if (openLast)
        manager->OpenLastWorkspace(FALSE, FALSE);
    return manager;
}

} // namespace

SECWorkspaceManagerEx* SECFrameWnd::CreateWorkspaceManager(LPCSTR key, BOOL registry, CRuntimeClass* managerClass,
                                                           BOOL openLast)
{
    return MakeManager(*this, m_pWorkspaceMgr, key, registry, managerClass, openLast);
}

SECWorkspaceManagerEx* SECMDIFrameWnd::CreateWorkspaceManager(LPCSTR key, BOOL registry, CRuntimeClass* managerClass,
                                                              BOOL openLast)
{
    return MakeManager(*this, m_pWorkspaceMgr, key, registry, managerClass, openLast);
}

// The frame owns whatever manager MakeManager stored last.
SECFrameWnd::~SECFrameWnd() { delete m_pWorkspaceMgr; }

SECMDIFrameWnd::~SECMDIFrameWnd() { delete m_pWorkspaceMgr; }

BOOL SECFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Plug-ins on this window see the command first. The frame's usual routing runs only when
    // RouteCommand returns FALSE, so a plug-in can take a command away from it.
    return SECWndPlugIn::RouteCommand(m_hWnd, nID, nCode, pExtra, pHandlerInfo) ||
        CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL SECMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return SECWndPlugIn::RouteCommand(m_hWnd, nID, nCode, pExtra, pHandlerInfo) ||
        CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
