// Frames: the main frame (QMainWindow) with its menu bar, bars and view,
// the MDI frame over QMdiArea and its child frames. A frame routes commands
// to its active view (and the view's document) first, then itself, then the
// application; an MDI frame asks its active child first.
#pragma once

#include <memory>
#include <mfc/bars.h>
#include <mfc/menu.h>
#include <vector>

class CDocument;
class CDocTemplate;
class CView;

constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;
constexpr DWORD FWS_SNAPTOBARS = 0x00002000;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
constexpr UINT AFX_IDW_DOCKBAR_FLOAT = 0xE81F;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_CLOSE = 0xE102;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_FILE_SAVE_AS = 0xE104;
constexpr UINT ID_FILE_PAGE_SETUP = 0xE105;
constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
constexpr UINT ID_FILE_PRINT = 0xE107;
constexpr UINT ID_APP_EXIT = 0xE141;
constexpr UINT ID_APP_ABOUT = 0xE140;
constexpr UINT ID_HELP_INDEX = 0xE142;
constexpr UINT ID_HELP_FINDER = 0xE143;
constexpr UINT ID_HELP_USING = 0xE144;
constexpr UINT ID_CONTEXT_HELP = 0xE145;
constexpr UINT ID_HELP = 0xE146;
constexpr UINT ID_DEFAULT_HELP = 0xE147;
// The recent-file items of a File menu, the most recent first.
constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
constexpr UINT ID_FILE_MRU_FILE16 = 0xE11F;
constexpr UINT ID_EDIT_CLEAR = 0xE120;
constexpr UINT ID_EDIT_COPY = 0xE122;
constexpr UINT ID_EDIT_CUT = 0xE123;
constexpr UINT ID_EDIT_FIND = 0xE124;
constexpr UINT ID_EDIT_PASTE = 0xE125;
constexpr UINT ID_EDIT_REPEAT = 0xE128;
constexpr UINT ID_EDIT_REPLACE = 0xE129;
constexpr UINT ID_EDIT_SELECT_ALL = 0xE12A;
constexpr UINT ID_EDIT_UNDO = 0xE12B;
constexpr UINT ID_EDIT_REDO = 0xE12C;
constexpr UINT ID_RECORD_FIRST = 0xE900;
constexpr UINT ID_RECORD_LAST = 0xE901;
constexpr UINT ID_RECORD_NEXT = 0xE902;
constexpr UINT ID_RECORD_PREV = 0xE903;
constexpr UINT ID_WINDOW_NEW = 0xE130;
constexpr UINT ID_WINDOW_ARRANGE = 0xE131;
constexpr UINT ID_WINDOW_CASCADE = 0xE132;
constexpr UINT ID_WINDOW_TILE_HORZ = 0xE133;
constexpr UINT ID_WINDOW_TILE_VERT = 0xE134;
constexpr UINT ID_NEXT_PANE = 0xE150;
constexpr UINT ID_PREV_PANE = 0xE151;
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;
// Help ids of resources are the resource's id above this base.
constexpr UINT HID_BASE_RESOURCE = 0x00020000;
// Status-bar indicators; a frame keeps CAPS, NUM and SCRL up to date from
// the key state (GetKeyState) of the events its thread has seen.
constexpr UINT ID_INDICATOR_CAPS = 0xE701;
constexpr UINT ID_INDICATOR_NUM = 0xE702;
constexpr UINT ID_INDICATOR_SCRL = 0xE703;
constexpr UINT ID_INDICATOR_OVR = 0xE704;

