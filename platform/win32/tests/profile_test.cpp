/*
 * Checks reading and writing of INI files, first on a text in memory and then on files in a
 * temporary directory. The reads from memory are a table of cases run through one parameterised
 * test, which also watches the bounds of the buffer. The file tests cover what the text alone
 * cannot show: where a bare name is looked for, what a missing file gives, and which lines a write
 * leaves alone.
 */
#include <gtest/gtest.h>
#include <vogtesting/temp_roots.h>
#include <win32/error.h>
#include <win32/profile.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Holds the awkward forms on purpose: padding, both kinds of quotes, a repeated key and section, a
// key without an equals sign, a commented key and a section with CR LF line ends.
const char* const sampleIni = "; a comment line\n"
                              "[WRELClient]\n"
                              "  Service = wrelsvc  \n"
                              "PossibleHosts=\"host1 host2\"\n"
                              "Quoted='single'\n"
                              "service=second wins not\n"
                              "Empty=\n"
                              "NoEquals\n"
                              ";Hidden=1\n"
                              "\n"
                              "[ wrelclient_plugins ]\r\n"
                              "mask=libwrelmask.so,Initialise\r\n"
                              "[WRELClient]\n"
                              "Late=ignored\n";

// The list as the caller sees it: names up to the double NUL.
std::string List(const char* buffer, DWORD n) { return std::string(buffer, n); }

// One read: size is the buffer size passed to the call, and answer is the length it should return.
// Size must stay below the test's 256 bytes, because the byte just past it is checked.
struct ReadCase {
    const char* name;
    const char* app;
    const char* key;
    const char* def;
    DWORD size;
    std::string expected;
    DWORD answer;
};

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, FromText)
{
    const ReadCase& c = GetParam();
    char buffer[256];
    // The filler makes a write beyond the given size visible, which zeroed memory could hide.
    std::memset(buffer, 'X', sizeof buffer);
    DWORD n = win32::GetProfileStringFromText(sampleIni, c.app, c.key, c.def, buffer, c.size);
    EXPECT_EQ(n, c.answer);
    EXPECT_EQ(List(buffer, n), c.expected);
    // Nothing is written past the size the caller gave.
    EXPECT_EQ(buffer[c.size], 'X');
    if (!c.key || !c.app) {
        // In a list, n already counts the NUL after the last name, so this is the second NUL that
        // ends the list.
        EXPECT_EQ(buffer[n], '\0');
    }
}

// Sizes show the two ways of cutting. A value in 4 bytes keeps 3 characters, "wre", and a NUL. A
// list in 12 bytes keeps 10, "Service", its NUL and "Po", and leaves two for the closing NULs.
// Expected lists give their length explicitly, because a plain literal would end at its first NUL:
// the five keys take 8, 14, 7, 6 and 9 bytes, 44 together.
const ReadCase readCases[] = {
    {"TrimmedValue", "WRELClient", "Service", "d", 64, "wrelsvc", 7},
    {"SectionAndKeyIgnoreCase", "wrelCLIENT", "SERVICE", "d", 64, "wrelsvc", 7},
    {"DoubleQuotesRemoved", "WRELClient", "PossibleHosts", "", 64, "host1 host2", 11},
    {"SingleQuotesRemoved", "WRELClient", "Quoted", "", 64, "single", 6},
    {"FirstDuplicateKeyWins", "WRELClient", "service", "", 64, "wrelsvc", 7},
    {"FirstDuplicateSectionWins", "WRELClient", "Late", "dflt", 64, "dflt", 4},
    {"EmptyValueIsEmpty", "WRELClient", "Empty", "dflt", 64, "", 0},
    {"AbsentKeyGivesDefault", "WRELClient", "Missing", "fallback", 64, "fallback", 8},
    {"DefaultLosesTrailingBlanks", "WRELClient", "Missing", "fb  ", 64, "fb", 2},
    {"NullDefaultIsEmpty", "WRELClient", "Missing", nullptr, 64, "", 0},
    {"CommentIsNoKey", "WRELClient", ";Hidden", "d", 64, "d", 1},
    {"AbsentSectionGivesDefault", "Nowhere", "Service", "d", 64, "d", 1},
    {"CrLfLinesAndPaddedHeader", "wrelclient_plugins", "mask", "", 64, "libwrelmask.so,Initialise", 25},
    {"LongValueCutToSizeLessOne", "WRELClient", "Service", "", 4, "wre", 3},
    {"NullKeyListsKeys", "WRELClient", nullptr, "", 128,
     std::string("Service\0PossibleHosts\0Quoted\0Empty\0NoEquals\0", 44), 44},
    {"NullKeyListCutAtSizeLessTwo", "WRELClient", nullptr, "", 12, std::string("Service\0Po", 10), 10},
    {"NullKeyOfAbsentSectionIsEmpty", "Nowhere", nullptr, "", 16, "", 0},
    {"NullSectionListsSections", nullptr, nullptr, "", 64, std::string("WRELClient\0wrelclient_plugins\0", 30), 30},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProfileRead, ::testing::ValuesIn(readCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Gives each test its own temporary roots. The optional delays their creation until SetUp, and
// TearDown lets go of them before the fixture itself is destroyed.
class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        roots_.emplace("win32-profile");
        dir_ = roots_->Path().string();
    }
    void TearDown() override { roots_.reset(); }
    void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    std::optional<vogtesting::TempRoots> roots_;
    std::string dir_;
};

