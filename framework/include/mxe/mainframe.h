// The framework's MDI main frame. The program derives its own from it; the
// application makes it through CreateMainFrame, and every window reaches it
// through GetMainFrame(). It builds the menu tables and the status bar at
// creation, hosts the docked Navigate and Output windows, runs the status
// bar's clock, composes the caption, routes commands to the Output window
// while it has the focus, and keeps the lists of the open data source with
// the services that open documents and write results.
#pragma once

#include <MXE/MXE_export.h>
#include <mxe/navigatewnd.h>
#include <mxe/outputwnd.h>
#include <mxe/schemalists.h>

#include <mfc/collections.h>
#include <mfc/propsheet.h>
#include <toolkit/bmp_menu.h>
#include <toolkit/docking_frame.h>
#include <toolkit/menu_bar.h>
#include <toolkit/persistent_tree.h>
#include <toolkit/status_bar.h>
#include <toolkit/tab_wnd.h>
#include <utilities/tdatetime.h>

#include <vector>

class CGXProperties;
class CGXStylesMap;

// The framework's commands and panes the main frame handles.
constexpr UINT ID_OPTIONS_GRID = 25003;
constexpr UINT ID_CUSTOMIZE = 25004;
constexpr UINT ID_VIEW_OUTPUT = 25007;
constexpr UINT ID_VIEW_NAVIGATE = 25008;
constexpr UINT ID_INDICATOR_USER = 25009;
constexpr UINT ID_INDICATOR_SESSION = 25010;
constexpr UINT ID_INDICATOR_CLOCK = 101;
// The clock's timer, and the Results page's control id.
constexpr UINT_PTR ID_CLOCK_TIMER = 101;
constexpr UINT IDC_RESULTS_PAGE = 101;
// The menus before and after log-in, and the grid library's two shared
// menus in the menu table.
constexpr UINT IDR_MXE_LOGGED_OUT = 128;
constexpr UINT IDR_MXE_LOGGED_IN = 129;
constexpr UINT ID_MENU_GRID = 1001;
constexpr UINT ID_MENU_COLUMN = 1003;
// The workspace buttons with tips of their own.
constexpr UINT ID_WORKSPACE_OPEN_BUTTON = 43008;
constexpr UINT ID_WORKSPACE_SAVE_BUTTON = 43009;
constexpr UINT ID_WORKSPACE_CLOSE_BUTTON = 43012;
constexpr UINT ID_WORKSPACE_FAVORITE_FIRST = 43031;
constexpr UINT ID_WORKSPACE_FAVORITE_LAST = 43038;
// The framework's strings the main frame shows.
constexpr UINT IDS_MXE_PROCEDURES = 208;
constexpr UINT IDS_MXE_RESULTS = 209;
constexpr UINT IDS_MXE_NAVIGATE = 210;
constexpr UINT IDS_MXE_OUTPUT = 211;
constexpr UINT IDS_MXE_TABLES = 274;
constexpr UINT IDS_MXE_VIEWS = 275;
constexpr UINT IDS_MXE_CLOSE_WORKSPACE = 277;
constexpr UINT IDS_MXE_OPEN_WORKSPACE = 278;
constexpr UINT IDS_MXE_SAVE_WORKSPACE = 279;
constexpr UINT IDS_MXE_NO_FAVORITE = 20685;
// The icons of the Navigate window's lists.
constexpr UINT IDI_MXE_TABLES = 257;
constexpr UINT IDI_MXE_VIEWS = 261;
constexpr UINT IDI_MXE_PROCEDURES = 262;
// The grid library's property dialog as the Grid options command shows it.
constexpr UINT IDD_MXE_GRID_OPTIONS = 20010;

// One button of the menu bar: the toolkit's button-map entry, so that an
// array of these is the toolkit's button map. Each entry owns its title.
class MXE_API CMenuButtonMapEntry : public SECBtnMapEntry {
public:
    CMenuButtonMapEntry();
    CMenuButtonMapEntry(UINT menuId, int index);
    CMenuButtonMapEntry(const CMenuButtonMapEntry& other);
    CMenuButtonMapEntry& operator=(const CMenuButtonMapEntry& other);
    ~CMenuButtonMapEntry();

    UINT& MenuID() { return m_nMenuId; }
    UINT& IndexMenu() { return m_nMenuIndex; }
    char*& Title() { return m_lpszTitle; }
    SECMenuBits& MenuBitFlag() { return m_menuBits; }
    // The title becomes the text of the menu's item at the index; it stays
    // as it was when the menu cannot be loaded.
    void GenerateTitle();

private:
    void SetTitle(const char* title);
};
static_assert(sizeof(CMenuButtonMapEntry) == sizeof(SECBtnMapEntry));

