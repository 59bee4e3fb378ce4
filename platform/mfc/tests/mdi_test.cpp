// An MDI application made in the test: two document templates, a main
// frame with a menu, toolbar, status bar and accelerators.
#include <vogtesting/gui.h>
#include <vogtesting/temp_roots.h>

#include <QCoreApplication>

#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>
#include <memory>
#include <mfc/app.h>
#include <mfc/dialog.h>
#include <mfc/doc.h>
#include <mfc/gdi.h>
#include <mfc/keyboard.h>
#include <mfc/resource.h>
#include <mfc/services.h>
#include <mfc/splitter.h>
#include <string>
#include <vector>

namespace mdi_test {

// IDR_MAINFRAME keys a string, a menu, an accelerator table and a toolbar at once; the two
// document ids each key a string and a menu. The ID_ROUTE_ commands differ in which classes handle
// them, which is how the routing tests tell the stops apart. ID_NOBODY appears in no message map
// here.
enum : UINT {
    IDR_MAINFRAME = 128,
    IDR_ORDERS = 130,
    IDR_TRADES = 131,
    IDD_TRADEFORM = 20200,
    IDD_FILTER = 20201,
    ID_ORDER_SEND = 32772,
    ID_ORDER_HOLD = 32773,
    ID_ROUTE_ALL = 32780,
    ID_ROUTE_DOC = 32781,
    ID_ROUTE_FRAME = 32782,
    ID_ROUTE_APP = 32783,
    ID_NOBODY = 32790,
    ID_INDICATOR_FEED = 25009,
    ID_INDICATOR_USER = 25010,
    IDC_TRADE_ID = 1301,
    IDC_TRADE_QTY = 1302,
};

// Handlers append "who:what" here. Tests compare the whole vector, so a command that ran two
// handlers, or the wrong one, fails. It is shared by the whole process, so clear it before each
// step that checks it.
std::vector<std::string> g_log;

// The lambda runs during static initialisation, before main and so before a fixture can be built.
// The bool exists to give the registrations an initialiser to run in.
const bool resources = [] {
    // A document string is split at newlines into the template's fields: window title, document
    // name, file-new name, filter name, extension, then the registry names. Both document strings
    // start with a newline, so their window title is empty and the name is the second field. In a
    // command string the part before the newline is the status prompt and the part after it the
    // tooltip.
    AfxRegisterStrings(LANG_ENGLISH_US,
                       {{IDR_MAINFRAME, "Workstation"},
                        {IDR_ORDERS, "\nOrders\nOrders\nOrder files (*.ord)\n.ord\nOrders.Doc\nOrders"},
                        {IDR_TRADES, "\nTrades\nTrades\nTrade files (*.trd)\n.trd\nTrades.Doc\nTrades"},
                        {ID_ORDER_SEND, "Send the order\nSend"},
                        {ID_ORDER_HOLD, "Hold the order\nHold"},
                        {ID_INDICATOR_FEED, "FEED"},
                        {ID_INDICATOR_USER, "USER"}});
    std::vector<AFX_MENUITEM> file = {
        {ID_FILE_NEW, "&New", 0, {}}, {0, "", MF_SEPARATOR, {}}, {ID_APP_EXIT, "E&xit", 0, {}}};
    std::vector<AFX_MENUITEM> window = {{ID_WINDOW_CASCADE, "&Cascade", 0, {}},
                                        {ID_WINDOW_TILE_HORZ, "Tile &Horizontally", 0, {}}};
    // A top-level entry has id 0 and carries its items in the last field.
    AfxRegisterMenu(IDR_MAINFRAME, {{0, "&File", 0, file}, {0, "&Window", 0, window}});
    // ID_NOBODY gets a menu item and a toolbar button so that the update test can see an unhandled
    // command disabled.
    std::vector<AFX_MENUITEM> orders = {{ID_ORDER_SEND, "&Send", 0, {}},
                                        {ID_ORDER_HOLD, "&Hold", 0, {}},
                                        {ID_ROUTE_ALL, "Route &all", 0, {}},
                                        {ID_ROUTE_DOC, "Route &doc", 0, {}},
                                        {ID_ROUTE_FRAME, "Route &frame", 0, {}},
                                        {ID_ROUTE_APP, "Route a&pp", 0, {}},
                                        {ID_NOBODY, "&Nobody", 0, {}}};
    // Both document types show the same menu, so the Orders items are there too when a trades
    // child is active.
    for (UINT id : {IDR_ORDERS, IDR_TRADES})
        AfxRegisterMenu(id, {{0, "&File", 0, file}, {0, "&Orders", 0, orders}, {0, "&Window", 0, window}});
    // No modifier flag is given besides FVIRTKEY, so F5 alone matches; the test's key event
    // carries no modifier either.
    AfxRegisterAccelerators(IDR_MAINFRAME, {{FVIRTKEY, static_cast<WORD>(VK_F5), static_cast<WORD>(ID_ORDER_SEND)}});
    // The separator takes an index of its own: Send is button 0, Hold is 2 and ID_NOBODY is 3.
    // Tests therefore go through CommandToIndex.
    AfxRegisterToolBar(IDR_MAINFRAME, {ID_ORDER_SEND, ID_SEPARATOR, ID_ORDER_HOLD, ID_NOBODY});
    // WS_CHILD without a caption, because CTradesView uses this template as the body of a form
    // view. The two edit ids must match those in its DoDataExchange.
    AfxRegisterDialogTemplate({IDD_TRADEFORM,
                               "",
                               WS_CHILD,
                               {{IDC_STATIC, "Static", "Trade:"},
                                {IDC_TRADE_ID, "Edit", "", WS_TABSTOP},
                                {IDC_STATIC, "Static", "Quantity:"},
                                {IDC_TRADE_QTY, "Edit", "", WS_TABSTOP}}});
    // The Screenshot test finds the combo box and the check box by the literal ids 1401 and 1402.
    AfxRegisterDialogTemplate({IDD_FILTER,
                               "Filter",
                               0,
                               {{IDC_STATIC, "Static", "Market:"},
                                {1401, "ComboBox", "", CBS_DROPDOWNLIST},
                                {1402, "Button", "Own orders only", BS_AUTOCHECKBOX},
                                {IDOK, "Button", "OK", BS_DEFPUSHBUTTON},
                                {IDCANCEL, "Button", "Cancel", 0}}});
    return true;
}();

class COrdersDoc : public CDocument {
    DECLARE_DYNCREATE(COrdersDoc)
public:
    // COrdersView handles the same command and is asked before its document, so this runs when the
    // active view has no handler for it, as with a CTradesView pane in the split frame.
    void OnRouteAll() { g_log.push_back("doc:all"); }
    void OnRouteDoc() { g_log.push_back("doc:doc"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(COrdersDoc, CDocument)
BEGIN_MESSAGE_MAP(COrdersDoc, CDocument)
ON_COMMAND(ID_ROUTE_ALL, OnRouteAll)
ON_COMMAND(ID_ROUTE_DOC, OnRouteDoc)
END_MESSAGE_MAP()

class COrdersView : public CView {
    DECLARE_DYNCREATE(COrdersView)
public:
    // Static, so a test can set the state without finding a view. All instances share it, and
    // SetUp puts both values back.
    static inline bool canSend = true;
    static inline int held = 0;
    void OnSend() { g_log.push_back("view:send"); }
    // Runs once for each user interface object that shows the command, so the same text reaches
    // the menu item and the toolbar button. Disabling here also stops the command itself when it
    // is sent as WM_COMMAND.
    void OnUpdateSend(CCmdUI* ui)
    {
        ui->Enable(canSend);
        ui->SetText(canSend ? "&Send now" : "&Send (closed)");
    }
    // Flips between 0 and 1, the values SetCheck takes as unchecked and checked.
    void OnHold() { held = !held; }
    void OnUpdateHold(CCmdUI* ui) { ui->SetCheck(held); }
    void OnRouteAll() { g_log.push_back("view:all"); }
    void OnDraw(CDC* dc) override
    {
        // The drawing test samples pixel (3, 3), which must stay inside this band and clear of the
        // centred text.
        CRect band(0, 0, 400, 24);
        dc->FillSolidRect(&band, RGB(0xC0, 0x20, 0x20));
        dc->SetTextColor(RGB(255, 255, 255));
        // Without this the text would fill its own background box over the red band.
        dc->SetBkMode(TRANSPARENT);
        dc->DrawText("Order book", &band, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(COrdersView, CView)
BEGIN_MESSAGE_MAP(COrdersView, CView)
ON_COMMAND(ID_ORDER_SEND, OnSend)
ON_UPDATE_COMMAND_UI(ID_ORDER_SEND, OnUpdateSend)
ON_COMMAND(ID_ORDER_HOLD, OnHold)
ON_UPDATE_COMMAND_UI(ID_ORDER_HOLD, OnUpdateHold)
ON_COMMAND(ID_ROUTE_ALL, OnRouteAll)
END_MESSAGE_MAP()

class CTradesDoc : public CDocument {
    // Without a message map of its own, this document lets the routed test commands pass on to the
    // frame.
    DECLARE_DYNCREATE(CTradesDoc)
};
IMPLEMENT_DYNCREATE(CTradesDoc, CDocument)

class CTradesView : public CFormView {
    DECLARE_DYNCREATE(CTradesView)
public:
    // Dynamic creation needs a constructor without arguments, so the template id is fixed here.
    CTradesView() : CFormView(IDD_TRADEFORM) {}
    CString m_trade = "T-1";
    int m_qty = 300;
    // One body serves both directions: filling the form writes "T-1" and "300" into the edits, and
    // saving reads them back into the members. The first test reads the 300 from the control.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_TRADE_ID, m_trade);
        DDX_Text(pDX, IDC_TRADE_QTY, m_qty);
    }
};
IMPLEMENT_DYNCREATE(CTradesView, CFormView)

class CChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)
public:
    // Reached after the active view and its document have declined. The main frame handles the
    // same two commands, but an open child answers them first.
    void OnRouteAll() { g_log.push_back("child:all"); }
    void OnRouteFrame() { g_log.push_back("child:frame"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
ON_COMMAND(ID_ROUTE_ALL, OnRouteAll)
ON_COMMAND(ID_ROUTE_FRAME, OnRouteFrame)
END_MESSAGE_MAP()

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CToolBar m_toolbar;
    CStatusBar m_status;
    // Returning -1 makes window creation fail, so LoadFrame fails and InitInstance returns FALSE.
    // The base class goes first because it sets up the frame that the bars are then attached to.
    int OnCreate(LPCREATESTRUCT cs)
    {
        if (CMDIFrameWnd::OnCreate(cs) == -1)
            return -1;
        // The separator makes pane 0 the stretching message pane, which leaves the feed indicator
        // as pane 1.
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_FEED};
        // The order matters: each bar needs its window before its buttons or panes can be loaded,
        // and the first failure skips the rest. The count 2 must follow the length of the array.
        if (!m_toolbar.Create(this) || !m_toolbar.LoadToolBar(IDR_MAINFRAME) || !m_status.Create(this) ||
            !m_status.SetIndicators(indicators, 2))
            return -1;
        return 0;
    }
    void OnRouteAll() { g_log.push_back("main:all"); }
    void OnRouteFrame() { g_log.push_back("main:frame"); }
    // Replaces the registered text "FEED" on the idle pass, so the pane showing "FEED OK" proves
    // that the handler ran.
    void OnUpdateFeed(CCmdUI* ui) { ui->SetText("FEED OK"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_ROUTE_ALL, OnRouteAll)
ON_COMMAND(ID_ROUTE_FRAME, OnRouteFrame)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_FEED, OnUpdateFeed)
END_MESSAGE_MAP()

class CDeskApp : public CWinApp {
public:
    CDeskApp() : CWinApp("Desk") {}
    void OnRouteAll() { g_log.push_back("app:all"); }
    void OnRouteApp() { g_log.push_back("app:app"); }
    BOOL InitInstance() override
    {
        CWinApp::InitInstance();
        // The order of the two calls fixes the indices used by Template() and Docs(): 0 is orders,
        // 1 is trades. The application takes over the templates, so nothing here deletes them.
        AddDocTemplate(new CMultiDocTemplate(IDR_ORDERS, RUNTIME_CLASS(COrdersDoc), RUNTIME_CLASS(CChildFrame),
                                             RUNTIME_CLASS(COrdersView)));
        AddDocTemplate(new CMultiDocTemplate(IDR_TRADES, RUNTIME_CLASS(CTradesDoc), RUNTIME_CLASS(CChildFrame),
                                             RUNTIME_CLASS(CTradesView)));
        // Created with new because a frame window deletes itself when its window is destroyed; it
        // must not be put on the stack or deleted by hand.
        auto* frame = new CMainFrame;
        if (!frame->LoadFrame(IDR_MAINFRAME))
            return FALSE;
        // Set once the window exists. TearDown closes the application through this pointer and
        // expects it to be null afterwards.
        m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDeskApp, CWinApp)
ON_COMMAND(ID_ROUTE_ALL, OnRouteAll)
ON_COMMAND(ID_ROUTE_APP, OnRouteApp)
END_MESSAGE_MAP()

// A child frame of two panes side by side.
class CSplitFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CSplitFrame)
public:
    CSplitterWnd m_split;
    // Puts a splitter where the single view would go. The panes can be made once CreateStatic has
    // succeeded, and any failure returns FALSE, which fails the frame. Passing the same context to
    // both ties both views to one document. The right pane is made first, so the test's check that
    // the left one is active does not merely follow creation order.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override
    {
        return m_split.CreateStatic(this, 1, 2) &&
            m_split.CreateView(0, 1, RUNTIME_CLASS(CTradesView), CSize(200, 0), context) &&
            m_split.CreateView(0, 0, RUNTIME_CLASS(COrdersView), CSize(300, 0), context);
    }
};
IMPLEMENT_DYNCREATE(CSplitFrame, CMDIChildWnd)

struct Mdi : testing::Test {
    // The profile (its recent file list among it) is each test's own, and
    // goes with it.
    vogtesting::TempRoots roots{"mdi-test"};
    // Declared after roots and so destroyed before it: the application is gone before its
    // temporary tree is.
    CDeskApp app;
    // Holds the scripted answers to file dialogs and message boxes, used up in order, and records
    // each request in calls, so a test can check both what was asked and how often.
    CScriptedServices script;
    // Built on script and declared after it, so it is released before the object it refers to.
    std::unique_ptr<CScopedServices> scope;
    // Borrowed from app.m_pMainWnd. It dangles once the frame has closed, which is why TearDown
    // asks the application instead.
    CMainFrame* main = nullptr;

    void SetUp() override
    {
        g_log.clear();
        COrdersView::canSend = true;
        COrdersView::held = 0;
        // Installed before InitInstance, so that a prompt raised during start-up would reach the
        // script too.
        scope = std::make_unique<CScopedServices>(script);
        ASSERT_TRUE(app.InitInstance());
        main = static_cast<CMainFrame*>(app.m_pMainWnd);
    }
    // The close has to go through, so a test that leaves a document modified must clear its flag
    // first; otherwise the save prompt comes up again here.
    void TearDown() override
    {
        if (app.m_pMainWnd)
            app.m_pMainWnd->SendMessage(WM_CLOSE);
        EXPECT_EQ(app.m_pMainWnd, nullptr);
        // Delivers what is still queued while the application and the services exist.
        AfxPumpMessages();
    }
    // The pointer is dereferenced unchecked, so the index must belong to a template already added.
    CDocTemplate& Template(size_t i) { return *app.GetDocTemplate(i); }
    // Walks the template's documents. GetNextDoc moves p on by reference and leaves it null after
    // the last, so a template without documents gives 0.
    size_t Docs(size_t i)
    {
        size_t n = 0;
        for (POSITION p = Template(i).GetFirstDocPosition(); p;) {
            Template(i).GetNextDoc(p);
            ++n;
        }
        return n;
    }
    // The title is compared with its ampersand, as in "&Orders". Returns null when no top-level
    // menu matches.
    QMenu* MenuBarMenu(const char* title)
    {
        auto* window = qobject_cast<QMainWindow*>(main->GetWidget());
        for (QAction* action : window->menuBar()->actions())
            if (action->menu() && action->text() == title)
                return action->menu();
        return nullptr;
    }
    // Each action carries its command id as data. An action without data reads as 0, as separators
    // may, so 0 is no use as an id to look for. Null means not found.
    QAction* Action(QMenu* menu, UINT id)
    {
        for (QAction* action : menu->actions())
            if (action->data().toUInt() == id)
                return action;
        return nullptr;
    }
};

} // namespace mdi_test

using namespace mdi_test;

TEST_F(Mdi, TemplatesOpenDocumentsByTypeInChildFrames)
{
    EXPECT_EQ(main->MDIGetActive(), nullptr);
    // A null path asks for a new document, which comes from the first template. Its title is the
    // document name plus a running number: "Orders" and 1 give "Orders1".
    CDocument* orders = app.OpenDocumentFile(nullptr);
    ASSERT_NE(orders, nullptr);
    EXPECT_TRUE(orders->IsKindOf(RUNTIME_CLASS(COrdersDoc)));
    EXPECT_STREQ(orders->GetTitle(), "Orders1");

    QDir dir(QDir::tempPath());
    // The process id keeps test processes that run side by side off each other's file. The .trd
    // ending is what selects the trades template.
    std::string path = (dir.filePath("mfc_mdi_%1.trd").arg(QCoreApplication::applicationPid())).toStdString();
    // An empty file is enough, since the document classes here read nothing from it; it just has
    // to exist.
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    CDocument* trades = app.OpenDocumentFile(path.c_str());
    // Removed before the assertions, so that a failing one does not leave the file behind.
    std::remove(path.c_str());
    ASSERT_NE(trades, nullptr);
    EXPECT_TRUE(trades->IsKindOf(RUNTIME_CLASS(CTradesDoc)));
    EXPECT_STREQ(trades->GetPathName(), path.c_str());

    CMDIChildWnd* active = main->MDIGetActive();
    ASSERT_NE(active, nullptr);
    // The document opened last has the active child.
    EXPECT_EQ(active->GetActiveDocument(), trades);
    CString title;
    active->GetWindowText(title);
    EXPECT_STREQ(title, trades->GetTitle());

    // The form view was laid out from its template and filled.
    POSITION pos = trades->GetFirstViewPosition();
    CView* view = trades->GetNextView(pos);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CTradesView)));
    CString qty;
    view->GetDlgItemText(IDC_TRADE_QTY, qty);
    EXPECT_STREQ(qty, "300");