TEST_F(ProfileFile, BareNameIsLookedForInTheWindowsDirectory)
{
    // The windows directory under the temporary root is where a bare file name is resolved. The
    // file of the same name written later beside it has other content, so the two lookups cannot
    // be confused.
    Write(dir_ + "/windows/qd32.ini", "[WRELClient]\nService=fromwindows\n");
    char buffer[32];
    EXPECT_EQ(GetPrivateProfileStringA("WRELClient", "Service", "", buffer, sizeof buffer, "qd32.ini"), 11u);
    EXPECT_STREQ(buffer, "fromwindows");
    // A name with a directory is taken as it is.
    Write(dir_ + "/qd32.ini", "[WRELClient]\nService=beside\n");
    std::string path = dir_ + "/qd32.ini";
    EXPECT_EQ(GetPrivateProfileStringA("WRELClient", "Service", "", buffer, sizeof buffer, path.c_str()), 6u);
    EXPECT_STREQ(buffer, "beside");
}

TEST_F(ProfileFile, MissingFileGivesDefaultAndFileNotFound)
{
    char buffer[16];
    std::string path = dir_ + "/absent.ini";
    EXPECT_EQ(GetPrivateProfileStringA("S", "K", "dflt", buffer, sizeof buffer, path.c_str()), 4u);
    EXPECT_STREQ(buffer, "dflt");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetPrivateProfileStringA("S", nullptr, "", buffer, sizeof buffer, path.c_str()), 0u);
    EXPECT_EQ(buffer[0], '\0');
    // An empty list still needs both NULs, or a caller stepping through the names would run on
    // into old buffer content.
    EXPECT_EQ(buffer[1], '\0');
}

TEST_F(ProfileFile, IntReadsTheLeadingNumber)
{
    std::string path = dir_ + "/n.ini";
    Write(path, "[S]\nA=42abc\nB=abc\nC=\nD=-7\nE=0x1F\n");
    EXPECT_EQ(GetPrivateProfileIntA("S", "A", 5, path.c_str()), 42u);
    // The default of 5 is only for a missing key. A key that is present but holds no number, or
    // nothing, gives 0.
    EXPECT_EQ(GetPrivateProfileIntA("S", "B", 5, path.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileIntA("S", "C", 5, path.c_str()), 0u);
    // The call returns an unsigned number, so a negative value has to be cast back.
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("S", "D", 5, path.c_str())), -7);
    EXPECT_EQ(GetPrivateProfileIntA("S", "E", 5, path.c_str()), 31u);
    EXPECT_EQ(GetPrivateProfileIntA("S", "Z", 5, path.c_str()), 5u);
}

TEST_F(ProfileFile, WritesKeepOtherLinesAndRefuseInjectedEntries)
{
    std::string path = dir_ + "/w.ini";
    Write(path, "; keep me\n[A]\nx=1\n\n[B]\ny=2\n");
    // Section and key match without regard to case, and the line keeps its own spelling: x=1
    // becomes x=10, not X=10.
    ASSERT_TRUE(WritePrivateProfileStringA("a", "X", "10", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("A", "z", "3", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("C", "k", "v", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("B", "y", nullptr, path.c_str()));
    // A line break in the value would add a section of its own to the file, and an equals sign in
    // the key would move the split between key and value. Both are refused.
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "v\n[Evil]\nk=v", path.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k=v", "x", path.c_str()));
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The new key z goes after the last entry of its section, before the blank line. Removing y
    // leaves the bare header of B, C is added at the end, and the refused writes have left no
    // trace.
    EXPECT_EQ(text, "; keep me\n[A]\nx=10\nz=3\n\n[B]\n[C]\nk=v\n");
    // A null key removes the whole section, header included, so only B and C are listed
    // afterwards.
    ASSERT_TRUE(WritePrivateProfileStringA("A", nullptr, nullptr, path.c_str()));
    char buffer[64];
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, path.c_str()), 4u);
    EXPECT_EQ(std::string(buffer, 4), std::string("B\0C\0", 4));
}

} // namespace
