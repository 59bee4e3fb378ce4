// The workspace manager of a main frame: it keeps the frame's desktop in a
// persistent tree so that a named workspace can bring it back. The frame's
// own part of that tree is the node "MainFrameState" under the workspace's
// root: the raw entry "WindowPlacement" (the frame's WINDOWPLACEMENT record)
// and the child "DockState" (the bars, as SECSaveDockState writes them).
//
// The names of the stored workspaces are a list under the manager's key, in
// its subkey "WorkspaceList", as the strings "Workspace0", "Workspace1" ...,
// at most kSECWorkspaceListLength of them (one for each of the framework's
// favourite slots and toolbar buttons).
#pragma once

#include <mfc/collections.h>
#include <mfc/frame.h>
#include <toolkit/persistent_tree.h>
#include <toolkit/toolkit_export.h>
#include <win32/registry.h>

constexpr int kSECWorkspaceListLength = 8;

class TOOLKIT_API SECWorkspaceManagerEx : public CObject {
    DECLARE_DYNCREATE(SECWorkspaceManagerEx)
public:
    SECWorkspaceManagerEx();
    ~SECWorkspaceManagerEx() override;

    // The main frame whose desktop is saved and restored; not owned.
    void SetFrame(CFrameWnd* frame) { m_pFrame = frame; }
    CFrameWnd* GetFrame() const { return m_pFrame; }

    // Where the workspaces are kept: the key (kept with a trailing "\") under
    // root (HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE).
    void SetRegistryKey(LPCSTR key, HKEY root = HKEY_CURRENT_USER);
    const CString& GetRegistryKey() const { return m_strRegKey; }
    HKEY GetRegistryRoot() const { return m_hRegRoot; }
    int GetWorkspaceListLength() const { return m_nListLength; }

    // TRUE when the last load moved a window that lay on no screen back onto
    // the desktop.
    BOOL GetOffScreenFlag() const { return m_bOffScreen; }
    void SetOffScreenFlag(BOOL offScreen) { m_bOffScreen = offScreen; }

    // The overridable operations keep the order of the slots that derived
    // managers rely on: loading before saving for each part.
    // Puts the frame back as the node under root records it. A placement
    // record that cannot be read is passed over and the dock state still
    // applied; a placement on no screen comes back on the nearest work area
    // and sets the off-screen flag. FALSE without a frame, a root or the node.
    virtual BOOL LoadMainFrameData(SECPersistentTreeNode* root);
    // Adds the frame's placement and dock state to root, the root of the tree
    // a save is making; FALSE without a frame or a root.
    virtual BOOL SaveMainFrameData(SECPTNFactory& factory, SECPersistentTreeNode* root);

    // Appends the stored names in list order, passing over entries that are
    // missing or not text; FALSE (names unchanged) when the list's key
    // cannot be opened for reading.
    virtual BOOL ReadWorkspaceList(CStringList& names);
    // Replaces the stored list by the first GetWorkspaceListLength() names,
    // as one write-out of the registry: a crash leaves the old list or the
    // new one, never an empty or partial one. FALSE (the old list kept) when
    // the key cannot be written.
    virtual BOOL WriteWorkspaceList(CStringList& names);

private:
    CString ListKey() const;

    CFrameWnd* m_pFrame = nullptr;
    CString m_strRegKey;
    HKEY m_hRegRoot = HKEY_CURRENT_USER;
    int m_nListLength = kSECWorkspaceListLength;
    BOOL m_bOffScreen = FALSE;
};
