// The workspaces over the real provider and the test host: the log-out
// that saves the desktop as the user's default workspace and the log-in
// that reopens it, the guard against an automatic load that never
// finished, the order frames reopen in, documents shared by frames, views
// saved on a screen that is gone, the data source a workspace carries and
// the read-only reading of stored trees.
#include "workspace_fixture.h"

#include <mxe/saveload.h>

#include <datalinks/datalinks.h>

#include <vogtesting/environment.h>

#include <gridkit/view/longop.h>
#include <mfc/services.h>
#include <toolkit/doc_docking.h>
#include <win32/codepage.h>
#include <win32/registry.h>

#include <chrono>
#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mxe::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The framework's Workspace toolbar.
constexpr UINT kWorkspaceToolBar = 0xE807;

TEST_F(Workspaces, AFirstLogOutSavesTheDefaultWorkspaceInTheUsersLanguageAndTheNextLogInReopensIt)
{
    struct Case {
        LANGID language;
        std::string name;
    };
    const Case cases[] = {{LANG_ENGLISH_US, "Default"}, {LANG_HUNGARIAN_HU, win32::WideToMultiByte(u"Alapbeállított")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseLanguage(c.language);
        StartLoggedIn();
        ForgetWorkspaces();
        const std::vector<Window> before = OpenDesktop();
        ASSERT_EQ(before.size(), 4u);
        // The Workspace toolbar, hidden by its definition, is shown.
        CControlBar* toolbar = GetMainFrame()->GetControlBar(kWorkspaceToolBar);
        ASSERT_NE(toolbar, nullptr);
        GetMainFrame()->ShowControlBar(toolbar, TRUE, FALSE);
        Command(ID_DATASOURCE_CLOSE);
        EXPECT_FALSE(toolbar->IsVisible()) << "the toolbars are as defined again";
        EXPECT_FALSE(app_->Connected());
        EXPECT_EQ(LastWorkspace(), c.name);
        EXPECT_EQ(AutoLoadFailed(), ~0u) << "no automatic load ran yet";
        EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, WorkspacesKey() + "\\" + c.name));
        EXPECT_TRUE(Desktop().empty());
        EXPECT_GE(Frame().defaultDockStates, 1);

        const int closes = app_->closes;
        Command(ID_DATASOURCE_OPEN);
        ASSERT_TRUE(app_->Connected());
        EXPECT_EQ(app_->closes, closes) << "the workspace's data source is the one open";
        EXPECT_EQ(Desktop(), before);
        EXPECT_TRUE(GetMainFrame()->GetControlBar(kWorkspaceToolBar)->IsVisible());
        EXPECT_EQ(std::string(Manager().GetWorkspaceName()), c.name);
        EXPECT_EQ(AutoLoadFailed(), 0u);
        EXPECT_TRUE(MessageTexts().empty()) << MessageTexts().front();
        Restart();
    }
    UseLanguage(LANG_ENGLISH_US);
}

TEST_F(Workspaces, WithAutoSaveOffALogOutSavesNothingButStillResetsTheDockState)
{
    StartLoggedIn();
    ForgetWorkspaces();
    app_->WriteProfileInt(gszOptions, gszAutoSave, 0);
    OpenDesktop();
    const int docks = Frame().defaultDockStates;
    Command(ID_DATASOURCE_CLOSE);
    EXPECT_GT(Frame().defaultDockStates, docks);
    EXPECT_EQ(LastWorkspace(), "");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, WorkspacesKey() + "\\Default"));
    EXPECT_TRUE(Desktop().empty());
    Command(ID_DATASOURCE_OPEN);
    EXPECT_TRUE(Desktop().empty());
}

