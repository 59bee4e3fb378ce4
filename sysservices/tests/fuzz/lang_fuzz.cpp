// Damaged language tables: LangCreate and every lookup stay in bounds.
#include "fuzz_file.h"

#include <halmek/lang.h>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzFile file(data, size);
    if (!file.Ok())
        return 0;
    if (void* t = LangCreate(file.Path())) {
        // Both indexes start at -1 to try values below the range, and copying each string reads it
        // up to its terminator, so a stray pointer shows.
        for (int column = -1; column < 4; ++column)
            for (int row = -1; row < 8; ++row)
                if (const char* s = LangLoadString(t, column, row))
                    (void)std::string(s);
        LangGetId(t, "en");
        LangClose(t);
    }
    return 0;
}
