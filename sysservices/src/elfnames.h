// The names a shared library exports, read from its ELF file.
#pragma once

#include <string>

namespace halmek {

// The defined global and weak functions and objects of the dynamic symbol
// table, sorted, each ended by a NUL (the string's own NUL ends the list).
// Empty when the file cannot be read or is no ELF file of this machine;
// every offset and size is checked against the file.
std::string ExportNameList(const std::string& path);

} // namespace halmek