// What a frame being made needs to make its view.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class MFC_API CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    CString m_strTitle;
    UINT m_nIDHelp = 0;
    // Which window of its document the frame is (":2" in the title), 0 alone.
    int m_nWindow = 0;
    BOOL m_bAutoMenuEnable = TRUE;

    // The frame of the resource id: its menu, accelerators and the title
    // (the first part of the id's string).
    virtual BOOL LoadFrame(UINT id, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                           CCreateContext* context = nullptr);
    BOOL Create(LPCSTR className, LPCSTR title, DWORD style = WS_OVERLAPPEDWINDOW, const RECT& rect = CRect(),
                CWnd* parent = nullptr, LPCSTR menuName = nullptr, DWORD exStyle = 0,
                CCreateContext* context = nullptr);
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
    CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);

    virtual CView* GetActiveView() const;
    void SetActiveView(CView* view, BOOL notify = TRUE);
    virtual CDocument* GetActiveDocument();
    // The MDI child frame that is active, or this frame.
    virtual CFrameWnd* GetActiveFrame();
    void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
    virtual void ActivateFrame(int showCommand = -1);
    virtual void RecalcLayout(BOOL notify = TRUE);
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    void SetMessageText(LPCSTR text);
    void SetMessageText(UINT id);
    CControlBar* GetControlBar(UINT id);
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
    // Docking: the sides (CBRS_ALIGN_*) where bars may dock; a bar docks at
    // a side both it and the frame allow, at the dock bar of that side
    // (AFX_IDW_DOCKBAR_*, 0 for the bar's own alignment), with the rectangle's
    // extent across the side when one is given.
    void EnableDocking(DWORD dockStyle);
    DWORD m_dwDockStyle = 0;
    void DockControlBar(CControlBar* bar, UINT dockBarId = 0, LPCRECT rect = nullptr);
    // Floats the bar with its top left corner at the screen point; the
    // style's alignment becomes the side the bar docks at by default.
    void FloatControlBar(CControlBar* bar, CPoint point, DWORD style = CBRS_ALIGN_TOP);
    // The menu the frame shows, and the one it was made with.
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* menu);
    HMENU m_hMenuDefault = nullptr;
    virtual void BeginModalState();
    virtual void EndModalState();
    BOOL InModalState() const { return m_modalCount > 0; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void PostNcDestroy() override;
    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;
    QWidget* GetContainerWidget() const override;
    void PlaceChildWidget(HWND child, QWidget* widget, const CREATESTRUCT& cs) override;
    // Shows the menu (bar) from the model again; a frame with a menu bar of
    // its own shows the current menu there.
    virtual void RefreshMenuBar();

    int OnCreate(LPCREATESTRUCT cs);
    void OnClose();
    void OnDestroy();
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    // TTN_NEEDTEXT (ANSI and wide) of any tool: the tip part of the string
    // of the control's id ("prompt\ntip"), the id being the window's
    // control id when the tool is a window (TTF_IDISHWND).
    virtual BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
    void OnUpdateControlBarMenu(CCmdUI* cmdUI);
    // Shows a lock indicator while its key is on.
    void OnUpdateKeyIndicator(CCmdUI* cmdUI);
    // The help commands a frame maps: the help file's contents (and its
    // default help), help on the window with the focus (WM_COMMANDHELP up
    // from it, else the active frame's help id), and context help, which
    // asks the windows up from the focus for their help id
    // (WM_HELPHITTEST); there is no mode that waits for a click.
    void OnHelpFinder();
    void OnHelpIndex();
    void OnHelp();
    void OnContextHelp();

    DECLARE_MESSAGE_MAP()

protected:
    CView* m_pViewActive = nullptr;
    std::unique_ptr<CMenu> m_menu;
    const std::vector<struct ACCEL>* m_accelerators = nullptr;

public:
    // An accelerator table the program made (CreateAcceleratorTable); the
    // frame's keys go through it instead of its resource's while set. The
    // program keeps it and destroys it.
    HACCEL m_hAccelTable = nullptr;

protected:
    int m_modalCount = 0;
    // A delayed show or hide of a bar waits for the next layout.
    BOOL m_layoutPending = FALSE;
};

class CMDIChildWnd;

class MFC_API CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    HWND m_hWndMDIClient = nullptr;

    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
    virtual BOOL CreateClient(LPCREATESTRUCT cs, CMenu* windowMenu);
    CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
    void MDIActivate(CWnd* child);
    void MDICascade();
    void MDITile(int how = 0);
    void MDINext();
    CFrameWnd* GetActiveFrame() override;
    CView* GetActiveView() const override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Shows the active child's shared menu, or the frame's own.
    void OnUpdateFrameMenu(HMENU menuAlt);
    void OnUpdateFrameTitle(BOOL addToTitle) override;

    void OnWindowCascade();
    void OnWindowTileHorz();
    void OnWindowTileVert();
    DECLARE_MESSAGE_MAP()
};

// MDITile's arrangements.
constexpr int MDITILE_VERTICAL = 0x0000;
constexpr int MDITILE_HORIZONTAL = 0x0001;

class MFC_API CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    HMENU m_hMenuShared = nullptr;

    BOOL LoadFrame(UINT id, DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIDestroy();
    void MDIMaximize();
    void MDIRestore();
    void ActivateFrame(int showCommand = -1) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnMDIActivate(BOOL activate, CWnd* activateWnd, CWnd* deactivateWnd);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

// Loads a frame just made for a document (LoadFrame with the context); a
// frame that cannot be loaded is gone afterwards, whether it failed before
// its window was made or deleted itself as its window went.
MFC_API BOOL AfxLoadNewFrame(CFrameWnd* frame, UINT id, DWORD style, CCreateContext* context);

// The frame whose command routing is under way (the innermost).
MFC_API CFrameWnd* AfxGetRoutingFrame();
