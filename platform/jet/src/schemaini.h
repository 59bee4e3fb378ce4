// How a delimited text file is read: its section of "schema.ini" in the
// file's folder (Format, ColNameHeader, CharacterSet), or the defaults when
// there is no such file or section: CSV, a header row, the active code page.
#pragma once

#include <win32/types.h>

#include <string>
#include <string_view>

namespace jet {

struct TextFormat {
    char delimiter = ',';
    bool header = true;
    UINT codePage = 0; // CP_ACP
};

// The format of the file named fileName from the text of "schema.ini";
// false with why (naming the line) when its section is malformed. Other
// sections are not read; keys this reader does not know are passed over.
bool ReadSchemaIni(std::string_view ini, const std::string& fileName, TextFormat& format, std::string& why);

} // namespace jet
