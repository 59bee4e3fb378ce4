// The main frame's construction and creation, its docked windows and their
// toggles, and the routing of commands to the Output window.
#include <mxe/app.h>
#include <mxe/mainframe.h>
#include <mxe/menubar.h>
#include <mxe/toolbarmanager.h>
#include <mxe/workspace.h>

#include <matrel/sharedgrid.h>
#include <mfc/tooltips.h>
#include <utilities/localeformats.h>

#include <new>

IMPLEMENT_DYNAMIC(CMXEMainFrame, SECMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMXEMainFrame, SECMDIFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_CUSTOMIZE, OnCustomize)
ON_COMMAND(ID_OPTIONS_GRID, OnOptionsGrid)
ON_COMMAND(ID_VIEW_OUTPUT, OnViewOutput)
ON_UPDATE_COMMAND_UI(ID_VIEW_OUTPUT, OnUpdateViewOutput)
ON_COMMAND(ID_VIEW_NAVIGATE, OnViewNavigate)
ON_UPDATE_COMMAND_UI(ID_VIEW_NAVIGATE, OnUpdateViewNavigate)
ON_WM_SETTINGCHANGE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_UPDATE_COMMAND_UI(ID_INDICATOR_OVR, OnUpdateOvrKeyIndicator)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
ON_COMMAND(ID_HELP_FINDER, CMDIFrameWnd::OnHelpFinder)
ON_COMMAND(ID_HELP, CMDIFrameWnd::OnHelp)
ON_COMMAND(ID_CONTEXT_HELP, CMDIFrameWnd::OnContextHelp)
ON_COMMAND(ID_DEFAULT_HELP, CMDIFrameWnd::OnHelpFinder)
END_MESSAGE_MAP()

SECBmpMgr* CMXEMainFrame::m_pBmpMgr = nullptr;

namespace {

// The status bar's panes: the message pane, the trading session, the user,
// the three key indicators and the clock.
const UINT kIndicators[] = {ID_SEPARATOR,     ID_INDICATOR_SESSION, ID_INDICATOR_USER, ID_INDICATOR_CAPS,
                            ID_INDICATOR_NUM, ID_INDICATOR_OVR,     ID_INDICATOR_CLOCK};

// How the docked windows look: a caption, docking everywhere, the standard
// context menu and a close button.
constexpr DWORD kDockedStyle = WS_CHILD | WS_VISIBLE | CBRS_LEFT | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC;
constexpr DWORD kDockedExStyle = 0x0F50;
constexpr UINT kFirstFreeBarId = 100;
constexpr int kDockedExtent = 150;

} // namespace

CMXEMainFrame::CMXEMainFrame()
{
    // A manager or menu bar that cannot be had leaves the frame without it.
    m_pControlBarManager = new (std::nothrow) MXEToolBarManager(this);
    m_pMenuBar = new (std::nothrow) MXEMDIMenuBar;
    EnableBmpMenus(TRUE, TRUE);
}

CMXEMainFrame::~CMXEMainFrame()
{
    // The shared images go with this frame's manager.
    if (auto* toolbars = dynamic_cast<SECToolBarManager*>(m_pControlBarManager);
        toolbars && m_pBmpMgr == toolbars->GetBmpMgr())
        m_pBmpMgr = nullptr;
    delete m_pControlBarManager;
    m_pControlBarManager = nullptr;
    delete m_pMenuBar;
    m_pMenuBar = nullptr;
    // Menus of other parts (the grid library's shared ones) are theirs to
    // destroy, never the table's.
    for (INT_PTR i = 0; i < m_attachedMenus.GetSize(); ++i)
        m_menuTable.Remove(m_attachedMenus[i]);
}

SECMenuBar* CMXEMainFrame::GetMenuBar() const { return m_pMenuBar; }

int CMXEMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (SECMDIFrameWnd::OnCreate(cs) == -1)
        return -1;

    if (SECMenuBar* bar = GetMenuBar()) {
        auto* plugIn = new CBmpMenu;
        plugIn->AttachMenuBar(bar);
        m_pBmpMenuPlugIn = plugIn;
        plugIn->PlugInTo(this);
    } else if (BmpMenusEnabled()) {
        m_pBmpMenuPlugIn = new SECBmpMenuPlugIn(TRUE);
        m_pBmpMenuPlugIn->PlugInTo(this);
    }
    auto* toolbars = dynamic_cast<SECToolBarManager*>(m_pControlBarManager);
    if (m_pBmpMenuPlugIn && BmpMenusEnabled() && toolbars)
        m_pBmpMenuPlugIn->SetBmpMgr(toolbars->GetBmpMgr());
    m_pBmpMgr = toolbars ? toolbars->GetBmpMgr() : nullptr;

    AddToolbars();
    LoadAdditionalMenus(2, IDR_MXE_LOGGED_OUT, IDR_MXE_LOGGED_IN);
    if (m_menuTable.Find(ID_MENU_GRID) == nullptr && CSharedGrid::m_GridMenu.GetSafeHmenu())
        AttachAdditionalMenu(ID_MENU_GRID, CSharedGrid::m_GridMenu.GetSafeHmenu());
    if (m_menuTable.Find(ID_MENU_COLUMN) == nullptr && CSharedGrid::m_ColMenu.GetSafeHmenu())
        AttachAdditionalMenu(ID_MENU_COLUMN, CSharedGrid::m_ColMenu.GetSafeHmenu());
    FindMenuMap(IDR_MXE_LOGGED_OUT, TRUE);
    FindMenuMap(IDR_MXE_LOGGED_IN, TRUE);
    AddMenus();
    m_menuButtonMap.emplace_back();
    for (CMenuButtonMapEntry& entry : m_menuButtonMap)
        entry.GenerateTitle();
    if (toolbars) {
        // The manager keeps pointers into the three tables, which do not
        // change from here on. A bar given no buttons shows the pop-ups of
        // whatever menu is current.
        toolbars->SetButtonMap(m_menuButtonMap.data());
        toolbars->SetMenuMap(m_menuMap.data(), static_cast<int>(m_menuMap.size()));
        const INT_PTR buttons = m_menuBarButtons.GetSize();
        toolbars->SetMenuBarButtons(static_cast<int>(buttons), buttons ? m_menuBarButtons.GetData() : nullptr);
        toolbars->EnableCoolLook(TRUE, 0x0300);
    }

    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
        return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    // The defined toolbars are made now that the frame docks them.
    if (toolbars)
        toolbars->SetupControlBars();
    if (!OnCreateDockedWindows())
        return -1;
    CMXEApp* app = GetApp();
    CreateWorkspaceManager(app ? app->GetWorkspaceRegKey() : CString(), TRUE, RUNTIME_CLASS(CWorkspaceManager), FALSE);
    InitLocaleFormats();
    SetTimer(ID_CLOCK_TIMER, 1000);
    return 0;
}

