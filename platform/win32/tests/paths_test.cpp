/*
 * Checks that the root directories follow environment variables, and that a change takes effect on
 * the next call.
 */
#include <gtest/gtest.h>
#include <vogtesting/environment.h>
#include <win32/paths.h>

#include <cstdlib>

TEST(Win32Paths, RootsFollowTheEnvironment)
{
    vogtesting::ScopedEnvironment environment;
    environment.Set("VOG_MACHINE_ROOT", "/tmp/m");
    environment.Set("VOG_USER_ROOT", "/tmp/u");
    environment.Unset("VOG_WINDOWS_DIR");
    EXPECT_EQ(win32::MachineRootDir(), "/tmp/m");
    EXPECT_EQ(win32::UserRootDir(), "/tmp/u");
    // Without its own variable, the Windows directory is derived from the machine root.
    EXPECT_EQ(win32::WindowsDirectory(), "/tmp/m/windows");
    environment.Set("VOG_WINDOWS_DIR", "/tmp/w");
    EXPECT_EQ(win32::WindowsDirectory(), "/tmp/w");
    environment.Unset("VOG_MACHINE_ROOT");
    environment.Set("XDG_DATA_HOME", "/tmp/xdg");
    // With no machine root set, the XDG data directory is the base.
    EXPECT_EQ(win32::MachineRootDir(), "/tmp/xdg/tolvqd/machine");
}