TEST_F(Workspaces, ALogOutWithAutoSaveOffClosesTheOpenWorkspaceSoTheNextLogInSavesNothingInItsPlace)
{
    StartLoggedIn();
    ForgetWorkspaces();
    const std::vector<Window> before = OpenDesktop();
    Command(ID_DATASOURCE_CLOSE);
    Command(ID_DATASOURCE_OPEN);
    ASSERT_TRUE(Manager().IsWorkspaceOpen()) << "the saved default workspace reopened";
    app_->WriteProfileInt(gszOptions, gszAutoSave, 0);
    Command(ID_DATASOURCE_CLOSE);
    EXPECT_FALSE(Manager().IsWorkspaceOpen());
    Command(ID_DATASOURCE_OPEN);
    const std::string appWorkspaces = std::string(app_->GetAppRegKey()) + "\\Workspaces";
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, appWorkspaces + "\\Default")) << "no empty desktop saved at log-in";
    EXPECT_EQ(Desktop(), before) << "the user's workspace kept its desktop";
}

// The workstation as a process of its own on the tree and host of the test
// that starts it: it logs in, and its automatic load ends the process as it
// reads the workspace's data source. Run only by that test.
// The variables of a test's tree, handed to the process it starts as
// MXE_TEST_PARENT_<name>.
const char* const kTreeVariables[] = {"VOG_MACHINE_ROOT", "VOG_USER_ROOT", "VOG_WINDOWS_DIR", "HOME",
                                      "XDG_CONFIG_HOME",  "XDG_DATA_HOME", "XDG_CACHE_HOME",  "XDG_STATE_HOME",
                                      "WRELEVENTLOG"};

class WorkspaceChild : public Workspaces {
protected:
    void SetUp() override
    {
        for (const char* name : kTreeVariables)
            if (const char* value = std::getenv((std::string("MXE_TEST_PARENT_") + name).c_str()))
                tree_.Set(name, value);
        com_.emplace(modules_);
        ASSERT_TRUE(com_->Ok());
        prompts_ = std::make_unique<vogtesting::gui::ScriptedPrompts>();
        app_ = std::make_unique<TestApp>();
        Prepare();
    }
    void TearDown() override { Workspaces::TearDown(); }

    vogtesting::ScopedEnvironment tree_;
};

TEST_F(WorkspaceChild, DISABLED_LogsInAndEndsDuringTheAutomaticLoad)
{
    const char* login = std::getenv("MXE_TEST_CHILD_LOGIN");
    ASSERT_NE(login, nullptr);
    app_->initString = login;
    app_->cancelLogin = true;
    ASSERT_TRUE(Start());
    ASSERT_TRUE(PumpUntil([&] { return app_->closes > 0; }));
    app_->cancelLogin = false;
    Frame().killOnLoad = true;
    Command(ID_DATASOURCE_OPEN);
    ADD_FAILURE() << "the automatic load ended without reading the data source: connected " << app_->Connected()
                  << ", last workspace '" << LastWorkspace() << "', user " << app_->GetUserID().GetString();
}

// Runs WorkspaceChild's test; how it ended.
int RunChild(const std::string& login)
{
    const std::string filter = "--gtest_filter=WorkspaceChild.DISABLED_LogsInAndEndsDuringTheAutomaticLoad";
    const std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {const_cast<char*>("mxe_tests"), const_cast<char*>(filter.c_str()),
                    const_cast<char*>(disabled.c_str()), nullptr};
    // What this process wrote is on disk, as a process that ended has it.
    win32::RegistryFlushAll();
    vogtesting::ScopedEnvironment handed;
    handed.Set("MXE_TEST_CHILD_LOGIN", login);
    for (const char* name : kTreeVariables)
        if (const char* value = std::getenv(name))
            handed.Set(std::string("MXE_TEST_PARENT_") + name, value);
    pid_t pid = -1;
    // The program as it was started, which under a tool such as valgrind
    // is not the process's own executable.
    const char* self = ::access(program_invocation_name, X_OK) == 0 ? program_invocation_name : "/proc/self/exe";
    const int spawned = ::posix_spawn(&pid, self, nullptr, nullptr, argv, environ);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (!vogtesting::gui::ProcessUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 60s)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return status;
}

