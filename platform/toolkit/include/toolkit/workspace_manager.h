// The workspace manager of a main frame: a plug-in of the frame that keeps
// its desktop, by name, in persistent trees so that a named workspace brings
// it back. A workspace's tree (root "Workspace") holds:
//  - "MainFrameState": the raw entry "WindowPlacement" (the frame's
//    WINDOWPLACEMENT record) and the child "DockState" (the bars, as
//    SECSaveDockState writes them);
//  - "ChildFrames": one node per document ("Document000", ...) with the
//    integer "Template" (its template's resource id), the texts
//    "DocumentClass", "ViewClass" and "PathName" and the integer
//    "TemplateIndex"; under it one node per frame ("Frame000", ...) with
//    "IsActiveChildFrame", "FrameState" (the template's frame state) and, by
//    that state, the child's raw "WindowPlacement", a docked view's bar
//    rectangle "DockedViewRect" (raw RECT, screen coordinates), or for a
//    docked view shown floating "DockedViewFloating" 1 and the bar's
//    placement "DockedViewFloatingWP" (raw WINDOWPLACEMENT, screen
//    coordinates).
// Derived managers add nodes of their own through the custom-data and
// frame hooks.
//
// Storage: in registry mode the tree of workspace W is written through a
// registry strategy on "<key>W" under the manager's root; in file mode it is
// the file "W.wsp" in the workspace directory. The names of the stored
// workspaces, the most recently saved first, are a list of at most
// kSECWorkspaceListLength (one for each of the framework's favourite slots
// and toolbar buttons): in registry mode the key's subkey "WorkspaceList",
// in file mode the application profile's section "WorkspaceList", both as
// the strings "Workspace0", "Workspace1" ...
#pragma once

#include <mfc/collections.h>
#include <mfc/doc.h>
#include <mfc/frame.h>
#include <toolkit/persistent_tree.h>
#include <toolkit/ptn_strategy.h>
#include <toolkit/toolkit_export.h>
#include <toolkit/wnd_plugin.h>
#include <win32/registry.h>

#include <functional>

constexpr int kSECWorkspaceListLength = 8;

// The workspace commands the manager handles for its frame.
constexpr UINT ID_WORKSPACE_OPEN = 43008;
constexpr UINT ID_WORKSPACE_SAVE = 43009;
constexpr UINT ID_WORKSPACE_CLOSE = 43012;

// Its dialogs: the list of stored workspaces to open (or delete) one, and
// the name to save under.
constexpr UINT IDD_SEC_WORKSPACE_OPEN = 30930;
constexpr UINT IDD_SEC_WORKSPACE_NAME = 30931;
constexpr int IDC_SEC_WORKSPACE_LIST = 0x7F20;
constexpr int IDC_SEC_WORKSPACE_DELETE = 0x7F21;
constexpr int IDC_SEC_WORKSPACE_NAME = 0x7F22;

class TOOLKIT_API SECWorkspaceManagerEx : public SECWndPlugIn {
    DECLARE_DYNCREATE(SECWorkspaceManagerEx)
public:
    SECWorkspaceManagerEx();
    ~SECWorkspaceManagerEx() override;

    // Plugging into a frame makes it the frame served.
    BOOL PlugInTo(CWnd* wnd) override;
    // The main frame whose desktop is saved and restored; not owned.
    void SetFrame(CFrameWnd* frame) { m_pFrame = frame; }
    CFrameWnd* GetFrame() const { return m_pFrame; }

    // Where the workspaces are kept: the key (kept with a trailing "\") under
    // root (HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE), and whether they are
    // kept in the registry (else in files).
    void SetRegistryKey(LPCSTR key, BOOL registry = TRUE, HKEY root = HKEY_CURRENT_USER);
    const CString& GetRegistryKey() const { return m_strRegKey; }
    HKEY GetRegistryRoot() const { return m_hRegRoot; }
    BOOL IsRegistryStorage() const { return m_bRegistry; }
    // The folder of the workspace files; by default "workspaces" in the
    // user's own tree.
    void SetWorkspaceDirectory(LPCSTR folder) { m_strDirectory = folder; }
    CString GetWorkspaceDirectory() const;
    int GetWorkspaceListLength() const { return m_nListLength; }

