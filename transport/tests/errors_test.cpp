// Error texts from the message file built with the library, the fallbacks,
// and the event log's line format. The message table is per process: each
// test sets the file it means.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <wrel/wrel.h>

#include "support.h"

namespace {

using wreltest::TempDir;

// Counts overlapping matches too, because each search resumes one character after the last hit:
// "aa" in "aaa" is found at 0 and 1, giving 2.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(WrelErrors, FallbackWithoutAMessageFileWarnsOnce)
{
    TempDir dir;
    EXPECT_EQ(0, WRELSetMessageFile(dir.File("missing.msg").c_str()));
    // Two different codes are looked up so that the count below shows one warning for the missing
    // file, not one per code.
    EXPECT_STREQ("Error 7 (can't translate this error number - Unable to open WREL message file)", WRELGetError(7));
    EXPECT_STREQ("Error 21 (can't translate this error number - Unable to open WREL message file)", WRELGetError(21));
    EXPECT_EQ(1u, Count(dir.ReadFile("wrel.eventlog"), "Unable to load error messages from file"));
}

TEST(WrelErrors, TextsInBothLanguagesAndTheDefaultColumn)
{
    TempDir dir;
    ASSERT_EQ(1, WRELSetMessageFile(WREL_MSG_FILE));
    EXPECT_STREQ("Log-on refused", WRELGetError(25));
    EXPECT_EQ(1, WRELSetLanguage("Hungarian"));
    // A hex escape takes in every hex digit that follows it; here the next letters, s and t, are
    // none, so each escape stays one byte.
    EXPECT_STREQ("A bejelentkez\xe9s elutas\xedtva", WRELGetError(25)) << "Windows-1250 text";
    // Hungarian is still selected at this point, so the English text below shows that a refused
    // name resets the language instead of keeping the previous one.
    EXPECT_EQ(0, WRELSetLanguage("Klingon"));
    EXPECT_STREQ("Log-on refused", WRELGetError(25)) << "an unknown language falls back to the default";
    EXPECT_NE(std::string::npos, dir.ReadFile("wrel.eventlog").find("Language Klingon not available in message file"));
}

TEST(WrelErrors, EveryCodeHasATextInBothLanguages)
{
    TempDir dir;
    ASSERT_EQ(1, WRELSetMessageFile(WREL_MSG_FILE));
    // The list skips 8, which a later test needs to be without a text.
    const int codes[] = {0,  1,  2,  3,  4,  5,  6,  7,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                         24, 25, 26, 27, 28, 29, 35, 36, 38, 39, 40, 41, 43, 44, 46, 47, 49, 50, 51, 52, 53, 54};
    for (const char* language : {"English", "Hungarian"}) {
        // Stops the test on failure, since the texts checked next could otherwise come from
        // another language.
        ASSERT_EQ(1, WRELSetLanguage(language));
        for (int code : codes)
            EXPECT_EQ(nullptr, std::strstr(WRELGetError(code), "can't translate")) << language << " " << code;
    }
}

TEST(WrelErrors, LanguageChosenBeforeTheFileLoads)
{
    TempDir dir;
    EXPECT_EQ(0, WRELSetMessageFile(dir.File("missing.msg").c_str()));
    // With no file loaded the name is accepted, and the choice has to outlast the load that
    // follows.
    EXPECT_EQ(1, WRELSetLanguage("Hungarian"));
    // Loading the file takes the language from the environment.
    ASSERT_EQ(1, WRELSetMessageFile(WREL_MSG_FILE));
    EXPECT_STREQ("Sikeres", WRELGetError(0));
}

TEST(WrelErrors, CodeWithoutATextHasTheFallback)
{
    TempDir dir;
    ASSERT_EQ(1, WRELSetMessageFile(WREL_MSG_FILE));
    // The reason in the text differs from the one given when the file itself can't be opened.
    EXPECT_STREQ("Error 8 (can't translate this error number - No error text available)", WRELGetError(8));
    EXPECT_STREQ("Error 999 (can't translate this error number - No error text available)", WRELGetError(999));
    EXPECT_NE(std::string::npos, dir.ReadFile("wrel.eventlog").find("No message available for error code 8"));
}

TEST(WrelErrors, EventLogLineIsOneLineOfAtMost255Characters)
{
    TempDir dir;
    PrintToEventLog(WREL_WARNING, "unit.cpp(12)", -1, "first line\nsecond\tline");
    const std::string log = dir.ReadFile("wrel.eventlog");
    EXPECT_NE(std::string::npos, log.find("[Location: unit.cpp(12)] first line second line"));

    PrintToEventLog(WREL_INFORMATION, nullptr, -1, "%s", std::string(600, 'x').c_str());
    const std::string after = dir.ReadFile("wrel.eventlog");
    // The two checks work as a pair: a run of 255 proves that the text isn't cut shorter, and no
    // run of 256 that the 600 characters are cut there.
    EXPECT_NE(std::string::npos, after.find(std::string(255, 'x')));
    EXPECT_EQ(std::string::npos, after.find(std::string(256, 'x')));
}

} // namespace
