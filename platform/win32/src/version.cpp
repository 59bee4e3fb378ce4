/*
 * Reports a Windows version through GetVersionExA and GetVersion: 10.0 build 19045, unless the
 * environment variable VOG_WINDOWS_VERSION gives another one. Both calls read the variable afresh.
 */
#include <win32/error.h>
#include <win32/version.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

struct Version {
    DWORD major = 10;
    DWORD minor = 0;
    DWORD build = 19045;
};

Version Setting()
{
    Version version;
    const char* text = std::getenv("VOG_WINDOWS_VERSION");
    if (text == nullptr || *text == '\0')
        return version;
    unsigned major = 0, minor = 0, build = 0;
    char rest = 0;
    // A fourth item read means text follows the build: "6.1.7601" reads 3 and passes, "6.1.7601x"
    // reads 4 and is refused.
    int read = std::sscanf(text, "%u.%u.%u%c", &major, &minor, &build, &rest);
    // These limits match the 8, 8 and 16 bits that GetVersion packs the parts into.
    if ((read == 2 || read == 3) && major <= 255 && minor <= 255 && build <= 0xFFFF)
        return Version{major, minor, read == 3 ? build : 0};
    static std::once_flag told;
    std::call_once(told, [text] {
        std::fprintf(stderr, "win32: VOG_WINDOWS_VERSION \"%s\" is not major.minor[.build]; 10.0 is reported\n", text);
    });
    return version;
}

} // namespace

BOOL GetVersionExA(OSVERSIONINFOA* info)
{
    // The size field tells which structure the caller allocated, and so how many bytes may be
    // written.
    if (info == nullptr ||
        (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) &&
         info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXA))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    DWORD size = info->dwOSVersionInfoSize;
    std::memset(info, 0, size);
    info->dwOSVersionInfoSize = size;
    Version version = Setting();
    info->dwMajorVersion = version.major;
    info->dwMinorVersion = version.minor;
    info->dwBuildNumber = version.build;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    if (size == sizeof(OSVERSIONINFOEXA))
        reinterpret_cast<OSVERSIONINFOEXA*>(info)->wProductType = VER_NT_WORKSTATION;
    return TRUE;
}

DWORD GetVersion()
{
    Version version = Setting();
    // Version 10.0.19045 packs to 0x4A65000A.
    return version.major | (version.minor << 8) | (version.build << 16);
}
