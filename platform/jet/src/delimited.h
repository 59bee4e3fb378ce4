// Reading a delimited text file: records of fields split at the delimiter,
// fields in double quotes holding delimiters, line ends and doubled quotes;
// each field converted from the file's code page. A broken quote, an
// overlong record or bytes the code page does not hold fail with the line,
// never with a shifted or cut row.
#pragma once

#include "schemaini.h"

#include <string>
#include <string_view>
#include <vector>

namespace jet {

// The longest record read, in bytes.
constexpr size_t kMaxRecordBytes = 1 << 20;

struct TextRecord {
    size_t line = 0; // where it starts, from 1
    std::vector<std::u16string> fields;
    std::vector<bool> quoted; // whether each field was in quotes (an empty quoted field is an empty text)
};

bool ReadDelimited(std::string_view bytes, const TextFormat& format, std::vector<TextRecord>& records,
                   std::string& why);

} // namespace jet
