// The main frame as far as the application needs it now. Marked bodies are
// stand-ins until the main frame and its data-source services land (issue
// #50) and the Output window (#51).
#include <mxe/app.h>
#include <mxe/mainframe.h>
#include <mxe/workspace.h>

IMPLEMENT_DYNAMIC(CMXEMainFrame, SECMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMXEMainFrame, SECMDIFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

CMXEMainFrame::CMXEMainFrame() = default;

CMXEMainFrame::~CMXEMainFrame() = default;

int CMXEMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (SECMDIFrameWnd::OnCreate(cs) == -1)
        return -1;
    CMXEApp* app = GetApp();
    CreateWorkspaceManager(app ? app->GetWorkspaceRegKey() : CString(), TRUE, RUNTIME_CLASS(CWorkspaceManager), FALSE);
    return 0;
}

// Stand-in (#50): the lists of tables, views and procedures come later.
void CMXEMainFrame::LoadTables() {}

BOOL CMXEMainFrame::SetWorkspace(SECPersistentTreeNode* node)
{
    CMXEApp* app = GetApp();
    return app ? app->SaveDatasource(node) : TRUE;
}

BOOL CMXEMainFrame::GetWorkspace(SECPersistentTreeNode* node)
{
    CMXEApp* app = GetApp();
    return app ? app->LoadDatasource(node) : TRUE;
}

UINT CMXEMainFrame::GetCommandAccessLevel(int) { return 0; }

void CMXEMainFrame::PermissionMenu(CMenu&) {}

// Stand-in (#50): the frame's own log-in steps come later.
void CMXEMainFrame::DoDatasourceOpen() {}

// Stand-in (#50, #51): empties what the frame keeps of the session.
void CMXEMainFrame::DoDatasourceClose()
{
    m_tables.clear();
    m_procedures.clear();
    m_results.RemoveAll();
}

// Stand-in (#51): the docked windows come later.
BOOL CMXEMainFrame::OnCreateDockedWindows() { return TRUE; }

void CMXEMainFrame::OnNavigate(CString&, CString&) {}

void CMXEMainFrame::AddOutputPages(SECTabWnd&) {}

void CMXEMainFrame::OpenDockState() {}

void CMXEMainFrame::DefaultDockState() {}

void CMXEMainFrame::AddMenus() {}

void CMXEMainFrame::InsertMenus() {}

void CMXEMainFrame::AddToolbars() {}

void CMXEMainFrame::DoCustomize(CPropertySheet&) {}

// Stand-in (#51): the Results page's lines, until the page itself shows them.
void CMXEMainFrame::AddResultsString(const char* text) { m_results.Add(text ? text : ""); }