TEST_F(Workspaces, ALoadKilledHalfwayIsOfferedAtTheNextLogInAndNoForgetsIt)
{
    StartLoggedIn();
    ForgetWorkspaces();
    OpenDesktop();
    Command(ID_DATASOURCE_CLOSE);
    ASSERT_EQ(LastWorkspace(), "Default");

    const int status = RunChild(ConnectionText());
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    EXPECT_EQ(AutoLoadFailed(), 1u);
    EXPECT_EQ(LastWorkspace(), "Default");

    // The next log-in asks; No forgets the workspace and opens nothing.
    prompts_->AnswerMessageBox(IDNO);
    Command(ID_DATASOURCE_OPEN);
    ASSERT_TRUE(app_->Connected());
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(MessageTexts()[0], "The last auto load of workspace 'Default' failed\nContinue loading?");
    EXPECT_TRUE(Desktop().empty());
    EXPECT_EQ(LastWorkspace(), "");
    EXPECT_EQ(AutoLoadFailed(), 0u);
    EXPECT_FALSE(Manager().IsWorkspaceOpen());

    // The following log-in has nothing to open and asks nothing (the log-out
    // between saves nothing, so that no workspace is recorded again).
    app_->WriteProfileInt(gszOptions, gszAutoSave, 0);
    Command(ID_DATASOURCE_CLOSE);
    Command(ID_DATASOURCE_OPEN);
    EXPECT_TRUE(Desktop().empty());
    EXPECT_EQ(MessageTexts().size(), 1u);
}

TEST_F(Workspaces, AnUnfinishedLoadTheUserLetsGoOnReopensTheWorkspace)
{
    StartLoggedIn();
    ForgetWorkspaces();
    const std::vector<Window> before = OpenDesktop();
    Command(ID_DATASOURCE_CLOSE);
    SetAutoLoadFailed(1);
    prompts_->AnswerMessageBox(IDYES);
    Command(ID_DATASOURCE_OPEN);
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(Desktop(), before);
    EXPECT_EQ(AutoLoadFailed(), 0u);
    EXPECT_EQ(LastWorkspace(), "Default");
}

TEST_F(Workspaces, TheActiveFrameReopensLastAndFramesOfOneProcedureShareItsDocument)
{
    StartLoggedIn();
    ForgetWorkspaces();
    CMXEMainFrame& frame = *GetMainFrame();
    // The second document of a procedure, with two frames.
    CDocument* first = OpenOrderBook("ACME");
    CDocument* book = OpenOrderBook("BETA");
    ASSERT_NE(book, nullptr);
    first->OnCloseDocument();
    ASSERT_EQ(dynamic_cast<CDBDoc*>(book)->m_nDocNumber, 1);
    const CString title = book->GetTitle();
    CDBView::m_initProcParmsFields.Copy(static_cast<CDBView*>(FirstView(*book))->*ParametersPeek::fields);
    CDBView::m_initProcParmsValues.Copy(static_cast<CDBView*>(FirstView(*book))->*ParametersPeek::values);
    CFrameWnd* second = SecondFrame(book);
    ASSERT_NE(second, nullptr);
    // Then three frames, the second one active.
    for (const char* table : {"VogFirmRep", "VogUserRep", "VogOrderRep"})
        ASSERT_NE(frame.OpenTableDocument(table), nullptr);
    ActivateFrameOf(FindDocument("VogUserRep"));
    ASSERT_TRUE(Manager().SaveWorkspace("Order"));

    struct Case {
        const char* active;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"VogUserRep", {"VogOrderbookByOrderRep", "VogFirmRep", "VogOrderRep", "VogUserRep"}},
        // Saved again as the first case reopened it.
        {"VogOrderbookByOrderRep", {"VogOrderbookByOrderRep", "VogFirmRep", "VogOrderRep", "VogUserRep"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active);
        if (std::string(c.active) != "VogUserRep") {
            second->ActivateFrame();
            ASSERT_TRUE(Manager().SaveWorkspace("Order"));
        }
        Manager().CloseWorkspace();
        ASSERT_TRUE(Desktop().empty());
        ASSERT_TRUE(Manager().OpenWorkspace("Order"));
        EXPECT_EQ(DocumentOrder(), c.order);
        auto* active = dynamic_cast<CDBDoc*>(frame.GetActiveFrame()->GetActiveDocument());
        ASSERT_NE(active, nullptr);
        EXPECT_STREQ(active->m_strName, c.active);
        CDBDoc* reopened = FindDocument("VogOrderbookByOrderRep");
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->m_nDocNumber, 1);
        EXPECT_STREQ(reopened->GetTitle(), title);
        int views = 0;
        for (POSITION pos = reopened->GetFirstViewPosition(); pos; ++views) {
            auto* view = dynamic_cast<CDBView*>(reopened->GetNextView(pos));
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(Parameters(*view),
                      (std::vector<std::string>{"secBoardId.secCode=BETA", "secBoardId.boardId=MAIN", "side=buy"}));
            EXPECT_TRUE(view->IsRowsetOpen());
        }
        EXPECT_EQ(views, 2);
        EXPECT_EQ(CDBDoc::m_nLoadDocNumber, 0);
        EXPECT_EQ(CDBView::m_initProcParmsFields.GetSize(), 0);
        second = SecondFrame(reopened);
    }
}

