// Any INI text: every kind of look-up stays within the caller's buffer.
#include <win32/profile.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    char buffer[16];
    win32::GetProfileStringFromText(text, "Section", "Key", "default", buffer, sizeof buffer);
    win32::GetProfileStringFromText(text, "Section", nullptr, "", buffer, sizeof buffer);
    win32::GetProfileStringFromText(text, nullptr, nullptr, "", buffer, sizeof buffer);
    win32::GetProfileStringFromText(text, "Section", "Key", "", buffer, 1);
    return 0;
}