    // A file that does not open tells the user and opens nothing.
    EXPECT_EQ(app.OpenDocumentFile("/nonexistent/dir/x.ord"), nullptr);
    // The .ord ending does select the orders template, but the document made for the attempt does
    // not stay in its list: Orders1 is still the single entry.
    EXPECT_EQ(Docs(0), 1u);
    // The one recorded call is the error message; the two successful opens before it asked
    // nothing.
    EXPECT_EQ(script.calls.size(), 1u);

    // Closing the child frame closes its document.
    active->SendMessage(WM_CLOSE);
    // The child and its document are gone from here on, so active, view and trades must not be
    // used again.
    EXPECT_EQ(Docs(1), 0u);
    EXPECT_EQ(main->MDIGetActive()->GetActiveDocument(), orders);
}

TEST_F(Mdi, FileOpenAsksForAFileAndRemembersIt)
{
    // Room for two entries while three files get opened, so the oldest has to drop out.
    app.LoadStdProfileSettings(2);
    QDir dir(QDir::tempPath());
    std::vector<std::string> paths;
    for (const char* name : {"a", "b", "c"}) {
        paths.push_back(
            dir.filePath(QString("mfc_mru_%1_%2.ord").arg(QCoreApplication::applicationPid()).arg(name)).toStdString());
        std::FILE* file = std::fopen(paths.back().c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    for (const std::string& path : paths)
        script.fileAnswers.push_back(CString(path));
    // An empty answer stands for a cancelled dialog. Three paths and one cancel give four recorded
    // calls but three documents.
    script.fileAnswers.push_back(std::nullopt);
    for (int i = 0; i < 4; ++i)
        main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_OPEN, 0), 0);
    // The files can go before the list is checked, because its entries are not dropped when their
    // files vanish.
    for (const std::string& path : paths)
        std::remove(path.c_str());
    EXPECT_EQ(Docs(0), 3u);
    // Newest first: opening a, b, c leaves c at index 0 and b at index 1, and a has fallen off.
    ASSERT_EQ(app.GetRecentFiles().size(), 2u);
    EXPECT_STREQ(app.GetRecentFiles()[0], paths[2].c_str());
    EXPECT_STREQ(app.GetRecentFiles()[1], paths[1].c_str());
    ASSERT_EQ(script.calls.size(), 4u);
    EXPECT_EQ(script.calls[0].kind, "FileOpen");
    // The list is kept in the profile, and read back from it.
    EXPECT_STREQ(app.GetProfileString("Recent File List", "File1"), paths[2].c_str());
    // Loading again replaces the list in memory. It must still hold two entries, not four.
    app.LoadStdProfileSettings(2);
    ASSERT_EQ(app.GetRecentFiles().size(), 2u);
    EXPECT_STREQ(app.GetRecentFiles()[1], paths[1].c_str());
}

TEST_F(Mdi, CommandsRouteViewDocumentFrameApplication)
{
    ASSERT_NE(app.OpenDocumentFile(nullptr), nullptr);
    // Each row names the one handler expected to run. ID_ROUTE_ALL is handled by the view, the
    // document, both frames and the application, yet just "view:all" may be logged. ID_ROUTE_FRAME
    // is handled by both frames, and the child wins.
    struct Case {
        UINT id;
        const char* handler;
    } cases[] = {{ID_ROUTE_ALL, "view:all"},
                 {ID_ROUTE_DOC, "doc:doc"},
                 {ID_ROUTE_FRAME, "child:frame"},
                 {ID_ROUTE_APP, "app:app"}};
    for (const Case& c : cases) {
        g_log.clear();
        main->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
        EXPECT_EQ(g_log, std::vector<std::string>{c.handler}) << c.id;
    }
    // Without a child, the main frame is the frame.
    main->MDIGetActive()->SendMessage(WM_CLOSE);
    ASSERT_EQ(main->MDIGetActive(), nullptr);
    g_log.clear();
    main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_ROUTE_FRAME, 0), 0);
    // The application handles this command as well, so "main:all" shows that the main frame is
    // asked before it.
    main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_ROUTE_ALL, 0), 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"main:frame", "main:all"}));
}