BOOL CMXEMainFrame::OnCreateDockedWindows()
{
    CString title;
    title.LoadString(IDS_MXE_NAVIGATE);
    if (!m_wndNavigate.Create(this, title, kDockedStyle, kDockedExStyle, SECFreeControlBarID(this, kFirstFreeBarId)))
        return FALSE;
    m_wndNavigate.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBarEx(&m_wndNavigate, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, kDockedExtent);

    title.LoadString(IDS_MXE_OUTPUT);
    if (!m_wndOutput.Create(this, title, kDockedStyle, kDockedExStyle, SECFreeControlBarID(this, kFirstFreeBarId)))
        return FALSE;
    m_wndOutput.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBarEx(&m_wndOutput, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 1.0f, kDockedExtent);

    AddOutputPages(m_wndOutput.GetTabWnd());
    return TRUE;
}

void CMXEMainFrame::AddOutputPages(SECTabWnd& tabs)
{
    if (!m_wndResults.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &tabs, IDC_RESULTS_PAGE))
        return;
    CString title;
    title.LoadString(IDS_MXE_RESULTS);
    tabs.AddTab(&m_wndResults, title);
    tabs.ActivateTab(&m_wndResults);
}

// --- The docked windows' toggles ------------------------------------------------

void CMXEMainFrame::ToggleBar(CControlBar& bar)
{
    if (!bar.GetSafeHwnd())
        return;
    if (bar.IsWindowVisible()) {
        ShowControlBar(&bar, FALSE, FALSE);
    } else {
        ShowControlBar(&bar, TRUE, FALSE);
        bar.SetFocus();
    }
}

void CMXEMainFrame::OnViewOutput() { ToggleBar(m_wndOutput); }

void CMXEMainFrame::OnUpdateViewOutput(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(m_wndOutput.GetSafeHwnd() && m_wndOutput.IsWindowVisible());
}

void CMXEMainFrame::OnViewNavigate() { ToggleBar(m_wndNavigate); }

void CMXEMainFrame::OnUpdateViewNavigate(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(m_wndNavigate.GetSafeHwnd() && m_wndNavigate.IsWindowVisible());
}

// --- Routing to the Output window -------------------------------------------------

CWnd* CMXEMainFrame::OutputPageWithFocus() const
{
    const HWND output = m_wndOutput.GetSafeHwnd();
    CWnd* focus = CWnd::GetFocus();
    if (output == nullptr || focus == nullptr)
        return nullptr;
    // Up the owners of the platform's windows and the parents of child
    // windows, as far as the Output window or the top.
    for (HWND window = focus->GetSafeHwnd(); window;) {
        if (window == output)
            return m_wndOutput.GetActiveTab();
        const HWND owner = ::GetWindow(window, GW_OWNER);
        if (CWnd::FromHandlePermanent(window))
            window = owner ? owner : ::GetParent(window);
        else
            window = (::GetWindowLongA(window, GWL_STYLE) & WS_CHILD) ? ::GetParent(window) : owner;
    }
    return nullptr;
}

BOOL CMXEMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd* page = OutputPageWithFocus(); page && page->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return SECMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMXEMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd* page = OutputPageWithFocus(); page && page->SendMessage(WM_COMMAND, wParam, lParam))
        return TRUE;
    return SECMDIFrameWnd::OnCommand(wParam, lParam);
}

// --- The rest of the frame's own operations -----------------------------------------

void CMXEMainFrame::BeginModalState()
{
    // No drag or capture survives into the modal state.
    SetCapture();
    ReleaseCapture();
    SECMDIFrameWnd::BeginModalState();
}

BOOL CMXEMainFrame::PreCreateWindow(CREATESTRUCT& cs) { return SECMDIFrameWnd::PreCreateWindow(cs) ? TRUE : FALSE; }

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

void CMXEMainFrame::OnCustomize()
{
    CPropertySheet extraPages;
    DoCustomize(extraPages);
}
