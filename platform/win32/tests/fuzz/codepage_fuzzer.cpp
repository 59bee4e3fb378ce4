// Any bytes convert from UTF-8 and the single-byte pages without harm; valid
// UTF-8 and every single-byte text come back byte for byte.
#include <win32/codepage.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A length of zero is an error for the conversion, so the lenient call below would fail and
    // abort on it.
    if (size == 0)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    int n = static_cast<int>(size);
    // More than enough room: UTF-8 gives at most one unit per byte, as four bytes make two units.
    std::u16string wide(size * 2, u'\0');
    int strict =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, n, wide.data(), static_cast<int>(wide.size()));
    // Strict success means the input was valid UTF-8, so encoding it again must fill exactly n
    // bytes.
    if (strict > 0) {
        std::string back(size, '\0');
        int written =
            WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), strict, back.data(), n, nullptr, nullptr);
        if (written != n || back != std::string(bytes, size))
            std::abort();
    }
    // Without the strict flag malformed bytes are replaced, so non-empty input has to give
    // something.
    if (MultiByteToWideChar(CP_UTF8, 0, bytes, n, wide.data(), static_cast<int>(wide.size())) <= 0)
        std::abort();
    for (UINT page : {1250u, 1252u}) {
        std::u16string text = win32::MultiByteToWide(std::string(bytes, size), page);
        if (win32::WideToMultiByte(text, page) != std::string(bytes, size))
            std::abort();
    }
    return 0;
}
