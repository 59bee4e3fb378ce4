// The application's keys, profile switching, help file, accessors and its
// commands other than the data source's.
#include <mxe/app.h>
#include <tessaron/tessaron.h>
#include <mxe/doctemplate.h>
#include <mxe/library.h>
#include <mxe/mainframe.h>
#include <mxe/workspace.h>

#include <gridkit/model/param.h>
#include <gridkit/model/properties.h>
#include <gridkit/model/stylesmap.h>
#include <gridkit/view/pagesetup.h>
#include <matrel/matrel.h>
#include <matrel/sharedgrid.h>
#include <mfc/dialog.h>
#include <mfc/filefind.h>
#include <mfc/frame.h>
#include <mfc/menu.h>
#include <mfc/services.h>
#include <utilities/localeformats.h>
#include <win32/module.h>

// Keeps the application's settings and workspaces apart per user and reaches shared objects
// through the main frame. Registry paths are built in steps, application, user, then workspaces,
// and SetUserRegistryKey hands the result to the workspace manager, so it has to run again after
// the user changes. Commands that need the manager or the grid settings fetch them through
// GetMainFrame and do nothing when they are absent. Closing down has an order: the workspace goes
// first, while the connection is still up, then the data source, then the base class's own check
// of documents.
IMPLEMENT_DYNAMIC(CMXEApp, CWinApp)

extern "C" {
const char* const gszSoftwareKey = "Software";
const char* const gszCompanyKey = "Marrowfield";
const char* const gszWorkspacesKey = "Workspaces";
// This section name is shared with other parts of the framework, such as the order form's and the
// confirmation level's settings. Renaming a section or an entry leaves values already stored under
// the old name unread.
const char* const gszOptions = "Options";
const char* const gszAutoLoad = "AutoLoad";
const char* const gszAutoSave = "AutoSave";
const char* const gszSaveWindowPos = "SaveWindowPos";
const char* const gszDragDrop = "EnableDragDrop";
const char* const gszFlashDelay = "FlashDelay";
const char* const gszWindowPlacement = "WindowPlacement";
const char* const gszWorkspace = "Workspace";
}

int gnForcedLogoutClosed = 0;

// MFC leaves New and Open for the application to map, so they are routed to CWinApp's handlers
// here; without the two entries these commands would have no handler in the application.
BEGIN_MESSAGE_MAP(CMXEApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_CLOSE_ALL_WINDOWS, OnCloseAllWindows)
ON_UPDATE_COMMAND_UI(ID_CLOSE_ALL_WINDOWS, OnUpdateCloseAllWindows)
ON_COMMAND(ID_DATASOURCE_OPEN, OnDatasourceOpen)
ON_UPDATE_COMMAND_UI(ID_DATASOURCE_OPEN, OnUpdateDatasourceOpen)
ON_COMMAND(ID_DATASOURCE_CLOSE, OnDatasourceClose)
ON_UPDATE_COMMAND_UI(ID_DATASOURCE_CLOSE, OnUpdateDatasourceClose)
ON_COMMAND(ID_FORCED_LOGOUT, OnForcedLogout)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
ON_COMMAND(ID_FILE_PAGE_SETUP, OnFilePageSetup)
ON_COMMAND(ID_HEADER_FOOTER, OnHeaderFooter)
ON_COMMAND(ID_OPEN_PRESET_WORKSPACE, OnOpenPresetWorkspace)
ON_COMMAND(ID_SAVE_PRESET_WORKSPACE, OnSavePresetWorkspace)
ON_UPDATE_COMMAND_UI(ID_SAVE_PRESET_WORKSPACE, OnUpdateSavePresetWorkspace)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

CMXEApp* GetApp() { return dynamic_cast<CMXEApp*>(AfxGetApp()); }

// Null until the application object exists and its main window is a CMXEMainFrame, so callers test
// the result before using it.
CMXEMainFrame* GetMainFrame()
{
    CMXEApp* app = GetApp();
    return app ? dynamic_cast<CMXEMainFrame*>(app->m_pMainWnd) : nullptr;
}

CMXEApp::CMXEApp(LPCSTR appName) : CWinApp(appName)
{
    // The library's resources and classes are in place before the program's
    // start-up looks for them.
    mxe::LibraryModule();
}

CMXEApp::~CMXEApp() = default;

void CMXEApp::LoadProfileSettings() {}

void CMXEApp::SaveProfileSettings() {}

CString CMXEApp::GetAppRegKey()
{
    CString key(gszSoftwareKey);
    key += "\\";
    key += m_pszRegistryKey ? m_pszRegistryKey : "";
    key += "\\";
    key += m_pszAppName ? m_pszAppName : "";
    return key;
}

CString CMXEApp::GetUserRegKey()
{
    CString key = GetAppRegKey();
    CString user = GetUserID();
    if (!user.IsEmpty())
        key += "\\" + user;
    return key;
}

