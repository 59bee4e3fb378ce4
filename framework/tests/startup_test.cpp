// Start-up with an application derived as the program derives its own: the
// steps in order, each way start-up ends early, the command line, the
// registry quota test, the keys, help and the application's commands.
#include "mxe_fixture.h"

#include <mxe/library.h>
#include <mxe/workspace.h>

#include <matrel/matrel.h>
#include <mfc/menu.h>
#include <mfc/printing.h>
#include <mfc/shell.h>
#include <win32/message.h>
#include <win32/module.h>
#include <win32/registry.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace mxe::test {
namespace {

using Startup = MxeFixture;

// Lists the names in the order the templates were added. A template that is not a CMXEDocTemplate
// fails the cast and is left out, so the list can be shorter than GetDocTemplateCount.
std::vector<std::string> TemplateNames(CMXEApp& app)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < app.GetDocTemplateCount(); ++i)
        if (auto* tmpl = dynamic_cast<CMXEDocTemplate*>(app.GetDocTemplate(i)))
            names.emplace_back(tmpl->m_strName.GetString());
    return names;
}

TEST_F(Startup, RunsItsStepsInOrderAndPostsTheLogIn)
{
    // Taken before Start, so that the difference checked near the end counts only the rewrites of
    // this start-up.
    const unsigned long rewritesBefore = win32::RegistryFileRewrites();
    ASSERT_TRUE(Start({"/super"}));
    // Whole lists are compared, so a step that is missing, repeated or out of order fails, not
    // only one that never ran.
    EXPECT_EQ(
        app_->steps,
        (std::vector<std::string>{"SpecifyHelpFile", "DoInitInstance", "CreateMainFrame", "CheckComponentVersions"}));
    // The framework's default template comes after the program's, so that
    // it catches only the names without a template of their own.
    EXPECT_EQ(TemplateNames(*app_), (std::vector<std::string>{"GridDetails", "VogOrderRep", ""}));
    EXPECT_TRUE(app_->m_spTessaron != nullptr);
    ASSERT_EQ(GetMainFrame(), app_->m_pMainWnd);
    EXPECT_TRUE(app_->m_pMainWnd->IsWindowVisible());
    EXPECT_STREQ(app_->m_strBaseProfileName, "MXE Test");
    // The flag is a static member of COLEMatrel, so the switch has to travel from the parsed
    // command line to state shared by the whole process.
    EXPECT_TRUE(COLEMatrel::m_bSuperMode);
    EXPECT_TRUE(MessageTexts().empty());
    MSG msg{};
    // The log-in is posted, not carried out inside Start, so it must still be waiting in the main
    // window's queue. PM_NOREMOVE leaves it there, and the equal lower and upper bounds let only
    // WM_COMMAND through.
    ASSERT_TRUE(PeekMessageA(&msg, app_->m_pMainWnd->GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, ID_DATASOURCE_OPEN);
    EXPECT_EQ(msg.lParam, 0);
    // The quota test's thousand values were written out together, and
    // nothing of them is left.
    EXPECT_LT(win32::RegistryFileRewrites() - rewritesBefore, 10u);
    // The next check belongs to this one: the application's own key does exist, so the branch is
    // absent because it was removed and not because nothing was ever written.
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, std::string(app_->GetAppRegKey()) + "\\Test Branch"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, app_->GetAppRegKey().GetString()));
}

