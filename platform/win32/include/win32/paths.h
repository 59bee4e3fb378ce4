// Where machine-wide and per-user state lives. Windows kept these in the
// registry hives, the Windows directory and the user's profile; here each is
// a directory tree, chosen by environment variable so that every test can run
// in a temporary tree of its own.
#pragma once

#include <string>
#include <win32/win32_export.h>

namespace win32 {

// VOG_MACHINE_ROOT, else $XDG_DATA_HOME/tolvqd/machine (~/.local/share/...).
// Holds HKEY_LOCAL_MACHINE and the "Windows directory".
WIN32_API std::string MachineRootDir();

// VOG_USER_ROOT, else $XDG_CONFIG_HOME/tolvqd/user (~/.config/...).
// Holds HKEY_CURRENT_USER and the user's local databases and files.
WIN32_API std::string UserRootDir();

// The directory that bare INI file names fall back to: VOG_WINDOWS_DIR,
// else MachineRootDir() + "/windows".
WIN32_API std::string WindowsDirectory();

// Creates the directory and its parents; true when it exists afterwards.
WIN32_API bool EnsureDirectory(const std::string& path);

// As EnsureDirectory, but every directory it creates is the owner's alone
// (0700): per-user state (the user hive, traces, cached host rows) holds what
// other accounts on the machine must not read. Directories that already exist
// keep their mode.
WIN32_API bool EnsurePrivateDirectory(const std::string& path);

// Creates (or truncates, or appends to) a file readable and writable by its
// owner only; an existing file keeps its mode. Returns the descriptor or -1.
WIN32_API int OpenPrivateFile(const std::string& path, int flags);

} // namespace win32
