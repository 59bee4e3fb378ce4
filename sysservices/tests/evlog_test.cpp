/*
 * Checks the event log in its two forms, a text file and the system log, and the exception handler
 * that writes to a default log. The tests work in temporary directories and read back the files or
 * registry values that the calls leave behind. The exception test depends on process-wide state,
 * so it starts from no handler and no log and puts both back to null.
 */
#include <gtest/gtest.h>
#include <halmek/evlog.h>

#include "cwd.h"
#include <vogtesting/temp_roots.h>

#include <win32/registry.h>

#include <filesystem>
#include <algorithm>
#include <cstring>
#include <regex>

namespace {

// Matches 25 characters, such as "Mon Jan  1 00:00:00 2024 ", the length the line patterns below
// capture.
const std::regex stamp(R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ \d]\d \d\d:\d\d:\d\d \d{4} )");

TEST(Evlog, TextFileLinesWithLevelLetters)
{
    vogtesting::TempRoots dir;
    std::string path = dir.File("wrel.eventlog");
    void* log = EvlogOpen(path.c_str(), 1);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(EvlogWrite(log, EVLOG_INFORMATION, "%s", "x"), 0);
    EXPECT_EQ(EvlogWrite(log, EVLOG_ERROR, "code %d", 12), 0);
    EXPECT_EQ(EvlogWrite(log, EVLOG_WARNING, "w"), 0);
    // A level outside the known ones is still written, with a blank in place of its letter.
    EXPECT_EQ(EvlogWrite(log, 9, "odd"), 0);
    EXPECT_EQ(EvlogClose(log), 1);
    std::string text = vogtesting::TempRoots::Read(path);
    std::regex lines(R"(I (.{25})- x\nE (.{25})- code 12\nW (.{25})- w\n  (.{25})- odd\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, lines)) << text;
    for (size_t i = 1; i < m.size(); ++i)
        EXPECT_TRUE(std::regex_match(m[i].str(), stamp)) << m[i];
    // Appending keeps what is there; not appending empties the file.
    log = EvlogOpen(path.c_str(), 1);
    EvlogWrite(log, EVLOG_INFORMATION, "more");
    EvlogClose(log);
    std::string appended = vogtesting::TempRoots::Read(path);
    // Four lines from the first opening and one from the second.
    EXPECT_EQ(std::count(appended.begin(), appended.end(), '\n'), 5);
    log = EvlogOpen(path.c_str(), 0);
    EvlogWrite(log, EVLOG_INFORMATION, "only");
    EvlogClose(log);
    // Skips the level letter, a space and the 25-character stamp: 2 + 25 = 27.
    EXPECT_EQ(vogtesting::TempRoots::Read(path).substr(27), "- only\n");
    EXPECT_EQ(EvlogOpen(dir.File("no/such/dir/x.log").c_str(), 1), nullptr);
}

TEST(Evlog, EventSourceWhereTheSystemLogIsAsked)
{
    vogtesting::TempRoots dir;
    // Declared after the temporary roots and so destroyed before them, which restores the working
    // directory first.
    InDirectory in(dir.Path());
    dir.Environment().Set("VOG_EVENTLOG", "syslog");
    void* log = EvlogOpen("wrel.eventlog", 1);
    // Unset straight after opening: the choice is made in EvlogOpen, and the write below must
    // still go to the system log.
    dir.Environment().Unset("VOG_EVENTLOG");
    ASSERT_NE(log, nullptr);
    // The system log answers a successful write with a nonzero value, where the text file gives 0.
    EXPECT_NE(EvlogWrite(log, EVLOG_INFORMATION, "to the system log"), 0);
    EXPECT_EQ(EvlogClose(log), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("wrel.eventlog")));
    HKEY key = nullptr;
    // The source is registered as "wrel", the log's name without its extension.
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\wrel", 0,
                           KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD types = 0, size = sizeof types, type = 0;
    EXPECT_EQ(RegQueryValueEx(key, "TypesSupported", nullptr, &type, reinterpret_cast<BYTE*>(&types), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(types, 7u);
    char file[4096];
    DWORD fileSize = sizeof file;
    EXPECT_EQ(RegQueryValueEx(key, "EventMessageFile", nullptr, &type, reinterpret_cast<BYTE*>(file), &fileSize),
              ERROR_SUCCESS);
    EXPECT_NE(std::string(file).find("libhalmek.so"), std::string::npos);
    RegCloseKey(key);
}

// Mixes both arguments into the result, so 10 and "abc" giving 13 shows that each arrived.
int Handler(int code, const char* text) { return code + static_cast<int>(std::strlen(text)); }

TEST(Exception, HandlerAndDefaultLog)
{
    // With no handler set, the call returns 0.
    EXPECT_EQ(ExceptionInvokeHandler(1, "x"), 0);
    EXPECT_EQ(ExceptionSetHandler(Handler), nullptr);
    EXPECT_EQ(ExceptionInvokeHandler(10, "abc"), 13);
    // The setter returns the handler it replaces.
    EXPECT_EQ(ExceptionSetHandler(nullptr), &Handler);

    vogtesting::TempRoots dir;
    InDirectory in(dir.Path());
    ASSERT_EQ(ExceptionGetLog(), nullptr);
    // The text holds format characters that must reach the log unchanged. Code 1 is logged as W,
    // and code 0 below as E.
    EXPECT_EQ(ExceptionDefaultHandler(1, "100% %s sure"), 0);
    // The first default-handled exception opened this log, and the second adds to it.
    void* opened = ExceptionGetLog();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(ExceptionDefaultHandler(0, "bad"), 0);
    std::string text = vogtesting::TempRoots::Read(dir.File("halmek_default"));
    EXPECT_EQ(text.substr(0, 2), "W ");
    EXPECT_NE(text.find("- 100% %s sure\nE "), std::string::npos);
    // Detached before closing, so the library is not left holding a closed log.
    EXPECT_EQ(ExceptionSetLog(nullptr), opened);
    EvlogClose(opened);
}

} // namespace
