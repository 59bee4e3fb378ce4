// The current directory: read whole, the size asked for when the buffer is
// too small, and a failure when the directory no longer exists.
#include <win32/directory.h>

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vogtesting/temp_roots.h>
#include <win32/error.h>

namespace {

// Goes back to where the test started however it ends.
struct BackTo {
    std::filesystem::path where = std::filesystem::current_path();
    ~BackTo() { std::filesystem::current_path(where); }
};

} // namespace

TEST(CurrentDirectory, ReadWholeOrAskedForOrRefusedWhenItIsGone)
{
    vogtesting::TempRoots roots{"win32-current-directory"};
    BackTo back;
    const std::filesystem::path here = std::filesystem::path(roots.File("work"));
    std::filesystem::create_directories(here);
    std::filesystem::current_path(here);
    const std::string expected = std::filesystem::current_path().string();

    char buffer[4096] = {};
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), expected.size());
    EXPECT_EQ(std::string(buffer), expected);
    char small[4] = {'x', 0, 0, 0};
    EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), expected.size() + 1) << "the size it needs";
    EXPECT_EQ(small[0], 'x') << "the buffer untouched";

    std::filesystem::remove(here);
    SetLastError(0);
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), 0u);
    EXPECT_NE(GetLastError(), 0u);
}
