/*
 * Parses argument lists into a CCommandLineInfo and checks the resulting command, file name and
 * flags, then passes two such commands to ProcessShellCommand.
 */
#include <gtest/gtest.h>
#include <mfc/app.h>

TEST(CommandLine, ArgumentsBecomeTheShellCommand)
{
    // One argument list and what it must leave behind. The first file name wins over later ones, a
    // lone dash is a file name and not a switch, and -Embedding also turns the splash off.
    struct Case {
        std::vector<CString> arguments;
        int command;
        const char* file;
        BOOL splash;
        BOOL embedded;
    } cases[] = {
        {{}, CCommandLineInfo::FileNew, "", TRUE, FALSE},
        {{"orders.ord"}, CCommandLineInfo::FileOpen, "orders.ord", TRUE, FALSE},
        {{"/nologo", "a.ord", "b.ord"}, CCommandLineInfo::FileOpen, "a.ord", FALSE, FALSE},
        {{"-Embedding"}, CCommandLineInfo::FileNew, "", FALSE, TRUE},
        {{"/p", "x.ord"}, CCommandLineInfo::FilePrint, "x.ord", TRUE, FALSE},
        {{"/Unregserver"}, CCommandLineInfo::AppUnregister, "", TRUE, FALSE},
        {{"-"}, CCommandLineInfo::FileOpen, "-", TRUE, FALSE},
    };
    CWinApp app("Cmd");
    for (const Case& c : cases) {
        // A fresh object for each case, so flags set by one list do not carry over.
        CCommandLineInfo info;
        app.ParseCommandLine(info, c.arguments);
        EXPECT_EQ(info.m_nShellCommand, c.command) << c.file;
        EXPECT_STREQ(info.m_strFileName, c.file);
        EXPECT_EQ(info.m_bShowSplash, c.splash) << c.file;
        EXPECT_EQ(info.m_bRunEmbedded, c.embedded) << c.file;
    }
    // Nothing to open, nothing to do: both succeed without templates.
    CCommandLineInfo nothing;
    nothing.m_nShellCommand = CCommandLineInfo::FileNothing;
    EXPECT_TRUE(app.ProcessShellCommand(nothing));
    CCommandLineInfo open;
    app.ParseCommandLine(open, {"missing.ord"});
    EXPECT_FALSE(app.ProcessShellCommand(open)) << "no template opens it";
}
