#include <mxe/app.h>
#include <mxe/workspace.h>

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
