/*
 * Opens, saves and closes named desktops on top of the toolkit's workspace manager, adding the
 * main frame's data source, the grids' settings and a guard around the automatic load. Most
 * methods do their own step and hand the rest to the base class, so whether that step stands
 * before or after the base call matters. Values for a view about to be created travel through
 * static members of CDBView and CDBDoc, set just before the base call. The guard lives in the
 * registry: a failure mark is set before the load and cleared once it returns.
 */
#include <mxe/app.h>
#include <mxe/dbdoc.h>
#include <mxe/dbview.h>
#include <mxe/mainframe.h>
#include <mxe/saveload.h>
#include <mxe/workspace.h>

#include <gridkit/view/longop.h>
#include <toolkit/doc_docking.h>

#include <mfc/app.h>
#include <mfc/services.h>
#include <win32/error.h>
#include <win32/registry.h>

IMPLEMENT_DYNCREATE(CWorkspaceManager, SECWorkspaceManagerEx)

namespace {

constexpr const char* kLastWorkspace = "Last Workspace";
constexpr const char* kAutoLoadFailed = "Auto Load Failed";
constexpr const char* kCustomLoad = "CustomLoad";
constexpr const char* kMainFrameData = "MainFrameData";
constexpr const char* kGridData = "GridData";
constexpr const char* kDocNumber = "DocNumber";
constexpr DWORD kLongOperationDelay = 1500;

CString String(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// A main window that is no frame, or whose handle is already gone, is passed over, so this may be
// called while the program is closing down.
void RefreshMainTitle()
{
    if (CWnd* main = AfxGetMainWnd())
        if (auto* frame = dynamic_cast<CFrameWnd*>(main); frame && ::IsWindow(frame->m_hWnd))
            frame->OnUpdateFrameTitle(TRUE);
}

// A workspace operation shows its text in the status bar at once, and
// leaves the kit's delay as the grids expect it.
class WorkspaceOperation {
public:
    explicit WorkspaceOperation(UINT text)
    {
        // The delay set next is static, shared by all long operations and not just this one, which
        // is why the destructor has to put it back. It puts back the fixed 1500 and not the value
        // found here, so when two of these objects nest, the inner one's end restores the delay
        // for the outer one too.
        m_operation.SetStatusText(String(text));
        CGXLongOperation::SetTicksFirstTime(0);
    }
    ~WorkspaceOperation() { CGXLongOperation::SetTicksFirstTime(kLongOperationDelay); }

private:
    CGXLongOperation m_operation;
};

// The values the guard of the automatic load keeps in the workspaces' key.
class LastWorkspaceKey {
public:
    LastWorkspaceKey(const CString& key, bool create)
    {
        // Only a writer creates the key. A reader that finds none is left with a null handle,
        // which the methods below take as nothing recorded and nothing to write.
        const LONG rc = create
            ? RegCreateKeyEx(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr)
            : RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_ALL_ACCESS, &m_key);
        if (rc != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~LastWorkspaceKey()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    // A copy would close the same handle a second time.
    LastWorkspaceKey(const LastWorkspaceKey&) = delete;
    LastWorkspaceKey& operator=(const LastWorkspaceKey&) = delete;

    CString Name() const
    {
        char text[1024] = {};
        // One byte is held back so that the zeroed buffer still ends the text when the stored
        // string has no terminator. A value longer than 1023 bytes fails the query and reads as no
        // name.
        DWORD size = sizeof text - 1, type = 0;
        if (m_key == nullptr ||
            RegQueryValueEx(m_key, kLastWorkspace, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
                ERROR_SUCCESS ||
            type != REG_SZ)
            return CString();
        return CString(text);
    }
    DWORD Failed() const
    {
        DWORD value = 0, size = sizeof value, type = 0;
        // A missing key, a missing value or one of another type reads as 0, which means no
        // unfinished load.
        if (m_key == nullptr ||
            RegQueryValueEx(m_key, kAutoLoadFailed, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD)
            return 0;
        return value;
    }
    void SetName(const CString& name)
    {
        // The size of a REG_SZ value counts its terminator: a four-letter name is written as five
        // bytes.
        if (m_key)
            RegSetValueEx(m_key, kLastWorkspace, 0, REG_SZ, reinterpret_cast<const BYTE*>(name.GetString()),
                          static_cast<DWORD>(name.GetLength() + 1));
    }
    // Written out as it is set: a load that ends the process leaves it.
    void SetFailed(DWORD value)
    {
        if (m_key) {
            RegSetValueEx(m_key, kAutoLoadFailed, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
            RegFlushKey(m_key);
        }
    }

private:
    HKEY m_key = nullptr;
};

} // namespace

CWorkspaceManager::CWorkspaceManager() = default;

CWorkspaceManager::~CWorkspaceManager() = default;

// CreateStrategy appends a workspace name straight to m_strRegKey, so that string may end in a
// backslash. One trailing backslash is dropped here to name the key itself: "A\B\" becomes "A\B".
// The empty test comes first because the index would otherwise be -1.
CString CWorkspaceManager::OwnKey() const
{
    CString key = m_strRegKey;
    if (!key.IsEmpty() && key[key.GetLength() - 1] == '\\')
        key = key.Left(key.GetLength() - 1);
    return key;
}

// Presets live under HKEY_LOCAL_MACHINE and a user's own workspaces under HKEY_CURRENT_USER, so
// the switch changes both the key and the root that later reads and writes use. Without an
// application object only the flag changes.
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

// --- Open, save, close -------------------------------------------------------

BOOL CWorkspaceManager::CloseWorkspace()
{
    CWinApp* app = AfxGetApp();
    // Saving on close is the default: it holds when the option was never stored and when there is
    // no application object.
    const BOOL autoSave = app ? app->GetProfileInt(gszOptions, gszAutoSave, 1) != 0 : TRUE;
    if (autoSave && !m_bPresetMode && !m_bAutoLoading) {
        // A desktop never saved under a name is the user's default one, in
        // the user's language.
        if (m_bWorkspaceOpen)
            SECWorkspaceManagerEx::SaveWorkspace(m_strWorkspace);
        else
            SaveWorkspace(String(IDS_MXE_DEFAULT_WORKSPACE));
    }
    // The bars are reset only after the save above. The other way round, the save would find the
    // default docking in place of the user's.
    if (auto* frame = dynamic_cast<CMXEMainFrame*>(m_pFrame))
        frame->DefaultDockState();
    const BOOL closed = SECWorkspaceManagerEx::CloseWorkspace();
    RefreshMainTitle();
    return closed;
}

BOOL CWorkspaceManager::SaveWorkspace(CString name)
{
    BOOL saved = FALSE;
    {
        // The inner block ends the operation before the title is refreshed, so the status text and
        // the zero delay last no longer than the save itself.
        WorkspaceOperation operation(IDS_MXE_SAVING_WORKSPACE);
        saved = SECWorkspaceManagerEx::SaveWorkspace(name);
    }
    RefreshMainTitle();
    return saved;
}

BOOL CWorkspaceManager::OpenWorkspace(CString name, BOOL merge)
{
    // The work area and the off-screen flag are renewed for each open. The flag is looked at once
    // after the base call, so the user gets one message however many windows were moved.
    SystemParametersInfo(SPI_GETWORKAREA, 0, &m_rcWorkArea, 0);
    m_bOffScreen = FALSE;
    WorkspaceOperation operation(IDS_MXE_OPENING_WORKSPACE);
    const BOOL opened = SECWorkspaceManagerEx::OpenWorkspace(name, merge);
    // The operation object lives until the return, so the delay is put back by hand before a
    // message box can hold this method up. The destructor then sets the same value again, which
    // does no harm.
    CGXLongOperation::SetTicksFirstTime(kLongOperationDelay);
    if (m_bOffScreen)
        AfxMessageBox(IDS_MXE_OFF_SCREEN, MB_OK | MB_ICONINFORMATION);
    RefreshMainTitle();
    return opened;
}

BOOL CWorkspaceManager::OpenLastWorkspace(BOOL guarded, BOOL merge)
{
    CMXEApp* app = GetApp();
    // Without the guard, an application or a logged-in user, there is no per-user record to
    // consult and the toolkit's own choice of the last workspace applies.
    if (!guarded || app == nullptr || app->GetUserID().IsEmpty())
        return SECWorkspaceManagerEx::OpenLastWorkspace(guarded, merge);
    LastWorkspaceKey key(OwnKey(), false);
    CString name = key.Name();
    // A mark still standing means the previous guarded load never returned. Declining clears both
    // the name and the mark, so the next start neither opens that workspace nor asks again.
    if (!name.IsEmpty() && key.Failed() != 0) {
        CString question;
        question.Format(String(IDS_MXE_AUTO_LOAD_FAILED), name.GetString());
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            key.SetName(CString());
            key.SetFailed(0);
            return FALSE;
        }
    }
    // The user's last workspace is the one recorded; with none recorded
    // (a new user, or one who declined an unfinished load) nothing opens,
    // whatever the list of saved workspaces holds.
    if (name.IsEmpty())
        return FALSE;
    // The mark must be written before the load and cleared straight after it, whatever the result.
    // An open that merely returns FALSE therefore leaves no mark; one that ends the process leaves
    // it at 1 for the next start to find.
    key.SetFailed(1);
    const BOOL opened = OpenWorkspace(name, merge);
    key.SetFailed(0);
    return opened;
}

SECPTNStrategy* CWorkspaceManager::CreateStrategy(const CString& name)
{
    if (!m_bRegistry)
        return SECWorkspaceManagerEx::CreateStrategy(name);
    return new MXEPTNStrategyRegistry(m_strRegKey + name, m_hRegRoot);
}

// --- The framework's nodes ---------------------------------------------------

void CWorkspaceManager::SaveCustomData(SECPTNFactory& factory, SECPersistentTreeNode* root, CString name)
{
    CMXEApp* app = GetApp();
    if (app && !app->GetUserID().IsEmpty()) {
        // The name recorded here is the one OpenLastWorkspace reads back. The key is created if
        // need be, since a user's first save may come before it exists, and the name is recorded
        // even when there is no tree to fill.
        LastWorkspaceKey key(OwnKey(), true);
        key.SetName(name);
    }
    if (root == nullptr)
        return;
    CNonViewLoadSave::DoSaveWorkspaceInfo(factory.CreateNode(kCustomLoad, root), factory);
}

void CWorkspaceManager::LoadCustomData(SECPersistentTreeNode* root, BOOL)
{
    if (SECPersistentTreeNode* custom = root ? root->FindChildNode(kCustomLoad) : nullptr)
        CNonViewLoadSave::DoLoadWorkspaceInfo(custom);
}

BOOL CWorkspaceManager::SaveMainFrameData(SECPTNFactory& factory, SECPersistentTreeNode* root)
{
    if (root != nullptr)
        if (CMXEMainFrame* frame = dynamic_cast<CMXEMainFrame*>(m_pFrame))
            frame->SetWorkspace(factory.CreateNode(kMainFrameData, root));
    return SECWorkspaceManagerEx::SaveMainFrameData(factory, root);
}

// The data source is restored before the base class restores its part of the main frame. If the
// frame cannot take the stored data source, the method returns FALSE and that part is not loaded.
BOOL CWorkspaceManager::LoadMainFrameData(SECPersistentTreeNode* root)
{
    // The stored data source is read back; a workspace without the node
    // keeps the data source there is, so an older workspace never logs the
    // user out.
    if (SECPersistentTreeNode* data = root ? root->FindChildNode(kMainFrameData) : nullptr)
        if (CMXEMainFrame* frame = dynamic_cast<CMXEMainFrame*>(m_pFrame); frame && !frame->GetWorkspace(data))
            return FALSE;
    return SECWorkspaceManagerEx::LoadMainFrameData(root);
}

// --- Frames ------------------------------------------------------------------

BOOL CWorkspaceManager::LoadChildFrames(SECPersistentTreeNode* root, BOOL merge)
{
    // The toolkit's order without its initial update of docked frames.
    return ForEachStoredFrame(root, [&](SECPersistentTreeNode* node, CDocument** doc) {
        // The result of the load is not passed on, so a frame that cannot be restored does not
        // keep the following ones from being tried.
        CFrameWnd* frame = nullptr;
        LoadChildFrame(node, doc, &frame, merge);
    });
}

BOOL CWorkspaceManager::LoadChildFrame(SECPersistentTreeNode* node, CDocument** doc, CFrameWnd** frame, BOOL merge)
{
    SECPersistentTreeNode* grid = node ? node->FindChildNode(kGridData) : nullptr;
    // The document and view are created inside the base call, where nothing can be handed to them
    // directly. Their procedure parameters and document number are therefore left in static
    // members beforehand.
    if (grid != nullptr) {
        CDBView::LoadProcParms(grid);
        CDBDoc::m_nLoadDocNumber = grid->GetIntValue(kDocNumber, 0);
    }
    const BOOL made = SECWorkspaceManagerEx::LoadChildFrame(node, doc, frame, merge);
    // The number is cleared as soon as the base call returns, made or not, so a document opened
    // later by other means does not take it over.
    CDBDoc::m_nLoadDocNumber = 0;
    if (!made) {
        // Parameters no view took must not reach the next one that opens.
        CDBView::m_initProcParmsFields.RemoveAll();
        CDBView::m_initProcParmsValues.RemoveAll();
        return FALSE;
    }
    if (doc == nullptr || frame == nullptr || *doc == nullptr)
        return TRUE;
    if (*frame != nullptr)
        if (auto* tmpl = dynamic_cast<SECMultiDocTemplate*>((*doc)->GetDocTemplate())) {
            // A frame that is neither an MDI child nor floating has had no initial update yet,
            // because LoadChildFrames leaves it out. It is done here, before the views read their
            // stored settings below.
            const int state = tmpl->GetFrameState(*frame);
            if (state != SEC_FRAMESTATE_MDICHILD && state != SEC_FRAMESTATE_FLOATING)
                tmpl->InitialUpdateFrame(*frame, *doc, TRUE);
        }
    if (grid == nullptr)
        return TRUE;
    BOOL loaded = TRUE;
    // Views that are no CSaveLoad are skipped, and the first one that fails to load ends the loop
    // and makes the whole frame's result FALSE.
    for (POSITION pos = (*doc)->GetFirstViewPosition(); pos && loaded;)
        if (auto* saver = dynamic_cast<CSaveLoad*>((*doc)->GetNextView(pos)))
            loaded = saver->LoadWorkspaceInfo(grid);
    return loaded;
}

SECPersistentTreeNode* CWorkspaceManager::SaveChildFrame(CDocument* doc, CView* view, CFrameWnd* frame, BOOL active,
                                                         SECPTNFactory& factory, SECPersistentTreeNode* docNode)
{
    SECPersistentTreeNode* node = SECWorkspaceManagerEx::SaveChildFrame(doc, view, frame, active, factory, docNode);
    auto* saver = view ? dynamic_cast<CSaveLoad*>(view) : nullptr;
    if (node == nullptr || saver == nullptr)
        return node;
    // The grid's node hangs below the frame node the base class made, which is where
    // LoadChildFrame looks for it. A document that is no CDBDoc stores number 0, the same value
    // the load falls back on.
    SECPersistentTreeNode* grid = factory.CreateNode(kGridData, node);
    auto* dbDoc = dynamic_cast<CDBDoc*>(doc);
    grid->SetIntValue(kDocNumber, dbDoc ? dbDoc->m_nDocNumber : 0);
    saver->SaveWorkspaceInfo(grid, factory);
    return node;
}

BOOL CWorkspaceManager::RestoreFloatingView(SECPersistentTreeNode* node, CDocument* doc)
{
    // The toolkit's tests the bar's corner against every screen's work
    // area, not only the primary's, and centres a bar that lies on none in
    // the work area read as the open began.
    return SECWorkspaceManagerEx::RestoreFloatingView(node, doc);
}

// --- The hooks the framework does not need -----------------------------------

BOOL CWorkspaceManager::CanCloseDesktop(const CString&, BOOL) { return TRUE; }

BOOL CWorkspaceManager::CanSaveChildFrame(CDocument* doc, CView* view, CFrameWnd* frame)
{
    return doc != nullptr && view != nullptr && frame != nullptr;
}

BOOL CWorkspaceManager::CreateChildFrame(SECPersistentTreeNode* frameNode, CDocTemplate* tmpl, LPCSTR pathName,
                                         CDocument** doc, CFrameWnd** frame, BOOL merge)
{
    return SECWorkspaceManagerEx::CreateChildFrame(frameNode, tmpl, pathName, doc, frame, merge);
}

// --- The list ----------------------------------------------------------------

BOOL CWorkspaceManager::ReadWorkspaceList(CStringList& names)
{
    if (!m_bRegistry)
        return SECWorkspaceManagerEx::ReadWorkspaceList(names);
    HKEY key = nullptr;
    if (RegOpenKeyEx(m_hRegRoot, ListKey(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return FALSE;
    // Each slot is tried on its own, so a gap does not end the list: with Workspace0 and
    // Workspace2 stored and a length of 3, two names are added. The size is set anew for every
    // slot because the query overwrites it with the length it read.
    for (int i = 0; i < m_nListLength; ++i) {
        CString entry;
        entry.Format("Workspace%d", i);
        char text[1024] = {};
        DWORD size = sizeof text - 1, type = 0;
        if (RegQueryValueEx(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS &&
            type == REG_SZ)
            names.AddTail(CString(text));
    }
    RegCloseKey(key);
    return TRUE;
}

BOOL CWorkspaceManager::WriteWorkspaceList(CStringList& names)
{
    // The toolkit's replaces the list in one write-out, so a crash never
    // leaves it empty or partial.
    return SECWorkspaceManagerEx::WriteWorkspaceList(names);
}

// --- The strategy --------------------------------------------------------------

MXEPTNStrategyRegistry::MXEPTNStrategyRegistry(LPCSTR key, HKEY root)
    : SECPTNStrategyRegistry(key, root), m_strKey(key), m_hRoot(root)
{
}

MXEPTNStrategyRegistry::~MXEPTNStrategyRegistry() = default;

BOOL MXEPTNStrategyRegistry::ReadNode(SECPersistentTreeNode* node, CStringList& childNames, CStringList& valueNames,
                                      CStringList& values)
{
    if (node == nullptr)
        return FALSE;
    HKEY key = nullptr;
    const LONG rc = RegOpenKeyEx(m_hRoot, GetNodeKey(node), 0, KEY_READ, &key);
    if (rc != ERROR_SUCCESS) {
        // Registry functions return their error and do not set the thread's last error, so it is
        // set here for a caller that asks GetLastError.
        SetLastError(static_cast<DWORD>(rc));
        return FALSE;
    }
    const BOOL read = ReadOpenKey(key, childNames, valueNames, values);
    RegCloseKey(key);
    return read;
}
