/*
 * Works out the root directories of the layer and creates directories and files that they need.
 * Each root comes from its own environment variable if set, then from an XDG directory, then from
 * a default under HOME. The environment is read at each call, so a change takes effect at once.
 */
#include <win32/paths.h>
#include <win32/retry.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace win32 {
namespace {

// A variable that is set but empty counts as unset.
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

// An override is used as it stands. With only HOME=/home/u set, the result is
// /home/u/.local/share/tolvqd/machine.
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

// The outcome of the creation is not looked at: what counts is that a directory is there
// afterwards, whoever made it. The error_code overloads keep failures from throwing.
bool EnsureDirectory(const std::string& path)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

bool EnsurePrivateDirectory(const std::string& path)
{
    if (path.empty())
        return false;
    // One component at a time, so that each directory made here is made 0700
    // from the start rather than chmod-ed after a window in which it was open.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        // "/a/b" gives "/a" and then "/a/b"; searching from position 1 passes over the leading
        // slash. A directory that already exists is accepted and keeps its mode.
        const std::string part = path.substr(0, end);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (end == std::string::npos)
            break;
    }
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// The 0600 applies only if the file is created here. Returns -1 with errno set on failure.
int OpenPrivateFile(const std::string& path, int flags)
{
    const int fd = win32::RetryOnInterrupt([&] { return ::open(path.c_str(), flags | O_CREAT | O_CLOEXEC, 0600); });
    return fd;
}

} // namespace win32
