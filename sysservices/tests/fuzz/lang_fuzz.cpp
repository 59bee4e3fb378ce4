// Damaged language tables: LangCreate and every lookup stay in bounds.
#include <halmek/lang.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char path[] = "/tmp/lang-fuzz-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return 0;
    if (write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        unlink(path);
        return 0;
    }
    close(fd);
    if (void* t = LangCreate(path)) {
        for (int column = -1; column < 4; ++column)
            for (int row = -1; row < 8; ++row)
                if (const char* s = LangLoadString(t, column, row))
                    (void)std::string(s);
        LangGetId(t, "en");
        LangClose(t);
    }
    unlink(path);
    return 0;
}
