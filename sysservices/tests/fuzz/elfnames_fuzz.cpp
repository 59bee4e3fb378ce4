// Damaged library files: the export-name reader stays in bounds.
#include "elfnames.h"

#include <cstdint>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char path[] = "/tmp/elf-fuzz-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return 0;
    if (write(fd, data, size) == static_cast<ssize_t>(size))
        halmek::ExportNameList(path);
    close(fd);
    unlink(path);
    return 0;
}
