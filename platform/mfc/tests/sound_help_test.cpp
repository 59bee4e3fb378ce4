#include <gtest/gtest.h>
#include <mfc/shell.h>
#include <win32/error.h>

namespace {

TEST(Help, WinHelpOpensTheHtmlFileAtTheContextsAnchor)
{
    struct Case {
        const char* file;
        UINT command;
        ULONG_PTR data;
        const char* opened;
    };
    const Case cases[] = {
        {"/opt/tolvqd/tolvqd.hlp", HELP_CONTEXT, 0x20000 + 128, "/opt/tolvqd/tolvqd.html#131200"},
        {"tolvqd.chm", HELP_CONTEXTPOPUP, 7, "tolvqd.html#7"},
        {"tolvqd.HLP>main", HELP_FINDER, 0, "tolvqd.html"},
        {"manual.html", HELP_INDEX, 0, "manual.html"},
        {"/opt/v1.2/readme", HELP_CONTENTS, 0, "/opt/v1.2/readme"},
    };
    for (const Case& c : cases) {
        CScriptedServices services;
        CScopedServices scope(services);
        EXPECT_TRUE(WinHelp(nullptr, c.file, c.command, c.data)) << c.file;
        ASSERT_EQ(services.calls.size(), 1u) << c.file;
        EXPECT_EQ(services.calls[0].kind, "ShellExecute");
        EXPECT_STREQ(services.calls[0].text, c.opened);
        EXPECT_STREQ(services.calls[0].caption, "open");
    }
    CScriptedServices services;
    CScopedServices scope(services);
    EXPECT_TRUE(WinHelp(nullptr, "tolvqd.hlp", HELP_QUIT, 0));
    EXPECT_FALSE(WinHelp(nullptr, "tolvqd.hlp", 0x0105, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(WinHelp(nullptr, nullptr, HELP_CONTEXT, 1));
    EXPECT_TRUE(services.calls.empty());
}

TEST(Sound, SoundsGoThroughTheSoundService)
{
    CScriptedServices services;
    CScopedServices scope(services);
    EXPECT_TRUE(sndPlaySound("/opt/tolvqd/sounds/trade.wav", SND_ASYNC | SND_NODEFAULT));
    EXPECT_TRUE(PlaySound("/opt/tolvqd/sounds/alert.wav", nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_TRUE(MessageBeep(0x30));
    ASSERT_EQ(services.calls.size(), 3u);
    EXPECT_STREQ(services.calls[0].text, "/opt/tolvqd/sounds/trade.wav");
    EXPECT_EQ(services.calls[0].type, SND_ASYNC | SND_NODEFAULT);
    EXPECT_EQ(services.calls[1].type, SND_FILENAME | SND_ASYNC);
    EXPECT_EQ(services.calls[2].kind, "MessageBeep");
    services.soundDevices = 0;
    EXPECT_EQ(waveOutGetNumDevs(), 0u);
    services.soundDevices = 2;
    EXPECT_EQ(waveOutGetNumDevs(), 2u);
}

} // namespace
