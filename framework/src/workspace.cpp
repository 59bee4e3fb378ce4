#include <mxe/app.h>
#include <mxe/workspace.h>

#include <toolkit/ptn_strategy.h>

IMPLEMENT_DYNCREATE(CWorkspaceManager, SECWorkspaceManagerEx)

CWorkspaceManager::CWorkspaceManager() = default;

CWorkspaceManager::~CWorkspaceManager() = default;

void CWorkspaceManager::SetPresetMode(BOOL on)
{
    m_bPresetMode = on;
    CMXEApp* app = GetApp();
    if (app == nullptr)
        return;
    if (on)
        SetRegistryKey(app->GetAppRegKey() + "\\" + gszWorkspacesKey, TRUE, HKEY_LOCAL_MACHINE);
    else
        SetRegistryKey(app->GetWorkspaceRegKey(), TRUE, HKEY_CURRENT_USER);
}

CString CWorkspaceManager::GetFavorite(int i)
{
    CMXEApp* app = GetApp();
    if (app == nullptr || i < 0 || i >= GetWorkspaceListLength())
        return CString();
    SECPersistentTreeNode favorites("Favorite Workspaces");
    SECPTNStrategyRegistry registry(app->GetUserRegKey(), HKEY_CURRENT_USER);
    if (!favorites.Load(registry))
        return CString();
    CString name;
    name.Format("Workspace_%d", i);
    return favorites.GetStringValue(name, "");
}
