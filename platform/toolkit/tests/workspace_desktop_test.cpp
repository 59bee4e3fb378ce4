// Whole desktops through the workspace manager of a test MDI application
// with two document templates: documents with several frames, a docked and
// a floating view, the active frame and the bars saved under a name through
// the frame's commands, the application torn down, and a new one opening the
// workspace with everything back, from the registry as from files; the list
// of stored workspaces after saves, a delete and a reopen; frames that
// cannot be made again; the order of the overridable operations; floating
// views saved on a screen that is gone.
#include "dock_test_frame.h"
#include "test_menus.h"

#include <toolkit/control_bar_manager.h>
#include <toolkit/doc_docking.h>
#include <toolkit/registry_key.h>
#include <toolkit/workspace_manager.h>

#include <mfc/controls.h>
#include <mfc/resource.h>

#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <gtest/gtest.h>
#include <vogtesting/gui.h>
#include <vogtesting/temp_roots.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace dock_test;
namespace gui = vogtesting::gui;

namespace {

constexpr UINT IDR_TRADES = 30560;
// The key that holds the workspaces, each in a subkey of its own name. Some tests build paths
// below it by hand, such as "\\Morning\\Workspace\\ChildFrames", so they depend on this layout as
// well as on the value.
constexpr const char* kKey = "Software\\ToolkitTests\\Desktop\\Workspaces";

const bool registered = [] {
    // The line feed separates the fields of a document template's string: the first, the window
    // title, is empty and the second, the document name, is "Trades".
    AfxRegisterStrings(LANG_ENGLISH_US, {{IDR_TRADES, "\nTrades"}});
    return true;
}();

// Documents name what they show; a name in refused cannot be opened.
std::set<std::string> refused;

class COrdersDoc : public CDocument {
    DECLARE_DYNCREATE(COrdersDoc)
public:
    // Does not call the base, which would read a file. A plain word such as "Bonds" can therefore
    // serve as a path, and opening fails just for the names a test has put in refused.
    BOOL OnOpenDocument(LPCSTR path) override { return refused.count(path) == 0; }
};
IMPLEMENT_DYNCREATE(COrdersDoc, CDocument)

class CTradesDoc : public CDocument {
    DECLARE_DYNCREATE(CTradesDoc)
public:
    BOOL OnOpenDocument(LPCSTR path) override { return refused.count(path) == 0; }
};
IMPLEMENT_DYNCREATE(CTradesDoc, CDocument)

// Views count their initial updates; a refusing view's window cannot be made.
class CDeskView : public CView {
    // Dynamic but not creatable: the templates make views from their runtime class, so each view
    // class below declares DYNCREATE for itself and inherits the message map and the counters.
    DECLARE_DYNAMIC(CDeskView)
public:
    // One count for both derived view classes, as the static belongs to their common base. A test
    // that makes views in one application and counts them in the next has to zero it in between.
    static int initialUpdates;
    static bool refuse;
    void OnInitialUpdate() override
    {
        ++initialUpdates;
        CView::OnInitialUpdate();
    }
    void OnDraw(CDC*) override {}
    int OnCreate(LPCREATESTRUCT cs)
    {
        // Returning -1 from the create handler makes the creation of the window fail. The test
        // comes before the base call, so a refused view has run none of the base's set-up.
        if (refuse)
            return -1;
        return CView::OnCreate(cs);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNAMIC(CDeskView, CView)
BEGIN_MESSAGE_MAP(CDeskView, CView)
ON_WM_CREATE()
END_MESSAGE_MAP()
int CDeskView::initialUpdates = 0;
bool CDeskView::refuse = false;

class COrdersView : public CDeskView {
    DECLARE_DYNCREATE(COrdersView)
};
IMPLEMENT_DYNCREATE(COrdersView, CDeskView)

class CTradesView : public CDeskView {
    DECLARE_DYNCREATE(CTradesView)
};
IMPLEMENT_DYNCREATE(CTradesView, CDeskView)

enum class Storage { Registry, File };

// The application: its templates, its main frame with the three bars of the
// docking tests and the frame's workspace manager.
struct Application {
    std::unique_ptr<CWinApp> app;
    // Plain pointers that the destructor below does not delete: the templates are handed to the
    // application with AddDocTemplate and the frame is ended through DestroyWindow.
    SECMultiDocTemplate* orders = nullptr;
    SECMultiDocTemplate* trades = nullptr;
    CDockMainFrame* frame = nullptr;
    SECWorkspaceManagerEx* manager = nullptr;

    // The order matters: the templates are added before the frame and its manager exist, so a
    // workspace opened later finds them. With withTrades false, trades stays null and workspaces
    // that name that template have nothing to make their frames with. A null managerClass leaves
    // the choice of class to CreateWorkspaceManager.
    Application(Storage storage, bool withTrades, CRuntimeClass* managerClass = nullptr)
    {
        app = std::make_unique<CWinApp>("Desktop");
        // The profile that file storage keeps its list in.
        app->SetRegistryKey("ToolkitTests");
        orders = new SECMultiDocTemplate(IDR_ORDERS, RUNTIME_CLASS(COrdersDoc), RUNTIME_CLASS(SECMDIChildWnd),
                                         RUNTIME_CLASS(COrdersView));
        app->AddDocTemplate(orders);
        if (withTrades) {
            trades = new SECMultiDocTemplate(IDR_TRADES, RUNTIME_CLASS(CTradesDoc), RUNTIME_CLASS(SECMDIChildWnd),
                                             RUNTIME_CLASS(CTradesView));
            app->AddDocTemplate(trades);
        }
        frame = new CDockMainFrame;
        // EXPECT and not ASSERT, since a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(frame->LoadFrame(IDR_DOCKFRAME));
        app->m_pMainWnd = frame;
        frame->MoveWindow(0, 0, 1000, 700);
        frame->ShowWindow(SW_SHOW);
        manager = frame->CreateWorkspaceManager(kKey, storage == Storage::Registry, managerClass);
        EXPECT_NE(manager, nullptr);
        DockingFrame::Settle();
    }
    ~Application()
    {
        // Documents and their child frames go first, while the main frame that holds them still
        // exists; the pump then runs what their closing has posted.
        app->CloseAllDocuments(FALSE);
        AfxPumpMessages();
        // Null when a test has cleared m_pMainWnd and destroyed the frame itself, in which case it
        // must not be destroyed again here. It is cleared before DestroyWindow because the end of
        // a window that is still the main one would quit the message loop for later tests in this
        // process.
        CWnd* main = app->m_pMainWnd;
        app->m_pMainWnd = nullptr;
        if (main)
            main->DestroyWindow();
        AfxPumpMessages();
    }
    QMainWindow* Window() const { return qobject_cast<QMainWindow*>(frame->GetWidget()); }

    // Goes through the template and not the application, so the caller decides which document,
    // frame and view classes are used. Returns the document's first view, or null when the
    // document could not be opened.
    CView* Open(CDocTemplate* tmpl, const char* path)
    {
        CDocument* doc = tmpl->OpenDocumentFile(path);
        if (doc == nullptr)
            return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        DockingFrame::Settle();
        return doc->GetNextView(pos);
    }
    // A second frame on the view's document.
    CFrameWnd* NewWindow(CView* view)
    {
        CDocument* doc = view->GetDocument();
        CFrameWnd* other = doc->GetDocTemplate()->CreateNewFrame(doc, view->GetParentFrame());
        // CreateNewFrame makes the windows only. This call runs the views' initial update, which
        // CDeskView counts, and with TRUE also shows the frame.
        doc->GetDocTemplate()->InitialUpdateFrame(other, doc, TRUE);
        DockingFrame::Settle();
        return other;
    }
    static void Place(CFrameWnd* child, int x, int y, int cx, int cy)
    {
        // Settling afterwards lets Qt apply the geometry before a test reads it or saves it.
        child->MoveWindow(x, y, cx, cy);
        DockingFrame::Settle();
    }

    // The desktop in words, one line per frame and bar, in an order that
    // does not depend on the order the frames were made in.
    std::string Describe() const
    {
        std::vector<std::string> lines;
        QMainWindow* window = Window();
        CWnd* active = frame->MDIGetActive();
        for (size_t t = 0; t < app->GetDocTemplateCount(); ++t) {
            CDocTemplate* tmpl = app->GetDocTemplate(t);
            for (POSITION d = tmpl->GetFirstDocPosition(); d;) {
                CDocument* doc = tmpl->GetNextDoc(d);
                int views = 0;
                // GetNextView moves v on inside the body, so the step of the loop is free to count
                // the views.
                for (POSITION v = doc->GetFirstViewPosition(); v; ++views) {
                    CView* view = doc->GetNextView(v);
                    CFrameWnd* parent = view->GetParentFrame();
                    std::ostringstream line;
                    line << tmpl->m_nIDResource << " " << doc->GetPathName().GetString() << ": ";
                    // A view's parent is either a dockable frame, described by its dock widget, or
                    // an MDI child, described by its window placement.
                    auto* docked = dynamic_cast<SECDockableFrame*>(parent);
                    if (docked == nullptr) {
                        WINDOWPLACEMENT wp{};
                        // GetWindowPlacement needs the length filled in. The normal position is
                        // the one a window has when neither maximised nor minimised, so this line
                        // does not show that a child is maximised. A child of Trades at 200,40
                        // with right 560 and bottom 260 reads "30560 Today: child 200,40 360x220".
                        wp.length = sizeof(wp);
                        parent->GetWindowPlacement(&wp);
                        const RECT& r = wp.rcNormalPosition;
                        line << "child " << r.left << "," << r.top << " " << r.right - r.left << "x" << r.bottom - r.top
                             << (parent == active ? " active" : "");
                    } else {
                        QDockWidget* dock = Dock(*docked->GetDockingBar());
                        // Only a floating view gets a position in its line. A docked one is placed
                        // by the main window's layout, so its area and size describe it; the area
                        // is printed as Qt's number, for instance 2 for the right side.
                        if (dock->isFloating())
                            line << "floating " << dock->x() << "," << dock->y() << " " << dock->width() << "x"
                                 << dock->height();
                        else
                            line << "docked " << window->dockWidgetArea(dock) << " " << dock->width() << "x"
                                 << dock->height();
                    }
                    lines.push_back(line.str());
                }
                // Tells two frames on one document from two documents with the same path: the
                // first gives one line "Bonds views 2", the second gives two lines "Bonds views
                // 1".
                lines.push_back(std::string(doc->GetPathName().GetString()) + " views " + std::to_string(views));
            }
        }
        for (CControlBar* bar : {&frame->m_navigate, &frame->m_output, &frame->m_ticker}) {
            QDockWidget* dock = Dock(*bar);
            std::ostringstream line;
            line << "bar " << bar->GetDlgCtrlID() << (dock->isVisible() ? " shown " : " hidden ")
                 << (dock->isFloating() ? "floating " : "docked ") << window->dockWidgetArea(dock) << " "
                 << dock->width() << "x" << dock->height();
            if (dock->isFloating())
                line << " at " << dock->x() << "," << dock->y();
            lines.push_back(line.str());
        }
        WINDOWPLACEMENT wp{};
        wp.length = sizeof(wp);
        // The main frame's normal position is part of the text, so a workspace that did not bring
        // it back would fail the comparison.
        frame->GetWindowPlacement(&wp);
        std::ostringstream main;
        main << "main " << wp.rcNormalPosition.left << "," << wp.rcNormalPosition.top << " "
             << wp.rcNormalPosition.right - wp.rcNormalPosition.left << "x"
             << wp.rcNormalPosition.bottom - wp.rcNormalPosition.top;
        lines.push_back(main.str());
        // Sorting whole lines keeps duplicates, so two frames with the same place and document
        // still count as two.
        std::sort(lines.begin(), lines.end());
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }
};

// Reads the list through the manager, so it works for both kinds of storage. The order is kept as
// stored, since the tests check it too.
std::vector<std::string> StoredList(SECWorkspaceManagerEx& manager)
{
    CStringList names;
    manager.ReadWorkspaceList(names);
    std::vector<std::string> list;
    for (POSITION pos = names.GetHeadPosition(); pos;)
        list.emplace_back(names.GetNext(pos).GetString());
    return list;
}

struct Desktop : testing::Test {
    // The test framework makes a new fixture object for each test, so the roots and the prompts
    // start fresh. The globals reset in SetUp outlive the object and would carry over from one
    // test to the next.
    vogtesting::TempRoots roots{"vog-toolkit"};
    gui::ScriptedPrompts prompts;

    void SetUp() override
    {
        refused.clear();
        CDeskView::refuse = false;
        CDeskView::initialUpdates = 0;
    }
    void TearDown() override { refused.clear(); }

    // The save command, naming the workspace in its dialog.
    void SaveAs(Application& a, const char* name)
    {
        // The answer has to be queued before the command is sent, because the dialog runs inside
        // SendMessage. This works only while no workspace is open: with one open, the command
        // saves under its name and shows no dialog, so the answer would be left for a later one.
        prompts.AnswerDialog(IDD_SEC_WORKSPACE_NAME, [name](CDialog& d) {
            d.SetDlgItemText(IDC_SEC_WORKSPACE_NAME, name);
            return IDOK;
        });
        a.frame->SendMessage(WM_COMMAND, ID_WORKSPACE_SAVE);
        DockingFrame::Settle();
    }
    // The open command, choosing the workspace in its list.
    void OpenFromList(Application& a, const char* name)
    {
        prompts.AnswerDialog(IDD_SEC_WORKSPACE_OPEN, [name](CDialog& d) {
            auto* list = static_cast<CListBox*>(gui::Control(d, IDC_SEC_WORKSPACE_LIST));
            // The search starts at the top with -1 and matches the beginning of an item, so a name
            // that begins another name in the list could select the wrong one.
            EXPECT_NE(list->SelectString(-1, name), LB_ERR) << name;
            return IDOK;
        });
        a.frame->SendMessage(WM_COMMAND, ID_WORKSPACE_OPEN);
        // The messages the open has posted run first, then Qt settles the layout that results from
        // them.
        AfxPumpMessages();
        DockingFrame::Settle();
    }
};

// Each TEST_P on this fixture runs once for each storage, and GetParam() tells which one.
struct DesktopStorage : Desktop, testing::WithParamInterface<Storage> {};

} // namespace

// Builds a desktop with every kind of frame, describes it, saves it and lets the application go. A
// second application then opens the workspace, and its description must equal the first one
// character for character. The inner block is what ends the first application, so nothing but the
// stored workspace and the text in before reaches the second.
TEST_P(DesktopStorage, ASavedDesktopComesBackInANewApplication)
{
    std::string before;
    {
        Application a(GetParam(), true);
        a.frame->MoveWindow(30, 20, 1100, 720);
        // Moves the output bar away from its docked place and gives it a size of its own, so that
        // a bar left as the frame made it would not match.
        a.frame->FloatControlBar(&a.frame->m_output, CPoint(420, 380), CBRS_ALIGN_TOP);
        Dock(a.frame->m_output)->resize(300, 140);
        a.frame->ShowControlBar(&a.frame->m_ticker, TRUE, FALSE);
        CView* bonds = a.Open(a.orders, "Bonds");
        ASSERT_NE(bonds, nullptr);
        Application::Place(bonds->GetParentFrame(), 10, 10, 380, 260);
        CFrameWnd* bonds2 = a.NewWindow(bonds);
        Application::Place(bonds2, 60, 90, 420, 240);
        CView* equities = a.Open(a.orders, "Equities");
        // The rectangle gives left, top, right and bottom, so the view floats at 520,300 with a
        // size of 320x220.
        ASSERT_NE(a.orders->FloatView(equities, CRect(520, 300, 840, 520)), nullptr);
        CView* yesterday = a.Open(a.trades, "Yesterday");
        ASSERT_NE(a.trades->DockView(yesterday, AFX_IDW_DOCKBAR_RIGHT), nullptr);
        CView* today = a.Open(a.trades, "Today");
        Application::Place(today->GetParentFrame(), 200, 40, 360, 220);
        // The first frame of Bonds is the active one, not the last made.
        a.frame->MDIActivate(bonds->GetParentFrame());
        DockingFrame::Settle();
        before = a.Describe();
        // Makes sure the description really names an active child; otherwise the later comparison
        // could pass without checking activation.
        ASSERT_NE(before.find("active"), std::string::npos);

        SaveAs(a, "Morning");
        EXPECT_TRUE(a.manager->IsWorkspaceOpen());
        EXPECT_STREQ(a.manager->GetWorkspaceName(), "Morning");
        EXPECT_EQ(StoredList(*a.manager), std::vector<std::string>{"Morning"});
        if (GetParam() == Storage::File) {
            // File storage keeps each workspace in a file named after it, with the extension .wsp,
            // in the manager's directory.
            EXPECT_TRUE(std::filesystem::exists(std::string(a.manager->GetWorkspaceDirectory()) + "/Morning.wsp"));
        }
    }
    if (GetParam() == Storage::Registry) {
        SECRegistry key;
        ASSERT_TRUE(key.Connect(HKEY_CURRENT_USER));
        // Looks at the registry without the manager, after the first application has gone, to show
        // that the tree was really written under the workspace's name.
        EXPECT_TRUE(key.Open((std::string(kKey) + "\\Morning\\Workspace\\ChildFrames").c_str(), TRUE));
    }

    // The first application has counted its own views, so the count starts again for those the
    // workspace makes.
    CDeskView::initialUpdates = 0;
    Application b(GetParam(), true);
    // The new application starts without the documents, so finding them later can only come from
    // opening the workspace.
    EXPECT_EQ(b.Describe().find("Bonds"), std::string::npos);
    OpenFromList(b, "Morning");
    EXPECT_TRUE(b.manager->IsWorkspaceOpen());
    EXPECT_STREQ(b.manager->GetWorkspaceName(), "Morning");
    EXPECT_EQ(b.Describe(), before);
    // Five views: two of Bonds and one each of Equities, Yesterday and Today. A view initialised
    // twice would raise the count, and one left out would lower it.
    EXPECT_EQ(CDeskView::initialUpdates, 5) << "every view made again is initialised once";
    EXPECT_FALSE(b.manager->GetOffScreenFlag());
    // The two frames of Bonds share one document again.
    int bondsDocs = 0;
    // Counts documents and not frames: had each frame opened its own document, this would give 2.
    for (POSITION pos = b.orders->GetFirstDocPosition(); pos;)
        bondsDocs += b.orders->GetNextDoc(pos)->GetPathName() == "Bonds" ? 1 : 0;
    EXPECT_EQ(bondsDocs, 1);
    if (GetParam() == Storage::Registry)
        gui::WriteScreenshot(*b.frame, "toolkit_workspace_desktop");
}

INSTANTIATE_TEST_SUITE_P(Storages, DesktopStorage, testing::Values(Storage::Registry, Storage::File),
                         [](const testing::TestParamInfo<Storage>& info) {
                             // The returned text becomes the last part of the test's name, so it
                             // may hold only letters, digits and underscores and must differ
                             // between the values.
                             return std::string(info.param == Storage::Registry ? "Registry" : "File");
                         });

// Follows the stored list and the open workspace through one session. The list has the workspace
// saved last at its head; opening or closing one does not move it, and deleting one removes both
// its entry and its tree.
TEST_P(DesktopStorage, TheListAfterSavesADeleteAndAReopen)
{
    Application a(GetParam(), true);
    a.Open(a.orders, "Bonds");
    // With no workspace open the command asks a name, as an empty name does.
    SaveAs(a, "Alpha");
    a.Open(a.trades, "Today");
    prompts.AnswerDialog(IDD_SEC_WORKSPACE_NAME, [](CDialog& d) {
        d.SetDlgItemText(IDC_SEC_WORKSPACE_NAME, "Beta");
        return IDOK;
    });
    // An empty name makes SaveWorkspace ask for one even though Alpha is open, so the dialog's
    // Beta becomes the open workspace. Alpha keeps its entry.
    ASSERT_TRUE(a.manager->SaveWorkspace(""));
    // Saving the open workspace again asks nothing and keeps one entry.
    a.frame->SendMessage(WM_COMMAND, ID_WORKSPACE_SAVE);
    // Beta stands once, although it was saved twice, and before Alpha because it is the later
    // save.
    EXPECT_EQ(StoredList(*a.manager), (std::vector<std::string>{"Beta", "Alpha"}));
    ASSERT_TRUE(a.manager->SaveWorkspace("Gamma"));
    EXPECT_EQ(StoredList(*a.manager), (std::vector<std::string>{"Gamma", "Beta", "Alpha"}));

    // Deleting Beta in the open dialog, then cancelling it.
    prompts.AnswerMessageBox(IDYES);
    // The Yes queued just before answers the question that the Delete button raises while this
    // dialog is still running.
    prompts.AnswerDialog(IDD_SEC_WORKSPACE_OPEN, [this](CDialog& d) {
        auto* list = static_cast<CListBox*>(gui::Control(d, IDC_SEC_WORKSPACE_LIST));
        EXPECT_EQ(list->GetCount(), 3);
        EXPECT_NE(list->SelectString(-1, "Beta"), LB_ERR);
        if (GetParam() == Storage::Registry)
            gui::WriteScreenshot(d, "toolkit_workspace_open_dialog");
        gui::Click(*gui::Control(d, IDC_SEC_WORKSPACE_DELETE));
        EXPECT_EQ(list->GetCount(), 2);
        EXPECT_EQ(list->FindStringExact(-1, "Beta"), LB_ERR);
        // Cancelling opens nothing but does not undo the delete, as the stored list shows right
        // after.
        return IDCANCEL;
    });
    a.frame->SendMessage(WM_COMMAND, ID_WORKSPACE_OPEN);
    EXPECT_EQ(StoredList(*a.manager), (std::vector<std::string>{"Gamma", "Alpha"}));
    EXPECT_STREQ(a.manager->GetWorkspaceName(), "Gamma") << "cancelled: nothing opened";
    // Taken before the failing open, to show that a tree that cannot be read is noticed before the
    // present desktop is closed.
    const std::string gamma = a.Describe();
    EXPECT_FALSE(a.manager->OpenWorkspace("Beta")) << "its tree went with it";
    EXPECT_EQ(a.Describe(), gamma) << "a workspace that cannot be read leaves the desktop";

    OpenFromList(a, "Alpha");
    EXPECT_STREQ(a.manager->GetWorkspaceName(), "Alpha");
    // Opening Alpha leaves it behind Gamma: the order follows saves, not opens. This is why
    // OpenLastWorkspace further down brings back Gamma, although Alpha was the one opened last.
    EXPECT_EQ(StoredList(*a.manager), (std::vector<std::string>{"Gamma", "Alpha"}));
    EXPECT_NE(a.Describe().find("Bonds"), std::string::npos);
    EXPECT_EQ(a.Describe().find("Today"), std::string::npos) << "the desktop before it closed";

    // Closing forgets the workspace and closes its windows; the list stays.
    CTestCmdUI state;
    state.m_nID = ID_WORKSPACE_CLOSE;
    // DoUpdate asks the frame for the command's state as a menu would, and the answer comes from
    // the manager: enabled while a workspace is open, disabled after the close.
    state.DoUpdate(a.frame, TRUE);
    EXPECT_TRUE(state.m_bEnabled);
    a.frame->SendMessage(WM_COMMAND, ID_WORKSPACE_CLOSE);
    AfxPumpMessages();
    EXPECT_FALSE(a.manager->IsWorkspaceOpen());
    EXPECT_EQ(a.orders->GetFirstDocPosition(), nullptr);
    CTestCmdUI closed;
    closed.m_nID = ID_WORKSPACE_CLOSE;
    closed.DoUpdate(a.frame, TRUE);
    EXPECT_FALSE(closed.m_bEnabled);
    EXPECT_EQ(StoredList(*a.manager), (std::vector<std::string>{"Gamma", "Alpha"}));
    EXPECT_TRUE(a.manager->OpenLastWorkspace());
    EXPECT_STREQ(a.manager->GetWorkspaceName(), "Gamma");

    // A frame's new manager may reopen the workspace saved last at once; a
    // class that is no manager makes none and leaves the one there.
    a.app->CloseAllDocuments(FALSE);
    AfxPumpMessages();
    // CDocument is a valid runtime class but not a manager. The call must give null and leave
    // m_pWorkspaceMgr pointing at the manager already there.
    EXPECT_EQ(a.frame->CreateWorkspaceManager(kKey, GetParam() == Storage::Registry, RUNTIME_CLASS(CDocument)),
              nullptr);
    EXPECT_EQ(a.frame->m_pWorkspaceMgr, a.manager);
    // The last argument asks for the workspace saved last to be opened during the call, so Gamma's
    // documents are there when it returns. The checks use again from here on, since a.manager
    // still holds the earlier pointer.
    SECWorkspaceManagerEx* again =
        a.frame->CreateWorkspaceManager(kKey, GetParam() == Storage::Registry, nullptr, TRUE);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(a.frame->m_pWorkspaceMgr, again);
    EXPECT_STREQ(again->GetWorkspaceName(), "Gamma");
    EXPECT_NE(a.Describe().find("Today"), std::string::npos);
}

// Saves four documents, then opens the workspace where some of them cannot be made. The open still
// succeeds with whatever is left, and no document may remain without a view.
TEST_F(Desktop, FramesThatCannotBeMadeAgainArePassedOver)
{
    {
        Application a(Storage::Registry, true);
        a.Open(a.orders, "Bonds");
        a.Open(a.orders, "Gone");
        a.Open(a.trades, "Today");
        a.Open(a.trades, "Yesterday");
        ASSERT_TRUE(a.manager->SaveWorkspace("Mixed"));
    }
    struct Case {
        const char* what;
        bool withTrades;
        bool viewsRefuse;
        std::set<std::string> refusedPaths;
        std::vector<std::string> open;
    };
    // The names in open are in alphabetical order, because the collected ones are sorted before
    // the comparison. Without the Trades template, Today and Yesterday drop out; with refusing
    // views nothing is left, and the open still reports success.
    const Case cases[] = {
        {"a document that cannot be opened", true, false, {"Gone"}, {"Bonds", "Today", "Yesterday"}},
        {"a template that is gone", false, false, {}, {"Bonds", "Gone"}},
        {"views that refuse to be made", true, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Application b(Storage::Registry, c.withTrades);
        // Set once the application stands and cleared right after the open, so the refusals touch
        // only what the workspace tries to make.
        refused = c.refusedPaths;
        CDeskView::refuse = c.viewsRefuse;
        EXPECT_TRUE(b.manager->OpenWorkspace("Mixed"));
        CDeskView::refuse = false;
        refused.clear();
        AfxPumpMessages();
        std::vector<std::string> open;
        for (size_t t = 0; t < b.app->GetDocTemplateCount(); ++t)
            for (POSITION pos = b.app->GetDocTemplate(t)->GetFirstDocPosition(); pos;) {
                CDocument* doc = b.app->GetDocTemplate(t)->GetNextDoc(pos);
                open.emplace_back(doc->GetPathName().GetString());
                // A document whose view could not be made must be closed again and not stay in its
                // template's list.
                EXPECT_NE(doc->GetFirstViewPosition(), nullptr) << "no document without a window";
            }
        std::sort(open.begin(), open.end());
        EXPECT_EQ(open, c.open);
        EXPECT_TRUE(b.manager->IsWorkspaceOpen());
    }
}

namespace {

// A manager that records the calls of its overridable operations, as the
// framework's overrides them, and otherwise leaves the work to the base.
constexpr UINT ID_MARK_DESKTOP = 32991;

// Each override adds its line before it calls the base, so a call made from inside another appears
// after the one that made it. The manager is created through its runtime class, hence DYNCREATE.
class CRecordingManager : public SECWorkspaceManagerEx {
    DECLARE_DYNCREATE(CRecordingManager)
public:
    // Static, so a test can clear and read the list without a pointer to the manager's own class.
    // It outlives the manager and has to be cleared before each operation under test.
    static std::vector<std::string> calls;
    // A command of the derived manager that changes the desktop.
    void OnMarkDesktop() { SetPostCommandState(TRUE); }
    DECLARE_MESSAGE_MAP()
    SECPTNStrategy* CreateStrategy(const CString& name) override
    {
        calls.push_back("CreateStrategy " + std::string(name.GetString()));
        return SECWorkspaceManagerEx::CreateStrategy(name);
    }
    void LoadCustomData(SECPersistentTreeNode* root, BOOL merge) override
    {
        SECPersistentTreeNode* node = root->FindChildNode("Custom");
        // A workspace without the custom node logs "-"; otherwise the logged name shows that what
        // SaveCustomData stored has come back.
        calls.push_back("LoadCustomData " + std::string(node ? node->GetStringValue("Name", "") : "-"));
        SECWorkspaceManagerEx::LoadCustomData(root, merge);
    }
    void SaveCustomData(SECPTNFactory& factory, SECPersistentTreeNode* root, CString name) override
    {
        calls.push_back("SaveCustomData");
        // The one override that does not call its base. It stores the workspace's name in a node
        // of its own, which LoadCustomData reads again.
        factory.CreateNode("Custom", root)->SetStringValue("Name", name);
    }
    BOOL CanCloseDesktop(const CString& name, BOOL merge) override
    {
        calls.push_back("CanCloseDesktop");
        return SECWorkspaceManagerEx::CanCloseDesktop(name, merge);
    }
    BOOL CanSaveChildFrame(CDocument* doc, CView* view, CFrameWnd* frame) override
    {
        calls.push_back("CanSaveChildFrame " + std::string(doc->GetPathName().GetString()));
        return SECWorkspaceManagerEx::CanSaveChildFrame(doc, view, frame);
    }
    BOOL CreateChildFrame(SECPersistentTreeNode* node, CDocTemplate* tmpl, LPCSTR path, CDocument** doc,
                          CFrameWnd** frame, BOOL merge) override
    {
        calls.push_back("CreateChildFrame " + std::string(path));
        return SECWorkspaceManagerEx::CreateChildFrame(node, tmpl, path, doc, frame, merge);
    }
    BOOL LoadMainFrameData(SECPersistentTreeNode* root) override
    {
        calls.push_back("LoadMainFrameData");
        return SECWorkspaceManagerEx::LoadMainFrameData(root);
    }
    BOOL SaveMainFrameData(SECPTNFactory& factory, SECPersistentTreeNode* root) override
    {
        calls.push_back("SaveMainFrameData");
        return SECWorkspaceManagerEx::SaveMainFrameData(factory, root);
    }
    BOOL LoadChildFrames(SECPersistentTreeNode* root, BOOL merge) override
    {
        calls.push_back("LoadChildFrames");
        return SECWorkspaceManagerEx::LoadChildFrames(root, merge);
    }
    BOOL LoadChildFrame(SECPersistentTreeNode* node, CDocument** doc, CFrameWnd** frame, BOOL merge) override
    {
        // The path is read from the parent, as a document's node holds its frames as children.
        // *doc is null for the first frame of a document and set for a later one, which gives
        // "new" or "shared".
        calls.push_back("LoadChildFrame " + std::string(node->GetParentNode()->GetStringValue("PathName", "")) +
                        (*doc ? " shared" : " new"));
        return SECWorkspaceManagerEx::LoadChildFrame(node, doc, frame, merge);
    }
    SECPersistentTreeNode* SaveChildFrame(CDocument* doc, CView* view, CFrameWnd* frame, BOOL active,
                                          SECPTNFactory& factory, SECPersistentTreeNode* docNode) override
    {
        calls.push_back("SaveChildFrame " + std::string(doc->GetPathName().GetString()) + (active ? " active" : ""));
        return SECWorkspaceManagerEx::SaveChildFrame(doc, view, frame, active, factory, docNode);
    }
    BOOL RestoreFloatingView(SECPersistentTreeNode* node, CDocument* doc) override
    {
        calls.push_back("RestoreFloatingView " + std::string(doc->GetPathName().GetString()));
        return SECWorkspaceManagerEx::RestoreFloatingView(node, doc);
    }
    BOOL ReadWorkspaceList(CStringList& names) override
    {
        calls.push_back("ReadWorkspaceList");
        return SECWorkspaceManagerEx::ReadWorkspaceList(names);
    }
    BOOL WriteWorkspaceList(CStringList& names) override
    {
        calls.push_back("WriteWorkspaceList");
        return SECWorkspaceManagerEx::WriteWorkspaceList(names);
    }
};
IMPLEMENT_DYNCREATE(CRecordingManager, SECWorkspaceManagerEx)
BEGIN_MESSAGE_MAP(CRecordingManager, SECWorkspaceManagerEx)
ON_COMMAND(ID_MARK_DESKTOP, OnMarkDesktop)
END_MESSAGE_MAP()
std::vector<std::string> CRecordingManager::calls;

} // namespace

// Records one save and one open through CRecordingManager and compares the complete sequences, so
// an extra, missing or moved call fails the test. A change in the manager's order has to be
// weighed against derived managers before these lists are changed.
TEST_F(Desktop, TheOverridableOperationsRunInTheOrderDerivedManagersRelyOn)
{
    Application a(Storage::Registry, true, RUNTIME_CLASS(CRecordingManager));
    ASSERT_NE(dynamic_cast<CRecordingManager*>(a.manager), nullptr);
    CView* bonds = a.Open(a.orders, "Bonds");
    CView* today = a.Open(a.trades, "Today");
    a.NewWindow(today);
    CView* floating = a.Open(a.trades, "Floating");
    a.trades->FloatView(floating, CRect(100, 100, 400, 300));
    // Of the three frames of Bonds and Today, the second made is active.
    a.frame->MDIActivate(today->GetParentFrame());
    DockingFrame::Settle();
    (void)bonds;

    CRecordingManager::calls.clear();
    ASSERT_TRUE(a.manager->SaveWorkspace("Order"));
    // Each frame is first asked about and then saved, document by document, with "active" on just
    // the first frame of Today. The storage strategy is made after the whole tree is built, and
    // the list is read and written last.
    const std::vector<std::string> saved = {
        "SaveMainFrameData",           "CanSaveChildFrame Bonds", "SaveChildFrame Bonds", "CanSaveChildFrame Today",
        "SaveChildFrame Today active", "CanSaveChildFrame Today", "SaveChildFrame Today", "CanSaveChildFrame Floating",
        "SaveChildFrame Floating",     "SaveCustomData",          "CreateStrategy Order", "ReadWorkspaceList",
        "WriteWorkspaceList"};
    EXPECT_EQ(CRecordingManager::calls, saved);

    CRecordingManager::calls.clear();
    ASSERT_TRUE(a.manager->OpenWorkspace("Order"));
    // The tree's strategy is made before the desktop is asked to close. The first frame of every
    // document then comes before any second one, so Today's second frame follows Floating and
    // finds its document already open. Custom data loads last, when all the frames are there.
    const std::vector<std::string> opened = {"CreateStrategy Order",
                                             "CanCloseDesktop",
                                             "LoadMainFrameData",
                                             "LoadChildFrames",
                                             "LoadChildFrame Bonds new",
                                             "CreateChildFrame Bonds",
                                             "LoadChildFrame Today new",
                                             "CreateChildFrame Today",
                                             "LoadChildFrame Floating new",
                                             "CreateChildFrame Floating",
                                             "RestoreFloatingView Floating",
                                             "LoadChildFrame Today shared",
                                             "CreateChildFrame Today",
                                             "LoadCustomData Order"};
    EXPECT_EQ(CRecordingManager::calls, opened);
    // Floating and Today's second frame were made after the active one, so activation has to be
    // restored at the end and not left to the order of creation.
    EXPECT_EQ(a.frame->MDIGetActive()->GetActiveDocument()->GetPathName(), "Today");

    // A derived command that sets the post-command state has the frame
    // refreshed once it is handled, and the state cleared.
    a.frame->SetWindowText("stale");
    a.frame->SendMessage(WM_COMMAND, ID_MARK_DESKTOP);
    EXPECT_FALSE(a.manager->GetPostCommandState());
    CString title;
    a.frame->GetWindowText(title);
    EXPECT_STRNE(title, "stale");
}

// Saves a floating view with two screens, takes the second away or leaves it, and opens the
// workspace in a new application. A view whose screen is gone is centred on the primary screen
// with its size unchanged.
TEST_F(Desktop, FloatingViewsSavedOnAScreenThatIsGoneComeBackCentred)
{
    CScriptedServices& services = prompts.Services();
    // Each screen has two rectangles. The second one of the primary is 760 high and not 800; the
    // centre the cases expect, 640,380, is taken from it.
    services.screens = {{RECT{0, 0, 1280, 800}, RECT{0, 0, 1280, 760}},
                        {RECT{1280, 0, 2560, 800}, RECT{1280, 0, 2560, 800}}};
    struct Case {
        const char* what;
        CRect placement;
        bool secondScreenStays;
        QPoint corner;
        bool offScreen;
    };
    // A 300x200 view centred at 640,380 has its corner at 490,280. For the 300x900 one the top
    // would be 380 - 450 = -70, which is held at 0 so that the top edge stays on the screen.
    const Case cases[] = {
        {"on the primary screen", CRect(100, 120, 500, 420), false, QPoint(100, 120), false},
        {"on a second screen that stays", CRect(1500, 200, 1800, 400), true, QPoint(1500, 200), false},
        {"on a second screen that is gone", CRect(1500, 200, 1800, 400), false, QPoint(640 - 150, 380 - 100), true},
        {"taller than the desktop, on a screen that is gone", CRect(1500, 10, 1800, 910), false, QPoint(640 - 150, 0),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have removed the second screen. This brings the list back to two
        // entries, with a copy of the first as filler, and the next line gives the second its
        // rectangles.
        services.screens.resize(2, services.screens.front());
        services.screens[1] = {RECT{1280, 0, 2560, 800}, RECT{1280, 0, 2560, 800}};
        {
            Application a(Storage::Registry, true);
            CView* view = a.Open(a.trades, "Today");
            ASSERT_NE(a.trades->FloatView(view, c.placement), nullptr);
            DockingFrame::Settle();
            ASSERT_TRUE(a.manager->SaveWorkspace("Screens"));
        }
        // Happens between the save and the open, when the first application has already gone, so
        // only the open sees the smaller desktop.
        if (!c.secondScreenStays)
            services.screens.pop_back();
        Application b(Storage::Registry, true);
        ASSERT_TRUE(b.manager->OpenWorkspace("Screens"));
        DockingFrame::Settle();
        POSITION pos = b.trades->GetFirstDocPosition();
        ASSERT_NE(pos, nullptr);
        CDocument* doc = b.trades->GetNextDoc(pos);
        POSITION v = doc->GetFirstViewPosition();
        auto* docked = dynamic_cast<SECDockableFrame*>(doc->GetNextView(v)->GetParentFrame());
        ASSERT_NE(docked, nullptr);
        QDockWidget* dock = Dock(*docked->GetDockingBar());
        EXPECT_TRUE(dock->isFloating());
        EXPECT_EQ(dock->pos(), c.corner);
        // The size must survive even when the view is moved, including the height of 900 that does
        // not fit the screen.
        EXPECT_EQ(dock->size(), QSize(c.placement.Width(), c.placement.Height()));
        EXPECT_EQ(b.manager->GetOffScreenFlag(), c.offScreen);
    }
}

// Checks the name rule by itself, then through SaveWorkspace, and then through the dialogs. A
// workspace's name becomes part of a key below kKey, so separators and dots could lead to another
// place, and the list's own name could overwrite the list.
TEST_F(Desktop, NamesThatWouldLeaveTheWorkspaceKeyAreRefused)
{
    struct Case {
        const char* name;
        bool valid;
    };
    // The two spellings of WorkspaceList show that case is ignored for the reserved name. Blanks
    // inside a name and letters outside ASCII are accepted, while control characters, the empty
    // name and null are not.
    const Case cases[] = {{"Morning", true},
                          {"Bonds and equities", true},
                          {"Munkaterület", true},
                          {"", false},
                          {"..\\Options", false},
                          {"a/b", false},
                          {".", false},
                          {"..", false},
                          {"WorkspaceList", false},
                          {"workspacelist", false},
                          {"tab\there", false},
                          {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "null");
        // Compared with FALSE to turn the BOOL into a bool, so that any nonzero result counts as
        // valid.
        EXPECT_EQ(SECWorkspaceManagerEx::IsValidWorkspaceName(c.name) != FALSE, c.valid);
    }
    Application a(Storage::Registry, true);
    a.Open(a.orders, "Bonds");
    ASSERT_TRUE(a.manager->SaveWorkspace("Kept"));
    EXPECT_FALSE(a.manager->SaveWorkspace("..\\Escaped"));
    EXPECT_FALSE(a.manager->SaveWorkspace("WorkspaceList"));
    EXPECT_EQ(StoredList(*a.manager), std::vector<std::string>{"Kept"}) << "the list is not overwritten";
    SECRegistry key;
    ASSERT_TRUE(key.Connect(HKEY_CURRENT_USER));
    // Where "..\\Escaped" would lead if the dots were followed from kKey: one level up, beside
    // Workspaces.
    EXPECT_FALSE(key.Open("Software\\ToolkitTests\\Desktop\\Escaped", TRUE));

    // The name dialog refuses such a name and keeps asking.
    prompts.AnswerMessageBox(IDOK);
    // Pressing OK with "a\\b" brings up the message box answered just above and must leave the
    // dialog open. The second name is then accepted, and the blanks around it are trimmed, which
    // gives "Afternoon".
    prompts.AnswerDialog(IDD_SEC_WORKSPACE_NAME, [](CDialog& d) {
        d.SetDlgItemText(IDC_SEC_WORKSPACE_NAME, "a\\b");
        gui::Click(*gui::Control(d, IDOK));
        EXPECT_FALSE(d.IsEnded());
        d.SetDlgItemText(IDC_SEC_WORKSPACE_NAME, "  Afternoon ");
        return IDOK;
    });
    EXPECT_TRUE(a.manager->SaveWorkspace(""));
    EXPECT_STREQ(a.manager->GetWorkspaceName(), "Afternoon");

    // Cancelled dialogs store and open nothing.
    prompts.AnswerDialog(IDD_SEC_WORKSPACE_NAME, [](CDialog& d) {
        d.SetDlgItemText(IDC_SEC_WORKSPACE_NAME, "Evening");
        return IDCANCEL;
    });
    EXPECT_FALSE(a.manager->SaveWorkspace(""));
    prompts.AnswerDialog(IDD_SEC_WORKSPACE_OPEN, [](CDialog& d) {
        auto* list = static_cast<CListBox*>(gui::Control(d, IDC_SEC_WORKSPACE_LIST));
        // Evening is not in the list, as its dialog was cancelled; Kept and Afternoon are.
        EXPECT_EQ(list->GetCount(), 2);
        list->SelectString(-1, "Kept");
        return IDCANCEL;
    });
    // Kept is selected when the dialog is cancelled. The selection alone must not open it, so
    // Afternoon stays the open workspace.
    EXPECT_FALSE(a.manager->OpenWorkspace(""));
    EXPECT_STREQ(a.manager->GetWorkspaceName(), "Afternoon");
    EXPECT_EQ(StoredList(*a.manager), (std::vector<std::string>{"Afternoon", "Kept"}));
}

namespace {

// A plug-in that takes one message and one command of its window.
class CProbePlugIn : public SECWndPlugIn {
public:
    int messages = 0;
    int commands = 0;
    LRESULT OnProbe(WPARAM, LPARAM)
    {
        ++messages;
        return 42;
    }
    void OnProbeCommand() { ++commands; }
    // Disables the command, so the state seen through the frame shows that this handler was the
    // one asked.
    void OnUpdateProbeCommand(CCmdUI* cmdUI) { cmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};
constexpr UINT WM_PROBE = WM_USER + 77;
constexpr UINT ID_PROBE = 32990;
BEGIN_MESSAGE_MAP(CProbePlugIn, SECWndPlugIn)
ON_MESSAGE(WM_PROBE, OnProbe)
ON_COMMAND(ID_PROBE, OnProbeCommand)
ON_UPDATE_COMMAND_UI(ID_PROBE, OnUpdateProbeCommand)
END_MESSAGE_MAP()

} // namespace

// Plugs a probe into a frame that already has the workspace manager as a plug-in. It then follows
// a message, a command and a command state through the frame, first with the probe in place, then
// after UnPlug, and last when the window is destroyed.
TEST_F(Desktop, APlugInSeesItsWindowsMessagesAndCommandsFirst)
{
    Application a(Storage::Registry, false);
    CProbePlugIn probe;
    ASSERT_TRUE(probe.PlugInTo(a.frame));
    EXPECT_FALSE(probe.PlugInTo(a.frame)) << "one window at a time";
    EXPECT_EQ(probe.GetPlugInWnd(), a.frame);
    // The 42 comes from the probe: once it is unplugged, the same message gives 0, as the frame
    // has no handler for it.
    EXPECT_EQ(a.frame->SendMessage(WM_PROBE), 42);
    a.frame->SendMessage(WM_COMMAND, ID_PROBE);
    EXPECT_EQ(probe.messages, 1);
    EXPECT_EQ(probe.commands, 1);
    CTestCmdUI state;
    state.m_nID = ID_PROBE;
    state.DoUpdate(a.frame, TRUE);
    EXPECT_FALSE(state.m_bEnabled);
    // The workspace manager plugged in before it still gets its commands.
    CTestCmdUI save;
    save.m_nID = ID_WORKSPACE_SAVE;
    // TRUE disables an item for which no command handler is found, so an enabled save command
    // shows that the request went past the probe and reached the manager.
    save.DoUpdate(a.frame, TRUE);
    EXPECT_TRUE(save.m_bEnabled);
    // The window's own messages still reach it.
    a.frame->SetWindowText("Probed");
    CString text;
    a.frame->GetWindowText(text);
    EXPECT_STREQ(text, "Probed");

    probe.UnPlug();
    EXPECT_FALSE(probe.IsPluggedIn());
    EXPECT_EQ(a.frame->SendMessage(WM_PROBE), 0);
    EXPECT_EQ(probe.messages, 1);
    // Plugged in again so that the window's end, and not UnPlug, is what removes it this time.
    ASSERT_TRUE(probe.PlugInTo(a.frame));
    // The handle is copied first because the frame object must not be used once its window is
    // destroyed.
    HWND hwnd = a.frame->m_hWnd;
    // Also tells the destructor of Application that the frame is gone: it finds no main window and
    // destroys nothing a second time.
    a.app->m_pMainWnd = nullptr;
    a.frame->DestroyWindow();
    AfxPumpMessages();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_FALSE(probe.IsPluggedIn()) << "the window's end unplugs it";
}

// Compares the two ways to open the same workspace over documents that are already open. A plain
// open has to close them first and can be stopped by the user; a merged open keeps them and adds
// the frames of the workspace.
TEST_F(Desktop, AKeptDocumentStopsAnOpenAndAMergedOpenJoinsTheDesktop)
{
    Application a(Storage::Registry, true);
    a.Open(a.orders, "Bonds");
    a.Open(a.trades, "Today");
    ASSERT_TRUE(a.manager->SaveWorkspace("Join"));
    a.app->CloseAllDocuments(FALSE);
    AfxPumpMessages();
    CView* bonds = a.Open(a.orders, "Bonds");
    CView* other = a.Open(a.orders, "Other");
    ASSERT_NE(bonds, nullptr);
    ASSERT_NE(other, nullptr);

    // A modified document that the user does not let go stops an open that
    // would replace the desktop.
    other->GetDocument()->SetModifiedFlag(TRUE);
    // The answer to the question about the modified document: cancelling keeps it, and the open
    // must then fail without having changed the desktop.
    prompts.AnswerMessageBox(IDCANCEL);
    const std::string before = a.Describe();
    EXPECT_FALSE(a.manager->OpenWorkspace("Join"));
    EXPECT_EQ(a.Describe(), before);

    // Merged, nothing is asked and nothing closes: the open Bonds gets the
    // workspace's frame, Today joins.
    const size_t asked = prompts.Calls().size();
    EXPECT_TRUE(a.manager->OpenWorkspace("Join", TRUE));
    EXPECT_EQ(prompts.Calls().size(), asked);
    std::map<std::string, int> views;
    for (size_t t = 0; t < a.app->GetDocTemplateCount(); ++t)
        for (POSITION pos = a.app->GetDocTemplate(t)->GetFirstDocPosition(); pos;) {
            CDocument* doc = a.app->GetDocTemplate(t)->GetNextDoc(pos);
            // The step of the loop moves v on through GetNextView, whose view is not needed, while
            // the body counts under the document's path. Bonds reaches 2: the view opened above
            // and the one from the workspace.
            for (POSITION v = doc->GetFirstViewPosition(); v; doc->GetNextView(v))
                ++views[doc->GetPathName().GetString()];
        }
    EXPECT_EQ(views, (std::map<std::string, int>{{"Bonds", 2}, {"Other", 1}, {"Today", 1}}));
    // Cleared so that closing the documents at the end has no modified one to ask about.
    other->GetDocument()->SetModifiedFlag(FALSE);
}

// Saves a sound workspace, then for every case loads its tree, damages one place, stores it under
// another name and opens that. Damage to what a document needs loses that document alone; damage
// to the state of a frame loses nothing.
TEST_F(Desktop, DamagedFrameRecordsNeverFailTheOpen)
{
    {
        Application a(Storage::Registry, true);
        a.Open(a.orders, "Bonds");
        CView* floating = a.Open(a.orders, "Floating");
        a.orders->FloatView(floating, CRect(100, 100, 400, 300));
        CView* docked = a.Open(a.trades, "Docked");
        a.trades->DockView(docked, AFX_IDW_DOCKBAR_RIGHT);
        DockingFrame::Settle();
        ASSERT_TRUE(a.manager->SaveWorkspace("Damaged"));
    }
    // Reads the tree past the manager, so the path and the node name "Workspace" must match what
    // the manager writes.
    SECPTNStrategyRegistry strategy((std::string(kKey) + "\\Damaged").c_str(), HKEY_CURRENT_USER);
    SECPersistentTreeNode saved("Workspace");
    ASSERT_TRUE(saved.Load(strategy));
    SECPersistentTreeNode* frames = saved.FindChildNode("ChildFrames");
    ASSERT_NE(frames, nullptr);
    // The cases address the documents by index: 0 is Bonds, 1 is Floating and 2 is Docked, and the
    // first child of each is its frame. Another number or order of documents would make them
    // damage the wrong record.
    ASSERT_EQ(frames->GetChildCount(), 3);

    // Each case damages the stored tree and says which documents open.
    struct Case {
        const char* what;
        std::function<void(SECPersistentTreeNode& frames)> damage;
        std::vector<std::string> open;
    };
    // Three bytes, shorter than a WINDOWPLACEMENT, so the reader has to check the size before it
    // uses the data.
    const BYTE junk[3] = {1, 2, 3};
    // The first two cases damage a document's own node, and the expected names lack that document.
    // The others change a value of a frame below it, and all three documents must still open.
    const Case cases[] = {
        {"a template id of text",
         [](SECPersistentTreeNode& f) { f.GetChildNode(0)->SetStringValue("Template", "x"); },
         {"Docked", "Floating"}},
        {"a document class of another template",
         [](SECPersistentTreeNode& f) { f.GetChildNode(2)->SetStringValue("DocumentClass", "COrdersDoc"); },
         {"Bonds", "Floating"}},
        {"a frame state out of range",
         [](SECPersistentTreeNode& f) { f.GetChildNode(2)->GetChildNode(0)->SetIntValue("FrameState", 99); },
         {"Bonds", "Docked", "Floating"}},
        {"a short placement",
         [&](SECPersistentTreeNode& f) { f.GetChildNode(0)->GetChildNode(0)->SetRawValue("WindowPlacement", junk, 3); },
         {"Bonds", "Docked", "Floating"}},
        {"a short floating placement",
         [&](SECPersistentTreeNode& f) {
             // The same short data for the floating view, whose placement is stored under a name
             // of its own.
             f.GetChildNode(1)->GetChildNode(0)->SetRawValue("DockedViewFloatingWP", junk, 3);
         },
         {"Bonds", "Docked", "Floating"}},
        {"a docked extent of text",
         [](SECPersistentTreeNode& f) { f.GetChildNode(2)->GetChildNode(0)->SetStringValue("DockedViewRect", "x"); },
         {"Bonds", "Docked", "Floating"}},
        {"every frame active",
         [](SECPersistentTreeNode& f) {
             // Only one child can be active, so the loader has to cope with several records that
             // claim to be.
             for (int d = 0; d < f.GetChildCount(); ++d)
                 f.GetChildNode(d)->GetChildNode(0)->SetBoolValue("IsActiveChildFrame", TRUE);
         },
         {"Bonds", "Docked", "Floating"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loaded afresh for each case from the sound copy, so the damage of one case does not add
        // to that of the next.
        SECPersistentTreeNode damaged("Workspace");
        ASSERT_TRUE(damaged.Load(strategy));
        damaged.FindChildNode("ChildFrames");
        c.damage(*damaged.FindChildNode("ChildFrames"));
        // A separate key keeps the sound copy intact. The tree is written without the manager, so
        // "Case" is not in the stored list; opening by name needs only the tree.
        SECPTNStrategyRegistry other((std::string(kKey) + "\\Case").c_str(), HKEY_CURRENT_USER);
        ASSERT_TRUE(damaged.Save(other));
        Application b(Storage::Registry, true);
        EXPECT_TRUE(b.manager->OpenWorkspace("Case"));
        AfxPumpMessages();
        DockingFrame::Settle();
        std::vector<std::string> open;
        for (size_t t = 0; t < b.app->GetDocTemplateCount(); ++t)
            for (POSITION pos = b.app->GetDocTemplate(t)->GetFirstDocPosition(); pos;) {
                CDocument* doc = b.app->GetDocTemplate(t)->GetNextDoc(pos);
                open.emplace_back(doc->GetPathName().GetString());
                POSITION v = doc->GetFirstViewPosition();
                ASSERT_NE(v, nullptr);
                CWnd* view = doc->GetNextView(v);
                // A document that opens but stays hidden would be as good as lost to the user, for
                // instance after a frame state of 99, so being shown is checked as well as being
                // open.
                EXPECT_TRUE(view->IsWindowVisible()) << doc->GetPathName().GetString() << " is not shown";
            }
        std::sort(open.begin(), open.end());
        EXPECT_EQ(open, c.open);
    }
}

// The workspace has to store both the maximised state and the size underneath it. The second
// application first checks the state, then restores the child to uncover the size.
TEST_F(Desktop, AMaximizedChildComesBackMaximized)
{
    CRect normal;
    {
        Application a(Storage::Registry, true);
        a.Open(a.orders, "Bonds");
        CView* today = a.Open(a.trades, "Today");
        auto* child = dynamic_cast<CMDIChildWnd*>(today->GetParentFrame());
        ASSERT_NE(child, nullptr);
        child->MoveWindow(30, 20, 330, 210);
        // Read before the child is maximised, since afterwards the window rectangle would be the
        // maximised one.
        child->GetWindowRect(&normal);
        child->MDIMaximize();
        DockingFrame::Settle();
        ASSERT_TRUE(child->IsZoomed());
        ASSERT_TRUE(a.manager->SaveWorkspace("Zoomed"));
    }
    Application b(Storage::Registry, true);
    ASSERT_TRUE(b.manager->OpenWorkspace("Zoomed"));
    DockingFrame::Settle();
    CMDIChildWnd* child = b.frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetActiveDocument()->GetPathName(), "Today");
    EXPECT_TRUE(child->IsZoomed());
    child->MDIRestore();
    DockingFrame::Settle();
    CRect restored;
    child->GetWindowRect(&restored);
    // Only the sizes are compared, because GetWindowRect gives screen coordinates, which also
    // depend on where the main frame lies.
    EXPECT_EQ(restored.Size(), normal.Size()) << "restored to its size before it was maximised";
}

TEST_F(Desktop, TheFramesControlBarManagerKeepsItsBarsInTheWorkspace)
{
    // Counts the calls and still lets the base do the work, so the test sees both that the manager
    // was used and that the state really travelled. The inherited constructor takes the frame.
    struct Recording : SECControlBarManager {
        using SECControlBarManager::SECControlBarManager;
        int saved = 0, loaded = 0;
        BOOL SaveState(SECPersistentTreeNode& node) override
        {
            ++saved;
            return SECControlBarManager::SaveState(node);
        }
        BOOL LoadState(const SECPersistentTreeNode& node) override
        {
            ++loaded;
            return SECControlBarManager::LoadState(node);
        }
    };
    {
        Application a(Storage::Registry, true);
        Recording bars(a.frame);
        // The frame gets the address of a local object. It is declared after the application and
        // so destroyed before it, which is why the pointer is set back to null at the end of each
        // part, while the frame still lives.
        a.frame->m_pControlBarManager = &bars;
        a.frame->ShowControlBar(&a.frame->m_ticker, FALSE, FALSE);
        DockingFrame::Settle();
        ASSERT_TRUE(a.manager->SaveWorkspace("Bars"));
        EXPECT_EQ(bars.saved, 1);
        a.frame->m_pControlBarManager = nullptr;
    }
    Application b(Storage::Registry, true);
    Recording bars(b.frame);
    // Has to be set before the workspace is opened, since LoadState is called during the open.
    b.frame->m_pControlBarManager = &bars;
    ASSERT_TRUE(b.manager->OpenWorkspace("Bars"));
    DockingFrame::Settle();
    EXPECT_EQ(bars.loaded, 1);
    EXPECT_FALSE(b.frame->m_ticker.IsWindowVisible()) << "the bars come back through the manager";
    b.frame->m_pControlBarManager = nullptr;
}