TEST_F(Workspaces, AFloatingViewSavedOnAScreenThatIsGoneReopensCentredWithOneMessage)
{
    CScriptedServices& services = prompts_->Services();
    services.screens = {{RECT{0, 0, 1280, 800}, RECT{0, 0, 1280, 760}},
                        {RECT{1280, 0, 2560, 800}, RECT{1280, 0, 2560, 800}}};
    StartLoggedIn();
    ForgetWorkspaces();
    CMXEMainFrame& frame = *GetMainFrame();
    for (const char* table : {"VogFirmRep", "VogUserRep"}) {
        CDBDoc* doc = dynamic_cast<CDBDoc*>(frame.OpenTableDocument(table));
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(Float(*doc, CRect(1500, 200, 1800, 400)), nullptr);
    }
    ASSERT_TRUE(Manager().SaveWorkspace("Screens"));
    Manager().CloseWorkspace();
    services.screens.pop_back();
    ASSERT_TRUE(Manager().OpenWorkspace("Screens"));
    const std::vector<std::string> texts = MessageTexts();
    ASSERT_EQ(texts.size(), 1u) << "one message for both windows";
    EXPECT_EQ(texts[0],
              "Some floating windows in the workspace were found to be off screen and have been adjusted to "
              "the centre");
    for (const char* table : {"VogFirmRep", "VogUserRep"}) {
        SCOPED_TRACE(table);
        CDBDoc* doc = FindDocument(table);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(FloatingCorner(*doc), CPoint(640 - 150, 380 - 100));
    }
    // On the screen still there, nothing moves and nothing is said.
    ASSERT_TRUE(Manager().SaveWorkspace("Screens"));
    Manager().CloseWorkspace();
    ASSERT_TRUE(Manager().OpenWorkspace("Screens"));
    EXPECT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(FloatingCorner(*FindDocument("VogFirmRep")), CPoint(640 - 150, 380 - 100));
}

TEST_F(Workspaces, WithoutAUserNoLastWorkspaceIsRecordedAndNoGuardIsKept)
{
    ASSERT_TRUE(StartLoggedOut());
    ASSERT_TRUE(app_->GetUserID().IsEmpty());
    ASSERT_TRUE(Manager().SaveWorkspace("Nobody"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, std::string(app_->GetWorkspaceRegKey()) + "\\Nobody"));
    EXPECT_EQ(StringValue(HKEY_CURRENT_USER, std::string(app_->GetWorkspaceRegKey()), "Last Workspace"), "");
    // Unguarded, the toolkit's own choice: the workspace saved last. Saved
    // with no data source, it asks for one; the user cancels.
    Manager().CloseWorkspace();
    int prompts = 0;
    prompts_->AnswerDialog(IDD_DATALINKS, [&](CDialog&) {
        ++prompts;
        return IDCANCEL;
    });
    EXPECT_TRUE(Manager().OpenLastWorkspace(TRUE));
    EXPECT_EQ(prompts, 1);
    EXPECT_FALSE(app_->Connected());
    EXPECT_STREQ(Manager().GetWorkspaceName(), "Nobody");
    EXPECT_EQ(DwordValue(HKEY_CURRENT_USER, std::string(app_->GetWorkspaceRegKey()), "Auto Load Failed"), ~0u);
}

