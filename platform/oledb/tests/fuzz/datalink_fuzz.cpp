// Any bytes as a data-link file: reading never fails hard, and a string that
// was read is written back into a file that reads as the same string.
#include <oledb/components.h>
#include <oledb/oledb.h>

#include <com/atl.h>
#include <com/memory.h>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The bytes in a file of their own; empty when it cannot be written.
std::string TempFile(const uint8_t* data, size_t size)
{
    char path[] = "/tmp/datalink-fuzz-XXXXXX.udl";
    const int fd = mkstemps(path, 4);
    if (fd < 0)
        return {};
    const bool whole = write(fd, data, size) == static_cast<ssize_t>(size);
    close(fd);
    if (!whole) {
        unlink(path);
        return {};
    }
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static IDataInitialize* init = [] {
        IDataInitialize* made = nullptr;
        if (FAILED(oledb::CreateDataInitialize(&made)))
            std::abort();
        return made;
    }();
    const std::string file = TempFile(data, size);
    if (file.empty())
        return 0;
    CComBSTR path(file.c_str());
    LPOLESTR loaded = nullptr;
    HRESULT hr = init->LoadStringFromStorage(path, &loaded);
    if (SUCCEEDED(hr) != (loaded != nullptr))
        std::abort();
    std::u16string text = loaded ? std::u16string(loaded) : std::u16string();
    CoTaskMemFree(loaded);
    // A line end inside the string would end it in the written file.
    if (SUCCEEDED(hr) && text.find_first_of(u"\r\n") == std::u16string::npos && (text.empty() || text[0] != u';')) {
        if (FAILED(init->WriteStringToStorage(path, text.c_str(), 2 /* CREATE_ALWAYS */)))
            std::abort();
        LPOLESTR again = nullptr;
        if (FAILED(init->LoadStringFromStorage(path, &again)) || std::u16string(again) != text)
            std::abort();
        CoTaskMemFree(again);
    }
    unlink(file.c_str());
    return 0;
}