TEST_F(Startup, EndsEarlyWhereTheProgramOrTheCommandLineSaysSo)
{
    // The two flags in the middle are handed to the application before Start; result, steps and
    // shown are what is expected of it afterwards.
    struct Case {
        const char* what;
        std::vector<CString> arguments;
        BOOL frameLoads;
        BOOL versionsAccepted;
        BOOL result;
        std::vector<std::string> steps;
        bool shown;
    };
    const std::vector<std::string> all{"SpecifyHelpFile", "DoInitInstance", "CreateMainFrame",
                                       "CheckComponentVersions"};
    // Drops the last entry, which leaves SpecifyHelpFile, DoInitInstance and CreateMainFrame.
    const std::vector<std::string> beforeVersions(all.begin(), all.end() - 1);
    // The embedding and automation rows also refuse the versions, yet expect TRUE. That holds only
    // if start-up returns before the version check, which is why their steps stop at
    // CreateMainFrame and their window stays hidden.
    const Case cases[] = {
        {"no main frame", {}, FALSE, TRUE, FALSE, beforeVersions, false},
        {"versions refused", {}, TRUE, FALSE, FALSE, all, false},
        {"embedding", {"/Embedding"}, TRUE, FALSE, TRUE, beforeVersions, false},
        {"automation", {"-automation"}, TRUE, FALSE, TRUE, beforeVersions, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs a start-up of its own, and the flags go on the application between
        // Restart and Start, so that no row runs with the settings of the one before it.
        Restart();
        app_->frameLoads = c.frameLoads;
        app_->versionsAccepted = c.versionsAccepted;
        EXPECT_EQ(Start(c.arguments), c.result);
        EXPECT_EQ(app_->steps, c.steps);
        // The main window may be null here, as in the first row, so the pointer is tested before
        // the window is asked. No window and a hidden window both count as not shown.
        EXPECT_EQ(app_->m_pMainWnd && app_->m_pMainWnd->IsWindowVisible(), c.shown);
        MSG msg{};
        // Without the test for a window, a null handle would make PeekMessage look at the messages
        // of every window of the thread. The log-in counts as posted only if a WM_COMMAND waits
        // for the main window and carries its id.
        bool posted = app_->m_pMainWnd &&
            PeekMessageA(&msg, app_->m_pMainWnd->GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_NOREMOVE) &&
            msg.wParam == ID_DATASOURCE_OPEN;
        EXPECT_FALSE(posted) << msg.wParam;
    }
    EXPECT_TRUE(MessageTexts().empty());
}

// A main frame of the program's that cannot be made, before its window
// (refused in PreCreateWindow) or after (its docked windows fail).
class CFailingFrame : public CMXEMainFrame {
public:
    // The counter belongs to the caller and is held by reference, so it can still be read once the
    // frame is gone. It must outlive the frame.
    CFailingFrame(bool beforeWindow, int& deleted) : m_beforeWindow(beforeWindow), m_deleted(deleted) {}
    ~CFailingFrame() override { ++m_deleted; }
    // FALSE here stops the creation while there is still no window. In the other case the base
    // class prepares the creation as usual, so that the failure comes later.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        return m_beforeWindow ? FALSE : CMXEMainFrame::PreCreateWindow(cs);
    }
    // Reached only when PreCreateWindow let the creation go on, so this failure leaves a window
    // that already exists to be cleaned up.
    BOOL OnCreateDockedWindows() override { return FALSE; }

private:
    bool m_beforeWindow;
    int& m_deleted;
};

// The two failures take different ways through the clean-up: with no window only the object has to
// go, while with a window its destruction may delete the object too. Both must end with exactly
// one deletion.
TEST_F(Startup, AMainFrameThatCannotBeMadeEndsStartUpAndIsDeletedOnce)
{
    for (bool beforeWindow : {true, false}) {
        SCOPED_TRACE(beforeWindow ? "before its window" : "after its window");
        Restart();
        int deleted = 0;
        // The lambda refers to variables of this turn of the loop, so the Start that calls it has
        // to come within the same turn.
        app_->newFrame = [&] { return new CFailingFrame(beforeWindow, deleted); };
        EXPECT_FALSE(Start({}));
        // A pointer left behind here would point to a deleted frame.
        EXPECT_EQ(app_->m_pMainWnd, nullptr);
        // A count of 0 would mean a leaked frame and 2 a double deletion.
        EXPECT_EQ(deleted, 1);
    }
}