// Opening and saving show their texts at once, whatever the kit's delay
// was, and leave the kit's delay as the grids expect it.
TEST_F(Workspaces, OpeningAndSavingShowTheirTextsAndLeaveTheKitsDelay)
{
    StartLoggedIn();
    ForgetWorkspaces();
    struct Seen : CNonViewLoadSave {
        std::vector<std::string> texts;
        std::vector<DWORD> delays;
        void Note()
        {
            texts.emplace_back(GetMainFrame()->GetStatusBar()->GetPaneText(0).GetString());
            delays.push_back(CGXLongOperation::GetTicksFirstTime());
        }
        BOOL SaveDefaultInfo(SECPersistentTreeNode*, SECPTNFactory&) override { return TRUE; }
        BOOL LoadDefaultInfo(SECPersistentTreeNode*) override { return TRUE; }
        BOOL SaveWorkspaceInfo(SECPersistentTreeNode*, SECPTNFactory&) override
        {
            Note();
            return TRUE;
        }
        BOOL LoadWorkspaceInfo(SECPersistentTreeNode*) override
        {
            Note();
            return TRUE;
        }
    } seen;
    GetMainFrame()->GetStatusBar()->SetPaneText(0, "Ready");
    CGXLongOperation::SetTicksFirstTime(1500);
    ASSERT_TRUE(Manager().SaveWorkspace("Texts"));
    ASSERT_TRUE(Manager().OpenWorkspace("Texts"));
    UseLanguage(LANG_HUNGARIAN_HU);
    ASSERT_TRUE(Manager().OpenWorkspace("Texts"));
    UseLanguage(LANG_ENGLISH_US);
    EXPECT_EQ(seen.texts,
              (std::vector<std::string>{"Saving Workspace", "Opening Workspace",
                                        win32::WideToMultiByte(u"Munkaterület megnyitása")}));
    EXPECT_EQ(seen.delays, (std::vector<DWORD>{0, 0, 0}));
    EXPECT_EQ(CGXLongOperation::GetTicksFirstTime(), 1500u);
    EXPECT_EQ(CGXLongOperation::GetCurrent(), nullptr);
    EXPECT_STREQ(GetMainFrame()->GetStatusBar()->GetPaneText(0), "Ready");
}

TEST_F(Workspaces, AWorkspaceWithoutTheMainFramesNodeKeepsTheDataSourceAndOneWithItReadsItBack)
{
    StartLoggedIn();
    ForgetWorkspaces();
    const std::string text = InitializationString(app_->m_dataSource);
    ASSERT_FALSE(text.empty());
    ASSERT_NE(GetMainFrame()->OpenTableDocument("VogFirmRep"), nullptr);
    ASSERT_TRUE(Manager().SaveWorkspace("Carried"));
    EXPECT_EQ(StringValue(HKEY_CURRENT_USER, WorkspacesKey() + "\\Carried\\Workspace\\MainFrameData", "Datasource"),
              text);
    ASSERT_TRUE(Manager().SaveWorkspace("Older"));
    ASSERT_EQ(RegDeleteTree(HKEY_CURRENT_USER, (WorkspacesKey() + "\\Older\\Workspace\\MainFrameData").c_str()),
              ERROR_SUCCESS);

    const int closes = app_->closes;
    for (const char* name : {"Older", "Carried"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Manager().OpenWorkspace(name));
        EXPECT_TRUE(app_->Connected());
        EXPECT_EQ(app_->closes, closes);
        EXPECT_NE(FindDocument("VogFirmRep"), nullptr);
    }
    // A workspace of another data source logs that one in instead.
    SetString(HKEY_CURRENT_USER, WorkspacesKey() + "\\Carried\\Workspace\\MainFrameData", "Datasource",
              CString(ConnectionText("TRADER2").c_str()));
    ASSERT_TRUE(Manager().OpenWorkspace("Carried"));
    EXPECT_EQ(app_->closes, closes + 1);
    EXPECT_TRUE(app_->Connected());
    EXPECT_NE(InitializationString(app_->m_dataSource).find("User ID=TRADER2;"), std::string::npos);
}

