#include <win32/paths.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace win32 {
namespace {

std::string FromEnv(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::string();
}

std::string XdgDir(const char* var, const char* fallbackUnderHome)
{
    std::string dir = FromEnv(var);
    if (!dir.empty())
        return dir;
    std::string home = FromEnv("HOME");
    if (home.empty())
        home = "/tmp";
    return home + "/" + fallbackUnderHome;
}

} // namespace

std::string MachineRootDir()
{
    std::string dir = FromEnv("VOG_MACHINE_ROOT");
    return dir.empty() ? XdgDir("XDG_DATA_HOME", ".local/share") + "/tolvqd/machine" : dir;
}

std::string UserRootDir()
{
    std::string dir = FromEnv("VOG_USER_ROOT");
    return dir.empty() ? XdgDir("XDG_CONFIG_HOME", ".config") + "/tolvqd/user" : dir;
}

std::string WindowsDirectory()
{
    std::string dir = FromEnv("VOG_WINDOWS_DIR");
    return dir.empty() ? MachineRootDir() + "/windows" : dir;
}

bool EnsureDirectory(const std::string& path)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

} // namespace win32