// Parses without starting up, so each row sees the effect of its switches alone on a fresh
// CMXECommandLineInfo.
TEST_F(Startup, CommandLineSwitches)
{
    struct Case {
        std::vector<CString> arguments;
        BOOL super;
        BOOL checkVersions;
        const char* configFile;
        BOOL embedded;
        int shellCommand;
    };
    const int nothing = CCommandLineInfo::FileNothing;
    // Switches take either '/' or '-' and any case. The path follows /i directly and keeps its own
    // case and slashes: "-I/etc/Vog/client.ini" gives "/etc/Vog/client.ini". A bare "/i" gives an
    // empty path, the later of two wins, and "/quantity1" changes none of these fields.
    const Case cases[] = {
        {{"/super"}, TRUE, TRUE, "", FALSE, nothing},
        {{"-SUPER"}, TRUE, TRUE, "", FALSE, nothing},
        {{"/NoCheckVersion"}, FALSE, FALSE, "", FALSE, nothing},
        {{"/iC:\\Vog\\Client.ini"}, FALSE, TRUE, "C:\\Vog\\Client.ini", FALSE, nothing},
        {{"-I/etc/Vog/client.ini"}, FALSE, TRUE, "/etc/Vog/client.ini", FALSE, nothing},
        {{"/i"}, FALSE, TRUE, "", FALSE, nothing},
        {{"/ifirst.ini", "/isecond.ini"}, FALSE, TRUE, "second.ini", FALSE, nothing},
        {{"/embedding", "/super"}, TRUE, TRUE, "", TRUE, nothing},
        {{"VogSecRep"}, FALSE, TRUE, "", FALSE, CCommandLineInfo::FileOpen},
        {{"/quantity1"}, FALSE, TRUE, "", FALSE, nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front().GetString());
        CMXECommandLineInfo info;
        // Set by hand so that a changed value can come only from the parser. The bare name
        // "VogSecRep" is the one row that turns it into FileOpen.
        info.m_nShellCommand = CCommandLineInfo::FileNothing;
        app_->ParseCommandLine(info, c.arguments);
        EXPECT_EQ(info.m_bSuperMode, c.super);
        EXPECT_EQ(info.m_bCheckComponentVersions, c.checkVersions);
        EXPECT_STREQ(info.m_strConfigFile, c.configFile);
        EXPECT_EQ(info.m_bRunEmbedded, c.embedded);
        EXPECT_EQ(info.m_nShellCommand, c.shellCommand);
    }
}

TEST_F(Startup, QuantityOneIsFoundAnywhereInTheCommandLine)
{
    // The rows fit a search for the text "/quantity1" in any case, not a parsed switch.
    // "/QUANTITY10" begins with it and "/orders/quantity1.txt" holds it in the middle, while
    // "/quantity" lacks the 1 and "quantity1" the slash.
    const std::pair<std::vector<CString>, BOOL> cases[] = {
        {{"/quantity1"}, TRUE},
        {{"/super", "/QUANTITY10"}, TRUE},
        {{"/orders/quantity1.txt"}, TRUE},
        {{"/quantity"}, FALSE},
        {{"quantity1"}, FALSE},
    };
    for (const auto& [arguments, expected] : cases) {
        SCOPED_TRACE(arguments.back().GetString());
        Restart();
        Start(arguments);
        EXPECT_EQ(app_->m_bQuantity1, expected);
        CString upper = arguments.back();
        upper.MakeUpper();
        // Find heeds case and returns -1 when the text is absent, so this requires the kept
        // command line to be in upper case. Taking the last argument shows that those after the
        // first are kept as well.
        EXPECT_GE(app_->m_strCmdLine.Find(upper), 0) << app_->m_strCmdLine.GetString();
    }
}

TEST_F(Startup, ARefusedRegistryShowsOneQuotaMessageAndStartUpGoesOn)
{
    // A user tree that cannot be written: its folder is a file.
    const std::string blocked = roots_->Write("blocked", "not a folder");
    // Has to be set before Start, because the quota test runs during start-up.
    roots_->Environment().Set("VOG_USER_ROOT", blocked + "/user");
    EXPECT_TRUE(Start());
    const std::vector<CScriptedServices::Call>& calls = prompts_->Calls();
    // An assertion, since the next lines read the first entry. A count of one also shows that a
    // thousand refused values do not give a message each.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_STREQ(calls[0].text, AfxFindString(IDS_MXE_REGISTRY_QUOTA));
    // The type holds the buttons as well as the icon; the mask leaves only the icon to compare.
    EXPECT_EQ(calls[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, std::string(app_->GetAppRegKey()) + "\\Test Branch"));
    EXPECT_TRUE(app_->m_pMainWnd && app_->m_pMainWnd->IsWindowVisible());
}

class StartupWithoutControl : public MxeFixture {
protected:
    // GoogleTest runs the constructor before SetUp, so these choices are in place by the time the
    // fixture sets itself up.
    StartupWithoutControl()
    {
        withHost_ = false;
        modules_ = {COMWREL_MODULE, VOGPROVIDER_MODULE};
    }
};