// The log-in's comparison of the stored data source with the open one
// relies on this.
TEST_F(Workspaces, TheInitialisationStringOfOneDataSourceIsTheSameEachTimeItOpens)
{
    StartLoggedIn();
    const std::string first = InitializationString(app_->m_dataSource);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(InitializationString(app_->m_dataSource), first);
    EXPECT_EQ(first.find("Password"), std::string::npos) << first;
    // Another data source opened from the same text answers the same.
    ATL::CDataSource other;
    const CComBSTR text{std::string_view(ConnectionText())};
    ASSERT_TRUE(SUCCEEDED(other.OpenFromInitializationString(text.m_str)));
    EXPECT_EQ(InitializationString(other), first);
    other.Close();
    // And so does the application's after a log-out and a log-in.
    app_->WriteProfileInt(gszOptions, gszAutoSave, 0);
    Command(ID_DATASOURCE_CLOSE);
    Command(ID_DATASOURCE_OPEN);
    ASSERT_TRUE(app_->Connected());
    EXPECT_EQ(InitializationString(app_->m_dataSource), first);
}

// A preset saved by the super user opens for a user who may not write the
// machine's key, and opening it leaves the data source as it is.
TEST_F(Workspaces, APresetSavedInSuperModeOpensForAUserWhoMayNotWriteTheMachinesKey)
{
    app_->initString = ConnectionText();
    ASSERT_TRUE(StartLoggedOut({"/super"}));
    Command(ID_DATASOURCE_OPEN);
    ASSERT_TRUE(app_->Connected());
    ASSERT_NE(GetMainFrame()->OpenTableDocument("VogFirmRep"), nullptr);
    prompts_->AnswerDialog(IDD_SEC_WORKSPACE_NAME, [](CDialog& dialog) {
        dialog.SetDlgItemText(IDC_SEC_WORKSPACE_NAME, "Morning");
        return IDOK;
    });
    Command(ID_SAVE_PRESET_WORKSPACE);
    const std::string presets = std::string(app_->GetAppRegKey()) + "\\Workspaces";
    ASSERT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, presets + "\\Morning"));
    EXPECT_EQ(StringValue(HKEY_LOCAL_MACHINE, presets + "\\Morning\\Workspace\\MainFrameData", "Datasource"), "")
        << "a preset carries no data source";
    Restart();

    // A normal user opens it from the preset menu.
    app_->initString = ConnectionText();
    ASSERT_TRUE(StartLoggedOut());
    Command(ID_DATASOURCE_OPEN);
    ASSERT_TRUE(app_->Connected());
    const int closes = app_->closes;
    Command(ID_WORKSPACE_PRESET);
    EXPECT_EQ(app_->closes, closes);
    EXPECT_TRUE(app_->Connected());
    EXPECT_NE(FindDocument("VogFirmRep"), nullptr);
    EXPECT_TRUE(app_->m_bWorkspaceDatasource);
    EXPECT_FALSE(Manager().IsPresetMode());
    EXPECT_STREQ(Manager().GetRegistryKey(), app_->GetWorkspaceRegKey() + "\\");

    // Read by someone who may not write the machine's tree: the preset's
    // tree and list come back all the same.
    const fs::path machine = roots_->Path() / "machine";
    MakeReadOnlyForOthers(machine);
    EXPECT_EXIT(
        {
            if (!BecomeNobody())
                std::_Exit(3);
            HKEY key = nullptr;
            if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, (presets + "\\Probe").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                               nullptr, &key, nullptr) != ERROR_ACCESS_DENIED)
                std::_Exit(4);
            Manager().SetPresetMode(TRUE);
            std::unique_ptr<SECPTNStrategy> strategy(Manager().CreateStrategy("Morning"));
            SECPersistentTreeNode root("Workspace");
            if (!root.Load(*strategy) || root.FindChildNode("ChildFrames") == nullptr)
                std::_Exit(5);
            CStringList names;
            if (!Manager().ReadWorkspaceList(names) || names.GetCount() != 1 || names.GetHead() != "Morning")
                std::_Exit(6);
            std::_Exit(Manager().GetPresetName(0) == "Morning" && Manager().GetPresetName(1).IsEmpty() ? 0 : 7);
        },
        ::testing::ExitedWithCode(0), "");
    MakeWritableAgain(machine);
}

} // namespace
} // namespace mxe::test
