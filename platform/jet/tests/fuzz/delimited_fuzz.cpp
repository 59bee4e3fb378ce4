// Text files and their schema.ini sections from any bytes: reading never
// fails hard, and every record it gives starts at a line of the file.
#include "delimited.h"
#include "schemaini.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The first line is the file's schema.ini section, the rest the file.
    size_t split = bytes.find('\n');
    std::string ini = "[f.txt]\n" + std::string(bytes.substr(0, split));
    std::string_view file = split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);
    jet::TextFormat format;
    std::string why;
    if (!jet::ReadSchemaIni(ini, "f.txt", format, why))
        return 0;
    std::vector<jet::TextRecord> records;
    if (!jet::ReadDelimited(file, format, records, why))
        return 0;
    // Lines end at "\n", "\r\n" or a lone "\r".
    size_t lines = 1;
    for (size_t i = 0; i < file.size(); ++i)
        lines += file[i] == '\n' || (file[i] == '\r' && (i + 1 == file.size() || file[i + 1] != '\n'));
    size_t last = 0;
    for (const jet::TextRecord& r : records) {
        if (r.line <= last || r.line > lines || r.fields.size() != r.quoted.size())
            std::abort();
        last = r.line;
    }
    return 0;
}