    // The workspace open now: its name, and whether one is open.
    const CString& GetWorkspaceName() const { return m_strWorkspace; }
    BOOL IsWorkspaceOpen() const { return m_bWorkspaceOpen; }

    // The desktop's work area that a floating view saved off the screens is
    // centred in; an open takes the primary screen's.
    const CRect& GetWorkArea() const { return m_rcWorkArea; }
    void SetWorkArea(const CRect& area) { m_rcWorkArea = area; }
    // TRUE when the last open moved a window that lay on no screen back onto
    // the desktop.
    BOOL GetOffScreenFlag() const { return m_bOffScreen; }
    void SetOffScreenFlag(BOOL offScreen) { m_bOffScreen = offScreen; }
    // Set by a command handler that changed the desktop: once the command
    // is handled the manager refreshes the frame's title and menu bar and
    // clears the flag.
    BOOL GetPostCommandState() const { return m_bPostCommandState; }
    void SetPostCommandState(BOOL state) { m_bPostCommandState = state; }

    // A name a workspace can be stored under: not empty, at most 128
    // bytes, without "\", "/" or control characters, not "." or "..", and
    // not the name of the list's own key.
    static BOOL IsValidWorkspaceName(LPCSTR name);
    // Removes the stored workspace and its name from the list; the open
    // workspace stays open. FALSE when it cannot be removed.
    BOOL DeleteWorkspace(const CString& name);

    // The overridable operations, in the order of their slots that derived
    // managers rely on.

    // Closes the desktop's documents (after CanCloseDesktop) and forgets the
    // open workspace, saving nothing; FALSE without a frame or when the
    // documents may not close.
    virtual BOOL CloseWorkspace();
    // Saves the desktop as the workspace name (an empty name asks one) and
    // puts the name first in the list; FALSE (nothing stored) when the name
    // is refused or the tree cannot be written.
    virtual BOOL SaveWorkspace(CString name);
    // Reads the workspace name (an empty name lets the user choose one) and
    // puts the desktop back as it holds it. Unless merge, the desktop's
    // documents close first; with merge the workspace's windows join them
    // and a document already open for the same template and path gets the
    // workspace's frames. FALSE, with the desktop unchanged, when the
    // workspace cannot be read.
    virtual BOOL OpenWorkspace(CString name, BOOL merge = FALSE);
    // Opens the workspace saved last (the first of the list); FALSE when
    // there is none. guarded is the derived managers' business.
    virtual BOOL OpenLastWorkspace(BOOL guarded = FALSE, BOOL merge = FALSE);
    // Where workspace name is stored, owned by the caller (see above).
    virtual SECPTNStrategy* CreateStrategy(const CString& name);
    // Hooks for derived managers' own nodes under the root, run after the
    // frames are saved and loaded; the manager itself keeps none.
    virtual void LoadCustomData(SECPersistentTreeNode* root, BOOL merge);
    virtual void SaveCustomData(SECPTNFactory& factory, SECPersistentTreeNode* root, CString name);
    // Whether the desktop's documents may close for the workspace name
    // (before an open replaces them and at a close): modified documents ask
    // the user; FALSE when one is not let go.
    virtual BOOL CanCloseDesktop(const CString& name, BOOL merge);
    // Whether a frame of a document is saved: all three given, the frame
    // one of the main frame's (not the main frame itself), and the
    // document's template one of the application's whose document and view
    // can be made again.
    virtual BOOL CanSaveChildFrame(CDocument* doc, CView* view, CFrameWnd* frame);
    // Makes a frame of the template for *doc, making the document first when
    // *doc is null (opened from pathName, or new when that is empty; with
    // merge an open document of the template and path is taken). The frame
    // has its view but no initial update yet; FALSE, with nothing left, when
    // the document or the frame and its view cannot be made.
    virtual BOOL CreateChildFrame(SECPersistentTreeNode* frameNode, CDocTemplate* tmpl, LPCSTR pathName,
                                  CDocument** doc, CFrameWnd** frame, BOOL merge);
    // Puts the frame back as the node under root records it. A placement
    // record that cannot be read is passed over and the dock state still
    // applied; a placement on no screen comes back on the nearest work area
    // and sets the off-screen flag. FALSE without a frame, a root or the node.
    virtual BOOL LoadMainFrameData(SECPersistentTreeNode* root);
    // Adds the frame's placement and dock state to root, the root of the tree
    // a save is making; FALSE without a frame or a root.
    virtual BOOL SaveMainFrameData(SECPTNFactory& factory, SECPersistentTreeNode* root);
    // Reopens the frames under root's "ChildFrames", document by document,
    // the frames of one document on one document, the active frame last so
    // that it ends up active; a docked frame gets its initial update here.
    // A frame that cannot be made again is passed over. FALSE without the
    // node.
    virtual BOOL LoadChildFrames(SECPersistentTreeNode* root, BOOL merge);
    // Reopens the frame of the node: its document (*doc, made when null)
    // and frame (*frame) through CreateChildFrame; an MDI child gets its
    // initial update and placement, a docked view is docked at its side (its
    // initial update is the caller's), a floating one is floated
    // (RestoreFloatingView). FALSE when the template is gone or the frame
    // cannot be made.
    virtual BOOL LoadChildFrame(SECPersistentTreeNode* node, CDocument** doc, CFrameWnd** frame, BOOL merge);
    // Writes the frame's node under docNode and answers it.
    virtual SECPersistentTreeNode* SaveChildFrame(CDocument* doc, CView* view, CFrameWnd* frame, BOOL active,
                                                  SECPTNFactory& factory, SECPersistentTreeNode* docNode);
    // A docked view shown floating: the document's first view gets its
    // initial update and its bar floats at the stored placement, centred in
    // the work area (and the off-screen flag set) when the placement's
    // corner lies on no screen's work area. FALSE when the node has no
    // "DockedViewFloating".
    virtual BOOL RestoreFloatingView(SECPersistentTreeNode* node, CDocument* doc);
    // Appends the stored names in list order, passing over entries that are
    // missing or not text; FALSE (names unchanged) when the list's key
    // cannot be opened for reading.
    virtual BOOL ReadWorkspaceList(CStringList& names);
    // Replaces the stored list by the first GetWorkspaceListLength() names,
    // as one write-out: a crash leaves the old list or the new one, never an
    // empty or partial one. FALSE (the old list kept) when it cannot be
    // written.
    virtual BOOL WriteWorkspaceList(CStringList& names);
    // Adds the node "ChildFrames" to root with every frame CanSaveChildFrame
    // lets be saved.
    virtual BOOL SaveChildFrames(SECPTNFactory& factory, SECPersistentTreeNode* root);

