/*
 * Runs the library's sound, shell, process and file dialog calls against a scripted set of
 * services instead of the desktop. Each test makes a script, puts it in force with a scope object,
 * makes the calls, and then reads back what the script recorded. The script works both ways:
 * fields set beforehand decide the answers, and its lists keep the requests in the order they
 * came. Failed and cancelled requests are recorded too, so the expected counts include them.
 */
#include <gtest/gtest.h>
#include <mfc/shell.h>

TEST(Services, SoundShellAndProcessesAreScripted)
{
    CScriptedServices script;
    CScopedServices scope(script);
    EXPECT_TRUE(PlaySound("alert.wav", nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT));
    EXPECT_TRUE(Beep(256, 500));
    EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
    // ShellExecute returns a handle that is really a number: above 32 means success, so it is
    // compared as an integer.
    EXPECT_GT(reinterpret_cast<uintptr_t>(
                  ShellExecute(nullptr, "open", "http://example.invalid/", nullptr, nullptr, SW_SHOWNORMAL)),
              32u);
    EXPECT_GT(WinExec("tool --flag \"a b\"", SW_SHOWNORMAL), 31u);
    // From here a process start fails and WinExec answers with the error code itself. The failed
    // call is still recorded, which makes six entries below.
    script.processesStart = FALSE;
    EXPECT_EQ(WinExec("missing", SW_SHOWNORMAL), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
    struct Want {
        const char* kind;
        const char* text;
        UINT type;
    } want[] = {{"PlaySound", "alert.wav", SND_FILENAME | SND_ASYNC | SND_NODEFAULT},
                {"Beep", "256,500", 0},
                {"MessageBeep", "", MB_ICONEXCLAMATION},
                {"ShellExecute", "http://example.invalid/", SW_SHOWNORMAL},
                {"StartProcess", "tool --flag \"a b\"", SW_SHOWNORMAL},
                {"StartProcess", "missing", SW_SHOWNORMAL}};
    // This must stop the test on a mismatch, since the loop indexes the recorded calls by the size
    // of the expected table.
    ASSERT_EQ(script.calls.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(script.calls[i].kind, want[i].kind) << i;
        EXPECT_STREQ(script.calls[i].text, want[i].text) << i;
        EXPECT_EQ(script.calls[i].type, want[i].type) << i;
    }
}

TEST(Services, FileDialogsAnswerFromTheScript)
{
    CScriptedServices script;
    CScopedServices scope(script);
    // Each DoModal takes the next answer in order, and an empty optional stands for the user
    // cancelling.
    script.fileAnswers = {CString("/tmp/export"), std::nullopt, CString("/tmp/in.csv")};
    CFileDialog save(FALSE, "csv", "orders", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "CSV (*.csv)|*.csv||");
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_STREQ(save.GetPathName(), "/tmp/export.csv") << "a save gets the default extension";
    EXPECT_STREQ(save.GetFileTitle(), "export");
    CFileDialog cancelled(TRUE);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    CFileDialog open(TRUE, "csv");
    open.m_request.title = "Import";
    open.m_request.initialDir = "/tmp/imports";
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_STREQ(open.GetFileExt(), "csv");
    ASSERT_EQ(script.calls.size(), 3u);
    EXPECT_EQ(script.calls[0].kind, "FileSave");
    EXPECT_STREQ(script.calls[0].text, "orders");
    EXPECT_EQ(script.calls[1].kind, "FileOpen");
    ASSERT_EQ(script.fileRequests.size(), 3u) << "each request is kept whole";
    EXPECT_STREQ(script.fileRequests[2].title, "Import");
    EXPECT_STREQ(script.fileRequests[2].initialDir, "/tmp/imports");
    EXPECT_STREQ(script.fileRequests[0].filter, "CSV (*.csv)|*.csv||");
}