TEST_F(Mdi, UpdateHandlersEnableCheckAndRetextMenusAndToolbar)
{
    ASSERT_NE(app.OpenDocumentFile(nullptr), nullptr);
    // The child's shared menu is the one shown.
    QMenu* orders = MenuBarMenu("&Orders");
    ASSERT_NE(orders, nullptr);
    // The opposite of what SetUp left, so the checks below cannot pass on default values.
    COrdersView::held = 1;
    COrdersView::canSend = false;
    // Stands in for the user opening the menu, which is when the update handlers run for its
    // items.
    emit orders->aboutToShow();
    QAction* send = Action(orders, ID_ORDER_SEND);
    QAction* hold = Action(orders, ID_ORDER_HOLD);
    QAction* nobody = Action(orders, ID_NOBODY);
    ASSERT_TRUE(send && hold && nobody);
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(send->text(), "&Send (closed)");
    EXPECT_TRUE(hold->isChecked());
    EXPECT_FALSE(nobody->isEnabled()) << "a command nobody handles is disabled";
    // No update handler exists for this command. The item is enabled because a command handler is
    // found at the end of the route, in the application.
    EXPECT_TRUE(Action(orders, ID_ROUTE_APP)->isEnabled());

    // A disabled command does nothing, from the menu or an accelerator.
    g_log.clear();
    // The update handler is consulted before the command is dispatched, so canSend being false
    // keeps OnSend from running.
    main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_ORDER_SEND, 0), 0);
    EXPECT_TRUE(g_log.empty());

    // Idle time updates the toolbar and the status pane.
    app.OnIdle(0);
    // These toolbar messages take the command id, whereas GetButtonText below takes a button
    // index.
    EXPECT_FALSE(main->m_toolbar.SendMessage(TB_ISBUTTONENABLED, ID_ORDER_SEND));
    EXPECT_TRUE(main->m_toolbar.SendMessage(TB_ISBUTTONCHECKED, ID_ORDER_HOLD));
    EXPECT_FALSE(main->m_toolbar.SendMessage(TB_ISBUTTONENABLED, ID_NOBODY));
    EXPECT_STREQ(main->m_toolbar.GetButtonText(main->m_toolbar.CommandToIndex(ID_ORDER_SEND)), "&Send (closed)");
    EXPECT_STREQ(main->m_status.GetPaneText(main->m_status.CommandToIndex(ID_INDICATOR_FEED)), "FEED OK");

    // Turned back again, since an update that could disable but never enable would have passed so
    // far.
    COrdersView::canSend = true;
    COrdersView::held = 0;
    app.OnIdle(0);
    EXPECT_TRUE(main->m_toolbar.SendMessage(TB_ISBUTTONENABLED, ID_ORDER_SEND));
    EXPECT_FALSE(main->m_toolbar.SendMessage(TB_ISBUTTONCHECKED, ID_ORDER_HOLD));
    emit orders->aboutToShow();
    EXPECT_TRUE(Action(orders, ID_ORDER_SEND)->isEnabled());
    EXPECT_EQ(Action(orders, ID_ORDER_SEND)->text(), "&Send now");

    // A triggered menu item posts its command, which the loop delivers.
    g_log.clear();
    Action(orders, ID_ORDER_SEND)->trigger();
    // Triggering just posts the command, so the log is still empty until the event loop has run.
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([] { return !g_log.empty(); }));
    EXPECT_EQ(g_log, std::vector<std::string>{"view:send"});

    // The accelerator reaches the view through the frame's PreTranslateMessage.
    g_log.clear();
    POSITION pos = main->MDIGetActive()->GetActiveDocument()->GetFirstViewPosition();
    CView* view = main->MDIGetActive()->GetActiveDocument()->GetNextView(pos);
    // The event may live on the stack because sendEvent delivers it at once and does not take
    // ownership. For the same reason the log can be checked straight away.
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    // Sent to the view's widget, where a key would arrive, and not to the frame that owns the
    // accelerator table.
    QCoreApplication::sendEvent(view->GetWidget(), &f5);
    EXPECT_EQ(g_log, std::vector<std::string>{"view:send"});
}

