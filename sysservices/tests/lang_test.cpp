#include <gtest/gtest.h>
#include <halmek/lang.h>

#include <vogtesting/temp_roots.h>

#include <cstdint>
#include <filesystem>
#include <sys/wait.h>

namespace {

std::string U32(uint32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

class LangTables : public ::testing::Test {
protected:
    int Compile(const std::string& source, int* line = nullptr)
    {
        std::string src = dir_.Write("src.txt", source);
        return LangCompileStrings(src.c_str(), Table().c_str(), Header().c_str(), line);
    }
    std::string Table() const { return dir_.File("table.msg"); }
    std::string Header() const { return dir_.File("table.h"); }
    vogtesting::TempRoots dir_;
};

TEST_F(LangTables, CompilesTheTableLayoutAndHeader)
{
    int line = -1;
    ASSERT_EQ(Compile("# greetings\nE1 { en | \"Hello\" hu | \"Szia\" }\n", &line), LANG_COMPILED);
    EXPECT_EQ(line, 2);
    std::string expected = U32(2) + U32(0) + U32(3) + U32(6) + std::string("en\0hu\0", 6) + U32(1) + U32(0) + U32(6) +
        U32(11) + std::string("Hello\0Szia\0", 11);
    EXPECT_EQ(vogtesting::TempRoots::Read(Table()), expected);
    EXPECT_EQ(vogtesting::TempRoots::Read(Header()),
              "/* This file was automatically generated - DO NOT EDIT */\n#define E1 0\n");
}

TEST_F(LangTables, RoundTripThroughTheReaders)
{
    ASSERT_EQ(Compile("E1 { en | \"Hello\" hu | \"Szia\" }\n"
                      "E2 { hu | \"x\" }\n"
                      "E3 { }\n"
                      "E4 { en | \"first\" en | \"two\nlines\" }\n"),
              LANG_COMPILED);
    void* t = LangCreate(Table().c_str());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(LangGetId(t, "en"), 0);
    EXPECT_EQ(LangGetId(t, "hu"), 1);
    EXPECT_EQ(LangGetId(t, "EN"), -1);
    EXPECT_STREQ(LangLoadString(t, 1, 0), "Szia");
    EXPECT_STREQ(LangLoadDefaultString(t, 0), "Hello");
    EXPECT_STREQ(LangLoadStringFromName(t, "hu", 1), "x");
    EXPECT_EQ(LangLoadString(t, 0, 1), nullptr);
    EXPECT_EQ(LangLoadDefaultString(t, 1), nullptr);
    EXPECT_EQ(LangLoadString(t, 0, 2), nullptr);
    EXPECT_EQ(LangLoadString(t, 1, 2), nullptr);
    EXPECT_STREQ(LangLoadDefaultString(t, 3), "two\nlines");
    EXPECT_EQ(LangLoadString(t, 2, 0), nullptr);
    EXPECT_EQ(LangLoadString(t, -1, 0), nullptr);
    EXPECT_EQ(LangLoadString(t, 0, 4), nullptr);
    EXPECT_EQ(LangLoadStringFromName(t, "de", 0), nullptr);
    EXPECT_EQ(LangClose(t), 1);
    EXPECT_EQ(vogtesting::TempRoots::Read(Header()),
              "/* This file was automatically generated - DO NOT EDIT */\n"
              "#define E1 0\n#define E2 1\n#define E3 2\n#define E4 3\n");
}

TEST_F(LangTables, EmptySourceGivesAnEmptyTable)
{
    ASSERT_EQ(Compile("  # nothing\n"), LANG_COMPILED);
    EXPECT_EQ(vogtesting::TempRoots::Read(Table()), U32(0) + U32(0) + U32(0) + U32(0));
    void* t = LangCreate(Table().c_str());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(LangLoadDefaultString(t, 0), nullptr);
    LangClose(t);
}

struct ErrorCase {
    const char* name;
    const char* source;
    int code;
    int line;
};

class LangErrors : public LangTables, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(LangErrors, ReportCodeAndLineAndRemoveOutputs)
{
    const ErrorCase& c = GetParam();
    int line = -1;
    EXPECT_EQ(Compile(c.source, &line), c.code);
    EXPECT_EQ(line, c.line);
    EXPECT_FALSE(std::filesystem::exists(Table()));
    EXPECT_FALSE(std::filesystem::exists(Header()));
}

const ErrorCase errorCases[] = {
    {"NameExpected", "E1 { }\n\"text\"\n", LANG_NAME_EXPECTED, 2},
    {"BraceExpected", "E1\n|\n", LANG_BRACE_EXPECTED, 2},
    {"LanguageExpected", "E1 {\n\"x\" }\n", LANG_LANGUAGE_EXPECTED, 2},
    {"EndInsideEntry", "E1 { en | \"x\"\n", LANG_LANGUAGE_EXPECTED, 2},
    {"BarExpected", "E1 {\n en \"Hello\" }\n", LANG_BAR_EXPECTED, 2},
    {"TextExpected", "E1 { en | hu }\n", LANG_TEXT_EXPECTED, 1},
    {"ErrorToken", "E1 { en | \"x\" } $\n", LANG_NAME_EXPECTED, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, LangErrors, ::testing::ValuesIn(errorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LangTables, MissingSourceIsAnOpenFailure)
{
    EXPECT_EQ(LangCompileStrings(dir_.File("absent").c_str(), Table().c_str(), Header().c_str(), nullptr),
              LANG_OPEN_FAILED);
    EXPECT_EQ(LangCompileStrings(nullptr, Table().c_str(), Header().c_str(), nullptr), LANG_OPEN_FAILED);
    // An output that cannot be opened is left as it is.
    std::string src = dir_.Write("src.txt", "E1 { }\n");
    std::filesystem::create_directory(dir_.File("adir"));
    EXPECT_EQ(LangCompileStrings(src.c_str(), dir_.File("adir").c_str(), Header().c_str(), nullptr), LANG_OPEN_FAILED);
    EXPECT_TRUE(std::filesystem::is_directory(dir_.File("adir")));
}

TEST_F(LangTables, UnclosedTextRunsToTheEnd)
{
    ASSERT_EQ(Compile("E1 { en | \"open to the end"), LANG_LANGUAGE_EXPECTED);
}

// Damaged tables are refused or answer null, never read out of bounds.
TEST_F(LangTables, DamagedTablesAreSafe)
{
    auto load = [&](const std::string& bytes) { return LangCreate(dir_.Write("bad.msg", bytes).c_str()); };
    EXPECT_EQ(load(""), nullptr);
    EXPECT_EQ(load(U32(0xFFFFFFFFu)), nullptr);
    EXPECT_EQ(load(U32(1) + U32(0) + U32(3) + "en"), nullptr);
    // Counts whose product would overflow 32 bits.
    EXPECT_EQ(load(U32(0x10000) + std::string(0x40000, '\0') + U32(0) + U32(0x10000)), nullptr);
    // Offsets outside their blocks and a last text without its NUL.
    void* t = load(U32(2) + U32(0) + U32(99) + U32(3) + std::string("en\0", 3) + U32(2) + U32(0) + U32(0) + U32(50) +
                   U32(2) + U32(3) + "abc");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(LangGetId(t, "en"), 0);
    EXPECT_EQ(LangGetId(t, "hu"), -1);
    EXPECT_STREQ(LangLoadString(t, 0, 0), "abc");
    EXPECT_EQ(LangLoadString(t, 0, 1), nullptr);
    EXPECT_STREQ(LangLoadString(t, 1, 1), "c");
    LangClose(t);
    EXPECT_EQ(LangCreate(dir_.File("absent").c_str()), nullptr);
}

TEST_F(LangTables, CommandLineTool)
{
    std::string src = dir_.Write("wrel.txt", "WREL_OK { en | \"No error\" }\n");
    std::string cmd = std::string(LANGCOMP_PATH) + " " + src + " " + Table() + " " + Header();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    void* t = LangCreate(Table().c_str());
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(LangLoadDefaultString(t, 0), "No error");
    LangClose(t);
    dir_.Write("wrel.txt", "WREL_OK { en \"No error\" }\n");
    int status = std::system((cmd + " 2>/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(status), LANG_BAR_EXPECTED);
}

} // namespace
