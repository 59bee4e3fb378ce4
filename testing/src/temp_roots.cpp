/*
 * Makes a temporary directory tree, points the home, XDG and program variables into it and removes
 * it again with the object. It has to exist before the code that reads those variables runs. Files
 * are written and read whole, as raw bytes, and a separate helper sets the user's language through
 * the registry.
 */
#include <vogtesting/temp_roots.h>

#include <win32/locale.h>
#include <win32/registry.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stdlib.h>

namespace vogtesting {

TempRoots::TempRoots(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary tree " + pattern + ": " + std::strerror(errno));
    root_ = pattern;
    std::filesystem::create_directories(root_ / "windows");
    std::filesystem::create_directories(root_ / "home");
    environment_.Set("VOG_MACHINE_ROOT", File("machine"));
    environment_.Set("VOG_USER_ROOT", File("user"));
    environment_.Set("VOG_WINDOWS_DIR", File("windows"));
    environment_.Set("HOME", File("home"));
    environment_.Set("XDG_CONFIG_HOME", File("home/.config"));
    environment_.Set("XDG_DATA_HOME", File("home/.local/share"));
    environment_.Set("XDG_CACHE_HOME", File("home/.cache"));
    environment_.Set("XDG_STATE_HOME", File("home/.local/state"));
    environment_.Set("WRELEVENTLOG", File("wrel.eventlog"));
    // These two are removed, not redirected, so values inherited from the shell do not reach the
    // test.
    environment_.Unset("WRELCONFIG");
    environment_.Unset("WRELMSGFILE");
}

TempRoots::~TempRoots()
{
    // Writes the registry still holds belong to this tree; they go out
    // before it is removed, not into the next test's tree.
    win32::RegistryFlushAll();
    std::error_code ignored;
    // The error code form does not throw for a failed removal, which a destructor must not let
    // out; the tree then stays behind.
    std::filesystem::remove_all(root_, ignored);
}

std::string TempRoots::File(const std::string& name) const { return (root_ / name).string(); }

// The name may contain folders, which are made as needed.
std::string TempRoots::Write(const std::string& name, const std::string& bytes) const
{
    const std::filesystem::path path = root_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

// Takes a full path, not a name in the tree. A file that cannot be opened reads as empty.
std::string TempRoots::Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool UseLanguage(unsigned short language)
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, "Control Panel\\International", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                       nullptr) != ERROR_SUCCESS)
        return false;
    char value[16];
    // Language 0x0409 becomes "00000409"; the length stored below includes the closing zero.
    std::snprintf(value, sizeof value, "%08X", static_cast<unsigned>(language));
    LONG set = RegSetValueEx(key, "Locale", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                             static_cast<DWORD>(std::strlen(value) + 1));
    RegCloseKey(key);
    // Success also needs the system to report the new language back, not just the write to go
    // through.
    return set == ERROR_SUCCESS && GetUserDefaultLangID() == language;
}

} // namespace vogtesting