// With registry key "Key", application "App" and user "ann" this gives
// "Software\Key\App\ann\Workspaces"; without a user the "ann" part and its backslash drop out.
CString CMXEApp::GetWorkspaceRegKey() { return GetUserRegKey() + "\\" + gszWorkspacesKey; }

void CMXEApp::SetUserRegistryKey()
{
    // Rebuilt from the base name, not from the current one, so that a change of user replaces the
    // last part: base "App" gives "App\ann" and then "App\bob", not "App\ann\bob".
    m_profileName = m_strBaseProfileName;
    CString user = GetUserID();
    if (!user.IsEmpty())
        m_profileName += "\\" + user;
    m_pszProfileName = m_profileName;
    CMXEMainFrame* frame = GetMainFrame();
    if (frame && frame->m_pWorkspaceMgr)
        frame->m_pWorkspaceMgr->SetRegistryKey(GetWorkspaceRegKey(), TRUE, HKEY_CURRENT_USER);
}

void CMXEApp::SetHelpFile(CString& path)
{
    m_helpFile = path;
    m_pszHelpFilePath = m_helpFile;
}

void CMXEApp::SpecifyHelpFile()
{
    // The help file keeps its folder, so that help opens whatever the
    // current directory is.
    char program[4096] = {};
    DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    CString folder(program, static_cast<int>(length));
    // The later of the two kinds of slash ends the folder. For "C:\App\bin\prog.exe" it is at 10,
    // and Left(11) keeps "C:\App\bin\" with its slash, ready for the pattern. ReverseFind gives -1
    // for a slash that does not occur, so a path with neither yields an empty folder.
    int slash = std::max(folder.ReverseFind('/'), folder.ReverseFind('\\'));
    folder = slash >= 0 ? folder.Left(slash + 1) : CString();
    CString path;
    CFileFind finder;
    if (finder.FindFile(folder + "*.hlp")) {
        // CFileFind has file details to give only after FindNextFile, so it is called even for the
        // first match. Later matches are ignored, and with no match an empty path is set.
        finder.FindNextFile();
        path = finder.GetFilePath();
    }
    SetHelpFile(path);
}

CString CMXEApp::GetUserID() { return ""; }

// Refreshes the printer selection first, then takes being able to create a device context for it
// as the proof that a printer is there. The context is dropped on return.
BOOL CMXEApp::HasPrinters()
{
    UpdatePrinterSelection(FALSE);
    CDC dc;
    return CreatePrinterDC(dc);
}

// Gives the grid only when the active view is a CDBView and also a COLEMatrel; a missing frame, a
// missing view or another kind of view gives null.
COLEMatrel* CMXEApp::GetActiveGrid()
{
    CMXEMainFrame* frame = GetMainFrame();
    CFrameWnd* active = frame ? frame->GetActiveFrame() : nullptr;
    CView* view = active ? active->GetActiveView() : nullptr;
    if (view == nullptr || !view->IsKindOf(RUNTIME_CLASS(CDBView)))
        return nullptr;
    return dynamic_cast<COLEMatrel*>(view);
}

CMXEMainFrame* CMXEApp::CreateMainFrame() { return LoadMainFrame(new CMXEMainFrame); }

CMXEMainFrame* CMXEApp::LoadMainFrame(CMXEMainFrame* frame)
{
    // A frame that failed once its window was made deleted itself as the
    // window went; one that failed before it had a window did not.
    return AfxLoadNewFrame(frame, IDR_MXE_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr) ? frame : nullptr;
}

void CMXEApp::AutoSaveWorkspace()
{
    // The workspace closes at log-out whatever AutoSave says, and the
    // manager's close saves it only when the user's AutoSave allows. Left
    // open, it would be closed at the next log-in under the application's
    // settings, which could save the emptied desktop in its name.
    if (!Connected())
        return;
    CMXEMainFrame* frame = GetMainFrame();
    if (frame && frame->m_pWorkspaceMgr)
        frame->m_pWorkspaceMgr->CloseWorkspace();
}

void CMXEApp::AutoLoadWorkspace()
{
    // Loading is on unless the user has stored 0, since a missing entry reads as 1.
    if (GetProfileInt(gszOptions, gszAutoLoad, 1) == 0)
        return;
    CMXEMainFrame* frame = GetMainFrame();
    auto* manager = frame ? dynamic_cast<CWorkspaceManager*>(frame->m_pWorkspaceMgr) : nullptr;
    if (manager == nullptr)
        return;
    // The flag marks only this one opening as automatic, so it must be cleared again before the
    // user opens a workspace himself.
    manager->SetAutoLoading(TRUE);
    manager->OpenLastWorkspace(TRUE);
    manager->SetAutoLoading(FALSE);
}

int CMXEApp::ExitInstance()
{
    SaveProfileSettings();
    CSharedGrid::Exit();
    m_spTessaron.Release();
    return CWinApp::ExitInstance();
}