// The failure falls within DoInitInstance, so no CreateMainFrame follows and there is no main
// window. Start returns FALSE, and the user gets one message, whose wording is left open here.
TEST_F(StartupWithoutControl, AControlThatCannotBeMadeEndsStartUpWithItsReason)
{
    EXPECT_FALSE(Start());
    EXPECT_EQ(app_->steps, (std::vector<std::string>{"SpecifyHelpFile", "DoInitInstance"}));
    EXPECT_EQ(app_->m_pMainWnd, nullptr);
    const std::vector<std::string> texts = MessageTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_FALSE(texts[0].empty());
}

TEST_F(Startup, KeysAndTheProfileFollowTheUser)
{
    ASSERT_TRUE(Start());
    auto* manager = dynamic_cast<CWorkspaceManager*>(GetMainFrame()->m_pWorkspaceMgr);
    ASSERT_NE(manager, nullptr);
    struct Case {
        const char* user;
        const char* userKey;
    };
    // The user's name adds one level to the key. With no name the key is the application's own,
    // without a trailing backslash or an empty level, and running this row second shows that the
    // first user's level is dropped again.
    const Case cases[] = {
        {"TRADER1", "Software\\Marrowfield\\MXE Test\\TRADER1"},
        {"", "Software\\Marrowfield\\MXE Test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        app_->user = c.user;
        EXPECT_STREQ(app_->GetAppRegKey(), "Software\\Marrowfield\\MXE Test");
        EXPECT_STREQ(app_->GetUserRegKey(), c.userKey);
        EXPECT_STREQ(app_->GetWorkspaceRegKey(), CString(c.userKey) + "\\Workspaces");
        // Passes the changed user on to the workspace manager, whose key is checked only after
        // this call. The manager's key ends in a backslash, while GetWorkspaceRegKey returns the
        // same path without one.
        app_->SetUserRegistryKey();
        EXPECT_STREQ(manager->GetRegistryKey(), CString(c.userKey) + "\\Workspaces\\");
        EXPECT_EQ(manager->GetRegistryRoot(), HKEY_CURRENT_USER);
        // Written through the profile but read back straight from the registry under the expected
        // key, so the test proves where the value landed and not merely that the profile can read
        // its own writing.
        ASSERT_TRUE(app_->WriteProfileString(gszOptions, "Marker", c.user));
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, CString(c.userKey) + "\\Options", 0, KEY_READ, &key), ERROR_SUCCESS);
        char value[64] = {};
        DWORD size = sizeof value;
        EXPECT_EQ(RegQueryValueEx(key, "Marker", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size),
                  ERROR_SUCCESS);
        EXPECT_STREQ(value, c.user);
        RegCloseKey(key);
    }
    // Presets are the machine's, and the user's workspaces come back after.
    manager->SetPresetMode(TRUE);
    // The loop ended without a user, so the key's text is the same in both modes at this point.
    // The root tells them apart: the local machine for presets, the current user otherwise.
    EXPECT_STREQ(manager->GetRegistryKey(), "Software\\Marrowfield\\MXE Test\\Workspaces\\");
    EXPECT_EQ(manager->GetRegistryRoot(), HKEY_LOCAL_MACHINE);
    manager->SetPresetMode(FALSE);
    EXPECT_EQ(manager->GetRegistryRoot(), HKEY_CURRENT_USER);
}

TEST_F(Startup, HelpIsTheFileBesideTheProgramWhateverTheCurrentFolder)
{
    char program[4096] = {};
    GetModuleFileNameA(nullptr, program, sizeof program);
    const std::filesystem::path folder = std::filesystem::path(program).parent_path();
    const std::filesystem::path help = folder / "mxe-tests-help.hlp";
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk before the application looks for it.
    std::ofstream(help) << "help";
    const std::filesystem::path here = std::filesystem::current_path();
    // Moves away from the program's folder, so that a search relative to the current folder would
    // miss the file. The folder is put back and the file removed before the first assertion, which
    // would leave the test on failure and skip both.
    std::filesystem::current_path(roots_->Path());
    app_->SpecifyHelpFile();
    std::filesystem::current_path(here);
    std::filesystem::remove(help);
    ASSERT_STREQ(app_->m_pszHelpFilePath, help.string().c_str());

    // The context number becomes the anchor of the page: 0x20000 is 131072, and with the command's
    // id 25001 that makes 156073. The extension changes from .hlp to .html on the way.
    ASSERT_TRUE(WinHelp(nullptr, app_->m_pszHelpFilePath, HELP_CONTEXT, 0x20000 + ID_DATASOURCE_OPEN));
    ASSERT_FALSE(prompts_->Calls().empty());
    EXPECT_EQ(prompts_->Calls().back().kind, "ShellExecute");
    EXPECT_STREQ(prompts_->Calls().back().text, ((folder / "mxe-tests-help.html").string() + "#156073").c_str());

    CString other("/opt/vog/help/tolvqd.hlp");
    app_->SetHelpFile(other);
    // Changes the caller's string after the call. The path must stay as it was, so SetHelpFile has
    // to keep a copy and not a pointer into the argument.
    other = "changed";
    EXPECT_STREQ(app_->m_pszHelpFilePath, "/opt/vog/help/tolvqd.hlp");
}

