// The shared test support itself: what a scope changes in the environment
// comes back, a temporary tree is gone after its test, and bounded waits end
// at the event or at the bound.
#include <gtest/gtest.h>
#include <vogtesting/environment.h>
#include <vogtesting/temp_roots.h>
#include <vogtesting/wait.h>

#include <win32/paths.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

// Copies the value out of the environment, because a later setenv or unsetenv may invalidate the
// pointer getenv returned. An unset variable comes back as nullopt and so stays distinct from one
// set to an empty string.
std::optional<std::string> Get(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

TEST(ScopedEnvironment, GivesBackValuesAndAbsences)
{
    ::setenv("VOGTEST_KEPT", "before", 1);
    ::unsetenv("VOGTEST_ABSENT");
    {
        vogtesting::ScopedEnvironment environment;
        environment.Set("VOGTEST_KEPT", "first");
        // Setting the same name twice must not overwrite what was remembered: if the second call
        // saved again, the check after the scope would find "first" instead of "before".
        environment.Set("VOGTEST_KEPT", "second");
        environment.Set("VOGTEST_ABSENT", "now here");
        EXPECT_EQ(Get("VOGTEST_KEPT"), "second");
        EXPECT_EQ(Get("VOGTEST_ABSENT"), "now here");
        environment.Unset("VOGTEST_KEPT");
        EXPECT_EQ(Get("VOGTEST_KEPT"), std::nullopt);
    }
    EXPECT_EQ(Get("VOGTEST_KEPT"), "before");
    EXPECT_EQ(Get("VOGTEST_ABSENT"), std::nullopt);
    ::unsetenv("VOGTEST_KEPT");
}

TEST(TempRoots, PointTheRootsIntoATreeThatGoesAway)
{
    // Read before either tree exists, so the last check compares against the value the process
    // started with.
    const std::optional<std::string> home = Get("HOME");
    std::filesystem::path tree;
    {
        vogtesting::TempRoots outer("vogtest-outer");
        {
            vogtesting::TempRoots roots("vogtest-roots");
            tree = roots.Path();
            EXPECT_EQ(win32::MachineRootDir(), roots.File("machine"));
            EXPECT_EQ(win32::UserRootDir(), roots.File("user"));
            EXPECT_EQ(win32::WindowsDirectory(), roots.File("windows"));
            EXPECT_TRUE(std::filesystem::is_directory(win32::WindowsDirectory()));
            EXPECT_EQ(Get("HOME"), roots.File("home"));
            EXPECT_EQ(Get("XDG_CONFIG_HOME"), roots.File("home/.config"));
            EXPECT_EQ(Get("WRELCONFIG"), std::nullopt);
            // The explicit length of 3 keeps the embedded zero byte, where a plain literal would
            // end after "a". The folders deep/down are not made beforehand, so Write has to create
            // them.
            const std::string written = roots.Write("deep/down/file.txt", std::string("a\0b", 3));
            EXPECT_EQ(vogtesting::TempRoots::Read(written), std::string("a\0b", 3));
        }
        // An inner tree gives the outer one back.
        EXPECT_EQ(win32::MachineRootDir(), outer.File("machine"));
    }
    // The path was copied into a variable outside both scopes because the object that owned the
    // tree is gone by now.
    EXPECT_FALSE(std::filesystem::exists(tree));
    EXPECT_EQ(Get("HOME"), home);
}

TEST(BoundedWaits, EndAtTheEventOrAtTheBound)
{
    WNDCLASSA plain{};
    plain.lpfnWndProc = DefWindowProcA;
    plain.lpszClassName = "VogTestingPlain";
    RegisterClassA(&plain);
    // A message-only window is never shown, yet messages can be posted to it.
    const HWND window =
        CreateWindowExA(0, "VogTestingPlain", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    MSG message;
    // Nothing has been posted yet, so only the 20 ms bound can end this wait.
    EXPECT_FALSE(vogtesting::WaitForMessage(message, nullptr, 0, 0, 20ms));
    ASSERT_TRUE(PostMessageA(window, WM_APP + 7, 1, 2));
    ASSERT_TRUE(vogtesting::WaitForMessage(message, nullptr, WM_APP, WM_APP + 10, 1s));
    EXPECT_EQ(message.message, WM_APP + 7u);
    EXPECT_EQ(message.lParam, 2);

    int seen = 0;
    // The condition would need more than a million calls to hold, so the time bound is expected to
    // end the loop first.
    EXPECT_FALSE(vogtesting::PumpUntil([&] { return ++seen > 1000000; }, 30ms));
    ASSERT_TRUE(PostMessageA(window, WM_NULL, 0, 0));
    // PM_NOREMOVE makes the condition a mere look at the queue. It turns true only once the pump
    // itself has taken the posted WM_NULL out.
    EXPECT_TRUE(vogtesting::PumpUntil(
        [&] {
            MSG left;
            return !PeekMessageA(&left, nullptr, 0, 0, PM_NOREMOVE);
        },
        1s));
    DestroyWindow(window);
}

} // namespace