TEST_F(Mdi, StatusPanesKeepTheirTextsAndAreExactlyTheirWidths)
{
    CStatusBar& bar = main->m_status;
    // Replaces the two panes made in OnCreate. The order gives the indices used below: 1 is the
    // feed, 2 the user and 3 the lock indicator.
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_FEED, ID_INDICATOR_USER, ID_INDICATOR_CAPS};
    ASSERT_TRUE(bar.SetIndicators(indicators, 4));
    const int user = bar.CommandToIndex(ID_INDICATOR_USER);
    // The panes are the direct child labels of the bar, taken in child order. value() gives null
    // for an index out of range.
    auto pane = [&](int index) {
        return bar.GetWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).value(index);
    };
    // A pane no handler updates keeps what it was given through idle passes;
    // the lock indicator follows the key state.
    bar.SetPaneText(user, "TRADER01");
    app.OnIdle(0);
    EXPECT_EQ(pane(user)->text(), "TRADER01");
    EXPECT_EQ(pane(1)->text(), "FEED OK");
    // The low bit of the key state is the toggle, so the test holds whether or not caps lock is
    // on.
    EXPECT_EQ(pane(3)->text(), (GetKeyState(VK_CAPITAL) & 1) ? "CAP" : "");

    // A pane is as wide as it is told, smaller as well as larger.
    UINT id = 0, style = 0;
    int width = 0;
    // Reads the pane's id and style so that they can be handed back unchanged; the loop varies the
    // width alone.
    bar.GetPaneInfo(user, id, style, width);
    // Grows the pane, shrinks it and grows it again, since a layout that treats the width as a
    // minimum would fail at 30.
    for (int wanted : {120, 30, 75}) {
        SCOPED_TRACE(wanted);
        bar.SetPaneInfo(user, id, style, wanted);
        // The layout takes effect when its events are processed; measuring before that would give
        // the old width.
        QCoreApplication::processEvents();
        EXPECT_EQ(pane(user)->contentsRect().width(), wanted);
    }
}