// One menu of the menu map and its bit.
class MXE_API CMenuMap : public SECMenuMap {
public:
    CMenuMap() = default;
    CMenuMap(UINT id, SECMenuBits flags)
    {
        m_nMenuId = id;
        m_menuBit = flags;
    }
};
static_assert(sizeof(CMenuMap) == sizeof(SECMenuMap));

class MXE_API CMXEMainFrame : public SECMDIFrameWnd {
    DECLARE_DYNAMIC(CMXEMainFrame)
public:
    CMXEMainFrame();
    ~CMXEMainFrame() override;

    // The platform frame's operations, overridden in this order.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void BeginModalState() override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    SECMenuBar* GetMenuBar() const override;
    BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result) override;

    // The operations a program's frame may override, in this order.
    virtual void LoadTables();
    virtual BOOL SetWorkspace(SECPersistentTreeNode* node);
    virtual BOOL GetWorkspace(SECPersistentTreeNode* node);
    // 0 for a command the user may not use; the framework's answers 0.
    virtual UINT GetCommandAccessLevel(int commandId);
    virtual void PermissionMenu(CMenu& menu);
    virtual void DoDatasourceOpen();
    virtual void DoDatasourceClose();
    // Creates the Navigate and Output windows; FALSE fails the creation.
    virtual BOOL OnCreateDockedWindows();
    virtual void OnNavigate(CString& listTitle, CString& itemName);
    virtual void AddOutputPages(SECTabWnd& tabs);
    virtual void OpenDockState();
    virtual void DefaultDockState();
    virtual void AddMenus();
    virtual void InsertMenus();
    virtual void AddToolbars();
    virtual void DoCustomize(CPropertySheet& extraPages);

    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnTimer(UINT_PTR id);
    void OnSettingChange(UINT flags, LPCSTR section);
    void OnCustomize();
    void OnOptionsGrid();
    void OnViewOutput();
    void OnUpdateViewOutput(CCmdUI* cmdUI);
    void OnViewNavigate();
    void OnUpdateViewNavigate(CCmdUI* cmdUI);
    void OnUpdateOvrKeyIndicator(CCmdUI* cmdUI);

    SECCustomStatusBar* GetStatusBar() { return &m_wndStatusBar; }
    // Sets the pane's text and makes the pane exactly as wide as the text.
    void FormatStatusBar(int paneId, CString& text);
    // The caption with the document's name (null for none), the active
    // workspace and the frame's window number, cut to 511 bytes.
    void UpdateFrameTitleForDocument(const char* documentName);
    // The name of favourite slot id - 43031, "(none)" for an empty slot.
    CString GetWorkspaceTipText(UINT id);

    // The menu tables.
    void LoadFrameMenu(UINT menuId);
    BOOL LoadAdditionalMenus(UINT count, ...);
    BOOL AttachAdditionalMenu(UINT id, HMENU menu);
    // The menu's bit; with add a menu the map lacks gets the next bit, else
    // 0xFFFFFFFF answers for it.
    SECMenuBits FindMenuMap(UINT menuId, BOOL add);
    void AddMenu(CMenuButtonMapEntry& entry, BOOL inFirstMenu, BOOL inOtherMenus, UINT alsoInMenu);
    void AddToolbar(UINT id, BOOL visible, int extra);

    // The data source's services.
    void AddResultsString(const char* text);
    CDocument* OpenTableDocument(const char* table);
    CDocument* OpenProcedureDocument(const char* procedure);
    CDocument* OpenProcedureDocument(const char* procedure, CStringArray& fields, CStringArray& values);
    // The grid properties and styles map in force: the active grid view's,
    // else the ones every grid shares.
    CGXProperties* GetGridProperties();
    CGXStylesMap* GetGridStylesMap();
    void UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject);

    // The Output window's page with the focus in it, or null.
    CWnd* OutputPageWithFocus() const;

    // The bitmap manager whose pictures the tool bars and menus share.
    static SECBmpMgr* m_pBmpMgr;

    CUIntArray m_attachedMenus;
    CTableArray m_tables;
    CViewArray m_views;
    CProcedureArray m_procedures;
    CNavigateWnd m_wndNavigate;
    COutputWnd m_wndOutput;
    CHistoryEdit m_wndResults;
    CTDateTime m_clock;
    std::vector<CMenuButtonMapEntry> m_menuButtonMap;
    std::vector<CMenuMap> m_menuMap;
    CUIntArray m_menuBarButtons;
    SECCustomStatusBar m_wndStatusBar;

    DECLARE_MESSAGE_MAP()

private:
    // Opens the document of a procedure with the parameters in CDBView's
    // arrays for the time of the opening.
    CDocument* OpenWithParameters(const char* procedure, const CStringArray& fields, const CStringArray& values);
    void ToggleBar(CControlBar& bar);
};