TEST_F(Startup, CommandStatesFollowTheDataSourceAndSuperMode)
{
    ASSERT_TRUE(Start());
    // Puts the command to the application alone. TRUE asks for a command without a handler to be
    // disabled, so an enabled result means that something answered for it.
    auto enabled = [&](UINT id) {
        CTestCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(app_.get(), TRUE);
        return ui.m_bEnabled;
    };
    // Start only posts the log-in and nothing has handled it yet, so no data source is open: Open
    // is enabled, while what needs one is not. For the recent files the first and last slot stand
    // for the range.
    EXPECT_TRUE(enabled(ID_DATASOURCE_OPEN));
    EXPECT_FALSE(enabled(ID_DATASOURCE_CLOSE));
    EXPECT_FALSE(enabled(ID_CLOSE_ALL_WINDOWS));
    EXPECT_FALSE(enabled(ID_FILE_MRU_FILE1));
    EXPECT_FALSE(enabled(ID_FILE_MRU_FILE16));

    for (BOOL super : {FALSE, TRUE}) {
        SCOPED_TRACE(super ? "super mode" : "normal mode");
        // Changed after start-up and between two updates, so the handler has to read the flag each
        // time it is asked.
        app_->m_cmdInfo.m_bSuperMode = super;
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, ID_OPEN_PRESET_WORKSPACE, "Open Preset");
        menu.AppendMenu(MF_STRING, ID_SAVE_PRESET_WORKSPACE, "Save Preset");
        CCmdUI ui;
        ui.m_pMenu = &menu;
        ui.m_nID = ID_SAVE_PRESET_WORKSPACE;
        // The position must agree with the menu built above, where Save Preset is the second item
        // and so has index 1.
        ui.m_nIndex = 1;
        ui.m_nIndexMax = menu.GetMenuItemCount();
        ui.DoUpdate(app_.get(), TRUE);
        // Outside super mode the item is taken out of the menu, not just greyed, so the count
        // falls from 2 to 1. The check below makes sure that it was not Open Preset that went.
        EXPECT_EQ(menu.GetMenuItemCount(), super ? 2 : 1);
        EXPECT_EQ(menu.GetMenuItemID(0), ID_OPEN_PRESET_WORKSPACE);
    }
}

TEST_F(Startup, PrintSetupWithoutAPrinterSaysSo)
{
    ASSERT_TRUE(Start());
    CNoPrinters none;
    // The service is a local object, so it must be unset before the function ends. The check in
    // between is an EXPECT, which does not return early and so cannot skip that.
    AfxSetPrinterService(&none);
    EXPECT_FALSE(app_->HasPrinters());
    Command(ID_FILE_PRINT_SETUP);
    AfxSetPrinterService(nullptr);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"No Printer Installed"}));
}

TEST_F(Startup, AboutShowsTheFrameworksDialog)
{
    ASSERT_TRUE(Start());
    CString caption;
    // The answer must be in place before the command, which opens the dialog and waits for it. The
    // lambda reads the caption while the dialog exists, and its IDOK ends it.
    prompts_->AnswerDialog(IDD_MXE_ABOUTBOX, [&](CDialog& dialog) {
        dialog.GetWindowText(caption);
        return IDOK;
    });
    Command(ID_APP_ABOUT);
    EXPECT_STREQ(caption, "About MXE");
    EXPECT_EQ(app_->GetActiveGrid(), nullptr);
}

} // namespace
} // namespace mxe::test
