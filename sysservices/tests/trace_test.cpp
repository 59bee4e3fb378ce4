/*
 * Drives the trace module through settings files written to a fresh directory and compares the
 * trace file with the expected text. A test writes trace.ini first and then calls TraceInit, which
 * reads it; calls made after that go to the file it names, or to trace.txt. Other tests check how
 * lists of levels become bit masks and that lines from two threads stay whole.
 */
#include <gtest/gtest.h>
#include <halmek/config.h>
#include <halmek/trace.h>

#include "cwd.h"
#include <vogtesting/temp_roots.h>

#include <filesystem>
#include <regex>
#include <thread>

namespace {

// Trace state is process-wide: each test starts it afresh in its own
// directory through TraceInit.
class Trace : public ::testing::Test {
protected:
    Trace() : in_(dir_.Path()) {}
    std::string Lines() { return vogtesting::TempRoots::Read(dir_.File("trace.txt")); }
    vogtesting::TempRoots dir_;
    // Declared after dir_ because it is built from its path; being destroyed first, it is done
    // with the directory before that is removed.
    InDirectory in_;
};

TEST_F(Trace, IndentsFreeTextBetweenEntryAndExit)
{
    dir_.Write("trace.ini", "[Settings]\nIndent=2\n");
    ASSERT_EQ(TraceInit(nullptr), 1);
    EXPECT_STREQ(TraceEntry("Connect"), "Connect");
    EXPECT_EQ(TraceWrite("step %d", 1), 1);
    TraceExit("Connect");
    EXPECT_EQ(Lines(), "Entry: Connect\n  step 1\nExit: Connect\n");
}

TEST_F(Trace, FunctionNamePrefixesFreeText)
{
    dir_.Write("trace.ini", "[Settings]\nFile=./other.txt\n");
    ASSERT_EQ(TraceInit(nullptr), 1);
    EXPECT_EQ(TraceSetFuncName("GetConnect"), 1);
    TraceWrite("host %s", "a");
    TraceSetFuncName(nullptr);
    // The text is a format string even without arguments, so the doubled percent sign comes out as
    // one.
    TraceWrite("100%%");
    EXPECT_EQ(vogtesting::TempRoots::Read(dir_.File("other.txt")), "GetConnect: host a\n100%\n");
}

TEST_F(Trace, DateTimeAndThreadFields)
{
    dir_.Write("trace.ini", "[Settings]\nDate=1\nTime=1\nThreadId=1\n");
    ASSERT_EQ(TraceInit(nullptr), 1);
    TraceEntry("f");
    TraceExit("f");
    std::regex line(R"(\d\d/\d\d/\d\d  \d\d:\d\d:\d\d  [0-9a-f]{4,8} * (Entry|Exit): f)");
    std::string text = Lines();
    size_t nl = text.find('\n');
    ASSERT_NE(nl, std::string::npos);
    EXPECT_TRUE(std::regex_match(text.substr(0, nl), line)) << text;
}

TEST_F(Trace, ModuleMasksAndTheDefault)
{
    // Level n sets bit n - 1, so "1-3, 12" is 0x7 + 0x800 = 0x807 and "10, 12" is 0x200 + 0x800 =
    // 0xA00. Ranges are cut to 1 to 32: "30-99" leaves the top three bits and "0-2" gives 0x3. A
    // reversed range, a level above 32 and a word add nothing.
    dir_.Write("trace.ini",
               "[Settings]\nDefaultMask=1-3, 12\n[Modules]\nwrelcli=10, 12\nzeta=32\nalpha=1-0 40 x\n"
               "beta=0-2\ngamma=30-99\n");
    testing::internal::CaptureStderr();
    ASSERT_EQ(TraceInit(nullptr), 1);
    // The modules are numbered in order of name, not in the order of the file.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "DBG: Trace module 0: \"alpha\"\nDBG: Trace module 1: \"beta\"\nDBG: Trace module 2: \"gamma\"\n"
              "DBG: Trace module 3: \"wrelcli\"\nDBG: Trace module 4: \"zeta\"\n");
    EXPECT_EQ(*TraceModuleMask("wrelcli"), 0xA00u);
    EXPECT_EQ(*TraceModuleMask("zeta"), 0x80000000u);
    EXPECT_EQ(*TraceModuleMask("alpha"), 0u);
    EXPECT_EQ(*TraceModuleMask("beta"), 0x3u);
    EXPECT_EQ(*TraceModuleMask("gamma"), 0xE0000000u);
    // Names are case-sensitive, so this one counts as unlisted and gets the default mask.
    EXPECT_EQ(*TraceModuleMask("WRELCLI"), 0x807u);
    EXPECT_EQ(*TraceModuleMask("unlisted"), 0x807u);
    // A second init keeps the pointers handed out and changes their values.
    uint32_t* wrel = TraceModuleMask("wrelcli");
    dir_.Write("trace.ini", "[Modules]\nwrelcli=1\n");
    testing::internal::CaptureStderr();
    ASSERT_EQ(TraceInit(nullptr), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(TraceModuleMask("wrelcli"), wrel);
    EXPECT_EQ(*wrel, 1u);
    // The new file no longer lists zeta and sets no default, so its mask drops to 0.
    EXPECT_EQ(*TraceModuleMask("zeta"), 0u);
}

TEST_F(Trace, GetMaskReadsAnyKey)
{
    std::string ini = dir_.Write("c.ini", "[WRELClient]\nTrace=4-5\n");
    void* config = ConfigOpen("WRELClient", ini.c_str());
    // Levels 4 and 5 are bits 0x8 and 0x10.
    EXPECT_EQ(TraceGetMask(config, "Trace"), 0x18u);
    EXPECT_EQ(TraceGetMask(config, "Absent"), 0u);
    ConfigClose(config);
}

TEST_F(Trace, WithoutSettingsTheDefaultFileIsCreated)
{
    ASSERT_EQ(TraceInit(nullptr), 1);
    EXPECT_TRUE(std::filesystem::exists(dir_.File("trace.txt")));
    EXPECT_NE(TraceGetFilePtr(), nullptr);
}

TEST_F(Trace, LinesOfThreadsDoNotMix)
{
    dir_.Write("trace.ini", "[Settings]\nIndent=1\n");
    ASSERT_EQ(TraceInit(nullptr), 1);
    auto work = [] {
        for (int i = 0; i < 200; ++i) {
            TraceEntry("w");
            TraceWrite("line %d", i);
            TraceExit("w");
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    std::string text = Lines();
    std::regex line(R"((Entry: w|Exit: w| line \d+)\n)");
    size_t count = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
        ++count;
    // Two threads write 200 rounds of three lines, 1200 in all. Lines run together would lose
    // their own line end and lower the count.
    EXPECT_EQ(count, 1200u);
}

} // namespace