    // The commands.
    void OnWorkspaceOpen();
    void OnWorkspaceSave();
    void OnWorkspaceClose();
    void OnUpdateWorkspaceClose(CCmdUI* cmdUI);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    DECLARE_MESSAGE_MAP()

protected:
    // The dialogs: the workspace chosen to open (the list offers deleting
    // one too), the name to save under; FALSE when the user cancels.
    virtual BOOL AskWorkspaceToOpen(CString& name);
    virtual BOOL AskWorkspaceName(CString& name);
    // The template a document node names, or null when it is gone.
    CDocTemplate* FindTemplate(const SECPersistentTreeNode* docNode) const;
    // The key of the list in registry mode.
    CString ListKey() const;
    // Hands load each frame node under root's "ChildFrames", document by
    // document, with the document the first frame of its document made
    // (null until then), the active frame last so that it ends up active; a
    // tree that marks several active loses none of them. FALSE without the
    // node.
    BOOL ForEachStoredFrame(SECPersistentTreeNode* root,
                            const std::function<void(SECPersistentTreeNode* node, CDocument** doc)>& load);

    CFrameWnd* m_pFrame = nullptr;
    CString m_strRegKey;
    HKEY m_hRegRoot = HKEY_CURRENT_USER;
    BOOL m_bRegistry = TRUE;
    CString m_strDirectory;
    CString m_strWorkspace;
    BOOL m_bWorkspaceOpen = FALSE;
    int m_nListLength = kSECWorkspaceListLength;
    CRect m_rcWorkArea;
    BOOL m_bOffScreen = FALSE;
    BOOL m_bPostCommandState = FALSE;

private:
    void RefreshFrame();
    void CloseDocuments();
    BOOL PutFirstInList(const CString& name);
};
