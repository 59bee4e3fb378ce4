// The library as the application sees it once it has loaded: its resources
// in the chain, in both languages; its run-time class made by name; the
// numbers it registered; and a load refused when a registration fails.
#include "user_language.h"

#include <matrel/clipboard.h>
#include <matrel/library.h>
#include <matrel/resource.h>

#include <gtest/gtest.h>
#include <mfc/resource.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <vogtesting/temp_roots.h>
#include <win32/codepage.h>
#include <win32/globalmem.h>
#include <win32/message.h>

// Examines the library from two sides. The first two tests question the copy loaded in this
// process, while the last starts a separate probe program, so that a load that fails is seen from
// outside as an exit status and text. The language is switched inside a test before strings are
// read, and the probe's environment decides whether its load can succeed.
extern char** environ;

namespace {

std::string LibraryString(UINT id)
{
    // The zeroed buffer makes an id that is not found come back as an empty string.
    char text[512] = {};
    LoadString(matrel::LibraryModule(), id, text, sizeof text);
    return text;
}

// The probe loading the library with one more variable set; its exit
// status and what it wrote on either stream.
int RunLoadProbe(const std::string& variable, std::string& output)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // An inherited VOG_USER_ROOT is left out below, so the probe sees just the value given here.
    std::vector<std::string> env{variable};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("VOG_USER_ROOT=", 0) != 0)
            env.emplace_back(*e);
    // Pointers are taken only once env is complete, because growing it could move the strings and
    // leave them dangling.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string probe = MATREL_LOAD_PROBE, library = MATREL_LIBRARY;
    char* argv[] = {probe.data(), library.data(), nullptr};
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go before the reading starts, or read would never report the
    // end and the loop would hang.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return -1;
    }
    char buffer[512];
    // Drained before waitpid: a probe blocked on a full pipe would never exit.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A probe ended by a signal gives -1, as one that never started does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(Library, JoinsTheChainWithItsStringsInBothLanguages)
{
    vogtesting::TempRoots roots{"matrel-library"};
    ASSERT_NE(matrel::LibraryModule(), nullptr);
    EXPECT_EQ(AfxFindResourceHandle(IDS_NOERRORINFO, RT_STRING), matrel::LibraryModule());

    matrel_test::UseLanguage(LANG_ENGLISH_US);
    EXPECT_EQ(LibraryString(IDS_NOERRORINFO),
              "An error occurred.  However, no specific error information was available.");
    matrel_test::UseLanguage(LANG_HUNGARIAN_HU);
    // The narrow LoadString yields code page bytes, so the expected text is converted likewise.
    EXPECT_EQ(LibraryString(IDS_NOERRORINFO),
              win32::WideToMultiByte(u"Hiba lépett fel. Nincs további információ a hibáról."))
        << "registered in the active code page";
    EXPECT_EQ(AfxFindString(IDS_NOERRORINFO), LibraryString(IDS_NOERRORINFO));
}

TEST(Library, MakesItsRecordByClassNameAndHoldsItsRegisteredNumbers)
{
    std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CClipBoardOb"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CClipBoardOb)));
    EXPECT_EQ(RUNTIME_CLASS(CClipBoardOb)->m_wSchema, 0xFFFFu);

    EXPECT_NE(matrel::AgentMessage(), 0u);
    // Registering the same text again returns the same number, so equality proves the name used.
    EXPECT_EQ(matrel::AgentMessage(), RegisterWindowMessageA("WR_ST_SVC_MSG_STR"));
    EXPECT_EQ(matrel::FindReplaceMessage(), RegisterWindowMessageA("commdlg_FindReplace"));
    char name[64] = {};
    ASSERT_GT(GetClipboardFormatNameA(matrel::ClipboardFormat(), name, sizeof name), 0);
    EXPECT_STREQ(name, "CF_OLEMATREL");
}

TEST(Library, LoadsOrRefusesToLoadWhenARegistrationFails)
{
    vogtesting::TempRoots roots{"matrel-load"};
    std::string output;
    EXPECT_EQ(RunLoadProbe("VOG_USER_ROOT=" + roots.File("user"), output), 0) << output;
    EXPECT_EQ(output, "loaded\n");

    // A user root that cannot be made: the clipboard format has no table.
    std::string blocked = roots.Write("not-a-folder", "");
    // RunLoadProbe appends, so the first run's "loaded" must be cleared.
    output.clear();
    EXPECT_NE(RunLoadProbe("VOG_USER_ROOT=" + blocked + "/user", output), 0);
    EXPECT_EQ(output.find("loaded"), std::string::npos) << output;
    // A nonzero status could also mean the probe never ran; the message shows the reason.
    EXPECT_NE(output.find("CF_OLEMATREL could not be registered"), std::string::npos) << output;
}
