// The framework's workspace manager of the main frame. What the application
// drives stands here: the auto-loading mark and the preset mode, which
// re-points the toolkit manager between the user's workspaces and the
// machine's presets. The rest of it (the desktop's own nodes, favourites,
// the data source's entry) lands with the workspaces (issue #56).
#pragma once

#include <MXE/MXE_export.h>

#include <toolkit/workspace_manager.h>

class MXE_API CWorkspaceManager : public SECWorkspaceManagerEx {
    DECLARE_DYNCREATE(CWorkspaceManager)
public:
    CWorkspaceManager();
    ~CWorkspaceManager() override;

    void SetAutoLoading(BOOL autoLoading) { m_bAutoLoading = autoLoading; }
    BOOL IsAutoLoading() const { return m_bAutoLoading; }
    // On: the application's "Workspaces" under HKEY_LOCAL_MACHINE; off: the
    // user's workspaces under HKEY_CURRENT_USER.
    void SetPresetMode(BOOL on);
    BOOL IsPresetMode() const { return m_bPresetMode; }
    // The workspace in favourite slot i of the user's, empty when the slot
    // holds none or i is no slot.
    CString GetFavorite(int i);

    BOOL m_bAutoLoading = FALSE;
    BOOL m_bPresetMode = FALSE;
};
