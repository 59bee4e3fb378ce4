// Log-in and log-out over the real provider and the test host: the
// session, the shared data-source control, the user's profile and the
// provider's progress; the cancelled prompts; the forced log-out under
// modal dialogs; the rowsets of tables and procedures; the data source in a
// workspace.
#include "mxe_fixture.h"

#include <mxe/library.h>

#include <datalinks/datalinks.h>
#include <mfc/dialog.h>
#include <oledb/helpers.h>
#include <tessaron/tessaron.h>
#include <toolkit/persistent_tree.h>
#include <toolkit/workspace_manager.h>
#include <win32/error.h>
#include <win32/registry.h>

#include <QTimer>
#include <algorithm>

namespace mxe::test {
namespace {

class Session : public MxeFixture {
protected:
    void SetUp() override
    {
        MxeFixture::SetUp();
        app_->initString = ConnectionText();
        ASSERT_TRUE(Start());
    }

    void LogIn()
    {
        Command(ID_DATASOURCE_OPEN);
        ASSERT_TRUE(app_->Connected());
    }

    // How many rows a new control of the process reads from a table.
    static int BoundRows(const char* table)
    {
        CComPtr<ITessaron> control;
        EXPECT_EQ(control.CoCreateInstance(CLSID_Tessaron), S_OK);
        if (!control || FAILED(control->put_Table(CComBSTR(table))))
            return 0;
        CComPtr<IUnknown> unknown;
        if (FAILED(control->get_Rowset(&unknown)))
            return 0;
        CComQIPtr<IRowPosition> position(unknown);
        CComPtr<IRowset> rowset;
        if (!position || FAILED(position->GetRowset(IID_IRowset, reinterpret_cast<IUnknown**>(&rowset))) || !rowset)
            return 0;
        int rows = 0;
        rowset->RestartPosition(DB_NULL_HCHAPTER);
        vogtesting::ForEachRow(rowset, [&](HROW) { ++rows; });
        return rows;
    }

    static std::string ProfileValue(const CString& key, const char* entry)
    {
        HKEY handle = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS)
            return "<no key>";
        char value[256] = {};
        DWORD size = sizeof value;
        LONG read = RegQueryValueEx(handle, entry, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
        RegCloseKey(handle);
        return read == ERROR_SUCCESS ? value : "<none>";
    }
};

TEST_F(Session, LogInConnectsEverythingAndLogOutUndoesIt)
{
    LogIn();
    EXPECT_TRUE(app_->m_session.m_spOpenRowset != nullptr);
    EXPECT_TRUE(MessageTexts().empty());
    // The shared control serves every control of the process.
    EXPECT_GT(BoundRows("VogUserRep"), 0);
    // The provider's progress reached the Results page.
    const std::vector<std::string> results = ResultLines();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].find("Downloading: "), 0u) << results[0];
    EXPECT_EQ(results[1].find("Downloading: "), 0u) << results[1];
    // The profile is the user's now.
    ASSERT_TRUE(app_->WriteProfileString(gszOptions, "Marker", "in"));
    EXPECT_EQ(ProfileValue("Software\\Marrowfield\\MXE Test\\TRADER1\\Options", "Marker"), "in");
    EXPECT_STREQ(GetMainFrame()->m_pWorkspaceMgr->GetRegistryKey(),
                 "Software\\Marrowfield\\MXE Test\\TRADER1\\Workspaces\\");
    // A document of the program's template (opening by name is the
    // templates' business).
    ASSERT_NE(app_->GetDocTemplate(1)->OpenDocumentFile(nullptr), nullptr);
    EXPECT_NE(app_->GetDocTemplate(1)->GetFirstDocPosition(), nullptr);

    Command(ID_DATASOURCE_CLOSE);
    EXPECT_FALSE(app_->Connected());
    EXPECT_TRUE(app_->m_session.m_spOpenRowset == nullptr);
    EXPECT_EQ(app_->GetDocTemplate(1)->GetFirstDocPosition(), nullptr);
    CComPtr<IUnknown> provider;
    EXPECT_EQ(app_->m_spTessaron->get_DataProvider(&provider), E_UNEXPECTED);
    EXPECT_EQ(BoundRows("VogUserRep"), 0);
    ASSERT_TRUE(app_->WriteProfileString(gszOptions, "Marker", "out"));
    EXPECT_EQ(ProfileValue("Software\\Marrowfield\\MXE Test\\Options", "Marker"), "out");
    EXPECT_EQ(ProfileValue("Software\\Marrowfield\\MXE Test\\TRADER1\\Options", "Marker"), "in");
    EXPECT_STREQ(GetMainFrame()->m_pWorkspaceMgr->GetRegistryKey(), "Software\\Marrowfield\\MXE Test\\Workspaces\\");
}