TEST_F(Mdi, ClosingTheMainFrameAsksAboutModifiedDocuments)
{
    CDocument* doc = app.OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(TRUE);
    // Answers the save prompt that the modified flag will raise when the frame is asked to close.
    script.messageBoxAnswers = {IDCANCEL};
    main->SendMessage(WM_CLOSE);
    ASSERT_EQ(script.calls.size(), 1u);
    EXPECT_STREQ(script.calls[0].text, "Save changes to Orders1?");
    EXPECT_EQ(app.m_pMainWnd, main) << "cancelled: the frame stays";
    // Lets TearDown close the frame without another prompt, for which no answer is scripted.
    doc->SetModifiedFlag(FALSE);
}

TEST_F(Mdi, TheCloseCommandClosesTheDocumentUnlessTheUserCancels)
{
    CDocument* doc = app.OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = doc->GetNextView(pos);
    doc->SetModifiedFlag(TRUE);
    script.messageBoxAnswers = {IDCANCEL};
    // The bare id is a complete wParam: a high word of zero marks a menu command.
    view->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    ASSERT_EQ(script.calls.size(), 1u);
    EXPECT_STREQ(script.calls[0].text, "Save changes to Orders1?");
    EXPECT_EQ(Docs(0), 1u) << "cancelled: the document stays";
    doc->SetModifiedFlag(FALSE);
    // Unmodified now, so it closes without asking. Neither doc nor view may be used afterwards.
    view->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    EXPECT_EQ(Docs(0), 0u);
}

