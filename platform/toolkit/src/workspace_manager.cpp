#include <toolkit/workspace_manager.h>

#include "screen_fit.h"

#include <toolkit/dock_state.h>
#include <toolkit/registry_key.h>

#include <win32/error.h>

namespace {

constexpr const char* kMainFrameNode = "MainFrameState";
constexpr const char* kPlacementEntry = "WindowPlacement";
constexpr const char* kDockStateNode = "DockState";
constexpr const char* kListSubkey = "WorkspaceList";

CString ListEntry(int index)
{
    CString name;
    name.Format("Workspace%d", index);
    return name;
}

// A record from storage is applied only when it describes a window that can
// be shown: a restored desktop never hides its own main frame.
bool Usable(const WINDOWPLACEMENT& wp)
{
    constexpr LONG far = 1 << 20;
    const RECT& r = wp.rcNormalPosition;
    const bool shown = wp.showCmd == SW_SHOWNORMAL || wp.showCmd == SW_SHOWMAXIMIZED ||
                       wp.showCmd == SW_SHOWMINIMIZED;
    return shown && r.left > -far && r.top > -far && r.right < far && r.bottom < far && r.right > r.left &&
           r.bottom > r.top;
}

} // namespace

IMPLEMENT_DYNCREATE(SECWorkspaceManagerEx, CObject)

SECWorkspaceManagerEx::SECWorkspaceManagerEx() = default;

SECWorkspaceManagerEx::~SECWorkspaceManagerEx() = default;

BOOL SECWorkspaceManagerEx::SaveMainFrameData(SECPTNFactory& factory, SECPersistentTreeNode* root)
{
    if (m_pFrame == nullptr || root == nullptr)
        return FALSE;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    if (!m_pFrame->GetWindowPlacement(&wp))
        return FALSE;
    SECPersistentTreeNode* node = factory.CreateNode(kMainFrameNode, root);
    node->SetRawValue(kPlacementEntry, &wp, sizeof(wp));
    SECSaveDockState(*m_pFrame, *factory.CreateNode(kDockStateNode, node));
    return TRUE;
}

BOOL SECWorkspaceManagerEx::LoadMainFrameData(SECPersistentTreeNode* root)
{
    SECPersistentTreeNode* node = root ? root->FindChildNode(kMainFrameNode) : nullptr;
    if (m_pFrame == nullptr || node == nullptr)
        return FALSE;
    WINDOWPLACEMENT wp{};
    if (node->ReadRawValue(kPlacementEntry, &wp, sizeof(wp)) && wp.length == sizeof(wp) && Usable(wp)) {
        const RECT fitted = toolkit::OntoAScreen(wp.rcNormalPosition);
        if (fitted.left != wp.rcNormalPosition.left || fitted.top != wp.rcNormalPosition.top ||
            fitted.right != wp.rcNormalPosition.right || fitted.bottom != wp.rcNormalPosition.bottom) {
            wp.rcNormalPosition = fitted;
            m_bOffScreen = TRUE;
        }
        m_pFrame->SetWindowPlacement(&wp);
    }
    if (const SECPersistentTreeNode* dock = node->FindChildNode(kDockStateNode))
        SECLoadDockState(*m_pFrame, *dock);
    return TRUE;
}

void SECWorkspaceManagerEx::SetRegistryKey(LPCSTR key, HKEY root)
{
    m_strRegKey = key;
    if (!m_strRegKey.IsEmpty() && m_strRegKey[m_strRegKey.GetLength() - 1] != '\\')
        m_strRegKey += "\\";
    m_hRegRoot = root;
}

CString SECWorkspaceManagerEx::ListKey() const { return m_strRegKey + kListSubkey; }

BOOL SECWorkspaceManagerEx::ReadWorkspaceList(CStringList& names)
{
    SECRegistry key;
    if (!key.Connect(m_hRegRoot) || !key.Open(ListKey(), TRUE))
        return FALSE;
    for (int i = 0; i < m_nListLength; ++i) {
        CString name;
        if (key.GetStringValue(ListEntry(i), name))
            names.AddTail(name);
    }
    return TRUE;
}

BOOL SECWorkspaceManagerEx::WriteWorkspaceList(CStringList& names)
{
    // Emptying the key and writing the names is one write-out of the hive.
    win32::RegistryBatch batch;
    SECRegistry key;
    if (!key.Connect(m_hRegRoot) || !key.Create(ListKey()))
        return FALSE;
    if (const LONG rc = RegDeleteTree(key.GetKey(), nullptr); rc != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(rc));
        return FALSE;
    }
    int index = 0;
    for (POSITION pos = names.GetHeadPosition(); pos && index < m_nListLength; ++index)
        if (!key.SetStringValue(ListEntry(index), names.GetNext(pos)))
            return FALSE;
    if (!key.Close())
        return FALSE;
    const LONG rc = batch.Commit();
    if (rc != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(rc));
        return FALSE;
    }
    return TRUE;
}