TEST_F(Session, LogInAgainClosesTheOpenSourceFirst)
{
    LogIn();
    ASSERT_NE(app_->GetDocTemplate(1)->OpenDocumentFile("VogOrderRep"), nullptr);
    app_->steps.clear();
    app_->loginUser = "TRADER2";
    app_->initString = ConnectionText("TRADER2");
    // The menu offers no log-in while a data source is open; the program
    // and the workspace may still ask for one.
    app_->OnDatasourceOpen();
    ASSERT_TRUE(app_->Connected());
    SECPersistentTreeNode node("Workspace");
    app_->SaveDatasource(&node);
    EXPECT_GE(node.GetStringValue("Datasource", "").Find("TRADER2"), 0);
    EXPECT_STREQ(app_->GetUserRegKey(), "Software\\Marrowfield\\MXE Test\\TRADER2");
    EXPECT_TRUE(MessageTexts().empty());
    // The workspace was saved while its document was still open.
    EXPECT_EQ(app_->steps, (std::vector<std::string>{"AutoSaveWorkspace with 1 documents"}));
    EXPECT_EQ(app_->closes, 1);
}

TEST_F(Session, ClosingTheMainWindowLogsOutAndExitReleasesTheControl)
{
    LogIn();
    EXPECT_TRUE(app_->SaveAllModified());
    EXPECT_FALSE(app_->Connected());
    EXPECT_EQ(app_->closes, 1);
    app_->ExitInstance();
    EXPECT_TRUE(app_->m_spTessaron == nullptr);
}

TEST_F(Session, AnApplicationEndedAndStartedAgainInOneProcessLogsInAgain)
{
    LogIn();
    Restart();
    // The quit the ended application's window posted went with its run
    // loop, so the new one's log-on has nothing ending its wait.
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    app_->initString = ConnectionText();
    ASSERT_TRUE(Start());
    LogIn();
}

TEST_F(Session, CancelledPromptsLeaveNoDataSource)
{
    // The framework's own prompt: the user cancels the Data Links dialog
    // and is told so in the system's words.
    app_->initString.reset();
    prompts_->AnswerDialog(IDD_DATALINKS, [](CDialog&) { return IDCANCEL; });
    Command(ID_DATASOURCE_OPEN);
    EXPECT_FALSE(app_->Connected());
    char system[512] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   static_cast<DWORD>(HRESULT_FROM_WIN32(ERROR_CANCELLED)), 0, system, sizeof system, nullptr);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{system}));

    // The program's log-in cancelled: nothing to say.
    app_->cancelLogin = true;
    Command(ID_DATASOURCE_OPEN);
    EXPECT_FALSE(app_->Connected());
    EXPECT_EQ(MessageTexts().size(), 1u);
}

TEST_F(Session, AFailedLogInShowsWhyAndLeavesNothingOpen)
{
    app_->initString = "Provider=Vog Data Provider;Prompt=NoPrompt;User ID=NOBODY;Password=x;Location=" + config_;
    Command(ID_DATASOURCE_OPEN);
    EXPECT_FALSE(app_->Connected());
    EXPECT_TRUE(app_->m_session.m_spOpenRowset == nullptr);
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_FALSE(MessageTexts()[0].empty());
}

// A modal dialog that opens another over itself once it runs, down to a
// depth.
class NestedDialog : public CDialog {
public:
    NestedDialog(int depth, CWnd* parent, std::vector<std::pair<int, int>>& ended)
        : CDialog(IDD_MXE_ABOUTBOX, parent), depth_(depth), ended_(ended)
    {
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (depth_ > 1)
            PostMessage(WM_APP, 0, 0);
        return TRUE;
    }
    LRESULT OnOpenInner(WPARAM, LPARAM)
    {
        NestedDialog inner(depth_ - 1, this, ended_);
        inner.DoModal();
        return 0;
    }
    // Which dialog was closed, and how many the log-out had closed before.
    void OnCancel() override
    {
        ended_.emplace_back(depth_, gnForcedLogoutClosed);
        CDialog::OnCancel();
    }
    DECLARE_MESSAGE_MAP()

private:
    int depth_;
    std::vector<std::pair<int, int>>& ended_;
};