TEST_F(Mdi, SplitFramesShowTwoViewsOfOneDocument)
{
    auto* split = new CMultiDocTemplate(IDR_ORDERS, RUNTIME_CLASS(COrdersDoc), RUNTIME_CLASS(CSplitFrame),
                                        RUNTIME_CLASS(COrdersView));
    app.AddDocTemplate(split);
    // Opened through the template itself, because a new document asked of the application would
    // come from template 0.
    CDocument* doc = split->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    auto* frame = static_cast<CSplitFrame*>(main->MDIGetActive());
    ASSERT_NE(frame, nullptr);
    CWnd* left = frame->m_split.GetPane(0, 0);
    CWnd* right = frame->m_split.GetPane(0, 1);
    ASSERT_TRUE(left && right);
    EXPECT_TRUE(left->IsKindOf(RUNTIME_CLASS(COrdersView)));
    EXPECT_TRUE(right->IsKindOf(RUNTIME_CLASS(CTradesView)));
    EXPECT_EQ(frame->GetActiveView(), left) << "the first pane is the active view";
    EXPECT_EQ(CView::GetParentSplitter(right, FALSE), &frame->m_split);
    int views = 0;
    // GetNextView is called for its effect on p, which it moves to the next view.
    for (POSITION p = doc->GetFirstViewPosition(); p; doc->GetNextView(p))
        ++views;
    EXPECT_EQ(views, 2);
    // The ideal widths share the room out; equal ones split it evenly.
    int first = 0, second = 0, minimum = 0;
    frame->m_split.GetColumnInfo(0, first, minimum);
    frame->m_split.GetColumnInfo(1, second, minimum);
    // Follows from the ideal widths of 300 and 200 given in CSplitFrame.
    EXPECT_GT(first, second);
    frame->m_split.SetColumnInfo(0, 100, 10);
    frame->m_split.SetColumnInfo(1, 100, 10);
    // SetColumnInfo records the ideal and minimum widths; the panes move when the layout is
    // recalculated.
    frame->m_split.RecalcLayout();
    frame->m_split.GetColumnInfo(0, first, minimum);
    frame->m_split.GetColumnInfo(1, second, minimum);
    EXPECT_LE(std::abs(first - second), 8) << "up to the handle's width";
    EXPECT_EQ(minimum, 10);
    frame->m_split.SetActivePane(0, 1);
    EXPECT_EQ(frame->GetActiveView(), right);
    // Commands go to the active pane's view and its document.
    g_log.clear();
    // The active pane is now a CTradesView, which has no handler for this, so the command goes on
    // to the shared COrdersDoc and logs "doc:all". With the left pane active it would have been
    // "view:all".
    main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_ROUTE_ALL, 0), 0);
    EXPECT_EQ(g_log, std::vector<std::string>{"doc:all"});
}

TEST_F(Mdi, ViewsDrawThroughTheirDeviceContext)
{
    ASSERT_NE(app.OpenDocumentFile(nullptr), nullptr);
    CMDIChildWnd* child = main->MDIGetActive();
    CView* view = child->GetActiveView();
    ASSERT_NE(view, nullptr);
    child->MoveWindow(0, 0, 400, 300);
    // Grabbing renders the widget into an image, which makes the view run its OnDraw.
    QImage shot = view->GetWidget()->grab().toImage();
    ASSERT_GT(shot.width(), 10);
    EXPECT_EQ(shot.pixelColor(3, 3), QColor(0xC0, 0x20, 0x20));
    CClientDC measure(view);
    CSize extent = measure.GetTextExtent("Order book");
    EXPECT_GT(extent.cx, 0);
    EXPECT_GT(extent.cy, 0);
    // With DT_CALCRECT nothing is drawn; the empty rectangle is enlarged to fit the text. Two
    // lines must come out taller than the single line measured above.
    CRect needed(0, 0, 0, 0);
    measure.DrawText("two\nlines", &needed, DT_CALCRECT);
    EXPECT_GT(needed.Height(), extent.cy);
}

TEST_F(Mdi, Screenshot)
{
    main->MoveWindow(0, 0, 900, 600);
    ASSERT_NE(app.OpenDocumentFile(nullptr), nullptr);
    QDir dir(QDir::tempPath());
    std::string path = dir.filePath("mfc_shot_%1.trd").arg(QCoreApplication::applicationPid()).toStdString();
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    ASSERT_NE(app.OpenDocumentFile(path.c_str()), nullptr);
    std::remove(path.c_str());
    main->MDITile(MDITILE_VERTICAL);
    CDialog filter(IDD_FILTER, main);
    // Created modeless, so that the test goes on with the dialog open; a modal one would wait for
    // an answer.
    ASSERT_TRUE(filter.Create(IDD_FILTER, main));
    auto* markets = static_cast<CComboBox*>(filter.GetDlgItem(1401));
    markets->AddString("Equities");
    markets->SetCurSel(0);
    filter.CheckDlgButton(1402, BST_CHECKED);
    // Brings the toolbar and status bar up to date before the picture is taken.
    app.OnIdle(0);
    main->UpdateWindow();
    QCoreApplication::processEvents();

    QPixmap shot = main->GetWidget()->grab();
    QPixmap dialog = filter.GetWidget()->grab();
    {
        // The dialog with a plain caption, as a window manager would frame it.
        QPainter painter(&shot);
        // Places the dialog 40 pixels from the right edge and 60 from the bottom; the caption
        // takes the 24 pixels above it.
        QRect body(shot.width() - dialog.width() - 40, shot.height() - dialog.height() - 60, dialog.width(),
                   dialog.height());
        QRect caption(body.left(), body.top() - 24, body.width(), 24);
        painter.fillRect(caption, QColor(0x2f, 0x6f, 0xb7));
        painter.setPen(Qt::white);
        painter.drawText(caption.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, "Filter");
        painter.drawPixmap(body.topLeft(), dialog);
        painter.setPen(QColor(0x2f, 0x6f, 0xb7));
        // Starts 24 higher to take in the caption. The -1 is there because a rectangle outline is
        // drawn one pixel wider and higher than its size.
        painter.drawRect(body.adjusted(0, -24, -1, -1));
    }
    const QString out = QString::fromStdString(vogtesting::gui::ScreenshotPath("mfc_main_frame").string());
    // The painter's block has ended by now, so the image is no longer being painted on when it is
    // saved.
    ASSERT_TRUE(shot.save(out, "PNG")) << out.toStdString();
    // The dialog object is on the stack, so its window is taken down while both it and its parent
    // still exist.
    filter.DestroyWindow();
}

