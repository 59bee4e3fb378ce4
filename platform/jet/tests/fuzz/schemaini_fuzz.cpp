// schema.ini texts from any bytes: reading never fails hard, and what it
// takes is a format the delimited reader can use.
#include "schemaini.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view ini(reinterpret_cast<const char*>(data), size);
    jet::TextFormat format;
    std::string why;
    if (jet::ReadSchemaIni(ini, "data.csv", format, why) &&
        (format.delimiter == '"' || format.delimiter == '\r' || format.delimiter == '\n'))
        std::abort();
    return 0;
}
