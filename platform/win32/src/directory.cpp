/*
 * Copies the working directory into a caller's buffer, growing a private one until getcwd fits.
 */
#include <win32/directory.h>

#include <win32/error.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    std::vector<char> path(256);
    while (::getcwd(path.data(), path.size()) == nullptr) {
        if (errno != ERANGE) {
            win32::SetLastErrorFromErrno();
            return 0;
        }
        path.resize(path.size() * 2);
    }
    // A directory that was removed may still be named, marked unreachable.
    if (path[0] != '/') {
        win32::SetLastErrorFromErrno(ENOENT);
        return 0;
    }
    const size_t length = std::strlen(path.data());
    // A null or short buffer gets the size to allocate, with the zero: "/tmp" reports 5 here, but
    // 4 below once copied.
    if (!buffer || length + 1 > size)
        return static_cast<DWORD>(length + 1);
    std::memcpy(buffer, path.data(), length + 1);
    return static_cast<DWORD>(length);
}