TEST_F(Mdi, AZoomedChildsPlacementKeepsTheRectangleItHadBefore)
{
    ASSERT_NE(app.OpenDocumentFile(nullptr), nullptr);
    CMDIChildWnd* child = main->MDIGetActive();
    ASSERT_NE(child, nullptr);
    const RECT before{20, 30, 320, 230};
    // The -1 pairs leave the minimised and maximised positions unset. The normal rectangle is 300
    // by 200.
    WINDOWPLACEMENT placed{sizeof(WINDOWPLACEMENT), 0, SW_SHOWNORMAL, {-1, -1}, {-1, -1}, before};
    ASSERT_TRUE(child->SetWindowPlacement(&placed));
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*away)(CMDIChildWnd*);
        UINT showCmd;
    };
    const Case cases[] = {
        {"maximised", [](CMDIChildWnd* c) { c->MDIMaximize(); }, SW_SHOWMAXIMIZED},
        {"minimised", [](CMDIChildWnd* c) { c->ShowWindow(SW_SHOWMINIMIZED); }, SW_SHOWMINIMIZED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.away(child);
        WINDOWPLACEMENT got{};
        ASSERT_TRUE(child->GetWindowPlacement(&got));
        EXPECT_EQ(got.showCmd, c.showCmd);
        EXPECT_EQ(CRect(got.rcNormalPosition), CRect(before));
        // Also puts the child back to normal, so the next round starts from the same state.
        child->MDIRestore();
        CRect restored;
        child->GetWindowRect(&restored);
        // Compares sizes alone: GetWindowRect answers in screen coordinates, while the placement
        // is relative to the MDI area.
        EXPECT_EQ(restored.Size(), CRect(before).Size());
    }
    // Given back zoomed with another rectangle, it keeps that one.
    const RECT other{40, 10, 240, 160};
    // Asks for the zoomed state and a new normal rectangle of 200 by 150 in one call. The
    // rectangle must be kept for later and not be lost to the zoom.
    WINDOWPLACEMENT zoomed{sizeof(WINDOWPLACEMENT), 0, SW_SHOWMAXIMIZED, {-1, -1}, {-1, -1}, other};
    ASSERT_TRUE(child->SetWindowPlacement(&zoomed));
    ASSERT_TRUE(child->IsZoomed());
    WINDOWPLACEMENT got{};
    ASSERT_TRUE(child->GetWindowPlacement(&got));
    EXPECT_EQ(CRect(got.rcNormalPosition), CRect(other));
    child->MDIRestore();
    CRect restored;
    child->GetWindowRect(&restored);
    EXPECT_EQ(restored.Size(), CRect(other).Size());
}