BOOL CMXEApp::SaveAllModified()
{
    // Must come before the data source is closed: AutoSaveWorkspace returns at once when there is
    // no connection, and the workspace would then be left open.
    AutoSaveWorkspace();
    if (Connected())
        DoDatasourceClose();
    return CWinApp::SaveAllModified();
}

void CMXEApp::OnAppAbout()
{
    CDialog about(IDD_MXE_ABOUTBOX, m_pMainWnd);
    about.DoModal();
}

void CMXEApp::OnCloseAllWindows() { CloseAllDocuments(TRUE); }

void CMXEApp::OnUpdateCloseAllWindows(CCmdUI* cmdUI)
{
    BOOL any = FALSE;
    // Stops at the first template that has an open document, as one is enough to enable the
    // command.
    for (size_t i = 0; i < GetDocTemplateCount() && !any; ++i)
        any = GetDocTemplate(i)->GetFirstDocPosition() != nullptr;
    cmdUI->Enable(any);
}

void CMXEApp::OnUpdateDatasourceOpen(CCmdUI* cmdUI) { cmdUI->Enable(!Connected()); }

void CMXEApp::OnUpdateDatasourceClose(CCmdUI* cmdUI) { cmdUI->Enable(Connected()); }

void CMXEApp::OnUpdateRecentFileMenu(CCmdUI* cmdUI)
{
    // This handler stands before CWinApp's in the routing. ContinueRouting lets the base's handler
    // go on to fill in the recent files; without it the update would end here with the menu
    // unfilled.
    if (!Connected())
        cmdUI->Enable(FALSE);
    else
        cmdUI->ContinueRouting();
}

void CMXEApp::OnFilePrintSetup()
{
    if (!HasPrinters()) {
        AfxMessageBox(IDS_MXE_NO_PRINTER);
        return;
    }
    CWinApp::OnFilePrintSetup();
}

void CMXEApp::OnFilePageSetup()
{
    CMXEMainFrame* frame = GetMainFrame();
    CGXProperties* shared = frame ? frame->GetGridProperties() : nullptr;
    CGXStylesMap* styles = frame ? frame->GetGridStylesMap() : nullptr;
    if (shared == nullptr || styles == nullptr)
        return;
    // The dialog edits copies, so Cancel leaves the shared settings untouched. OK writes both
    // copies back for the grids that share them, and only then can WriteProfile store the new
    // values as the default.
    CGXProperties properties(*shared);
    CGXStylesMap stylesCopy(*styles);
    BOOL saveDefault = TRUE;
    CGXPageSetupDialog dialog(&properties, &stylesCopy, &saveDefault, UseInch(), m_pMainWnd);
    if (dialog.DoModal() != IDOK)
        return;
    *shared = properties;
    *styles = stylesCopy;
    if (saveDefault)
        shared->WriteProfile();
}

void CMXEApp::OnHeaderFooter()
{
    CMXEMainFrame* frame = GetMainFrame();
    CGXProperties* shared = frame ? frame->GetGridProperties() : nullptr;
    if (shared == nullptr)
        return;
    CGXProperties properties(*shared);
    BOOL saveDefault = TRUE;
    CGXHeaderFooterDialog dialog(&properties, &saveDefault, m_pMainWnd);
    if (dialog.DoModal() != IDOK)
        return;
    *shared = properties;
    if (saveDefault)
        shared->WriteProfile();
}

namespace {

// A preset is the machine's and carries no data source: the manager works
// on the presets for the call and on the user's workspaces again after it.
template <class Call> void WithPresets(CMXEApp& app, Call call)
{
    CMXEMainFrame* frame = GetMainFrame();
    auto* manager = frame ? dynamic_cast<CWorkspaceManager*>(frame->m_pWorkspaceMgr) : nullptr;
    if (manager == nullptr)
        return;
    // Both switches are set back to fixed values, not to what they held before, so calls must not
    // be nested: the inner one would end preset mode for the outer.
    app.SetWorkspaceDatasource(FALSE);
    manager->SetPresetMode(TRUE);
    call(*manager);
    manager->SetPresetMode(FALSE);
    app.SetWorkspaceDatasource(TRUE);
}

} // namespace

void CMXEApp::OnOpenPresetWorkspace()
{
    WithPresets(*this, [](CWorkspaceManager& manager) { manager.OpenLastWorkspace(FALSE); });
}

void CMXEApp::OnSavePresetWorkspace()
{
    WithPresets(*this, [](CWorkspaceManager& manager) { manager.SaveWorkspace(CString()); });
}

void CMXEApp::OnUpdateSavePresetWorkspace(CCmdUI* cmdUI)
{
    if (IsSuperMode()) {
        cmdUI->Enable(TRUE);
        return;
    }
    // In a menu the item is removed, by its ID so that its position does not matter. Other command
    // sources, such as a toolbar button, have no menu to remove it from and are disabled instead.
    if (cmdUI->m_pMenu)
        cmdUI->m_pMenu->DeleteMenu(cmdUI->m_nID, MF_BYCOMMAND);
    else
        cmdUI->Enable(FALSE);
}