BEGIN_MESSAGE_MAP(NestedDialog, CDialog)
ON_MESSAGE(WM_APP, OnOpenInner)
END_MESSAGE_MAP()

TEST_F(Session, AForcedLogOutClosesEachModalWindowInItsOwnPass)
{
    LogIn();
    // The dialogs run their own loops.
    prompts_->Services().onModal = [](CWnd&) -> std::optional<int> { return std::nullopt; };
    // Should the log-out leave a dialog open, the test ends it rather than hang.
    QTimer guard;
    guard.setInterval(10000);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (CDialog* open = vogtesting::gui::FindDialog(IDD_MXE_ABOUTBOX))
            open->EndDialog(IDABORT);
    });
    guard.start();
    // The workstation posts the forced log-out when the host ends the
    // session, here once the three dialogs are open.
    CWnd* main = app_->m_pMainWnd;
    QTimer::singleShot(500, [main] { main->PostMessage(WM_COMMAND, ID_FORCED_LOGOUT, 0); });
    std::vector<std::pair<int, int>> ended;
    NestedDialog outer(3, main, ended);
    outer.DoModal();
    guard.stop();
    // One pass per dialog, innermost first, then the log-out itself.
    EXPECT_EQ(ended, (std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {3, 2}}));
    EXPECT_TRUE(PumpUntil([&] { return !app_->Connected(); }));
    EXPECT_EQ(gnForcedLogoutClosed, 0);
    EXPECT_STREQ(app_->GetUserRegKey(), "Software\\Marrowfield\\MXE Test");
    EXPECT_EQ(vogtesting::gui::FindDialog(IDD_MXE_ABOUTBOX), nullptr);
}

TEST_F(Session, OpenTableGivesTheProvidersRowsetOnlyWithASession)
{
    EXPECT_TRUE(app_->OpenTable("VogUserRep") == nullptr);
    EXPECT_TRUE(MessageTexts().empty());
    LogIn();
    CComPtr<IRowset> rowset = app_->OpenTable("VogUserRep");
    ASSERT_TRUE(rowset != nullptr);
    EXPECT_TRUE(CComQIPtr<IRowsetLocate>(rowset) != nullptr);
    EXPECT_TRUE(app_->OpenTable("NoSuchTable") == nullptr);
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(prompts_->Calls().back().type, static_cast<UINT>(MB_OK));
}

TEST_F(Session, TheWorkspaceCarriesTheDataSourceWithoutItsPassword)
{
    LogIn();
    SECPersistentTreeNode node("Workspace");
    ASSERT_TRUE(app_->SaveDatasource(&node));
    const CString stored = node.GetStringValue("Datasource", "");
    EXPECT_GE(stored.Find("TRADER1"), 0) << stored.GetString();
    EXPECT_EQ(stored.Find("Password"), -1) << stored.GetString();
    const std::string digest = protocol_.User("TRADER1").value_or(testhost::HostUser{}).passwordDigest;
    EXPECT_EQ(stored.Find(digest.c_str()), -1);

    // An equal data source is kept as it is.
    const int closes = app_->closes;
    ASSERT_TRUE(app_->LoadDatasource(&node));
    EXPECT_EQ(app_->closes, closes);
    EXPECT_TRUE(app_->Connected());

    // Presets carry none, and change none.
    app_->SetWorkspaceDatasource(FALSE);
    SECPersistentTreeNode preset("Workspace");
    app_->SaveDatasource(&preset);
    EXPECT_EQ(preset.FindEntry("Datasource"), nullptr);
    app_->LoadDatasource(&preset);
    EXPECT_EQ(app_->closes, closes);
    app_->SetWorkspaceDatasource(TRUE);

    // Another data source replaces the open one.
    SECPersistentTreeNode other("Workspace");
    other.SetStringValue("Datasource", CString(ConnectionText("TRADER2").c_str()));
    ASSERT_TRUE(app_->LoadDatasource(&other));
    ASSERT_TRUE(app_->Connected());
    EXPECT_EQ(app_->closes, closes + 1);
    SECPersistentTreeNode now("Workspace");
    app_->SaveDatasource(&now);
    EXPECT_GE(now.GetStringValue("Datasource", "").Find("TRADER2"), 0);
    EXPECT_GT(BoundRows("VogUserRep"), 0);
    EXPECT_TRUE(MessageTexts().empty());
}

} // namespace
} // namespace mxe::test