TEST_F(Mdi, AFrameGrowsAViewsRectangleByWhatLiesAroundIt)
{
    // As a form sizes its frame to itself: the view's rectangle, grown by
    // the frame, is the size the frame takes; the view then has its size.
    ASSERT_NE(app.OpenDocumentFile(nullptr), nullptr);
    // Taken before the second document opens, because that one's child then becomes the active
    // one.
    CMDIChildWnd* orders = main->MDIGetActive();
    ASSERT_NE(Template(1).OpenDocumentFile(nullptr), nullptr);
    CMDIChildWnd* form = main->MDIGetActive();
    ASSERT_NE(orders, form);
    struct Case {
        const char* what;
        CFrameWnd* frame;
        CWnd* inside;
        CSize wanted;
    };
    const Case cases[] = {
        {"a view in its MDI child", orders, orders->GetActiveView(), {360, 140}},
        {"a form in its MDI child", form, form->GetActiveView(), {250, 90}},
        {"the MDI area in a frame with a tool bar and a status bar",
         main,
         CWnd::FromHandle(main->m_hWndMDIClient),
         {500, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.inside, nullptr);
        CRect rect(CPoint(0, 0), c.wanted);
        // Grows the rectangle in place. For the first case 360 by 140 becomes at least 360 wide
        // and more than 140 high.
        c.frame->CalcWindowRect(&rect, CWnd::adjustOutside);
        EXPECT_GE(rect.Width(), c.wanted.cx);
        EXPECT_GT(rect.Height(), c.wanted.cy) << "a title, or bars";
        // SWP_NOMOVE makes the two zeros irrelevant; just the size is applied.
        c.frame->SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CRect got;
        c.inside->GetWindowRect(&got);
        // The round trip: what was added around the view must be exactly what the frame takes away
        // again.
        EXPECT_EQ(got.Size(), c.wanted);
        CRect window;
        c.frame->GetWindowRect(&window);
        // Shows that the frame took the requested size as it was, without limiting it.
        EXPECT_EQ(window.Size(), rect.Size());
    }
    // A view's scroll bars lie outside its client area.
    CView* view = orders->GetActiveView();
    view->ShowScrollBar(SB_VERT, TRUE);
    // Two equal rectangles, because CalcWindowRect changes the one it is given and the two modes
    // are compared.
    CRect client(0, 0, 100, 50), outside(0, 0, 100, 50);
    view->CalcWindowRect(&client, CWnd::adjustBorder);
    view->CalcWindowRect(&outside, CWnd::adjustOutside);
    CRect shownWindow, shownClient;
    view->GetWindowRect(&shownWindow);
    view->GetClientRect(&shownClient);
    EXPECT_GT(outside.Width(), client.Width());
    // The extra width must be what the shown scroll bar really takes, measured as window width
    // minus client width. A vertical bar adds nothing to the height.
    EXPECT_EQ(outside.Width() - client.Width(), shownWindow.Width() - shownClient.Width());
    EXPECT_EQ(outside.Height(), client.Height());
}

namespace mdi_test {

// A template that names its documents itself, as a library's template does
// in place of a resource string.
class CNamedTemplate : public CMultiDocTemplate {
public:
    using CMultiDocTemplate::CMultiDocTemplate;
    // The strings are set before the base class runs, which then keeps them and does not load
    // those of the resource id. The text has two fields, window title and document name, so asking
    // for the filter extension fails.
    void LoadTemplate() override
    {
        m_strDocStrings = "Named\nNamed";
        CMultiDocTemplate::LoadTemplate();
    }
};

// A document whose path never goes to the recent list.
class CUnlistedDoc : public CDocument {
    DECLARE_DYNCREATE(CUnlistedDoc)
public:
    // Drops the caller's choice and passes FALSE, so the path is stored but never offered to the
    // recent list.
    void SetPathName(LPCSTR path, BOOL) override { CDocument::SetPathName(path, FALSE); }
};
IMPLEMENT_DYNCREATE(CUnlistedDoc, CDocument)

} // namespace mdi_test

TEST_F(Mdi, AnAddedTemplateKeepsItsOwnStringsAndTheDocumentDecidesItsRecentEntry)
{
    app.LoadStdProfileSettings(4);
    auto* named = new CNamedTemplate(IDR_ORDERS, RUNTIME_CLASS(CUnlistedDoc), RUNTIME_CLASS(CChildFrame),
                                     RUNTIME_CLASS(COrdersView));
    app.AddDocTemplate(named);
    CString title;
    EXPECT_TRUE(named->GetDocString(title, CDocTemplate::windowTitle));
    EXPECT_STREQ(title, "Named");
    EXPECT_TRUE(named->GetDocString(title, CDocTemplate::docName));
    EXPECT_STREQ(title, "Named");
    EXPECT_FALSE(named->GetDocString(title, CDocTemplate::filterExt));

    QDir dir(QDir::tempPath());
    const std::string path =
        dir.filePath(QString("mfc_unlisted_%1.ord").arg(QCoreApplication::applicationPid())).toStdString();
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // Opened through the template itself, since the .ord ending also belongs to template 0.
    EXPECT_NE(named->OpenDocumentFile(path.c_str()), nullptr);
    EXPECT_TRUE(app.GetRecentFiles().empty());
    // The same path through a COrdersDoc does get listed, so it is the document class, not the
    // file, that makes the difference.
    EXPECT_NE(Template(0).OpenDocumentFile(path.c_str()), nullptr);
    std::remove(path.c_str());
    ASSERT_EQ(app.GetRecentFiles().size(), 1u);
    EXPECT_STREQ(app.GetRecentFiles()[0], path.c_str());
}

namespace mdi_test {

// Frames count themselves; a refusing view's window cannot be made, nor the
// window of a frame while frames refuse.
int g_framesAlive = 0;
// Read by CCountedFrame when its window is about to be made. The test sets it around a single open
// and clears it again.
bool g_framesRefuse = false;

class CRefusingView : public CView {
    DECLARE_DYNCREATE(CRefusingView)
public:
    // Refuses at WM_CREATE, when the frame around the view already has its window, so that frame
    // has to be taken down again.
    int OnCreate(LPCREATESTRUCT) { return -1; }
    void OnDraw(CDC*) override {}
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRefusingView, CView)
BEGIN_MESSAGE_MAP(CRefusingView, CView)
ON_WM_CREATE()
END_MESSAGE_MAP()

class CCountedChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(CCountedChild)
public:
    CCountedChild() { ++g_framesAlive; }
    // Paired with the constructor, so the counter shows both a frame left behind and one destroyed
    // twice.
    ~CCountedChild() override { --g_framesAlive; }
};
IMPLEMENT_DYNCREATE(CCountedChild, CMDIChildWnd)

class CCountedFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CCountedFrame)
public:
    CCountedFrame() { ++g_framesAlive; }
    ~CCountedFrame() override { --g_framesAlive; }
    // Returning FALSE stops creation before there is a window, so the frame cannot rely on its
    // window's destruction to be deleted.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override { return !g_framesRefuse && CFrameWnd::PreCreateWindow(cs); }
};
IMPLEMENT_DYNCREATE(CCountedFrame, CFrameWnd)

} // namespace mdi_test

// A frame that cannot be made is gone when the template gives up on it,
// whether it failed before it had a window or deleted itself as its window
// went, and the template touches it no more.
TEST_F(Mdi, AFrameThatCannotBeMadeIsGoneOnce)
{
    struct Case {
        const char* what;
        CRuntimeClass* frame;
        CRuntimeClass* view;
        bool frameRefuses;
        bool withoutMainFrame;
    };
    // The refusing view fails after the frame has a window; the missing main frame and the
    // refusing frame fail before that. The child and the plain frame are both tried, as they are
    // created in different ways.
    const Case cases[] = {
        {"a child frame whose view cannot be made", RUNTIME_CLASS(CCountedChild), RUNTIME_CLASS(CRefusingView), false,
         false},
        {"a child frame without a main frame to go in", RUNTIME_CLASS(CCountedChild), RUNTIME_CLASS(COrdersView), false,
         true},
        {"a frame whose view cannot be made", RUNTIME_CLASS(CCountedFrame), RUNTIME_CLASS(CRefusingView), false, false},
        {"a frame whose window cannot be made", RUNTIME_CLASS(CCountedFrame), RUNTIME_CLASS(COrdersView), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* tmpl = new CMultiDocTemplate(IDR_ORDERS, RUNTIME_CLASS(COrdersDoc), c.frame, c.view);
        app.AddDocTemplate(tmpl);
        g_framesRefuse = c.frameRefuses;
        if (c.withoutMainFrame)
            app.m_pMainWnd = nullptr;
        EXPECT_EQ(tmpl->OpenDocumentFile(nullptr), nullptr);
        // Restored before the checks, so that the next round and TearDown find the main frame
        // again even if an expectation fails.
        app.m_pMainWnd = main;
        g_framesRefuse = false;
        // A leaked frame would leave 1 here and a second destruction -1. The main frame is not a
        // counted class, so 0 is the right value while it is open.
        EXPECT_EQ(g_framesAlive, 0);
        // The document made for the failed attempt must be gone from the template's list as well.
        EXPECT_EQ(tmpl->GetFirstDocPosition(), nullptr);
    }
    EXPECT_EQ(main->MDIGetActive(), nullptr);
}
