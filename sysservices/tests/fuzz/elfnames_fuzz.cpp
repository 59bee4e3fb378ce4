// Damaged library files: the export-name reader stays in bounds.
#include "elfnames.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzFile file(data, size);
    if (file.Ok())
        halmek::ExportNameList(file.Path());
    return 0;
}
