// The framework's workspace manager of the main frame. On the toolkit's
// manager it keeps the framework's own nodes of a workspace (the data
// source, each grid view's document number and state, the objects that are
// not views), reads the stored trees with read access only, shows what it
// does in the status bar while a workspace opens or is saved, saves the
// desktop when a workspace closes, reopens the last workspace at log-in with
// a guard against a load that never finished, and offers the favourite and
// preset workspaces with their menus.
#pragma once

#include <MXE/MXE_export.h>

#include <mfc/collections.h>
#include <mfc/dialog.h>
#include <toolkit/ptn_strategy.h>
#include <toolkit/workspace_manager.h>

// The commands of the favourite and preset workspaces: favourite i is
// 43031 + i (43031 also anchors the favourites' popup, and 43039, one past
// the last slot, opens nothing), preset i is 25018 + i (25018 anchors the
// presets' popup).
constexpr UINT ID_WORKSPACE_FAVORITE = 43031;
constexpr UINT ID_WORKSPACE_FAVORITE_RANGE_LAST = 43039;
constexpr UINT ID_CLEAR_FAVORITES = 25014;
constexpr UINT ID_WORKSPACE_PRESET = 25018;
constexpr UINT ID_WORKSPACE_PRESET_LAST = 25025;
// Strings of the workspaces.
constexpr UINT IDS_MXE_SAVING_WORKSPACE = 215;
constexpr UINT IDS_MXE_OPENING_WORKSPACE = 216;
constexpr UINT IDS_MXE_OFF_SCREEN = 221;
constexpr UINT IDS_MXE_DEFAULT_WORKSPACE = 223;
constexpr UINT IDS_MXE_EMPTY_FAVORITE = 280;
constexpr UINT IDS_MXE_CLEAR_FAVORITES = 281;
constexpr UINT IDS_MXE_AUTO_LOAD_FAILED = 282;
// The dialog that clears favourite slots.
constexpr UINT IDD_MXE_WORKSPACE_FAVORITES = 275;
constexpr int IDC_MXE_FAVORITE_LIST = 1014;
constexpr int IDC_MXE_FAVORITE_REMOVE = 1016;

// The registry strategy of the framework's workspaces: it reads a node's key
// with read access only and never creates it, so that workspaces in a key
// the user may not write (the machine's presets) still open.
class MXE_API MXEPTNStrategyRegistry : public SECPTNStrategyRegistry {
public:
    MXEPTNStrategyRegistry(LPCSTR key, HKEY root);
    ~MXEPTNStrategyRegistry() override;

protected:
    BOOL ReadNode(SECPersistentTreeNode* node, CStringList& childNames, CStringList& valueNames,
                  CStringList& values) override;

public:
    CString m_strKey;
    HKEY m_hRoot;
};

class MXE_API CWorkspaceManager : public SECWorkspaceManagerEx {
    DECLARE_DYNCREATE(CWorkspaceManager)
public:
    CWorkspaceManager();
    ~CWorkspaceManager() override;

    // The toolkit manager's operations, overridden in the order of their
    // slots.
    BOOL CloseWorkspace() override;
    BOOL SaveWorkspace(CString name) override;
    BOOL OpenWorkspace(CString name, BOOL merge = FALSE) override;
    BOOL OpenLastWorkspace(BOOL guarded = FALSE, BOOL merge = FALSE) override;
    SECPTNStrategy* CreateStrategy(const CString& name) override;
    void LoadCustomData(SECPersistentTreeNode* root, BOOL merge) override;
    void SaveCustomData(SECPTNFactory& factory, SECPersistentTreeNode* root, CString name) override;
    BOOL CanCloseDesktop(const CString& name, BOOL merge) override;
    BOOL CanSaveChildFrame(CDocument* doc, CView* view, CFrameWnd* frame) override;
    BOOL CreateChildFrame(SECPersistentTreeNode* frameNode, CDocTemplate* tmpl, LPCSTR pathName, CDocument** doc,
                          CFrameWnd** frame, BOOL merge) override;
    BOOL LoadMainFrameData(SECPersistentTreeNode* root) override;
    BOOL SaveMainFrameData(SECPTNFactory& factory, SECPersistentTreeNode* root) override;
    BOOL LoadChildFrames(SECPersistentTreeNode* root, BOOL merge) override;
    BOOL LoadChildFrame(SECPersistentTreeNode* node, CDocument** doc, CFrameWnd** frame, BOOL merge) override;
    SECPersistentTreeNode* SaveChildFrame(CDocument* doc, CView* view, CFrameWnd* frame, BOOL active,
                                          SECPTNFactory& factory, SECPersistentTreeNode* docNode) override;
    BOOL RestoreFloatingView(SECPersistentTreeNode* node, CDocument* doc) override;
    BOOL ReadWorkspaceList(CStringList& names) override;
    BOOL WriteWorkspaceList(CStringList& names) override;

    // Set while the application reopens the last workspace at log-in; a
    // close meanwhile saves nothing.
    void SetAutoLoading(BOOL autoLoading) { m_bAutoLoading = autoLoading; }
    BOOL IsAutoLoading() const { return m_bAutoLoading; }
    // On: the application's "Workspaces" under HKEY_LOCAL_MACHINE; off: the
    // user's workspaces under HKEY_CURRENT_USER.
    void SetPresetMode(BOOL on);
    BOOL IsPresetMode() const { return m_bPresetMode; }

    // The favourite slots, stored per user under "Favorite Workspaces".
    // All N slots, empty ones included.
    BOOL GetFavorites(CStringList& out);
    // Slot i, empty when the slot holds none or i is no slot.
    CString GetFavorite(int i);
    // The working copy m_favorites from the stored slots.
    void LoadFavorites();
    // Makes the current workspace favourite i and stores every slot.
    void SetFavorite(int i);
    // The i-th name of the preset list, empty when there is none.
    CString GetPresetName(int i);

    BOOL OnOpenFavorite(UINT id);
    void OnUpdateFavorites(CCmdUI* cmdUI);
    void OnClearFavorites();
    void OnUpdatePresets(CCmdUI* cmdUI);
    BOOL OnOpenPreset(UINT id);

    DECLARE_MESSAGE_MAP()

    BOOL m_bAutoLoading = FALSE;
    CStringArray m_favorites;
    BOOL m_bPresetMode = FALSE;

private:
    // The slots as stored; all empty when none are.
    void ReadFavorites(CStringArray& stored);
    // The manager's key without its trailing "\".
    CString OwnKey() const;
};

// Clears favourite slots: one line per slot, Remove empties the selected
// one, OK stores the slots.
class MXE_API CWorkspaceFavDlg : public CDialog {
public:
    explicit CWorkspaceFavDlg(CWnd* parent = nullptr);

    // Appends the names to the dialog's slots.
    void SetFavorites(CStringArray& names);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnSelChange();
    void OnRemove();

    DECLARE_MESSAGE_MAP()

    CButton m_btnRemove;
    CButton m_btnOK;
    CListBox m_lstFavorites;
    BOOL m_bChanged = FALSE;
    CStringArray m_favorites;

private:
    void Fill();
    void Enable();
};
