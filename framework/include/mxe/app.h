// The framework's application: the program derives its own from CMXEApp and
// never writes a start-up of its own. The framework starts OLE, tests the
// registry quota, starts the grid kit and the grid library's shared
// resources, makes the process's one shared data-source control, registers
// the document templates, makes the main frame, parses the command line,
// asks the program to check its components, shows the main window and posts
// the log-in. The application also owns the process's data source and
// session, builds every registry key of the framework and switches the
// profile to the logged-in user.
#pragma once

#include <MXE/MXE_export.h>
#include <mxe/asyncdatasource.h>

#include <com/atl.h>
#include <mfc/app.h>
#include <mfc/collections.h>
#include <mfc/oledisp.h>
#include <oledb/consumer.h>

#include <optional>
#include <vector>

class CMXEMainFrame;
class COLEMatrel;
class SECPersistentTreeNode;
struct ITessaron;

// The framework's commands.
constexpr UINT ID_DATASOURCE_OPEN = 25001;
constexpr UINT ID_DATASOURCE_CLOSE = 25002;
constexpr UINT ID_CLOSE_ALL_WINDOWS = 25005;
constexpr UINT ID_FORCED_LOGOUT = 25011;
constexpr UINT ID_SAVE_PRESET_WORKSPACE = 25016;
constexpr UINT ID_OPEN_PRESET_WORKSPACE = 25017;
constexpr UINT ID_HEADER_FOOTER = 25026;

// The registry's names the framework and the program share.
extern "C" {
MXE_API extern const char* const gszSoftwareKey;
MXE_API extern const char* const gszCompanyKey;
MXE_API extern const char* const gszWorkspacesKey;
MXE_API extern const char* const gszOptions;
MXE_API extern const char* const gszAutoLoad;
MXE_API extern const char* const gszAutoSave;
MXE_API extern const char* const gszSaveWindowPos;
MXE_API extern const char* const gszDragDrop;
MXE_API extern const char* const gszFlashDelay;
MXE_API extern const char* const gszWindowPlacement;
MXE_API extern const char* const gszWorkspace;
}

// The switches the program reads: "super" (in any case, never passed on to
// the platform), "nocheckversion", and a switch beginning with "i" whose
// rest is the configuration file.
class MXE_API CMXECommandLineInfo : public CCommandLineInfo {
public:
    BOOL m_bSuperMode = FALSE;
    BOOL m_bCheckComponentVersions = TRUE;
    CString m_strConfigFile;

    void ParseParam(LPCSTR param, BOOL flag, BOOL last) override;
};

// How many modal windows the forced log-out has closed in this run of it.
MXE_API extern int gnForcedLogoutClosed;

class MXE_API CMXEApp : public CWinApp {
    DECLARE_DYNAMIC(CMXEApp)
public:
    explicit CMXEApp(LPCSTR appName = nullptr);
    ~CMXEApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL SaveAllModified() override;

    // Hooks and steps the program overrides, in this order.
    virtual void LoadProfileSettings();
    virtual void SaveProfileSettings();
    virtual void AutoSaveWorkspace();
    virtual void AutoLoadWorkspace();
    // The loaded main frame, or null, which ends start-up.
    virtual CMXEMainFrame* CreateMainFrame();
    // Loads a main frame just made (of the program's class) as
    // CreateMainFrame loads the framework's: the frame, or null when it could
    // not be loaded, and then it is gone.
    CMXEMainFrame* LoadMainFrame(CMXEMainFrame* frame);
    virtual CDocument* OpenDocumentName(const char* name);
    // Makes the shared data-source control and adds the row-details
    // template; the program calls it first and then adds its own templates.
    virtual void DoInitInstance();
    // Opens the data source (through the Data Links prompt when initString
    // is null); a failure throws the OLE DB error exception, a cancelled
    // log-in of the program the silent user exception.
    virtual void DoDatasourceOpen(const char* initString);
    virtual void DoDatasourceClose();
    // The logged-in user, "" while nobody is.
    virtual CString GetUserID();
    // FALSE ends start-up.
    virtual BOOL CheckComponentVersions() = 0;
    virtual void SpecifyHelpFile();
    virtual CComPtr<IRowset> OpenTable(CString tableName);
    virtual CComPtr<IRowset> OpenProcedure(CString procedureName, CStringArray& fields, CStringArray& values);

    // "Software\<registry key>\<application>", the user's key below it once
    // a user is logged in, and the user's workspaces below that.
    CString GetAppRegKey();
    CString GetUserRegKey();
    CString GetWorkspaceRegKey();
    // Points the profile and the main frame's workspace manager at the
    // current user's key (the application's while nobody is logged in).
    void SetUserRegistryKey();
    void SetHelpFile(CString& path);
    BOOL IsSuperMode() const { return m_cmdInfo.m_bSuperMode; }
    BOOL Connected() const { return m_dataSource.m_spInit != nullptr; }
    void SetWorkspaceDatasource(BOOL carries) { m_bWorkspaceDatasource = carries; }
    BOOL HasPrinters();
    COLEMatrel* GetActiveGrid();

    // What the main frame calls when the workspace manager saves or opens a
    // workspace; both answer TRUE.
    BOOL SaveDatasource(SECPersistentTreeNode* node);
    BOOL LoadDatasource(SECPersistentTreeNode* node);

    // The arguments start-up parses instead of the process's (a program
    // started by another, a test).
    void SetCommandLineArguments(std::vector<CString> arguments) { m_arguments = std::move(arguments); }

    // Commands.
    void OnAppAbout();
    void OnCloseAllWindows();
    void OnUpdateCloseAllWindows(CCmdUI* cmdUI);
    void OnDatasourceOpen();
    void OnDatasourceClose();
    void OnForcedLogout();
    void OnUpdateDatasourceOpen(CCmdUI* cmdUI);
    void OnUpdateDatasourceClose(CCmdUI* cmdUI);
    void OnFilePrintSetup();
    void OnFilePageSetup();
    void OnHeaderFooter();
    void OnOpenPresetWorkspace();
    void OnSavePresetWorkspace();
    void OnUpdateSavePresetWorkspace(CCmdUI* cmdUI);
    void OnUpdateRecentFileMenu(CCmdUI* cmdUI);

    CMXECommandLineInfo m_cmdInfo;
    BOOL m_bWorkspaceDatasource = TRUE;
    BOOL m_bQuantity1 = FALSE;
    CString m_strCmdLine;
    CComPtr<ITessaron> m_spTessaron;
    CAsyncDataSource m_dataSource;
    ATL::CSession m_session;
    CString m_strBaseProfileName;
    COleTemplateServer m_server;

    DECLARE_MESSAGE_MAP()

private:
    // The session made on the open data source, handed to the shared
    // control, both checked.
    void ConnectSession();
    // The open data source's initialisation string without its password.
    std::optional<CString> InitializationString();

    std::optional<std::vector<CString>> m_arguments;
    CString m_profileName;
    CString m_helpFile;
};

// The process's application and its main window.
MXE_API CMXEApp* GetApp();
MXE_API CMXEMainFrame* GetMainFrame();
