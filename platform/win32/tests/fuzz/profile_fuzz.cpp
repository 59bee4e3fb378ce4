// Any INI text: every kind of look-up stays within the caller's buffer, and a
// value written into the file (merged with whatever it holds) reads back.
#include <win32/profile.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    char buffer[16];
    // The small buffer makes longer answers hit the size limit. A null key asks for the section's
    // keys, a null section for the section names, and size 1 leaves room for the terminator alone.
    win32::GetProfileStringFromText(text, "Section", "Key", "default", buffer, sizeof buffer);
    win32::GetProfileStringFromText(text, "Section", nullptr, "", buffer, sizeof buffer);
    win32::GetProfileStringFromText(text, nullptr, nullptr, "", buffer, sizeof buffer);
    win32::GetProfileStringFromText(text, "Section", "Key", "", buffer, 1);

    char path[] = "/tmp/profile-fuzz-XXXXXX.ini";
    // The 4 is the length of ".ini", which mkstemps keeps while it fills in the X's in place.
    const int fd = mkstemps(path, 4);
    if (fd < 0)
        return 0;
    // After a short write the look-ups are skipped, but the file is still removed.
    const bool whole = write(fd, data, size) == static_cast<ssize_t>(size);
    close(fd);
    if (whole) {
        GetPrivateProfileIntA("Section", "Key", -1, path);
        GetPrivateProfileSectionA("Section", buffer, sizeof buffer, path);
        GetPrivateProfileSectionNamesA(buffer, sizeof buffer, path);
        // A refused write is accepted. After a successful one the empty default cannot pass for
        // "42", so a missed look-up aborts.
        if (WritePrivateProfileStringA("Section", "Written", "42", path)) {
            char back[8] = "";
            GetPrivateProfileStringA("Section", "Written", "", back, sizeof back, path);
            if (std::strcmp(back, "42") != 0)
                std::abort();
        }
    }
    unlink(path);
    return 0;
}
