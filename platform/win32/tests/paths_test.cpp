#include <gtest/gtest.h>
#include <win32/paths.h>

#include <cstdlib>

TEST(Win32Paths, RootsFollowTheEnvironment)
{
    setenv("VOG_MACHINE_ROOT", "/tmp/m", 1);
    setenv("VOG_USER_ROOT", "/tmp/u", 1);
    unsetenv("VOG_WINDOWS_DIR");
    EXPECT_EQ(win32::MachineRootDir(), "/tmp/m");
    EXPECT_EQ(win32::UserRootDir(), "/tmp/u");
    EXPECT_EQ(win32::WindowsDirectory(), "/tmp/m/windows");
    setenv("VOG_WINDOWS_DIR", "/tmp/w", 1);
    EXPECT_EQ(win32::WindowsDirectory(), "/tmp/w");
    unsetenv("VOG_MACHINE_ROOT");
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(win32::MachineRootDir(), "/tmp/xdg/tolvqd/machine");
}
